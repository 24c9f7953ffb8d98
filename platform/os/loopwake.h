// Ends the event loop's wait from elsewhere: another thread or a signal
// handler raises the wake, and the loop's wait, which watches the wake's
// descriptor beside the window system's, returns at once.
#pragma once

namespace os {

// The descriptor that turns readable while a wake is raised; made on the
// first call (never from a signal handler), -1 when none could be made.
int LoopWakeDescriptor();
// Raises the wake; safe in a signal handler. Nothing before the descriptor
// is made.
void WakeLoop();
// Takes a raised wake: the descriptor waits again.
void TakeLoopWake();

}  // namespace os
