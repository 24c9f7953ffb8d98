/*
 * Swings each attached sprite sideways by amplitude times (1 - t) times sin(6πt), where t is the
 * elapsed share of the duration, and ends the effect when t reaches 1. Each attachment keeps a
 * rest position and a shown position. A move made by other code between steps shifts the rest
 * instead of being undone.
 */
#include "game/sprites/shakeeffect.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/vector.h"
#include "game/sprites/gamesprite.h"

namespace {

// Back and forth this many times, each swing narrower than the last.
constexpr float kSwings = 3.0f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

std::shared_ptr<VShakeEffect> VShakeEffect::Create(float amplitude, uint32_t duration) {
    return Make<VShakeEffect>(amplitude, duration);
}

VShakeEffect::VShakeEffect(float amplitude, uint32_t duration)
    : VSpriteEffect(false), mAmplitude(amplitude), mDuration(std::max<uint32_t>(duration, 1)) {}

void VShakeEffect::OnAdded(const std::shared_ptr<VSprite>& sprite) {
    VSpriteEffect::OnAdded(sprite);
    if (sprite) mShaken.push_back({sprite, sprite->GetPosition(), sprite->GetPosition()});
}

void VShakeEffect::OnRemoved(const std::shared_ptr<VSprite>& sprite) {
    VSpriteEffect::OnRemoved(sprite);
    auto found = std::find_if(mShaken.begin(), mShaken.end(),
                              [&sprite](const Shaken& shaken) { return shaken.sprite.lock() == sprite; });
    if (found == mShaken.end()) return;
    if (sprite) Place(*found, *sprite, 0.0f);
    mShaken.erase(found);
}

bool VShakeEffect::Update(bool paused) {
    uint32_t elapsed = GetElapsed();
    // The base step runs first and resets the time, so time spent paused is dropped and the shake
    // resumes where it stopped.
    VSpriteEffect::Update(paused);
    if (paused || mDone) return !mDone;
    mElapsed += elapsed;
    float t = std::min(1.0f, static_cast<float>(mElapsed) / static_cast<float>(mDuration));
    // With amplitude 10 and duration 600, at 50 ms t is 1/12, and the offset is 10 × 11/12 × 1 ≈
    // 9.2.
    Swing(mAmplitude * (1.0f - t) * std::sin(kTwoPi * kSwings * t));
    if (t >= 1.0f) {
        mActive = false;
        Finish();
    }
    return !mDone;
}

void VShakeEffect::Swing(float offset) {
    mOffset = offset;
    for (Shaken& shaken : mShaken) {
        if (std::shared_ptr<VSprite> sprite = shaken.sprite.lock()) Place(shaken, *sprite, offset);
    }
}

void VShakeEffect::Place(Shaken& shaken, VSprite& sprite, float offset) {
    TVec2 now = sprite.GetPosition();
    // Example: rest (100,50) and shown (105,50), then moved to (120,50): rest becomes (115,50).
    if (now != shaken.shown) shaken.rest = now - (shaken.shown - shaken.rest);
    shaken.shown = shaken.rest + TVec2(offset, 0);
    sprite.SetPosition(shaken.shown);
}
