#include "core/app/tasklist.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/debuglog.h"
#include "foundation/tasks/clock.h"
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

// The platform time wraps modulo 2^32.
int32_t Until(int32_t now, int32_t then) {
    return static_cast<int32_t>(static_cast<uint32_t>(then) - static_cast<uint32_t>(now));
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
        uint64_t order = mNextOrder++;
        auto entry = mTasks.insert(mTasks.end(), Entry{task, order});
        mEntries[task] = entry;
        mAwake.emplace_hint(mAwake.end(), order, &*entry);
        return;
    }
    // Adding back a task that was removed or cleared during this run keeps it;
    // any other second add would make the list delete the task twice.
    bool revived = mPendingRemoval.erase(task) > 0;
    revived = ErasePendingDelete(mPendingDelete, task) || revived;
    if (!revived) DebugLog("TTaskList::Add: task %p is already in the list", static_cast<void*>(task));
}

// The caller owns the task again, so nothing here may reach it later: it
// is woken (no longer watched) at once, even during a run.
bool TTaskList::Remove(TTask* task) {
    auto found = mEntries.find(task);
    if (found == mEntries.end()) return false;
    if (!mRunning) {
        Unlink(task);
        return true;
    }
    Wake(*found->second);
    mPendingRemoval.insert(task);
    // The end of the run must not delete it either.
    ErasePendingDelete(mPendingDelete, task);
    return true;
}

void TTaskList::Unlink(TTask* task) {
    auto found = mEntries.find(task);
    if (found == mEntries.end()) return;
    Entry& entry = *found->second;
    Wake(entry);
    mAwake.erase(entry.order);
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
    if (pass == 0) {
        RunIdle();
    } else {
        RunFrame(pass);
    }
    mRunning = false;

    std::unordered_set<TTask*> removed;
    removed.swap(mPendingRemoval);
    for (TTask* task : removed) Unlink(task);
    std::vector<TTask*> cleared;
    cleared.swap(mPendingDelete);
    DeleteAll(std::move(cleared));
}

// Entries are unlinked only here while running, so the successor is taken
// after the step: a task the step appended or woke later in the order is
// then reached in this pass.
void TTaskList::RunIdle() {
    if (!Advance(PlatformNow())) WakeAll();
    WakeDue();
    for (auto awake = mAwake.begin(); awake != mAwake.end();) {
        Entry& entry = *awake->second;
        TTask* task = entry.task;
        bool listed = !mPendingRemoval.count(task);
        bool ready = listed && task->Ready(0);
        bool finished = ready && !task->DoTask();
        ++awake;
        if (finished) {
            Unlink(task);
            Finished(task);
        } else if (listed && !ready) {
            Sleep(entry, task->TimeUntilDue());
        }
    }
}

// Frame passes ask every task, waiting or not, and let none sleep.
void TTaskList::RunFrame(int pass) {
    for (auto entry = mTasks.begin(); entry != mTasks.end();) {
        TTask* task = entry->task;
        bool finished = !mPendingRemoval.count(task) && task->Ready(pass) && !task->DoTask();
        ++entry;
        if (!finished) continue;
        Unlink(task);
        Finished(task);
    }
}

// The platform time going back (a test's timer set anew) wakes every task.
bool TTaskList::Advance(int32_t now) {
    int32_t passed = Until(mLastNow, now);
    mLastNow = now;
    if (passed < 0) return false;
    mTime += passed;
    return true;
}

void TTaskList::Sleep(Entry& entry, int32_t wait) {
    if (wait <= 0 || !entry.task->WatchSchedule(this)) return;
    const TClock* clock = entry.task->GetTaskClock();
    if (wait == TTask::kNeverDue) {
        entry.sleepers = &mUntimed;
    } else {
        entry.sleepers = clock && clock->IsPaused() ? &mOnPausedClocks : &mTimed;
    }
    entry.wake = entry.sleepers->emplace(mTime + std::min(wait, kLongestSleep), &entry);
    mAwake.erase(entry.order);
}

void TTaskList::Wake(Entry& entry) {
    if (!entry.sleepers) return;
    entry.task->WatchSchedule(nullptr);
    entry.sleepers->erase(entry.wake);
    entry.sleepers = nullptr;
    mAwake.emplace(entry.order, &entry);
}

void TTaskList::WakeDue() {
    for (Sleepers* sleepers : {&mTimed, &mUntimed}) {
        while (!sleepers->empty() && sleepers->begin()->first <= mTime) Wake(*sleepers->begin()->second);
    }
    WakeOnRunningClocks();
}

void TTaskList::WakeOnRunningClocks() {
    for (auto sleeper = mOnPausedClocks.begin(); sleeper != mOnPausedClocks.end();) {
        Entry& entry = *sleeper->second;
        ++sleeper;
        // Not every task tells the list when its clock changes: one may
        // have none by now, and then runs on the platform's timer.
        const TClock* clock = entry.task->GetTaskClock();
        if (!clock || !clock->IsPaused()) Wake(entry);
    }
}

void TTaskList::WakeAll() {
    for (Sleepers* sleepers : {&mTimed, &mUntimed, &mOnPausedClocks}) {
        while (!sleepers->empty()) Wake(*sleepers->begin()->second);
    }
}

void TTaskList::ScheduleMoved(TTask& task) {
    auto found = mEntries.find(&task);
    if (found != mEntries.end()) Wake(*found->second);
}

// The tasks awake are asked; of the waiting ones only the earliest matters,
// unless the platform time went back, which wakes them all in the next pass.
int32_t TTaskList::TimeUntilDue() const {
    int32_t passed = Until(mLastNow, PlatformNow());
    if (passed < 0 && !(mTimed.empty() && mUntimed.empty())) return 0;
    int64_t wait = TTask::kNeverDue;
    if (!mTimed.empty()) wait = std::max<int64_t>(0, mTimed.begin()->first - mTime - passed);
    for (const auto& awake : mAwake) {
        if (mPendingRemoval.count(awake.second->task)) continue;
        wait = std::min<int64_t>(wait, awake.second->task->TimeUntilDue());
    }
    return static_cast<int32_t>(wait);
}

int32_t TTaskList::TimeUntilLastDueWithin(int32_t limit) const {
    int32_t passed = Until(mLastNow, PlatformNow());
    if (passed < 0 && !(mTimed.empty() && mUntimed.empty())) return 0;
    int64_t last = 0;
    for (const auto& sleeper : mTimed) {
        int64_t wait = std::max<int64_t>(0, sleeper.first - mTime - passed);
        if (wait > limit) break;
        last = wait;
    }
    for (const auto& awake : mAwake) {
        if (mPendingRemoval.count(awake.second->task)) continue;
        int32_t wait = awake.second->task->TimeUntilDue();
        if (wait <= limit) last = std::max<int64_t>(last, wait);
    }
    return static_cast<int32_t>(last);
}

// A finished task is deleted once, here, unless whoever removed it during
// the run took it back.
void TTaskList::Finished(TTask* task) {
    bool removed = mPendingRemoval.erase(task) > 0;
    bool cleared = ErasePendingDelete(mPendingDelete, task);
    if (cleared || !removed) delete task;
}

// Cleared tasks are woken first: none is watched once it leaves the list.
void TTaskList::Clear() {
    WakeAll();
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
    mAwake.clear();
    mEntries.clear();
    DeleteAll(std::move(doomed));
}

// Callers detach the tasks from the list first, so a destructor that adds or
// removes tasks in this list finds it in a sound state.
void TTaskList::DeleteAll(std::vector<TTask*> tasks) {
    for (TTask* task : tasks) delete task;
}
