#include "core/app/tasklist.h"

#include <algorithm>

#include "foundation/tasks/task.h"
#include "foundation/log/debuglog.h"

TTaskList::~TTaskList() {
    Clear();
}

namespace {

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
        mEntries[task] = mTasks.insert(mTasks.end(), task);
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
    for (auto entry = mTasks.begin(); entry != mTasks.end();) {
        TTask* task = *entry;
        bool finished = !mPendingRemoval.count(task) && task->Ready(pass) && !task->DoTask();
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

int32_t TTaskList::TimeUntilDue() const {
    int32_t wait = TTask::kNeverDue;
    for (TTask* task : mTasks) {
        if (!mPendingRemoval.count(task)) wait = std::min(wait, task->TimeUntilDue());
    }
    return wait;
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
        for (TTask* task : mTasks) {
            if (!mPendingRemoval.insert(task).second) continue;
            mPendingDelete.push_back(task);
        }
        return;
    }
    std::vector<TTask*> doomed(mTasks.begin(), mTasks.end());
    mTasks.clear();
    mEntries.clear();
    DeleteAll(std::move(doomed));
}

// Callers detach the tasks from the list first, so a destructor that adds or
// removes tasks in this list finds it in a sound state.
void TTaskList::DeleteAll(std::vector<TTask*> tasks) {
    for (TTask* task : tasks) delete task;
}
