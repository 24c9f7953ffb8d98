/*
 * Fades a sprite's alpha over time as a sprite effect. Update counts down an optional start delay
 * and then calls Step, which moves the current alpha toward the target on a fade-in or toward zero
 * on a fade-out, in proportion to elapsed time over the duration. BeginImage writes that alpha
 * into the sprite's draw state before each image is drawn, and EndImage finishes the effect once
 * Step has made it inactive.
 */
#include "game/sprites/alphaeffect.h"

#include <algorithm>

#include "game/sprites/gamesprite.h"

std::shared_ptr<VAlphaEffect> VAlphaEffect::Create(bool fadeIn, float targetAlpha, int duration, float startAlpha,
                                                   int delay) {
    return Make<VAlphaEffect>(fadeIn, targetAlpha, duration, startAlpha, delay);
}

// A negative startAlpha picks the usual start: 0 for a fade-in, 1 for a fade-out.
VAlphaEffect::VAlphaEffect(bool fadeIn, float targetAlpha, int duration, float startAlpha, int delay)
    : VSpriteEffect(false),
      mFadeIn(fadeIn),
      mTargetAlpha(targetAlpha),
      mDuration(duration),
      mCurrentAlpha(startAlpha >= 0 ? startAlpha : (fadeIn ? 0.0f : 1.0f)),
      mRemainingDelay(delay) {}

void VAlphaEffect::OnAdded(const std::shared_ptr<VSprite>& sprite) {
    // The sprite shows the starting alpha from the moment it is attached, before the first Step.
    if (sprite) sprite->SetAlpha(mCurrentAlpha);
    VSpriteEffect::OnAdded(sprite);
}

bool VAlphaEffect::Update(bool paused) {
    if (mActive) {
        uint32_t elapsed = GetElapsed();
        // Clamping elapsed to the int maximum keeps the subtraction from going negative through
        // the cast. The fade begins on the update where the delay reaches 0 or below.
        mRemainingDelay -= static_cast<int>(std::min<uint32_t>(elapsed, 0x7FFFFFFF));
        if (mRemainingDelay < 1) Step(elapsed);
    }
    VSpriteEffect::Update(paused);
    return mActive;
}

void VAlphaEffect::Step(uint32_t elapsed) {
    // A fade without a duration reaches its end at once instead of dividing by zero.
    bool instant = mDuration <= 0;
    // Each millisecond adds targetAlpha / duration. With a target of 1, a duration of 500 and 100
    // ms elapsed, the change is 0.2.
    float change = instant ? 0.0f : mTargetAlpha * static_cast<float>(elapsed) / static_cast<float>(mDuration);
    if (mFadeIn) {
        mCurrentAlpha = instant ? mTargetAlpha : std::min(mTargetAlpha, mCurrentAlpha + change);
        mActive = mCurrentAlpha < mTargetAlpha;
    } else {
        mCurrentAlpha = instant ? 0.0f : std::max(0.0f, mCurrentAlpha - change);
        mActive = mCurrentAlpha > 0;
    }
}

void VAlphaEffect::BeginImage(const std::shared_ptr<VSprite>& sprite, const TDrawState&, int) {
    if (sprite) sprite->GetDrawState().alpha = mCurrentAlpha;
}

void VAlphaEffect::EndImage(const std::shared_ptr<VSprite>&, const TDrawState&, int) {
    if (!mActive) Finish();
}
