// Shared GL textures ("pages") that hold many small texture surfaces side by
// side, so that draws from different surfaces can share one draw call. Each
// surface sits in its own slot with a gutter of one pixel around it that
// repeats its edge, so that filtering at its border reads what clamping to
// its own edge would.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/display/shelfpacker.h"
#include "platform/display/types.h"

namespace display {

class GlPages {
public:
    static constexpr int kGutter = 1;
    // A page starts at the smallest of these sides that holds its first
    // slot and doubles when full, up to the largest side (or the device's
    // largest texture if smaller): a new texture's memory is cleared by the
    // driver, so a page costs what it holds rather than the largest side.
    static constexpr int kFirstSide = 512;
    static constexpr int kLargestSide = 2048;

    // Where a surface's pixels lie: rect within the page's texture.
    struct Slot {
        int page = -1;
        Rect rect;
        bool IsPlaced() const { return page >= 0; }
    };

    // Pages go with their last slot, so the owner frees every slot while
    // the GL context is current.
    GlPages() = default;
    GlPages(const GlPages&) = delete;
    GlPages& operator=(const GlPages&) = delete;

    // Room for a width x height surface on a page of that GL format (a new
    // page when none has room). The slot and its gutter start transparent
    // black. Leaves the framebuffer and texture bindings changed.
    Result Place(int width, int height, GLenum internalFormat, Slot& slot);
    // A page whose last slot goes is deleted.
    void Free(Slot& slot);
    GLuint TextureOf(const Slot& slot) const { return mPages[slot.page].texture; }
    int SideOf(const Slot& slot) const { return mPages[slot.page].side; }
    // The page as a framebuffer, for reads, copies and fills.
    GLuint FramebufferOf(const Slot& slot);
    // Copies the slot's edge pixels into its gutter. Leaves the framebuffer
    // bindings changed.
    void RefreshGutter(const Slot& slot);
    // Slots whose texture coordinates reach this far past the edge (in
    // pixels) still read only their own pixels and gutter.
    static constexpr float kReach = kGutter - 0.5f;

private:
    struct Page {
        GLenum format = 0;
        int side = 0;
        GLuint texture = 0, framebuffer = 0;
        ShelfPacker packer{0};
    };

    // The slot's rectangle within the room for it and its gutter.
    static bool PlaceOnPage(Page& page, int width, int height, Rect& rect);
    // A slot that fits on a page of no existing page's format or room.
    Result PlaceOnNewPage(int width, int height, GLenum internalFormat, Slot& slot);
    Result MakePage(GLenum internalFormat, int width, int height, Page& page);
    // The page at twice its side, what it held copied over; false when it
    // is at its largest or the driver has no room.
    bool Grow(Page& page);
    // The slot at rect on that page, cleared with its gutter.
    Result Take(int page, const Rect& rect, Slot& slot);
    GLuint FramebufferOf(Page& page);
    static void DropPage(Page& page);
    void Clear(const Slot& slot, const Rect& rect);

    std::vector<Page> mPages;  // a deleted page leaves a free entry (texture 0)
};

}  // namespace display
