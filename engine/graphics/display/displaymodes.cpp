// Choosing and setting the display mode: the set-up, its gates and fallbacks,
// full screen and the settings kept for a low-memory video card.
#include "graphics/display/displayhandler.h"

#include <cmath>

#include "foundation/assets/assetmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "foundation/xml/xmlnode.h"
#include "graphics/display/devicestates.h"
#include "platform/os/replacefile.h"

namespace {

// Holds only the LowMemoryVideo attribute: it is read when the handler is made and written once
// video memory runs short, so later runs start at 16 bits in full screen.
constexpr const char* kDisplaySettingsFile = "common:display.xml";
// Pause taken when a full-screen display that worked earlier in the run fails to come back; the
// set-up then ends with the device marked broken.
constexpr uint32_t kFullScreenRetrySleep = 150;
// Milliseconds after a broken mark during which an externally parented display refuses a new
// set-up.
constexpr uint32_t kEmbeddedRetryGuard = 1000;
// π/4 radians, a 45° field of view, used for the projection set after every creation.
constexpr float kDefaultFov = 0.7853982f;

// Caption of every box shown through Box, including warnings and plain notices.
const char* const kErrorCaption = "Error";
const char* const kOutOfMemoryBox =
    "You cannot run this application at your current screen resolution or bit depth (out of memory). Change your "
    "display settings and run again. Closing other applications might also help.";
const char* const kWindowOutOfMemoryBox =
    "You cannot run this application at your current screen resolution or bit depth (out of memory). Change your "
    "display settings and run again.";
const char* const kPaletteBox =
    "You cannot run this application when your video mode is 8 bits or less. Change your display settings and run "
    "again.";
const char* const kSmallBox =
    "You cannot run this application at your current screen resolution. Change your display settings and run again.";
// Shown by TearDown at the creation that follows OnOutOfVideoMemory, then cleared.
const char* const kReconfigureBox =
    "Your video card doesn't have enough memory in the current mode. Changing to another mode. This setting will be "
    "saved so you won't see this box again. This will take less than a minute. Press OK to continue.";
const char* const kTooFewColorsBox =
    "DirectX requires that you have your screen set to 256 color mode or higher for any DirectX application to run. "
    "Please go to your control panel and select 256 color mode or install new video drivers to run this game. "
    "Exiting.";
// Shown when the second attempt, itself a fallback, fails too; the run then quits.
const char* const kFallbackFailedBox =
    "Failed to initialize window. Please try running the game again. If that doesn't help, try changing the screen "
    "resolution and color depth. If that fails, then your video card does not support this game.";
const char* const kFullScreenFailedBox =
    "Failed to initialize full screen mode. Your video card is not supported. Trying to run in a window.";
const char* const kWindowFailedBox = "Failed to initialize windowed mode. Trying full screen.";

}  // namespace

// A missing file or a missing Settings element leaves lowMemoryVideo as it was; any non-zero
// integer in the attribute turns it on.
void TDxDisplayHandler::ReadDisplaySettings() {
    TXmlNode document;
    if (!document.LoadFile(kDisplaySettingsFile)) return;
    TXmlNode* settings = document.FindChild("Settings");
    if (!settings) return;
    mState->lowMemoryVideo = settings->GetAttribute("LowMemoryVideo").ToInt() != 0;
    if (mState->lowMemoryVideo) DebugLog("Low memory video card setting enabled!");
}

// Replaces the whole file with a Settings element holding LowMemoryVideo="1". It is false, with a
// log line, when no folder resolves or the write fails; the in-memory flag is unaffected either
// way.
bool TDxDisplayHandler::WriteDisplaySettings() {
    TXmlNode settings("Settings");
    settings.SetAttribute("LowMemoryVideo", "1");
    TString text;
    settings.WriteToString(text);
    TString path = ResolvePath(kDisplaySettingsFile, false);
    if (path.Length() == 0) {
        DebugLog("ERROR: OnOutOfVideoMemory: no folder for %s", kDisplaySettingsFile);
        return false;
    }
    // The folders must exist before ReplaceFile can create the file.
    CreateFoldersForWrite(path);
    std::string error;
    if (!os::ReplaceFile(path.c_str(), text.c_str(), static_cast<size_t>(text.Length()), &error)) {
        DebugLog("ERROR: OnOutOfVideoMemory: %s not written: %s", kDisplaySettingsFile, error.c_str());
        return false;
    }
    return true;
}

