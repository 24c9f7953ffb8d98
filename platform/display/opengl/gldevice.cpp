/*
 * Turns immediate draw calls into batched OpenGL draws on an SDL window. MakeContext creates the
 * context and the shared objects once (programs, vertex array, buffers, sampler); CreateScreen
 * then builds the back buffer surface, binds it as the target and clears it. Each setter for
 * transforms, material, states, viewport, clip or target flushes the pending batch before it
 * changes anything, so one batch is always drawn under one set of state. DrawIndexed appends to
 * mBatch and flushes when the GL texture, vertex kind, shape or size would change. Flush either
 * turns an exact one-to-one textured quad into a framebuffer blit or uploads and draws the batch,
 * splitting opaque runs out of blended batches.
 */
#include "platform/display/opengl/gldevice.h"

#include <algorithm>
#include <cmath>

#include "platform/display/opengl/pixelbufferwindow.h"
#include "platform/display/x11/fullscreen.h"

// The device's set-up, its draw states and the batching of draws. Its
// surfaces, the present and the frame statistics have files of their own.

namespace display {

namespace {

// Past this many vertices a batch is sent even without a change.
constexpr size_t kMaxBatchVertices = 65536;
// Opaque triangles in a row that earn a draw call without blending: a
// software rasteriser saves reading the target on each of their pixels.
constexpr size_t kMinOpaqueRun = 8;
// Samples per pixel of an antialiased back buffer, at most.
constexpr int kAntialiasSamples = 4;

// Maps each blend factor onto GL's factor of the same meaning; a value outside the switch falls
// back to GL_ONE.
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

// Wrap repeats and Mirror mirrors; Clamp and any value outside the switch clamp to the edge.
GLint AddressMode(Address address) {
    switch (address) {
        case Address::Wrap: return GL_REPEAT;
        case Address::Mirror: return GL_MIRRORED_REPEAT;
        case Address::Clamp: break;
    }
    return GL_CLAMP_TO_EDGE;
}

// Samples an antialiased back buffer gets; 0 when the driver offers none.
int AntialiasSamples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A driver reporting 8 samples gets 4 and one reporting 2 gets 2; 1 or 0 gives 0, since a
    // single sample is no antialiasing.
    return most >= 2 ? std::min(most, kAntialiasSamples) : 0;
}

}  // namespace

// The context is made current first because GL can free objects only through its own context;
// without a context there is nothing to free.
GlDevice::~GlDevice() {
    if (!mContext) return;
    SDL_GL_MakeCurrent(mWindow, mContext);
    ReleaseAll();
    SDL_GL_DeleteContext(mContext);
}

// Must run with the context current: it frees every surface's GL objects, then the sampler, both
// buffers, the vertex array and both programs.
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

// Reads display 0 only and returns an empty mode when SDL fails. The third field is 1 << bits for
// formats of 8 bits or fewer (8 bits gives 256) and -1 for deeper ones.
DesktopMode GlDevice::GetDesktopMode() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return {mode.w, mode.h, bits <= 8 ? 1 << bits : -1, mode.refresh_rate};
}

bool GlDevice::SelectAdapter(int index) {
    return index == 0;
}

std::vector<int> GlDevice::GetModeDepths(int, int) {
    // Full screen keeps the desktop mode and scales the frame into it, so every
    // size is offered at both depths.
    return {32, 16};
}

// Only records the depth used by the next MakeBackBuffer: 16 or fewer bits become 16 (R5G6B5),
// anything else 32. The size is ignored and no mode changes.
Result GlDevice::SetDisplayMode(int, int, int bitsPerPixel) {
    mBitsPerPixel = bitsPerPixel <= 16 ? 16 : 32;
    return Result::Ok;
}

bool GlDevice::MakeContext(SDL_Window* window) {
    // A later call keeps the existing context, and with it every surface and device object; it
    // only makes that context current on the new window.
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
    // If the device objects fail, the context is deleted and reset to null, so the next call
    // starts again from nothing.
    if (!MakeDeviceObjects()) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
        return false;
    }
    mSubBuffer.Init(window);
    mWindowKeepsPixels = IsPixelBufferWindow(window);
    return true;
}

