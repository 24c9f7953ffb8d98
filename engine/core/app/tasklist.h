// An ordered list of tasks run one step per pass. The list owns its tasks:
// it deletes a task when its step reports it finished and when the list is
// cleared. Adding, removing and clearing are safe from inside a task's step.
// A task found waiting in an idle pass is let be until its due time, or
// until it is given a new one: a screen at rest costs next to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TTask;

class TTaskList {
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
    // A pass started from inside a step is ignored (and logged).
    void RunAll(int pass);
    // Milliseconds until the first task is due in an idle pass.
    int32_t TimeUntilDue() const;
    // Deletes every task (at the end of the run when called during one).
    void Clear();
    // The tasks listed and not taken out.
    size_t Count() const { return mEntries.size() - mPendingRemoval.size(); }

private:
    struct Entry {
        TTask* task;
        // Set while the task waits, from the platform time sleep to the
        // time wake it is asked again at, unless its schedule stamp moved
        // on from the one kept.
        bool asleep = false;
        bool forever = false;  // waits for no time: asked again all the same
        int32_t sleep = 0;
        int32_t wake = 0;
        uint32_t stamp = 0;
    };
    using Entries = std::list<Entry>;

    bool IsListed(TTask* task) const { return mEntries.count(task) > 0; }
    // Whether the entry's task is to step in the pass at the time.
    static bool IsDue(Entry& entry, int pass, int32_t now);
    static bool IsAsleep(const Entry& entry, int32_t now);
    static int32_t TimeUntilDue(const Entry& entry, int32_t now);
    // Takes the task's entry out of the list, when it has one.
    void Unlink(TTask* task);
    void Finished(TTask* task);
    static void DeleteAll(std::vector<TTask*> tasks);

    bool mRunning = false;
    Entries mTasks;
    // Each listed task's entry: a level's thousands of tasks are added and
    // removed without walking the list.
    std::unordered_map<TTask*, Entries::iterator> mEntries;
    // Tasks taken out during a run: skipped now, unlinked when it ends.
    std::unordered_set<TTask*> mPendingRemoval;
    // Tasks cleared during a run: deleted when it ends.
    std::vector<TTask*> mPendingDelete;
};
