/*
 * A device that draws nothing. Each call appends a line to mCalls through Record and returns the
 * next result scripted for that call's name, or Ok. Surfaces are pixel vectors in a map keyed by
 * id, with the back buffer under kBackBuffer. Fills, copies, uploads, locks and reads act on those
 * vectors, so tests can check both the calls made and the pixels they left. MarkLost sets a
 * surface's lost flag, which makes pixel operations on it fail until a restore succeeds.
 */
#include "platform/display/recording/recordingdevice.h"

#include <algorithm>
#include <cstddef>

namespace display {

RecordingDevice::RecordingDevice() {
    mIdentifier.driver = "recording";
    mIdentifier.description = "recording device";
}

// The results for each name are consumed first in, first out, one for each recorded call of that
// name.
void RecordingDevice::Script(const std::string& call, Result result) {
    mScripted[call].push_back(result);
}

int RecordingDevice::Count(const std::string& call) const {
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [&](const std::string& recorded) {
        // A call matches either by its bare name or by its name followed by "(". For example,
        // "Draw(4,1,3)" counts for "Draw", while "DrawIndexed(…)" does not.
        return recorded == call || recorded.rfind(call + "(", 0) == 0;
    }));
}

Result RecordingDevice::Record(const std::string& call, const std::string& arguments) {
    // A call is stored as "Name(arguments)", or as just the name when there are no arguments.
    // Scripts are keyed by the name alone.
    mCalls.push_back(arguments.empty() ? call : call + "(" + arguments + ")");
    auto scripted = mScripted.find(call);
    // An unscripted name, or one whose queue is used up, returns Ok.
    if (scripted == mScripted.end() || scripted->second.empty()) return Result::Ok;
    Result result = scripted->second.front();
    scripted->second.pop_front();
    return result;
}

// This is not recorded, so tests can mark a surface lost without adding to the call log.
void RecordingDevice::MarkLost(SurfaceId surface) {
    if (Surface* found = Find(surface)) found->lost = true;
}

DesktopMode RecordingDevice::GetDesktopMode() {
    Record("GetDesktopMode");
    return mDesktop;
}

bool RecordingDevice::SelectAdapter(int index) {
    Record("SelectAdapter", std::to_string(index));
    // The scripted result is ignored here: only the range check against mAdapterCount decides.
    return index >= 0 && index < mAdapterCount;
}

std::vector<int> RecordingDevice::GetModeDepths(int width, int height) {
    Record("GetModeDepths", std::to_string(width) + "x" + std::to_string(height));
    return mModeDepths;
}

Result RecordingDevice::SetDisplayMode(int width, int height, int bitsPerPixel) {
    Result result = Record("SetDisplayMode", std::to_string(width) + "x" + std::to_string(height) + "x" +
                                                 std::to_string(bitsPerPixel));
    // The depth is kept only on success. CreateScreen later uses it to pick the back buffer
    // format: R5G6B5 for 16, X8R8G8B8 for anything else.
    if (result == Result::Ok) mModeDepth = bitsPerPixel;
    return result;
}

Result RecordingDevice::CreateScreen(const ScreenSetup& setup) {
    Result result = Record("CreateScreen", std::to_string(setup.width) + "x" + std::to_string(setup.height) +
                                               (setup.fullScreen ? " full" : " window") +
                                               (setup.antialias ? " antialias" : "") + (setup.placed ? " placed" : ""));
    if (result != Result::Ok) return result;
    // operator[] creates the back buffer or replaces an earlier one. Its pixels are zeroed again
    // on every successful CreateScreen.
    Surface& back = mSurfaces[kBackBuffer];
    back.desc = {setup.width, setup.height, mModeDepth == 16 ? Format::R5G6B5 : Format::X8R8G8B8,
                 SurfaceKind::RenderTarget, false};
    back.pixels.assign(static_cast<size_t>(setup.width) * setup.height, 0);
    back.lost = false;
    return Result::Ok;
}

void RecordingDevice::DestroyScreen() {
    Record("DestroyScreen");
    // After this, any pixel operation on kBackBuffer fails in CheckRect with InvalidArgument.
    mSurfaces.erase(kBackBuffer);
}

Rect RecordingDevice::GetWindowBounds() {
    return mWindowBounds;
}

Rect RecordingDevice::GetPresentRect() {
    return mPresentRect;
}

Result RecordingDevice::Present() {
    return Record("Present");
}

Result RecordingDevice::GetFlipStatus() {
    return Record("GetFlipStatus");
}

void RecordingDevice::SetVSync(bool on) {
    // The setting is stored whatever the scripted result, since this call returns nothing.
    Record("SetVSync", on ? "1" : "0");
    mVSync = on;
}

