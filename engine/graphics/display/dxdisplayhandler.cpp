/*
 * Drives one graphics device for the game window: it creates and re-creates that device, runs each
 * frame, redirects drawing into textures, and fills rectangles. SetDisplay runs gate checks, tears
 * the old device down, tries to create a new one, and on failure either retries, gives up, or
 * falls back between full screen and windowed mode. Restore and OpenScene bring a lost device
 * back: either they restore its surfaces or they rebuild the whole display. Every method shares a
 * single TDxDisplayState through mState, which holds the screen, viewport and view rectangles, the
 * broken and working flags, the open render target and the cached states. BeginDraw must pair with
 * EndDraw, BeginRenderTarget with EndRenderTarget, and PushViewport with PopViewport.
 */
#include "graphics/display/dxdisplayhandler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/assetmanager.h"
#include "foundation/debuglog.h"
#include "foundation/settings.h"
#include "foundation/virtualfiles.h"
#include "foundation/xmlnode.h"
#include "graphics/display/ddutil.h"
#include "graphics/display/dxdevicestates.h"
#include "graphics/display/dxviewport.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "platform/os/replacefile.h"

namespace {

// Source unit named in the error lines of this file.
constexpr const char* kUnit = ".\\dxdisplayhandler";
constexpr const char* kDisplaySettingsFile = "common:display.xml";

// Pauses handed to mHost.Sleep, and tick limits compared against the unsigned differences of
// mHost.Timer().
constexpr uint32_t kReentrySleep = 50;
constexpr uint32_t kSuspendedSleep = 100;
constexpr uint32_t kFullScreenRetrySleep = 150;
constexpr uint32_t kEmbeddedRetryGuard = 1000;
constexpr uint32_t kBrokenThrottle = 250;
// Number of frames BeginDraw must open after a set-up before RestoreSurfaces will restore surfaces
// in place instead of rebuilding the display.
constexpr uint32_t kWorkingFrames = 3;
// RetryCooperativeLevel gives up once its attempt counter exceeds this value, so it sleeps at most
// five times.
constexpr int kCooperativePasses = 3;
// Render-target modes.
constexpr int kOpaqueTarget = 0;
constexpr int kAlphaTarget = 1;
constexpr int kOverTarget = 2;
// Handled exactly like kOverTarget: the texture is copied onto the back buffer before drawing
// starts.
constexpr int kOverTargetToo = 3;
constexpr int kAlphaMaskTarget = 4;
// The calibration's probe, its grid and the offsets it tries.
constexpr int kProbeSide = 16;
// The cells texture the probe is drawn into; only the top row of cells is ever used, because just
// kCandidates cells are drawn.
constexpr int kCellsWidth = 1024, kCellsHeight = 512;
// The red background the cells are drawn over.
const TRect kCellsBackground(0, 0, 512, 512);
// With 50 columns and 10 candidates, all cells stay in the first row.
constexpr int kCellColumns = 50;
constexpr int kCandidates = 10;
constexpr float kFirstCandidate = -0.5f;
constexpr float kCandidateStep = 0.1f;
// The alpha byte of an ARGB pixel; OR-ing it in makes a pixel fully opaque, and on its own it is
// opaque black.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr float kDefaultFov = 0.7853982f;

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
const char* const kReconfigureBox =
    "Your video card doesn't have enough memory in the current mode. Changing to another mode. This setting will be "
    "saved so you won't see this box again. This will take less than a minute. Press OK to continue.";
const char* const kTooFewColorsBox =
    "DirectX requires that you have your screen set to 256 color mode or higher for any DirectX application to run. "
    "Please go to your control panel and select 256 color mode or install new video drivers to run this game. "
    "Exiting.";
const char* const kFallbackFailedBox =
    "Failed to initialize window. Please try running the game again. If that doesn't help, try changing the screen "
    "resolution and color depth. If that fails, then your video card does not support this game.";
const char* const kFullScreenFailedBox =
    "Failed to initialize full screen mode. Your video card is not supported. Trying to run in a window.";
const char* const kWindowFailedBox = "Failed to initialize windowed mode. Trying full screen.";

// The newest handler built; it is cleared only by that same handler's destructor.
TDxDisplayHandler* gInstance = nullptr;

// Negative for a rectangle whose right edge lies left of its left edge; callers treat any value of
// zero or less as empty.
int Width(const TRect& rect) {
    return rect.right - rect.left;
}

int Height(const TRect& rect) {
    return rect.bottom - rect.top;
}

display::Rect ToDisplay(const TRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Index 0 gives -0.5 and each step adds 0.1, so index 5 gives about 0.0 and index 9 gives about
// 0.4.
float Candidate(int index) {
    return kFirstCandidate + static_cast<float>(index) * kCandidateStep;
}

// Cells are 16-pixel squares laid out row-major in rows of 50; index 3 gives (48, 0) and index 52
// gives (32, 16).
TPoint Cell(int index) {
    return TPoint(index % kCellColumns * kProbeSide, index / kCellColumns * kProbeSide);
}

// Accepts every integer from LineList through TriangleFan inclusive; anything outside that range
// is refused by PrepareDraw.
bool IsPrimitive(int type) {
    return type >= static_cast<int>(display::Primitive::LineList) &&
           type <= static_cast<int>(display::Primitive::TriangleFan);
}

// Maps the vertex set's kind to the device's vertex kind; any kind not named here is sent as Lit.
display::VertexKind VertexKindOf(int kind) {
    if (kind == TVertexSet::kLit || kind == TVertexSet::kLit2d) return display::VertexKind::Transformed;
    if (kind == TVertexSet::kTransformed) return display::VertexKind::PreTransformed;
    return display::VertexKind::Lit;
}

const display::Vertex* DeviceVertices(const TVertexSet& vertices) {
    // The same 32-byte layout; both headers assert it.
    return reinterpret_cast<const display::Vertex*>(vertices.GetVertices());
}

}  // namespace

// Registers itself as the current instance, so a later handler replaces it. It reads the saved
// low-memory flag only when not hosted, and installs the factory that gives each new texture a
// TDxTextureData. mTextureSurface returns kNoSurface for any texture whose data is of another
// type.
TDxDisplayHandler::TDxDisplayHandler(display::Device& device, TDisplayHost& host)
    : mDevice(device), mHost(host), mState(std::make_unique<TDxDisplayState>(device, host)) {
    gInstance = this;
    if (!mHost.IsHosted()) ReadDisplaySettings();
    SetTextureDataFactory([this] { return CreateTextureData(); });
    mTextureSurface = [](const TTexture& texture) {
        auto* data = dynamic_cast<const TDxTextureData*>(texture.GetTextureData());
        return data ? data->GetSurface() : display::kNoSurface;
    };
}

TDxDisplayHandler::~TDxDisplayHandler() {
    // Detaches existing texture data from this handler before the handler goes away.
    TDxTextureData::ForgetOwner(*this);
    // A newer handler keeps the factory it installed.
    if (gInstance != this) return;
    SetTextureDataFactory(nullptr);
    gInstance = nullptr;
}

std::unique_ptr<TTextureData> TDxDisplayHandler::CreateTextureData() {
    return std::make_unique<TDxTextureData>(*this);
}

TDxDisplayHandler* TDxDisplayHandler::GetInstance() {
    return gInstance;
}

// A missing file, a missing Settings element, or a zero attribute leaves lowMemoryVideo as it was;
// any nonzero integer turns it on.
void TDxDisplayHandler::ReadDisplaySettings() {
    TXmlNode document;
    if (!document.LoadFile(kDisplaySettingsFile)) return;
    TXmlNode* settings = document.FindChild("Settings");
    if (!settings) return;
    mState->lowMemoryVideo = settings->GetAttribute("LowMemoryVideo").ToInt() != 0;
    if (mState->lowMemoryVideo) DebugLog("Low memory video card setting enabled!");
}

// Writes a document whose only content is the Settings element with LowMemoryVideo set to 1, and
// replaces the whole file. It returns false when no path resolves or the replace fails, and logs
// the reason in either case.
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
    CreateFoldersForWrite(path);
    std::string error;
    if (!os::ReplaceFile(path.c_str(), text.c_str(), static_cast<size_t>(text.Length()), &error)) {
        DebugLog("ERROR: OnOutOfVideoMemory: %s not written: %s", kDisplaySettingsFile, error.c_str());
        return false;
    }
    return true;
}

