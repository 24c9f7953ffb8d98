/*
 * Implements TPlatformData. The constructor builds the asset manager and string table and installs
 * the asset manager as the process's; StartSound installs the sound manager the same way. Window
 * events only set flags and cached state (close, redraw, activation, mouse leave) for the pump to
 * report later. The display mode goes to the display link, but in portal-hosted mode the
 * full-screen wish goes to the host through the game-state pump while the display stays windowed.
 * The shape renderer is made the first time a mode is set once a display device exists.
 */
#include "runtime/platformdata.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/app/msnzylomhandler.h"
#include "runtime/commandline.h"
#include "core/windows/windowmanager.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/text/stringtable.h"
#include "graphics/display/displaylink.h"
#include "graphics/render/renderer.h"
#include "graphics/text/qmminivecdraw.h"
#include "graphics/texture.h"
#include "graphics/texturedata.h"
#include "platform/display/device.h"
#include "platform/flash/unavailableplayer.h"
#include "platform/host/socketchannel.h"
#include "platform/os/programpath.h"
#include "platform/os/timer.h"
#include "sound/soundmanager.h"

namespace {

const char* const kWindowTitle = "Quenmarth";
const int kWindowWidth = 480;
const int kWindowHeight = 360;

// The default wait; SetSleepFunction can replace it.
void SleepFor(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The self-test target's pixels, rows from the top.
bool ReadSelfTestTarget(TTexture& target, std::vector<uint32_t>& pixels) {
    // The pitch counts uint32_t pixels, not bytes. The vector must already hold kSelfTestWidth *
    // kSelfTestHeight values, because std::copy writes into it without growing it. A target
    // without texture data, or one that cannot be locked, fails before any copy.
    TTextureData* data = target.GetTextureData();
    uint32_t* locked = nullptr;
    int pitch = 0;
    if (!data || !data->Lock(locked, pitch)) return false;
    const int width = TQmMiniVecDraw::kSelfTestWidth;
    for (int y = 0; y < TQmMiniVecDraw::kSelfTestHeight; ++y) {
        const uint32_t* row = locked + static_cast<size_t>(y) * pitch;
        std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    data->Unlock();
    return true;
}

// Finds where this display puts the shape renderer's line spans.
void SelfTestShapes(TQmMiniVecDraw& shapes) {
    // When the texture cannot be made, the shape renderer keeps the offsets it already has.
    std::shared_ptr<TTexture> target =
        TTexture::Create(TQmMiniVecDraw::kSelfTestWidth, TQmMiniVecDraw::kSelfTestHeight, true);
    if (!target) {
        DebugLog("Error: no target for the shape renderer's self-test; its offsets stay as they are");
        return;
    }
    // The lambda holds a reference to the local target, so it is valid only while SelfTest runs.
    shapes.SelfTest(target, [&target](std::vector<uint32_t>& pixels) { return ReadSelfTestTarget(*target, pixels); });
}

}  // namespace

// The start time is taken here, so Timer reads 0 at construction. Hosted mode is decided once,
// from the command line.
TPlatformData::TPlatformData(const TPlatformSetup& setup, std::unique_ptr<window::Window> window)
    : mSetup(setup),
      mHostedMode(::IsHostedMode(setup.commandLine)),
      mWindow(std::move(window)),
      mSleep(SleepFor),
      mStartTime(os::TimeMilliseconds()),
      mAssets(std::make_unique<TAssetManager>()),
      mStrings(std::make_unique<TStringTable>()),
      mTextInput(setup.utf8Mode) {
    SetAssetManager(mAssets.get());
}

TPlatformData::~TPlatformData() {
    // The window manager goes first; then sound, the shape renderer and the assets follow.
    DeleteWindowManager();
    DeleteSound();
    DeleteShapeRenderer();
    DeleteAssetManager();
}

void TPlatformData::SetDisplayDevice(std::unique_ptr<display::Device> device) {
    mDisplayDevice = std::move(device);
}

void TPlatformData::SetDisplayMode(int width, int height, bool fullScreen) {
    // The host hears the wish and mHostFullScreen keeps it, while the display itself is always set
    // windowed.
    if (mHostedMode) {
        mGameStatePump.SendFullScreen(fullScreen);
        mHostFullScreen = fullScreen;
        fullScreen = false;
    }
    // The size of an embedding parent is not known here, so the view keeps
    // the scale of the "viewportscale" setting (1.0 without it).
    if (mDisplay) mDisplay->SetDisplay(width, height, fullScreen);
    // Runs only once, at the first call after a display device is set, and needs the renderer
    // instance to exist. With inexact pixel centres, the self-test runs only if the display device
    // is ready; otherwise the offsets stay as they are and later calls do not retry.
    if (!mShapeRenderer && mDisplayDevice) {
        mShapeRenderer = std::make_unique<TQmMiniVecDraw>(*TRenderer::GetInstance());
        TQmMiniVecDraw::SetInstance(mShapeRenderer.get());
        if (mDisplayDevice->HasExactPixelCentres()) {
            mShapeRenderer->UseExactCentreOffsets();
        } else if (mDisplay && mDisplay->IsDeviceReady()) {
            SelfTestShapes(*mShapeRenderer);
        }
    }
}

// A scale of 0 or below, or one that is no number, would later divide by
// nothing.
bool TPlatformData::SetViewScaleSetting(const TString& value) {
    char* end = nullptr;
    float scale = std::strtof(value.c_str(), &end);
    // When strtof parses nothing, end stays at the start. For example, "abc" and "0" are refused,
    // while "1.5x" is taken as 1.5 because trailing text is not checked.
    if (end == value.c_str() || !std::isfinite(scale) || scale <= 0) {
        DebugLog("Error: viewportscale '%s' is no scale above 0; the view scale stays %g", value.c_str(),
                 static_cast<double>(mSavedViewScale));
        return false;
    }
    // Both copies change, so RestoreViewScale returns to the new setting.
    mViewScale = mSavedViewScale = scale;
    return true;
}

float TPlatformData::GetViewScale() const {
    return mSetup.embedded ? mViewScale : 1.0f;
}

void TPlatformData::CreateWindowManager(TFrameServices& services) {
    mWindowManager = std::make_unique<TWindowManager>(services);
}

void TPlatformData::DeleteWindowManager() {
    mWindowManager.reset();
}

void TPlatformData::DeleteAssetManager() {
    // The process-wide pointer is cleared only when it still names this manager, and it is cleared
    // before the manager is destroyed.
    if (GetAssetManager() == ::GetAssetManager()) SetAssetManager(nullptr);
    mAssets.reset();
}

void TPlatformData::DeleteStringTable() {
    mStrings.reset();
}

bool TPlatformData::StartSound() {
    // Later calls reuse the same manager and call Start again.
    if (!mSound) {
        mSound = std::make_unique<TSoundManager>();
        SetSoundManager(mSound.get());
    }
    return mSound->Start();
}

void TPlatformData::DeleteSound() {
    if (!mSound) return;
    // As with the assets, the global is cleared only when it is ours.
    if (::GetSoundManager() == mSound.get()) SetSoundManager(nullptr);
    mSound.reset();
}

void TPlatformData::DeleteShapeRenderer() {
    mShapeRenderer.reset();
}

void TPlatformData::SetCursorImage(const std::shared_ptr<TTexture>& image, int hotX, int hotY, int flags) {
    mCursorImage = image;
    mCursorHotSpot = TPoint(hotX, hotY);
    mCursorFlags = flags;
}

std::unique_ptr<flash::Player> TPlatformData::CreateMoviePlayer() const {
    // Without a factory, every movie gets an unavailable player.
    if (mMoviePlayers) return mMoviePlayers();
    return std::make_unique<flash::UnavailablePlayer>();
}

host::Channel* TPlatformData::GetHostChannel() {
    // Without a "-wnd=" parent there is no channel. Otherwise the socket channel is made on the
    // first call and reused after that.
    if (mSetup.externalParent == host::kNoWindow) return nullptr;
    if (!mHostChannel) mHostChannel = std::make_unique<host::SocketChannel>(mSetup.externalParent);
    return mHostChannel.get();
}

void TPlatformData::CreateGameWindow() {
    window::WindowSetup setup;
    setup.title = kWindowTitle;
    setup.width = kWindowWidth;
    setup.height = kWindowHeight;
    // Otherwise the display shows the window once it has set the mode.
    setup.shown = mSetup.axtest;
    if (!mWindow->Create(setup)) {
        const std::string error = mWindow->GetLastError();
        DebugLog("Error: the game window cannot be created: %s", error.c_str());
        // Before any window, standard error is where the player can read it.
        const std::string program = os::ExecutablePath();
        std::fprintf(stderr, "%s: cannot start: the game window cannot be made: %s\n",
                     program.substr(program.find_last_of('/') + 1).c_str(), error.c_str());
        std::exit(-1);
    }
}

uint32_t TPlatformData::Timer() const {
    // Unsigned subtraction, so the result wraps rather than going negative.
    return os::TimeMilliseconds() - mStartTime - GetHostPausedTime();
}

void TPlatformData::HandleWindowEvent(const window::NativeEvent& event) {
    using window::EventKind;
    switch (event.kind) {
        case EventKind::kClose: mCloseRequested = true; break;
        case EventKind::kExposed:
            // The window manager, when there is one, redraws everything; the pending flag also
            // tells the pump.
            if (TWindowManagerLink* manager = GetWindowManagerLink()) manager->Invalidate();
            mRedrawPending = true;
            break;
        case EventKind::kMinimized:
            mMinimized = true;
            SetActivation(false);
            break;
        case EventKind::kRestored:
            mMinimized = false;
            SetActivation(true);
            break;
        case EventKind::kFocusGained:
            // A focus gain counts toward the click gate only for a top-level window with the
            // pointer inside it.
            if (!mSetup.embedded && event.pointerInside) mClickGate.Activated(Timer());
            SetAppActivation(true);
            break;
        case EventKind::kFocusLost: SetAppActivation(false); break;
        case EventKind::kMouseMove:
            if (mDisplay) {
                mDisplay->MouseMoved();
                mDisplay->UpdateSystemCursor();
            }
            break;
        case EventKind::kMouseLeave: MouseLeft(); break;
        default: break;
    }
}

// Minimizing and restoring force the change even in full screen.
void TPlatformData::SetActivation(bool active) {
    // A repeat of the current state changes nothing, so the sound manager and the pending flag
    // hear only real changes.
    if (active == mActive) return;
    if (TSoundManager* sound = GetSoundManager()) sound->SetActive(active);
    // Two changes before the next pump call cancel out.
    mActivationPending = !mActivationPending;
    mActive = active;
}

void TPlatformData::SetAppActivation(bool active) {
    if (active == mAppActive) return;
    // SetActivation runs first with its own check, so a real change can tell the sound manager
    // twice. When focus is lost in full screen, the game also counts as minimized.
    SetActivation(active);
    mAppActive = active;
    mAppActivationPending = true;
    if (TSoundManager* sound = GetSoundManager()) sound->SetActive(active);
    if (!active && IsDisplayFullScreen()) mMinimized = true;
    if (active) mMinimized = false;
}

// Leaves count only after a move started leave tracking.
void TPlatformData::MouseLeft() {
    if (!mLeaveTracking) return;
    if (mDisplay) mDisplay->MouseLeft();
    mMouseCancelPending = true;
    // Clearing leave tracking makes any further leave a no-op until a move starts tracking again.
    mHover.Stop();
    mLeaveTracking = false;
}

bool TPlatformData::IsFullScreen() const {
    return mHostedMode ? mHostFullScreen : IsDisplayFullScreen();
}

bool TPlatformData::SetFullScreen(bool on) {
    // Outside hosted mode, the result is false when there is no display.
    if (!mHostedMode) return mDisplay && mDisplay->SetFullScreen(on);
    mGameStatePump.SendFullScreen(on);
    mHostFullScreen = on;
    // In hosted mode the result is always true, and the display is forced windowed.
    if (mDisplay) mDisplay->SetFullScreen(false);
    return true;
}

void TPlatformData::SetCapture(bool capture) {
    mWindow->CaptureMouse(capture);
    mCaptured = capture;
}

bool TPlatformData::IsDisplayLost() const {
    // With no display, nothing counts as lost.
    return mDisplay && !mDisplay->IsDeviceReady();
}

bool TPlatformData::IsDisplayFullScreen() const {
    return mDisplay && mDisplay->IsFullScreen();
}

TPoint TPlatformData::CursorPosition() const {
    TPoint position;
    // When the display cannot give a position, the window's pointer is read instead.
    if (mDisplay && mDisplay->GetMousePosition(position)) return position;
    mWindow->GetPointer(position.x, position.y);
    return position;
}
