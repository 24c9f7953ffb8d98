#include "foundation/tasks/task.h"

#include <algorithm>

#include "foundation/tasks/clock.h"
#include "platform/os/timer.h"

namespace {

// Times wrap modulo 2^32 like the platform timer; unsigned arithmetic keeps
// that free of signed overflow.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Past this many milliseconds behind, a task skips the missed periods.
constexpr int32_t kResyncLimit = 1000;

TTaskTimer gTaskTimer = nullptr;

}  // namespace

void SetTaskTimer(TTaskTimer timer) {
    gTaskTimer = timer;
}

bool TTask::Ready(int) {
    return true;
}

int32_t TTask::TimeUntilDue() const {
    return 0;
}

bool TTask::WatchSchedule(TScheduleWatcher* watcher) {
    TTask& source = *mScheduleSource;
    bool other = source.mWatcher && source.mWatched != this;
    if (!watcher) {
        if (!other) source.mWatcher = nullptr;
        return true;
    }
    if (other) return false;
    source.mWatcher = watcher;
    source.mWatched = this;
    return true;
}

// The watch ends before the watcher hears of it, so it may watch again.
void TTask::Rescheduled() {
    TScheduleWatcher* watcher = mWatcher;
    if (!watcher) return;
    mWatcher = nullptr;
    watcher->ScheduleMoved(*mWatched);
}

TAnimTask::TAnimTask(TClock* clock) : mClock(clock) {
    JoinClock();
    mDueTime = Now();
}

TAnimTask::~TAnimTask() {
    LeaveClock();
}

void TAnimTask::JoinClock() {
    if (!mClock) return;
    mPrevOnClock = nullptr;
    mNextOnClock = mClock->mFirstTask;
    if (mNextOnClock) mNextOnClock->mPrevOnClock = this;
    mClock->mFirstTask = this;
}

void TAnimTask::LeaveClock() {
    if (!mClock) return;
    (mPrevOnClock ? mPrevOnClock->mNextOnClock : mClock->mFirstTask) = mNextOnClock;
    if (mNextOnClock) mNextOnClock->mPrevOnClock = mPrevOnClock;
    mPrevOnClock = nullptr;
    mNextOnClock = nullptr;
}

int32_t TAnimTask::Now() const {
    if (mClock) return mClock->GetTime();
    return static_cast<int32_t>(gTaskTimer ? gTaskTimer() : os::TimeMilliseconds());
}

int32_t TAnimTask::Late(int32_t now) const {
    return WrapSub(now, mDueTime);
}

int32_t TAnimTask::Start(int32_t delay, bool repeat, bool fromNow, bool catchUp) {
    mFromNow = fromNow;
    mCatchUp = catchUp;
    int32_t base = (fromNow || mDueTime == kNoDueTime) ? Now() : mDueTime;
    mDueTime = WrapAdd(base, delay);
    mPeriod = repeat ? delay : 0;
    Rescheduled();
    return delay;
}

int32_t TAnimTask::Elapsed() const {
    return mDueTime == kNoDueTime ? kNoDueTime : Late(Now());
}

void TAnimTask::SetEveryFrame(bool everyFrame) {
    mEveryFrame = everyFrame;
}

// A list letting the task wait chose how by the old clock (one standing
// still, or none at all).
void TAnimTask::SetClock(TClock* clock) {
    int32_t remaining = WrapSub(mDueTime, Now());
    LeaveClock();
    mClock = clock;
    JoinClock();
    if (mDueTime != kNoDueTime) mDueTime = WrapAdd(Now(), remaining);
    Rescheduled();
}

bool TAnimTask::Ready(int pass) {
    if (pass == 1) return mEveryFrame;
    return mDueTime != kNoDueTime && Late(Now()) >= 0;
}

int32_t TAnimTask::TimeUntilDue() const {
    if (mDueTime == kNoDueTime) return kNeverDue;
    return std::max(0, -Late(Now()));
}

bool TAnimTask::DoTask() {
    // An unscheduled task runs only in frame passes and stays unscheduled.
    if (mDueTime == kNoDueTime) return Animate();
    int32_t now = Now();
    if (Late(now) > kResyncLimit) mDueTime = now;
    bool result;
    do {
        mDueTime = WrapAdd(mFromNow ? now : mDueTime, mPeriod);
        result = Animate();
        // A period of 0 or less never moves the due time past now, and a step
        // may have unscheduled the task.
    } while (result && mCatchUp && mPeriod > 0 && mDueTime != kNoDueTime && Late(now) > 0);
    return result;
}