// If the second program fails the first is released, so failure leaves no program behind.
// Attribute 0 is four floats from x, attribute 1 is two unsigned integers from diffuse (read as
// integers, not normalised) and attribute 2 is two floats from u. The sampler bound to unit 0
// receives each draw's filter and address states in ApplyGlStates.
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
    // Flat values come from each primitive's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    // LEQUAL lets a second pass at the same depth draw over the first.
    glDepthFunc(GL_LEQUAL);
    return true;
}

Result GlDevice::CreateScreen(const ScreenSetup& setup) {
    if (!setup.window || setup.width <= 0 || setup.height <= 0) return Result::InvalidArgument;
    // The context has to exist before DestroyScreen, which does nothing without one.
    if (!MakeContext(setup.window)) return Result::Failed;
    DestroyScreen();
    if (setup.fullScreen) {
        EnterFullScreen(setup.window);
    } else {
        LeaveFullScreen(setup.window);
        if (!setup.placed) SDL_SetWindowSize(setup.window, setup.width, setup.height);
    }
    SDL_GL_SetSwapInterval(mVSync ? 1 : 0);
    mSetup = setup;
    Result made = MakeBackBuffer(setup);
    if (made != Result::Ok) return made;
    mDamageWhole = true;
    mTarget = kBackBuffer;
    BindTarget();
    // SetViewport returns early on an equal viewport, so clearing it here makes sure glViewport
    // and glDepthRange are applied for the new screen.
    mViewport = {};
    SetViewport({0, 0, setup.width, setup.height, 0, 1});
    return ColorFill(kBackBuffer, {0, 0, setup.width, setup.height}, 0);
}

// If antialias is asked for but no sample count is available, it fails without allocating. On any
// failure the half-made entry is erased, so Find(kBackBuffer) returns null and BeginScene answers
// NoObject.
Result GlDevice::MakeBackBuffer(const ScreenSetup& setup) {
    int samples = setup.antialias ? AntialiasSamples() : 0;
    Surface& back = mSurfaces[kBackBuffer];
    back.desc = {setup.width, setup.height, mBitsPerPixel == 16 ? Format::R5G6B5 : Format::X8R8G8B8,
                 SurfaceKind::RenderTarget, false};
    back.keepsAlpha = true;
    back.samples = samples;
    Result made = setup.antialias && samples == 0 ? Result::Failed : MakeGlObjects(back);
    if (made == Result::Ok) return made;
    mSurfaces.erase(kBackBuffer);
    // Without antialiasing the result of MakeGlObjects is passed through unchanged.
    if (!setup.antialias) return made;
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlDevice: no multisampled back buffer (%d samples)", samples);
    // Plain, the screen may still fit: even out of memory is no reason to
    // give up on this mode before the caller tries without samples.
    return Result::Failed;
}

// Pending draws reach the old back buffer before it is released.
void GlDevice::DestroyScreen() {
    if (!mContext) return;
    Flush();
    ReleaseSurface(kBackBuffer);
}

Result GlDevice::TestCooperativeLevel() {
    return mContext ? Result::Ok : Result::NoObject;
}

DisplayCaps GlDevice::GetDisplayCaps() {
    // Core GL has no measure of video memory; the driver manages it.
    return {0xFFFFFFFF, 0xFFFFFFFF, 1};
}

// Without a context the limit stays 0; with one, all three size fields carry GL_MAX_TEXTURE_SIZE.
DeviceDesc GlDevice::GetDeviceDesc() {
    GLint maxSize = 0;
    if (mContext) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    uint32_t size = static_cast<uint32_t>(maxSize);
    return {1, 1, size, size, size, 0, 0, 1};
}

Identifier GlDevice::GetIdentifier() {
    Identifier identifier;
    // Without a context every field keeps its default; a null glGetString becomes an empty string.
    if (!mContext) return identifier;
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
    // Checks only that the back buffer exists and is not lost.
    return CheckUsable(Find(kBackBuffer));
}

