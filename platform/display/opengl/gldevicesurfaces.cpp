/*
 * Creates, writes, reads and restores the device's surfaces. A surface without GL objects keeps
 * its pixels in a CPU vector. A GL surface either takes a slot on a shared page from mPages or
 * owns a texture; its framebuffers are made on first use, and render targets also get depth and
 * optional multisample renderbuffers. GL writes call Flush first, map their rectangle into the
 * page with InTexture, record alpha opacity with NoteWrite and refresh page gutters with
 * AfterWrite; uploads and copies mirror into the sample framebuffer, while a colour fill clears
 * both. Loss drops the GL objects, and restoring remakes them without the old contents.
 */
#include "platform/display/opengl/gldevice.h"

#include <algorithm>
#include <cstring>

#include "platform/display/opengl/glerrors.h"

// The device's surfaces: their GL objects on a page or of their own, writes,
// copies and reads of their pixels, and loss and restore.

namespace display {

namespace {

// Textures up to this size on both sides go on shared pages.
constexpr int kMaxPagedSide = 512;

// Eight bits a channel with alpha is asked for unsized: the driver then
// stores the BGRA bytes the device hands it in their order, as a window
// does, so uploads, reads, copies and the present move them unchanged.
constexpr GLenum kBgraStorage = GL_RGBA;

// Maps a surface format to GL storage. X8R8G8B8 gets the alpha-carrying BGRA storage only when
// alpha is to be kept, and GL_RGB8 otherwise; an unlisted value also ends at GL_RGB8.
GLenum InternalFormat(Format format, bool keepsAlpha) {
    if (keepsAlpha && format == Format::X8R8G8B8) return kBgraStorage;
    switch (format) {
        case Format::A8R8G8B8: return kBgraStorage;
        case Format::R5G6B5: return GL_RGB565;
        case Format::A4R4G4B4: return GL_RGBA4;
        case Format::X8R8G8B8: break;
    }
    return GL_RGB8;
}

// An empty rectangle within the bounds passes: {3,3,3,7} on a 4x8 surface is accepted.
bool Inside(const Rect& rect, const SurfaceDesc& desc) {
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
           rect.right <= desc.width && rect.bottom <= desc.height;
}

// Whether every pixel of the rows has alpha 255.
bool AllOpaque(const uint32_t* pixels, int pitch, int width, int height) {
    // Pitch counts pixels, not bytes, and alpha is the top byte of each value; no rows at all
    // count as opaque.
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        if (!std::all_of(row, row + width, [](uint32_t pixel) { return pixel >> 24 == 255; })) return false;
    }
    return true;
}

// The rows as one block with every alpha 255.
std::vector<uint32_t> WithOpaqueAlpha(const uint32_t* pixels, int pitch, int width, int height) {
    // The copy is packed, so its pitch is the width: three rows of 5 taken from a pitch of 8 give
    // 15 values.
    std::vector<uint32_t> opaque(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        std::transform(row, row + width, opaque.begin() + static_cast<ptrdiff_t>(y) * width,
                       [](uint32_t pixel) { return pixel | 0xFF000000u; });
    }
    return opaque;
}

// Alpha 255 in place, a block of fixed size at a time: the compiler turns a
// loop of known count into vector code at -O2, an open-ended one it does not.
void MakeOpaqueInPlace(uint32_t* pixels, size_t count) {
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (size_t k = 0; k < kBlock; ++k) pixels[i + k] |= 0xFF000000u;
    }
    // The remainder is done singly: 35 pixels take two blocks of 16, then 3.
    for (; i < count; ++i) pixels[i] |= 0xFF000000u;
}

// Samples 0 makes a plain renderbuffer.
GLuint NewRenderbuffer(GLenum format, int samples, int width, int height) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return renderbuffer;
}

