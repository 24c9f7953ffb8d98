/*
 * Turns a fixed-function style drawing interface into OpenGL work on an SDL window. Surfaces live
 * in a map keyed by id: each either holds CPU pixels or GL objects (its own texture, or a slot on
 * a shared page, plus lazily made framebuffers and, when antialiased, multisampled renderbuffers).
 * Draws gather into one batch that is flushed whenever the texture, vertex kind, shape, states,
 * transforms, viewport, clip or target change; a flush either blits, draws opaque runs apart, or
 * issues one indexed draw. Writes keep each surface's opacity, the frame's fill statistics by
 * group and the back buffer's damage up to date, and Present uses that damage to redraw the window
 * whole or in parts. CreateScreen must succeed before drawing, since it makes the context, device
 * objects and back buffer.
 */
#include "platform/display/gldevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/display/fullscreen.h"
#include "platform/display/glerrors.h"
#include "platform/display/presentpart.h"

namespace display {

namespace {

// Past this many vertices a batch is sent even without a change.
constexpr size_t kMaxBatchVertices = 65536;
// Opaque triangles in a row that earn a draw call without blending: a
// software rasteriser saves reading the target on each of their pixels.
constexpr size_t kMinOpaqueRun = 8;
// Samples per pixel of an antialiased back buffer, at most.
constexpr int kAntialiasSamples = 4;
// Textures up to this size on both sides go on shared pages.
constexpr int kMaxPagedSide = 512;

// Storage format for a surface format. keepsAlpha widens X8R8G8B8 to RGBA8 so the alpha byte is
// stored; without it X8R8G8B8 falls through to RGB8. R5G6B5 and A4R4G4B4 ignore keepsAlpha.
GLenum InternalFormat(Format format, bool keepsAlpha) {
    if (keepsAlpha && format == Format::X8R8G8B8) return GL_RGBA8;
    switch (format) {
        case Format::A8R8G8B8: return GL_RGBA8;
        case Format::R5G6B5: return GL_RGB565;
        case Format::A4R4G4B4: return GL_RGBA4;
        case Format::X8R8G8B8: break;
    }
    // X8R8G8B8 without keepsAlpha, and any value the switch does not list, end up as RGB8.
    return GL_RGB8;
}

// Unlisted blend values map to GL_ONE.
GLenum BlendFactor(Blend blend) {
    switch (blend) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Clamp and any unlisted address mode map to clamp-to-edge.
GLint AddressMode(Address address) {
    switch (address) {
        case Address::Wrap: return GL_REPEAT;
        case Address::Mirror: return GL_MIRRORED_REPEAT;
        case Address::Clamp: break;
    }
    return GL_CLAMP_TO_EDGE;
}

// One byte of an ARGB word as 0..1. Example: 0x80FF0000 gives 1.0 at shift 16 and 128/255, about
// 0.502, at shift 24.
float Channel(uint32_t argb, int shift) {
    return ((argb >> shift) & 255) / 255.0f;
}

// Rejects negative or inverted rectangles and those past the surface's edges; an empty one such as
// {5,5,5,9} passes. On a 640x480 surface {0,0,640,480} passes and {0,0,641,480} fails.
bool Inside(const Rect& rect, const SurfaceDesc& desc) {
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
           rect.right <= desc.width && rect.bottom <= desc.height;
}

// Whether every pixel of the rows has alpha 255.
bool AllOpaque(const uint32_t* pixels, int pitch, int width, int height) {
    // pitch counts pixels between rows, not bytes.
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        if (!std::all_of(row, row + width, [](uint32_t pixel) { return pixel >> 24 == 255; })) return false;
    }
    return true;
}

// The rows as one block with every alpha 255.
std::vector<uint32_t> WithOpaqueAlpha(const uint32_t* pixels, int pitch, int width, int height) {
    // The result is packed: its pitch equals width, whatever the source pitch was.
    std::vector<uint32_t> opaque(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        std::transform(row, row + width, opaque.begin() + static_cast<ptrdiff_t>(y) * width,
                       [](uint32_t pixel) { return pixel | 0xFF000000u; });
    }
    return opaque;
}

// Takes the first pending GL error, then ClearGlErrors drops any others so the next check starts
// from a clean state. Out of memory becomes OutOfVideoMemory; every other error becomes Failed.
Result GlResult() {
    GLenum error = glGetError();
    ClearGlErrors();
    if (error == GL_NO_ERROR) return Result::Ok;
    return error == GL_OUT_OF_MEMORY ? Result::OutOfVideoMemory : Result::Failed;
}

// Samples an antialiased back buffer gets; 0 when the driver offers none.
int AntialiasSamples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Capped at kAntialiasSamples. Example: a driver reporting 8 gives 4, one reporting 2 gives 2,
    // one reporting 1 or 0 gives 0.
    return most >= 2 ? std::min(most, kAntialiasSamples) : 0;
}

// Samples 0 makes a plain renderbuffer.
GLuint NewRenderbuffer(GLenum format, int samples, int width, int height) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // With samples 0 the GL call makes a single-sampled renderbuffer. The new renderbuffer is left
    // bound.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return renderbuffer;
}

// Pixel for pixel between two framebuffers of one surface; a multisampled
// source is resolved on the way. Leaves both bound.
void CopyPixels(GLuint from, GLuint to, const Rect& rect) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Source and destination rectangles are the same size, which a resolving blit needs; NEAREST
    // keeps pixels unfiltered.
    glBlitFramebuffer(rect.left, rect.top, rect.right, rect.bottom, rect.left, rect.top, rect.right, rect.bottom,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

// The context is made current first so the deletions in ReleaseAll act on this device's objects;
// without a context there is nothing to delete.
GlDevice::~GlDevice() {
    if (!mContext) return;
    SDL_GL_MakeCurrent(mWindow, mContext);
    ReleaseAll();
    SDL_GL_DeleteContext(mContext);
}

// Drops every surface's GL objects before the device-wide ones; the caller must have the context
// current.
void GlDevice::ReleaseAll() {
    for (auto& entry : mSurfaces) DropGlObjects(entry.second);
    mSurfaces.clear();
    glDeleteSamplers(1, &mSampler);
    glDeleteBuffers(1, &mVertexBuffer);
    glDeleteBuffers(1, &mIndexBuffer);
    glDeleteVertexArrays(1, &mVertexArray);
    mProgram.Release();
    mPresentProgram.Release();
}

// Reads display 0's desktop mode; on failure a default DesktopMode is returned. The third field is
// a palette size for depths up to 8 bits (8 bits gives 256) and -1 for deeper modes.
DesktopMode GlDevice::GetDesktopMode() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return {mode.w, mode.h, bits <= 8 ? 1 << bits : -1, mode.refresh_rate};
}

bool GlDevice::SelectAdapter(int index) {
    // Only adapter 0 is accepted.
    return index == 0;
}

std::vector<int> GlDevice::GetModeDepths(int, int) {
    // Full screen keeps the desktop mode and scales the frame into it, so every
    // size is offered at both depths.
    return {32, 16};
}

Result GlDevice::SetDisplayMode(int, int, int bitsPerPixel) {
    // No mode is changed here; the depth only picks the back buffer's format in MakeBackBuffer.
    // Example: 15 or 16 gives 16, 24 gives 32.
    mBitsPerPixel = bitsPerPixel <= 16 ? 16 : 32;
    return Result::Ok;
}

// A second call reuses the existing context and only moves it to the new window. The first call
// creates the context, the device objects and the sub-buffer; if the objects fail the context is
// deleted, so a later call starts over.
bool GlDevice::MakeContext(SDL_Window* window) {
    if (mContext) {
        mWindow = window;
        return SDL_GL_MakeCurrent(window, mContext) == 0;
    }
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlDevice: no OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    mWindow = window;
    if (!MakeDeviceObjects()) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
        return false;
    }
    // Only reached when the context is first made, so the sub-buffer is set up once.
    mSubBuffer.Init(window);
    return true;
}

