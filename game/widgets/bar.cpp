/*
 * A gauge drawn as a textured quad. Init reads the base, start and end corners and both images
 * from the style. BuildQuad places the four fan vertices between the base corner and a corner
 * interpolated from start to end by the value. SetValue clamps the value, rebuilds the quad and
 * invalidates the screen. PostDraw draws the bar image and then the overlay at the window's
 * top-left.
 */
#include "game/widgets/bar.h"

#include "core/windows/windowstyle.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/drawstate.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"

namespace {

// One triangle fan over the four vertices in their stored order.
constexpr uint16_t kFanIndices[4] = {0, 1, 2, 3};

TVec2 ReadPosition(const TWindowStyle& style, const char* xKey, const char* yKey) {
    // A missing key gives kUnsetPosition for that coordinate.
    return TVec2(static_cast<float>(style.GetNumber(xKey, KBar::kUnsetPosition)),
                 static_cast<float>(style.GetNumber(yKey, KBar::kUnsetPosition)));
}

}  // namespace

TWindow* KBar::Create() {
    return new KBar();
}

KBar::KBar() : mVertices(4) {
    // Every vertex starts opaque white. BuildQuad sets only positions and texture coordinates.
    for (TRenderVertex& vertex : mVertices) vertex.diffuse = kOpaqueWhite;
}

const char* KBar::GetClassName() const {
    return "KBar";
}

bool KBar::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), KGauge::ClassId(), TWindow::ClassId()});
}

void KBar::Init(const TWindowStyle& style) {
    KGauge::Init(style);
    mBase = ReadPosition(style, "basepos_x", "basepos_y");
    mStart = ReadPosition(style, "startpos_x", "startpos_y");
    mEnd = ReadPosition(style, "endpos_x", "endpos_y");
    mBarImage = GetImage(style.GetString("bar", TString()));
    mOverlay = GetImage(style.GetString("overlay", TString()));
    // Kept as given until the first SetValue clamps it.
    mValue = static_cast<float>(style.GetNumber("startpos", 0));
    BuildQuad();
}

void KBar::SetValue(float value) {
    mValue = ClampUnit(value);
    BuildQuad();
    InvalidateScreen();
}

void KBar::BuildQuad() {
    // For example, start (0, 0), end (100, 20) and value 0.25 give a moving corner of (25, 5). The
    // other two corners take one coordinate from it and one from the base.
    TVec2 moving = mStart + (mEnd - mStart) * mValue;
    const TVec2 corners[4] = {mBase, TVec2(mBase.x, moving.y), moving, TVec2(moving.x, mBase.y)};
    for (int i = 0; i < 4; ++i) {
        TRenderVertex& vertex = mVertices[static_cast<size_t>(i)];
        vertex.x = corners[i].x;
        vertex.y = corners[i].y;
        vertex.z = 0;
        SetTexCoord(vertex, mBarImage);
    }
}

void KBar::PostDraw() {
    // Without a bar image only the overlay is drawn.
    if (mBarImage) DrawIndexed(mBarImage, TRenderer::kTriangleFan, mVertices, kFanIndices, 4);
    if (!mOverlay) return;
    TDraw2dScope scope;
    // If the 2D scope does not open, the overlay is skipped, though the bar has already been
    // drawn.
    if (!scope.IsOpen()) return;
    // Textures draw centred on their position: this puts the overlay's
    // top-left corner on the window's.
    mOverlay->Draw(TDrawState(
        TVec2(static_cast<float>(mOverlay->GetWidth()) / 2, static_cast<float>(mOverlay->GetHeight()) / 2), 1, 1, 0));
}