// ---- Display set-up ----

void TDxDisplayHandler::SetDisplay(int width, int height, bool fullScreen) {
    SetDisplay(width, height, fullScreen, false, false, false);
}

void TDxDisplayHandler::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool placed) {
    // A nested call made while a set-up is running (for instance from a message pumped during
    // device creation) only sleeps and is dropped.
    if (mState->inSetDisplay) {
        mHost.Sleep(kReentrySleep);
        return;
    }
    if (width <= 0 || height <= 0) {
        DebugLog("SetDisplay: bad size %d x %d", width, height);
        return;
    }
    TRequest request{width, height, fullScreen, force, quiet, placed};
    // The guard is cleared before the fallback call below, so that call is not taken for re-entry.
    mState->inSetDisplay = true;
    std::optional<TFallback> fallback = SetUp(request);
    mState->inSetDisplay = false;
    if (!fallback) {
        // Only reached when no fallback was asked for, including when a gate refused the change;
        // the calibration itself returns early when there is no device.
        CalibratePixelOffset();
        return;
    }
    // The fallback reuses the size and the force flag but always shows its boxes. It can itself
    // fall back only once, because fallbackInProgress makes a second failure fatal in
    // FailCreation.
    SetDisplay(width, height, fallback->fullScreen, request.force, false, false);
    // request.quiet may have been set to true by PassesGates, which also suppresses this
    // after-box.
    if (fallback->boxAfter && !request.quiet) Box(fallback->boxAfter, TMessageBoxIcon::kNone);
}

std::optional<TDxDisplayHandler::TFallback> TDxDisplayHandler::SetUp(TRequest& request) {
    // A refused gate means nothing changes, and it is not a fallback either.
    if (!PassesGates(request)) return std::nullopt;
    TearDown(request);
    uint32_t flags = kDisplayFlagDefault;
    if (request.placed) flags |= kDisplayFlagPlaced;
    if (mState->hintAntialias) flags |= kDisplayFlagAntialias;
    bool retry = true;
    // FailCreation sets retry only after dropping the antialias flag, so each SetUp makes at most
    // two creation attempts.
    while (!CreateDevice(request, flags)) {
        // The pump ends the game on the loss; nothing else is tried.
        if (mHost.IsGameWindowLost()) return std::nullopt;
        std::optional<TFallback> fallback = FailCreation(request, flags, retry);
        if (!retry) return fallback;
    }
    FinishSetUp(request);
    return std::nullopt;
}

// May rewrite the request: it forces windowed and quiet for that host kind, and forces full screen
// for low memory, a palette desktop, or a window that does not fit. It returns false when the
// change should not happen at all, or when the process is being ended.
bool TDxDisplayHandler::PassesGates(TRequest& request) {
    TDxDisplayState& state = *mState;
    if (mHost.IsZylomHost()) {
        request.fullScreen = false;
        request.quiet = true;
    }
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
    // While the host keeps its activation gate closed, only a forced request goes through.
    if (!mHost.IsActivationGateOpen() && !request.force) return false;
    if (!Attach(request)) return false;
    if (state.fatal) {
        mHost.ExitProcess(-1);
        return false;
    }
    // Wrap-safe: the unsigned difference is the time since the mark.
    if (IsExternallyParented() && state.broken && state.brokenTime &&
        mHost.Timer() - *state.brokenTime < kEmbeddedRetryGuard) {
        return false;
    }
    // Resetting here means that surfaces can only be restored in place after kWorkingFrames frames
    // have been drawn on the new device.
    state.workingCount = 0;
    if (!request.fullScreen && state.context.IsPaletteDesktop()) {
        if (IsExternallyParented()) {
            Fatal(kPaletteBox);
            return false;
        }
        DebugLog("SetDisplay Forcing Fullscreen (PALLETTED)");
        request.fullScreen = true;
    }
    // A request identical to the current mode, and not forced, does nothing; RebuildDisplay passes
    // force so that the same mode is rebuilt.
    bool changed = request.fullScreen != state.fullScreen || request.width != Width(state.screen) ||
                   request.height != Height(state.screen) || request.force;
    if (!changed) return false;
    return request.fullScreen || ChecksWindow(request);
}

// Only an externally parented display needs this; a dead parent ends the process. A windowed
// request is marked placed, so FinishSetUp does not show the game window itself.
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

