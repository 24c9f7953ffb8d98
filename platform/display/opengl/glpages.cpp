/*
 * Packs small textures into shared square page textures, each page holding one GL format with its
 * own ShelfPacker. Every slot is reserved with kGutter texels on each side; that border starts
 * transparent, and RefreshGutter later fills it from the slot's edge texels. Place tries each live
 * page of the format, doubling a full page before moving on, and opens a new page last. An emptied
 * page is deleted but kept as an empty entry for reuse, so the page numbers held in slots stay
 * valid.
 */
#include "platform/display/opengl/glpages.h"

#include <algorithm>

#include "platform/display/opengl/glerrors.h"

namespace display {

namespace {

Rect Grown(const Rect& rect, int by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// Within one framebuffer, stretched without filtering; the rectangles must
// not overlap.
void CopyWithin(const Rect& from, const Rect& to) {
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

int LargestSide() {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return std::min(GlPages::kLargestSide, static_cast<int>(largest));
}

// A page texture of that side; 0 when the driver has no room (its error is
// left to read).
GLuint NewPageTexture(GLenum internalFormat, int side) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // MAX_LEVEL 0 makes the single level a complete texture without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), side, side, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    return texture;
}

}  // namespace

Result GlPages::Place(int width, int height, GLenum internalFormat, Slot& slot) {
    for (size_t i = 0; i < mPages.size(); ++i) {
        Page& page = mPages[i];
        // Empty entries and pages of another format are passed over.
        if (!page.texture || page.format != internalFormat) continue;
        Rect rect;
        // A full page is doubled until the texture fits or the page can grow no more.
        bool placed = PlaceOnPage(page, width, height, rect);
        while (!placed && Grow(page)) placed = PlaceOnPage(page, width, height, rect);
        if (placed) return Take(static_cast<int>(i), rect, slot);
    }
    return PlaceOnNewPage(width, height, internalFormat, slot);
}

Result GlPages::PlaceOnNewPage(int width, int height, GLenum internalFormat, Slot& slot) {
    // The first empty entry is reused before the vector grows.
    size_t free = 0;
    while (free < mPages.size() && mPages[free].texture) ++free;
    if (free == mPages.size()) mPages.emplace_back();
    Page& page = mPages[free];
    Result made = MakePage(internalFormat, width, height, page);
    if (made != Result::Ok) return made;
    Rect rect;
    // Even the largest page can be too small for the texture, in which case the new page is
    // dropped again.
    if (!PlaceOnPage(page, width, height, rect)) {
        DropPage(page);
        return Result::InvalidArgument;
    }
    return Take(static_cast<int>(free), rect, slot);
}

Result GlPages::Take(int page, const Rect& rect, Slot& slot) {
    slot = {page, rect};
    // The slot and its gutter start transparent, so nothing left from an earlier slot shows.
    Clear(slot, Grown(rect, kGutter));
    return Result::Ok;
}

bool GlPages::PlaceOnPage(Page& page, int width, int height, Rect& rect) {
    Rect room;
    // The room includes the gutter on every side: a 32x16 texture asks for 32+2*kGutter by
    // 16+2*kGutter, and the slot is that room shrunk by kGutter.
    if (!page.packer.Place(width + 2 * kGutter, height + 2 * kGutter, room)) return false;
    rect = Grown(room, -kGutter);
    return true;
}

Result GlPages::MakePage(GLenum internalFormat, int width, int height, Page& page) {
    int largest = LargestSide();
    // The side doubles from kFirstSide until slot and gutter fit, then is capped at the largest
    // side; a page that is still too small then fails in PlaceOnPage.
    int side = kFirstSide;
    while (side < largest && (side < width + 2 * kGutter || side < height + 2 * kGutter)) side *= 2;
    side = std::min(side, largest);
    page = {};
    page.format = internalFormat;
    page.side = side;
    page.packer = ShelfPacker(side);
    // Errors are dropped first so that glGetError below reads only the texture's creation.
    ClearGlErrors();
    page.texture = NewPageTexture(internalFormat, side);
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return Result::Ok;
    DropPage(page);
    return error == GL_OUT_OF_MEMORY ? Result::OutOfVideoMemory : Result::Failed;
}

bool GlPages::Grow(Page& page) {
    // A page already at the largest side cannot grow.
    int side = std::min(page.side * 2, LargestSide());
    if (side <= page.side) return false;
    ClearGlErrors();
    GLuint texture = NewPageTexture(page.format, side);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return false;
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(page));
    // The old page is copied at the same offsets, so every slot's rectangle stays valid on the new
    // texture.
    glBlitFramebuffer(0, 0, page.side, page.side, 0, 0, page.side, page.side, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDeleteFramebuffers(1, &page.framebuffer);
    glDeleteTextures(1, &page.texture);
    page.texture = texture;
    page.framebuffer = framebuffer;
    page.side = side;
    page.packer.Grow(side);
    return true;
}

void GlPages::Clear(const Slot& slot, const Rect& rect) {
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(slot));
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.left, rect.top, rect.Width(), rect.Height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void GlPages::Free(Slot& slot) {
    if (!slot.IsPlaced()) return;
    Page& page = mPages[slot.page];
    // The gutter is freed with the slot, and an emptied page releases its texture. The slot is
    // reset so a second Free does nothing.
    page.packer.Free(Grown(slot.rect, kGutter));
    if (page.packer.Empty()) DropPage(page);
    slot = {};
}

void GlPages::DropPage(Page& page) {
    glDeleteFramebuffers(1, &page.framebuffer);
    glDeleteTextures(1, &page.texture);
    page = {};
}

GLuint GlPages::FramebufferOf(const Slot& slot) {
    return FramebufferOf(mPages[slot.page]);
}

GLuint GlPages::FramebufferOf(Page& page) {
    // A framebuffer is made on first use, which leaves it bound as GL_FRAMEBUFFER.
    if (page.framebuffer) return page.framebuffer;
    glGenFramebuffers(1, &page.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, page.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.texture, 0);
    return page.framebuffer;
}

void GlPages::RefreshGutter(const Slot& slot) {
    GLuint framebuffer = FramebufferOf(slot);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const Rect& r = slot.rect;
    // Nearest filtering stretches a one-texel edge into a copy of that texel across all g texels.
    // Source and target never overlap, as CopyWithin requires.
    const int g = kGutter;
    // The edge columns first, stretched over the gutter, so that the rows
    // carry the corners with them.
    CopyWithin({r.left, r.top, r.left + 1, r.bottom}, {r.left - g, r.top, r.left, r.bottom});
    CopyWithin({r.right - 1, r.top, r.right, r.bottom}, {r.right, r.top, r.right + g, r.bottom});
    CopyWithin({r.left - g, r.top, r.right + g, r.top + 1}, {r.left - g, r.top - g, r.right + g, r.top});
    CopyWithin({r.left - g, r.bottom - 1, r.right + g, r.bottom}, {r.left - g, r.bottom, r.right + g, r.bottom + g});
}

}  // namespace display