// Builds both programs and then one vertex array whose buffers stay bound for every batch.
// Attribute 0 is four floats from x, attribute 1 two unsigned integers from diffuse passed as
// integers rather than normalised, attribute 2 two floats from u. Sampler object 0 overrides each
// texture's own parameters, so ApplyGlStates sets filtering and wrapping on it. If the second
// program fails the first is released so nothing is left half built.
bool GlDevice::MakeDeviceObjects() {
    if (!mProgram.Build()) return false;
    if (!mPresentProgram.Build()) {
        mProgram.Release();
        return false;
    }
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mIndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribIPointer(1, 2, GL_UNSIGNED_INT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, diffuse)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glGenSamplers(1, &mSampler);
    glBindSampler(0, mSampler);
    // Flat-shaded outputs take the first vertex of each primitive.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    // LEQUAL lets a pixel at equal depth pass, so a surface drawn twice at the same depth is not
    // rejected.
    glDepthFunc(GL_LEQUAL);
    return true;
}

// Order matters: the context must exist before DestroyScreen can flush and release the old back
// buffer, and the back buffer must exist before it is bound, given a viewport and cleared.
Result GlDevice::CreateScreen(const ScreenSetup& setup) {
    if (!setup.window || setup.width <= 0 || setup.height <= 0) return Result::InvalidArgument;
    if (!MakeContext(setup.window)) return Result::Failed;
    DestroyScreen();
    if (setup.fullScreen) {
        EnterFullScreen(setup.window);
    } else {
        LeaveFullScreen(setup.window);
        // A window the caller already placed keeps its size.
        if (!setup.placed) SDL_SetWindowSize(setup.window, setup.width, setup.height);
    }
    SDL_GL_SetSwapInterval(mVSync ? 1 : 0);
    mSetup = setup;
    Result made = MakeBackBuffer(setup);
    if (made != Result::Ok) return made;
    mDamageWhole = true;
    mTarget = kBackBuffer;
    BindTarget();
    // Reset so SetViewport does not find the viewport unchanged and skip the glViewport and
    // glDepthRange calls on the new buffer.
    mViewport = {};
    SetViewport({0, 0, setup.width, setup.height, 0, 1});
    // The new back buffer starts black with alpha 0; the result of that clear is the result of
    // CreateScreen.
    return ColorFill(kBackBuffer, {0, 0, setup.width, setup.height}, 0);
}

// A 16-bit mode gets an R5G6B5 back buffer, otherwise X8R8G8B8 stored with alpha because
// keepsAlpha is set. Asking for antialiasing when the driver offers no samples fails without
// making any object.
Result GlDevice::MakeBackBuffer(const ScreenSetup& setup) {
    int samples = setup.antialias ? AntialiasSamples() : 0;
    Surface& back = mSurfaces[kBackBuffer];
    back.desc = {setup.width, setup.height, mBitsPerPixel == 16 ? Format::R5G6B5 : Format::X8R8G8B8,
                 SurfaceKind::RenderTarget, false};
    back.keepsAlpha = true;
    back.samples = samples;
    Result made = setup.antialias && samples == 0 ? Result::Failed : MakeGlObjects(back);
    if (made == Result::Ok) return made;
    // On failure the entry is removed, so Find(kBackBuffer) is null and BeginScene and Present
    // report NoObject.
    mSurfaces.erase(kBackBuffer);
    if (!setup.antialias) return made;
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlDevice: no multisampled back buffer (%d samples)", samples);
    // Plain, the screen may still fit: even out of memory is no reason to
    // give up on this mode before the caller tries without samples.
    return Result::Failed;
}

void GlDevice::DestroyScreen() {
    if (!mContext) return;
    // Gathered draws go to the old back buffer before it is released.
    Flush();
    ReleaseSurface(kBackBuffer);
}

// Screen coordinates of the window. Example: at (100,50) with size 800x600 it gives
// {100,50,900,650}.
Rect GlDevice::GetWindowBounds() {
    if (!mWindow) return {};
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(mWindow, &x, &y);
    SDL_GetWindowSize(mWindow, &width, &height);
    return {x, y, x + width, y + height};
}

// Drawable size is in pixels and can differ from the window size. A window shows the back buffer
// stretched over the whole drawable; full screen keeps its shape. Example: 640x480 into 1920x1080
// gives width min(1920, 1080*640/480 = 1440) = 1440 and height min(1080, 1920*480/640 = 1440) =
// 1080, centred at x = 240: {240,0,1680,1080}. Integer division truncates.
Rect GlDevice::PresentRectOf(const Surface& back) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(mWindow, &windowWidth, &windowHeight);
    int width = windowWidth, height = windowHeight;
    if (mSetup.fullScreen) {
        // Letterbox: the largest frame of the back buffer's shape that fits.
        width = std::min(windowWidth, windowHeight * back.desc.width / back.desc.height);
        height = std::min(windowHeight, windowWidth * back.desc.height / back.desc.width);
    }
    int x = (windowWidth - width) / 2, y = (windowHeight - height) / 2;
    return {x, y, x + width, y + height};
}

Rect GlDevice::GetPresentRect() {
    const Surface* back = Find(kBackBuffer);
    if (!back || !mWindow) return {};
    return PresentRectOf(*back);
}

// Flushes, resolves samples, then either redraws the whole window and swaps, or copies only the
// damaged parts through the sub-buffer, and finally closes the frame's statistics.
Result GlDevice::Present() {
    Surface* back = Find(kBackBuffer);
    Result usable = CheckUsable(back);
    if (usable != Result::Ok) return usable;
    Flush();
    // Resolves the samples into the texture drawn below.
    ReadFramebufferOf(*back);
    Rect shown = PresentRectOf(*back);
    // The window keeps the last frame only where the last present put it,
    // and only a copy of part of the frame keeps the rest of the window.
    bool whole = mDamageWhole || !mSubBuffer.IsAvailable() || shown != mShownBefore;
    std::vector<Rect> parts;
    if (!whole) {
        for (const Rect& damage : mDamage) {
            // Each damaged rectangle of the back buffer becomes a window rectangle; empty results
            // are dropped.
            Rect part = PresentPart(damage, back->desc.width, back->desc.height, shown);
            if (part.Width() > 0 && part.Height() > 0) parts.push_back(part);
        }
    }
    // Damage is consumed on every path, including the one that shows nothing.
    mDamage.clear();
    mDamageWhole = false;
    mShownBefore = shown;
    // Nothing drawn since the last present: no draw and no swap, but the frame's statistics still
    // close.
    if (!whole && parts.empty()) {
        EndFrameStats();
        return GlResult();
    }
    // Draws into the window's own framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The present's own fill is counted under the group named "present".
    SetFrameGroup("present");
    if (whole) {
        ClearLetterbox(shown);
        DrawBackBuffer(*back, shown);
        AddFill(static_cast<double>(shown.Width()) * shown.Height(), CurrentGroup());
        ++mFrame.fullScreenPasses;
    }
    // When whole is true the parts list is empty, so only the scissor state is toggled.
    glEnable(GL_SCISSOR_TEST);
    for (const Rect& part : parts) {
        glScissor(part.left, part.top, part.Width(), part.Height());
        DrawBackBuffer(*back, shown);
        AddFill(static_cast<double>(part.Width()) * part.Height(), CurrentGroup());
    }
    glDisable(GL_SCISSOR_TEST);
    EndFrameStats();
    // A whole frame is swapped; parts are shown only through the sub-buffer.
    if (whole) SDL_GL_SwapWindow(mWindow);
    for (const Rect& part : parts) mSubBuffer.Show(part.left, part.top, part.Width(), part.Height());
    // The present left framebuffer 0 bound; the device's target is bound again for later draws.
    BindTarget();
    return GlResult();
}

// Only a letterboxed frame leaves bars of the window to clear.
void GlDevice::ClearLetterbox(const Rect& shown) {
    // The scissor is turned off so the clear reaches the whole window.
    glDisable(GL_SCISSOR_TEST);
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(mWindow, &windowWidth, &windowHeight);
    // A shown rectangle covering the whole drawable leaves no bars, so nothing is cleared or
    // counted.
    if (shown.left <= 0 && shown.top <= 0 && shown.Width() >= windowWidth && shown.Height() >= windowHeight) return;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    AddFill(static_cast<double>(windowWidth) * windowHeight, CurrentGroup());
    ++mFrame.fullScreenPasses;
}

