/*
 * Each TDxTextureData holds one device surface for a texture and reaches the device and the host
 * only through its TDxTextureOwner. CreateSurface works out the surface size, padding a non-square
 * request to a square power-of-two side when the owner asks for it. Describe and Create then turn
 * that size into a device surface. Restore rebuilds the surface after the device comes back,
 * either from the stored file names or as a blank cleared surface. A static registry of live
 * objects lets ForgetOwner detach every object of a departing owner; after that the object has no
 * surface id, and CreateSurface refuses to make a new one.
 */
#include "graphics/display/devicesurface.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "graphics/display/screenobject.h"
#include "graphics/image/imagesize.h"

namespace {

// Every live surface object, so that a departing owner can be forgotten.
// Never destroyed: an owner may depart during exit(), after every static
// made later than the first surface object is gone.
std::set<TDxTextureData*>& LiveTextureData() {
    // The constructor adds each object and the destructor removes it, so ForgetOwner sees exactly
    // the objects still alive.
    static auto* live = new std::set<TDxTextureData*>();
    return *live;
}

// Far above any surface the game asks for, and within the device's int sizes.
constexpr uint32_t kMaxSurfaceSide = 16384;

// The name less anything from its first "?", as it is, or with ".png" or
// ".jpg" added, names an existing file.
bool ImageFileExists(const TString& name) {
    // Example: "menu?2" checks "menu", "menu.png" and "menu.jpg"; a name with no "?" is checked
    // whole.
    int mark = name.FindChar('?');
    TString file = mark >= 0 ? name.SubString(0, mark) : name;
    return FileExists(file) || FileExists(file + ".png") || FileExists(file + ".jpg");
}

}  // namespace

TDxTextureData::TDxTextureData(TDxTextureOwner& owner) : mOwner(&owner) {
    LiveTextureData().insert(this);
}

TDxTextureData::~TDxTextureData() {
    // Release runs while the object is still registered; with no surface it returns before
    // touching the owner, so a forgotten object with a null owner can still be destroyed.
    Release();
    LiveTextureData().erase(this);
}

// Only the id is dropped and the device is not asked to release it; since HasSurface turns false,
// a later Release or destructor returns before using the null owner.
void TDxTextureData::ForgetOwner(TDxTextureOwner& owner) {
    for (TDxTextureData* data : LiveTextureData()) {
        if (data->mOwner != &owner) continue;
        data->mOwner = nullptr;
        data->mSurface = display::kNoSurface;
    }
}

void TDxTextureData::Release() {
    if (!HasSurface()) return;
    mOwner->GetDevice().ReleaseSurface(mSurface);
    mSurface = display::kNoSurface;
}

bool TDxTextureData::Check(display::Result result, int line) {
    return DxCheck(result, mOwner->GetHost(), kDxTextureDataUnit, line);
}

bool TDxTextureData::CreateSurface(uint32_t width, uint32_t height, bool clear) {
    // Any previous surface is released first, so every failure below leaves the object with no
    // surface.
    Release();
    if (!mOwner) {
        DebugLog("TDxTextureData::CreateSurface: the display is gone");
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        DebugLog("TDxTextureData::CreateSurface: no surface of %ux%u pixels", width, height);
        return false;
    }
    // mWidth and mHeight keep the asked size; the surface sizes may grow through padding here, and
    // again in Create to whatever the device actually made.
    mWidth = width;
    mHeight = height;
    mBorderX = mBorderY = 0;
    mSurfaceWidth = width;
    mSurfaceHeight = height;
    if (!HasOption(kSimple) && mOwner->IsSquareTexturesOnly() && width != height) {
        // Example, if NextPowerOfTwo gives 512 and 256: a 300x200 request gets a 512x512 surface
        // with borders 106 and 156, centring the image. The 2 keeps the side at least 2, and
        // kSimple surfaces are never padded.
        uint32_t side = std::max({NextPowerOfTwo(width), NextPowerOfTwo(height), 2u});
        mBorderX = (side - width) / 2;
        mBorderY = (side - height) / 2;
        mSurfaceWidth = mSurfaceHeight = side;
    }
    display::Result result = Create(Describe(mSurfaceWidth, mSurfaceHeight));
    if (result == display::Result::Ok) {
        if (clear) Clear();
        return true;
    }
    // Restore makes the surface once the device is back.
    if (result == display::Result::UnsupportedMode || !mOwner->IsDeviceReady()) return true;
    Check(result, __LINE__);
    return false;
}

