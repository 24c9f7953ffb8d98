/*
 * Holds what every effect shares: an id from a counter, a clock started at construction, the step
 * count, the last step's time, and how many sprites hold it. With propagate set, adding or
 * removing the effect does the same on each current child of the sprite.
 */
#include "game/sprites/spriteeffect.h"

#include <vector>

#include "foundation/log/debuglog.h"
#include "game/sprites/gamesprite.h"

namespace {

uint32_t gNextEffectId = 1;

}  // namespace

VSpriteEffect::VSpriteEffect(bool propagate) : mId(gNextEffectId++), mPropagate(propagate) {
    mClock.Start();
}

std::shared_ptr<VSpriteEffect> VSpriteEffect::SharedFromThis() {
    std::shared_ptr<VSpriteEffect> self = mSelf.lock();
    if (!self) DebugLog("VSpriteEffect::SharedFromThis: the effect %u has no shared owner", mId);
    return self;
}

void VSpriteEffect::OnAdded(const std::shared_ptr<VSprite>& sprite) {
    if (mPropagate && sprite) {
        std::shared_ptr<VSpriteEffect> self = SharedFromThis();
        // A copy: adding may reach code that changes the list.
        std::vector<std::shared_ptr<VSprite>> children = sprite->GetChildList();
        for (const std::shared_ptr<VSprite>& child : children) child->AddEffect(self);
    }
    // IsDone turns true once this count falls back to 0.
    ++mAttachments;
}

void VSpriteEffect::OnRemoved(const std::shared_ptr<VSprite>& sprite) {
    if (mPropagate && sprite) {
        std::shared_ptr<VSpriteEffect> self = SharedFromThis();
        std::vector<std::shared_ptr<VSprite>> children = sprite->GetChildList();
        for (const std::shared_ptr<VSprite>& child : children) child->RemoveEffect(self);
    }
    --mAttachments;
}

uint32_t VSpriteEffect::GetElapsed() {
    uint32_t now = static_cast<uint32_t>(mClock.GetTime());
    // The first call answers 0. Unsigned subtraction keeps the difference right across a wrap of
    // the 32-bit time.
    if (mLastUpdate == 0) mLastUpdate = now;
    return now - mLastUpdate;
}

bool VSpriteEffect::Update(bool) {
    ++mSteps;
    mLastUpdate = static_cast<uint32_t>(mClock.GetTime());
    return true;
}