// Draws the back buffer's texture over the shown rectangle with the present program, asking it to
// scale when the sizes differ, then puts back the device's vertex array, sampler and viewport that
// the present draw replaced.
void GlDevice::DrawBackBuffer(const Surface& back, const Rect& shown) {
    glViewport(shown.left, shown.top, shown.Width(), shown.Height());
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    mPresentProgram.Draw(TextureOf(back), shown.Width() != back.desc.width || shown.Height() != back.desc.height);
    // The device's own objects for the draws that follow.
    glBindVertexArray(mVertexArray);
    glBindSampler(0, mSampler);
    // The present program took over, so mProgram is told to forget what it had current.
    mProgram.ForgetCurrent();
    glViewport(mViewport.x, mViewport.y, mViewport.width, mViewport.height);
}

// Keeps the finished frame for callers, starts an empty one, and returns the group name to empty
// for the next frame.
void GlDevice::EndFrameStats() {
    mLastFrame = mFrame;
    mFrame = {};
    SetFrameGroup(std::string());
}

Result GlDevice::GetFlipStatus() {
    // Swapping returns once the frame is handed over, so a flip is always done.
    return Result::Ok;
}

void GlDevice::SetVSync(bool on) {
    // Stored so CreateScreen applies it to a later context; applied now only when a context
    // exists.
    mVSync = on;
    if (mContext) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

Result GlDevice::TestCooperativeLevel() {
    // Only whether a context exists is checked.
    return mContext ? Result::Ok : Result::NoObject;
}

Result GlDevice::RestoreAllSurfaces() {
    // Every lost surface is tried even after a failure; a failing result replaces the returned
    // result, so the last failure is reported.
    Result result = Result::Ok;
    for (auto& entry : mSurfaces) {
        if (!entry.second.lost) continue;
        Result restored = RestoreSurface(entry.first);
        if (restored != Result::Ok) result = restored;
    }
    return result;
}

DisplayCaps GlDevice::GetDisplayCaps() {
    // Core GL has no measure of video memory; the driver manages it.
    return {0xFFFFFFFF, 0xFFFFFFFF, 1};
}

DeviceDesc GlDevice::GetDeviceDesc() {
    GLint maxSize = 0;
    // Without a context the sizes report 0.
    if (mContext) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    uint32_t size = static_cast<uint32_t>(maxSize);
    return {1, 1, size, size, size, 0, 0, 1};
}

Identifier GlDevice::GetIdentifier() {
    Identifier identifier;
    if (!mContext) return identifier;
    // glGetString may return null; that gives an empty string.
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    identifier.driver = text(GL_VENDOR);
    identifier.description = text(GL_RENDERER) + " " + text(GL_VERSION);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    identifier.versionHigh = static_cast<uint32_t>(major);
    identifier.versionLow = static_cast<uint32_t>(minor);
    return identifier;
}

Result GlDevice::BeginScene() {
    // Checks the back buffer, not the current target.
    return CheckUsable(Find(kBackBuffer));
}

Result GlDevice::EndScene() {
    // Sends the gathered batch so the scene's draws reach GL before the caller goes on.
    Flush();
    return mContext ? Result::Ok : Result::NoObject;
}

// Rejects an empty size or a negative origin. An unchanged viewport returns without flushing;
// otherwise the batch is flushed first because Flush reads mViewport for the gathered draws.
// Without a context the viewport is only stored.
Result GlDevice::SetViewport(const Viewport& viewport) {
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.x < 0 || viewport.y < 0) {
        return Result::InvalidArgument;
    }
    if (viewport == mViewport) return Result::Ok;
    Flush();
    mViewport = viewport;
    if (mContext) {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glDepthRange(viewport.minZ, viewport.maxZ);
    }
    return Result::Ok;
}

void GlDevice::SetClip(const Rect& clip) {
    // Flushed first because DrawBatch scissors with mClip. Clearing mClipDamaged makes the next
    // damage start a new rectangle rather than widen one from the previous clip.
    Flush();
    mClip = clip;
    mClipDamaged = false;
}

// Intersects with the clip; the result can be empty or inverted, and callers test Width and
// Height. Example: {0,0,640,480} under clip {100,100,200,150} gives {100,100,200,150}.
Rect GlDevice::Clipped(const Rect& rect) const {
    if (!IsClipped()) return rect;
    return {std::max(rect.left, mClip.left), std::max(rect.top, mClip.top), std::min(rect.right, mClip.right),
            std::min(rect.bottom, mClip.bottom)};
}

void GlDevice::SetTransform(Transform which, const Matrix& matrix) {
    // Anything other than World or View selects the projection.
    Matrix& current = which == Transform::World ? mWorld : which == Transform::View ? mView : mProjection;
    if (current == matrix) return;
    // Flushed because Flush multiplies the current matrices for the gathered draws.
    Flush();
    current = matrix;
}

void GlDevice::SetMaterial(const Material& material) {
    if (material == mMaterial) return;
    Flush();
    mMaterial = material;
}

void GlDevice::SetStates(const DrawStates& states) {
    if (states == mStates) return;
    Flush();
    mStates = states;
}

void GlDevice::SetTexture(SurfaceId texture) {
    // No flush here: DrawIndexed compares the resolved GL texture with the batch's and flushes
    // only on a real change.
    if (texture == mTexture) return;
    mTexture = texture;
    ++mTextureChanges;
}

// Only render targets, the back buffer included, are accepted. The batch is flushed even when the
// target stays the same; a switch is counted only when it changes.
Result GlDevice::SetRenderTarget(SurfaceId target) {
    Surface* surface = Find(target);
    if (!surface || surface->desc.kind != SurfaceKind::RenderTarget) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    Flush();
    if (target != mTarget) ++mFrame.targetSwitches;
    mTarget = target;
    BindTarget();
    return Result::Ok;
}

Result GlDevice::Draw(Primitive type, VertexKind kind, const Vertex* vertices, int count) {
    return DrawIndexed(type, kind, vertices, count, nullptr, 0);
}

// Checks the target, resolves the texture (possibly moving it off its page), flushes when the
// batch cannot take the draw, appends it, then records the draw's landings, traits, fill and
// damage, and remaps texture coordinates for a paged texture.
Result GlDevice::DrawIndexed(Primitive type, VertexKind kind, const Vertex* vertices, int count,
                             const uint16_t* indices, int indexCount) {
    Result usable = CheckUsable(Find(mTarget));
    if (usable != Result::Ok) return usable;
    if (!vertices || count <= 0) return Result::InvalidArgument;
    Surface* texture = TextureToDraw(vertices, count);
    GLuint glTexture = texture ? TextureOf(*texture) : 0;
    // Example: 65,000 vertices gathered plus a draw of 1,000 makes 66,000, over kMaxBatchVertices,
    // so the batch is sent first.
    if (glTexture != mBatchTexture || kind != mBatchKind || Batch::ShapeOf(type) != mBatchShape ||
        mBatch.Vertices().size() + static_cast<size_t>(count) > kMaxBatchVertices) {
        Flush();
    }
    mBatchTexture = glTexture;
    // Kept so CopyInsteadOfDraw can find the source surface.
    mBatchSurface = texture ? mTexture : kNoSurface;
    mBatchMipmapped = texture && texture->desc.mipmaps;
    mBatchKind = kind;
    mBatchShape = Batch::ShapeOf(type);
    // A fresh batch records the group it is counted under and resets its traits, which AddTraits
    // then narrows over the batch's draws.
    if (mBatch.Empty()) {
        mBatchGroup = CurrentGroup();
        mBatchTraits = {};
    }
    // Where this draw starts in the batch, used by CountFill and MapTexCoords.
    size_t first = mBatch.Vertices().size(), firstIndex = mBatch.Indices().size();
    if (!mBatch.Append(type, vertices, count, indices, indexCount)) return Result::InvalidArgument;
    Matrix matrix = WorldViewProjection();
    // mLandings holds this draw's vertices only, while the batch's indices count from the batch's
    // start.
    mLandings.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) mLandings[i] = LandingOf(vertices[i], kind, matrix, mViewport);
    AddTraits(texture, vertices, count);
    if (mBatchShape == Batch::Shape::Triangles) CountFill(firstIndex, first);
    // The whole viewport, cut by the clip, is marked damaged rather than the triangles' own
    // bounds.
    Damage(mTarget, Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height}));
    if (texture && texture->slot.IsPlaced()) {
        // The surface's 0..1 becomes its slot on the page.
        const Rect& slot = texture->slot.rect;
        float side = static_cast<float>(mPages.SideOf(texture->slot));
        // Example: a slot {64,0,128,32} on a page of side 1024 scales u by 64/1024 = 0.0625 and v
        // by 32/1024 = 0.03125, and shifts u by 0.0625 and v by 0.
        mBatch.MapTexCoords(first, {slot.Width() / side, slot.Height() / side, slot.left / side, slot.top / side});
    }
    if (mFlushEveryDraw) Flush();
    return Result::Ok;
}

