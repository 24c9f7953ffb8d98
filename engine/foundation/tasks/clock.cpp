/*
 * Keeps a millisecond reading that is the offset given to SetTime plus platform time since then,
 * minus the time spent paused. Pause stores the reading in mFrozenTime, and GetTime returns it
 * while paused. Start adds the length of each pause to mPausedTotal.
 */
#include "foundation/tasks/clock.h"

#include "foundation/tasks/task.h"
#include "platform/os/timer.h"

namespace {

// Platform time as a signed reading; differences stay right across its wrap.
int32_t Now() {
    return static_cast<int32_t>(os::TimeMilliseconds());
}

// Sum with the platform counter's modulo-2^32 wrap, free of signed overflow.
int32_t WrapSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

// Each move takes the task off this clock's list.
TClock::~TClock() {
    while (mFirstTask) mFirstTask->SetClock(nullptr);
}

TClock::TClock(const TClock& other) {
    *this = other;
}

// Copies every reading but not mFirstTask, so each clock keeps its own task list; the copy
// constructor's copy starts with none.
TClock& TClock::operator=(const TClock& other) {
    mPaused = other.mPaused;
    mStarted = other.mStarted;
    mStartTime = other.mStartTime;
    mOffset = other.mOffset;
    mFrozenTime = other.mFrozenTime;
    mPausedTotal = other.mPausedTotal;
    return *this;
}

int32_t TClock::RunningTime() const {
    // Example: offset 0, started at platform time 1000, now 5000, paused 1500 in all, so the
    // reading is 2500.
    return WrapDifference(WrapSum(mOffset, WrapDifference(Now(), mStartTime)), mPausedTotal);
}

int32_t TClock::GetTime() const {
    return mPaused ? mFrozenTime : RunningTime();
}

int32_t TClock::SetTime(int32_t t) {
    mStartTime = Now();
    mOffset = t;
    mFrozenTime = t;
    mPausedTotal = 0;
    return t;
}

int32_t TClock::Start() {
    if (!mPaused) {
        return 0;
    }
    mPaused = false;
    if (!mStarted) {
        mStarted = true;
        SetTime(0);
        return 0;
    }
    // RunningTime does not yet leave out this pause, so its excess over the frozen reading is the
    // pause: frozen 2500, running 3200 gives 700.
    int32_t pausedSpan = WrapDifference(RunningTime(), mFrozenTime);
    mPausedTotal = WrapSum(mPausedTotal, pausedSpan);
    return pausedSpan;
}

bool TClock::Pause() {
    if (mPaused) {
        return true;
    }
    mFrozenTime = GetTime();
    mPaused = true;
    return false;
}

void TClock::Reset() {
    SetTime(0);
    mPaused = true;
}