// Pixel for pixel between two framebuffers of one surface; a multisampled
// source is resolved on the way. Leaves both bound.
void CopyPixels(GLuint from, GLuint to, const Rect& rect) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(rect.left, rect.top, rect.right, rect.bottom, rect.left, rect.top, rect.right, rect.bottom,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

// An X8R8G8B8 texture is marked opaqueAlpha, so a texture of its own gets storage with alpha,
// which the writes below keep at 255.
GLenum GlDevice::StorageFormat(const Surface& surface) {
    return InternalFormat(surface.desc.format, surface.keepsAlpha || surface.opaqueAlpha);
}

// Clears only the alpha channel of the rect to 1, through a scissor and a colour mask. The rect is
// in texture coordinates, and the surface's framebuffer stays bound with the clear colour left at
// opaque black.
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

// Looks only at keepsAlpha, not opaqueAlpha, so an X8R8G8B8 texture kept at alpha 255 counts as
// storing none and stays opaque.
bool GlDevice::StoresAlpha(const Surface& surface) {
    GLenum format = InternalFormat(surface.desc.format, surface.keepsAlpha);
    return format == kBgraStorage || format == GL_RGBA4;
}

void GlDevice::NoteWrite(Surface& surface, const Rect& rect, bool opaqueTexels) {
    if (!StoresAlpha(surface)) return;
    bool whole = rect.left <= 0 && rect.top <= 0 && rect.right >= surface.desc.width &&
                 rect.bottom >= surface.desc.height;
    // The surface is opaque only if these texels are and the write covers the whole surface or it
    // was opaque before. A partial opaque write never makes a translucent surface opaque; a
    // partial translucent one always clears the flag.
    surface.opaque = opaqueTexels && (whole || surface.opaque);
}

Result GlDevice::CreateSurface(const SurfaceDesc& desc, SurfaceId& surface) {
    // The id is set to kNoSurface first, so every failure leaves it there. An id is drawn only
    // after the objects exist, so failures use none.
    surface = kNoSurface;
    if (desc.width <= 0 || desc.height <= 0) return Result::InvalidArgument;
    if (desc.kind != SurfaceKind::Simple && !mContext) return Result::NoObject;
    Surface created;
    created.desc = desc;
    Result made = MakeGlObjects(created);
    if (made != Result::Ok) return made;
    surface = mNextId++;
    mSurfaces[surface] = std::move(created);
    return Result::Ok;
}

Result GlDevice::MakeGlObjects(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    // Restoring a lost surface also comes here, hence lost is cleared; the old contents are not
    // brought back.
    surface.lost = false;
    if (!IsGl(surface)) {
        surface.pixels.assign(static_cast<size_t>(desc.width) * desc.height, 0);
        return Result::Ok;
    }
    Flush();
    // Earlier errors are dropped so that the checks below see only this surface's calls.
    ClearGlErrors();
    surface.opaque = !StoresAlpha(surface);
    surface.opaqueAlpha = desc.kind == SurfaceKind::Texture && desc.format == Format::X8R8G8B8;
    // Small textures go on a page; mipmapped ones, large ones and those
    // drawn into keep a texture of their own.
    bool paged = desc.kind == SurfaceKind::Texture && !desc.mipmaps && desc.width <= kMaxPagedSide &&
                 desc.height <= kMaxPagedSide;
    // A page is matched by the format without keepsAlpha, so an X8R8G8B8 texture lands on a page
    // without alpha and reads back with alpha 1. Render targets never come here, as only textures
    // are paged.
    if (paged && mPages.Place(desc.width, desc.height, InternalFormat(desc.format, false), surface.slot) == Result::Ok) {
        BindTarget();
        return Result::Ok;
    }
    // A failed placement may leave errors; they are dropped before the surface's own texture is
    // checked.
    ClearGlErrors();
    return MakeOwnTexture(surface);
}

Result GlDevice::MakeOwnTexture(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    glGenTextures(1, &surface.texture);
    glBindTexture(GL_TEXTURE_2D, surface.texture);
    int levels = 1;
    // One level per halving of the longer side down to 1: 300x200 gives 300, 150, 75, 37, 18, 9,
    // 4, 2, 1, which is nine levels.
    if (desc.mipmaps) {
        for (int side = std::max(desc.width, desc.height); side > 1; side /= 2) ++levels;
    }
    // MAX_LEVEL caps sampling at the levels made, so a texture without mipmaps is complete with
    // level 0 alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(StorageFormat(surface)), desc.width, desc.height, 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is allocated; glGenerateMipmap fills the rest once that has succeeded.
    Result result = GlResult();
    if (result == Result::Ok && desc.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    if (result == Result::Ok && desc.kind == SurfaceKind::RenderTarget) result = MakeDrawBuffers(surface);
    // A failure frees whatever was made, so the surface keeps no half-built objects.
    if (result != Result::Ok) DropGlObjects(surface);
    BindTarget();
    return result;
}

Result GlDevice::MakeDrawBuffers(Surface& surface) {
    const SurfaceDesc& desc = surface.desc;
    // samples is 0 for a plain render target, giving a single-sample depth buffer that
    // FramebufferOf attaches.
    surface.depth = NewRenderbuffer(GL_DEPTH_COMPONENT24, surface.samples, desc.width, desc.height);
    if (surface.samples) {
        surface.sampleColor = NewRenderbuffer(InternalFormat(desc.format, surface.keepsAlpha), surface.samples,
                                              desc.width, desc.height);
    }
    Result result = GlResult();
    if (result != Result::Ok) return result;
    // FramebufferOf builds the single-sample framebuffer on the texture now; 0 means it was
    // incomplete.
    if (FramebufferOf(surface) == 0) return Result::Failed;
    if (!surface.samples) return Result::Ok;
    // The multisampled colour and the depth share a second framebuffer, which DrawFramebufferOf
    // prefers.
    glGenFramebuffers(1, &surface.sampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.sampleFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.sampleColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? Result::Ok : Result::Failed;
}

void GlDevice::DropGlObjects(Surface& surface) {
    // Without a context the names are left as they are. Zeroing them after deletion makes a
    // repeated call harmless, since GL ignores name 0.
    if (!mContext) return;
    mPages.Free(surface.slot);
    glDeleteFramebuffers(1, &surface.framebuffer);
    glDeleteFramebuffers(1, &surface.sampleFramebuffer);
    glDeleteRenderbuffers(1, &surface.sampleColor);
    glDeleteRenderbuffers(1, &surface.depth);
    glDeleteTextures(1, &surface.texture);
    surface.framebuffer = surface.sampleFramebuffer = surface.sampleColor = surface.depth = surface.texture = 0;
    surface.samplesAhead = false;
}

GLuint GlDevice::FramebufferOf(Surface& surface) {
    // A paged surface shares its page's framebuffer; only the pixels inside slot.rect are its own.
    if (surface.slot.IsPlaced()) return mPages.FramebufferOf(surface.slot);
    // A framebuffer is made on first use, and a surface without a texture gives 0. Making one
    // leaves it bound as GL_FRAMEBUFFER, which callers that bind two framebuffers must allow for.
    if (surface.framebuffer || !surface.texture) return surface.framebuffer;
    glGenFramebuffers(1, &surface.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture, 0);
    // A multisampled depth buffer belongs to the sample framebuffer.
    if (surface.depth && !surface.samples) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
    }
    // An incomplete framebuffer is discarded and 0 is returned; the next call tries again.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &surface.framebuffer);
        surface.framebuffer = 0;
    }
    return surface.framebuffer;
}

GLuint GlDevice::DrawFramebufferOf(Surface& surface) {
    // Draws go to the multisampled framebuffer when there is one.
    return surface.sampleFramebuffer ? surface.sampleFramebuffer : FramebufferOf(surface);
}

GLuint GlDevice::ReadFramebufferOf(Surface& surface) {
    GLuint framebuffer = FramebufferOf(surface);
    // samplesAhead marks the samples as newer than the texture. The whole surface is resolved
    // once, and the flag cleared, before any read.
    if (surface.samplesAhead) {
        surface.samplesAhead = false;
        CopyPixels(surface.sampleFramebuffer, framebuffer, {0, 0, surface.desc.width, surface.desc.height});
    }
    return framebuffer;
}

// This is the reverse of ReadFramebufferOf: after a write to the texture, the same rect is blitted
// into the samples so that later drawing there does not lose it.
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

// Maps surface coordinates into the page: a slot at (40,10) turns {0,0,8,8} into {40,10,48,18}.
Rect GlDevice::InTexture(const Surface& surface, const Rect& rect) const {
    if (!surface.slot.IsPlaced()) return rect;
    int x = surface.slot.rect.left, y = surface.slot.rect.top;
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

// After a paged surface's pixels change, its gutter is copied again from the new edges.
void GlDevice::AfterWrite(Surface& surface) {
    if (!surface.slot.IsPlaced()) return;
    mPages.RefreshGutter(surface.slot);
    BindTarget();
}

// A paged surface shares its texture with other slots. It stays there only when both axes clamp
// and every vertex's u and v lie within kReach texels beyond 0 and 1; for a 64-wide texture, u
// must stay between -kReach/64 and 1+kReach/64. Otherwise it moves to a texture of its own. A
// missing, lost or CPU surface gives null.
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
    // The slot is cleared first so that MakeOwnTexture and FramebufferOf treat the surface as
    // unpaged.
    GlPages::Slot slot = surface.slot;
    surface.slot = {};
    if (MakeOwnTexture(surface) == Result::Ok) {
        GLuint reads = mPages.FramebufferOf(slot), draws = FramebufferOf(surface);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reads);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draws);
        const Rect& from = slot.rect;
        // The slot's pixels go to the origin of the new texture, and then its page space is freed,
        // which can drop an emptied page.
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
    // Flush runs before the objects go, as gathered draws may still use them.
    Flush();
    DropGlObjects(*surface);
    mSurfaces.erase(id);
    if (mTexture == id) mTexture = kNoSurface;
    // A released target falls back to the back buffer; releasing the back buffer itself does not
    // move the target.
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

Result GlDevice::Upload(SurfaceId id, const uint32_t* pixels, int pitch, int rows) {
    Surface* surface = Find(id);
    // Zero rows is accepted and writes nothing; a pitch of 0 or less, or negative rows, is
    // rejected.
    if (!surface || !pixels || pitch <= 0 || rows < 0) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    // pitch counts pixels per source row and also caps the width written: a pitch of 100 into a
    // 64-wide surface writes 64 columns per row, stepping 100.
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
    // Alpha is forced to 255 only in a texture of its own; on a page the storage has no alpha.
    if (surface->opaqueAlpha && !surface->slot.IsPlaced()) {
        opaque = WithOpaqueAlpha(pixels, pitch, width, height);
        pixels = opaque.data();
        pitch = width;
    }
    glBindTexture(GL_TEXTURE_2D, TextureOf(*surface));
    // Row length goes back to 0 afterwards, so the packed upload in Copy reads its rows as given.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.left, at.top, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (surface->desc.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Opacity is judged on the pixels as stored, after any forcing to 255.
    NoteWrite(*surface, {0, 0, width, height}, AllOpaque(pixels, pitch, width, height));
    PushToSamples(*surface, {0, 0, width, height});
    AfterWrite(*surface);
    return GlResult();
}

Result GlDevice::Lock(SurfaceId id, uint32_t*& pixels, int& pitch) {
    Surface* surface = Find(id);
    // A second Lock before Unlock is rejected.
    if (!surface || surface->locked) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    if (IsGl(*surface)) {
        // A GL surface is read whole into the CPU vector, whose data the caller then edits; a CPU
        // surface hands out its store directly. The pitch is in pixels.
        surface->pixels.resize(static_cast<size_t>(surface->desc.width) * surface->desc.height);
        Result read = ReadPixels(id, {0, 0, surface->desc.width, surface->desc.height}, surface->pixels.data());
        if (read != Result::Ok) return read;
    }
    surface->locked = true;
    pixels = surface->pixels.data();
    pitch = surface->desc.width;
    return Result::Ok;
}

Result GlDevice::Unlock(SurfaceId id) {
    Surface* surface = Find(id);
    if (!surface || !surface->locked) return Result::InvalidArgument;
    surface->locked = false;
    if (!IsGl(*surface)) return Result::Ok;
    std::vector<uint32_t> pixels;
    // Swapping moves the buffer out, so a GL surface keeps no CPU copy once Upload returns.
    pixels.swap(surface->pixels);
    return Upload(id, pixels.data(), surface->desc.width, surface->desc.height);
}

Result GlDevice::ColorFill(SurfaceId id, const Rect& whole, uint32_t argb) {
    Surface* surface = Find(id);
    if (!surface || !Inside(whole, surface->desc)) return Result::InvalidArgument;
    if (surface->lost) return Result::SurfaceLost;
    // Only the back buffer is cut by the clip; other surfaces are filled as asked.
    Rect rect = id == kBackBuffer ? Clipped(whole) : whole;
    // A fill that the clip removes entirely succeeds without touching anything.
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
    // argb holds alpha in the top byte, then red, green and blue. An opaqueAlpha surface is always
    // filled with alpha 1.
    float alpha = surface->opaqueAlpha ? 1.0f : Channel(argb, 24);
    glClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), alpha);
    // The depth mask must be on, or glClear leaves depth untouched.
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    // Both sides of a multisampled surface, so that neither needs the other.
    for (GLuint framebuffer : {FramebufferOf(*surface), surface->sampleFramebuffer}) {
        if (!framebuffer) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | (surface->depth ? GL_DEPTH_BUFFER_BIT : 0));
        // Each cleared framebuffer counts, so a multisampled surface counts the rect twice in the
        // frame statistics.
        CountWrite(rect);
    }
    Damage(id, rect);
    glDisable(GL_SCISSOR_TEST);
    NoteWrite(*surface, rect, argb >> 24 == 255);
    AfterWrite(*surface);
    BindTarget();
    return GlResult();
}