// Both scaled sides must be strictly smaller than the desktop. Example: 800x600 at scale 1.25 is
// 1000x750, which fits a 1024x768 desktop, while scale 1.5 gives 1200x900 and forces full screen.
bool TDxDisplayHandler::ChecksWindow(TRequest& request) {
    const display::DesktopMode& desktop = mState->context.GetDesktopMode();
    if (!mHost.IsHosted()) {
        float scale = mHost.GetViewScale();
        // A zero, negative, NaN or infinite view scale is treated as 1.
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

// Assets are released before the context so they let go of their surfaces first. Every rectangle
// (viewport, screen, view and target) is reset to the requested size at the origin.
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

    // The notice queued by OnOutOfVideoMemory is shown once, on the first set-up that follows.
    if (state.reconfigureNotice) {
        mHost.MessageBox(kReconfigureBox, "Reconfiguring", TMessageBoxIcon::kWarning);
        state.reconfigureNotice = false;
    }
}

bool TDxDisplayHandler::CreateDevice(const TRequest& request, uint32_t flags) {
    // Low-memory mode asks for a 16-bit depth instead of 32.
    int depth = mState->lowMemoryVideo ? 16 : 32;
    return mState->context.Create(mHost.GetGameWindow(), request.fullScreen, request.width, request.height, depth,
                                  flags);
}

// Decides what follows a failed creation, in this order: drop antialiasing and retry; end the
// process on too few colours; mark broken when parented, when full screen fails again, or when
// inactive outside a fallback; otherwise switch mode once. The result is the fallback for
// SetDisplay to run, or nullopt to stop.
std::optional<TDxDisplayHandler::TFallback> TDxDisplayHandler::FailCreation(TRequest& request, uint32_t& flags,
                                                                             bool& retry) {
    TDxDisplayState& state = *mState;
    retry = false;
    if (flags & kDisplayFlagAntialias) {
        // The hint is cleared too, so later set-ups no longer ask for antialiasing either.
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
    if (IsExternallyParented()) {
        MarkBroken();
        return std::nullopt;
    }
    // Full screen has worked before, so this failure is taken as passing. The device stays broken
    // until Restore or the next SetDisplay.
    if (state.wasFullScreen && request.fullScreen) {
        MarkBroken();
        mHost.Sleep(kFullScreenRetrySleep);
        return std::nullopt;
    }
    bool active = mHost.IsActivationGateOpen();
    bool foreground = mHost.IsForeground();
    if (!state.fallbackInProgress && (!active || !foreground)) {
        DebugLog("SetDisplay marking DirectX Broken: %s, %s", active ? "ACTIVE" : "INACTIVE",
                 foreground ? "FOREGROUND" : "BACKGROUND");
        MarkBroken();
        return std::nullopt;
    }
    // Each obstacle sends the request to full screen. Its box is shown now, so the fallback
    // carries no after-box.
    if (const char* obstacle = WindowObstacle(request)) {
        if (!request.quiet) Box(obstacle, TMessageBoxIcon::kNone);
        state.fallbackInProgress = true;
        return TFallback{true, nullptr};
    }
    // A second failure during a fallback ends the game, which stops the two modes from alternating
    // for ever.
    if (state.fallbackInProgress) {
        DebugLog("ERROR FALLBACK FAILED");
        Box(kFallbackFailedBox, TMessageBoxIcon::kError);
        mHost.PostQuit();
        state.fatal = true;
        return std::nullopt;
    }
    state.fallbackInProgress = true;
    // A failed full screen falls back to a window, and the user is told only after the window is
    // up.
    if (request.fullScreen) return TFallback{false, kFullScreenFailedBox};
    if (!request.quiet) Box(kWindowFailedBox, TMessageBoxIcon::kNone);
    return TFallback{true, nullptr};
}

// Returns the message explaining why a window cannot be used, or nullptr for full-screen requests
// and when nothing stands in the way. The desktop size test uses the unscaled request size, unlike
// ChecksWindow.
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

void TDxDisplayHandler::FinishSetUp(const TRequest& request) {
    TDxDisplayState& state = *mState;
    // Success ends any fallback, so a later failure may fall back again.
    state.fallbackInProgress = false;
    if (!request.placed) mHost.ShowGameWindow(request.fullScreen);
    state.hasDevice = true;
    ReadCapabilities();

    // Antialiasing is kept across a new device, like the hint that asked for it.
    display::DrawStates defaults = DefaultDrawStates();
    defaults.antialias = state.antialias;
    mDevice.SetStates(defaults);
    state.zEnable = state.zWrite = true;
    // An early present runs only once assets exist and the host is not frozen; its failure is only
    // reported.
    if (GetAssetManager() && !mHost.IsFrozen()) DxCheck(state.context.Present(), mHost, kUnit, __LINE__);
    // A device that has gone broken during the present skips the remaining set-up; Restore
    // completes it later.
    if (!IsDeviceReady()) return;

    ResetWorldAndView();
    // Near plane 0.1 and far plane 1000; an aspect of 0 is passed on to ProjectionPerspective as
    // given.
    SetPerspective(0.1f, 1000.0f, kDefaultFov, 0);
    mDevice.SetMaterial(display::Material());
    // The host's default cursor is set only once per handler, and only when the context has no
    // mouse image.
    if (!state.context.HasMouseImage() && !state.defaultCursorSet) {
        state.defaultCursorSet = true;
        mHost.SetDefaultCursor();
    }
    RestoreAssets();
    mHost.Invalidate();
    // Latched on and never cleared here; FailCreation uses it to treat a later full-screen failure
    // as passing.
    if (request.fullScreen) state.wasFullScreen = true;
    SetSetting(kSettingMonitorFrequency, TString::Format("%d", state.context.GetDesktopMode().refreshRate));
}

void TDxDisplayHandler::ReadCapabilities() {
    display::DeviceDesc desc = mDevice.GetDeviceDesc();
    mState->separateTextureMemories = desc.separateTextureMemories != 0;
    mState->noSpecularGouraud = desc.specularGouraud == 0;
    // Textures are limited to squares when the device says so, or when its widest allowed aspect
    // ratio is under 64.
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

// Returns false without changing anything when a window would be refused anyway: palette desktop,
// desktop not larger than the screen, short video memory, or low-memory mode. Otherwise it returns
// true once SetDisplay has run, whatever that call achieved.
bool TDxDisplayHandler::SetFullScreen(bool on) {
    const TDxDisplayState& state = *mState;
    if (!on) {
        const display::DesktopMode& desktop = state.context.GetDesktopMode();
        bool fits = desktop.width > Width(state.screen) && desktop.height > Height(state.screen);
        if (state.context.IsPaletteDesktop() || !fits || state.context.IsWindowShortOfVideoMemory() ||
            state.lowMemoryVideo) {
            return false;
        }
    }
    SetDisplay(Width(state.screen), Height(state.screen), on, false, false, false);
    return true;
}

bool TDxDisplayHandler::IsFullScreen() const {
    return mState->fullScreen;
}

void TDxDisplayHandler::GetDisplaySize(int& width, int& height, bool& fullScreen) const {
    width = Width(mState->screen);
    height = Height(mState->screen);
    fullScreen = mState->fullScreen;
}

void TDxDisplayHandler::UpdateDesktopMode() {
    mState->context.UpdateDesktopMode();
}

void TDxDisplayHandler::SetVSync(bool on) {
    mState->context.SetVSync(on);
}

// Runs at most once, because lowMemoryVideo stays set. It marks the device broken so drawing
// stops, and queues the notice so the next Restore rebuilds the display through SetDisplay at
// 16-bit depth in full screen. It also saves the flag so later runs start that way.
void TDxDisplayHandler::OnOutOfVideoMemory() {
    TDxDisplayState& state = *mState;
    if (state.lowMemoryVideo || !state.hasDevice) return;
    DebugLog("OutOfVideoMemory triggered!");
    state.lowMemoryVideo = true;
    MarkBroken();
    state.reconfigureNotice = true;
    WriteDisplaySettings();
}

void TDxDisplayHandler::MarkBroken() {
    mState->broken = true;
    mState->brokenTime = mHost.Timer();
}

// Skips re-marking within 250 ticks of the last mark. Example: marked at 1000 and called at 1200,
// the difference of 200 leaves brokenTime unchanged.
void TDxDisplayHandler::MarkBrokenThrottled() {
    uint32_t now = mHost.Timer();
    if (mState->brokenTime && now - *mState->brokenTime <= kBrokenThrottle) return;
    MarkBroken();
}

// A device that was never created counts as broken, with the time stamped, so the embedded retry
// guard in PassesGates applies to it.
bool TDxDisplayHandler::IsDeviceReady() const {
    if (mState->broken) return false;
    if (mState->hasDevice) return true;
    // The state is held by pointer: a const query may still mark it.
    mState->broken = true;
    mState->brokenTime = mHost.Timer();
    return false;
}

void TDxDisplayHandler::ResetWorkingCount() {
    mState->workingCount = 0;
}

// Also called from FinishSetUp, so assets are restored both after a new device and after surfaces
// are restored in place.
void TDxDisplayHandler::RestoreAssets() {
    if (!IsDeviceReady()) {
        DebugLog("RestoreAssets: DX broken");
        return;
    }
    if (TAssetManager* assets = GetAssetManager()) assets->RestoreAssets();
    mHost.RunRestoreTasks();
    mHost.Invalidate();
}

// ---- Device loss ----

void TDxDisplayHandler::Restore() {
    TDxDisplayState& state = *mState;
    // A nested restore marks the device broken instead of recursing; the outer call carries on.
    if (state.inRestore) {
        MarkBroken();
        mHost.Sleep(kReentrySleep);
        return;
    }
    // No display was asked for yet: there is nothing to bring back.
    if (Width(state.screen) <= 0) return;
    state.inRestore = true;
    RestoreDevice();
    state.inRestore = false;
}

// Chooses between rebuilding the display and restoring surfaces in place. Assets are always
// released first, and the rebuild path, whose set-up restores them at its end, runs quiet and
// forced.
void TDxDisplayHandler::RestoreDevice() {
    if (mHost.IsSuspended()) {
        mHost.Sleep(kSuspendedSleep);
        return;
    }
    if (TAssetManager* assets = GetAssetManager()) assets->ReleaseAssets();
    if (!mState->hasDevice || mState->reconfigureNotice) {
        DebugLog("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()");
        RebuildDisplay(true);
        return;
    }
    display::Result result = mDevice.TestCooperativeLevel();
    if (result == display::Result::Ok) {
        RestoreSurfaces();
    } else {
        RetryCooperativeLevel(result);
    }
}

void TDxDisplayHandler::RebuildDisplay(bool quiet) {
    SetDisplay(Width(mState->screen), Height(mState->screen), mState->fullScreen, true, quiet, false);
}

// A device that has drawn fewer than three frames since its set-up is rebuilt instead of restored,
// or just marked broken while the host is inactive. Example: with workingCount at 2 and the host
// active, SetDisplay runs again.
void TDxDisplayHandler::RestoreSurfaces() {
    TDxDisplayState& state = *mState;
    if (state.workingCount < kWorkingFrames) {
        if (mHost.IsActive()) {
            DebugLog("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()",
                     static_cast<int>(state.workingCount));
            RebuildDisplay(false);
        } else {
            MarkBroken();
        }
        return;
    }
    // Cleared before the restore, so the next loss needs three fresh frames again.
    state.workingCount = 0;
    state.broken = false;
    display::Result result = mDevice.RestoreAllSurfaces();
    if (result == display::Result::Ok) {
        RestoreAssets();
        mHost.Invalidate();
        return;
    }
    // A mode change behind the device's back cannot be restored in place, so the display is
    // rebuilt.
    if (result == display::Result::WrongMode) {
        DebugLog("Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.");
    } else {
        DebugLog("RestoreAllSurfaces failed!\n");
        DxCheck(result, mHost, kUnit, __LINE__);
    }
    RebuildDisplay(false);
}

// Loops until the device reports Ok. WrongMode rebuilds at once; inactivity or
// ExclusiveModeAlreadySet returns and leaves the device as it is. Only NoExclusiveMode asks again,
// and after five passes it gives up. When a later test does return Ok, the display is still
// rebuilt below.
void TDxDisplayHandler::RetryCooperativeLevel(display::Result result) {
    for (int attempt = 0; result != display::Result::Ok; ++attempt) {
        if (result == display::Result::WrongMode) {
            RebuildDisplay(false);
            return;
        }
        if (!mHost.IsActive()) return;
        mHost.Sleep(kSuspendedSleep);
        if (result == display::Result::ExclusiveModeAlreadySet) return;
        // Asking again is how this device takes the screen back.
        if (result == display::Result::NoExclusiveMode) result = mDevice.TestCooperativeLevel();
        if (attempt > kCooperativePasses) return;
    }
    DebugLog("Restore: Test Cooperative level failed. Calling SetDisplay");
    RebuildDisplay(false);
}

// ---- Frames ----

bool TDxDisplayHandler::BeginDraw(bool checkContext) {
    TDxDisplayState& state = *mState;
    if (!state.hasDevice || state.broken) return false;
    display::Result flip = mDevice.GetFlipStatus();
    if (flip == display::Result::StillDrawing) return false;
    DxCheck(flip, mHost, kUnit, __LINE__);
    if (checkContext && !state.context.HasDevice()) {
        MarkBroken();
        return false;
    }
    if (!OpenScene()) {
        state.frameOpen = false;
        return false;
    }
    // Counts frames opened since the last set-up; RestoreSurfaces needs kWorkingFrames of them.
    ++state.workingCount;
    ApplyViewportInView();
    state.frameOpen = true;
    return true;
}

// A lost surface is restored once and the scene begun again. Inside Restore this only marks the
// device broken, because restoring again would nest.
bool TDxDisplayHandler::OpenScene() {
    display::Result result = mDevice.BeginScene();
    if (result == display::Result::Ok) return true;
    if (result != display::Result::SurfaceLost) {
        DxCheck(result, mHost, kUnit, __LINE__);
        return false;
    }
    DebugLog("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene");
    if (mState->inRestore) {
        MarkBroken();
        return false;
    }
    Restore();
    if (mState->broken) return false;
    result = mDevice.BeginScene();
    if (DxCheck(result, mHost, kUnit, __LINE__)) return true;
    MarkBroken();
    return false;
}

// frameOpen makes an unpaired or repeated EndDraw do nothing. It is cleared first, so a failure
// below still closes the frame.
void TDxDisplayHandler::EndDraw(bool present) {
    TDxDisplayState& state = *mState;
    if (!state.frameOpen) return;
    state.frameOpen = false;
    if (!state.hasDevice) return;
    display::Result result = mDevice.EndScene();
    if (result == display::Result::SceneEndFailed) {
        MarkBroken();
        return;
    }
    // A render target's own frame copies nothing into the capture.
    if (!state.renderTarget) CaptureFrame();
    // Presenting is skipped when the caller asks for no present, when the host is frozen, or when
    // EndScene did not return Ok; the error paths below then see the EndScene result.
    if (present && !mHost.IsFrozen() && result == display::Result::Ok) result = state.context.Present();
    if (result == display::Result::Ok) return;
    if (result == display::Result::SurfaceLost) {
        DebugLog("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene");
    } else {
        DxCheck(result, mHost, kUnit, __LINE__);
        DebugLog("TPlatform::EndDraw: Unexpected error (see above) on UpdateFrame or EndScene");
    }
    Restore();
}

// Copies the back buffer, which holds the frame just ended and not yet presented, into the
// renderer's capture texture. The texture is taken away first so that each request is captured
// once. An opaque target adds nothing to the back buffer at its start, so ending it straight away
// copies the frame.
void TDxDisplayHandler::CaptureFrame() {
    TRenderer& renderer = *TRenderer::GetInstance();
    std::shared_ptr<TTexture> capture = renderer.GetCaptureTexture();
    if (!capture) return;
    renderer.SetCaptureTexture(nullptr);
    if (BeginRenderTarget(capture, kOpaqueTarget)) {
        EndRenderTarget();
        return;
    }
    // Tried again after the next frame.
    renderer.SetCaptureTexture(capture);
}

// ---- Render targets ----

display::SurfaceId TDxDisplayHandler::SurfaceOf(const TTexture& texture) const {
    return mTextureSurface ? mTextureSurface(texture) : display::kNoSurface;
}

// Redirects drawing into the texture by drawing on the back buffer, inside a viewport the
// texture's size, then copying the result across in EndRenderTarget. It returns false, and undoes
// its changes, when there is no device, the texture has no surface, or no frame can be opened.
bool TDxDisplayHandler::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode) {
    TDxDisplayState& state = *mState;
    if (!state.hasDevice || state.broken || !texture) return false;
    display::SurfaceId surface = SurfaceOf(*texture);
    if (surface == display::kNoSurface) {
        DebugLog("BeginRenderTarget: the texture has no surface to receive the drawing");
        return false;
    }
    state.renderTargetMode = mode;
    state.renderTarget = texture;
    while (mDevice.GetFlipStatus() == display::Result::StillDrawing) mHost.Sleep(1);
    // Scale 1 keeps drawing in texture pixels; EndRenderTarget puts the host's scale back.
    mHost.SetViewScale(1.0f);
    TRect target(0, 0, texture->GetWidth(), texture->GetHeight());
    PushViewport(target);
    state.target = target;
    mHost.Invalidate();
    TRect onScreen;
    onScreen.Intersect(target, state.screen);
    // The over modes start from the texture's current contents, copied onto the back buffer, so
    // the new drawing lands over them.
    if (mode == kOverTarget || mode == kOverTargetToo) {
        DxCheck(mDevice.Copy(surface, ToDisplay(onScreen), display::kBackBuffer, ToDisplay(onScreen)), mHost, kUnit,
                __LINE__);
    } else if (mode == kAlphaMaskTarget) {
        // The mask mode starts from transparent black, because EndTarget reads the drawn red
        // channel as alpha.
        FillOnScreen(target, TColor4f(0, 0, 0, 0));
    }
    if (BeginDraw(false)) {
        // The target's alpha is written, blended source-over.
        ApplyStates([](display::DrawStates&) {});
        return true;
    }
    state.renderTarget.reset();
    state.renderTargetMode = -1;
    PopViewport();
    state.target = state.screen;
    mHost.RestoreViewScale();
    return false;
}

// Restores the view scale even when no target is open. The copy is clipped to the screen's size.
// Example: a 1024x512 texture on an 800x600 screen copies the rectangle 0,0 to 800,512.
void TDxDisplayHandler::EndRenderTarget() {
    TDxDisplayState& state = *mState;
    mHost.RestoreViewScale();
    if (!state.renderTarget) return;
    EndDraw(false);
    PopViewport();
    TRect target = state.target;
    state.target = state.screen;
    display::Rect copy{0, 0, std::min(target.right, Width(state.screen)), std::min(target.bottom, Height(state.screen))};
    std::shared_ptr<TTexture> texture = std::move(state.renderTarget);
    int mode = state.renderTargetMode;
    state.renderTargetMode = -1;
    // With renderTarget already moved out, this pass turns alphaSourceOver off again.
    ApplyStates([](display::DrawStates&) {});
    if (copy.Width() > 0 && copy.Height() > 0 && state.hasDevice) EndTarget(*texture, mode, copy);
}

// The mask mode writes only the alpha of textures that have alpha and leaves their colour. The
// other modes copy the back buffer in, and all of them except kAlphaTarget then force alpha to
// opaque on textures with alpha.
void TDxDisplayHandler::EndTarget(const TTexture& texture, int mode, const display::Rect& copy) {
    bool alpha = texture.GetTextureData()->HasOption(TTextureData::kAlpha);
    if (mode == kAlphaMaskTarget) {
        if (alpha) MaskAlpha(texture, copy);
        return;
    }
    display::Result copied = mDevice.Copy(display::kBackBuffer, copy, SurfaceOf(texture), copy);
    if (!DxCheck(copied, mHost, kUnit, __LINE__)) return;
    if (mode != kAlphaTarget && alpha) MakeOpaque(texture);
}

void TDxDisplayHandler::MaskAlpha(const TTexture& texture, const display::Rect& copy) {
    std::vector<uint32_t> screen(static_cast<size_t>(copy.Width()) * copy.Height());
    if (!DxCheck(mDevice.ReadPixels(display::kBackBuffer, copy, screen.data()), mHost, kUnit, __LINE__)) return;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData& data = *texture.GetTextureData();
    if (!data.Lock(pixels, pitch)) return;
    for (int y = 0; y < copy.Height(); ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        const uint32_t* drawn = &screen[static_cast<size_t>(y) * copy.Width()];
        // Keeps each texel's colour and puts the drawn red channel into its alpha. Example: a
        // drawn pixel 0xFF804020 has red 0x80, so the texel gets alpha 0x80.
        for (int x = 0; x < copy.Width(); ++x) row[x] = (row[x] & 0x00FFFFFFu) | (drawn[x] >> 16 & 0xFF) << 24;
    }
    data.Unlock();
}

void TDxDisplayHandler::MakeOpaque(const TTexture& texture) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData& data = *texture.GetTextureData();
    if (!data.Lock(pixels, pitch)) return;
    // pitch is used in pixels, not bytes, so the whole locked surface, padding included, is made
    // opaque.
    size_t count = static_cast<size_t>(pitch) * data.GetSurfaceHeight();
    for (size_t i = 0; i < count; ++i) pixels[i] |= kOpaque;
    data.Unlock();
}

// Finds which of ten sub-pixel offsets, from -0.5 to 0.4, makes a texture land exactly on its
// pixels, and stores it for the 2D projection. It runs once per handler, at the end of a set-up,
// and afterwards clears the screen to black.
void TDxDisplayHandler::CalibratePixelOffset() {
    TDxDisplayState& state = *mState;
    TRenderer& renderer = *TRenderer::GetInstance();
    // The measure draws through the renderer, which must be idle on this display.
    if (state.calibrated || !state.hasDevice || state.broken || renderer.GetBackEnd() != this ||
        renderer.IsDrawing()) {
        return;
    }
    state.calibrated = true;
    // With texel and pixel centres both at half pixels the first candidate
    // lands exactly; the measure would only find it again.
    std::optional<float> offset = mDevice.HasExactPixelCentres() ? kFirstCandidate : MeasurePixelOffset();
    if (offset) {
        state.pixelOffset = *offset;
    } else {
        DebugLog("CalibratePixelOffset: no measure; the pixel offset stays %f", static_cast<double>(state.pixelOffset));
    }
    TRect screen = GetScreenRect();
    renderer.PushViewRect(screen);
    renderer.FillRect(screen, TColor4f(0, 0, 0, 1));
    renderer.PopViewRect();
}

// Needs a 16x16 probe and a 1024x512 cell texture; if either cannot be created or drawn, there is
// no measure.
std::optional<float> TDxDisplayHandler::MeasurePixelOffset() {
    std::shared_ptr<TTexture> probe = TTexture::Create(kProbeSide, kProbeSide, false);
    std::shared_ptr<TTexture> cells = TTexture::Create(kCellsWidth, kCellsHeight, true);
    if (!probe || !cells || !DrawCalibrationCells(*probe, cells)) return std::nullopt;
    return FirstPassingOffset(*cells);
}

// Draws the probe once into each cell, each time with the next candidate offset set as
// pixelOffset; PrepareDraw reads it into the projection at each draw. It saves and restores the
// renderer's texture around the render target.
bool TDxDisplayHandler::DrawCalibrationCells(TTexture& probe, const std::shared_ptr<TTexture>& cells) {
    // White with black corners at (0, 0) and (15, 15).
    FillTexture(TRect(0, 0, kProbeSide, kProbeSide), TColor4f(1, 1, 1, 1), probe);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!probe.GetTextureData()->Lock(pixels, pitch)) return false;
    // kOpaque alone is opaque black, so the corners can be found in the cells later.
    pixels[0] = kOpaque;
    pixels[(kProbeSide - 1) * pitch + kProbeSide - 1] = kOpaque;
    probe.GetTextureData()->Unlock();

    TRenderer& renderer = *TRenderer::GetInstance();
    std::shared_ptr<TTexture> previous = renderer.GetTexture();
    if (!renderer.BeginRenderTarget(cells, kOpaqueTarget)) return false;
    // Mode 0 starts from the back buffer: the red goes where the cells are drawn.
    renderer.FillRect(kCellsBackground, TColor4f(1, 0, 0, 1), cells);
    {
        TBegin2dScope block(renderer);
        // The probe is drawn at scale 1 with filter mode 0; filter mode 1 is set again when the
        // block ends.
        renderer.SetFilterMode(0);
        const float half = kProbeSide / 2.0f;
        for (int i = 0; i < kCandidates; ++i) {
            mState->pixelOffset = Candidate(i);
            TPoint cell = Cell(i);
            probe.DrawAt(static_cast<float>(cell.x) + half, static_cast<float>(cell.y) + half, 1, 1, 0, 0);
        }
        renderer.SetFilterMode(1);
    }
    renderer.EndRenderTarget();
    renderer.SetTexture(previous);
    return true;
}