// The platform's entry: never forced, never quiet, and the handler shows the window itself.
void TDxDisplayHandler::SetDisplay(int width, int height, bool fullScreen) {
    SetDisplay(width, height, fullScreen, false, false, false);
}

void TDxDisplayHandler::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool placed) {
    // A call while a set-up is running is dropped after a short sleep, not queued.
    if (mState->inSetDisplay) {
        mHost.Sleep(kReentrySleep);
        return;
    }
    // A zero or negative size is rejected before any state changes.
    if (width <= 0 || height <= 0) {
        DebugLog("SetDisplay: bad size %d x %d", width, height);
        return;
    }
    TRequest request{width, height, fullScreen, force, quiet, placed};
    // Cleared before any fallback call below, so that call is not taken for re-entry.
    mState->inSetDisplay = true;
    std::optional<TFallback> fallback = SetUp(request);
    mState->inSetDisplay = false;
    // No fallback also covers a gate refusing, a lost window and a broken device, so calibration
    // is reached whether or not a device was made.
    if (!fallback) {
        CalibratePixelOffset();
        return;
    }
    // The fallback is a fresh request, never quiet and unplaced, keeping force. Its box comes
    // after the second set-up returns, e.g. full screen fails, a windowed display is made, then
    // the "Trying to run in a window" box appears.
    SetDisplay(width, height, fallback->fullScreen, request.force, false, false);
    if (fallback->boxAfter && !request.quiet) Box(fallback->boxAfter, TMessageBoxIcon::kNone);
}

// Gates first, so a refused request leaves the working device untouched; only then is the old
// display torn down. Only dropping antialiasing retries the loop: with the hint on, a failed
// creation clears the flag and the loop creates again without it; a second failure goes to the
// other cases and ends the loop.
std::optional<TDxDisplayHandler::TFallback> TDxDisplayHandler::SetUp(TRequest& request) {
    if (!PassesGates(request)) return std::nullopt;
    TearDown(request);
    uint32_t flags = kDisplayFlagDefault;
    if (request.placed) flags |= kDisplayFlagPlaced;
    if (mState->hintAntialias) flags |= kDisplayFlagAntialias;
    bool retry = true;
    while (!CreateDevice(request, flags)) {
        // The pump ends the game on the loss; nothing else is tried.
        if (mHost.IsGameWindowLost()) return std::nullopt;
        std::optional<TFallback> fallback = FailCreation(request, flags, retry);
        if (!retry) return fallback;
    }
    FinishSetUp(request);
    return std::nullopt;
}

// The checks run in order and may rewrite the request, e.g. forcing full screen or quiet; false
// ends the set-up with nothing torn down.
bool TDxDisplayHandler::PassesGates(TRequest& request) {
    TDxDisplayState& state = *mState;
    // Under that portal host the display is always windowed and shows no boxes.
    if (mHost.IsZylomHost()) {
        request.fullScreen = false;
        request.quiet = true;
    }
    // While suspended the request is dropped after a sleep; activation later brings a new set-up.
    if (mHost.IsSuspended()) {
        mHost.Sleep(kSuspendedSleep);
        return false;
    }
    if (state.lowMemoryVideo) {
        if (mHost.IsHosted()) {
            Fatal(kOutOfMemoryBox);
            return false;
        }
        DebugLog("SetDisplay Forcing Fullscreen (MEMORY)");
        request.fullScreen = true;
    }
    if (!mHost.IsActivationGateOpen() && !request.force) return false;
    if (!Attach(request)) return false;
    // A fatal error recorded earlier, such as a failed fallback, ends the process at the next
    // set-up.
    if (state.fatal) {
        mHost.ExitProcess(-1);
        return false;
    }
    // Wrap-safe: the unsigned difference is the time since the mark.
    if (IsExternallyParented() && state.broken && state.brokenTime &&
        mHost.Timer() - *state.brokenTime < kEmbeddedRetryGuard) {
        // Example: marked at 4294967000, timer now 200; the difference wraps to 496, still inside
        // the guard.
        return false;
    }
    // Frames are counted from this creation on.
    state.workingCount = 0;
    if (!request.fullScreen && state.context.IsPaletteDesktop()) {
        if (IsExternallyParented()) {
            Fatal(kPaletteBox);
            return false;
        }
        DebugLog("SetDisplay Forcing Fullscreen (PALLETTED)");
        request.fullScreen = true;
    }
    // An unforced request with the same mode and size ends here, keeping the current device.
    bool changed = request.fullScreen != state.fullScreen || request.width != state.screen.Width() ||
                   request.height != state.screen.Height() || request.force;
    if (!changed) return false;
    return request.fullScreen || ChecksWindow(request);
}

