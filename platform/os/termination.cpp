#include "platform/os/termination.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/os/loopwake.h"

namespace os {

namespace {

// Only what a signal handler may touch: lock-free atomics, and the timer
// made at installation.
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);

// The graces' lengths, set at installation before any handler can read
// them.
std::atomic<long> gGraceProcessorMilliseconds{0};
std::atomic<unsigned> gGraceSeconds{0};
std::atomic<unsigned> gEndingSeconds{0};

std::atomic<int> gSignal{0};
std::atomic<bool> gRequestPending{false};
std::atomic<bool> gProcessorTimerMade{false};
timer_t gProcessorTimer{};

// Arms (or, with 0, stops) the processor-time grace.
void SetProcessorGrace(long milliseconds) {
    if (!gProcessorTimerMade.load()) return;
    itimerspec time = {};
    time.it_value.tv_sec = milliseconds / 1000;
    time.it_value.tv_nsec = milliseconds % 1000 * 1000000;
    timer_settime(gProcessorTimer, 0, &time, nullptr);
}

void StartGrace() {
    SetProcessorGrace(gGraceProcessorMilliseconds.load());
    alarm(gGraceSeconds.load());
}

void StopGrace() {
    SetProcessorGrace(0);
    alarm(0);
}

void OnSignal(int signal) {
    int expected = 0;
    if (!gSignal.compare_exchange_strong(expected, signal)) _exit(128 + signal);
    // A script that never returns keeps the loop from ever seeing the
    // request: the grace ends the process then. It is started before the
    // request can be taken (this may run on another thread), so that taking
    // it always finds the grace to stop.
    StartGrace();
    gRequestPending.store(true);
    // The loop may be resting until its next due work: it takes the request now.
    WakeLoop();
}

void OnGraceOver(int) {
    _exit(128 + gSignal.load());
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// A timer on the calling thread's processor time that raises SIGALRM as the
// real-time grace does; without one only the real-time grace ends a loop
// that never takes the request.
void MakeProcessorTimer() {
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) return;
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (timer_create(clock, &event, &gProcessorTimer) == 0) gProcessorTimerMade.store(true);
}

}  // namespace

void InstallTerminationHandlers(const TerminationGraces& graces) {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    gGraceProcessorMilliseconds.store(static_cast<long>(graces.processorTime.count()));
    gGraceSeconds.store(static_cast<unsigned>(graces.realTime.count()));
    gEndingSeconds.store(static_cast<unsigned>(graces.ending.count()));
    MakeProcessorTimer();
    LoopWakeDescriptor();
    Handle(SIGALRM, OnGraceOver);
    Handle(SIGTERM, OnSignal);
    Handle(SIGINT, OnSignal);
}

bool TakeTerminationRequest() {
    if (!gRequestPending.exchange(false)) return false;
    SetProcessorGrace(0);
    alarm(gEndingSeconds.load());
    return true;
}

void ResumeTerminationGrace() {
    if (gSignal.load() != 0) StartGrace();
}

void EndTerminationGrace() {
    StopGrace();
}

}  // namespace os