// A candidate passes when both corners of its cell read black, meaning the probe's black corners
// hit exactly the cell's first and last pixels; the red background or the white probe fails the
// test. Example: cell 3 checks (48, 0) and (63, 15). It returns -0.5 when nothing passes or the
// lock fails.
float TDxDisplayHandler::FirstPassingOffset(TTexture& cells) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!cells.GetTextureData()->Lock(pixels, pitch)) return kFirstCandidate;
    auto black = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * pitch + x] & 0x00FFFFFFu) == 0; };
    float offset = kFirstCandidate;
    for (int i = 0; i < kCandidates; ++i) {
        TPoint cell = Cell(i);
        if (black(cell.x, cell.y) && black(cell.x + kProbeSide - 1, cell.y + kProbeSide - 1)) {
            offset = Candidate(i);
            break;
        }
    }
    cells.GetTextureData()->Unlock();
    return offset;
}

// Any flip status other than StillDrawing, errors included, counts as done.
bool TDxDisplayHandler::IsFrameDone() const {
    return mDevice.GetFlipStatus() != display::Result::StillDrawing;
}

void TDxDisplayHandler::Deactivated() {
    // An inactive OpenGL window keeps its surfaces: nothing is lost here.
}

// ---- Device states ----

void TDxDisplayHandler::ApplyStates(const std::function<void(display::DrawStates&)>& change) {
    display::DrawStates states = mDevice.GetStates();
    change(states);
    states.alphaSourceOver = mState->renderTarget != nullptr;
    mDevice.SetStates(states);
}

