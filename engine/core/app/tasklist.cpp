#include "core/app/tasklist.h"

#include <algorithm>

#include "foundation/tasks/task.h"
#include "foundation/log/debuglog.h"
#include "platform/os/timer.h"

TTaskList::~TTaskList() {
    Clear();
}

namespace {

// Every task's time runs at most as fast as the platform's: a task due in
// some milliseconds is not due before as many have passed there.
int32_t PlatformNow() {
    return static_cast<int32_t>(os::TimeMilliseconds());
}

int32_t Until(int32_t now, int32_t then) {
    return static_cast<int32_t>(static_cast<uint32_t>(then) - static_cast<uint32_t>(now));
}

// The platform time wraps modulo 2^32.
int32_t Later(int32_t now, int32_t wait) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(wait));
}

// A task that waits for no time is asked again after this long all the same.
constexpr int32_t kLongestSleep = 1 << 30;

// The tasks cleared during a run are few: a walk finds them.
bool ErasePendingDelete(std::vector<TTask*>& tasks, TTask* task) {
    auto found = std::find(tasks.begin(), tasks.end(), task);
    if (found == tasks.end()) return false;
    tasks.erase(found);
    return true;
}

}  // namespace

void TTaskList::Add(TTask* task) {
    if (!task) return;
    if (!IsListed(task)) {
        mEntries[task] = mTasks.insert(mTasks.end(), Entry{task});
        return;
    }
    // Adding back a task that was removed or cleared during this run keeps it;
    // any other second add would make the list delete the task twice.
    bool revived = mPendingRemoval.erase(task) > 0;
    revived = ErasePendingDelete(mPendingDelete, task) || revived;
    if (!revived) DebugLog("TTaskList::Add: task %p is already in the list", static_cast<void*>(task));
}

bool TTaskList::Remove(TTask* task) {
    if (!IsListed(task)) return false;
    if (!mRunning) {
        Unlink(task);
        return true;
    }
    mPendingRemoval.insert(task);
    // The caller owns the task again, so the end of the run must not delete it.
    ErasePendingDelete(mPendingDelete, task);
    return true;
}

void TTaskList::Unlink(TTask* task) {
    auto found = mEntries.find(task);
    if (found == mEntries.end()) return;
    mTasks.erase(found->second);
    mEntries.erase(found);
}

void TTaskList::RunAll(int pass) {
    // A pass started from inside a step would unlink entries the outer pass
    // still walks, and would step the running task again.
    if (mRunning) {
        DebugLog("TTaskList::RunAll: pass %d started during a run, ignored", pass);
        return;
    }
    mRunning = true;
    // Entries are unlinked only here while running, so the successor is taken
    // after the step: a task the step appended is then reached in this pass.
    int32_t now = PlatformNow();
    for (auto entry = mTasks.begin(); entry != mTasks.end();) {
        TTask* task = entry->task;
        bool finished = !mPendingRemoval.count(task) && IsDue(*entry, pass, now) && !task->DoTask();
        ++entry;
        if (!finished) continue;
        Unlink(task);
        Finished(task);
    }
    mRunning = false;

    std::unordered_set<TTask*> removed;
    removed.swap(mPendingRemoval);
    for (TTask* task : removed) Unlink(task);
    std::vector<TTask*> cleared;
    cleared.swap(mPendingDelete);
    DeleteAll(std::move(cleared));
}

// Asleep until the wake time, unless the task was given a new due time or
// the platform time went back (a test's timer set anew).
bool TTaskList::IsAsleep(const Entry& entry, int32_t now) {
    return entry.asleep && entry.stamp == entry.task->GetScheduleStamp() && Until(now, entry.wake) > 0 &&
           Until(entry.sleep, now) >= 0;
}

// Frame passes ask each task as before: only the idle pass lets tasks sleep.
bool TTaskList::IsDue(Entry& entry, int pass, int32_t now) {
    if (pass != 0) return entry.task->Ready(pass);
    if (IsAsleep(entry, now)) return false;
    entry.asleep = false;
    if (entry.task->Ready(pass)) return true;
    int32_t wait = entry.task->TimeUntilDue();
    if (wait <= 0) return false;
    entry.asleep = true;
    entry.sleep = now;
    entry.forever = wait == TTask::kNeverDue;
    entry.wake = Later(now, std::min(wait, kLongestSleep));
    entry.stamp = entry.task->GetScheduleStamp();
    return false;
}

int32_t TTaskList::TimeUntilDue() const {
    int32_t now = PlatformNow();
    int32_t wait = TTask::kNeverDue;
    for (const Entry& entry : mTasks) {
        if (mPendingRemoval.count(entry.task)) continue;
        wait = std::min(wait, TimeUntilDue(entry, now));
    }
    return wait;
}

int32_t TTaskList::TimeUntilDue(const Entry& entry, int32_t now) {
    if (!IsAsleep(entry, now)) return entry.task->TimeUntilDue();
    return entry.forever ? TTask::kNeverDue : Until(now, entry.wake);
}

// A finished task is deleted once, here, unless whoever removed it during
// the run took it back.
void TTaskList::Finished(TTask* task) {
    bool removed = mPendingRemoval.erase(task) > 0;
    bool cleared = ErasePendingDelete(mPendingDelete, task);
    if (cleared || !removed) delete task;
}

void TTaskList::Clear() {
    if (mRunning) {
        for (const Entry& entry : mTasks) {
            if (!mPendingRemoval.insert(entry.task).second) continue;
            mPendingDelete.push_back(entry.task);
        }
        return;
    }
    std::vector<TTask*> doomed;
    for (const Entry& entry : mTasks) doomed.push_back(entry.task);
    mTasks.clear();
    mEntries.clear();
    DeleteAll(std::move(doomed));
}

// Callers detach the tasks from the list first, so a destructor that adds or
// removes tasks in this list finds it in a sound state.
void TTaskList::DeleteAll(std::vector<TTask*> tasks) {
    for (TTask* task : tasks) delete task;
}
