#include "platform/os/termination.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Short graces, so that a case need not wait out the program's own.
const os::TerminationGraces kShortGraces{
    .processorTime = std::chrono::milliseconds(200),
    .realTime = std::chrono::seconds(2),
    .ending = std::chrono::seconds(3),
};
// The short graces with an ending's real time that a loop spending the slow
// tail's processor time does not reach on a machine that gives it even a
// hundredth of a core: only processor time can end that loop then.
const os::TerminationGraces kShortGracesLongEnding{
    .processorTime = kShortGraces.processorTime,
    .realTime = kShortGraces.realTime,
    .ending = std::chrono::seconds(120),
};
// Processor time longer than the grace's.
const auto kSlowTail = std::chrono::milliseconds(500);
// Processor time just past the grace's, by more than a scheduler tick: what
// the grace counts is past, and little real time is spent on a busy machine.
const auto kPastTheGrace = kShortGraces.processorTime + std::chrono::milliseconds(50);
// Real time longer than the slow tail, and so than the grace's processor
// time, but shorter than the grace's real time.
const auto kBusyMachineWait = std::chrono::milliseconds(800);
// Longer than the grace's real time, and than the ending's once the request
// was taken.
const auto kBlockedForGood = std::chrono::seconds(20);

// Each case runs in a process of its own: the handlers and the alarm are the
// process's.
struct TerminationCase {
    const char* what;
    void (*run)();
    int exitCode;
};

void InstallShortGraces() {
    os::InstallTerminationHandlers(kShortGraces);
}

double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Spends the processor time, as a script that never returns does; what is
// checked is whether the processor-time grace ends it.
void SpendProcessorTime(std::chrono::milliseconds spent) {
    const double end = ThreadProcessorSeconds() + std::chrono::duration<double>(spent).count();
    while (ThreadProcessorSeconds() < end) {
    }
}

void SpendTheSlowTail() {
    SpendProcessorTime(kSlowTail);
}

// A loop that never comes back: it spends the processor's time, then gives
// up and ends of itself.
void SpendTheSlowTailAndExit() {
    SpendTheSlowTail();
    std::exit(0);
}

// A loop that a loaded machine keeps off the processor longer than the slow
// tail, then comes back to it.
void WaitForTheProcessor() {
    std::this_thread::sleep_for(kBusyMachineWait);
}

// A loop blocked for good: it spends no processor time, so only the real
// time can end it before it gives up and ends of itself.
void BlockForGoodAndExit() {
    std::this_thread::sleep_for(kBlockedForGood);
    std::exit(0);
}

void SignalledAndNeverEnding() {
    InstallShortGraces();
    raise(SIGTERM);
    SpendTheSlowTailAndExit();
}

void SignalledTwice() {
    InstallShortGraces();
    raise(SIGINT);
    raise(SIGTERM);
    std::exit(0);
}

// The loop takes the request late, kept off the processor by a busy machine.
void SignalledAndTakenLateOnABusyMachine() {
    InstallShortGraces();
    raise(SIGTERM);
    WaitForTheProcessor();
    std::exit(os::TakeTerminationRequest() ? 0 : 2);
}

// The run took the request and ended; its exit takes longer than the grace.
void SignalledAndEndedWithASlowExit() {
    InstallShortGraces();
    raise(SIGINT);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::EndTerminationGrace();
    SpendTheSlowTailAndExit();
}

// The run took the request; its exit save takes more processor time than
// the grace gives, and as much real time as a busy machine makes that take.
void SignalledAndTakenWithASlowSave() {
    os::InstallTerminationHandlers(kShortGracesLongEnding);
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    SpendTheSlowTailAndExit();
}

// Saved, the run's ending goes on under the grace again, and never ends.
void SavedThenNeverEnding() {
    InstallShortGraces();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::ResumeTerminationGrace();
    SpendTheSlowTailAndExit();
}

// Saved, the rest of the ending waits for a busy machine's processor.
void SavedThenEndedLateOnABusyMachine() {
    InstallShortGraces();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::ResumeTerminationGrace();
    WaitForTheProcessor();
    std::exit(0);
}

// Without a signal, the end of the run's own part sets no grace.
void UnsignalledResume() {
    InstallShortGraces();
    os::ResumeTerminationGrace();
    SpendTheSlowTailAndExit();
}

// An ended grace leaves the handlers: a later signal has its own grace.
void EndedThenSignalled() {
    InstallShortGraces();
    os::EndTerminationGrace();
    raise(SIGINT);
    SpendTheSlowTailAndExit();
}

void SignalledAndBlockedForGood() {
    InstallShortGraces();
    raise(SIGTERM);
    BlockForGoodAndExit();
}

// The run took the request, and its ending never returns (a closing script
// that runs for ever, a save blocked on a folder that no longer answers).
// It blocks rather than spins: the slow save shows that a taken request
// leaves no processor-time grace, and a blocked ending can only be ended by
// the ending's real time.
void TakenThenNeverEnding() {
    InstallShortGraces();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    BlockForGoodAndExit();
}

// The program's own graces: signalled, it is still running after more
// processor time and more real time than the short graces give.
void SignalledUnderTheProgramsGraces() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    SpendProcessorTime(kPastTheGrace);
    std::this_thread::sleep_for(kShortGraces.realTime);
    std::exit(0);
}

TEST(TerminationTest, TheGraceEndsARunThatDoesNotEndOfItselfOrAfterItsSaveAndNothingElse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TerminationCase cases[] = {
        {"signalled, never ending", SignalledAndNeverEnding, 128 + SIGTERM},
        {"signalled twice", SignalledTwice, 128 + SIGTERM},
        {"signalled, taken late on a busy machine", SignalledAndTakenLateOnABusyMachine, 0},
        {"signalled, ended, slow exit", SignalledAndEndedWithASlowExit, 0},
        {"signalled, taken, slow save", SignalledAndTakenWithASlowSave, 0},
        {"signalled, taken, saved, never ending", SavedThenNeverEnding, 128 + SIGTERM},
        {"signalled, taken, saved, ended late on a busy machine", SavedThenEndedLateOnABusyMachine, 0},
        {"not signalled, saved, slow exit", UnsignalledResume, 0},
        {"ended, then signalled", EndedThenSignalled, 128 + SIGINT},
    };
    for (const TerminationCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(c.exitCode), "");
    }
}

// A run blocked for good is ended by the real time it has: the grace's
// before it took the request, the ending's after; never sooner (timers do
// not fire early, so the bound holds on any machine).
TEST(TerminationTest, TheRealTimeEndsARunBlockedForGoodOnlyOnceItIsOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        void (*run)();
        std::chrono::seconds notBefore;
    } cases[] = {
        {"signalled, blocked", SignalledAndBlockedForGood, kShortGraces.realTime},
        {"signalled, taken, ending blocked", TakenThenNeverEnding, kShortGraces.ending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(128 + SIGTERM), "");
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.notBefore);
    }
}

TEST(TerminationTest, TheProgramsGracesOutlastTheShortOnes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalledUnderTheProgramsGraces(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
