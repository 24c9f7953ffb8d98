/*
 * Holds short-lived texts and the layer window that owns them. Each RActiveText keeps a position,
 * a box size and a text layout, and draws that layout in a box centred on its position.
 * RActiveTextLayer keeps its texts in the order added and draws them after itself. On each
 * animation frame it updates every text and drops those whose Update returns false. Any change to
 * a text or to the list goes through Redraw, which invalidates the text's drawn area so that area
 * is repainted.
 */
#include "game/texts/activetext.h"

#include <algorithm>

#include "core/windows/windowmanagerlink.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"
#include "graphics/text/textlayout.h"

namespace {

// Outlines and smoothed glyph edges reach past the lines.
constexpr int kInkEdge = 4;

}  // namespace

RActiveText::RActiveText(const TString& text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags,
                         const TString& font, int32_t fontSize, float r, float g, float b, float a)
    : mX(x),
      mY(y),
      mWidth(width),
      mHeight(height),
      mFlags(flags),
      mFont(font),
      mFontSize(fontSize),
      mColor(r, g, b, a) {
    // The layout is sized to the box; if it is null, Draw and SetText do nothing and GetInkArea is
    // empty.
    mLayout = TTextLayout::Create(mWidth, mHeight, mFont, mFontSize, mColor, mFlags, TString());
    SetText(text);
}

RActiveText::~RActiveText() = default;

TRect RActiveText::Box() const {
    // Example: x 100, y 50, width 40, height 20 gives 80,40 to 120,60; an odd width of 41 also
    // gives 80 to 120, since halving drops a pixel.
    return TRect(mX - mWidth / 2, mY - mHeight / 2, mX + mWidth / 2, mY + mHeight / 2);
}

void RActiveText::Draw() {
    if (!mLayout) return;
    TDraw2dScope scope;
    if (!scope.IsOpen()) return;
    mLayout->DrawInRect(Box(), mScale, mExtraSpacing, mAlpha);
}

TRect RActiveText::GetDrawnArea() {
    // The box grown by kInkEdge, then widened to take in the ink when the laid-out lines reach
    // past it.
    TRect area = Box().Grown(kInkEdge);
    const TRect ink = GetInkArea();
    if (!ink.IsEmpty()) area.Union(area, ink);
    return area;
}

TRect RActiveText::GetInkArea() {
    const TRect box = Box();
    const TRect lines = mLayout ? mLayout->GetExtents(mScale) : TRect();
    if (lines.IsEmpty()) return TRect();
    // The extents are moved by the box's top-left corner, then grown for outlines and smoothed
    // edges.
    return lines.Moved(box.left, box.top).Grown(kInkEdge);
}

// This base text never ends; an override that returns false has the layer drop it.
bool RActiveText::Update(uint32_t) {
    return true;
}

void RActiveText::SetText(const TString& text) {
    if (mLayout) mLayout->SetText(text);
}

TWindow* RActiveTextLayer::Create() {
    return new RActiveTextLayer();
}

const char* RActiveTextLayer::GetClassName() const {
    return "RActiveTextLayer";
}

bool RActiveTextLayer::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

RActiveTextLayer::~RActiveTextLayer() = default;

void RActiveTextLayer::Draw() {
    RWindow::Draw();
    for (const auto& text : mTexts) text->Draw();
}

bool RActiveTextLayer::Animate() {
    RWindow::Animate();
    const uint32_t frameTime = GetFrameTime();
    // Redrawing before Update repaints where the text was; redrawing after it repaints where it
    // now is. A text that is done only needs its old area repainted before erase_if destroys it.
    std::erase_if(mTexts, [frameTime](const std::unique_ptr<RActiveText>& text) {
        text->Redraw();
        if (!text->Update(frameTime)) return true;
        text->Redraw();
        return false;
    });
    return true;
}

void RActiveTextLayer::AddText(RActiveText* text) {
    if (!text) return;
    // The raw pointer is adopted into a unique_ptr, so the caller must not delete it.
    mTexts.emplace_back(text);
    text->Redraw();
}

void RActiveTextLayer::RemoveIf(const std::function<bool(const RActiveText&)>& picked) {
    std::erase_if(mTexts, [&picked](const std::unique_ptr<RActiveText>& text) {
        if (!picked(*text)) return false;
        text->Redraw();
        return true;
    });
}

void RActiveTextLayer::Clear() {
    // Each area is invalidated while its text still exists to report that area, and only then is
    // the list cleared.
    for (const std::unique_ptr<RActiveText>& text : mTexts) text->Redraw();
    mTexts.clear();
}

// Without a window manager link, nothing is invalidated.
void RActiveText::Redraw() {
    if (TWindowManagerLink* link = GetWindowManagerLink()) link->InvalidateRect(GetDrawnArea());
}