TBlendSetup TDxDisplayHandler::BlendSetup() const {
    const TDxDisplayState& state = *mState;
    // The first field is true only in the alpha-mask target mode, so blending then writes alpha
    // for the mask.
    return {state.renderTargetMode == kAlphaMaskTarget, state.textured, state.newSubtractive, state.newRenderBlend};
}

void TDxDisplayHandler::ResetWorldAndView() {
    mDevice.SetTransform(display::Transform::World, display::Matrix());
    mDevice.SetTransform(display::Transform::View, display::Matrix());
}

// Turns depth testing and writing off, sets blend mode 0 and identity world and view matrices.
// in2d makes PrepareDraw rebuild the 2D projection before each draw.
bool TDxDisplayHandler::Begin2d() {
    TDxDisplayState& state = *mState;
    state.blendMode = 0;
    state.zEnable = state.zWrite = false;
    ApplyStates([&](display::DrawStates& states) {
        Set2dStates(states);
        SetBlendStates(states, 0, BlendSetup());
    });
    ResetWorldAndView();
    state.in2d = true;
    return true;
}

void TDxDisplayHandler::End2d() {
    ResetWorldAndView();
    mState->in2d = false;
}

// Turns depth back on and restores 3D states; specular is enabled only when the device supports
// specular Gouraud shading.
bool TDxDisplayHandler::Begin3d() {
    TDxDisplayState& state = *mState;
    state.blendMode = 0;
    state.zEnable = state.zWrite = true;
    state.in2d = false;
    ApplyStates([&](display::DrawStates& states) {
        Set3dStates(states, !state.noSpecularGouraud);
        SetBlendStates(states, 0, BlendSetup());
    });
    return true;
}

