#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tasks/task.h"
#include "core/app/tasklist.h"
#include "foundation/tasks/clock.h"
#include "platform/os/timer.h"
#include "tests/support/luatesting.h"

namespace {

// What happened to one task, kept outside it so it survives the deletion.
struct Record {
    int steps = 0;
    int deletions = 0;
};

// A task whose step runs a test's action and answers its result.
class ScriptedTask : public TTask {
public:
    ScriptedTask(Record& record, std::function<bool()> step = [] { return true; })
        : mRecord(record), mStep(std::move(step)) {}
    ~ScriptedTask() override { ++mRecord.deletions; }
    bool DoTask() override {
        ++mRecord.steps;
        return mStep();
    }

private:
    Record& mRecord;
    std::function<bool()> mStep;
};

class TaskListTest : public ::testing::Test {
protected:
    ScriptedTask* Add(const char* name, std::function<bool()> step = [] { return true; }) {
        auto* task = new ScriptedTask(records[name], std::move(step));
        list.Add(task);
        return task;
    }

    std::map<std::string, Record> records;
    TTaskList list;
};

TEST_F(TaskListTest, RunsTasksInOrderAndDeletesFinishedOnes) {
    std::string order;
    Add("a", [&] { order += 'a'; return true; });
    Add("b", [&] { order += 'b'; return false; });
    Add("c", [&] { order += 'c'; return true; });
    list.RunAll(0);
    list.RunAll(0);
    EXPECT_EQ(order, "abcac");
    EXPECT_EQ(records["b"].deletions, 1);
    EXPECT_EQ(records["a"].deletions, 0);
}

TEST_F(TaskListTest, TaskAddedDuringARunIsReachedInTheSamePass) {
    Add("first", [&] {
        Add("late");
        return false;
    });
    list.RunAll(0);
    EXPECT_EQ(records["late"].steps, 1);
}

TEST_F(TaskListTest, RemovedDuringARunIsSkippedAndNotDeleted) {
    ScriptedTask* victim = nullptr;
    ScriptedTask* earlier = Add("earlier");
    Add("remover", [&] {
        EXPECT_TRUE(list.Remove(victim));
        EXPECT_TRUE(list.Remove(earlier));
        return true;
    });
    victim = Add("victim");
    list.RunAll(0);
    EXPECT_EQ(records["victim"].steps, 0);
    EXPECT_EQ(records["earlier"].steps, 1);

    // Both are out of the list once the run has ended, and still alive.
    EXPECT_FALSE(list.Remove(victim));
    EXPECT_FALSE(list.Remove(earlier));
    list.Clear();
    EXPECT_EQ(records["victim"].deletions, 0);
    EXPECT_EQ(records["earlier"].deletions, 0);
    delete victim;
    delete earlier;
}

TEST_F(TaskListTest, RemoveOutsideARunUnlinksAtOnce) {
    ScriptedTask* task = Add("task");
    EXPECT_TRUE(list.Remove(task));
    EXPECT_FALSE(list.Remove(task));
    list.RunAll(0);
    EXPECT_EQ(records["task"].steps, 0);
    delete task;
}

TEST_F(TaskListTest, FinishedAfterClearInTheSameRunIsDeletedOnce) {
    Add("before");
    Add("clearer", [&] {
        list.Clear();
        return false;
    });
    Add("after");
    list.RunAll(0);
    EXPECT_EQ(records["clearer"].deletions, 1);
    EXPECT_EQ(records["before"].deletions, 1);
    EXPECT_EQ(records["after"].deletions, 1);
    EXPECT_EQ(records["after"].steps, 0);  // skipped once cleared
    list.RunAll(0);
    EXPECT_EQ(records["before"].steps, 1);
}

TEST_F(TaskListTest, ClearLeavesTasksRemovedInTheSameRunToTheirOwner) {
    ScriptedTask* kept = Add("kept");
    Add("clearer", [&] {
        list.Remove(kept);
        list.Clear();
        return true;
    });
    list.RunAll(0);
    EXPECT_EQ(records["clearer"].deletions, 1);
    EXPECT_EQ(records["kept"].deletions, 0);
    delete kept;
}

TEST_F(TaskListTest, RemovingACancelsAPendingDeleteOfAClearedTask) {
    ScriptedTask* rescued = nullptr;
    Add("clearer", [&] {
        list.Clear();
        EXPECT_TRUE(list.Remove(rescued));
        return true;
    });
    rescued = Add("rescued");
    list.RunAll(0);
    EXPECT_EQ(records["rescued"].deletions, 0);
    delete rescued;
}

TEST_F(TaskListTest, TaskThatRemovesItselfAndFinishesIsLeftToItsOwner) {
    ScriptedTask* self = nullptr;
    self = Add("self", [&] {
        list.Remove(self);
        return false;
    });
    list.RunAll(0);
    EXPECT_EQ(records["self"].deletions, 0);
    delete self;
}

TEST_F(TaskListTest, SecondAddIsIgnoredAndReported) {
    TestLog log;
    ScriptedTask* task = Add("twice", [] { return false; });
    list.Add(task);
    EXPECT_TRUE(log.Contains("is already in the list"));
    list.RunAll(0);
    EXPECT_EQ(records["twice"].steps, 1);
    EXPECT_EQ(records["twice"].deletions, 1);
}

TEST_F(TaskListTest, AddingBackDuringTheRunKeepsARemovedOrClearedTask) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        records.clear();
        ScriptedTask* task = nullptr;
        Add("changer", [&] {
            if (clear) {
                list.Clear();
            } else {
                list.Remove(task);
            }
            list.Add(task);
            return false;
        });
        task = Add("task");
        list.RunAll(0);
        EXPECT_EQ(records["task"].deletions, 0);
        list.RunAll(0);
        EXPECT_EQ(records["task"].steps, 2);
        list.Clear();
        EXPECT_EQ(records["task"].deletions, 1);
    }
}

