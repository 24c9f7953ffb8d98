// A window over its whole display. Where a window manager runs, the window
// system's full-screen state is asked of it; without one nobody would grant
// that state, so the window is only placed over the display.
#pragma once

#include <SDL.h>

namespace display {

// Whether a window manager runs on the window's X display; true off X, where
// the window system's own state is used.
bool HasWindowManager(SDL_Window* window);

void EnterFullScreen(SDL_Window* window);
void LeaveFullScreen(SDL_Window* window);

}  // namespace display
