// An ordered list of tasks run one step per pass. The list owns its tasks:
// it deletes a task when its step reports it finished and when the list is
// cleared. Adding, removing and clearing are safe from inside a task's step.
// A task found waiting in an idle pass is set apart, by the time it is due,
// until then or until it is given a new one: an idle pass looks only at the
// tasks awake and at the earliest waiting one, so a screen at rest costs
// next to nothing whatever it holds. A task whose clock stands still (the
// clock of a screen under another) waits for its clock to run, not for a
// time that does not come nearer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/tasks/task.h"

class TTaskList final : private TScheduleWatcher {
public:
    TTaskList() = default;
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends the task; during a run it is reached later in the same pass.
    // A task already in the list is not added again.
    void Add(TTask* task);
    // Takes the task out without deleting it (the caller owns it again);
    // false when it is not in the list.
    bool Remove(TTask* task);
    // One pass: 0 for the idle tick and restore runs, 1 for the frame pass.
    // Tasks step in the order they were added, waking ones too.
    // A pass started from inside a step is ignored (and logged).
    void RunAll(int pass);
    // Milliseconds until the first task is due in an idle pass.
    int32_t TimeUntilDue() const;
    // Of the tasks due within limit ms, the milliseconds until the last of
    // them is: a wait that long steps them all in one pass. 0 when none is.
    int32_t TimeUntilLastDueWithin(int32_t limit) const;
    // Deletes every task (at the end of the run when called during one).
    void Clear();
    // The tasks listed and not taken out.
    size_t Count() const { return mEntries.size() - mPendingRemoval.size(); }

private:
    struct Entry;
    // Waiting tasks by the list time they are asked again at.
    using Sleepers = std::multimap<int64_t, Entry*>;
    struct Entry {
        TTask* task;
        uint64_t order;
        // Where the task waits, while it does.
        Sleepers* sleepers = nullptr;
        Sleepers::iterator wake{};
    };
    // Every listed task in the order it was added in.
    using Entries = std::list<Entry>;

    bool IsListed(TTask* task) const { return mEntries.count(task) > 0; }
    void RunIdle();
    void RunFrame(int pass);
    // Moves the list time on to the platform's; false when that went back.
    bool Advance(int32_t now);
    // Lets the task wait, when nothing else watches its schedule.
    void Sleep(Entry& entry, int32_t wait);
    void Wake(Entry& entry);
    void WakeDue();
    void WakeOnRunningClocks();
    void WakeAll();
    void ScheduleMoved(TTask& task) override;
    // Takes the task's entry out of the list, when it has one.
    void Unlink(TTask* task);
    void Finished(TTask* task);
    static void DeleteAll(std::vector<TTask*> tasks);

    bool mRunning = false;
    Entries mTasks;
    uint64_t mNextOrder = 0;
    // The tasks an idle pass asks, in the order added.
    std::map<uint64_t, Entry*> mAwake;
    // Tasks waiting for a time, and those waiting for none (asked again
    // after a long while all the same).
    Sleepers mTimed;
    Sleepers mUntimed;
    // Tasks whose clock was paused when they were found waiting, asked
    // again once it runs.
    Sleepers mOnPausedClocks;
    // The platform time at the last idle pass, and the milliseconds passed
    // over all idle passes: unlike the platform's, it never wraps.
    int32_t mLastNow = 0;
    int64_t mTime = 0;
    // Each listed task's entry: a level's thousands of tasks are added and
    // removed without walking the list.
    std::unordered_map<TTask*, Entries::iterator> mEntries;
    // Tasks taken out during a run: skipped now, unlinked when it ends.
    std::unordered_set<TTask*> mPendingRemoval;
    // Tasks cleared during a run: deleted when it ends.
    std::vector<TTask*> mPendingDelete;
};