Result GlDevice::EndScene() {
    Flush();
    return mContext ? Result::Ok : Result::NoObject;
}

Result GlDevice::SetViewport(const Viewport& viewport) {
    // Rejects an empty viewport or a negative origin; depth range values are not checked.
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.x < 0 || viewport.y < 0) {
        return Result::InvalidArgument;
    }
    // An equal viewport keeps the pending batch, which was built for it.
    if (viewport == mViewport) return Result::Ok;
    Flush();
    // Recorded even without a context; the GL calls wait for CreateScreen.
    mViewport = viewport;
    if (mContext) {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glDepthRange(viewport.minZ, viewport.maxZ);
    }
    return Result::Ok;
}

// Flushes on every call, even for the same rectangle, and resets mClipDamaged.
void GlDevice::SetClip(const Rect& clip) {
    Flush();
    mClip = clip;
    mClipDamaged = false;
}

// Intersects with the clip: rect 0,0,100,100 with clip 50,50,200,200 gives 50,50,100,100. Disjoint
// rectangles give right below left, which callers test as a width of 0 or less.
Rect GlDevice::Clipped(const Rect& rect) const {
    if (!IsClipped()) return rect;
    return {std::max(rect.left, mClip.left), std::max(rect.top, mClip.top), std::min(rect.right, mClip.right),
            std::min(rect.bottom, mClip.bottom)};
}

void GlDevice::SetTransform(Transform which, const Matrix& matrix) {
    // Any value other than World or View selects the projection.
    Matrix& current = which == Transform::World ? mWorld : which == Transform::View ? mView : mProjection;
    if (current == matrix) return;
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

// No flush here: DrawIndexed compares the resolved GL texture with the batch's, so two surfaces on
// one page keep batching together.
void GlDevice::SetTexture(SurfaceId texture) {
    if (texture == mTexture) return;
    mTexture = texture;
    ++mTextureChanges;
}

Result GlDevice::SetRenderTarget(SurfaceId target) {
    Surface* surface = Find(target);
    // Only render targets that are not lost can be bound.
    if (!surface || surface->desc.kind != SurfaceKind::RenderTarget) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    // The batch must be drawn into the old target before the binding changes; only a real change
    // counts as a switch.
    Flush();
    if (target != mTarget) ++mFrame.targetSwitches;
    mTarget = target;
    BindTarget();
    return Result::Ok;
}

Result GlDevice::Draw(Primitive type, VertexKind kind, const Vertex* vertices, int count) {
    return DrawIndexed(type, kind, vertices, count, nullptr, 0);
}

Result GlDevice::DrawIndexed(Primitive type, VertexKind kind, const Vertex* vertices, int count,
                             const uint16_t* indices, int indexCount) {
    Result usable = CheckUsable(Find(mTarget));
    if (usable != Result::Ok) return usable;
    if (!vertices || count <= 0) return Result::InvalidArgument;
    Surface* texture = TextureToDraw(vertices, count);
    GLuint glTexture = texture ? TextureOf(*texture) : 0;
    // E.g. with 65,530 vertices pending, a call adding 8 flushes first, so a batch never passes
    // kMaxBatchVertices unless a single call does.
    if (glTexture != mBatchTexture || kind != mBatchKind || Batch::ShapeOf(type) != mBatchShape ||
        mBatch.Vertices().size() + static_cast<size_t>(count) > kMaxBatchVertices) {
        Flush();
    }
    mBatchTexture = glTexture;
    mBatchSurface = texture ? mTexture : kNoSurface;
    mBatchMipmapped = texture && texture->desc.mipmaps;
    mBatchKind = kind;
    mBatchShape = Batch::ShapeOf(type);
    // A batch's group and traits are set when it starts. AddTraits only ANDs into the traits, so
    // one call without a trait clears it for the whole batch.
    if (mBatch.Empty()) {
        mBatchGroup = CurrentGroup();
        mBatchTraits = {};
    }
    size_t first = mBatch.Vertices().size(), firstIndex = mBatch.Indices().size();
    if (!mBatch.Append(type, vertices, count, indices, indexCount)) return Result::InvalidArgument;
    Matrix matrix = WorldViewProjection();
    // mLandings holds only this call's vertices on screen; AddTraits reads them now and QuadRect
    // reads them at the next flush.
    mLandings.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) mLandings[i] = LandingOf(vertices[i], kind, matrix, mViewport);
    AddTraits(texture, vertices, count);
    if (mBatchShape == Batch::Shape::Triangles) CountFill(firstIndex, first);
    // The whole clipped viewport is marked as written, not only the area the vertices cover.
    Damage(mTarget, Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height}));
    // E.g. a 64×64 slot at 256,128 on a 1024 page gives 0.0625, 0.0625, 0.25 and 0.125, applied to
    // this call's vertices from first on.
    if (texture && texture->slot.IsPlaced()) {
        // The surface's 0..1 becomes its slot on the page.
        const Rect& slot = texture->slot.rect;
        float side = static_cast<float>(mPages.SideOf(texture->slot));
        mBatch.MapTexCoords(first, {slot.Width() / side, slot.Height() / side, slot.left / side, slot.top / side});
    }
    // Makes every call a batch of its own.
    if (mFlushEveryDraw) Flush();
    return Result::Ok;
}