Result RecordingDevice::TestCooperativeLevel() {
    return Record("TestCooperativeLevel");
}

Result RecordingDevice::RestoreAllSurfaces() {
    Result result = Record("RestoreAllSurfaces");
    if (result == Result::Ok) {
        // The back buffer is cleared of loss here along with every other surface, but only when
        // the scripted result is Ok.
        for (auto& entry : mSurfaces) entry.second.lost = false;
    }
    return result;
}

DisplayCaps RecordingDevice::GetDisplayCaps() {
    Record("GetDisplayCaps");
    return mDisplayCaps;
}

DeviceDesc RecordingDevice::GetDeviceDesc() {
    Record("GetDeviceDesc");
    return mDeviceDesc;
}

Identifier RecordingDevice::GetIdentifier() {
    Record("GetIdentifier");
    return mIdentifier;
}

Result RecordingDevice::BeginScene() {
    return Record("BeginScene");
}

Result RecordingDevice::EndScene() {
    return Record("EndScene");
}

Result RecordingDevice::SetViewport(const Viewport& viewport) {
    return Record("SetViewport", std::to_string(viewport.x) + "," + std::to_string(viewport.y) + "," +
                                     std::to_string(viewport.width) + "," + std::to_string(viewport.height));
}

void RecordingDevice::SetTransform(Transform which, const Matrix&) {
    // Only the transform's number is logged; the matrix is not kept.
    Record("SetTransform", std::to_string(static_cast<int>(which)));
}

void RecordingDevice::SetMaterial(const Material&) {
    Record("SetMaterial");
}

void RecordingDevice::SetStates(const DrawStates& states) {
    Record("SetStates");
    // The states are kept after recording so tests can inspect the latest set.
    mStates = states;
}

void RecordingDevice::SetTexture(SurfaceId texture) {
    Record("SetTexture", std::to_string(texture));
}

Result RecordingDevice::SetRenderTarget(SurfaceId target) {
    return Record("SetRenderTarget", std::to_string(target));
}

Result RecordingDevice::Draw(Primitive type, VertexKind kind, const Vertex*, int count) {
    // The vertices and indices are never read; only the primitive, kind and counts are logged.
    return Record("Draw", std::to_string(static_cast<int>(type)) + "," + std::to_string(static_cast<int>(kind)) +
                              "," + std::to_string(count));
}

Result RecordingDevice::DrawIndexed(Primitive type, VertexKind kind, const Vertex*, int count, const uint16_t*,
                                    int indexCount) {
    return Record("DrawIndexed", std::to_string(static_cast<int>(type)) + "," +
                                     std::to_string(static_cast<int>(kind)) + "," + std::to_string(count) + "," +
                                     std::to_string(indexCount));
}

Result RecordingDevice::CreateSurface(const SurfaceDesc& desc, SurfaceId& surface) {
    // The id is set first, so every failure leaves kNoSurface in it.
    surface = kNoSurface;
    Result result = Record("CreateSurface", std::to_string(desc.width) + "x" + std::to_string(desc.height));
    if (result != Result::Ok) return result;
    // The size check comes after the scripted result, so a scripted failure takes precedence, and
    // even an invalid size is logged.
    if (desc.width <= 0 || desc.height <= 0) return Result::InvalidArgument;
    // Ids count up from mNextId, so a released id is not given out again by this device.
    surface = mNextId++;
    mSurfaces[surface] = {desc, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height, 0), false};
    return Result::Ok;
}

void RecordingDevice::ReleaseSurface(SurfaceId surface) {
    Record("ReleaseSurface", std::to_string(surface));
    mSurfaces.erase(surface);
}

bool RecordingDevice::GetSurfaceDesc(SurfaceId surface, SurfaceDesc& desc) {
    Surface* found = Find(surface);
    if (found) desc = found->desc;
    return found != nullptr;
}

RecordingDevice::Surface* RecordingDevice::Find(SurfaceId id) {
    auto found = mSurfaces.find(id);
    return found == mSurfaces.end() ? nullptr : &found->second;
}

// The rect must lie inside the surface and must not be inverted. Loss is checked only after that,
// so a bad rect on a lost surface gives InvalidArgument. Upload and Lock pass a default rect, so
// only the surface's existence and loss decide for them. The surface pointer is set even when the
// check fails.
Result RecordingDevice::CheckRect(SurfaceId id, const Rect& rect, Surface*& surface) {
    surface = Find(id);
    if (!surface || rect.left < 0 || rect.top < 0 || rect.left > rect.right || rect.top > rect.bottom ||
        rect.right > surface->desc.width || rect.bottom > surface->desc.height) {
        return Result::InvalidArgument;
    }
    return surface->lost ? Result::SurfaceLost : Result::Ok;
}

