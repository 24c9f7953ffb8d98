// The display device on OpenGL 3.3 core. The back buffer is a framebuffer of
// the display's size, copied into the window at Present (drawn scaled and
// letterboxed in full screen); with antialiasing it draws into multisampled buffers that are
// resolved into it before anything reads it. Small textures share pages
// (GlPages), and draws from the same GL texture with the same states,
// transforms and viewport are gathered into one indexed draw call.
// gldevice.cpp holds the set-up and the draws, gldevicesurfaces.cpp the
// surfaces, gldevicepresent.cpp the present and gldevicestats.cpp the
// frame statistics.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/display/batch.h"
#include "platform/display/device.h"
#include "platform/display/drawshortcuts.h"
#include "platform/display/opengl/glpages.h"
#include "platform/display/opengl/glpresentprogram.h"
#include "platform/display/opengl/glprogram.h"
#include "platform/display/x11/glxsubbuffer.h"

namespace display {

class GlDevice : public Device {
public:
    GlDevice() = default;
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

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
    // Core OpenGL fixes its pixel centres and line rule.
    bool HasExactPixelCentres() const override { return true; }
    FrameStats GetFrameStats() const override { return mLastFrame; }
    void SetFrameGroup(const std::string& name) override;
    void SetRepeatingFrame(bool repeating) override { mRepeatingFrame = repeating; }

    Result BeginScene() override;
    Result EndScene() override;
    Result SetViewport(const Viewport& viewport) override;
    void SetClip(const Rect& clip) override;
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

    // Drops every GL texture as a lost device would: the surfaces report
    // themselves lost until restored, and so does the screen.
    void SimulateLoss();
    // One draw call for every Draw, to measure what batching saves.
    void SetFlushEveryDraw(bool on) { mFlushEveryDraw = on; }
    // GL draw calls made so far.
    uint64_t GetDrawCallCount() const { return mDrawCalls; }
    // SetTexture calls so far that changed the texture.
    uint64_t GetTextureChangeCount() const { return mTextureChanges; }
    // Sends what is gathered to GL.
    void Flush();

private:
    struct Surface {
        SurfaceDesc desc;
        GLuint texture = 0, framebuffer = 0, depth = 0;
        // A multisampled surface draws into the sample framebuffer (its
        // colour and the depth buffer); the texture keeps the resolved
        // pixels that reads, copies and presents use.
        int samples = 0;
        GLuint sampleFramebuffer = 0, sampleColor = 0;
        // Draws went to the samples since the texture was last resolved.
        bool samplesAhead = false;
        std::vector<uint32_t> pixels;  // CPU-only surfaces, and GL surfaces while locked
        bool locked = false;
        bool lost = false;
        // Alpha is stored though the format has none: the back buffer keeps
        // what render targets draw, and reads back opaque.
        bool keepsAlpha = false;
        // An opaque texture of its own stores alpha 255 beside its colour:
        // the back buffer's format, so that a copy from it into the back
        // buffer is a plain copy.
        bool opaqueAlpha = false;
        // On a page instead of in a texture of its own.
        GlPages::Slot slot;
        // Every texel's alpha is 255, so drawing it needs no blending.
        bool opaque = false;
    };