void GlDevice::Flush() {
    // Without a context the gathered draws are thrown away.
    if (mBatch.Empty() || !mContext) {
        mBatch.Clear();
        return;
    }
    DrawStates states = ShortcutStates(mStates, mBatchTraits);
    bool textured = mBatchTexture != 0;
    GlProgram::Inputs inputs;
    inputs.kind = mBatchKind;
    inputs.matrix = WorldViewProjection();
    inputs.viewport = mViewport;
    // Lit colour per channel: ambient light times material ambient plus emissive, capped at 1.
    // Shifts 16, 8, 0 take red, green, blue. Example: ambient 0xFF808080, material ambient 1,
    // emissive 0.2 gives 128/255 + 0.2, about 0.702.
    for (int i = 0; i < 3; ++i) {
        float ambient = Channel(mStates.ambient, 16 - 8 * i);
        inputs.litColor[i] = std::min(1.0f, ambient * mMaterial.ambient[i] + mMaterial.emissive[i]);
    }
    inputs.litColor[3] = mMaterial.diffuse[3];
    inputs.hasTexture = textured;
    inputs.diffuseWhite = mBatchTraits.diffuseWhite;
    inputs.states = &states;
    // A copied quad needs no draw; the batch is done.
    if (CopyInsteadOfDraw(states, inputs)) {
        mBatch.Clear();
        return;
    }
    DrawBatch(states, inputs);
    Surface* target = Find(mTarget);
    // The samples now hold pixels the plain texture lacks; the next read resolves them.
    if (target && target->sampleFramebuffer) target->samplesAhead = true;
    // Drawn pixels may carry alpha below 255, so a surface storing alpha is no longer known
    // opaque.
    if (target && StoresAlpha(*target)) target->opaque = false;
    mBatch.Clear();
}

// Uploads the whole batch on each flush. A texture bind is counted only when it differs from the
// last drawn one, across batches, under the group the batch began in.
void GlDevice::DrawBatch(const DrawStates& states, const GlProgram::Inputs& inputs) {
    const std::vector<Vertex>& vertices = mBatch.Vertices();
    const std::vector<uint32_t>& indices = mBatch.Indices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, mBatchTexture);
    if (mBatchTexture != mDrawnTexture) {
        ++mFrame.textureBinds;
        ++mFrame.groups[mBatchGroup].textureBinds;
    }
    mDrawnTexture = mBatchTexture;
    // The clip is applied as a scissor in the target's pixels for this batch only.
    if (IsClipped()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(mClip.left, mClip.top, mClip.Width(), mClip.Height());
    }
    if (SplitsOpaqueRuns(states)) {
        // Each run gets states worked out from its own diffuse opacity, so opaque runs can drop
        // blending while the rest keep it.
        for (const TriangleRun& run : OpaqueRuns(vertices, indices, kMinOpaqueRun)) {
            BatchTraits traits = mBatchTraits;
            traits.diffuseOpaque = run.diffuseOpaque;
            DrawStates runStates = ShortcutStates(mStates, traits);
            GlProgram::Inputs runInputs = inputs;
            runInputs.states = &runStates;
            DrawIndices(runStates, runInputs, run.first, run.count);
        }
    } else {
        DrawIndices(states, inputs, 0, indices.size());
    }
    if (IsClipped()) glDisable(GL_SCISSOR_TEST);
}

// A blended batch of coloured triangles whose opaque ones would draw without
// blending.
bool GlDevice::SplitsOpaqueRuns(const DrawStates& states) const {
    // Needs a blended, unlit triangle batch not already wholly opaque, with at least kMinOpaqueRun
    // triangles (24 indices); it splits only if opaque diffuse would turn blending off.
    if (!states.blendEnable || mBatchShape != Batch::Shape::Triangles || mBatchKind == VertexKind::Lit ||
        mBatchTraits.diffuseOpaque || mBatch.Indices().size() < kMinOpaqueRun * 3) {
        return false;
    }
    BatchTraits opaque = mBatchTraits;
    opaque.diffuseOpaque = true;
    return !ShortcutStates(mStates, opaque).blendEnable;
}

void GlDevice::DrawIndices(const DrawStates& states, const GlProgram::Inputs& inputs, size_t first, size_t count) {
    ApplyGlStates(states);
    mProgram.Apply(inputs);
    // first is an index count, turned into a byte offset into the element buffer: first 24 gives
    // offset 96.
    glDrawElements(mBatchShape == Batch::Shape::Lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(count),
                   GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(uint32_t)));
    // mDrawCalls counts across frames; mFrame counts only this frame.
    ++mDrawCalls;
    ++mFrame.drawCalls;
    ++mFrame.groups[mBatchGroup].drawCalls;
}

// Replaces a single textured quad with a framebuffer blit when the draw would put source texels on
// the target unchanged: four vertices, six indices, texel-exact, no blending, depth or culling.
// The source must be an own texture other than the target, the target not multisampled, and both
// stored in one format. True means the batch is handled.
bool GlDevice::CopyInsteadOfDraw(const DrawStates& states, const GlProgram::Inputs& inputs) {
    if (mBatchShape != Batch::Shape::Triangles || mBatch.Vertices().size() != 4 || mBatch.Indices().size() != 6 ||
        !mBatchTraits.texelExact || states.blendEnable || states.zEnable || states.cull != Cull::None ||
        !GlProgram::PutsTexelsAsTheyAre(inputs)) {
        return false;
    }
    Surface* source = Find(mBatchSurface);
    Surface* target = Find(mTarget);
    if (!source || !target || source == target || source->slot.IsPlaced() || target->samples ||
        TextureOf(*source) != mBatchTexture || StorageFormat(*source) != StorageFormat(*target)) {
        return false;
    }
    Rect to;
    int texelX = 0, texelY = 0;
    if (!QuadRect(source->desc, to, texelX, texelY)) return false;
    const SurfaceDesc& from = source->desc;
    // The texels the quad reads must all lie inside the source.
    if (to.left + texelX < 0 || to.top + texelY < 0 || to.right + texelX > from.width ||
        to.bottom + texelY > from.height) {
        return false;
    }
    // What the viewport, the clip and the target's edges cut away.
    Rect bounds = Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height});
    // Example: a quad {-10,0,100,50} in a viewport from 0 keeps {0,0,100,50}, and the source is
    // read from texelX onwards as before.
    to = {std::max({to.left, bounds.left, 0}), std::max({to.top, bounds.top, 0}),
          std::min({to.right, bounds.right, target->desc.width}), std::min({to.bottom, bounds.bottom, target->desc.height})};
    // A quad cut away entirely still counts as handled: it would have drawn nothing.
    if (to.Width() > 0 && to.Height() > 0) {
        // Both made before either is bound: making one binds it.
        GLuint reads = FramebufferOf(*source), draws = FramebufferOf(*target);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reads);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draws);
        glBlitFramebuffer(to.left + texelX, to.top + texelY, to.right + texelX, to.bottom + texelY, to.left, to.top,
                          to.right, to.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        NoteWrite(*target, to, true);
        // The blit left read and draw bindings on the two surfaces.
        BindTarget();
    }
    return true;
}

