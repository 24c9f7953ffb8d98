// Text layout: laying out a marked-up paragraph, and redrawing a text that
// has not changed, which replays cached spans and lays nothing out.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/log/debuglog.h"
#include "graphics/render/recordingrenderbackend.h"
#include "graphics/render/renderer.h"
#include "graphics/text/fontmap.h"
#include "graphics/text/qmminivecdraw.h"
#include "graphics/text/textlayout.h"

namespace {

// Drops the line lists: the figure is the layout's and the span cache's.
class DiscardingBackEnd : public TRecordingRenderBackEnd {
public:
    // The recording back end covers an 800 by 600 target.
    DiscardingBackEnd() : TRecordingRenderBackEnd(TRect(0, 0, 800, 600)) {}
    void DrawVertices(int, const TVertexSet&) override {}
};

// About 2,000 characters of words, with a tag every 50 characters.
TString Paragraph(char variant) {
    const char* tags[] = {"<b>", "</b>", "<i>", "</i>", "<font color='#ff8000'>", "</font>", "<u>", "</u>"};
    std::string text;
    int tag = 0;
    while (text.size() < 2000) {
        for (int word = 0; word < 8; ++word) text += std::string(1 + (word * 3) % 6, variant) + " ";
        text += tags[tag++ % 8];
    }
    return TString(text.c_str(), static_cast<int>(text.size()));
}

struct Setting {
    // The drawing instance is registered here and cleared in the destructor before draw is
    // destroyed. renderer is declared before draw, so it is built first and outlives it.
    Setting() {
        SetLogFolder(nullptr);
        renderer.SetBackEnd(std::make_unique<DiscardingBackEnd>());
        TQmMiniVecDraw::SetInstance(&draw);
    }
    ~Setting() { TQmMiniVecDraw::SetInstance(nullptr); }

    // The loader finds no file for any font name.
    TFontMap fonts{[](const TString&, std::string&) { return false; }};
    TRenderer renderer;
    TQmMiniVecDraw draw{renderer};
};

void BM_LayOutParagraph(benchmark::State& state) {
    Setting setting;
    const TString texts[2] = {Paragraph('a'), Paragraph('e')};
    TTextLayout layout(400, 600, "", 16, TColor4f(1, 1, 1, 1), 0, texts[0], &setting.fonts);
    int which = 0;
    for (auto _ : state) {
        // which starts at 0, so the first pass sets texts[1]. After that the texts alternate, and
        // each pass hands the layout a text other than the one it holds.
        layout.SetText(texts[which ^= 1]);
        benchmark::DoNotOptimize(layout.GetLines().size());
    }
    // Read after the loop from the text laid out last. Both variants produce the same word lengths
    // and tags.
    state.counters["lines"] = static_cast<double>(layout.GetLines().size());
    state.counters["characters"] = texts[0].Length();
}
BENCHMARK(BM_LayOutParagraph)->Unit(benchmark::kMicrosecond);

void BM_RedrawUnchangedText(benchmark::State& state) {
    Setting setting;
    TTextLayout layout(400, 600, "", 16, TColor4f(1, 1, 1, 1), 0, Paragraph('a'), &setting.fonts);
    setting.renderer.BeginDraw(false);
    setting.renderer.Begin2d();
    // The first draw outside the loop does the layout, so the timed draws start from a clean
    // layout.
    layout.Draw(TVec2(0, 0), 600, 1, 0, 1);
    int layouts = 0;
    for (auto _ : state) {
        // This counts passes that would lay out again; per the file's claim it stays 0 while the
        // text is unchanged.
        layouts += layout.IsDirty();
        layout.Draw(TVec2(0, 0), 600, 1, 0, 1);
    }
    setting.renderer.End2d();
    setting.renderer.EndDraw(false);
    state.counters["layouts"] = layouts;
}
BENCHMARK(BM_RedrawUnchangedText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
