#include "platform/os/termination.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Longer than the grace's processor time, and than the whole grace before
// it was counted in processor time.
const auto kSlowTail = std::chrono::milliseconds(1500);
// Longer than the grace's real time, and than the ending's once the request
// was taken.
const auto kBlockedForGood = std::chrono::seconds(60);

// Each case runs in a process of its own: the handlers and the alarm are the
// process's.
struct TerminationCase {
    const char* what;
    void (*run)();
    int exitCode;
};

double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A loop that never comes back (a script that never returns): it spends the
// processor's time, then gives up and ends of itself.
void SpendTheSlowTail() {
    const double end = ThreadProcessorSeconds() + std::chrono::duration<double>(kSlowTail).count();
    while (ThreadProcessorSeconds() < end) {
    }
    std::exit(0);
}

// A loop that a loaded machine keeps off the processor longer than the slow
// tail, then comes back to it.
void WaitForTheProcessor() {
    std::this_thread::sleep_for(kSlowTail);
}

void SignalledAndNeverEnding() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    SpendTheSlowTail();
}

void SignalledTwice() {
    os::InstallTerminationHandlers();
    raise(SIGINT);
    raise(SIGTERM);
    std::exit(0);
}

// The loop takes the request late, kept off the processor by a busy machine.
void SignalledAndTakenLateOnABusyMachine() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    WaitForTheProcessor();
    std::exit(os::TakeTerminationRequest() ? 0 : 2);
}

// The run took the request and ended; its exit takes longer than the grace.
void SignalledAndEndedWithASlowExit() {
    os::InstallTerminationHandlers();
    raise(SIGINT);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::EndTerminationGrace();
    SpendTheSlowTail();
}

// The run took the request; its exit save takes longer than the grace.
void SignalledAndTakenWithASlowSave() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    SpendTheSlowTail();
}

// Saved, the run's ending goes on under the grace again, and never ends.
void SavedThenNeverEnding() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::ResumeTerminationGrace();
    SpendTheSlowTail();
}

// Saved, the rest of the ending waits for a busy machine's processor.
void SavedThenEndedLateOnABusyMachine() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::ResumeTerminationGrace();
    WaitForTheProcessor();
    std::exit(0);
}

// Without a signal, the end of the run's own part sets no grace.
void UnsignalledResume() {
    os::InstallTerminationHandlers();
    os::ResumeTerminationGrace();
    SpendTheSlowTail();
}

// An ended grace leaves the handlers: a later signal has its own grace.
void EndedThenSignalled() {
    os::InstallTerminationHandlers();
    os::EndTerminationGrace();
    raise(SIGINT);
    SpendTheSlowTail();
}

// A loop blocked for good spends no processor time: the real time ends it.
void SignalledAndBlockedForGood() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    std::this_thread::sleep_for(kBlockedForGood);
    std::exit(0);
}

// The run took the request, and its ending never returns (a closing script
// that runs for ever, a save blocked on a folder that no longer answers).
void TakenThenNeverEnding() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    const auto end = std::chrono::steady_clock::now() + kBlockedForGood;
    while (std::chrono::steady_clock::now() < end) {
    }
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

// Apart from the quick cases: it waits out the grace's real time.
TEST(TerminationTest, TheGraceEndsARunBlockedForGood) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalledAndBlockedForGood(), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// Apart from the quick cases: it spins through the ending's real time.
TEST(TerminationTest, TheEndingOfARunThatTookTheRequestIsEndedWhenItNeverReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TakenThenNeverEnding(), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
