// A window over its whole display. Where a window manager runs, the window
// system's full-screen state is asked of it; without one nobody would grant
// that state, so the window is only placed over the display.
#pragma once

#include <SDL.h>

namespace display {

void EnterFullScreen(SDL_Window* window);
void LeaveFullScreen(SDL_Window* window);

}  // namespace display
