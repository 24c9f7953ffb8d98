// Whether a window's GL surface is an EGL pixel buffer, as the offscreen
// video driver makes them: never swapped, it keeps every pixel drawn into
// it, so a present may draw only the parts of the frame that changed.
#pragma once

#include <SDL.h>

namespace display {

// Asks the current EGL draw surface of the window just made current; false
// on X11 (GLX) and without EGL.
bool IsPixelBufferWindow(SDL_Window* window);

}  // namespace display
