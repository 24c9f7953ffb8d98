/*
 * A gauge shown as a cursor sprite sliding across a background sprite. The style names both
 * images, and setting each may resize the window to fit. Draw places both sprites by their centres
 * and draws them in a 2D scope. The value sets the cursor's centre x to the cursor width plus
 * value times the background width.
 */
#include "game/widgets/cursor.h"

#include "core/windows/windowstyle.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"

namespace {

// Positions the sprite through the third-row entries of its draw matrix and leaves the rest of the
// matrix as it was.
void PlaceSprite(TSprite& sprite, float x, float y) {
    sprite.GetDrawState().matrix.m[2][0] = x;
    sprite.GetDrawState().matrix.m[2][1] = y;
}

}  // namespace

TWindow* RCursor::Create() {
    return new RCursor();
}

RCursor::RCursor() : mBackground(TSprite::Create(0)), mCursor(TSprite::Create(0)) {}

const char* RCursor::GetClassName() const {
    return "RCursor";
}

bool RCursor::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), KGauge::ClassId(), TWindow::ClassId()});
}

void RCursor::PostInit(const TWindowStyle& style) {
    KGauge::PostInit(style);
    SetBackgroundImage(GetImage(style.GetString("background", TString())));
    SetCursorImage(GetImage(style.GetString("cursor", TString())));
}

void RCursor::SetBackgroundImage(const std::shared_ptr<TTexture>& image) {
    mBackground->SetTexture(image);
    if (!image) return;
    // The window only grows here, never shrinks.
    if (GetWidth() < image->GetWidth()) SetSize(image->GetWidth(), GetHeight());
    if (GetHeight() < image->GetHeight()) SetSize(GetWidth(), image->GetHeight());
}

void RCursor::SetCursorImage(const std::shared_ptr<TTexture>& image) {
    mCursor->SetTexture(image);
    if (!image) return;
    const std::shared_ptr<TTexture>& background = mBackground->GetTexture();
    // PostInit sets the background first, so it is known here.
    if (GetWidth() < image->GetWidth()) {
        SetSize(image->GetWidth(), GetHeight());
    } else if (background) {
        // Room for the background plus a cursor width on each side. A 10-wide cursor and a
        // 100-wide background give 120, which can shrink a wider window.
        SetSize(2 * image->GetWidth() + background->GetWidth(), GetHeight());
    }
    if (GetHeight() < image->GetHeight()) SetSize(GetWidth(), image->GetHeight());
}

void RCursor::Draw() {
    const std::shared_ptr<TTexture>& background = mBackground->GetTexture();
    const std::shared_ptr<TTexture>& cursor = mCursor->GetTexture();
    // Nothing is drawn unless both images are set.
    if (!background || !cursor) return;
    // A side of zero or less gives 0 rather than a negative position.
    auto half = [](int side) { return static_cast<float>(side > 0 ? side / 2 : 0); };
    PlaceSprite(*mBackground, half(GetWidth()), half(GetHeight()));
    PlaceSprite(*mCursor,
                static_cast<float>(cursor->GetWidth()) + mValue * static_cast<float>(background->GetWidth()),
                half(GetHeight()));
    TDraw2dScope scope;
    if (!scope.IsOpen()) return;
    // A plain origin state, because each sprite's matrix already holds its position.
    TDrawState state(TVec2(0, 0), 1, 1, 0);
    mBackground->Draw(state, -1);
    mCursor->Draw(state, -1);
}