display::SurfaceDesc TDxTextureData::Describe(uint32_t width, uint32_t height) const {
    display::SurfaceDesc desc;
    desc.width = static_cast<int>(width);
    desc.height = static_cast<int>(height);
    bool alpha = HasOption(kAlpha);
    // 16-bit formats on a low-memory display, 32-bit otherwise; kAlpha picks the format with an
    // alpha channel.
    if (mOwner->IsLowMemoryVideo()) {
        desc.format = alpha ? display::Format::A4R4G4B4 : display::Format::R5G6B5;
    } else {
        desc.format = alpha ? display::Format::A8R8G8B8 : display::Format::X8R8G8B8;
    }
    // The kinds are checked in this order, so kRenderTarget wins over kSimple; mipmaps are asked
    // for only on ordinary textures.
    if (HasOption(kRenderTarget)) {
        desc.kind = display::SurfaceKind::RenderTarget;
    } else if (HasOption(kSimple)) {
        desc.kind = display::SurfaceKind::Simple;
    } else {
        desc.kind = display::SurfaceKind::Texture;
        desc.mipmaps = HasOption(kMipmap);
    }
    return desc;
}

display::Result TDxTextureData::Create(const display::SurfaceDesc& desc) {
    // Only render targets check free video memory, and that check only reports to the host;
    // creation goes on either way.
    if (desc.kind == display::SurfaceKind::RenderTarget) CheckVideoMemory(desc);
    display::Device& device = mOwner->GetDevice();
    display::Result result = device.CreateSurface(desc, mSurface);
    if (result != display::Result::Ok) return result;
    display::SurfaceDesc made;
    // The device may make another size than asked; the sizes it reports replace the ones
    // CreateSurface worked out, which stay if it reports nothing.
    if (device.GetSurfaceDesc(mSurface, made)) {
        mSurfaceWidth = static_cast<uint32_t>(made.width);
        mSurfaceHeight = static_cast<uint32_t>(made.height);
    }
    return result;
}

// A 32-bit display that cannot hold the surface switches to low-memory video.
void TDxTextureData::CheckVideoMemory(const display::SurfaceDesc& desc) {
    uint32_t free = mOwner->GetDevice().GetDisplayCaps().videoMemoryFree;
    // needed counts 4 bytes per pixel: a 1024x768 target needs 3,145,728 bytes.
    uint64_t needed = 32ull * static_cast<uint32_t>(desc.width) * static_cast<uint32_t>(desc.height) / 8;
    if (free == 0xFFFFFFFFu || free > needed || mOwner->IsLowMemoryVideo()) return;
    DebugLog("TDxTextureData::CreateSurface: Out of Memory in 32 bit mode. Tagging to restart.");
    mOwner->GetHost().OutOfVideoMemory();
}

bool TDxTextureData::Upload(int pitch, int rows, const uint32_t* pixels) {
    // Without a surface, Upload and Lock return false and Unlock does nothing, none of them
    // logging.
    if (!HasSurface()) return false;
    return Check(mOwner->GetDevice().Upload(mSurface, pixels, pitch, rows), __LINE__);
}

bool TDxTextureData::Lock(uint32_t*& pixels, int& pitch) {
    if (!HasSurface()) return false;
    return Check(mOwner->GetDevice().Lock(mSurface, pixels, pitch), __LINE__);
}

void TDxTextureData::Unlock() {
    if (HasSurface()) Check(mOwner->GetDevice().Unlock(mSurface), __LINE__);
}