Result GlDevice::Copy(SurfaceId sourceId, const Rect& sourceRect, SurfaceId targetId, const Rect& targetRect) {
    Surface* source = Find(sourceId);
    Surface* target = Find(targetId);
    if (!source || !target || !Inside(sourceRect, source->desc) || !Inside(targetRect, target->desc)) {
        return Result::InvalidArgument;
    }
    if (source->lost || target->lost) return Result::SurfaceLost;
    bool sameSize = sourceRect.Width() == targetRect.Width() && sourceRect.Height() == targetRect.Height();
    if (!IsGl(*source) || !IsGl(*target)) {
        // The CPU route copies rows as they are, so it cannot stretch, and different sizes are
        // rejected.
        if (!sameSize) return Result::InvalidArgument;
        std::vector<uint32_t> pixels(static_cast<size_t>(sourceRect.Width()) * sourceRect.Height());
        // ReadPixels serves both kinds of source. An empty rectangle returns its Ok with nothing
        // written.
        Result read = ReadPixels(sourceId, sourceRect, pixels.data());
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
        // The packed rows have a pitch equal to the width, as both rectangles are the same size.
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
    // Stretching filters linearly; a same-size copy stays exact with GL_NEAREST.
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // Blitting carries the source's alpha, so an opaqueAlpha texture of its own gets its alpha set
    // back to 1 unless the source is known to be opaque.
    if (target->opaqueAlpha && !target->slot.IsPlaced() && !source->opaque) MakeAlphaOpaque(*target, to);
    // The source's opaque flag covers its whole surface, so it stands for the copied rect too.
    NoteWrite(*target, targetRect, source->opaque);
    CountWrite(targetRect);
    Damage(targetId, targetRect);
    PushToSamples(*target, targetRect);
    AfterWrite(*target);
    BindTarget();
    return GlResult();
}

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
    // Rows of 4-byte pixels are always aligned to 4, so the output is packed with a pitch equal to
    // the width.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(at.left, at.top, at.Width(), at.Height(), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    BindTarget();
    // A keepsAlpha X8R8G8B8 surface stores alpha that need not be 255, so reads report 255 to
    // match the format.
    if (surface->keepsAlpha && surface->desc.format == Format::X8R8G8B8) {
        MakeOpaqueInPlace(pixels, static_cast<size_t>(rect.Width()) * rect.Height());
    }
    return GlResult();
}

