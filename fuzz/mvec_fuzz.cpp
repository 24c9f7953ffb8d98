// Loads the input as a ".mvec" font, looks glyphs up and rasterises one
// glyph into a pixel buffer, plain and with the strokes, italic and a turn.
// The input's length picks the glyph: the fuzzer reaches every glyph by
// growing or shrinking an input, and a run draws one shape, not the font.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/log/debuglog.h"
#include "graphics/render/recordingrenderbackend.h"
#include "graphics/render/renderer.h"
#include "graphics/text/pixeltarget.h"
#include "graphics/text/qmminivecdraw.h"
#include "graphics/text/vecfont.h"

namespace {

void DrawGlyph(const TVecFont& font, int index, TQmMiniVecDraw& draw, TPixelTarget& target) {
    draw.Begin(20.25f, 40.5f, &target);
    draw.DrawShape(font.GetGlyphShape(index), index % 7, index % 5);
    draw.End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool unlogged = (SetLogFolder(nullptr), true);
    (void)unlogged;
    TVecFont font(std::vector<uint8_t>(data, data + size));
    for (uint32_t code : {0u, 32u, 65u, 87u, 0x20ACu, 0xFFFFFFFFu}) {
        int index = font.FindGlyph(code);
        font.GetAdvance(index);
        font.GetFitScale(index);
        font.GetGlyphShape(index);
    }
    if (font.GetGlyphCount() == 0) return 0;
    const int glyph = static_cast<int>(size % static_cast<size_t>(font.GetGlyphCount()));

    TRenderer renderer;
    renderer.SetBackEnd(std::make_unique<TRecordingRenderBackEnd>(TRect(0, 0, 64, 64)));
    TQmMiniVecDraw draw(renderer);
    TPixelBuffer target(64, 64);
    float scale = font.GetAscent() > 0 ? 4 * 24 / (font.GetAscent() + font.GetDescent()) : 1;
    draw.SetScale(scale, scale);
    DrawGlyph(font, glyph, draw, target);

    draw.SetLineWidth(0, 1.5f);
    draw.SetLineWidth(1, 0.5f);
    draw.SetItalic(true);
    draw.SetRotation(0.8f, 0.6f);
    draw.SetPixelModes(true, false);
    DrawGlyph(font, glyph, draw, target);
    return 0;
}
