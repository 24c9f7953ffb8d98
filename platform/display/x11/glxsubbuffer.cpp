/*
 * Init finds the window's X display and window through SDL and asks GLX, under the current
 * context, for the sub-buffer copy. Show copies an area to the window only when Init found it and
 * does nothing otherwise.
 */
#include "platform/display/x11/glxsubbuffer.h"

#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace display {

bool GlxSubBuffer::Init(SDL_Window* window) {
    // Cleared first, so a failed or repeated Init leaves Show doing nothing.
    mAvailable = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    if (!display || !glXGetCurrentContext()) return false;
    mAvailable = epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
    mDisplay = display;
    mDrawable = info.info.x11.window;
    return mAvailable;
}

void GlxSubBuffer::Show(int x, int y, int width, int height) const {
    if (mAvailable) glXCopySubBufferMESA(static_cast<Display*>(mDisplay), mDrawable, x, y, width, height);
}

}  // namespace display
