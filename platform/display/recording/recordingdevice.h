// A display device for tests: it records every call by name, keeps surfaces
// as plain pixels, and answers with results, desktop, adapters and
// capabilities that the test scripts.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/display/device.h"

namespace display {

// Surfaces live only as pixel arrays in memory, and each call answers what the test scripted.
class RecordingDevice : public Device {
public:
    RecordingDevice();

    // The next call of this name answers result (queued in order); unscripted
    // calls answer Ok.
    void Script(const std::string& call, Result result);
    // The recorded calls in order; Count counts in this list, and ClearCalls empties it without
    // touching scripted results.
    const std::vector<std::string>& GetCalls() const { return mCalls; }
    // How many calls of this name were made.
    int Count(const std::string& call) const;
    void ClearCalls() { mCalls.clear(); }

    void SetDesktop(const DesktopMode& mode) { mDesktop = mode; }
    void SetAdapterCount(int count) { mAdapterCount = count; }
    void SetModeDepths(std::vector<int> depths) { mModeDepths = std::move(depths); }
    void SetDisplayCaps(const DisplayCaps& caps) { mDisplayCaps = caps; }
    void SetDeviceDesc(const DeviceDesc& desc) { mDeviceDesc = desc; }
    void SetIdentifier(const Identifier& identifier) { mIdentifier = identifier; }
    void SetExactPixelCentres(bool exact) { mExactPixelCentres = exact; }
    void SetWindowBounds(const Rect& bounds) { mWindowBounds = bounds; }
    void SetPresentRect(const Rect& shown) { mPresentRect = shown; }
    // Surfaces keep a lost flag of their own; see Surface below.
    void MarkLost(SurfaceId surface);

    // The stored mode depth, 0 as constructed.
    int GetDisplayModeDepth() const { return mModeDepth; }
    bool GetVSync() const { return mVSync; }

    DesktopMode GetDesktopMode() override;
    bool SelectAdapter(int index) override;
    std::vector<int> GetModeDepths(int width, int height) override;
    Result SetDisplayMode(int width, int height, int bitsPerPixel) override;
    Result CreateScreen(const ScreenSetup& setup) override;
    void DestroyScreen() override;
    Rect GetWindowBounds() override;
    Rect GetPresentRect() override;
    Result Present() override;
    Result GetFlipStatus() override;
    void SetVSync(bool on) override;
    Result TestCooperativeLevel() override;
    Result RestoreAllSurfaces() override;
    DisplayCaps GetDisplayCaps() override;
    DeviceDesc GetDeviceDesc() override;
    Identifier GetIdentifier() override;
    // False unless set: what it would draw is measured, as on unknown hardware.
    bool HasExactPixelCentres() const override { return mExactPixelCentres; }
    // It fills no pixels.
    FrameStats GetFrameStats() const override { return {}; }
    // Frame groups are ignored.
    void SetFrameGroup(const std::string&) override {}
    // It presents nothing.
    void SetRepeatingFrame(bool) override {}

    Result BeginScene() override;
    Result EndScene() override;
    Result SetViewport(const Viewport& viewport) override;
    // Stored only so that tests can read it back through GetClip.
    void SetClip(const Rect& clip) override { mClip = clip; }
    const Rect& GetClip() const { return mClip; }
    void SetTransform(Transform which, const Matrix& matrix) override;
    void SetMaterial(const Material& material) override;
    const DrawStates& GetStates() const override { return mStates; }
    void SetStates(const DrawStates& states) override;
    void SetTexture(SurfaceId texture) override;
    Result SetRenderTarget(SurfaceId target) override;
    Result Draw(Primitive type, VertexKind kind, const Vertex* vertices, int count) override;
    Result DrawIndexed(Primitive type, VertexKind kind, const Vertex* vertices, int count, const uint16_t* indices,
                       int indexCount) override;

    Result CreateSurface(const SurfaceDesc& desc, SurfaceId& surface) override;
    void ReleaseSurface(SurfaceId surface) override;
    bool GetSurfaceDesc(SurfaceId surface, SurfaceDesc& desc) override;
    Result Upload(SurfaceId surface, const uint32_t* pixels, int pitch, int rows) override;
    Result Lock(SurfaceId surface, uint32_t*& pixels, int& pitch) override;
    Result Unlock(SurfaceId surface) override;
    Result ColorFill(SurfaceId surface, const Rect& rect, uint32_t argb) override;
    Result Copy(SurfaceId source, const Rect& sourceRect, SurfaceId target, const Rect& targetRect) override;
    Result ReadPixels(SurfaceId surface, const Rect& rect, uint32_t* pixels) override;
    bool IsSurfaceLost(SurfaceId surface) override;
    Result RestoreSurface(SurfaceId surface) override;

private:
    // Pixels are kept as 32-bit values, the form Upload, Lock and ReadPixels exchange, whatever
    // the format.
    struct Surface {
        SurfaceDesc desc;
        std::vector<uint32_t> pixels;
        bool lost = false;
    };

    // Records the call and answers its scripted result.
    Result Record(const std::string& call, const std::string& arguments = "");
    // Surfaces are held in a std::map, so a pointer to one stays valid while others are created or
    // released.
    Surface* Find(SurfaceId id);
    // Answers a Result and passes the surface found through the reference.
    Result CheckRect(SurfaceId id, const Rect& rect, Surface*& surface);

    std::vector<std::string> mCalls;
    // One queue per call name, used first in, first out: two scripted SurfaceLost results for
    // Present answer the first two Presents, and the third answers Ok.
    std::map<std::string, std::deque<Result>> mScripted;
    // 1024 by 768, more than 256 colours, 60 Hz.
    DesktopMode mDesktop{1024, 768, -1, 60};
    int mAdapterCount = 1;
    // Each mode offers 32 and 16 bits per pixel unless set otherwise.
    std::vector<int> mModeDepths{32, 16};
    // Total and free video memory read as not measurable, and vertical-blank waits are offered.
    DisplayCaps mDisplayCaps{0xFFFFFFFF, 0xFFFFFFFF, 1};
    // Hardware rasterization and transform are on, textures may be up to 4096 wide and high at any
    // aspect ratio and need not be square, with one texture memory and Gouraud specular.
    DeviceDesc mDeviceDesc{1, 1, 4096, 4096, 4096, 0, 0, 1};
    bool mExactPixelCentres = false;
    Identifier mIdentifier;
    Rect mWindowBounds;
    Rect mPresentRect;
    Rect mClip;
    int mModeDepth = 0;
    bool mVSync = false;
    DrawStates mStates;
    std::map<SurfaceId, Surface> mSurfaces;
    // Starts at 2, past kNoSurface (0) and kBackBuffer (1).
    SurfaceId mNextId = kBackBuffer + 1;
};

}  // namespace display
