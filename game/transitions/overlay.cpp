/*
 * The overlay ties itself to three shared places: its invalidator on the platform task list, the
 * window manager's count of live overlays, and the script registry through its waiting thread. A
 * private clock starts when the overlay is built, but elapsed time grows only across AdvanceTime
 * calls, so it counts from the first draw.
 */
#include "game/transitions/overlay.h"

#include <algorithm>

#include "runtime/platform.h"
#include "core/windows/windowmanager.h"
#include "core/windows/screeninvalidator.h"
#include "lua/lauxlib.h"

ROverlay::ROverlay(int type, const TString& command)
    : mType(type), mCommand(command), mWaitingRef(LUA_NOREF) {
    mClock.Start();
    mInvalidator = RScreenInvalidator::Create();
    SetPosition(0, 0);
    SetSize(kWidth, kHeight);
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddTask(mInvalidator);
        mInvalidatorQueued = true;
    }
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->AddLiveOverlay();
}

ROverlay::~ROverlay() {
    // Once the platform has taken the invalidator, it is deleted only when the platform gives it
    // back.
    if (!mInvalidatorQueued) {
        delete mInvalidator;
    } else if (TPlatform* platform = TPlatform::GetInstance(); platform && platform->RemoveTask(mInvalidator)) {
        delete mInvalidator;
    }
    ReleaseWaitingThread();
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->RemoveLiveOverlay();
}

float ROverlay::AdvanceTime() {
    uint32_t now = static_cast<uint32_t>(mClock.GetTime());
    // A flag, not a zero reading, marks the first frame: the clock reads 0
    // in the millisecond it started, and that frame counts too.
    if (!mClockRead) {
        mLastReading = now;
        mClockRead = true;
    }
    // Unsigned subtraction keeps the delta right when the 32-bit reading wraps; elapsed 250 of 500
    // then gives progress 0.5.
    mDelta = now - mLastReading;
    mLastReading = now;
    mElapsed += mDelta;
    // A zero duration reports full progress at once and avoids a division by zero.
    if (mDuration == 0) return 1.0f;
    return std::min(static_cast<float>(mElapsed) / static_cast<float>(mDuration), 1.0f);
}

void ROverlay::CheckDone() {
    if (mElapsed >= mDuration) mDone = true;
}

void ROverlay::WaitStep() {
    AdvanceTime();
    CheckDone();
}

TWindow* ROverlay::GetTopScreen() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetTopModal() : nullptr;
}