void GlDevice::Flush() {
    // Without a context the batch is thrown away undrawn.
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
    for (int i = 0; i < 3; ++i) {
        // Shifts 16, 8 and 0 pick red, green and blue of the ambient state. E.g. ambient 1.0,
        // material ambient 0.8 and emissive 0.5 sum to 1.3, clamped to 1.
        float ambient = Channel(mStates.ambient, 16 - 8 * i);
        inputs.litColor[i] = std::min(1.0f, ambient * mMaterial.ambient[i] + mMaterial.emissive[i]);
    }
    inputs.litColor[3] = mMaterial.diffuse[3];
    inputs.hasTexture = textured;
    inputs.diffuseWhite = mBatchTraits.diffuseWhite;
    inputs.states = &states;
    if (CopyInsteadOfDraw(states, inputs)) {
        mBatch.Clear();
        return;
    }
    DrawBatch(states, inputs);
    Surface* target = Find(mTarget);
    // Drawing into a multisampled target sets samplesAhead, and drawing into one that stores alpha
    // clears opaque; the copy path returns before these lines.
    if (target && target->sampleFramebuffer) target->samplesAhead = true;
    if (target && StoresAlpha(*target)) target->opaque = false;
    mBatch.Clear();
}

void GlDevice::DrawBatch(const DrawStates& states, const GlProgram::Inputs& inputs) {
    const std::vector<Vertex>& vertices = mBatch.Vertices();
    const std::vector<uint32_t>& indices = mBatch.Indices();
    // The whole batch is uploaded again at every flush, replacing the buffers' storage.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, mBatchTexture);
    // Binds are counted only when the texture differs from the last one drawn, in the frame and in
    // the batch's group.
    if (mBatchTexture != mDrawnTexture) {
        ++mFrame.textureBinds;
        ++mFrame.groups[mBatchGroup].textureBinds;
    }
    mDrawnTexture = mBatchTexture;
    // The scissor is on only while this batch draws and is turned off at the end.
    if (IsClipped()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(mClip.left, mClip.top, mClip.Width(), mClip.Height());
    }
    // Each run gets states derived from the batch traits with its own diffuseOpaque, so opaque
    // runs can draw without blending and the rest keep it.
    if (SplitsOpaqueRuns(states)) {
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
    // Needs blending, triangles, per-vertex colour (Lit colour comes from the material), a batch
    // that is not already all opaque and at least 8 triangles (24 indices). True only when marking
    // the batch opaque would turn blending off.
    if (!states.blendEnable || mBatchShape != Batch::Shape::Triangles || mBatchKind == VertexKind::Lit ||
        mBatchTraits.diffuseOpaque || mBatch.Indices().size() < kMinOpaqueRun * 3) {
        return false;
    }
    BatchTraits opaque = mBatchTraits;
    opaque.diffuseOpaque = true;
    return !ShortcutStates(mStates, opaque).blendEnable;
}

// first counts indices and becomes a byte offset into the element buffer: index 6 starts at byte
// 24.
void GlDevice::DrawIndices(const DrawStates& states, const GlProgram::Inputs& inputs, size_t first, size_t count) {
    ApplyGlStates(states);
    mProgram.Apply(inputs);
    glDrawElements(mBatchShape == Batch::Shape::Lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(count),
                   GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(uint32_t)));
    CountDrawCall(mBatchGroup);
}