bool GlDevice::IsSurfaceLost(SurfaceId id) {
    Surface* surface = Find(id);
    // An unknown id counts as not lost.
    return surface && surface->lost;
}

Result GlDevice::RestoreSurface(SurfaceId id) {
    Surface* surface = Find(id);
    if (!surface) return Result::InvalidArgument;
    if (!surface->lost) return Result::Ok;
    // The window shows a new back buffer whole.
    if (id == kBackBuffer) mDamageWhole = true;
    // Restoring brings back objects, not contents.
    return MakeGlObjects(*surface);
}

Result GlDevice::RestoreAllSurfaces() {
    Result result = Result::Ok;
    // Every lost surface is tried, even after a failure; the result is the last failure met, or
    // Ok.
    for (auto& entry : mSurfaces) {
        if (!entry.second.lost) continue;
        Result restored = RestoreSurface(entry.first);
        if (restored != Result::Ok) result = restored;
    }
    return result;
}

void GlDevice::SimulateLoss() {
    // Gathered draws run before the objects they use go. Surfaces without GL objects keep their
    // pixels and are not marked lost.
    Flush();
    for (auto& entry : mSurfaces) {
        if (!IsGl(entry.second)) continue;
        DropGlObjects(entry.second);
        entry.second.lost = true;
        // The lock is cancelled, so a later Unlock on the lost surface is rejected.
        entry.second.locked = false;
    }
    // Every surface framebuffer is gone, so the default one is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace display
