/*
 * Animates sprites toward one shared target. Carry or Create makes the effect, and OnAdded records
 * each sprite's starting position. Update turns the time past the delay into an eased progress.
 * BeginRender then places every recorded sprite between its own start and the target by that
 * progress. All sprites share the target and timing but keep their own starts.
 */
#include "game/sprites/spritemove.h"

#include <algorithm>

#include "game/sprites/gamesprite.h"

std::shared_ptr<VSpriteMove> VSpriteMove::Create(float x, float y, uint32_t duration, float acceleration,
                                                 uint32_t delay) {
    return Make<VSpriteMove>(x, y, duration, acceleration, delay);
}

VSpriteMove::VSpriteMove(float x, float y, uint32_t duration, float acceleration, uint32_t delay)
    : VSpriteEffect(false), mTarget(x, y), mDuration(duration), mDelay(delay), mAcceleration(acceleration) {}

std::shared_ptr<VSpriteMove> VSpriteMove::Carry(const std::shared_ptr<VSprite>& sprite, const TVec2& fromScene,
                                                const TVec2& to, uint32_t duration, uint32_t delay) {
    constexpr float kSmoothStop = -2.0f;
    auto move = Create(to.x, to.y, duration, kSmoothStop, delay);
    if (!sprite) return move;
    // Where the owners place the sprite's own origin in the scene.
    TVec2 owners = sprite->GetWorldPosition() - sprite->GetPosition();
    sprite->SetPosition(fromScene - owners);
    sprite->AddEffect(move);
    return move;
}

void VSpriteMove::OnAdded(const std::shared_ptr<VSprite>& sprite) {
    VSpriteEffect::OnAdded(sprite);
    if (sprite) mStarts[sprite.get()] = sprite->GetPosition();
}

float VSpriteMove::GetTimePart() const {
    // Signed: during the delay the move has not begun.
    int64_t moving = static_cast<int64_t>(mElapsedTotal) - static_cast<int64_t>(mDelay);
    // A move without a duration arrives as soon as the delay has passed.
    if (mDuration == 0) return moving >= 0 ? 1.0f : 0.0f;
    // Example: with a delay of 100, a duration of 400 and 300 ms elapsed, 200 are moving, a time
    // part of 0.5.
    if (moving <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(moving) / static_cast<float>(mDuration));
}

bool VSpriteMove::Update(bool paused) {
    mElapsedTotal += GetElapsed();
    float t = GetTimePart();
    float half = mAcceleration / 2;
    // With acceleration -2, half is -1 and progress is 2t - t², 0.75 at t 0.5; with 2 it is t²,
    // 0.25 at t 0.5.
    mProgress = std::min(1.0f, t * (1 - half) + half * t * t);
    return VSpriteEffect::Update(paused);
}

void VSpriteMove::BeginRender(const std::shared_ptr<VSprite>& sprite, const TDrawState&, int) {
    auto start = sprite ? mStarts.find(sprite.get()) : mStarts.end();
    // A sprite with no recorded start is left where it is.
    if (start != mStarts.end()) sprite->SetPosition(start->second + (mTarget - start->second) * mProgress);
    mActive = mProgress < 1;
    mDone = !mActive;
}
