// SIGTERM and SIGINT: a request to end that the program honours even when
// its main thread never comes back to its event loop.
#pragma once

#include <chrono>

namespace os {

// How long a signalled run has to end of itself. The program runs with these
// lengths; a test gives short ones so that it need not wait them out.
struct TerminationGraces {
    // The processor time the event loop's thread may spend without taking the
    // request (a script that never returns).
    std::chrono::milliseconds processorTime{1000};
    // The real time after which the process ends whatever the processor gave
    // (a thread blocked for good).
    std::chrono::seconds realTime{10};
    // The real time the run's own ending has once it took the request.
    std::chrono::seconds ending{30};
};

// Takes SIGTERM and SIGINT for the program; called on the thread that runs
// the event loop. The first signal raises a request that the event pump
// turns into a quit. When the run has not taken it after that thread spent
// the graces' processor time (a second: a script that never returns), or
// after their real time (ten seconds: a thread blocked for good), the
// process ends with 128 + the signal's number: a loop that a loaded machine
// leaves waiting for the processor is not taken for a hung one. A second
// signal ends it at once. Stored files are replaced by renaming a complete
// temporary copy, so an ending at any point leaves none half written. Calls
// after the first change nothing, their graces included.
void InstallTerminationHandlers(const TerminationGraces& graces = TerminationGraces{});

// True once for each request raised by a signal. Taking it replaces the
// grace: the run came back to its loop and now ends of itself, its exit
// save first, however much processor time a busy machine makes that take;
// only after the graces' ending time (thirty seconds: a save blocked on a
// folder that no longer answers, a closing script that never returns) does
// the process end with 128 + the signal's number.
bool TakeTerminationRequest();

// The run's own ending (its exit save) is done: when a signal came, what is
// left of the ending has the grace time again.
void ResumeTerminationGrace();

// The run has ended of itself: the grace time of a signal it honoured no
// longer runs, so the process's own exit (destructors, exit handlers) ends
// with the run's code.
void EndTerminationGrace();

}  // namespace os
