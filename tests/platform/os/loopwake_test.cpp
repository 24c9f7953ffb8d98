/*
 * Checks the loop wake descriptor. Raising the wake once, twice, from another thread or from a
 * signal handler leaves the descriptor readable, and one TakeLoopWake clears it.
 */
#include "platform/os/loopwake.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <thread>

namespace {

bool Raised() {
    // A zero timeout makes poll only look at the descriptor's state, without waiting.
    pollfd wake{os::LoopWakeDescriptor(), POLLIN, 0};
    return poll(&wake, 1, 0) == 1 && (wake.revents & POLLIN);
}

void WakeFromHandler(int) {
    os::WakeLoop();
}

// However often and from wherever the wake is raised, the descriptor reads
// as raised until it is taken, once.
TEST(LoopWake, RaisedFromAThreadOrASignalUntilTaken) {
    ASSERT_GE(os::LoopWakeDescriptor(), 0);
    // Clears any wake left raised earlier, so the first check starts from a quiet descriptor.
    os::TakeLoopWake();
    ASSERT_FALSE(Raised());

    const struct {
        const char* what;
        void (*raise)();
    } kCases[] = {
        {"on this thread", [] { os::WakeLoop(); }},
        {"twice", [] {
             os::WakeLoop();
             os::WakeLoop();
         }},
        {"on another thread", [] { std::thread(os::WakeLoop).join(); }},
        {"in a signal handler", [] {
             struct sigaction action = {};
             struct sigaction old = {};
             action.sa_handler = WakeFromHandler;
             sigaction(SIGUSR1, &action, &old);
             // For a single-threaded raise the handler runs before raise returns, so the wake is
             // already up when it is checked.
             raise(SIGUSR1);
             sigaction(SIGUSR1, &old, nullptr);
         }},
    };
    for (const auto& c : kCases) {
        c.raise();
        EXPECT_TRUE(Raised()) << c.what;
        os::TakeLoopWake();
        EXPECT_FALSE(Raised()) << c.what;
    }
}

}  // namespace
