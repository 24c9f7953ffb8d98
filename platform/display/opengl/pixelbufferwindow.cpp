#include "platform/display/opengl/pixelbufferwindow.h"

#include <epoxy/egl.h>

#include <cstring>

namespace display {

bool IsPixelBufferWindow(SDL_Window* window) {
    // X11 windows draw through GLX, where EGL is not loaded.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") == 0) return false;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    // Only a pixel buffer answers this query; other surfaces leave the value.
    const EGLint unanswered = -1;
    EGLint largest = unanswered;
    return eglQuerySurface(display, surface, EGL_LARGEST_PBUFFER, &largest) == EGL_TRUE && largest != unanswered;
}

}  // namespace display
