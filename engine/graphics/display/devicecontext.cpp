/*
 * Wraps one display device. Create checks the desktop, builds a windowed or full-screen screen
 * through CDisplay, and refuses devices without hardware rasterization (unless embedded) or
 * without 1024-pixel textures. It then applies the stored vsync and logs the driver's records.
 * Cursor images are converted pixel by pixel into the host's colour cursor; after the first one, a
 * task on the host's restore list calls RestoreMouseImage to set them again. Mouse positions go
 * from desktop to display pixels through the window origin, the present rectangle and the view
 * scale.
 */
#include "graphics/display/devicecontext.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "graphics/texture.h"

namespace {

constexpr uint32_t kMinimumTextureSide = 1024;
constexpr int kLowColorLimit = 16;
// ORed into a pixel to give it full alpha.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

// Magenta within a tolerance is left out; every other pixel is opaque.
uint32_t ColorKeyRule(uint32_t argb) {
    uint32_t red = argb >> 16 & 255, green = argb >> 8 & 255, blue = argb & 255;
    // For example 0x00FF00FF becomes 0, with alpha 0, while 0x00808080 becomes 0xFF808080.
    return red >= 248 && blue >= 248 && green == 0 ? 0 : argb | kOpaqueAlpha;
}

uint32_t AlphaRule(uint32_t argb) {
    // Any non-zero alpha becomes full, so 0x40FFFFFF gives 0xFFFFFFFF; alpha 0 gives 0.
    return argb >> 24 ? argb | kOpaqueAlpha : 0;
}

uint32_t AsItIs(uint32_t argb) {
    return argb;
}

// Set while the images are being restored, across contexts.
bool gRestoringMouseImage = false;

// Bytes as two upper-case hexadecimal digits each.
template <typename Record>
TString HexDump(const Record& record) {
    static const char digits[] = "0123456789ABCDEF";
    // Reads the record's bytes in memory order, so a 4-byte record gives 8 characters.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    TString text;
    for (size_t i = 0; i < sizeof(Record); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

TDXContext::TDXContext(display::Device& device, TDisplayHost& host)
    : mDevice(device), mHost(host), mDisplay(device, host) {
    UpdateDesktopMode();
}

TDXContext::~TDXContext() {
    // A list that let the task go has deleted it.
    if (mListener && mHost.RemoveRestoreTask(mListener)) delete mListener;
    Release();
}

bool MouseTextureListener::DoTask() {
    mContext.RestoreMouseImage();
    return true;
}

void TDXContext::UpdateDesktopMode() {
    mDesktop = mDevice.GetDesktopMode();
}

float TDXContext::ViewScale() const {
    float scale = mHost.GetViewScale();
    return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

bool TDXContext::Create(SDL_Window* window, bool fullScreen, int width, int height, int depth, uint32_t flags) {
    // An embedded host never gets full screen, whatever was asked.
    if (mHost.IsEmbedded()) fullScreen = false;
    // Drops any earlier screen first, so a failed Create leaves no device, and reads the desktop
    // again so the gate below judges its current mode.
    Release();
    UpdateDesktopMode();
    if (!PassesDesktopGate(fullScreen, width, height)) return false;
    if (!CreateScreen(window, fullScreen, width, height, depth, flags)) return false;

    display::DisplayCaps displayCaps = mDevice.GetDisplayCaps();
    display::DeviceDesc desc = mDevice.GetDeviceDesc();
    if (!CheckDevice(desc)) {
        Release();
        return false;
    }
    mCanWaitForVerticalBlank = displayCaps.canWaitVerticalBlank != 0;
    // A vsync value set before the device existed is applied here.
    mDevice.SetVSync(mVSync);
    mHasDevice = true;
    RecordIdentifier();
    DebugLog("DDCAPS: %s\n", HexDump(displayCaps).c_str());
    DebugLog("D3DDESC: %s\n", HexDump(desc).c_str());
    return true;
}

bool TDXContext::PassesDesktopGate(bool fullScreen, int width, int height) {
    // The test is strict: a 1920x1080 window on a 1920x1080 desktop does not fit.
    bool fits = width < mDesktop.width && height < mDesktop.height;
    if (!mHost.IsEmbedded() && !fullScreen && !fits) return false;
    // A palette desktop of 16 colours or fewer is refused and flagged; with more colours only full
    // screen passes.
    if (IsPaletteDesktop()) {
        if (mDesktop.colorCount <= kLowColorLimit) {
            mTooFewColors = true;
            return false;
        }
        if (!fullScreen) return false;
    }
    return true;
}

bool TDXContext::CreateScreen(SDL_Window* window, bool fullScreen, int width, int height, int depth,
                              uint32_t flags) {
    display::Result result;
    if (fullScreen) {
        // Only full screen takes the depth, and it gets only the low 16 bits of the flags.
        result = mDisplay.CreateFullScreenDisplay(window, width, height, depth, flags & 0xFFFF);
    } else if (mWindowShortOfVideoMemory) {
        // Once a window has run out of video memory, later windowed attempts fail without trying.
        return false;
    } else {
        if (mHost.IsEmbedded()) {
            // Scaled up here: 800 wide at a view scale of 1.5 asks for a 1200-pixel window.
            width = static_cast<int>(width * ViewScale());
            height = static_cast<int>(height * ViewScale());
        }
        result = mDisplay.CreateWindowedDisplay(window, width, height, flags);
        if (result == display::Result::OutOfVideoMemory) mWindowShortOfVideoMemory = true;
    }
    return DxCheck(result, mHost, kDirectxUnit, __LINE__);
}

bool TDXContext::CheckDevice(const display::DeviceDesc& desc) {
    if (!desc.hardwareRasterization && !mHost.IsEmbedded()) {
        DebugLog("TDXContext::Create failed! Could not find a hardware renderer.");
        return false;
    }
    if (desc.maxTextureWidth < kMinimumTextureSide || desc.maxTextureHeight < kMinimumTextureSide) {
        DebugLog("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        return false;
    }
    return true;
}

void TDXContext::RecordIdentifier() {
    display::Identifier id = mDevice.GetIdentifier();
    // Driver texts are arguments only, never part of the format.
    TString text = TString::Format(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor ID: %x (%d)\n"
        "  Device ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  GUID:      %x:%x:%x:%x\n",
        id.driver.c_str(), id.description.c_str(), id.versionHigh, id.versionLow, id.vendorId, id.vendorId,
        id.deviceId, id.deviceId, id.subSysId, id.subSysId, id.revision, id.revision, id.guid[0], id.guid[1],
        id.guid[2], id.guid[3]);
    DebugLog("%s", text.c_str());
    mDescription += text;

    const std::string& description = id.description;
    // When the description matches, the "brokenindexedverts" setting is turned on for code that
    // reads it.
    bool brokenIntel = description.find("Intel") != std::string::npos &&
                       (description.find("82810E") != std::string::npos ||
                        description.find("82845") != std::string::npos ||
                        description.find(" 965 ") != std::string::npos);
    if (brokenIntel) SetSetting("brokenindexedverts", "1");
}

void TDXContext::Release() {
    mDisplay.DestroyObjects();
    mHasDevice = false;
}

display::Result TDXContext::Present() {
    return mDisplay.Present();
}

void TDXContext::SetVSync(bool on) {
    mVSync = on;
    // Without a device the value is only stored, and Create applies it.
    if (mHasDevice) mDevice.SetVSync(on);
}

TPoint TDXContext::DisplayToScreen(const TPoint& point) const {
    float scale = ViewScale();
    // Rounded to the nearest integer: x 7 at scale 1.5 gives 10.5, which rounds to 11.
    return TPoint(static_cast<int>(std::lround(point.x * scale)), static_cast<int>(std::lround(point.y * scale)));
}

TPoint TDXContext::ScreenToDisplay(const TPoint& point) const {
    float scale = ViewScale();
    // Truncated toward zero, so it is not the exact inverse: 11 at scale 1.5 gives 7.33, then 7.
    return TPoint(static_cast<int>(point.x / scale), static_cast<int>(point.y / scale));
}

void TDXContext::SetMouseImage(const std::shared_ptr<TTexture>& image, int hotX, int hotY, int flags) {
    if (!mHasDevice) return;
    // Any non-zero flags select the system image.
    bool system = flags != 0;
    TCursorImage cursor{image, TPoint(hotX, hotY)};
    // On the "activex" path the image is not stored and no restore task is registered. A non-null
    // image marks the hardware cursor, which stops RestoreMouseImage from setting either image.
    if (system && GetSetting("activex", "") == "1") {
        mHardwareCursor = image != nullptr;
        ShowCursor(cursor, AsItIs);
        return;
    }
    (system ? mSystemCursor : mCustomCursor) = cursor;
    // One listener serves the context's whole life: it is added on the first non-null image and
    // taken off in the destructor.
    if (image && !mListener) {
        mListener = new MouseTextureListener(*this);
        mHost.AddRestoreTask(mListener);
    }
    ShowCursor(cursor, system ? AlphaRule : ColorKeyRule);
}

void TDXContext::ShowCursor(const TCursorImage& cursor, uint32_t (*rule)(uint32_t)) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData* data = cursor.image ? cursor.image->GetTextureData() : nullptr;
    // A null image, missing texture data or a failed lock clears the host's colour cursor.
    if (!data || !data->Lock(pixels, pitch)) {
        mHost.SetColorCursor(nullptr, 0, 0, 0, 0);
        return;
    }
    // The image's own size, whatever the surface around it.
    int width = cursor.image->GetWidth(), height = cursor.image->GetHeight();
    std::vector<uint32_t> converted(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The pitch counts pixels, not bytes, since it steps a uint32_t pointer.
            converted[static_cast<size_t>(y) * width + x] = rule(pixels[static_cast<size_t>(y) * pitch + x]);
        }
    }
    data->Unlock();
    mHost.SetColorCursor(converted.data(), width, height, cursor.hotSpot.x, cursor.hotSpot.y);
}

void TDXContext::RestoreMouseImage() {
    // A restore already running, from this context or another, ends the call.
    if (gRestoringMouseImage) {
        DebugLog("Second concurrent call to RestoreMouseImage");
        return;
    }
    // Nothing is drawn over a movie.
    if (mHost.IsFrozen()) return;
    gRestoringMouseImage = true;
    // Copies: setting an image replaces the one kept.
    TCursorImage custom = mCustomCursor, system = mSystemCursor;
    // After an "activex" image has set the hardware cursor, neither image is set again.
    if (!mHardwareCursor) {
        if (custom.image) SetMouseImage(custom.image, custom.hotSpot.x, custom.hotSpot.y, 0);
        if (system.image) SetMouseImage(system.image, system.hotSpot.x, system.hotSpot.y, 1);
    }
    gRestoringMouseImage = false;
}

TPoint TDXContext::GetMousePosition() {
    TPoint cursor = mHost.GetCursorPosition();
    TPoint origin = mDisplay.GetWindowOrigin();
    // The cursor is made relative to the window, then mapped into back buffer pixels, then divided
    // by the view scale.
    return ScreenToDisplay(ShownToBackBuffer(TPoint(cursor.x - origin.x, cursor.y - origin.y)));
}

TPoint TDXContext::ShownToBackBuffer(const TPoint& point) const {
    display::Rect shown = mDevice.GetPresentRect();
    display::SurfaceDesc back;
    // An empty present rectangle or an unreadable back buffer leaves the point unchanged.
    if (shown.Width() <= 0 || shown.Height() <= 0 || !mDevice.GetSurfaceDesc(display::kBackBuffer, back)) return point;
    // With left 100, width 400 and a back buffer 800 wide, x 300 becomes (300-100)*800/400 = 400;
    // the 64-bit product keeps large sizes from overflowing int.
    return TPoint(static_cast<int>(int64_t(point.x - shown.left) * back.width / shown.Width()),
                  static_cast<int>(int64_t(point.y - shown.top) * back.height / shown.Height()));
}