// Only one quad of 4 vertices and 6 indices, with exact texels, no blending, depth test or
// culling, and a program that passes texels unchanged. Source and target must differ and share a
// storage format, the source must not sit in a page slot and the target must not be multisampled.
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
    // The area read, shifted by the texel offset, must lie inside the source: a quad at 10,10 to
    // 42,42 with offset -10 reads 0,0 to 32,32, while offset -20 would read from -10 and falls
    // back to drawing.
    if (to.left + texelX < 0 || to.top + texelY < 0 || to.right + texelX > from.width ||
        to.bottom + texelY > from.height) {
        return false;
    }
    // What the viewport, the clip and the target's edges cut away.
    Rect bounds = Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height});
    // E.g. a quad to 300 on a 256-wide target is cut to 256, and the read area shrinks with it
    // since both keep the same offset.
    to = {std::max({to.left, bounds.left, 0}), std::max({to.top, bounds.top, 0}),
          std::min({to.right, bounds.right, target->desc.width}), std::min({to.bottom, bounds.bottom, target->desc.height})};
    // Returns true even when nothing is left, since drawing would write nothing either.
    if (to.Width() > 0 && to.Height() > 0) {
        // Both made before either is bound: making one binds it.
        GLuint reads = FramebufferOf(*source), draws = FramebufferOf(*target);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reads);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draws);
        glBlitFramebuffer(to.left + texelX, to.top + texelY, to.right + texelX, to.bottom + texelY, to.left, to.top,
                          to.right, to.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        NoteWrite(*target, to, true);
        // The blit bound the read and draw framebuffers separately, so the target is bound again
        // for later draws.
        BindTarget();
    }
    return true;
}

// Finds the bounding box of the four landings and requires each one to sit on a corner, as bit (x
// is right) + 2 × (y is bottom): top-left 0, top-right 1, bottom-left 2, bottom-right 3, so all
// four give 15.
bool GlDevice::QuadRect(const SurfaceDesc& source, Rect& rect, int& texelX, int& texelY) const {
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
        corners |= 1 << ((landing.x == right) + 2 * (landing.y == bottom));
    }
    const std::vector<uint32_t>& indices = mBatch.Indices();
    // The indices 0 to 3 add up to 6, so 6 minus a triangle's three distinct indices is the vertex
    // it leaves out; a larger sum wraps round as unsigned and fails the test against 3.
    auto missing = [&](size_t first) { return 6 - indices[first] - indices[first + 1] - indices[first + 2]; };
    uint32_t firstMissing = missing(0), secondMissing = missing(3);
    auto cornerOf = [&](uint32_t vertex) {
        return (mLandings[vertex].x == right) + 2 * (mLandings[vertex].y == bottom);
    };
    bool distinct = indices[0] != indices[1] && indices[1] != indices[2] && indices[0] != indices[2] &&
                    indices[3] != indices[4] && indices[4] != indices[5] && indices[3] != indices[5];
    // The two triangles cover the rectangle only when the corners they leave out are opposite, XOR
    // 3. E.g. vertices TL, TR, BR, BL with indices 0,1,2 and 0,2,3 leave out 3 (BL, corner 2) and
    // 1 (TR, corner 1), and 2 XOR 1 is 3.
    if (corners != 15 || !distinct || firstMissing > 3 || secondMissing > 3 ||
        (cornerOf(firstMissing) ^ cornerOf(secondMissing)) != 3) {
        return false;
    }
    rect = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), static_cast<int>(std::lround(right)),
            static_cast<int>(std::lround(bottom))};
    // Each edge must lie within 1e-3 of a whole pixel, and the rectangle must not be empty.
    if (std::abs(rect.left - left) > 1e-3f || std::abs(rect.top - top) > 1e-3f || std::abs(rect.right - right) > 1e-3f ||
        std::abs(rect.bottom - bottom) > 1e-3f || rect.Width() <= 0 || rect.Height() <= 0) {
        return false;
    }
    const Vertex& first = mBatch.Vertices()[0];
    // The texel offset is the first vertex's texel position minus its screen position: u 0.5 on a
    // 64-wide source at x 10 gives 32 - 10 = 22.
    texelX = static_cast<int>(std::lround(first.u * source.width - mLandings[0].x));
    texelY = static_cast<int>(std::lround(first.v * source.height - mLandings[0].y));
    return true;
}

