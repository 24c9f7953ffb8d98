// SIGTERM and SIGINT: a request to end that the program honours even when
// its main thread never comes back to its event loop.
#pragma once

namespace os {

// Takes SIGTERM and SIGINT for the program; called on the thread that runs
// the event loop. The first signal raises a request that the event pump
// turns into a quit. When the run has not taken it after that thread spent
// a second of processor time (a script that never returns), or ten seconds
// later (a thread blocked for good), the process ends with 128 + the
// signal's number: a loop that a loaded machine leaves waiting for the
// processor is not taken for a hung one. A second signal ends it at once.
// Stored files are replaced by renaming a complete temporary copy, so an
// ending at any point leaves none half written. Calls after the first
// change nothing.
void InstallTerminationHandlers();

// True once for each request raised by a signal. Taking it replaces the
// grace: the run came back to its loop and now ends of itself, its exit
// save first, however much processor time a busy machine makes that take;
// only after thirty seconds (a save blocked on a folder that no longer
// answers, a closing script that never returns) does the process end with
// 128 + the signal's number.
bool TakeTerminationRequest();

// The run's own ending (its exit save) is done: when a signal came, what is
// left of the ending has the grace time again.
void ResumeTerminationGrace();

// The run has ended of itself: the grace time of a signal it honoured no
// longer runs, so the process's own exit (destructors, exit handlers) ends
// with the run's code.
void EndTerminationGrace();

}  // namespace os
