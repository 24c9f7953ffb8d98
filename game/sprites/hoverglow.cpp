/*
 * Moves a glow value toward the strength while the sprite is hovered and the effect is active, and
 * back toward 0 otherwise; each full change takes 100 ms. The listener made in OnAdded sets
 * mHovered on mouse enter and leave. It reaches the effect through a weak pointer, so the effect
 * owning the listener makes no cycle. EndImage draws four additive copies of the image at that
 * glow.
 */
#include "game/sprites/hoverglow.h"

#include <algorithm>

#include "game/sprites/gamesprite.h"
#include "graphics/render/drawstate.h"

namespace {

// The renderer's additive mode the glow draws with.
constexpr int kGlowBlendMode = 2;
// Milliseconds of a full rise or fall.
constexpr float kGlowTime = 100.0f;

}  // namespace

void VHoverGlow::VHoverListener::OnMouseEnter(const std::shared_ptr<VSprite>&) {
    // Nothing happens if the effect is gone while the sprite still holds the listener.
    if (std::shared_ptr<VHoverGlow> glow = mGlow.lock()) glow->mHovered = true;
}

void VHoverGlow::VHoverListener::OnMouseLeave(const std::shared_ptr<VSprite>&) {
    if (std::shared_ptr<VHoverGlow> glow = mGlow.lock()) glow->mHovered = false;
}

std::shared_ptr<VHoverGlow> VHoverGlow::Create(bool propagate, float strength, bool spreadHorizontally,
                                               bool spreadVertically) {
    return Make<VHoverGlow>(propagate, strength, spreadHorizontally, spreadVertically);
}

VHoverGlow::VHoverGlow(bool propagate, float strength, bool spreadHorizontally, bool spreadVertically)
    : VSpriteEffect(propagate),
      mSpreadHorizontally(spreadHorizontally),
      mSpreadVertically(spreadVertically),
      mStrength(strength) {}

void VHoverGlow::OnAdded(const std::shared_ptr<VSprite>& sprite) {
    if (!mListener && sprite) {
        mListener = std::make_shared<VHoverListener>(
            std::static_pointer_cast<VHoverGlow>(SharedFromThis()));
        sprite->AddListener(mListener);
    }
    VSpriteEffect::OnAdded(sprite);
}

void VHoverGlow::OnRemoved(const std::shared_ptr<VSprite>& sprite) {
    if (mListener && sprite) sprite->RemoveListener(mListener);
    VSpriteEffect::OnRemoved(sprite);
}

bool VHoverGlow::Update(bool paused) {
    // The step scales with strength, so a full rise always takes 100 ms: strength 0.6 over 25 ms
    // steps by 0.15.
    float step = mStrength * static_cast<float>(GetElapsed()) / kGlowTime;
    const float before = mGlow;
    if (mActive && mHovered) {
        mGlow = std::min(mStrength, mGlow + step);
    } else {
        mGlow = std::max(0.0f, mGlow - step);
    }
    mStepped = mGlow != before;
    VSpriteEffect::Update(paused);
    // The effect keeps running after deactivation until the glow has faded to 0.
    return mActive || mGlow > 0;
}

bool VHoverGlow::IsStill() const {
    return !mStepped && mGlow == (mActive && mHovered ? mStrength : 0.0f);
}

void VHoverGlow::EndImage(const std::shared_ptr<VSprite>& sprite, const TDrawState& state, int) {
    if (mGlow > 0 && sprite) {
        for (float dx : {0.5f, -0.5f}) {
            for (float dy : {0.5f, -0.5f}) {
                // With both spreads on, the copies sit half a pixel off along each diagonal. With
                // a spread off, pairs of copies fall on the same spot.
                TVec2 offset(mSpreadHorizontally ? dx : 0.0f, mSpreadVertically ? dy : 0.0f);
                TDrawState glow(offset, mGlow, 1.0f, 0);
                glow.blendMode = kGlowBlendMode;
                sprite->Draw(TDrawState::Compose(glow, state), 0);
            }
        }
    }
    mDone = !mActive && mGlow <= 0;
}