bool GlDevice::QuadRect(const SurfaceDesc& source, Rect& rect, int& texelX, int& texelY) const {
    // mLandings holds the last draw only, so a size of 4 with a four-vertex batch means the batch
    // is that one draw.
    if (mLandings.size() != 4) return false;
    float left = mLandings[0].x, top = mLandings[0].y, right = left, bottom = top;
    for (const Landing& landing : mLandings) {
        left = std::min(left, landing.x);
        right = std::max(right, landing.x);
        top = std::min(top, landing.y);
        bottom = std::max(bottom, landing.y);
    }
    // Each corner once: the two triangles share a diagonal and cover the
    // rectangle, none left out or drawn twice.
    int corners = 0;
    for (const Landing& landing : mLandings) {
        bool onEdgeX = landing.x == left || landing.x == right, onEdgeY = landing.y == top || landing.y == bottom;
        if (!onEdgeX || !onEdgeY) return false;
        // Corner bits: top-left 1, top-right 2, bottom-left 4, bottom-right 8, so all four corners
        // give 15.
        corners |= 1 << ((landing.x == right) + 2 * (landing.y == bottom));
    }
    const std::vector<uint32_t>& indices = mBatch.Indices();
    // Vertex indices 0..3 sum to 6, so 6 minus a triangle's three distinct indices is the one it
    // leaves out. Example: 0,1,2 leaves 3 and 0,2,3 leaves 1.
    auto missing = [&](size_t first) { return 6 - indices[first] - indices[first + 1] - indices[first + 2]; };
    uint32_t firstMissing = missing(0), secondMissing = missing(3);
    auto cornerOf = [&](uint32_t vertex) {
        return (mLandings[vertex].x == right) + 2 * (mLandings[vertex].y == bottom);
    };
    bool distinct = indices[0] != indices[1] && indices[1] != indices[2] && indices[0] != indices[2] &&
                    indices[3] != indices[4] && indices[4] != indices[5] && indices[3] != indices[5];
    // The left-out corners' numbers differing by XOR 3 means they are opposite, so the triangles
    // share the other diagonal and cover the rectangle once; an index above 3 makes the unsigned
    // difference wrap past 3 and is rejected.
    if (corners != 15 || !distinct || firstMissing > 3 || secondMissing > 3 ||
        (cornerOf(firstMissing) ^ cornerOf(secondMissing)) != 3) {
        return false;
    }
    rect = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), static_cast<int>(std::lround(right)),
            static_cast<int>(std::lround(bottom))};
    // Edges must sit within 1e-3 of whole pixels: 10.0004 passes, 10.5 does not.
    if (std::abs(rect.left - left) > 1e-3f || std::abs(rect.top - top) > 1e-3f || std::abs(rect.right - right) > 1e-3f ||
        std::abs(rect.bottom - bottom) > 1e-3f || rect.Width() <= 0 || rect.Height() <= 0) {
        return false;
    }
    const Vertex& first = mBatch.Vertices()[0];
    // Offset from target pixels to source texels, taken from vertex 0. Example: u 0.25 on a
    // 256-wide source at x 100 gives 64 - 100 = -36.
    texelX = static_cast<int>(std::lround(first.u * source.width - mLandings[0].x));
    texelY = static_cast<int>(std::lround(first.v * source.height - mLandings[0].y));
    return true;
}

Matrix GlDevice::WorldViewProjection() const {
    // Combined in world, view, projection order.
    return Multiply(Multiply(mWorld, mView), mProjection);
}

// Traits only narrow within a batch: once a draw makes one false it stays false until the batch
// restarts. Lit vertices take opacity from the material's diffuse alpha and are never white;
// others need alpha 255 and exact white on each vertex.
void GlDevice::AddTraits(const Surface* texture, const Vertex* vertices, int count) {
    BatchTraits& traits = mBatchTraits;
    if (mBatchKind == VertexKind::Lit) {
        traits.diffuseOpaque = traits.diffuseOpaque && mMaterial.diffuse[3] >= 1.0f;
        traits.diffuseWhite = false;
    } else {
        for (int i = 0; i < count; ++i) {
            traits.diffuseOpaque = traits.diffuseOpaque && vertices[i].diffuse >> 24 == 255;
            traits.diffuseWhite = traits.diffuseWhite && vertices[i].diffuse == 0xFFFFFFFF;
        }
    }
    if (!texture) return;
    traits.texelsOpaque = traits.texelsOpaque && texture->opaque;
    // Mip levels are left to the filter they ask for.
    traits.texelExact = traits.texelExact && mBatchShape == Batch::Shape::Triangles && !texture->desc.mipmaps &&
                        TexelExact(mLandings.data(), vertices, count, texture->desc.width, texture->desc.height);
}

// Adds the screen area of the draw's triangles to the fill. Corners are clamped into the viewport
// and clip, and a triangle with a corner at w <= 0 is skipped unless pretransformed. Example:
// corners (0,0), (10,0), (0,10) give twice = 100, so 50 pixels.
void GlDevice::CountFill(size_t firstIndex, size_t firstVertex) {
    // What the clip cuts away is never filled.
    Rect bounds = Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height});
    float left = static_cast<float>(bounds.left), top = static_cast<float>(bounds.top);
    float right = std::max(left, static_cast<float>(bounds.right));
    float bottom = std::max(top, static_cast<float>(bounds.bottom));
    const std::vector<uint32_t>& indices = mBatch.Indices();
    // Extremes that the first corner replaces.
    Rect reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    double pixels = 0;
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        bool behind = false;
        Landing corner[3];
        for (int k = 0; k < 3; ++k) {
            // Indices count from the batch's start, mLandings from this draw's, hence the
            // subtraction.
            corner[k] = mLandings[indices[i + k] - firstVertex];
            behind = behind || (mBatchKind != VertexKind::PreTransformed && corner[k].w <= 0);
            corner[k].x = std::clamp(corner[k].x, left, right);
            corner[k].y = std::clamp(corner[k].y, top, bottom);
            reach = {std::min(reach.left, static_cast<int>(corner[k].x)), std::min(reach.top, static_cast<int>(corner[k].y)),
                     std::max(reach.right, static_cast<int>(corner[k].x)),
                     std::max(reach.bottom, static_cast<int>(corner[k].y))};
        }
        if (behind) continue;
        float twice = (corner[1].x - corner[0].x) * (corner[2].y - corner[0].y) -
                      (corner[2].x - corner[0].x) * (corner[1].y - corner[0].y);
        pixels += std::abs(twice) * 0.5;
    }
    AddFill(pixels, CurrentGroup());
    // One full-screen pass per draw whose clamped corners reach all four edges of the back buffer.
    if (CoversScreen(reach)) ++mFrame.fullScreenPasses;
}

void GlDevice::Damage(SurfaceId surface, const Rect& rect) {
    // Only the back buffer is shown, so damage to other surfaces is ignored, as are empty
    // rectangles.
    if (surface != kBackBuffer || rect.Width() <= 0 || rect.Height() <= 0) return;
    // Unclipped drawing belongs to a whole frame.
    if (!IsClipped()) mDamageWhole = true;
    // Each clip's drawing is shown as one part, apart from other clips'.
    if (mDamage.empty() || !mClipDamaged) {
        mDamage.push_back(rect);
        mClipDamaged = true;
        return;
    }
    // While one clip stays set, damage widens its rectangle. Example: {0,0,10,10} then
    // {20,20,30,30} under the same clip become {0,0,30,30}.
    Rect& last = mDamage.back();
    last = {std::min(last.left, rect.left), std::min(last.top, rect.top), std::max(last.right, rect.right),
            std::max(last.bottom, rect.bottom)};
}

void GlDevice::CountWrite(const Rect& rect) {
    // Adds the rectangle's area under the current group and counts a full-screen pass when it
    // covers the back buffer.
    AddFill(static_cast<double>(rect.Width()) * rect.Height(), CurrentGroup());
    if (CoversScreen(rect)) ++mFrame.fullScreenPasses;
}

void GlDevice::SetFrameGroup(const std::string& name) {
    // Only the name is stored; the group enters the statistics when something is first counted
    // under it.
    if (name == mGroupName && mGroup != kNoGroup) return;
    mGroupName = name;
    mGroup = kNoGroup;
}