// Only an externally parented window is attached; a windowed one becomes a child filling the
// parent, so it counts as placed and FinishSetUp neither shows nor centres it.
bool TDxDisplayHandler::Attach(TRequest& request) {
    if (!IsExternallyParented()) return true;
    if (!mHost.IsExternalParentAlive()) {
        DebugLog("Error: mExternalWindowParent is lost, exiting!");
        mHost.ExitProcess(-1);
        return false;
    }
    mHost.AttachToParent(!request.fullScreen);
    if (!request.fullScreen) request.placed = true;
    return true;
}

// The scaled window must be strictly smaller than the desktop in both directions: 800 x 600 at
// scale 1.5 is 1200 x 900, which fits 1280 x 1024 but forces full screen on 1024 x 768. Hosted
// runs skip the size check.
bool TDxDisplayHandler::ChecksWindow(TRequest& request) {
    const display::DesktopMode& desktop = mState->context.GetDesktopMode();
    if (!mHost.IsHosted()) {
        float scale = mHost.GetViewScale();
        // NaN, infinite, zero or negative scales count as 1.
        if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
        int scaledWidth = static_cast<int>(static_cast<float>(request.width) * scale);
        int scaledHeight = static_cast<int>(static_cast<float>(request.height) * scale);
        if (desktop.width <= scaledWidth || desktop.height <= scaledHeight) {
            if (IsExternallyParented()) {
                Fatal(kSmallBox);
                return false;
            }
            DebugLog("SetDisplay Forcing Fullscreen (SMALL)");
            request.fullScreen = true;
            // Already forced to full screen, so the video-memory check is skipped.
            return true;
        }
    }
    if (mState->context.IsWindowShortOfVideoMemory()) {
        if (IsExternallyParented()) {
            Fatal(kWindowOutOfMemoryBox);
            return false;
        }
        DebugLog("SetDisplay Forcing Fullscreen (MEMORY)");
        request.fullScreen = true;
    }
    return true;
}

// Assets are released before the context so none keeps device resources. All four rectangles take
// the new full size, and the handler has no device until FinishSetUp.
void TDxDisplayHandler::TearDown(const TRequest& request) {
    TDxDisplayState& state = *mState;
    if (TAssetManager* assets = GetAssetManager()) assets->ReleaseAssets();
    mHost.SetDisplayChanged();
    if (!IsExternallyParented()) mHost.StyleGameWindow(request.fullScreen);

    state.fullScreen = request.fullScreen;
    TRect screen(0, 0, request.width, request.height);
    state.viewport = state.screen = state.view = state.target = screen;
    state.hasDevice = false;
    state.broken = false;
    state.frameOpen = false;
    state.context.Release();

    if (state.reconfigureNotice) {
        mHost.MessageBox(kReconfigureBox, "Reconfiguring", TMessageBoxIcon::kWarning);
        state.reconfigureNotice = false;
    }
}

bool TDxDisplayHandler::CreateDevice(const TRequest& request, uint32_t flags) {
    // The 16-bit depth pairs with the full screen that the gates force for low-memory video.
    int depth = mState->lowMemoryVideo ? 16 : 32;
    return mState->context.Create(mHost.GetGameWindow(), request.fullScreen, request.width, request.height, depth,
                                  flags);
}