Matrix GlDevice::WorldViewProjection() const {
    return Multiply(Multiply(mWorld, mView), mProjection);
}

void GlDevice::AddTraits(const Surface* texture, const Vertex* vertices, int count) {
    BatchTraits& traits = mBatchTraits;
    // Lit colour comes from the material, so opacity follows its diffuse alpha and the white
    // shortcut never applies.
    if (mBatchKind == VertexKind::Lit) {
        traits.diffuseOpaque = traits.diffuseOpaque && mMaterial.diffuse[3] >= 1.0f;
        traits.diffuseWhite = false;
    } else {
        for (int i = 0; i < count; ++i) {
            // E.g. 0x80FFFFFF clears both traits: its alpha byte is 128 and it is not all ones.
            traits.diffuseOpaque = traits.diffuseOpaque && vertices[i].diffuse >> 24 == 255;
            traits.diffuseWhite = traits.diffuseWhite && vertices[i].diffuse == 0xFFFFFFFF;
        }
    }
    // An untextured draw leaves the texel traits as they are.
    if (!texture) return;
    traits.texelsOpaque = traits.texelsOpaque && texture->opaque;
    // Mip levels are left to the filter they ask for.
    traits.texelExact = traits.texelExact && mBatchShape == Batch::Shape::Triangles && !texture->desc.mipmaps &&
                        TexelExact(mLandings.data(), vertices, count, texture->desc.width, texture->desc.height);
}

void GlDevice::ApplyGlStates(const DrawStates& states) {
    if (states.blendEnable) {
        glEnable(GL_BLEND);
        GLenum source = BlendFactor(states.srcBlend), dest = BlendFactor(states.destBlend);
        // alphaSourceOver keeps the colour factors but blends alpha as source-over, ONE and
        // ONE_MINUS_SRC_ALPHA.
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
    bool point = states.filter == Filter::Point;
    // Without mip levels a mip filter reads level 0 twice.
    GLint minFilter = mBatchMipmapped ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                      : (point ? GL_NEAREST : GL_LINEAR);
    // Sampler parameters are set again at every draw from the batch's states and mipmapped flag.
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, AddressMode(states.addressU));
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, AddressMode(states.addressV));
}

GlDevice::Surface* GlDevice::Find(SurfaceId id) {
    auto found = mSurfaces.find(id);
    return found == mSurfaces.end() ? nullptr : &found->second;
}

Result GlDevice::CheckUsable(Surface* surface) {
    // A missing context or surface reports NoObject before a lost surface is reported.
    if (!mContext || !surface) return Result::NoObject;
    return surface->lost ? Result::SurfaceLost : Result::Ok;
}

void GlDevice::BindTarget() {
    Surface* target = Find(mTarget);
    // A missing target binds framebuffer 0, the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? DrawFramebufferOf(*target) : 0);
}

}  // namespace display
