/*
 * Creates, presents and tears down a screen through mDevice, either full-screen over a list of
 * adapters or windowed on adapter 0, and routes failures to the log and mHost through DxCheck.
 * Each creation path first calls DestroyObjects and ends in Finish, which records the window, the
 * mode and the bounds. Present and CreateSurface refuse to work until a screen exists, which
 * mHasScreen tracks.
 */
#include "graphics/display/screenobject.h"

#include "foundation/log/debuglog.h"

namespace {

// Cards reporting less video memory than this have requested depths above 16 bits cut to 16 in
// TryFullScreen.
constexpr uint32_t kSixteenMegabytes = 0x1000000;
// Counts every Present call, the first included, so a stuck device gets 100 calls and 99 one-unit
// sleeps.
constexpr int kPresentTries = 100;

}  // namespace

display::Rect ToDisplayRect(const TRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Returns true only for Ok; any other result is logged with the caller's unit and line, and
// OutOfVideoMemory also notifies the host.
bool DxCheck(display::Result result, TDisplayHost& host, const char* unit, int line) {
    if (result == display::Result::Ok) return true;
    if (result == display::Result::OutOfVideoMemory) host.OutOfVideoMemory();
    DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", display::ResultCode(result), unit, line);
    return false;
}

CDisplay::~CDisplay() {
    DestroyObjects();
}

// The attempt word's high 16 bits give the first adapter index and its low 16 bits the flags. For
// example, 0x00020001 starts at adapter 2 with flags 1. The loop ends only on success, a lost
// window or an adapter index that SelectAdapter rejects.
display::Result CDisplay::CreateFullScreenDisplay(SDL_Window* window, int width, int height, int bitsPerPixel,
                                                  uint32_t attempt) {
    // Each adapter in turn, from the one the attempt word names, until one works.
    const int first = static_cast<int>(attempt >> 16);
    for (int index = first;; ++index) {
        DestroyObjects();
        if (mHost.IsGameWindowLost()) return display::Result::Failed;
        if (!mDevice.SelectAdapter(index)) {
            // For example, starting at adapter 2 and failing to select adapter 5 logs 3 tried.
            DebugLog("No display adapter gave a full-screen display; %d tried", index - first);
            // The message box appears only if this object has never had a screen.
            if (!mCreatedOnce) {
                mHost.MessageBox("Sorry, but this product isn't compatible with your display. Try using a different "
                                 "display, if you have the option.",
                                 "Error", TMessageBoxIcon::kError);
            }
            return display::Result::Failed;
        }
        if (TryFullScreen(window, width, height, bitsPerPixel, attempt & 0xFFFF) == display::Result::Ok) {
            return display::Result::Ok;
        }
    }
}

display::Result CDisplay::TryFullScreen(SDL_Window* window, int width, int height, int bitsPerPixel,
                                        uint32_t flags) {
    // Both log lines report this requested depth, not the one ChooseDepth picks.
    if (mDevice.GetDisplayCaps().videoMemoryTotal < kSixteenMegabytes && bitsPerPixel > 16) bitsPerPixel = 16;
    display::Result result = mDevice.SetDisplayMode(width, height, ChooseDepth(width, height, bitsPerPixel));
    if (result != display::Result::Ok) {
        DebugLog("Failed to create screen at %d bpp.", bitsPerPixel);
        DxCheck(result, mHost, kDdutilUnit, __LINE__);
        return result;
    }
    DebugLog("Created screen at %d bpp.", bitsPerPixel);
    display::ScreenSetup setup{window, width, height, true, (flags & kDisplayFlagAntialias) != 0, false};
    result = CreateFrontBuffer(setup);
    if (!DxCheck(result, mHost, kDdutilUnit, __LINE__)) return result;
    Finish(window, false);
    return display::Result::Ok;
}

// Depths of 14 or less are skipped and an exact match wins. Otherwise 16 is preferred, then the
// first usable depth, then the request itself. For example, {8, 24, 32} with a request of 16 gives
// 24, and {32, 16} with a request of 24 gives 16.
int CDisplay::ChooseDepth(int width, int height, int bitsPerPixel) {
    int found = 0;
    for (int depth : mDevice.GetModeDepths(width, height)) {
        if (depth <= 14) continue;
        if (depth == bitsPerPixel) return depth;
        if (found == 0 || depth == 16) found = depth;
    }
    return found ? found : bitsPerPixel;
}

display::Result CDisplay::CreateFrontBuffer(const display::ScreenSetup& setup) {
    display::Result result = mDevice.CreateScreen(setup);
    // A lost window stops the retry; the second attempt only turns antialiasing off.
    if (result == display::Result::Ok || mHost.IsGameWindowLost()) return result;
    DebugLog("FAILED to create front buffer with DDSCAPS2_ENABLEALPHACHANNEL");
    display::ScreenSetup plain = setup;
    plain.antialias = false;
    return mDevice.CreateScreen(plain);
}

display::Result CDisplay::CreateWindowedDisplay(SDL_Window* window, int width, int height, uint32_t flags) {
    DestroyObjects();
    if (mHost.IsGameWindowLost() || !mDevice.SelectAdapter(0)) return display::Result::Failed;
    display::ScreenSetup setup{window, width, height, false, (flags & kDisplayFlagAntialias) != 0,
                               (flags & kDisplayFlagPlaced) != 0};
    display::Result result = mDevice.CreateScreen(setup);
    if (!DxCheck(result, mHost, kDdutilUnit, __LINE__)) return result;
    Finish(window, true);
    return display::Result::Ok;
}

// mWindowed must be set before UpdateBounds, which reads it to choose the source of the bounds.
void CDisplay::Finish(SDL_Window* window, bool windowed) {
    mWindow = window;
    mWindowed = windowed;
    mHasScreen = true;
    mCreatedOnce = true;
    UpdateBounds();
}

display::Result CDisplay::Present() {
    if (!mHasScreen) return display::Result::NoObject;
    display::Result result = mDevice.Present();
    // A device that keeps answering "still drawing" is given up on.
    for (int tries = 1; result == display::Result::StillDrawing && tries < kPresentTries; ++tries) {
        mHost.Sleep(1);
        result = mDevice.Present();
    }
    // The back buffer is restored, but SurfaceLost is still returned so the caller sees it.
    if (result == display::Result::SurfaceLost) mDevice.RestoreSurface(display::kBackBuffer);
    return result;
}

void CDisplay::UpdateBounds() {
    if (mWindowed) {
        display::Rect bounds = mDevice.GetWindowBounds();
        mBounds = TRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    } else {
        display::DesktopMode desktop = mDevice.GetDesktopMode();
        mBounds = TRect(0, 0, desktop.width, desktop.height);
    }
}

// The bounds are refreshed on each call, so a moved window reports its current origin.
TPoint CDisplay::GetWindowOrigin() {
    UpdateBounds();
    return TPoint(mBounds.left, mBounds.top);
}

display::Result CDisplay::CreateSurface(std::unique_ptr<CDisplaySurface>* surface, int width, int height,
                                        const display::Format* format, const display::SurfaceKind* kind) {
    if (!mHasScreen) return display::Result::NoObject;
    if (!surface) return display::Result::InvalidArgument;
    display::SurfaceDesc desc;
    mDevice.GetSurfaceDesc(display::kBackBuffer, desc);
    // The back buffer's description supplies only the default format; every other field is
    // replaced.
    desc = {width, height, format ? *format : desc.format, kind ? *kind : display::SurfaceKind::Simple, false};
    display::SurfaceId id = display::kNoSurface;
    display::Result result = mDevice.CreateSurface(desc, id);
    // On failure *surface is left untouched.
    if (result == display::Result::Ok) *surface = std::make_unique<CDisplaySurface>(mDevice, id, desc);
    return result;
}

// A screen is destroyed only if one exists, so repeated calls (the destructor included) do nothing
// more; the result is always 0.
int CDisplay::DestroyObjects() {
    if (mHasScreen) mDevice.DestroyScreen();
    mHasScreen = false;
    return 0;
}