Result RecordingDevice::Upload(SurfaceId id, const uint32_t* pixels, int pitch, int rows) {
    Result result = Record("Upload", std::to_string(id));
    Surface* surface = nullptr;
    if (result == Result::Ok) result = CheckRect(id, {}, surface);
    if (result != Result::Ok) return result;
    if (!pixels || pitch <= 0) return Result::InvalidArgument;
    // Each row copies the smaller of the pitch and the surface width, while the source advances by
    // a full pitch. With a pitch of 8 on a 6-wide surface, 6 pixels are copied per row. Rows
    // beyond the surface height are ignored, and rows that are not given keep their old pixels.
    int width = std::min(pitch, surface->desc.width);
    for (int y = 0; y < std::min(rows, surface->desc.height); ++y) {
        std::copy(pixels + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * pitch + width,
                  surface->pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface->desc.width);
    }
    return Result::Ok;
}

Result RecordingDevice::Lock(SurfaceId id, uint32_t*& pixels, int& pitch) {
    Result result = Record("Lock", std::to_string(id));
    Surface* surface = nullptr;
    if (result == Result::Ok) result = CheckRect(id, {}, surface);
    if (result != Result::Ok) return result;
    // The pointer points into the vector itself, with the pitch counted in pixels. Writes land
    // directly, and Unlock only records. The pointer stays valid until the surface is released or
    // recreated.
    pixels = surface->pixels.data();
    pitch = surface->desc.width;
    return Result::Ok;
}

Result RecordingDevice::Unlock(SurfaceId id) {
    return Record("Unlock", std::to_string(id));
}

Result RecordingDevice::ColorFill(SurfaceId id, const Rect& rect, uint32_t argb) {
    Result result = Record("ColorFill", std::to_string(id));
    Surface* surface = nullptr;
    if (result == Result::Ok) result = CheckRect(id, rect, surface);
    if (result != Result::Ok) return result;
    // An empty rect fills nothing.
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto row = surface->pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface->desc.width;
        std::fill(row + rect.left, row + rect.right, argb);
    }
    return Result::Ok;
}

Result RecordingDevice::Copy(SurfaceId sourceId, const Rect& sourceRect, SurfaceId targetId, const Rect& targetRect) {
    Result result = Record("Copy", std::to_string(sourceId) + "," + std::to_string(targetId));
    Surface* source = nullptr;
    Surface* target = nullptr;
    if (result == Result::Ok) result = CheckRect(sourceId, sourceRect, source);
    if (result == Result::Ok) result = CheckRect(targetId, targetRect, target);
    if (result != Result::Ok) return result;
    // There is no stretching: sizes that differ are rejected after the call has been logged.
    if (sourceRect.Width() != targetRect.Width() || sourceRect.Height() != targetRect.Height()) {
        return Result::InvalidArgument;
    }
    // Reading into a separate buffer first means a copy within one surface sees the source as it
    // was, even where the rects overlap.
    std::vector<uint32_t> pixels(static_cast<size_t>(sourceRect.Width()) * sourceRect.Height());
    ReadPixels(sourceId, sourceRect, pixels.data());
    for (int y = 0; y < targetRect.Height(); ++y) {
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(y) * targetRect.Width(),
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * targetRect.Width(),
                  target->pixels.begin() + static_cast<std::ptrdiff_t>(targetRect.top + y) * target->desc.width +
                      targetRect.left);
    }
    return Result::Ok;
}

// This is not recorded, so Copy's internal read adds no line to the log and consumes no scripted
// result.
Result RecordingDevice::ReadPixels(SurfaceId id, const Rect& rect, uint32_t* pixels) {
    Surface* surface = nullptr;
    Result result = CheckRect(id, rect, surface);
    if (result != Result::Ok) return result;
    if (!pixels) return Result::InvalidArgument;
    for (int y = 0; y < rect.Height(); ++y) {
        auto row = surface->pixels.begin() + static_cast<std::ptrdiff_t>(rect.top + y) * surface->desc.width;
        std::copy(row + rect.left, row + rect.right, pixels + static_cast<size_t>(y) * rect.Width());
    }
    return Result::Ok;
}

bool RecordingDevice::IsSurfaceLost(SurfaceId id) {
    // An unknown id counts as not lost.
    Surface* surface = Find(id);
    return surface && surface->lost;
}

Result RecordingDevice::RestoreSurface(SurfaceId id) {
    Result result = Record("RestoreSurface", std::to_string(id));
    Surface* surface = Find(id);
    // The call is logged before the lookup. An unknown id returns InvalidArgument even when a
    // failure was scripted, and a scripted failure leaves the surface lost.
    if (!surface) return Result::InvalidArgument;
    if (result == Result::Ok) surface->lost = false;
    return result;
}

}  // namespace display