void TDxTextureData::Clear() {
    if (!HasSurface()) return;
    display::Device& device = mOwner->GetDevice();
    // The whole surface is filled with 0, padding borders included.
    display::Rect all{0, 0, static_cast<int>(mSurfaceWidth), static_cast<int>(mSurfaceHeight)};
    display::Result result = device.ColorFill(mSurface, all, 0);
    // A lost surface gets one restore and one more fill; Check logs whichever result came last.
    if (result == display::Result::SurfaceLost && device.RestoreSurface(mSurface) == display::Result::Ok) {
        result = device.ColorFill(mSurface, all, 0);
    }
    Check(result, __LINE__);
}

bool TDxTextureData::Blit(int x, int y, const TRect* source, TTextureData* target) {
    auto* surfaceTarget = dynamic_cast<TDxTextureData*>(target);
    // A null target means the back buffer; a target that is not a TDxTextureData, or has no
    // surface, fails the blit.
    if (!HasSurface() || (target && (!surfaceTarget || !surfaceTarget->HasSurface()))) return false;
    // Without a source rectangle the whole logical image is copied, mWidth by mHeight from the
    // origin, not the padded surface.
    TRect from = source ? *source : TRect(0, 0, static_cast<int>(mWidth), static_cast<int>(mHeight));
    display::SurfaceId to = surfaceTarget ? surfaceTarget->mSurface : display::kBackBuffer;
    // Only blits to the back buffer on an embedded host are scaled.
    bool scaled = !surfaceTarget && mOwner->GetHost().IsEmbedded();
    display::Result result =
        mOwner->GetDevice().Copy(mSurface, ToDisplayRect(from), to, BlitTarget(x, y, from, scaled));
    // A lost surface is not logged; the owner marks the device broken at its throttled pace.
    if (result == display::Result::SurfaceLost) {
        mOwner->MarkBrokenThrottled();
        return false;
    }
    if (result != display::Result::Ok) {
        // The flag is static, so other errors are logged once for the whole process, across every
        // surface object.
        static bool reported = false;
        if (!reported) Check(result, __LINE__);
        reported = true;
        return false;
    }
    return true;
}

// At (x, y); on an embedded screen the rectangle is scaled to window pixels.
display::Rect TDxTextureData::BlitTarget(int x, int y, const TRect& source, bool scaled) const {
    // Example: a 100x50 source at (10, 20) with view scale 1.5 gives (15, 30, 165, 105); a scale
    // that is zero, negative, NaN or infinite leaves the rectangle unscaled.
    display::Rect rect{x, y, x + source.right - source.left, y + source.bottom - source.top};
    float scale = mOwner->GetHost().GetViewScale();
    if (!scaled || !(scale > 0) || !std::isfinite(scale)) return rect;
    auto times = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
    return {times(rect.left), times(rect.top), times(rect.right), times(rect.bottom)};
}

bool TDxTextureData::Restore() {
    // A stored file name means the texture is loaded again from its file; otherwise a blank
    // surface of the logical size is made and cleared.
    if (mFileName.Length() > 0) return RestoreFromFile();
    if (CreateSurface(mWidth, mHeight, true)) return true;
    DebugLog("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", static_cast<int>(mWidth),
             static_cast<int>(mHeight), static_cast<int>(mSurfaceWidth), static_cast<int>(mSurfaceHeight));
    if (mOwner) mOwner->MarkBrokenThrottled();
    return false;
}

bool TDxTextureData::RestoreFromFile() {
    // Copied so the log and the file checks below use the names as they were when the load began.
    TString name = mFileName;
    TString mask = mMaskName;
    if (Load(name, mask)) return true;
    if (mask.Length() > 0) {
        DebugLog("TDxTextureData::Restore: Failed to restore from file %s and %s.", name.c_str(), mask.c_str());
    } else {
        DebugLog("TDxTextureData::Restore: Failed to restore from file %s.", name.c_str());
    }
    // A file that is gone will not come back by rebuilding the device.
    if (!ImageFileExists(name) || (mask.Length() > 0 && !ImageFileExists(mask)) || !mOwner) return false;
    mOwner->MarkBrokenThrottled();
    return false;
}
