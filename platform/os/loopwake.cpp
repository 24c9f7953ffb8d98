#include "platform/os/loopwake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace os {

namespace {

// Read by signal handlers: a lock-free atomic only.
std::atomic<int> gWakeDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

int LoopWakeDescriptor() {
    static const int made = [] {
        int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        gWakeDescriptor.store(descriptor);
        return descriptor;
    }();
    return made;
}

void WakeLoop() {
    int descriptor = gWakeDescriptor.load();
    if (descriptor < 0) return;
    uint64_t one = 1;
    // A full counter still reads as raised: a failed write changes nothing.
    [[maybe_unused]] ssize_t written = write(descriptor, &one, sizeof one);
}

void TakeLoopWake() {
    int descriptor = gWakeDescriptor.load();
    if (descriptor < 0) return;
    uint64_t count = 0;
    [[maybe_unused]] ssize_t taken = read(descriptor, &count, sizeof count);
}

}  // namespace os