size_t GlDevice::CurrentGroup() {
    // Found by name or appended, so groups stay in the order the frame first met them; the index
    // is cached until the name changes.
    if (mGroup != kNoGroup) return mGroup;
    std::vector<FrameGroup>& groups = mFrame.groups;
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&](const FrameGroup& group) { return group.name == mGroupName; });
    if (found == groups.end()) found = groups.insert(groups.end(), FrameGroup{mGroupName});
    mGroup = static_cast<size_t>(found - groups.begin());
    return mGroup;
}

void GlDevice::AddFill(double pixels, size_t group) {
    mFrame.pixelsFilled += pixels;
    mFrame.groups[group].pixelsFilled += pixels;
}

bool GlDevice::CoversScreen(const Rect& rect) const {
    // Without a back buffer nothing covers the screen.
    auto back = mSurfaces.find(kBackBuffer);
    if (back == mSurfaces.end()) return false;
    return rect.left <= 0 && rect.top <= 0 && rect.right >= back->second.desc.width &&
           rect.bottom >= back->second.desc.height;
}

void GlDevice::ApplyGlStates(const DrawStates& states) {
    // With alphaSourceOver the alpha channel blends as ONE, ONE_MINUS_SRC_ALPHA whatever the
    // colour factors, so stored alpha builds up source-over.
    if (states.blendEnable) {
        glEnable(GL_BLEND);
        GLenum source = BlendFactor(states.srcBlend), dest = BlendFactor(states.destBlend);
        if (states.alphaSourceOver) {
            glBlendFuncSeparate(source, dest, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glBlendFunc(source, dest);
        }
    } else {
        glDisable(GL_BLEND);
    }
    if (states.zEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // The depth mask is set even when the depth test is off.
    glDepthMask(states.zWrite ? GL_TRUE : GL_FALSE);
    if (states.antialias) glEnable(GL_MULTISAMPLE);
    else glDisable(GL_MULTISAMPLE);
    // Targets are drawn top row first, which turns the classic clockwise into
    // GL's counter-clockwise.
    if (states.cull == Cull::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(states.cull == Cull::Clockwise ? GL_FRONT : GL_BACK);
    }
    // Example: Point on a mipmapped batch gives NEAREST_MIPMAP_NEAREST; Linear on a plain one
    // gives LINEAR.
    bool point = states.filter == Filter::Point;
    // Without mip levels a mip filter reads level 0 twice.
    GLint minFilter = mBatchMipmapped ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                      : (point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, AddressMode(states.addressU));
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, AddressMode(states.addressV));
}

// opaqueAlpha counts as keeping alpha here, so an X8R8G8B8 texture is stored as RGBA8;
// CopyInsteadOfDraw compares these formats before blitting.
GLenum GlDevice::StorageFormat(const Surface& surface) {
    return InternalFormat(surface.desc.format, surface.keepsAlpha || surface.opaqueAlpha);
}

// Sets alpha to 255 within the rectangle without touching colour. The surface's framebuffer is
// left bound, so callers rebind.
void GlDevice::MakeAlphaOpaque(Surface& surface, const Rect& rect) {
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(surface));
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.left, rect.top, rect.Width(), rect.Height());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Uses keepsAlpha only: opaqueAlpha textures have their alpha forced to 255 by Upload, ColorFill
// and Copy, so they count as not storing alpha and stay opaque.
bool GlDevice::StoresAlpha(const Surface& surface) {
    GLenum format = InternalFormat(surface.desc.format, surface.keepsAlpha);
    return format == GL_RGBA8 || format == GL_RGBA4;
}

void GlDevice::NoteWrite(Surface& surface, const Rect& rect, bool opaqueTexels) {
    // A surface that stores no alpha keeps its opacity whatever is written.
    if (!StoresAlpha(surface)) return;
    bool whole = rect.left <= 0 && rect.top <= 0 && rect.right >= surface.desc.width &&
                 rect.bottom >= surface.desc.height;
    // Opacity holds only if the written texels are opaque and either the whole surface was written
    // or it was opaque before. A partial opaque write to a non-opaque surface leaves it
    // non-opaque.
    surface.opaque = opaqueTexels && (whole || surface.opaque);
}

// The pointer stays valid until that entry is erased.
GlDevice::Surface* GlDevice::Find(SurfaceId id) {
    auto found = mSurfaces.find(id);
    return found == mSurfaces.end() ? nullptr : &found->second;
}

Result GlDevice::CheckUsable(Surface* surface) {
    if (!mContext || !surface) return Result::NoObject;
    return surface->lost ? Result::SurfaceLost : Result::Ok;
}

void GlDevice::BindTarget() {
    Surface* target = Find(mTarget);
    // A multisampled target is drawn through its sample framebuffer; no target binds the window's
    // framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? DrawFramebufferOf(*target) : 0);
}

Result GlDevice::CreateSurface(const SurfaceDesc& desc, SurfaceId& surface) {
    // On any failure the id stays kNoSurface.
    surface = kNoSurface;
    if (desc.width <= 0 || desc.height <= 0) return Result::InvalidArgument;
    // Simple surfaces can be made without a context.
    if (desc.kind != SurfaceKind::Simple && !mContext) return Result::NoObject;
    Surface created;
    created.desc = desc;
    Result made = MakeGlObjects(created);
    if (made != Result::Ok) return made;
    surface = mNextId++;
    mSurfaces[surface] = std::move(created);
    return Result::Ok;
}

// Used both to create and to restore a surface. CPU surfaces get zeroed pixels. GL surfaces flush
// first, since creation changes bindings, and clear old errors so GlResult sees only this
// creation's. A failed page placement falls back to a texture of its own.
Result GlDevice::MakeGlObjects(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    surface.lost = false;
    if (!IsGl(surface)) {
        surface.pixels.assign(static_cast<size_t>(desc.width) * desc.height, 0);
        return Result::Ok;
    }
    Flush();
    ClearGlErrors();
    // Formats that store no alpha start out opaque.
    surface.opaque = !StoresAlpha(surface);
    surface.opaqueAlpha = desc.kind == SurfaceKind::Texture && desc.format == Format::X8R8G8B8;
    // Small textures go on a page; mipmapped ones, large ones and those
    // drawn into keep a texture of their own.
    bool paged = desc.kind == SurfaceKind::Texture && !desc.mipmaps && desc.width <= kMaxPagedSide &&
                 desc.height <= kMaxPagedSide;
    // Example: a 256x256 texture without mip levels goes on a page; a 1024x64 one does not.
    if (paged && mPages.Place(desc.width, desc.height, InternalFormat(desc.format, false), surface.slot) == Result::Ok) {
        BindTarget();
        return Result::Ok;
    }
    ClearGlErrors();
    return MakeOwnTexture(surface);
}