void TDxDisplayHandler::End3d() {
    // The next block installs its own states.
}

void TDxDisplayHandler::SetBlendMode(int mode) {
    mState->blendMode = mode;
    ApplyStates([&](display::DrawStates& states) { SetBlendStates(states, mode, BlendSetup()); });
}

void TDxDisplayHandler::SetFilterMode(int mode) {
    ApplyStates([&](display::DrawStates& states) { SetFilterStates(states, mode); });
}

void TDxDisplayHandler::SetAddressMode(int uKind, int vKind) {
    ApplyStates([&](display::DrawStates& states) {
        states.addressU = AddressOf(uKind);
        states.addressV = AddressOf(vKind);
    });
}

void TDxDisplayHandler::SetCullMode(int kind) {
    ApplyStates([&](display::DrawStates& states) { states.cull = CullOf(kind); });
}

void TDxDisplayHandler::SetZEnable(bool on) {
    mState->zEnable = on;
    ApplyStates([&](display::DrawStates& states) { states.zEnable = on; });
}

void TDxDisplayHandler::SetZWrite(bool on) {
    mState->zWrite = on;
    ApplyStates([&](display::DrawStates& states) { states.zWrite = on; });
}

void TDxDisplayHandler::SetShadeMode(int kind) {
    // Only kind 2 selects Gouraud shading; every other kind turns it off.
    ApplyStates([&](display::DrawStates& states) { states.gouraud = kind == 2; });
}

