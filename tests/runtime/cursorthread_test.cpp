#include "runtime/cursorthread.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(CursorThread, RunsUntilStoppedAndStopsWithinAPass) {
    TCursorThread thread;
    EXPECT_TRUE(thread.IsRunning());
    auto start = std::chrono::steady_clock::now();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    // Woken, not waited out: a thread that slept through its passes would
    // end only at its next one. The bound leaves a loaded machine, or a
    // sanitizer build, time to schedule the thread.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A second stop, and the destructor's, find nothing to wait for.
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