    bool MakeContext(SDL_Window* window);
    bool MakeDeviceObjects();
    Surface* Find(SurfaceId id);
    Rect PresentRectOf(const Surface& back) const;
    bool IsGl(const Surface& surface) const { return surface.desc.kind != SurfaceKind::Simple; }
    // The back buffer, multisampled when the setup asks for antialiasing.
    Result MakeBackBuffer(const ScreenSetup& setup);
    Result MakeGlObjects(Surface& surface);
    Result MakeOwnTexture(Surface& surface);
    // The GL texture the surface's pixels are in, and where.
    GLuint TextureOf(const Surface& surface) const;
    Rect InTexture(const Surface& surface, const Rect& rect) const;
    // After a write into a surface on a page: its gutter follows its edge.
    void AfterWrite(Surface& surface);
    // The current texture if a draw can sample it, else null. A surface on a
    // page moves to a texture of its own first when the draw would read
    // past its gutter or repeat it.
    Surface* TextureToDraw(const Vertex* vertices, int count);
    void MoveOffPage(Surface& surface);
    // Depth, and with samples their colour and framebuffer, of a render target.
    Result MakeDrawBuffers(Surface& surface);
    void DropGlObjects(Surface& surface);
    GLuint FramebufferOf(Surface& surface);
    // Where draws into the surface go.
    GLuint DrawFramebufferOf(Surface& surface);
    // The surface's framebuffer, with what was drawn into its samples.
    GLuint ReadFramebufferOf(Surface& surface);
    // After a write into the texture of a multisampled surface: the same
    // pixels go to its samples.
    void PushToSamples(Surface& surface, const Rect& rect);
    Result CheckUsable(Surface* surface);
    void BindTarget();
    void ApplyGlStates(const DrawStates& states);
    // A batch of one quad that puts each texel as it is onto one pixel,
    // with nothing to blend, test or cull, goes as a copy between
    // framebuffers when both store the same format; false when it does not.
    void DrawBatch(const DrawStates& states, const GlProgram::Inputs& inputs);
    bool SplitsOpaqueRuns(const DrawStates& states) const;
    void DrawIndices(const DrawStates& states, const GlProgram::Inputs& inputs, size_t first, size_t count);
    bool CopyInsteadOfDraw(const DrawStates& states, const GlProgram::Inputs& inputs);
    // The target pixels of the batch's one quad and the texel offset; false
    // when the quad is not an axis-aligned rectangle on whole pixels.
    bool QuadRect(const SurfaceDesc& source, Rect& rect, int& texelX, int& texelY) const;
    // The stored format of a surface of its own.
    static GLenum StorageFormat(const Surface& surface);
    // Alpha 255 again over the rectangle of an opaque-alpha surface.
    void MakeAlphaOpaque(Surface& surface, const Rect& rect);
    // Alpha is stored in the surface's texture, not read as 255.
    static bool StoresAlpha(const Surface& surface);
    // After a write of the rectangle whose texels were all opaque or not.
    void NoteWrite(Surface& surface, const Rect& rect, bool opaqueTexels);
    // Adds what the draw's vertices (their landings in mLandings) share with
    // the batch.
    void AddTraits(const Surface* texture, const Vertex* vertices, int count);
    Matrix WorldViewProjection() const;
    // Adds the triangles of the batch from firstIndex on, the landings of
    // their vertices in mLandings from firstVertex on, to the frame's pixels,
    // a draw over the whole back buffer to its full-screen passes.
    void CountFill(size_t firstIndex, size_t firstVertex);
    // A clear or copy of the rectangle of a surface.
    void CountWrite(const Rect& rect);
    bool CoversScreen(const Rect& rect) const;
    // A write into the surface: on the back buffer, part of what the next
    // present shows.
    void Damage(SurfaceId surface, const Rect& rect);
    bool IsClipped() const { return mTarget == kBackBuffer && mClip.Width() > 0 && mClip.Height() > 0; }
    // Within the clip while one is set.
    Rect Clipped(const Rect& rect) const;
    void ClearLetterbox(const Rect& shown);
    // The part of the window (rows from the bottom) where the back buffer
    // shows over `shown`: copied when shown at its size, else drawn.
    void ShowPart(Surface& back, const Rect& shown, const Rect& part);
    // The back buffer stretched over the window's rectangle.
    void DrawBackBuffer(const Surface& back, const Rect& shown);
    // The frame's counts become the last frame's.
    void EndFrameStats();
    // The frame's group of the current name, added when the frame has none.
    size_t CurrentGroup();
    // Pixels written for the group, in its count and the frame's.
    void AddFill(double pixels, size_t group);
    // A GL draw call made for the group.
    void CountDrawCall(size_t group);
    void ReleaseAll();

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    GlProgram mProgram;
    GlPresentProgram mPresentProgram;
    GLuint mVertexArray = 0, mVertexBuffer = 0, mIndexBuffer = 0, mSampler = 0;
    ScreenSetup mSetup;
    int mBitsPerPixel = 32;
    bool mVSync = false;

    std::map<SurfaceId, Surface> mSurfaces;
    SurfaceId mNextId = kBackBuffer + 1;
    SurfaceId mTexture = kNoSurface;
    SurfaceId mTarget = kBackBuffer;
    GlPages mPages;

    DrawStates mStates;
    Matrix mWorld, mView, mProjection;
    Material mMaterial;
    Viewport mViewport;

    Batch mBatch;
    GLuint mBatchTexture = 0;
    SurfaceId mBatchSurface = kNoSurface;
    bool mBatchMipmapped = false;
    BatchTraits mBatchTraits;
    std::vector<Landing> mLandings;  // of the draw being added
    VertexKind mBatchKind = VertexKind::Transformed;
    Batch::Shape mBatchShape = Batch::Shape::Triangles;
    bool mFlushEveryDraw = false;
    uint64_t mDrawCalls = 0;
    uint64_t mTextureChanges = 0;
    GLuint mDrawnTexture = 0;
    FrameStats mFrame, mLastFrame;
    GlxSubBuffer mSubBuffer;
    // The window is a pixel buffer: what a present draws into it stays.
    bool mWindowKeepsPixels = false;
    // The back buffer's parts written since the last present, one for each
    // clip that was drawn in; whether a write outside a clip made it the
    // whole frame, and where the last present showed it (another place
    // shows the whole frame).
    std::vector<Rect> mDamage;
    bool mClipDamaged = false;
    bool mDamageWhole = true;
    // Writes to the back buffer repeat what it holds and damage nothing.
    bool mRepeatingFrame = false;
    Rect mClip;
    Rect mShownBefore;
    std::string mGroupName;
    // Indices into the frame's groups; kNoGroup until the frame has the
    // current one.
    static constexpr size_t kNoGroup = SIZE_MAX;
    size_t mGroup = kNoGroup;
    size_t mBatchGroup = kNoGroup;
};

}  // namespace display
