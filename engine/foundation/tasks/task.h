// Cooperative work: a task list asks each task whether it is ready and then
// lets it take one step; a task that waits for its time may be let be until
// then, the list watching its schedule for a new one.
#pragma once

#include <cstdint>

class TClock;
class TTask;

// Told when a task that a list lets wait is given a new due time.
class TScheduleWatcher {
public:
    virtual void ScheduleMoved(TTask& task) = 0;

protected:
    ~TScheduleWatcher() = default;
};

class TTask {
public:
    virtual ~TTask() = default;
    // True when the task wants to run in this pass (0 idle tick, 1 frame).
    virtual bool Ready(int pass);
    // Milliseconds until Ready(0) may hold: 0 for a task that runs on every
    // idle tick, kNeverDue for one that waits for no time.
    virtual int32_t TimeUntilDue() const;

    static constexpr int32_t kNeverDue = INT32_MAX;
    // The clock the task's time runs on; null for the platform's timer,
    // which never stops.
    virtual const TClock* GetTaskClock() const { return nullptr; }
    // One step; false means finished, and the list then deletes the task.
    virtual bool DoTask() = 0;

    // The watcher is told once, the next time the task is given a new due
    // time; nullptr ends the watch. A schedule has one watcher at a time:
    // false when another task following it is already watched.
    bool WatchSchedule(TScheduleWatcher* watcher);

protected:
    void Rescheduled();
    // The task is due when the task it steps is (which it keeps alive).
    void FollowSchedule(TTask& source) { mScheduleSource = &source; }

private:
    // Kept by the task whose schedule is followed.
    TScheduleWatcher* mWatcher = nullptr;
    TTask* mWatched = nullptr;
    TTask* mScheduleSource = this;
};

// The time of tasks without a clock: the platform's timer while the platform
// sets one, else the system's.
using TTaskTimer = uint32_t (*)();
void SetTaskTimer(TTaskTimer timer);

// A task due at a time on its clock (the platform timer when it has none),
// repeating at a period once started.
class TAnimTask : public TTask {
public:
    explicit TAnimTask(TClock* clock = nullptr);
    ~TAnimTask() override;
    // A task is timed on its clock's list of tasks, not copied onto it.
    TAnimTask(const TAnimTask&) = delete;
    TAnimTask& operator=(const TAnimTask&) = delete;

    // The clock's time in milliseconds, or the platform timer's.
    int32_t Now() const;
    // Schedules the next step delay ms after now (from-now, or when nothing is
    // scheduled) or after the previous due time; repeat makes delay the period.
    // Catch-up replays missed periods in one pass. Returns delay.
    int32_t Start(int32_t delay, bool repeat, bool fromNow, bool catchUp);
    // Milliseconds past the due time (negative while waiting); -1 when unscheduled.
    int32_t Elapsed() const;
    void SetEveryFrame(bool everyFrame);
    // Moves to another clock, keeping the time still to wait (or overdue);
    // a list that lets the task wait is told, and asks it again. A clock
    // that goes moves its tasks to none.
    void SetClock(TClock* clock);

    bool Ready(int pass) override;
    int32_t TimeUntilDue() const override;
    const TClock* GetTaskClock() const override { return mClock; }
    bool DoTask() override;
    // One step of the task's work; false ends the task.
    virtual bool Animate() = 0;

    static constexpr int32_t kNoDueTime = -1;

protected:
    bool mEveryFrame = false;         // runs in every frame pass, due or not
    int32_t mDueTime = kNoDueTime;
    int32_t mPeriod = 0;              // 0 for a one-shot
    bool mFromNow = false;            // reschedule from the current time
    bool mCatchUp = false;            // replay missed periods in one pass

private:
    // now - due as a signed 32-bit difference, right across the timer's wrap.
    int32_t Late(int32_t now) const;
    // Links the task into its clock's list of tasks, and out of it.
    void JoinClock();
    void LeaveClock();

    TClock* mClock = nullptr;         // not owned; lists the task while it is set
    TAnimTask* mPrevOnClock = nullptr;
    TAnimTask* mNextOnClock = nullptr;
};
