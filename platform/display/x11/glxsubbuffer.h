// Shows a part of the window's back buffer without swapping, where the X
// server's GLX offers it: a frame that changed a small area then costs only
// that area.
#pragma once

#include <SDL.h>

namespace display {

class GlxSubBuffer {
public:
    // Looks for the copy under the window's current GL context; false when
    // the window is not on X or GLX lacks it.
    bool Init(SDL_Window* window);
    bool IsAvailable() const { return mAvailable; }
    // Window coordinates, rows from the bottom.
    void Show(int x, int y, int width, int height) const;

private:
    bool mAvailable = false;
    void* mDisplay = nullptr;
    unsigned long mDrawable = 0;
};

}  // namespace display
