/*
 * Tests of the GL display device through the GlDeviceTest fixture of glfixture.h, whose helpers
 * fill, draw quads, make textures and read back pixels. Draws are batched, so tests count draw
 * calls and the frame stats that show after Present to check batching, shared texture pages and
 * the ways a frame is presented. Other tests read pixels to check exact texel mapping, stage
 * operations and blend modes, filtering, locks and copies, device loss, 16-bit mode, culling and
 * rejected arguments. Colours are ARGB words, and the back buffer is 800×600, kWidth by kHeight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "glfixture.h"
#include "platform/display/presentpart.h"

namespace displaytest {
namespace {

using display::Blend;
using display::Result;
using display::StageOp;
using display::VertexKind;

// The renderer's 2D projection: an off-centre orthographic matrix over the
// screen, shifted by a pixel offset of -0.5, with z passing through.
display::Matrix Projection2d(float width, float height) {
    // For width 800, m[0] = 2/800 and m[12] = -801/800, so world x 0.5 maps to -1 and x 800.5 to
    // +1. In y, m[5] = -2/height flips the axis so that y grows downward on screen.
    const float p = -0.5f;
    float left = -p, right = width - p, top = -p, bottom = height - p;
    display::Matrix m;
    m.m[0] = 2 / (right - left);
    m.m[5] = 2 / (top - bottom);
    m.m[12] = (left + right) / (left - right);
    m.m[13] = (top + bottom) / (bottom - top);
    return m;
}

// A quad in the renderer's coordinates (world space under Projection2d).
Quad WorldQuad(float left, float top, float right, float bottom, uint32_t color) {
    Quad quad = ScreenQuad(left, top, right, bottom, color);
    // ScreenQuad's pre-transformed depth and rhw are cleared, since these vertices go through the
    // projection instead.
    for (auto& vertex : quad) vertex.z = vertex.rhw = 0;
    return quad;
}

TEST_F(GlDeviceTest, BatchedQuadsLandOnExactPixelsInOneDrawCall) {
    Fill(0xFF000000);
    uint64_t before = mDevice->GetDrawCallCount();
    // Three untextured quads with the same states; the third sits in the bottom-right corner,
    // covering the last row and column.
    DrawQuad(ScreenQuad(9.5f, 9.5f, 19.5f, 19.5f, 0xFFFF0000));
    DrawQuad(ScreenQuad(19.5f, 9.5f, 29.5f, 19.5f, 0xFF00FF00));
    DrawQuad(ScreenQuad(789.5f, 589.5f, 799.5f, 599.5f, 0xFF0000FF));
    // Edges at 9.5 and 19.5 cover pixels 10 to 19, so the pixels just outside each edge stay
    // black.
    ExpectPixels({
        {10, 10, 0xFFFF0000},
        {19, 19, 0xFFFF0000},
        {20, 10, 0xFF00FF00},
        {29, 19, 0xFF00FF00},
        {799, 599, 0xFF0000FF},
        {9, 10, 0xFF000000},
        {10, 9, 0xFF000000},
        {30, 10, 0xFF000000},
        {10, 20, 0xFF000000},
        {788, 598, 0xFF000000},
    });
    // By the time the pixels were read, the three quads had gone out as one draw call.
    EXPECT_EQ(mDevice->GetDrawCallCount(), before + 1);
    EXPECT_EQ(mDevice->EndScene(), Result::Ok);
    EXPECT_EQ(mDevice->Present(), Result::Ok);
}

TEST_F(GlDeviceTest, FrameStatsCountWhatThePresentedFrameAskedOfTheDriver) {
    mDevice->SetStates(States2d());
    // Presenting first leaves a finished frame's stats in previous and starts this frame afresh.
    ASSERT_EQ(mDevice->Present(), Result::Ok);
    const display::FrameStats previous = mDevice->GetFrameStats();
    // Too wide for a shared page: each is a GL texture of its own.
    display::SurfaceId first = MakeTexture(600, 1, std::vector<uint32_t>(600, 0xFFFFFFFF));
    display::SurfaceId second = MakeTexture(600, 1, std::vector<uint32_t>(600, 0xFF808080));
    display::SurfaceId target = display::kNoSurface;
    ASSERT_EQ(mDevice->CreateSurface({64, 64, display::Format::A8R8G8B8, display::SurfaceKind::RenderTarget, false},
                                     target),
              Result::Ok);

    Fill(0xFF000000);
    mDevice->SetTexture(first);
    // From -0.5 to 99.5 covers 100×100 pixels, and the next quad covers 200×100.
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 99.5f, 99.5f, 0xFFFFFFFF));
    mDevice->SetTexture(second);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 199.5f, 99.5f, 0xFFFFFFFF));
    mDevice->SetTexture(first);
    // Half of it lies off the screen.
    DrawQuad(ScreenQuad(774.5f, -0.5f, 824.5f, 49.5f, 0xFFFFFFFF));
    ASSERT_EQ(mDevice->SetRenderTarget(target), Result::Ok);
    // Switching to the target and back counts two target switches, though nothing is drawn into
    // the target.
    ASSERT_EQ(mDevice->SetRenderTarget(display::kBackBuffer), Result::Ok);
    mDevice->SetTexture(display::kNoSurface);
    // A transformed quad of the whole screen, under the 2D projection, fills kWidth × kHeight
    // pixels.
    mDevice->SetTransform(display::Transform::Projection, Projection2d(kWidth, kHeight));
    DrawQuad(WorldQuad(0, 0, kWidth, kHeight, 0xFF102030), VertexKind::Transformed);
    EXPECT_EQ(mDevice->GetFrameStats(), previous) << "counts show once the frame is presented";
    ASSERT_EQ(mDevice->Present(), Result::Ok);

    const double screen = kWidth * kHeight;
    display::FrameStats frame = mDevice->GetFrameStats();
    EXPECT_EQ(frame.drawCalls, 4);
    EXPECT_EQ(frame.textureBinds, 4) << "first, second, first again, none";
    EXPECT_EQ(frame.targetSwitches, 2);
    EXPECT_EQ(frame.fullScreenPasses, 3) << "the clear, the quad over the screen and the copy to the window";
    // Fill, three textured quads, the world quad and the present's copy: 480000 + 10000 + 20000 +
    // 1250 + 480000 + 480000. Only the four quads are draw calls; neither the fill nor the copy
    // adds one.
    EXPECT_DOUBLE_EQ(frame.pixelsFilled, screen + 100 * 100 + 200 * 100 + 25 * 50 + screen + screen);

    // The offscreen driver's window keeps the frame: nothing drawn, nothing copied.
    ASSERT_EQ(mDevice->Present(), Result::Ok);
    // A present with nothing drawn since the last one reports no draws, no full-screen passes and
    // no pixels.
    frame = mDevice->GetFrameStats();
    EXPECT_EQ(frame.drawCalls, 0);
    EXPECT_EQ(frame.fullScreenPasses, 0);
    EXPECT_DOUBLE_EQ(frame.pixelsFilled, 0);
}

TEST_F(GlDeviceTest, FrameGroupsSplitTheCountsByTheNameSetWhenTheyWereAsked) {
    ASSERT_EQ(mDevice->Present(), Result::Ok);
    display::SurfaceId first = MakeTexture(600, 1, std::vector<uint32_t>(600, 0xFFFFFFFF));
    display::SurfaceId second = MakeTexture(600, 1, std::vector<uint32_t>(600, 0xFF808080));
    // Stats are split by the group name set when each draw was asked for.
    mDevice->SetFrameGroup("backdrop");
    mDevice->SetTexture(first);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 99.5f, 99.5f, 0xFFFFFFFF));
    mDevice->SetFrameGroup("hud");
    // Same texture: it joins the backdrop's draw call, its pixels are the HUD's.
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 199.5f, 99.5f, 0xFFFFFFFF));
    mDevice->SetTexture(second);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 49.5f, 49.5f, 0xFFFFFFFF));
    mDevice->SetFrameGroup("backdrop");
    // Back to the first texture under "backdrop": a second backdrop draw call and bind.
    mDevice->SetTexture(first);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFFFFFFFF));
    ASSERT_EQ(mDevice->Present(), Result::Ok);

    const double screen = kWidth * kHeight;
    display::FrameStats frame = mDevice->GetFrameStats();
    std::vector<display::FrameGroup> expected = {
        {"backdrop", 2, 2, 100 * 100 + 10 * 10}, {"hud", 1, 1, 200 * 100 + 50 * 50}, {"present", 0, 0, screen}};
    EXPECT_EQ(frame.groups, expected);
    EXPECT_EQ(frame.drawCalls, 3);
    EXPECT_DOUBLE_EQ(frame.pixelsFilled, 100 * 100 + 10 * 10 + 200 * 100 + 50 * 50 + screen);

    mDevice->SetTexture(first);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFFFFFFFF));
    ASSERT_EQ(mDevice->Present(), Result::Ok);
    // The name set last frame no longer applies, and no bind is counted because first is still the
    // bound texture.
    expected = {{"", 1, 0, 10 * 10}, {"present", 0, 0, screen}};
    EXPECT_EQ(mDevice->GetFrameStats().groups, expected) << "each frame starts outside any group";
}

// A back-buffer pixel that tells where it is: x and y in red and green, their
// high bits in blue.
uint32_t PlacePixel(int x, int y) {
    // Example: (799, 599) gives red 0x1F and green 0x57, with blue 3 | 2 << 4 = 0x23, so
    // 0xFF1F5723. With x below 1024 and y below 4096 every pixel of the frame is distinct.
    return 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | (x >> 8) | (y >> 8) << 4;
}

// The window's pixels, rows from the top (the offscreen video driver keeps
// them after the swap).
std::vector<uint32_t> WindowRowsFromTop(int width, int height) {
    std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
    // Framebuffer 0 is the window's own, and its back buffer is read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    for (int y = 0; y < height; ++y) {
        // GL numbers rows from the bottom, so row y from the top is GL row height-1-y. BGRA bytes
        // on a little-endian machine read as 0xAARRGGBB words.
        glReadPixels(0, height - 1 - y, width, 1, GL_BGRA, GL_UNSIGNED_BYTE, &rows[static_cast<size_t>(y) * width]);
    }
    return rows;
}

// The window's pixels that show neither the colour inside the rectangle nor
// the one outside it (alpha aside).
size_t WindowPixelsOtherThan(int width, int height, const display::Rect& rect, uint32_t inside, uint32_t outside) {
    std::vector<uint32_t> window = WindowRowsFromTop(width, height);
    size_t differ = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            // XOR against the colour expected at this place, masked to the low 24 bits so alpha is
            // ignored.
            differ += ((window[y * width + x] ^ (in ? inside : outside)) & 0xFFFFFF) != 0;
        }
    }
    return differ;
}

TEST_F(GlDeviceTest, APresentAtTheFramesSizeIsACopyAndOnlyAScaledOneDraws) {
    struct Case {
        const char* name;
        bool fullScreen;
        int presentDraws;
    } cases[] = {{"a window of the frame's size", false, 0}, {"full screen on a larger desktop", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mDevice->CreateScreen({mWindow, kWidth, kHeight, c.fullScreen, false, false}), Result::Ok);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(mDevice->Lock(display::kBackBuffer, pixels, pitch), Result::Ok);
        for (int y = 0; y < kHeight; ++y) {
            // Pitch is counted in 32-bit pixels, since it indexes the uint32_t pointer directly.
            for (int x = 0; x < kWidth; ++x) pixels[y * pitch + x] = PlacePixel(x, y);
        }
        ASSERT_EQ(mDevice->Unlock(display::kBackBuffer), Result::Ok);
        ASSERT_EQ(mDevice->Present(), Result::Ok);

        display::Rect shown = mDevice->GetPresentRect();
        // On a desktop larger than the frame, the full-screen present rectangle has another width,
        // so the frame is scaled.
        ASSERT_EQ(shown.Width() != kWidth, c.fullScreen) << "the desktop is larger than the frame";
        EXPECT_EQ(mDevice->GetFrameStats().groups.back().name, "present");
        // A copy at the frame's size costs no draw call; a scaled present costs one.
        EXPECT_EQ(mDevice->GetFrameStats().groups.back().drawCalls, c.presentDraws);
        // The offscreen video driver's window keeps the size it was made with.
        if (c.fullScreen) continue;
        std::vector<uint32_t> window = WindowRowsFromTop(kWidth, kHeight);
        size_t differ = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) differ += ((window[y * kWidth + x] ^ PlacePixel(x, y)) & 0xFFFFFF) != 0;
        }
        // Pixels are compared place by place, so any shift, flip or scale in the copy would show.
        EXPECT_EQ(differ, 0u) << "the window shows the back buffer pixel for pixel";
    }
}

// Pixels go to and from the device as BGRA bytes; a target that stores them
// in that order is read back, copied and presented without reordering, by
// the driver's plain copies.
TEST_F(GlDeviceTest, TargetsWithAlphaStoreTheirPixelsInTheDevicesByteOrder) {
    display::SurfaceId target = display::kNoSurface;
    ASSERT_EQ(mDevice->CreateSurface({64, 32, display::Format::A8R8G8B8, display::SurfaceKind::RenderTarget}, target),
              Result::Ok);
    for (display::SurfaceId surface : {display::kBackBuffer, target}) {
        SCOPED_TRACE(surface == target ? "a render target" : "the back buffer");
        ASSERT_EQ(mDevice->SetRenderTarget(surface), Result::Ok);
        GLint format = 0, type = 0;
        // Asks GL which read format and type suit the bound framebuffer. BGRA with unsigned bytes
        // matches the device's byte order, so reads need no reordering.
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        EXPECT_EQ(format, GL_BGRA);
        EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    }
}

// The offscreen video driver's window is a pixel buffer, never swapped: it
// keeps what the last present put there, so the present copies a frame
// drawn in a clip into it alone.
TEST_F(GlDeviceTest, AWindowThatKeepsItsPixelsTakesOnlyTheClippedPartOfAFrame) {
    const display::Rect clip{100, 50, 300, 90};
    ASSERT_NO_FATAL_FAILURE(DrawInClipOverAPresentedFrame(clip, 0xFF000080, 0xFFFF0000));
    ASSERT_EQ(mDevice->Present(), Result::Ok);

    const display::FrameGroup present = mDevice->GetFrameStats().groups.back();
    EXPECT_EQ(present.name, "present");
    // The part with the pixels around it that a scaled present's filter reads.
    const display::Rect part = display::PresentPart(clip, kWidth, kHeight, {0, 0, kWidth, kHeight});
    // The clip is 200×40 = 8000 pixels, and the part must stay below 800·600/50 = 9600. A
    // one-pixel margin, for instance, would give 202×42 = 8484.
    EXPECT_LT(part.Width() * part.Height(), kWidth * kHeight / 50);
    // The present fills just that part, not the whole window.
    EXPECT_DOUBLE_EQ(present.pixelsFilled, part.Width() * part.Height());
    EXPECT_EQ(WindowPixelsOtherThan(kWidth, kHeight, clip, 0xFFFF0000u, 0xFF000080u), 0u)
        << "the window shows the new part over the last frame";
}

// A frame drawn again whole over what a clipped frame left adds nothing to
// the present while it repeats that frame; once it stops, a draw outside a
// clip is a whole frame again.
TEST_F(GlDeviceTest, AFrameRepeatedWholeOverAClippedOneLeavesThePresentToTheClippedPart) {
    const display::Rect clip{100, 50, 300, 90};
    ASSERT_NO_FATAL_FAILURE(DrawInClipOverAPresentedFrame(clip, 0xFF000080, 0xFFFF0000));
    // Frames drawn while SetRepeatingFrame is true count as repeats of the frame before.
    mDevice->SetRepeatingFrame(true);
    Fill(0xFF000080);
    // From 99.5 to 299.5 and 49.5 to 89.5, the quad covers exactly the clip rectangle {100, 50,
    // 300, 90}.
    DrawQuad(ScreenQuad(99.5f, 49.5f, 299.5f, 89.5f, 0xFFFF0000));
    mDevice->SetRepeatingFrame(false);
    ASSERT_EQ(mDevice->Present(), Result::Ok);

    const display::Rect part = display::PresentPart(clip, kWidth, kHeight, {0, 0, kWidth, kHeight});
    EXPECT_DOUBLE_EQ(mDevice->GetFrameStats().groups.back().pixelsFilled, part.Width() * part.Height());
    EXPECT_EQ(WindowPixelsOtherThan(kWidth, kHeight, clip, 0xFFFF0000u, 0xFF000080u), 0u)
        << "the window shows the clipped part over the last frame";

    // With repeating off again, a draw under no clip makes the next present copy all 800×600
    // pixels.
    DrawQuad(ScreenQuad(9.5f, 9.5f, 19.5f, 19.5f, 0xFF00FF00));
    ASSERT_EQ(mDevice->Present(), Result::Ok);
    EXPECT_DOUBLE_EQ(mDevice->GetFrameStats().groups.back().pixelsFilled, kWidth * kHeight);
}

TEST_F(GlDeviceTest, EachVertexKindCoversTheSamePixels) {
    // The projection is used by the transformed and lit cases; pre-transformed vertices bypass it.
    mDevice->SetTransform(display::Transform::Projection, Projection2d(kWidth, kHeight));
    display::Material material;
    // An ambient material of green alone; the lit case's red diffuse is not what shows, so all
    // three cases expect green.
    material.ambient[0] = material.ambient[2] = 0;
    material.ambient[1] = 1;
    mDevice->SetMaterial(material);
    struct Case {
        const char* name;
        VertexKind kind;
        Quad quad;
    } cases[] = {
        {"pre-transformed", VertexKind::PreTransformed, ScreenQuad(99.5f, 49.5f, 109.5f, 59.5f, 0xFF00FF00)},
        {"transformed", VertexKind::Transformed, WorldQuad(100, 50, 110, 60, 0xFF00FF00)},
        {"lit by the ambient material", VertexKind::Lit, WorldQuad(100, 50, 110, 60, 0xFFFF0000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(0xFF000080);
        DrawQuad(c.quad, c.kind);
        // Each kind must cover exactly pixels 100 to 109 by 50 to 59, with the neighbours on all
        // four sides still at the background.
        ExpectPixels({
            {100, 50, 0xFF00FF00},
            {109, 59, 0xFF00FF00},
            {99, 50, 0xFF000080},
            {110, 50, 0xFF000080},
            {100, 49, 0xFF000080},
            {100, 60, 0xFF000080},
        });
    }
}

TEST_F(GlDeviceTest, StageCombinationsAndBlendModesOverAKnownBackground) {
    // A single texel with alpha 0x80, red FF, green 80 and blue 00.
    display::SurfaceId texture = MakeTexture(1, 1, {0x80FF8000});
    struct Case {
        const char* name;
        bool textured;
        uint32_t colorArg1, colorArg2;
        StageOp colorOp;
        uint32_t alphaArg1;
        StageOp alphaOp;
        bool blend;
        Blend src, dest;
        bool alphaTest, specular;
        uint32_t diffuse;
        uint32_t expected;
    };
    const uint32_t tex = display::kArgTexture, cur = display::kArgCurrent, dif = display::kArgDiffuse;
    const uint32_t factor = display::kArgTextureFactor, inv = display::kComplement;
    const StageOp mod = StageOp::Modulate, sel = StageOp::SelectArg1;
    // Over 0x404040 with alpha about one half: normal gives ½·FF + ½·40 ≈ A0, ½·80 + ½·40 = 60 and
    // 20. Additive gives 80+40, 40+40, 00+40, i.e. C08040. Subtractive keeps destination × (1 −
    // source) = 00, 20, 40. Multiply keeps destination × source = 40, 20, 00. A green diffuse
    // modulates the texel to 008000 before the normal blend, giving 206020. The complement 007FFF
    // added at full alpha gives 40BFFF, with blue saturating.
    const Case cases[] = {
        {"normal", true, tex, cur, mod, tex, mod, true, Blend::SrcAlpha, Blend::InvSrcAlpha, true, false, 0xFFFFFFFF,
         0xFFA06020},
        {"opaque", true, tex, cur, mod, tex, mod, false, Blend::One, Blend::Zero, true, false, 0xFFFFFFFF, 0xFFFF8000},
        {"additive", true, tex, cur, mod, tex, mod, true, Blend::SrcAlpha, Blend::One, true, false, 0xFFFFFFFF,
         0xFFC08040},
        {"subtractive", true, tex, cur, mod, tex, mod, true, Blend::Zero, Blend::InvSrcColor, true, false,
         0xFFFFFFFF, 0xFF002040},
        {"multiply", true, tex, cur, mod, tex, mod, true, Blend::Zero, Blend::SrcColor, true, false, 0xFFFFFFFF,
         0xFF402000},
        {"modulated by a green diffuse", true, tex, cur, mod, tex, mod, true, Blend::SrcAlpha, Blend::InvSrcAlpha,
         true, false, 0xFF00FF00, 0xFF206020},
        {"complement of the texture into a target", true, tex | inv, cur, sel, factor, sel, true, Blend::SrcAlpha,
         Blend::One, true, false, 0xFFFFFFFF, 0xFF40BFFF},
        {"complement of the diffuse", false, dif | inv, cur, sel, factor, sel, false, Blend::One, Blend::Zero, true,
         false, 0xFFFF0000, 0xFF00FFFF},
        {"no texture reads white", false, tex, cur, sel, tex, sel, false, Blend::One, Blend::Zero, true, false,
         0xFF000000, 0xFFFFFFFF},
        {"alpha test drops alpha 0", false, dif, cur, sel, dif, sel, false, Blend::One, Blend::Zero, true, false,
         0x00FF0000, 0xFF404040},
        {"alpha 0 drawn without the test", false, dif, cur, sel, dif, sel, false, Blend::One, Blend::Zero, false,
         false, 0x00FF0000, 0xFFFF0000},
        {"specular added", false, dif, cur, sel, dif, sel, false, Blend::One, Blend::Zero, true, true, 0xFF800000,
         0xFF804000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(0xFF404040);
        display::DrawStates states = States2d();
        states.stage = {c.colorArg1, c.colorArg2, c.colorOp, c.alphaArg1, cur, c.alphaOp};
        states.blendEnable = c.blend;
        states.srcBlend = c.src;
        states.destBlend = c.dest;
        states.alphaTestEnable = c.alphaTest;
        states.specularEnable = c.specular;
        mDevice->SetStates(states);
        mDevice->SetTexture(c.textured ? texture : display::kNoSurface);
        Quad quad = ScreenQuad(-0.5f, -0.5f, 3.5f, 3.5f, c.diffuse);
        // Every vertex carries specular 004000, but only the case with specularEnable adds it:
        // 800000 + 004000 = 804000.
        for (auto& vertex : quad) vertex.specular = 0xFF004000;
        DrawQuad(quad);
        uint32_t pixel = Pixel(1, 1);
        // A tolerance of 1 per channel absorbs rounding in the halves.
        EXPECT_TRUE(Near(pixel, c.expected, 1)) << std::hex << pixel << " expected " << c.expected;
    }
}

TEST_F(GlDeviceTest, TexturesWithoutAlphaSampleOpaque) {
    Fill(0xFF000000);
    // The X8R8G8B8 texel's alpha byte is 0, yet it samples as opaque, so the pixel comes out fully
    // green.
    mDevice->SetTexture(MakeTexture(1, 1, {0x0000FF00}, display::Format::X8R8G8B8));
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF));
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
}

// The back buffer keeps the alpha drawn into it, yet reads back opaque, as
// its format says, in rectangles of every width.
TEST_F(GlDeviceTest, TheBackBufferReadsOpaqueWhateverAlphaItKeeps) {
    // Filled with alpha 0, so any read with alpha FF shows that alpha is forced on read.
    ASSERT_EQ(mDevice->ColorFill(display::kBackBuffer, {0, 0, kWidth, kHeight}, 0x00123456), Result::Ok);
    // Widths 1, 15, 17 and 800, so reads of every width go through the same path.
    const display::Rect rects[] = {{0, 0, 1, 1}, {3, 2, 18, 3}, {5, 5, 22, 8}, {0, 0, kWidth, kHeight}};
    for (const display::Rect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
        std::vector<uint32_t> pixels = Pixels(rect);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(rect.Width()) * rect.Height());
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF123456u), static_cast<std::ptrdiff_t>(pixels.size()));
    }
}

// A picture too wide for a shared page, of the opaque format, its texels
// distinct and their alpha bytes 0 (read as 255).
class GlOpaquePictureTest : public GlDeviceTest {
protected:
    static constexpr int kPictureWidth = 600, kPictureHeight = 40;

    void SetUp() override {
        GlDeviceTest::SetUp();
        // Skips the picture if the fixture's own setup already failed.
        if (HasFatalFailure()) return;
        mTexels.resize(kPictureWidth * kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                // Red is x's low byte, green is y (below 40), and blue is 0 or 64 from x's high
                // bit (x below 600). Every texel is distinct and its alpha byte is 0.
                mTexels[y * kPictureWidth + x] = (x & 255) << 16 | y << 8 | (x >> 8) * 64;
            }
        }
        mPicture = MakeTexture(kPictureWidth, kPictureHeight, mTexels, display::Format::X8R8G8B8);
    }

    std::vector<uint32_t> mTexels;
    display::SurfaceId mPicture = display::kNoSurface;
};

TEST_F(GlOpaquePictureTest, DrawnTexelForPixelItIsCopiedAsItIs) {
    const std::vector<uint32_t>& texels = mTexels;
    display::SurfaceId picture = mPicture;
    struct Case {
        const char* name;
        float shift;
        uint32_t diffuse;
        display::Rect clip;
        bool copied;
    };
    const Case cases[] = {
        {"whole", 0, 0xFFFFFFFF, {}, true},
        {"under a clip", 0, 0xFFFFFFFF, {200, 60, 300, 70}, true},
        {"a quarter pixel off", 0.25f, 0xFFFFFFFF, {}, false},
        {"tinted", 0, 0xFF808080, {}, false},
    };
    // Area 600×40 at (100, 50), the pixels the quad below covers.
    const display::Rect area{100, 50, 700, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the clip first lets the black fill cover everything; only the draw takes the
        // case's clip.
        mDevice->SetClip({});
        Fill(0xFF000000);
        mDevice->SetClip(c.clip);
        mDevice->SetTexture(picture);
        uint64_t draws = mDevice->GetDrawCallCount();
        DrawQuad(ScreenQuad(99.5f + c.shift, 49.5f, 699.5f + c.shift, 89.5f, c.diffuse));
        ASSERT_EQ(mDevice->EndScene(), Result::Ok);
        // Texel for pixel with a white diffuse, the draw costs no draw call because the texels are
        // copied. Off by a quarter pixel or tinted, it is drawn with one call.
        EXPECT_EQ(mDevice->GetDrawCallCount() - draws, c.copied ? 0u : 1u);
        mDevice->SetClip({});
        if (!c.copied) continue;
        // An empty Rect{} means no clip.
        bool clipped = c.clip.Width() > 0;
        std::vector<uint32_t> shown = Pixels(area);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                bool inside = !clipped || (x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
                // Inside the clip each pixel is its texel with alpha forced to FF; outside it
                // stays black.
                uint32_t expected = inside ? texels[(y - 50) * kPictureWidth + x - 100] | 0xFF000000u : 0xFF000000u;
                ASSERT_EQ(shown[(y - area.top) * area.Width() + x - area.left], expected) << x << "," << y;
            }
        }
        // The pixels just left of and right of the area stay black.
        EXPECT_EQ(Pixel(99, 50), 0xFF000000u);
        EXPECT_EQ(Pixel(700, 89), 0xFF000000u);
    }
}

TEST_F(GlOpaquePictureTest, StaysOpaqueWhenACopyBringsAlpha) {
    display::SurfaceId picture = mPicture;
    // The back buffer keeps alpha: a clear of alpha 0 is copied into the picture.
    ASSERT_EQ(mDevice->ColorFill(display::kBackBuffer, {0, 0, 20, 10}, 0x000000FF), Result::Ok);
    ASSERT_EQ(mDevice->Copy(display::kBackBuffer, {0, 0, 20, 10}, picture, {0, 0, 20, 10}), Result::Ok);
    Fill(0xFFFF0000);
    mDevice->SetTexture(picture);
    // Texel for pixel, then at half the diffuse alpha: the texels' alpha
    // counts in the blend.
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 599.5f, 39.5f, 0xFFFFFFFF));
    // Although the copy brought alpha 0 into the picture's corner, the pixel shows the copied blue
    // fully over the red background.
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
    Fill(0xFFFF0000);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 599.5f, 39.5f, 0x80FFFFFF));
    // Half diffuse alpha puts blue half over red: 7F, 00, 80.
    EXPECT_TRUE(Near(Pixel(5, 5), 0xFF7F0080, 2)) << std::hex << Pixel(5, 5);
}

// Long opaque stretches of a blended batch draw apart from its translucent
// quads, with the same pixels as blending them would give.
TEST_F(GlDeviceTest, OpaqueStretchesOfABlendedBatchDrawApartWithTheSamePixels) {
    Fill(0xFFFF0000);
    uint64_t before = mDevice->GetDrawCallCount();
    auto row = [this](float top, uint32_t color) {
        // 64 quads of 10×10 side by side cover x 0 to 639.
        for (int i = 0; i < 64; ++i) DrawQuad(ScreenQuad(i * 10 - 0.5f, top - 0.5f, i * 10 + 9.5f, top + 9.5f, color));
    };
    row(0, 0xFF0000FF);
    // A translucent white strip across y 5 to 14 lies over the lower half of the blue row, and the
    // green row drawn after it covers its lower half.
    DrawQuad(ScreenQuad(-0.5f, 4.5f, 639.5f, 14.5f, 0x80FFFFFF));
    row(10, 0xFF00FF00);
    EXPECT_TRUE(Near(Pixel(5, 5), 0xFF7F7FFF, 1)) << std::hex << Pixel(5, 5);
    // Three calls: the opaque blue row, the blended strip and the opaque green row.
    EXPECT_EQ(mDevice->GetDrawCallCount(), before + 3);
    // x 640 is past both rows, so it keeps the red fill.
    ExpectPixels({
        {5, 2, 0xFF0000FF},
        {5, 12, 0xFF00FF00},
        {639, 19, 0xFF00FF00},
        {640, 10, 0xFFFF0000},
    });
}

TEST_F(GlDeviceTest, IntegerPositionsMapEveryTexelToOnePixelUnderLinearFiltering) {
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y) {
        // Red is x·16+7, green is y·16+3 and blue is x XOR y, so every texel differs from its
        // neighbours.
        for (int x = 0; x < 16; ++x) texels[y * 16 + x] = 0xFF000000u | (x * 16 + 7) << 16 | (y * 16 + 3) << 8 | (x ^ y);
    }
    Fill(0xFF000000);
    mDevice->SetTransform(display::Transform::Projection, Projection2d(kWidth, kHeight));
    mDevice->SetTexture(MakeTexture(16, 16, texels));
    DrawQuad(WorldQuad(200, 100, 216, 116, 0xFFFFFFFF), VertexKind::Transformed);
    // With texels landing on pixel centres, linear filtering mixes nothing and each pixel is
    // exactly its texel.
    EXPECT_EQ(Pixels({200, 100, 216, 116}), texels);
    ExpectPixels({
        {199, 100, 0xFF000000},
        {216, 115, 0xFF000000},
    });
}

TEST_F(GlDeviceTest, TexelsOffPixelCentresStillFilterLinearly) {
    mDevice->SetTransform(display::Transform::Projection, Projection2d(kWidth, kHeight));
    display::SurfaceId texture = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
    struct Case {
        const char* name;
        float left, right, rightU;
        uint32_t expected[2];  // at x 201 and 202
    } cases[] = {
        {"half a pixel to the right", 200.5f, 203.5f, 1.5f, {0xFF808080, 0xFFFFFFFF}},
        {"twice the size", 200, 204, 1, {0xFF404040, 0xFFBFBFBF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(0xFF0000FF);
        mDevice->SetTexture(texture);
        Quad quad = WorldQuad(c.left, 100, c.right, 101, 0xFFFFFFFF);
        // Scaling u over three pixels from 200.5 maps 1.5 texel-widths to each 1.5 units, one
        // texel per pixel shifted half a pixel: pixel 201 lands between black and white, giving
        // 808080. Over four pixels from 200 with u to 1, each texel spans two pixels, giving
        // quarter and three-quarter mixes, 404040 and BFBFBF.
        for (auto& vertex : quad) vertex.u *= c.rightU;
        DrawQuad(quad, VertexKind::Transformed);
        EXPECT_TRUE(Near(Pixel(201, 100), c.expected[0], 2)) << std::hex << Pixel(201, 100);
        EXPECT_TRUE(Near(Pixel(202, 100), c.expected[1], 2)) << std::hex << Pixel(202, 100);
    }
}

TEST_F(GlDeviceTest, TexelsMadeTranslucentAfterAnOpaqueUploadStillBlend) {
    // Half blue over green gives 00, 7F, 80.
    const uint32_t red = 0xFFFF0000, halfBlue = 0x800000FF, blueOverGreen = 0xFF007F80;
    display::SurfaceId halfBlueTexture = MakeTexture(2, 2, std::vector<uint32_t>(4, halfBlue));
    auto fill = [&](display::SurfaceId texture) { return mDevice->ColorFill(texture, {0, 0, 2, 2}, halfBlue); };
    auto upload = [&](display::SurfaceId texture) {
        std::vector<uint32_t> corner(4, halfBlue);
        // Two by two texels replace the texture's top-left corner.
        return mDevice->Upload(texture, corner.data(), 2, 2);
    };
    auto copy = [&](display::SurfaceId texture) {
        return mDevice->Copy(halfBlueTexture, {0, 0, 2, 2}, texture, {0, 0, 2, 2});
    };
    auto draw = [&](display::SurfaceId texture) {
        Result set = mDevice->SetRenderTarget(texture);
        if (set != Result::Ok) return set;
        display::DrawStates replace = States2d();
        // Blending off, so the half-blue colour and its alpha 0x80 are written into the target as
        // they are.
        replace.blendEnable = false;
        mDevice->SetStates(replace);
        mDevice->SetTexture(display::kNoSurface);
        DrawQuad(ScreenQuad(-0.5f, -0.5f, 1.5f, 1.5f, halfBlue));
        mDevice->SetStates(States2d());
        return mDevice->SetRenderTarget(display::kBackBuffer);
    };
    struct Case {
        const char* name;
        display::SurfaceKind kind;
        std::function<Result(display::SurfaceId)> change;
        uint32_t diffuse;
        uint32_t expected;
    } cases[] = {
        {"left opaque", display::SurfaceKind::Texture, nullptr, 0xFFFFFFFF, red},
        {"under a translucent colour", display::SurfaceKind::Texture, nullptr, 0x80FFFFFF, 0xFF807F00},
        {"a corner uploaded", display::SurfaceKind::Texture, upload, 0xFFFFFFFF, blueOverGreen},
        {"a corner filled", display::SurfaceKind::Texture, fill, 0xFFFFFFFF, blueOverGreen},
        {"a corner copied", display::SurfaceKind::Texture, copy, 0xFFFFFFFF, blueOverGreen},
        {"a corner drawn", display::SurfaceKind::RenderTarget, draw, 0xFFFFFFFF, blueOverGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display::SurfaceId texture = display::kNoSurface;
        ASSERT_EQ(mDevice->CreateSurface({4, 4, display::Format::A8R8G8B8, c.kind, false}, texture), Result::Ok);
        std::vector<uint32_t> opaque(16, red);
        ASSERT_EQ(mDevice->Upload(texture, opaque.data(), 4, 4), Result::Ok);
        if (c.change) {
            ASSERT_EQ(c.change(texture), Result::Ok);
        }
        Fill(0xFF00FF00);
        mDevice->SetTexture(texture);
        DrawQuad(ScreenQuad(99.5f, 99.5f, 103.5f, 103.5f, c.diffuse));
        EXPECT_TRUE(Near(Pixel(100, 100), c.expected, 2)) << std::hex << Pixel(100, 100);
        EXPECT_TRUE(Near(Pixel(103, 103), c.diffuse == 0xFFFFFFFF ? red : c.expected, 2)) << std::hex
                                                                                          << Pixel(103, 103);
        // Each case releases its texture so the next one starts from a new surface.
        mDevice->ReleaseSurface(texture);
    }
}

TEST_F(GlDeviceTest, SameTextureRunsShareOneDrawCallAndChangesSplitThem) {
    // Too wide for a page: each keeps a GL texture of its own.
    constexpr int kWide = 520;
    // 520 texels wide, too wide for a shared page.
    display::SurfaceId red = MakeTexture(kWide, 1, std::vector<uint32_t>(kWide, 0xFFFF0000));
    display::SurfaceId green = MakeTexture(kWide, 1, std::vector<uint32_t>(kWide, 0xFF00FF00));
    // Small: both on one page.
    display::SurfaceId pagedRed = MakeTexture(1, 1, {0xFFFF0000});
    display::SurfaceId pagedGreen = MakeTexture(1, 1, {0xFF00FF00});
    auto drawRun = [&](display::SurfaceId texture, int count) {
        mDevice->SetTexture(texture);
        for (int i = 0; i < count; ++i) DrawQuad(ScreenQuad(i * 4.5f, 0, i * 4.5f + 4, 4, 0xFFFFFFFF));
    };
    struct Case {
        const char* name;
        display::SurfaceId first, second;
        bool changeStates;
        bool flushEveryDraw;
        uint64_t drawCalls;
    } cases[] = {
        {"three runs", red, green, false, false, 3},
        {"a state change inside the first run", red, green, true, false, 4},
        {"flush every draw", red, green, false, true, 30},
        {"textures that share a page", pagedRed, pagedGreen, false, false, 1},
        {"a state change between textures that share a page", pagedRed, pagedGreen, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flushes first so that batches from an earlier case are not counted.
        mDevice->Flush();
        mDevice->SetFlushEveryDraw(c.flushEveryDraw);
        uint64_t before = mDevice->GetDrawCallCount();
        drawRun(c.first, 5);
        if (c.changeStates) {
            display::DrawStates states = States2d();
            states.srcBlend = Blend::One;
            mDevice->SetStates(states);
        }
        drawRun(c.first, 5);
        // Trace: five plus five quads of the first texture, ten of the second, ten of the first
        // again, so three runs. A state change between the two halves of the first run adds a
        // fourth call. Flushing every draw makes 30 calls. Paged textures share one GL texture, so
        // all 30 quads fit one call unless the states change.
        drawRun(c.second, 10);
        drawRun(c.first, 10);
        mDevice->Flush();
        EXPECT_EQ(mDevice->GetDrawCallCount() - before, c.drawCalls);
        // Restores the 2D states changed by the state-change cases.
        mDevice->SetStates(States2d());
    }
}

TEST_F(GlDeviceTest, LockAndReadBackHandRowsFromTheTop) {
    std::vector<uint32_t> image(4 * 4, 0xFF0000FF);
    // The top row is red and the rest blue.
    for (int x = 0; x < 4; ++x) image[x] = 0xFFFF0000;
    display::SurfaceId texture = MakeTexture(4, 4, image);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(mDevice->Lock(texture, pixels, pitch), Result::Ok);
    // The pitch of a 4-wide texture is 4 pixels.
    ASSERT_EQ(pitch, 4);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Row 3 lies at 3·pitch and is blue, so the lock hands rows from the top.
    EXPECT_EQ(pixels[3 * pitch], 0xFF0000FFu);
    // A second lock of a surface already locked is refused.
    EXPECT_EQ(mDevice->Lock(texture, pixels, pitch), Result::InvalidArgument);
    // The first lock's pointer stays usable after the refused second lock.
    pixels[3 * pitch + 1] = 0xFF00FF00;
    ASSERT_EQ(mDevice->Unlock(texture), Result::Ok);

    Fill(0xFF000000);
    display::DrawStates states = States2d();
    // Point filtering so each texel lands on one pixel and is read back unmixed.
    states.filter = display::Filter::Point;
    mDevice->SetStates(states);
    mDevice->SetTexture(texture);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF));
    // Pixel (1, 3) shows the green written during the lock.
    ExpectPixels({
        {2, 0, 0xFFFF0000},
        {1, 3, 0xFF00FF00},
        {0, 3, 0xFF0000FF},
    });
}

TEST_F(GlDeviceTest, RenderTargetsCopyToTheBackBufferAndSimpleSurfaces) {
    display::SurfaceId target = display::kNoSurface;
    ASSERT_EQ(mDevice->CreateSurface({64, 32, display::Format::A8R8G8B8, display::SurfaceKind::RenderTarget}, target),
              Result::Ok);
    ASSERT_EQ(mDevice->SetRenderTarget(target), Result::Ok);
    ASSERT_EQ(mDevice->SetViewport({0, 0, 64, 32, 0, 1}), Result::Ok);
    // The target is black with an 8×4 red block in its top-left corner.
    ASSERT_EQ(mDevice->ColorFill(target, {0, 0, 64, 32}, 0xFF000000), Result::Ok);
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 7.5f, 3.5f, 0xFFFF0000));
    ASSERT_EQ(mDevice->SetRenderTarget(display::kBackBuffer), Result::Ok);
    // The viewport goes back to the screen's size for the back buffer.
    ASSERT_EQ(mDevice->SetViewport({0, 0, kWidth, kHeight, 0, 1}), Result::Ok);

    Fill(0xFF0000FF);
    // The red block lands at x 100 to 107 and y 200 to 203; x 108 is black target and x 99 the
    // blue fill.
    ASSERT_EQ(mDevice->Copy(target, {0, 0, 64, 32}, display::kBackBuffer, {100, 200, 164, 232}), Result::Ok);
    ExpectPixels({
        {100, 200, 0xFFFF0000},
        {107, 203, 0xFFFF0000},
        {108, 203, 0xFF000000},
        {99, 200, 0xFF0000FF},
    });

    display::SurfaceId simple = display::kNoSurface;
    ASSERT_EQ(mDevice->CreateSurface({8, 4, display::Format::X8R8G8B8, display::SurfaceKind::Simple}, simple),
              Result::Ok);
    // Back buffer x 104 to 111 become the simple surface's columns 0 to 7, so column 3 (x 107) is
    // red and column 4 (x 108) black.
    ASSERT_EQ(mDevice->Copy(display::kBackBuffer, {104, 200, 112, 204}, simple, {0, 0, 8, 4}), Result::Ok);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(mDevice->Lock(simple, pixels, pitch), Result::Ok);
    EXPECT_EQ(pixels[3], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * pitch + 4], 0xFF000000u);
    pixels[0] = 0xFF00FF00;
    ASSERT_EQ(mDevice->Unlock(simple), Result::Ok);
    // The green written into the simple surface lands at (0, 0) of the back buffer.
    ASSERT_EQ(mDevice->Copy(simple, {0, 0, 8, 4}, display::kBackBuffer, {0, 0, 8, 4}), Result::Ok);
    ExpectPixels({
        {0, 0, 0xFF00FF00},
        {3, 0, 0xFFFF0000},
    });
    // Copies that scale, here 8×4 to 16×8, and ones that read past the 8-pixel width are refused.
    EXPECT_EQ(mDevice->Copy(simple, {0, 0, 8, 4}, display::kBackBuffer, {0, 0, 16, 8}), Result::InvalidArgument);
    EXPECT_EQ(mDevice->Copy(simple, {0, 0, 9, 4}, display::kBackBuffer, {0, 0, 9, 4}), Result::InvalidArgument);
}

TEST_F(GlDeviceTest, CopiesLandInTexturesNeverCopiedToBefore) {
    display::SurfaceId target = display::kNoSurface;
    ASSERT_EQ(mDevice->CreateSurface({8, 8, display::Format::A8R8G8B8, display::SurfaceKind::RenderTarget}, target),
              Result::Ok);
    // The target is filled red, the colour the copies below carry.
    ASSERT_EQ(mDevice->ColorFill(target, {0, 0, 8, 8}, 0xFFFF0000), Result::Ok);
    struct Case {
        const char* name;
        int width;
    } cases[] = {{"on a page", 8}, {"too wide for a page", 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display::SurfaceId texture = MakeTexture(c.width, 1, std::vector<uint32_t>(c.width, 0xFF0000FF));
        // Four red pixels go to x 2 to 5, while x 1 and 6 keep blue, both for a texture on a
        // shared page and for one with its own GL texture.
        ASSERT_EQ(mDevice->Copy(target, {0, 0, 4, 1}, texture, {2, 0, 6, 1}), Result::Ok);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(mDevice->Lock(texture, pixels, pitch), Result::Ok);
        EXPECT_EQ(pixels[1], 0xFF0000FFu);
        EXPECT_EQ(pixels[2], 0xFFFF0000u);
        EXPECT_EQ(pixels[5], 0xFFFF0000u);
        EXPECT_EQ(pixels[6], 0xFF0000FFu);
        ASSERT_EQ(mDevice->Unlock(texture), Result::Ok);
    }
}

TEST_F(GlDeviceTest, ALostDeviceRefusesWorkUntilItsSurfacesAreRestored) {
    display::SurfaceId texture = MakeTexture(1, 1, {0xFFFF0000});
    // After the loss every surface reports lost, and scene, present, upload and draw refuse with
    // SurfaceLost.
    mDevice->SimulateLoss();
    EXPECT_TRUE(mDevice->IsSurfaceLost(texture));
    EXPECT_TRUE(mDevice->IsSurfaceLost(display::kBackBuffer));
    EXPECT_EQ(mDevice->BeginScene(), Result::SurfaceLost);
    EXPECT_EQ(mDevice->Present(), Result::SurfaceLost);
    uint32_t pixel = 0xFFFF0000;
    EXPECT_EQ(mDevice->Upload(texture, &pixel, 1, 1), Result::SurfaceLost);
    EXPECT_EQ(mDevice->Draw(display::Primitive::TriangleFan, VertexKind::PreTransformed,
                            ScreenQuad(0, 0, 1, 1, 0).data(), 4),
              Result::SurfaceLost);

    // TestCooperativeLevel returns Ok, so the surfaces can be restored at once.
    EXPECT_EQ(mDevice->TestCooperativeLevel(), Result::Ok);
    ASSERT_EQ(mDevice->RestoreAllSurfaces(), Result::Ok);
    EXPECT_FALSE(mDevice->IsSurfaceLost(texture));
    EXPECT_FALSE(mDevice->IsSurfaceLost(display::kBackBuffer));
    // The texel is uploaded again before it is drawn.
    ASSERT_EQ(mDevice->Upload(texture, &pixel, 1, 1), Result::Ok);
    ASSERT_EQ(mDevice->BeginScene(), Result::Ok);
    Fill(0xFF000000);
    mDevice->SetTexture(texture);
    // A 2×2 quad of the single red texel, so (2, 0) is outside it.
    DrawQuad(ScreenQuad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF));
    ExpectPixels({
        {0, 0, 0xFFFF0000},
        {2, 0, 0xFF000000},
    });
}

TEST_F(GlDeviceTest, SixteenBitModeUsesSixteenBitSurfaces) {
    // A 16-bit display mode set before CreateScreen gives an R5G6B5 back buffer.
    ASSERT_EQ(mDevice->SetDisplayMode(kWidth, kHeight, 16), Result::Ok);
    ASSERT_EQ(mDevice->CreateScreen({mWindow, kWidth, kHeight, false, false, true}), Result::Ok);
    display::SurfaceDesc desc;
    ASSERT_TRUE(mDevice->GetSurfaceDesc(display::kBackBuffer, desc));
    EXPECT_EQ(desc.format, display::Format::R5G6B5);
    display::SurfaceId texture = MakeTexture(1, 1, {0xFF808080}, display::Format::A4R4G4B4);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(mDevice->Lock(texture, pixels, pitch), Result::Ok);
    // A4R4G4B4 keeps four bits a channel, so 0x80 reads back near 0x88; the tolerance of 8 allows
    // the lost low bits.
    EXPECT_TRUE(Near(pixels[0], 0xFF888888, 8)) << std::hex << pixels[0];
    EXPECT_EQ(mDevice->Unlock(texture), Result::Ok);
}

TEST_F(GlDeviceTest, CullingFlatShadingAndAddressModesFollowTheStates) {
    // A triangle that turns clockwise on screen (y down), as the classic device sees it.
    const display::Vertex clockwise[] = {{9.5f, 9.5f, 0.5f, 1, 0xFFFF0000, 0, 0, 0},
                                         {29.5f, 9.5f, 0.5f, 1, 0xFF00FF00, 0, 2, 0},
                                         {9.5f, 29.5f, 0.5f, 1, 0xFF0000FF, 0, 0, 2}};
    display::SurfaceId texture = MakeTexture(2, 1, {0xFFFFFFFF, 0xFF000000});
    struct Case {
        const char* name;
        display::Cull cull;
        bool gouraud;
        display::Address address;
        bool drawn;
        uint32_t nearCorner;  // pixel (11, 27), near the blue corner: red when flat
        uint32_t farTexel;    // pixel (21, 10): u of 1.15
    } cases[] = {
        {"clockwise culled", display::Cull::Clockwise, false, display::Address::Clamp, false, 0, 0},
        {"counter-clockwise culled", display::Cull::CounterClockwise, false, display::Address::Clamp, true,
         0xFFFF0000, 0xFF000000},
        {"flat and clamped", display::Cull::None, false, display::Address::Clamp, true, 0xFFFF0000, 0xFF000000},
        {"flat and wrapped", display::Cull::None, false, display::Address::Wrap, true, 0xFFFF0000, 0xFFFF0000},
        {"smooth", display::Cull::None, true, display::Address::Clamp, true, 0xFF0D13DF, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(0xFF404040);
        display::DrawStates states = States2d();
        states.cull = c.cull;
        states.gouraud = c.gouraud;
        states.filter = display::Filter::Point;
        states.addressU = c.address;
        mDevice->SetStates(states);
        mDevice->SetTexture(texture);
        ASSERT_EQ(mDevice->Draw(display::Primitive::TriangleList, VertexKind::PreTransformed, clockwise, 3),
                  Result::Ok);
        // Culling clockwise triangles drops this one, and the background stays at (11, 27).
        // Culling counter-clockwise ones leaves it drawn.
        if (!c.drawn) {
            EXPECT_EQ(Pixel(11, 27), 0xFF404040u);
            continue;
        }
        // Flat shading takes the first vertex's red over the whole triangle, even at (11, 27) near
        // the blue corner; smooth shading comes out mostly blue there.
        EXPECT_TRUE(Near(Pixel(11, 27), c.nearCorner, 2)) << std::hex << Pixel(11, 27);
        // At (21, 10), u is 1.15: clamped it reads the black texel, whatever the diffuse; wrapped
        // it reads 0.15, the white texel, modulated by flat red.
        EXPECT_EQ(Pixel(21, 10), c.farTexel);
    }
}

TEST_F(GlDeviceTest, LinesAreDrawn) {
    Fill(0xFF000000);
    const display::Vertex line[] = {{10, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}, {30, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                                    {30, 40, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
    ASSERT_EQ(mDevice->Draw(display::Primitive::LineStrip, VertexKind::PreTransformed, line, 3), Result::Ok);
    // (20, 20) lies on the first segment and (30, 30) on the second, while (20, 30) lies on
    // neither.
    ExpectPixels({
        {20, 20, 0xFFFFFFFF},
        {30, 30, 0xFFFFFFFF},
        {20, 30, 0xFF000000},
    });
}

TEST_F(GlDeviceTest, FullScreenTakesTheDesktopAndStillPresents) {
    ASSERT_EQ(mDevice->CreateScreen({mWindow, kWidth, kHeight, true, false, false}), Result::Ok);
    // Full screen takes the desktop's own mode, so the window grows to the display's bounds.
    EXPECT_TRUE(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(mWindow), &bounds), 0);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
    EXPECT_EQ(windowWidth, bounds.w);
    EXPECT_EQ(windowHeight, bounds.h);
    // Letterboxed: the back buffer's shape, as large as fits, centred.
    display::Rect shown = mDevice->GetPresentRect();
    // Letterboxed: one side fills the window, the aspect stays 800:600 and the picture is centred.
    EXPECT_TRUE(shown.Width() == windowWidth || shown.Height() == windowHeight);
    EXPECT_NEAR(double(shown.Width()) / shown.Height(), double(kWidth) / kHeight, 0.01);
    EXPECT_EQ(shown.left, (windowWidth - shown.Width()) / 2);
    EXPECT_EQ(shown.top, (windowHeight - shown.Height()) / 2);
    display::SurfaceDesc desc;
    ASSERT_TRUE(mDevice->GetSurfaceDesc(display::kBackBuffer, desc));
    // The back buffer keeps 800×600 whatever the window's size.
    EXPECT_EQ(desc.width, kWidth);
    EXPECT_EQ(desc.height, kHeight);
    ASSERT_EQ(mDevice->BeginScene(), Result::Ok);
    DrawQuad(ScreenQuad(9.5f, 9.5f, 19.5f, 19.5f, 0xFFFF0000));
    EXPECT_EQ(mDevice->EndScene(), Result::Ok);
    EXPECT_EQ(mDevice->Present(), Result::Ok);
    EXPECT_EQ(mDevice->GetFlipStatus(), Result::Ok);
}

TEST_F(GlDeviceTest, TexturesBeyondTheDeviceLimitAreRefused) {
    display::DeviceDesc desc = mDevice->GetDeviceDesc();
    ASSERT_GE(desc.maxTextureWidth, 1024u);
    display::SurfaceId texture = display::kNoSurface;
    int tooWide = static_cast<int>(desc.maxTextureWidth) * 2;
    // Twice the reported limit is refused, and the id is left at kNoSurface.
    EXPECT_NE(mDevice->CreateSurface({tooWide, 4, display::Format::A8R8G8B8}, texture), Result::Ok);
    EXPECT_EQ(texture, display::kNoSurface);
    EXPECT_EQ(mDevice->CreateSurface({4, 4, display::Format::A8R8G8B8}, texture), Result::Ok);
}

TEST_F(GlDeviceTest, BadArgumentsAreRefused) {
    display::SurfaceId surface = display::kNoSurface;
    // A zero width is refused and the id is left unset.
    EXPECT_EQ(mDevice->CreateSurface({0, 16}, surface), Result::InvalidArgument);
    EXPECT_EQ(surface, display::kNoSurface);
    // One pixel wider than the back buffer is refused.
    EXPECT_EQ(mDevice->ColorFill(display::kBackBuffer, {0, 0, kWidth + 1, 1}, 0), Result::InvalidArgument);
    // 99 is not a surface the device made.
    EXPECT_EQ(mDevice->ReadPixels(99, {0, 0, 1, 1}, &surface), Result::InvalidArgument);
    EXPECT_EQ(mDevice->SetRenderTarget(99), Result::InvalidArgument);
    // A viewport of width 0 is refused.
    EXPECT_EQ(mDevice->SetViewport({0, 0, 0, 10, 0, 1}), Result::InvalidArgument);
    Quad quad = ScreenQuad(0, 0, 1, 1, 0);
    // Index 4 is past the four vertices, 0 to 3.
    const uint16_t outOfRange[] = {0, 1, 4};
    EXPECT_EQ(mDevice->DrawIndexed(display::Primitive::TriangleList, VertexKind::PreTransformed, quad.data(), 4,
                                   outOfRange, 3),
              Result::InvalidArgument);
    EXPECT_EQ(mDevice->Draw(static_cast<display::Primitive>(1), VertexKind::PreTransformed, quad.data(), 4),
              Result::InvalidArgument);
    EXPECT_FALSE(mDevice->SelectAdapter(1));
}

}  // namespace
}  // namespace displaytest