// Makes level 0 of the texture and, for mipmapped surfaces, the full chain. Example: 256x64 counts
// sides 256, 128, 64, 32, 16, 8, 4, 2, giving 9 levels and a maximum level of 8. On failure every
// object made so far is dropped.
Result GlDevice::MakeOwnTexture(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    glGenTextures(1, &surface.texture);
    glBindTexture(GL_TEXTURE_2D, surface.texture);
    int levels = 1;
    if (desc.mipmaps) {
        for (int side = std::max(desc.width, desc.height); side > 1; side /= 2) ++levels;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(StorageFormat(surface)), desc.width, desc.height, 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    Result result = GlResult();
    // Level 0 has no data yet; the chain is made from it so the declared levels exist.
    if (result == Result::Ok && desc.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    if (result == Result::Ok && desc.kind == SurfaceKind::RenderTarget) result = MakeDrawBuffers(surface);
    if (result != Result::Ok) DropGlObjects(surface);
    BindTarget();
    return result;
}

// Depth has the surface's sample count. FramebufferOf makes and checks the single-sampled
// framebuffer; with samples a second framebuffer pairs the sample colour with depth.
Result GlDevice::MakeDrawBuffers(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    surface.depth = NewRenderbuffer(GL_DEPTH_COMPONENT24, surface.samples, desc.width, desc.height);
    if (surface.samples) {
        surface.sampleColor = NewRenderbuffer(InternalFormat(desc.format, surface.keepsAlpha), surface.samples,
                                              desc.width, desc.height);
    }
    Result result = GlResult();
    if (result != Result::Ok) return result;
    if (FramebufferOf(surface) == 0) return Result::Failed;
    if (!surface.samples) return Result::Ok;
    glGenFramebuffers(1, &surface.sampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.sampleFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.sampleColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? Result::Ok : Result::Failed;
}

void GlDevice::DropGlObjects(Surface& surface) {
    // Without a context GL calls cannot run, so nothing is freed.
    if (!mContext) return;
    mPages.Free(surface.slot);
    glDeleteFramebuffers(1, &surface.framebuffer);
    glDeleteFramebuffers(1, &surface.sampleFramebuffer);
    glDeleteRenderbuffers(1, &surface.sampleColor);
    glDeleteRenderbuffers(1, &surface.depth);
    glDeleteTextures(1, &surface.texture);
    // Zeroed names let FramebufferOf, TextureOf and later drops see that nothing is left.
    surface.framebuffer = surface.sampleFramebuffer = surface.sampleColor = surface.depth = surface.texture = 0;
    surface.samplesAhead = false;
}

// Paged surfaces share their page's framebuffer; a surface without a texture gets 0. One is made
// on first use and left bound; if it is incomplete it is deleted and 0 returned.
GLuint GlDevice::FramebufferOf(Surface& surface) {
    if (surface.slot.IsPlaced()) return mPages.FramebufferOf(surface.slot);
    if (surface.framebuffer || !surface.texture) return surface.framebuffer;
    glGenFramebuffers(1, &surface.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture, 0);
    // A multisampled depth buffer belongs to the sample framebuffer.
    if (surface.depth && !surface.samples) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &surface.framebuffer);
        surface.framebuffer = 0;
    }
    return surface.framebuffer;
}

GLuint GlDevice::DrawFramebufferOf(Surface& surface) {
    // Draws go to the samples when there are any.
    return surface.sampleFramebuffer ? surface.sampleFramebuffer : FramebufferOf(surface);
}

// Resolves pending samples over the whole surface before the plain framebuffer is read.
GLuint GlDevice::ReadFramebufferOf(Surface& surface) {
    GLuint framebuffer = FramebufferOf(surface);
    if (surface.samplesAhead) {
        surface.samplesAhead = false;
        CopyPixels(surface.sampleFramebuffer, framebuffer, {0, 0, surface.desc.width, surface.desc.height});
    }
    return framebuffer;
}

// After a write to the plain texture, copies the rectangle into the samples so later draws on the
// samples keep it.
void GlDevice::PushToSamples(Surface& surface, const Rect& rect) {
    if (!surface.sampleFramebuffer) return;
    CopyPixels(FramebufferOf(surface), surface.sampleFramebuffer, rect);
    // Mesa's software rasteriser can let later work on the surface overtake a
    // blit into samples (a read then misses writes made before and after it);
    // waiting for the blit keeps the order. Only writes into an antialiased
    // surface come here.
    glFinish();
    BindTarget();
}

GLuint GlDevice::TextureOf(const Surface& surface) const {
    return surface.slot.IsPlaced() ? mPages.TextureOf(surface.slot) : surface.texture;
}

// Surface coordinates to page coordinates. Example: a slot at (64,128) turns {0,0,32,32} into
// {64,128,96,160}.
Rect GlDevice::InTexture(const Surface& surface, const Rect& rect) const {
    if (!surface.slot.IsPlaced()) return rect;
    int x = surface.slot.rect.left, y = surface.slot.rect.top;
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

void GlDevice::AfterWrite(Surface& surface) {
    // Only paged surfaces have a gutter to refresh; refreshing can change bindings, so the target
    // is rebound.
    if (!surface.slot.IsPlaced()) return;
    mPages.RefreshGutter(surface.slot);
    BindTarget();
}

// Returns null for a missing, CPU or lost texture, which makes the draw untextured. A paged
// texture can stay on its page only when both axes clamp and every coordinate stays within kReach
// texels of its edges; otherwise it moves to a texture of its own.
GlDevice::Surface* GlDevice::TextureToDraw(const Vertex* vertices, int count) {
    Surface* surface = Find(mTexture);
    if (!surface || !IsGl(*surface) || surface->lost) return nullptr;
    if (!surface->slot.IsPlaced()) return surface;
    bool clamped = mStates.addressU == Address::Clamp && mStates.addressV == Address::Clamp;
    float reachU = GlPages::kReach / static_cast<float>(surface->desc.width);
    float reachV = GlPages::kReach / static_cast<float>(surface->desc.height);
    bool withinGutter = std::all_of(vertices, vertices + count, [&](const Vertex& vertex) {
        return vertex.u >= -reachU && vertex.u <= 1 + reachU && vertex.v >= -reachV && vertex.v <= 1 + reachV;
    });
    if (!clamped || !withinGutter) MoveOffPage(*surface);
    return surface;
}

void GlDevice::MoveOffPage(Surface& surface) {
    // Draws gathered so far may still read the page.
    Flush();
    ClearGlErrors();
    GlPages::Slot slot = surface.slot;
    // Cleared first so MakeOwnTexture makes a texture of its own instead of placing it again.
    surface.slot = {};
    if (MakeOwnTexture(surface) == Result::Ok) {
        GLuint reads = mPages.FramebufferOf(slot), draws = FramebufferOf(surface);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reads);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draws);
        const Rect& from = slot.rect;
        // The slot's pixels land at the new texture's origin.
        glBlitFramebuffer(from.left, from.top, from.right, from.bottom, 0, 0, from.Width(), from.Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        mPages.Free(slot);
    } else {
        // No room for a texture of its own: it draws from the page as it is.
        surface.slot = slot;
    }
    BindTarget();
}

void GlDevice::ReleaseSurface(SurfaceId id) {
    Surface* surface = Find(id);
    if (!surface) return;
    // Flushed so the batch does not draw from or into the surface being freed.
    Flush();
    DropGlObjects(*surface);
    mSurfaces.erase(id);
    if (mTexture == id) mTexture = kNoSurface;
    // A released back buffer stays the target and fails Find until a new screen is made.
    if (mTarget == id && id != kBackBuffer) {
        mTarget = kBackBuffer;
        BindTarget();
    }
}

bool GlDevice::GetSurfaceDesc(SurfaceId id, SurfaceDesc& desc) {
    Surface* surface = Find(id);
    if (surface) desc = surface->desc;
    return surface != nullptr;
}

// pitch is in pixels and also caps the columns taken. Example: pitch 1024 on a 640-wide surface
// takes 640 columns; rows beyond the height are ignored.
Result GlDevice::Upload(SurfaceId id, const uint32_t* pixels, int pitch, int rows) {
    Surface* surface = Find(id);
    if (!surface || !pixels || pitch <= 0 || rows < 0) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    int width = std::min(pitch, surface->desc.width);
    int height = std::min(rows, surface->desc.height);
    if (!IsGl(*surface)) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(&surface->pixels[static_cast<size_t>(y) * surface->desc.width],
                        pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * 4);
        }
        return Result::Ok;
    }
    Flush();
    Rect at = InTexture(*surface, {0, 0, width, height});
    std::vector<uint32_t> opaque;
    // Alpha is forced to 255 only for textures of their own; the packed copy also changes the
    // pitch.
    if (surface->opaqueAlpha && !surface->slot.IsPlaced()) {
        opaque = WithOpaqueAlpha(pixels, pitch, width, height);
        pixels = opaque.data();
        pitch = width;
    }
    glBindTexture(GL_TEXTURE_2D, TextureOf(*surface));
    // Row length is reset to 0 afterwards so later uploads assume packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.left, at.top, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (surface->desc.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Opacity is judged on the pixels as uploaded, so a forced-alpha upload counts as opaque.
    NoteWrite(*surface, {0, 0, width, height}, AllOpaque(pixels, pitch, width, height));
    PushToSamples(*surface, {0, 0, width, height});
    AfterWrite(*surface);
    return GlResult();
}