TEST_F(TaskListTest, PassStartedFromInsideAStepDoesNothing) {
    TestLog log;
    Add("nested", [&] {
        list.RunAll(0);
        return true;
    });
    Add("other");
    list.RunAll(0);
    EXPECT_EQ(records["nested"].steps, 1);
    EXPECT_EQ(records["other"].steps, 1);
    EXPECT_TRUE(log.Contains("started during a run"));
}

TEST_F(TaskListTest, ClearAndDestructionDeleteEveryTask) {
    Add("a");
    Add("b");
    list.Clear();
    EXPECT_EQ(records["a"].deletions, 1);
    EXPECT_EQ(records["b"].deletions, 1);
    {
        TTaskList scoped;
        scoped.Add(new ScriptedTask(records["c"]));
    }
    EXPECT_EQ(records["c"].deletions, 1);
}

TEST_F(TaskListTest, PlainTaskRunsInEveryPass) {
    Add("plain");
    list.RunAll(0);
    list.RunAll(1);
    EXPECT_EQ(records["plain"].steps, 2);
}

// A level at its limit queues thousands of tasks at once: added, run, and
// taken out during a run and after it, each runs and is deleted once and the
// list ends empty (bench/anim_bench times it: BM_TaskListAddAndRemoveMany).
TEST_F(TaskListTest, ManyTasksAddedAndTakenOutDuringAndAfterARunRunOnceEach) {
    constexpr int kCount = 40000;
    Record record;
    std::vector<TTask*> tasks;
    for (int i = 0; i < kCount; ++i) tasks.push_back(new ScriptedTask(record));
    TTaskList many;
    for (TTask* task : tasks) many.Add(task);
    many.RunAll(0);
    // The later half taken out during a run, the earlier one after it.
    many.Add(new ScriptedTask(record, [&] {
        for (size_t i = tasks.size() / 2; i < tasks.size(); ++i) many.Remove(tasks[i]);
        return false;
    }));
    many.RunAll(0);
    for (size_t i = 0; i < tasks.size() / 2; ++i) EXPECT_TRUE(many.Remove(tasks[i]));
    EXPECT_EQ(record.steps, 2 * kCount + 1);
    EXPECT_EQ(many.TimeUntilDue(), TTask::kNeverDue);
    for (TTask* task : tasks) delete task;
    EXPECT_EQ(record.deletions, kCount + 1);
}

// A timed task that counts how often a list asks whether it is due, and
// steps until told to stop.
class WaitingTask : public TAnimTask {
public:
    explicit WaitingTask(int& asked, TClock* clock = nullptr) : TAnimTask(clock), mAsked(asked) {}
    bool Ready(int pass) override {
        ++mAsked;
        return mClockLost || TAnimTask::Ready(pass);
    }
    const TClock* GetTaskClock() const override { return mClockLost ? nullptr : TAnimTask::GetTaskClock(); }
    bool Animate() override {
        ++steps;
        if (onStep) onStep();
        return true;
    }
    // Waits for no time, as an idle script does.
    void Stop() { mDueTime = kNoDueTime; }
    // Drops its clock without a word to the list, as a task of its own
    // making may: it then has none, and its time on the platform's timer
    // is long past.
    void LoseClockUntold() { mClockLost = true; }
    int steps = 0;
    std::function<void()> onStep;

private:
    int& mAsked;
    bool mClockLost = false;
};

