#include "platform/os/termination.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Longer than the grace time.
const auto kSlowTail = std::chrono::milliseconds(1500);

// Each case runs in a process of its own: the handlers and the alarm are the
// process's.
struct TerminationCase {
    const char* what;
    void (*run)();
    int exitCode;
};

void SignalledAndNeverEnding() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

void SignalledTwice() {
    os::InstallTerminationHandlers();
    raise(SIGINT);
    raise(SIGTERM);
    std::exit(0);
}

// The run took the request and ended; its exit takes longer than the grace.
void SignalledAndEndedWithASlowExit() {
    os::InstallTerminationHandlers();
    raise(SIGINT);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::EndTerminationGrace();
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

// The run took the request; its exit save takes longer than the grace.
void SignalledAndTakenWithASlowSave() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

// Saved, the run's ending goes on under the grace again, and never ends.
void SavedThenNeverEnding() {
    os::InstallTerminationHandlers();
    raise(SIGTERM);
    if (!os::TakeTerminationRequest()) std::exit(2);
    os::ResumeTerminationGrace();
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

// Without a signal, the end of the run's own part sets no alarm.
void UnsignalledResume() {
    os::InstallTerminationHandlers();
    os::ResumeTerminationGrace();
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

// An ended grace leaves the handlers: a later signal has its own grace.
void EndedThenSignalled() {
    os::InstallTerminationHandlers();
    os::EndTerminationGrace();
    raise(SIGINT);
    std::this_thread::sleep_for(kSlowTail);
    std::exit(0);
}

TEST(TerminationTest, TheGraceEndsARunThatDoesNotEndOfItselfOrAfterItsSaveAndNothingElse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TerminationCase cases[] = {
        {"signalled, never ending", SignalledAndNeverEnding, 128 + SIGTERM},
        {"signalled twice", SignalledTwice, 128 + SIGTERM},
        {"signalled, ended, slow exit", SignalledAndEndedWithASlowExit, 0},
        {"signalled, taken, slow save", SignalledAndTakenWithASlowSave, 0},
        {"signalled, taken, saved, never ending", SavedThenNeverEnding, 128 + SIGTERM},
        {"not signalled, saved, slow exit", UnsignalledResume, 0},
        {"ended, then signalled", EndedThenSignalled, 128 + SIGINT},
    };
    for (const TerminationCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(c.exitCode), "");
    }
}

}  // namespace
