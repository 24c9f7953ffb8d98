#include "platform/os/termination.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace os {

namespace {

// The processor time the loop's thread may spend without taking the
// request: a script that never returns spends it in about as much real time
// on an idle machine, a starved loop on a loaded one spends little of it.
const time_t kGraceProcessorSeconds = 1;
// The real time after which the ending is forced whatever the processor
// gave: a loop blocked for good spends no processor time.
const unsigned kGraceSeconds = 10;
// The real time the run's own ending has once it took the request: a save
// on a busy machine takes seconds, one blocked on a folder that no longer
// answers, or a closing script that never returns, would take for ever.
const unsigned kEndingSeconds = 30;

// Only what a signal handler may touch: lock-free atomics, and the timer
// made at installation.
std::atomic<int> gSignal{0};
std::atomic<bool> gRequestPending{false};
std::atomic<bool> gProcessorTimerMade{false};
timer_t gProcessorTimer{};

// Arms (or, with 0, stops) the processor-time grace.
void SetProcessorGrace(time_t seconds) {
    if (!gProcessorTimerMade.load()) return;
    itimerspec time = {};
    time.it_value.tv_sec = seconds;
    timer_settime(gProcessorTimer, 0, &time, nullptr);
}

void StartGrace() {
    SetProcessorGrace(kGraceProcessorSeconds);
    alarm(kGraceSeconds);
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

void InstallTerminationHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    MakeProcessorTimer();
    Handle(SIGALRM, OnGraceOver);
    Handle(SIGTERM, OnSignal);
    Handle(SIGINT, OnSignal);
}

bool TakeTerminationRequest() {
    if (!gRequestPending.exchange(false)) return false;
    SetProcessorGrace(0);
    alarm(kEndingSeconds);
    return true;
}

void ResumeTerminationGrace() {
    if (gSignal.load() != 0) StartGrace();
}

void EndTerminationGrace() {
    StopGrace();
}

}  // namespace os