// retry is set only when antialiasing is dropped; every other outcome ends the set-up, either with
// a fallback request or with none after marking the device broken, exiting, or quitting.
std::optional<TDxDisplayHandler::TFallback> TDxDisplayHandler::FailCreation(TRequest& request, uint32_t& flags,
                                                                             bool& retry) {
    TDxDisplayState& state = *mState;
    retry = false;
    if (flags & kDisplayFlagAntialias) {
        state.antialias = state.hintAntialias = false;
        flags &= ~kDisplayFlagAntialias;
        retry = true;
        return std::nullopt;
    }
    if (state.context.HasTooFewColors()) {
        if (!request.quiet) Box(kTooFewColorsBox, TMessageBoxIcon::kNone);
        state.fatal = true;
        mHost.ExitProcess(-1);
        return std::nullopt;
    }
    // A parented display only marks broken; PassesGates then holds off new attempts for a second.
    if (IsExternallyParented()) {
        MarkBroken();
        return std::nullopt;
    }
    // A full screen that worked before is treated as a lost device to restore later, not a reason
    // to fall back to a window.
    if (state.wasFullScreen && request.fullScreen) {
        MarkBroken();
        mHost.Sleep(kFullScreenRetrySleep);
        return std::nullopt;
    }
    bool active = mHost.IsActivationGateOpen();
    bool foreground = mHost.IsForeground();
    // Failing while inactive or in the background is treated as a lost device, unless a fallback
    // is already running.
    if (!state.fallbackInProgress && (!active || !foreground)) {
        DebugLog("SetDisplay marking DirectX Broken: %s, %s", active ? "ACTIVE" : "INACTIVE",
                 foreground ? "FOREGROUND" : "BACKGROUND");
        MarkBroken();
        return std::nullopt;
    }
    // A windowed request blocked by the desktop goes straight to full screen; its box comes before
    // the retry.
    if (const char* obstacle = WindowObstacle(request)) {
        if (!request.quiet) Box(obstacle, TMessageBoxIcon::kNone);
        state.fallbackInProgress = true;
        return TFallback{true, nullptr};
    }
    if (state.fallbackInProgress) {
        DebugLog("ERROR FALLBACK FAILED");
        Box(kFallbackFailedBox, TMessageBoxIcon::kError);
        mHost.PostQuit();
        state.fatal = true;
        return std::nullopt;
    }
    // First real failure: full screen falls back to a window with the box after; a window falls
    // back to full screen with the box before.
    state.fallbackInProgress = true;
    if (request.fullScreen) return TFallback{false, kFullScreenFailedBox};
    if (!request.quiet) Box(kWindowFailedBox, TMessageBoxIcon::kNone);
    return TFallback{true, nullptr};
}

// Same conditions as the gates but on the unscaled size; the first that applies names the box
// text.
const char* TDxDisplayHandler::WindowObstacle(const TRequest& request) const {
    if (request.fullScreen) return nullptr;
    const TDXContext& context = mState->context;
    const display::DesktopMode& desktop = context.GetDesktopMode();
    if (context.IsPaletteDesktop()) return "Cannot run in 256 color mode or lower in a window. Switching to full screen.";
    if (desktop.width <= request.width || desktop.height <= request.height) {
        return "Cannot run in a window when your desktop is set to 800x600 or lower resolution. Switching to full "
               "screen.";
    }
    if (context.IsWindowShortOfVideoMemory()) {
        return "Cannot run in a window: Insufficient video memory. Switching to full screen.";
    }
    return nullptr;
}