class WaitingTaskTest : public ::testing::Test {
protected:
    void SetUp() override { os::SetCurrentTimer(&timer); }
    void TearDown() override { os::SetCurrentTimer(nullptr); }

    // Idle passes a frame apart over the time.
    void Passes(int milliseconds) {
        for (int passed = 0; passed < milliseconds; passed += 16) {
            timer.Advance(16);
            list.RunAll(0);
        }
    }

    // A task due after the wait, again and again, noting its name as it
    // steps.
    WaitingTask* AddWaiting(char name, int32_t wait) {
        auto* task = new WaitingTask(asked);
        task->Start(wait, true, true, false);
        task->onStep = [this, name] { order += name; };
        list.Add(task);
        return task;
    }

    // A task due after the wait on the clock, which stops at once.
    WaitingTask* AddOnAStoppedClock(TClock& clock, int32_t wait) {
        clock.Start();
        auto* task = new WaitingTask(asked, &clock);
        task->Start(wait, true, true, false);
        clock.Pause();
        list.Add(task);
        return task;
    }

    os::FakeTimer timer{1000};
    // What the list's plain tasks note, kept until the list has gone.
    Record record;
    TTaskList list;
    int asked = 0;
    std::string order;
};

// A task waiting for its time is asked once, not on every pass, until its
// time comes or it is started anew.
TEST_F(WaitingTaskTest, AWaitingTaskIsNotAskedUntilItsTimeComes) {
    auto* task = new WaitingTask(asked);
    task->Start(500, true, true, false);
    list.Add(task);
    Passes(480);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(task->steps, 0);
    EXPECT_GT(list.TimeUntilDue(), 0);
    Passes(32);
    EXPECT_EQ(task->steps, 1);
    // Started anew from outside for sooner, it runs when that time comes.
    task->Start(20, true, true, false);
    Passes(32);
    EXPECT_EQ(task->steps, 2);
    // Waiting for no time, it is asked no more.
    task->Stop();
    asked = 0;
    Passes(1000);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list.TimeUntilDue(), TTask::kNeverDue);
}

// On a paused clock the task's time does not come nearer: it is asked now
// and then, and runs once the clock has run its time.
TEST_F(WaitingTaskTest, ATaskOnAPausedClockRunsOnceTheClockHasRunItsTime) {
    TClock clock;
    WaitingTask* task = AddOnAStoppedClock(clock, 200);
    Passes(1000);
    EXPECT_EQ(task->steps, 0);
    EXPECT_LT(asked, 20);
    clock.Start();
    Passes(208);
    EXPECT_EQ(task->steps, 1);
}

// A task whose clock stops a moment before its time (a screen put under
// another) neither sets the list's wait nor is asked again while it stands:
// the game does not wake for a time that does not come nearer. Once the
// clock runs, the task is asked at the next pass and runs on time.
TEST_F(WaitingTaskTest, ATaskOnAStoppedClockWaitsForTheClockNotForItsTime) {
    TClock clock;
    clock.Start();
    auto* task = new WaitingTask(asked, &clock);
    task->Start(17, true, true, false);
    list.Add(task);
    Passes(16);
    clock.Pause();
    asked = 0;
    Passes(1000);
    EXPECT_LE(asked, 1);
    EXPECT_EQ(list.TimeUntilDue(), TTask::kNeverDue);
    EXPECT_EQ(list.TimeUntilLastDueWithin(8), 0);
    EXPECT_EQ(task->steps, 0);
    clock.Start();
    timer.Advance(1);
    list.RunAll(0);
    EXPECT_EQ(task->steps, 1);
}