// GL surfaces are read back whole into the surface's CPU buffer; the pitch returned is the width
// in pixels. A surface already locked is rejected.
Result GlDevice::Lock(SurfaceId id, uint32_t*& pixels, int& pitch) {
    Surface* surface = Find(id);
    if (!surface || surface->locked) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    if (IsGl(*surface)) {
        surface->pixels.resize(static_cast<size_t>(surface->desc.width) * surface->desc.height);
        Result read = ReadPixels(id, {0, 0, surface->desc.width, surface->desc.height}, surface->pixels.data());
        if (read != Result::Ok) return read;
    }
    surface->locked = true;
    pixels = surface->pixels.data();
    pitch = surface->desc.width;
    return Result::Ok;
}

// The buffer is swapped out so it is freed once the upload is done.
Result GlDevice::Unlock(SurfaceId id) {
    Surface* surface = Find(id);
    if (!surface || !surface->locked) return Result::InvalidArgument;
    surface->locked = false;
    if (!IsGl(*surface)) return Result::Ok;
    std::vector<uint32_t> pixels;
    pixels.swap(surface->pixels);
    return Upload(id, pixels.data(), surface->desc.width, surface->desc.height);
}

// The back buffer is cut by the current clip; other surfaces are not. Example: 0x80FF8000 clears
// to red 1, green about 0.502, blue 0 and alpha about 0.502, or alpha 1 on an opaqueAlpha surface.
Result GlDevice::ColorFill(SurfaceId id, const Rect& whole, uint32_t argb) {
    Surface* surface = Find(id);
    if (!surface || !Inside(whole, surface->desc)) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    Rect rect = id == kBackBuffer ? Clipped(whole) : whole;
    if (rect.Width() <= 0 || rect.Height() <= 0) return Result::Ok;
    if (!IsGl(*surface)) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            uint32_t* row = &surface->pixels[static_cast<size_t>(y) * surface->desc.width];
            std::fill(row + rect.left, row + rect.right, argb);
        }
        return Result::Ok;
    }
    Flush();
    Rect at = InTexture(*surface, rect);
    glEnable(GL_SCISSOR_TEST);
    glScissor(at.left, at.top, at.Width(), at.Height());
    float alpha = surface->opaqueAlpha ? 1.0f : Channel(argb, 24);
    glClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), alpha);
    glClearDepth(1.0);
    // Clears obey the depth mask, so it is opened for them.
    glDepthMask(GL_TRUE);
    // Both sides of a multisampled surface, so that neither needs the other.
    for (GLuint framebuffer : {FramebufferOf(*surface), surface->sampleFramebuffer}) {
        if (!framebuffer) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | (surface->depth ? GL_DEPTH_BUFFER_BIT : 0));
        CountWrite(rect);
    }
    Damage(id, rect);
    glDisable(GL_SCISSOR_TEST);
    NoteWrite(*surface, rect, argb >> 24 == 255);
    AfterWrite(*surface);
    BindTarget();
    return GlResult();
}

// Rectangles must lie inside their surfaces. Sizes may differ only when both surfaces are GL,
// where the blit scales with linear filtering; a CPU side goes through a packed read and then a
// row copy or a texture upload.
Result GlDevice::Copy(SurfaceId sourceId, const Rect& sourceRect, SurfaceId targetId, const Rect& targetRect) {
    Surface* source = Find(sourceId);
    Surface* target = Find(targetId);
    if (!source || !target || !Inside(sourceRect, source->desc) || !Inside(targetRect, target->desc)) {
        return Result::InvalidArgument;
    }
    if (source->lost || target->lost) return Result::SurfaceLost;
    bool sameSize = sourceRect.Width() == targetRect.Width() && sourceRect.Height() == targetRect.Height();
    if (!IsGl(*source) || !IsGl(*target)) {
        if (!sameSize) return Result::InvalidArgument;
        std::vector<uint32_t> pixels(static_cast<size_t>(sourceRect.Width()) * sourceRect.Height());
        Result read = ReadPixels(sourceId, sourceRect, pixels.data());
        // An empty rectangle returns the read's result without writing anything.
        if (read != Result::Ok || pixels.empty()) return read;
        if (!IsGl(*target)) {
            for (int y = 0; y < targetRect.Height(); ++y) {
                std::memcpy(&target->pixels[static_cast<size_t>(targetRect.top + y) * target->desc.width +
                                            targetRect.left],
                            &pixels[static_cast<size_t>(y) * sourceRect.Width()],
                            static_cast<size_t>(sourceRect.Width()) * 4);
            }
            return Result::Ok;
        }
        Flush();
        Rect at = InTexture(*target, targetRect);
        // The read buffer is packed, so its pitch equals its width.
        if (target->opaqueAlpha) pixels = WithOpaqueAlpha(pixels.data(), at.Width(), at.Width(), at.Height());
        glBindTexture(GL_TEXTURE_2D, TextureOf(*target));
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.left, at.top, at.Width(), at.Height(), GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels.data());
        NoteWrite(*target, targetRect,
                  AllOpaque(pixels.data(), sourceRect.Width(), sourceRect.Width(), sourceRect.Height()));
        CountWrite(targetRect);
        Damage(targetId, targetRect);
        PushToSamples(*target, targetRect);
        AfterWrite(*target);
        BindTarget();
        return GlResult();
    }
    Flush();
    Rect from = InTexture(*source, sourceRect), to = InTexture(*target, targetRect);
    // Both made before either is bound: making one binds it.
    GLuint reads = ReadFramebufferOf(*source), draws = FramebufferOf(*target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, reads);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draws);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The blit copies source alpha; an own opaqueAlpha texture has alpha put back to 255 unless
    // the source is known opaque.
    if (target->opaqueAlpha && !target->slot.IsPlaced() && !source->opaque) MakeAlphaOpaque(*target, to);
    NoteWrite(*target, targetRect, source->opaque);
    CountWrite(targetRect);
    Damage(targetId, targetRect);
    PushToSamples(*target, targetRect);
    AfterWrite(*target);
    BindTarget();
    return GlResult();
}

// Fills pixels packed, rect.Width() per row. GL surfaces have pending samples resolved first.
Result GlDevice::ReadPixels(SurfaceId id, const Rect& rect, uint32_t* pixels) {
    Surface* surface = Find(id);
    if (!surface || !pixels || !Inside(rect, surface->desc)) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    if (!IsGl(*surface)) {
        for (int y = 0; y < rect.Height(); ++y) {
            std::memcpy(pixels + static_cast<size_t>(y) * rect.Width(),
                        &surface->pixels[static_cast<size_t>(rect.top + y) * surface->desc.width + rect.left],
                        static_cast<size_t>(rect.Width()) * 4);
        }
        return Result::Ok;
    }
    Flush();
    Rect at = InTexture(*surface, rect);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFramebufferOf(*surface));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(at.left, at.top, at.Width(), at.Height(), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    BindTarget();
    // An X8R8G8B8 surface stored with alpha, such as the back buffer, may hold any alpha; callers
    // always get 255.
    if (surface->keepsAlpha && surface->desc.format == Format::X8R8G8B8) {
        for (size_t i = 0; i < static_cast<size_t>(rect.Width()) * rect.Height(); ++i) pixels[i] |= 0xFF000000u;
    }
    return GlResult();
}

bool GlDevice::IsSurfaceLost(SurfaceId id) {
    Surface* surface = Find(id);
    return surface && surface->lost;
}

// Objects are made again but contents are not brought back. A new back buffer is shown whole at
// the next present.
Result GlDevice::RestoreSurface(SurfaceId id) {
    Surface* surface = Find(id);
    if (!surface) return Result::InvalidArgument;
    if (!surface->lost) return Result::Ok;
    // The window shows a new back buffer whole.
    if (id == kBackBuffer) mDamageWhole = true;
    return MakeGlObjects(*surface);
}

// Drops the GL objects of every GL surface, marks them lost and ends their locks; CPU surfaces are
// untouched. Draws and writes then report SurfaceLost until RestoreSurface or RestoreAllSurfaces.
void GlDevice::SimulateLoss() {
    Flush();
    for (auto& entry : mSurfaces) {
        if (!IsGl(entry.second)) continue;
        DropGlObjects(entry.second);
        entry.second.lost = true;
        entry.second.locked = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace display