// fallbackInProgress is cleared so a later failure may fall back again. The present comes before
// the remaining set-up, which runs only if the device is still ready; otherwise it waits for
// Restore.
void TDxDisplayHandler::FinishSetUp(const TRequest& request) {
    TDxDisplayState& state = *mState;
    state.fallbackInProgress = false;
    if (!request.placed) mHost.ShowGameWindow(request.fullScreen);
    state.hasDevice = true;
    ReadCapabilities();

    // Antialiasing is kept across a new device, like the hint that asked for it.
    display::DrawStates defaults = DefaultDrawStates();
    defaults.antialias = state.antialias;
    mDevice.SetStates(defaults);
    state.zEnable = state.zWrite = true;
    if (GetAssetManager() && !mHost.IsFrozen()) DxCheck(state.context.Present(), mHost, kUnit, __LINE__);
    if (!IsDeviceReady()) return;

    ResetWorldAndView();
    // Aspect 0 takes the visible area's; the planes match the state's defaults.
    SetPerspective(0.1f, 1000.0f, kDefaultFov, 0);
    mDevice.SetMaterial(display::Material());
    // The built-in cursor goes to the platform once per handler, and only while no mouse image is
    // set.
    if (!state.context.HasMouseImage() && !state.defaultCursorSet) {
        state.defaultCursorSet = true;
        mHost.SetDefaultCursor();
    }
    RestoreAssets();
    mHost.Invalidate();
    // From now on a failed full-screen creation waits instead of falling back.
    if (request.fullScreen) state.wasFullScreen = true;
    SetSetting(kSettingMonitorFrequency, TString::Format("%d", state.context.GetDesktopMode().refreshRate));
}

// Square textures only when the driver says so or its aspect ratio limit is below 64, e.g. a limit
// of 8.
void TDxDisplayHandler::ReadCapabilities() {
    display::DeviceDesc desc = mDevice.GetDeviceDesc();
    mState->separateTextureMemories = desc.separateTextureMemories != 0;
    mState->noSpecularGouraud = desc.specularGouraud == 0;
    mState->squareTexturesOnly = desc.squareTexturesOnly != 0 || desc.maxTextureAspectRatio < 64;
}

void TDxDisplayHandler::Fatal(const char* text) {
    Box(text);
    mHost.ExitProcess(-1);
}

void TDxDisplayHandler::Box(const char* text, TMessageBoxIcon icon) {
    mHost.MessageBox(text, kErrorCaption, icon);
}

bool TDxDisplayHandler::IsExternallyParented() const {
    return mHost.IsEmbedded() && mHost.HasExternalParent();
}

// Leaving full screen is refused with false under the conditions the gates would use to force full
// screen back, checked against the unscaled size; entering is always true, even when the set-up
// then fails.
bool TDxDisplayHandler::SetFullScreen(bool on) {
    const TDxDisplayState& state = *mState;
    if (!on) {
        const display::DesktopMode& desktop = state.context.GetDesktopMode();
        bool fits = desktop.width > state.screen.Width() && desktop.height > state.screen.Height();
        if (state.context.IsPaletteDesktop() || !fits || state.context.IsWindowShortOfVideoMemory() ||
            state.lowMemoryVideo) {
            return false;
        }
    }
    // Same mode and size as now: the gates find nothing changed and nothing happens.
    SetDisplay(state.screen.Width(), state.screen.Height(), on, false, false, false);
    return true;
}

bool TDxDisplayHandler::IsFullScreen() const {
    return mState->fullScreen;
}

void TDxDisplayHandler::GetDisplaySize(int& width, int& height, bool& fullScreen) const {
    width = mState->screen.Width();
    height = mState->screen.Height();
    fullScreen = mState->fullScreen;
}

void TDxDisplayHandler::UpdateDesktopMode() {
    mState->context.UpdateDesktopMode();
}

void TDxDisplayHandler::SetVSync(bool on) {
    mState->context.SetVSync(on);
}

// Runs once, and only with a device: it marks the device broken, asks for the notice at the next
// creation and saves the setting; the next set-up forces 16-bit full screen, or ends a hosted run.
void TDxDisplayHandler::OnOutOfVideoMemory() {
    TDxDisplayState& state = *mState;
    if (state.lowMemoryVideo || !state.hasDevice) return;
    DebugLog("OutOfVideoMemory triggered!");
    state.lowMemoryVideo = true;
    MarkBroken();
    state.reconfigureNotice = true;
    WriteDisplaySettings();
}