// A task waiting on a stopped clock is moved to another clock, or to none
// (a sprite leaving its screen), and the old clock goes: the task waits on
// the clock it has now, and the list never reads the old one.
TEST_F(WaitingTaskTest, ATaskMovedOffAStoppedClockThatGoesWaitsOnTheClockItHasNow) {
    const struct {
        const char* what;
        bool toAClock;
        bool running;
        int steps;
    } cases[] = {
        {"to the platform's timer", false, false, 1},
        {"to a running clock", true, true, 1},
        {"to another stopped clock", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto old = std::make_unique<TClock>();
        TClock next;
        if (c.running) next.Start();
        WaitingTask* task = AddOnAStoppedClock(*old, 200);
        Passes(160);
        task->SetClock(c.toAClock ? &next : nullptr);
        old.reset();
        Passes(240);
        EXPECT_EQ(task->steps, c.steps);
        list.Clear();
    }
}

// Put on a stopped clock while it waits for its time, a task no longer
// sets the list's wait; it runs once that clock has run the time left.
TEST_F(WaitingTaskTest, ATaskMovedOntoAStoppedClockNoLongerSetsTheListsWait) {
    auto* task = new WaitingTask(asked);
    task->Start(500, true, true, false);
    list.Add(task);
    Passes(32);
    TClock stopped;
    task->SetClock(&stopped);
    Passes(16);
    EXPECT_EQ(list.TimeUntilDue(), TTask::kNeverDue);
    Passes(1000);
    EXPECT_EQ(task->steps, 0);
    stopped.Start();
    Passes(480);
    EXPECT_EQ(task->steps, 1);
}

// A task may lose its clock without telling the list: it then runs on the
// platform's timer.
TEST_F(WaitingTaskTest, ATaskThatLosesItsStoppedClockUntoldRuns) {
    TClock clock;
    WaitingTask* task = AddOnAStoppedClock(clock, 200);
    Passes(160);
    task->LoseClockUntold();
    Passes(16);
    EXPECT_EQ(task->steps, 1);
}

// The clock a task sleeps on goes (its screen deleted under it), between
// passes or from another task's step: the task moves to the platform's
// timer with the time it still waits, and the list, told, reads the clock
// no more.
TEST_F(WaitingTaskTest, ATaskWhoseClockGoesWhileItSleepsRunsOnThePlatformsTimer) {
    const struct {
        const char* what;
        bool running;
        bool byAStep;
        int waitLeft;
    } cases[] = {
        {"a stopped clock, between passes", false, false, 200},
        {"a stopped clock, by a step", false, true, 200},
        {"a running clock, between passes", true, false, 40},
        {"a running clock, by a step", true, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_unique<TClock>();
        WaitingTask* task = AddOnAStoppedClock(*clock, 200);
        if (c.running) clock->Start();
        bool dropInAStep = false;
        list.Add(new ScriptedTask(record, [&] {
            if (dropInAStep) clock.reset();
            return true;
        }));
        Passes(160);
        ASSERT_EQ(asked, 1) << "the task sleeps";
        if (c.byAStep) {
            dropInAStep = true;
            list.RunAll(0);
        } else {
            clock.reset();
        }
        ASSERT_EQ(clock, nullptr);
        EXPECT_EQ(task->GetTaskClock(), nullptr);
        Passes(c.waitLeft - 8);
        EXPECT_EQ(task->steps, 0);
        Passes(16);
        EXPECT_EQ(task->steps, 1);
        list.Clear();
        asked = 0;
    }
}

// Tasks step in the order they were added, whenever they wake, and each
// waiting one is asked once until its time.
TEST_F(WaitingTaskTest, WaitingTasksWakeInTheOrderAdded) {
    AddWaiting('a', 3000);
    list.Add(new ScriptedTask(record, [this] {
        order += '-';
        return true;
    }));
    AddWaiting('b', 1000);
    AddWaiting('c', 2000);
    list.RunAll(0);
    EXPECT_EQ(order, "-");
    timer.Advance(1500);
    list.RunAll(0);
    EXPECT_EQ(order, "--b");
    // Of the three waiting, c is due first: at 2000 of the start's 3100.
    timer.Advance(1600);
    list.RunAll(0);
    EXPECT_EQ(order, "--ba-bc");
    // Asked in the first pass, when due, and b once more after its step.
    EXPECT_EQ(asked, 7);
}

// The list is due when its earliest waiting task is.
TEST_F(WaitingTaskTest, TheEarliestWaitingTaskSetsTheListsWait) {
    AddWaiting('a', 3000);
    AddWaiting('b', 1000);
    AddWaiting('c', 2000);
    list.RunAll(0);
    EXPECT_EQ(list.TimeUntilDue(), 1000);
    timer.Advance(1500);
    EXPECT_EQ(list.TimeUntilDue(), 0);
    list.RunAll(0);
    EXPECT_EQ(order, "b");
    EXPECT_EQ(list.TimeUntilDue(), 500) << "c, due at 2000";
}

// The platform time going back (a test's timer set anew, the level's clock
// set again on it) wakes every waiting task: each is asked in the next pass,
// and one whose clock now reads its time steps there, though the list's own
// time has not come to it. Then they wait again, on the new time.
TEST_F(WaitingTaskTest, ThePlatformTimeGoingBackWakesEveryWaitingTask) {
    TClock clock;
    clock.Start();
    auto* onClock = new WaitingTask(asked, &clock);
    onClock->Start(1000, true, true, false);
    list.Add(onClock);
    WaitingTask* onTimer = AddWaiting('t', 3000);
    list.RunAll(0);
    ASSERT_EQ(list.TimeUntilDue(), 1000);
    asked = 0;
    timer.Set(200);
    clock.SetTime(1000);
    EXPECT_EQ(list.TimeUntilDue(), 0) << "the waiting tasks are not to be asked again at once";
    list.RunAll(0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(onClock->steps, 1) << "the task due on its clock still waits for the list's time";
    EXPECT_EQ(onTimer->steps, 0);
    EXPECT_EQ(list.TimeUntilDue(), 1000) << "the clock's next step";
    Passes(3000);
    EXPECT_EQ(onTimer->steps, 0) << "due 3,800 ms after the time went back";
    Passes(820);
    EXPECT_EQ(onTimer->steps, 1);
}

// A waiting task started anew by a step runs in that pass when it comes
// later in the list, and in the next one when it came before.
TEST_F(WaitingTaskTest, ATaskWokenByAStepRunsWhenItsTurnComes) {
    WaitingTask* early = AddWaiting('e', 100000);
    bool wake = false;
    WaitingTask* late = nullptr;
    list.Add(new ScriptedTask(record, [&] {
        order += 'w';
        if (wake) {
            for (WaitingTask* task : {early, late}) task->Start(0, true, true, false);
            wake = false;
        }
        return true;
    }));
    late = AddWaiting('l', 100000);
    for (WaitingTask* task : {early, late}) {
        task->onStep = [this, task, name = task == early ? 'e' : 'l'] {
            order += name;
            task->Stop();
        };
    }
    list.RunAll(0);
    wake = true;
    Passes(16);
    EXPECT_EQ(order, "wwl");
    Passes(16);
    EXPECT_EQ(order, "wwlew");
}

// A task taken out of a list while it waits, during a run or not, is no
// longer watched by it: started anew once that list has gone, it runs on
// another at its time.
TEST_F(WaitingTaskTest, ATaskTakenOutWhileWaitingRunsOnAnotherListWhenTheFirstHasGone) {
    for (bool duringARun : {false, true}) {
        SCOPED_TRACE(duringARun);
        auto* task = new WaitingTask(asked);
        task->Start(500, true, true, false);
        {
            TTaskList first;
            first.Add(task);
            first.RunAll(0);
            if (duringARun) {
                first.Add(new ScriptedTask(record, [&] { return !first.Remove(task); }));
                first.RunAll(0);
            } else {
                EXPECT_TRUE(first.Remove(task));
            }
            EXPECT_EQ(first.Count(), 0u);
        }
        task->Start(20, true, true, false);
        list.Add(task);
        Passes(32);
        EXPECT_EQ(task->steps, 1);
        list.Clear();
    }
}

// Its owner may delete a task at once after taking it out during a run.
TEST_F(WaitingTaskTest, AWaitingTaskTakenOutAndDeletedByAStepIsNotReachedAgain) {
    WaitingTask* task = AddWaiting('t', 500);
    list.RunAll(0);
    list.Add(new ScriptedTask(record, [&] {
        EXPECT_TRUE(list.Remove(task));
        delete task;
        return false;
    }));
    list.RunAll(0);
    Passes(1000);
    EXPECT_EQ(order, "");
    EXPECT_EQ(list.Count(), 0u);
}

// A task that steps another task's schedule; only the first of two such
// tasks can be let wait, the other is asked on each pass.
class FollowingTask : public TTask {
public:
    FollowingTask(WaitingTask& source, int& steps) : mSource(source), mSteps(steps) { FollowSchedule(source); }
    bool Ready(int pass) override { return mSource.Ready(pass); }
    int32_t TimeUntilDue() const override { return mSource.TimeUntilDue(); }
    bool DoTask() override {
        ++mSteps;
        return true;
    }

private:
    WaitingTask& mSource;
    int& mSteps;
};

TEST_F(WaitingTaskTest, TwoTasksFollowingOneScheduleBothRunWhenItIsStartedAnew) {
    WaitingTask source(asked);
    source.Start(100000, true, true, false);
    int steps[2] = {};
    list.Add(new FollowingTask(source, steps[0]));
    list.Add(new FollowingTask(source, steps[1]));
    Passes(160);
    source.Start(20, true, true, false);
    Passes(32);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], 1);
    list.Clear();
}

}  // namespace
