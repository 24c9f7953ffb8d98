/*
 * Holds a game object for a span of clock time or until an awaited sprite stops playing. Update
 * ends the hold each frame once it is over, Resume ends it at once, and both then tell the
 * tutorial listeners.
 */
#include "game/objects/suspendable.h"

#include <vector>

#include "foundation/tasks/clock.h"
#include "game/objects/suspendabletutorial.h"

std::shared_ptr<VSuspendable> VSuspendable::Create(const TString& name, int layer) {
    auto object = std::make_shared<VSuspendable>(name, layer);
    Adopt(object);
    return object;
}

VSuspendable::VSuspendable(const TString& name, int layer) : VObject(name, TString(), layer) {}

VSuspendable::~VSuspendable() = default;

uint32_t VSuspendable::Now() const {
    TClock* clock = GetClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

void VSuspendable::Update(bool paused) {
    std::shared_ptr<VSprite> hold = GetShared();
    uint32_t now = Now();
    // Example: a hold started at 600, a pause began at 1000, and now is 1500; the start becomes
    // 1500 - 400 = 1100, so 400 of the hold has passed.
    uint32_t pauseMark = GetPauseMark();
    // The time on hold before the pause began still counts; the pause does not.
    if (!paused && pauseMark != 0 && pauseMark > mStart) mStart = now - (pauseMark - mStart);
    if (mSuspended && IsHoldOver(now)) {
        mAwaited.reset();
        mDuration = 0;
        // If OnResume refuses, the hold is already cleared, so the object stays suspended until
        // Resume, and tutorials are told it is still suspended.
        if (OnResume()) mSuspended = false;
        TellTutorials();
    }
    VObject::Update(paused);
}

bool VSuspendable::IsHoldOver(uint32_t now) const {
    if (mAwaited && (!mAwaited->IsPlaying(-1) || mAwaited->IsFinished(-1))) return true;
    // Unsigned subtraction keeps the elapsed time right across a clock wrap; a duration of 0 means
    // no timed hold.
    return mDuration != 0 && now - mStart >= mDuration;
}

void VSuspendable::Resume() {
    if (mSuspended) {
        mSuspended = false;
        OnResume();
        TellTutorials();
        // A tutorial listener may have asked to go.
        ApplyListenerChanges();
    }
    mStart = 0;
    mDuration = 0;
    mAwaited.reset();
}

void VSuspendable::Suspend(uint32_t duration) {
    mStart = Now();
    mSuspended = true;
    mDuration = duration;
}

void VSuspendable::SuspendUntil(const std::shared_ptr<VSprite>& sprite) {
    // A null sprite leaves the object as it was.
    if (!sprite) return;
    mSuspended = true;
    mAwaited = sprite;
}

void VSuspendable::TellTutorials() {
    std::shared_ptr<VSprite> self = GetShared();
    // A copy: a tutorial that advances may change the listeners.
    std::vector<std::shared_ptr<VSpriteListener>> listeners(GetListeners().begin(), GetListeners().end());
    for (const std::shared_ptr<VSpriteListener>& listener : listeners) {
        if (auto tutorial = std::dynamic_pointer_cast<VTutorialListener>(listener)) {
            tutorial->OnSuspensionEnd(mSuspended, self);
        }
    }
}
