/*
 * Draws the sprite once more, additively, at an alpha that Update moves as a triangle wave. Pulse
 * advances the wave while the effect is active and FadeOut lowers the alpha after that. EndImage
 * draws the shown alpha, which follows the real alpha only in jumps of more than 0.1.
 */
#include "game/sprites/gloweffect.h"

#include <algorithm>
#include <cmath>

#include "game/sprites/gamesprite.h"
#include "graphics/render/drawstate.h"

namespace {

// The renderer's additive mode.
constexpr int kPulseBlendMode = 2;
// The shown alpha ignores smaller changes.
constexpr float kShownStep = 0.1f;

}  // namespace

std::shared_ptr<VGlowEffect> VGlowEffect::Create(float maxAlpha, uint32_t period, float cycleLimit,
                                                 float acceleration) {
    return Make<VGlowEffect>(maxAlpha, period, cycleLimit, acceleration);
}

// The period is kept at 1 or more, so Pulse and FadeOut never divide by zero.
VGlowEffect::VGlowEffect(float maxAlpha, uint32_t period, float cycleLimit, float acceleration)
    : VSpriteEffect(true),
      mMaxAlpha(maxAlpha),
      mPeriod(std::max<uint32_t>(period, 1)),
      mCycleLimit(cycleLimit),
      mAcceleration(acceleration) {}

bool VGlowEffect::Update(bool paused) {
    // This is read before the base Update, because that call resets the time it measures.
    uint32_t dt = GetElapsed();
    float shown = mShownAlpha;
    if (mActive) {
        Pulse(dt);
    } else {
        FadeOut(dt);
    }
    mShownStill = mShownAlpha == shown;
    VSpriteEffect::Update(paused);
    return !mDone;
}

void VGlowEffect::Pulse(uint32_t dt) {
    // Acceleration bends time: dt 16 with acceleration 0.01 adds round(1.28) = 1, giving a step of
    // 17. A negative acceleration can push the step below 0, and the next line clamps the result
    // at 0.
    double step = static_cast<double>(dt) + std::round(0.5 * mAcceleration * dt * dt);
    mElapsed = static_cast<uint32_t>(std::max(0.0, static_cast<double>(mElapsed) + step));
    if (mCycleLimit > 0 && static_cast<float>(mElapsed) / static_cast<float>(mPeriod) > mCycleLimit) {
        mActive = false;
        return;
    }
    float rise = static_cast<float>(mElapsed % mPeriod) * mMaxAlpha / static_cast<float>(mPeriod);
    // Even periods rise and odd periods fall: with period 1000, max 0.8 and elapsed 1250, rise is
    // 0.2 and the alpha is 0.6.
    mAlpha = (mElapsed / mPeriod) % 2 == 0 ? rise : mMaxAlpha - rise;
    if (std::fabs(mShownAlpha - mAlpha) > kShownStep) mShownAlpha = mAlpha;
}

void VGlowEffect::FadeOut(uint32_t dt) {
    if (mAlpha <= 0) {
        mDone = true;
        return;
    }
    mAlpha = std::max(0.0f, mAlpha - static_cast<float>(dt) * mMaxAlpha / static_cast<float>(mPeriod));
    // Snapping to 0 keeps a small last shown alpha, such as 0.08, from staying on screen.
    if (std::fabs(mShownAlpha - mAlpha) > kShownStep || mAlpha <= 0) mShownAlpha = mAlpha;
}

void VGlowEffect::EndImage(const std::shared_ptr<VSprite>& sprite, const TDrawState& state, int) {
    // The shown alpha alone decides, as it decides when the sprite is redrawn:
    // the pulse touching 0 between two steps changes nothing on the screen.
    if (mShownAlpha <= 0 || !sprite) return;
    TDrawState glow(TVec2(0, 0), mShownAlpha, 1.0f, 0);
    glow.blendMode = kPulseBlendMode;
    sprite->Draw(TDrawState::Compose(glow, state), 0);
}