// A null texture, or one without a surface, unbinds texturing. textured feeds BlendSetup, so the
// stage states are rebuilt for the current blend mode.
void TDxDisplayHandler::SetTexture(const std::shared_ptr<TTexture>& texture) {
    if (!IsDeviceReady()) return;
    display::SurfaceId surface = texture && mTextureSurface ? mTextureSurface(*texture) : display::kNoSurface;
    mDevice.SetTexture(surface);
    mState->textured = surface != display::kNoSurface;
    int mode = mState->blendMode;
    ApplyStates([&](display::DrawStates& states) { SetStageStates(states, mode, BlendSetup()); });
}

// A failed plain draw also marks the device broken.
void TDxDisplayHandler::DrawVertices(int primitiveType, const TVertexSet& vertices) {
    if (!PrepareDraw("DrawVertices", primitiveType)) return;
    display::Result result = mDevice.Draw(static_cast<display::Primitive>(primitiveType),
                                          VertexKindOf(vertices.GetKind()), DeviceVertices(vertices),
                                          vertices.GetCount());
    // The vertex data is passed straight through, with no conversion.
    ReportDrawResult(result, true);
}

void TDxDisplayHandler::DrawIndexedVertices(int primitiveType, const TVertexSet& vertices, const uint16_t* indices,
                                            int indexCount) {
    if (!PrepareDraw("DrawIndexedVertices", primitiveType)) return;
    display::Result result =
        mDevice.DrawIndexed(static_cast<display::Primitive>(primitiveType), VertexKindOf(vertices.GetKind()),
                            DeviceVertices(vertices), vertices.GetCount(), indices, indexCount);
    // A failed indexed draw is reported but does not mark the device broken.
    ReportDrawResult(result, false);
}

bool TDxDisplayHandler::PrepareDraw(const char* caller, int primitiveType) {
    if (!IsPrimitive(primitiveType)) {
        DebugLog("%s: unknown primitive type %d", caller, primitiveType);
        return false;
    }
    // An empty view rectangle shows nothing; the device would refuse it and
    // keep drawing into the last viewport it took.
    if (IsViewEmpty()) return false;
    // Inside a 2D block the projection follows the viewport, view rectangle
    // and pixel offset as they are at each draw.
    const TDxDisplayState& state = *mState;
    display::Matrix projection;
    // Projection2d may fail, in which case the last projection stays in effect.
    if (state.in2d && Projection2d(state.viewport, state.screen, state.view, state.pixelOffset, projection)) {
        ApplyProjection(projection);
    }
    return true;
}

// Out of video memory switches to low-memory mode through OnOutOfVideoMemory instead of being
// reported as an error.
void TDxDisplayHandler::ReportDrawResult(display::Result result, bool markBroken) {
    if (result == display::Result::Ok) return;
    if (result == display::Result::OutOfVideoMemory) {
        DebugLog("DrawVertices out of video memory");
        OnOutOfVideoMemory();
        return;
    }
    DxCheck(result, mHost, kUnit, __LINE__);
    if (markBroken) MarkBroken();
}

// Any value whose integer is above zero turns a hint on. "antialias" reaches the device at once
// when there is one; "hint_antialias" affects only the next device creation in SetUp; unknown keys
// are ignored.
void TDxDisplayHandler::OnRenderHint(const TString& key, const TString& value) {
    bool on = value.ToInt() > 0;
    TDxDisplayState& state = *mState;
    if (key == "antialias") {
        state.antialias = on;
        if (state.hasDevice) ApplyStates([on](display::DrawStates& states) { states.antialias = on; });
    } else if (key == "hint_antialias") {
        state.hintAntialias = on;
    } else if (key == "new_subtractive") {
        state.newSubtractive = on;
    } else if (key == "new_render_blend") {
        state.newRenderBlend = on;
    }
}

// ---- Viewports and projections ----

TRect TDxDisplayHandler::GetScreenRect() const {
    TRect rect;
    rect.Intersect(mState->viewport, mState->screen);
    return rect;
}

// Fills pixels row-major with the whole screen read back from the back buffer, resizing the vector
// to width times height. It returns false without a usable device or with an empty screen.
bool TDxDisplayHandler::ReadScreen(std::vector<uint32_t>& pixels) {
    const TDxDisplayState& state = *mState;
    if (!state.hasDevice || state.broken || state.screen.IsEmpty()) return false;
    pixels.resize(static_cast<size_t>(Width(state.screen)) * Height(state.screen));
    return DxCheck(mDevice.ReadPixels(display::kBackBuffer, ToDisplay(state.screen), pixels.data()), mHost, kUnit,
                   __LINE__);
}

// The device viewport is derived from the rectangle, the screen size, and the embedded flag and
// view scale.
display::Result TDxDisplayHandler::ApplyViewport(const TRect& rect) {
    const TDxDisplayState& state = *mState;
    return mDevice.SetViewport(
        DeviceViewport(rect, Width(state.screen), Height(state.screen), mHost.IsEmbedded(), mHost.GetViewScale()));
}

// Only the part of the viewport inside the view rectangle reaches the device.
display::Result TDxDisplayHandler::ApplyViewportInView() {
    TRect inView;
    inView.Intersect(mState->viewport, mState->view);
    return ApplyViewport(inView);
}

// Without a device, the viewport is left as it was. A viewport the device rejects is undone, so
// state and device stay in step.
void TDxDisplayHandler::SetViewport(const TRect& rect) {
    TDxDisplayState& state = *mState;
    if (!state.hasDevice) return;
    TRect previous = state.viewport;
    state.viewport = rect;
    display::Result result = ApplyViewportInView();
    if (!DxCheck(result, mHost, kUnit, __LINE__)) {
        DebugLog("Bad viewport: %d, %d, %d, %d", rect.left, rect.top, rect.right, rect.bottom);
        state.viewport = previous;
    }
}

// An embedded display scales its drawing: it is never clipped.
void TDxDisplayHandler::SetClip(const TRect& rect) {
    if (mState->hasDevice) mDevice.SetClip(mHost.IsEmbedded() ? display::Rect{} : ToDisplay(rect));
}

// Pushes the current viewport even when SetViewport then changes nothing, so the matching pop
// still balances.
void TDxDisplayHandler::PushViewport(const TRect& rect) {
    mState->viewportStack.push_back(mState->viewport);
    SetViewport(rect);
}

// The saved viewport is restored as a whole, without being cut to the view rectangle.
void TDxDisplayHandler::PopViewport() {
    TDxDisplayState& state = *mState;
    if (state.viewportStack.empty()) {
        DebugLog("PopViewport: no viewport was pushed");
        return;
    }
    state.viewport = state.viewportStack.back();
    state.viewportStack.pop_back();
    if (state.hasDevice) DxCheck(ApplyViewport(state.viewport), mHost, kUnit, __LINE__);
}

bool TDxDisplayHandler::IsViewEmpty() const {
    TRect inView;
    inView.Intersect(mState->viewport, mState->view);
    return Width(inView) <= 0 || Height(inView) <= 0;
}

// The view rectangle is stored even when empty; the device keeps its last viewport until the view
// overlaps the viewport again.
void TDxDisplayHandler::SetViewRect(const TRect& rect) {
    mState->view = rect;
    if (mState->hasDevice && !IsViewEmpty()) DxCheck(ApplyViewportInView(), mHost, kUnit, __LINE__);
}

void TDxDisplayHandler::ApplyProjection(const display::Matrix& matrix) {
    // An unchanged matrix is not sent: the device would end its batch.
    if (matrix == mState->projection) return;
    mState->projection = matrix;
    mDevice.SetTransform(display::Transform::Projection, matrix);
}

// The planes are stored even when no matrix can be built.
void TDxDisplayHandler::SetPerspective(float nearPlane, float farPlane, float fov, float aspect) {
    TDxDisplayState& state = *mState;
    state.nearPlane = nearPlane;
    state.farPlane = farPlane;
    display::Matrix matrix;
    if (!ProjectionPerspective(state.viewport, state.screen, state.view, nearPlane, farPlane, fov, aspect, matrix)) {
        DebugLog("SetPerspective: nothing of the viewport is visible; the projection is kept");
        return;
    }
    ApplyProjection(matrix);
}

// Chooses a fill path: the open render target is filled on the back buffer; any other texture has
// its surface filled directly; without a texture it draws a quad while the renderer is drawing,
// otherwise fills the back buffer.
bool TDxDisplayHandler::FillRect(const TRect& rect, const TColor4f& color, const std::shared_ptr<TTexture>& target) {
    if (target && target == mState->renderTarget) return FillOpenTarget(rect, color);
    if (target) return FillTexture(rect, color, *target);
    if (TRenderer::GetInstance()->IsDrawing()) {
        FillThroughRenderer(rect, color);
    } else {
        FillOnScreen(rect, color);
    }
    return true;
}

// An area entirely outside the texture counts as done and returns true; a texture without a
// surface returns false.
bool TDxDisplayHandler::FillTexture(const TRect& rect, const TColor4f& color, const TTexture& texture) {
    TRect clipped;
    clipped.Intersect(rect, TRect(0, 0, texture.GetWidth(), texture.GetHeight()));
    if (Width(clipped) <= 0 || Height(clipped) <= 0) return true;
    display::SurfaceId surface = SurfaceOf(texture);
    if (surface == display::kNoSurface) return false;
    return DxCheck(mDevice.ColorFill(surface, ToDisplay(clipped), TColor(color).ARGB()), mHost, kUnit, __LINE__);
}

bool TDxDisplayHandler::FillOpenTarget(const TRect& rect, const TColor4f& color) {
    TRect inTarget;
    inTarget.Intersect(rect, mState->target);
    TRect clipped;
    clipped.Intersect(inTarget, mState->screen);
    if (Width(clipped) <= 0 || Height(clipped) <= 0) return true;
    // Replaces the pixels, alpha included.
    return DxCheck(mDevice.ColorFill(display::kBackBuffer, ToDisplay(clipped), TColor(color).ARGB()), mHost, kUnit,
                   __LINE__);
}

// Draws the rectangle as an untextured quad with blend mode 0 through the renderer, leaving any 3D
// block and entering 2D when needed, then puts the texture and blocks back. The colour's alpha is
// kept only in the mask mode; otherwise the quad is opaque.
void TDxDisplayHandler::FillThroughRenderer(const TRect& rect, const TColor4f& color) {
    TRenderer& renderer = *TRenderer::GetInstance();
    bool was3d = renderer.InBegin3d();
    if (was3d) renderer.End3d();
    bool began2d = !renderer.InBegin2d() && renderer.Begin2d();
    std::shared_ptr<TTexture> texture = renderer.GetTexture();
    renderer.SetTexture(nullptr);
    renderer.SetBlendMode(0);

    // Drawing coordinates start at the viewport's corner.
    float left = static_cast<float>(rect.left - mState->viewport.left);
    float top = static_cast<float>(rect.top - mState->viewport.top);
    float right = static_cast<float>(rect.right - mState->viewport.left);
    float bottom = static_cast<float>(rect.bottom - mState->viewport.top);
    float alpha = mState->renderTargetMode == kAlphaMaskTarget ? color.a : 1.0f;
    uint32_t diffuse = TColor(TColor4f(color.r, color.g, color.b, alpha)).ARGB();
    TRenderVertex fan[4];
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        fan[i].x = corners[i][0];
        fan[i].y = corners[i][1];
        fan[i].diffuse = diffuse;
    }
    TVertexSet vertices;
    vertices.Init2d(fan, 4);
    renderer.DrawVertices(TRenderer::kTriangleFan, vertices);

    renderer.SetTexture(texture);
    if (began2d) renderer.End2d();
    if (was3d) renderer.Begin3d();
}

void TDxDisplayHandler::FillOnScreen(const TRect& rect, const TColor4f& color) {
    const TDxDisplayState& state = *mState;
    if (!state.hasDevice) return;
    TRect onScreen;
    // The fill is clipped to the screen and to the view rectangle.
    onScreen.Intersect(state.screen, state.view);
    TRect clipped;
    clipped.Intersect(rect, onScreen);
    if (Width(clipped) <= 0 || Height(clipped) <= 0) return;
    display::Rect fill{clipped.left, clipped.top, clipped.right, clipped.bottom};
    float scale = mHost.GetViewScale();
    // An embedded display without a render target fills in scaled pixels, capped at the scaled
    // screen. Example: scale 1.5 turns (10, 10, 100, 50) into (15, 15, 150, 75).
    if (mHost.IsEmbedded() && state.renderTargetMode < 0 && scale > 0 && std::isfinite(scale)) {
        auto scaled = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
        fill = {scaled(fill.left), scaled(fill.top), std::min(scaled(fill.right), scaled(Width(state.screen))),
                std::min(scaled(fill.bottom), scaled(Height(state.screen)))};
    }
    DxCheck(mDevice.ColorFill(display::kBackBuffer, fill, TColor(color).ARGB()), mHost, kUnit, __LINE__);
}

// ---- Mouse cursor ----

bool TDxDisplayHandler::GetMousePosition(TPoint& position) const {
    position = mState->context.GetMousePosition();
    return mState->context.IsMouseInside();
}

void TDxDisplayHandler::MouseMoved() {
    mState->context.MouseMoved();
}

void TDxDisplayHandler::MouseLeft() {
    mState->context.MouseLeft();
}

void TDxDisplayHandler::ShowMouseCursor(bool show) {
    mState->context.ShowMouseCursor(show);
}

void TDxDisplayHandler::SetMouseImage(const std::shared_ptr<TTexture>& image, int hotX, int hotY, int flags) {
    mState->context.SetMouseImage(image, hotX, hotY, flags);
}

void TDxDisplayHandler::UpdateSystemCursor() {
    // The window system keeps the cursor it was last given; there is no
    // class cursor to set again.
}

void TDxDisplayHandler::UpdateWindowRect() {
    mState->context.GetDisplay().UpdateBounds();
}

TPoint TDxDisplayHandler::GetWindowOrigin() {
    return mState->context.GetDisplay().GetWindowOrigin();
}
