// Small textures on shared pages draw, read and write as they would on
// textures of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "glfixture.h"
#include "platform/display/opengl/glpages.h"

namespace displaytest {
namespace {

using display::Filter;
using display::Result;
using display::SurfaceId;

// Most paged textures here are kSide by kSide. A pitch equal to kSide means the pitch counts
// texels, not bytes.
constexpr int kSide = 4;
// The corner read back after each draw. Every DrawCase stays inside it: the largest spans 8..72,
// and the turned one reaches at most about 28 pixels from its centre.
const display::Rect kArea{0, 0, 80, 80};

// Every texel different; the right column transparent, as an image's margin.
std::vector<uint32_t> Texels(uint32_t base) {
    std::vector<uint32_t> texels(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint32_t alpha = x == kSide - 1 ? 0 : 0xFF000000u;
            // x*60 and y*60 are at most 180, so each stays in its own byte, and the base is ORed
            // in, not added. With base 0xC00000, the texel at x=2, y=1 is 0xFFC0783C.
            texels[y * kSide + x] = alpha | base | static_cast<uint32_t>(x * 60) << 8 | static_cast<uint32_t>(y * 60);
        }
    }
    return texels;
}

struct DrawCase {
    const char* name;
    Filter filter;
    // centre and side are in pixels and angle in radians, as std::cos reads it. low and high are
    // the texture coordinates of the left or top corners and of the right or bottom ones.
    float centre, side, angle, low, high;
};

// Upright quads land exactly as on a texture of their own; a turned one may
// differ by one step in a few pixels, where the page's coarser texture
// coordinates round a filter weight the other way.
const DrawCase kDrawCases[] = {
    {"at its own size on whole pixels", Filter::Linear, 39.5f, 4, 0, 0, 1},
    {"twelve times as large", Filter::Linear, 40, 48, 0, 0, 1},
    {"coordinates a little past the edges", Filter::Linear, 40, 56, 0, -0.1f, 1.1f},
    {"point filtering", Filter::Point, 40.5f, 36, 0, 0, 1},
    {"turned and larger", Filter::Linear, 40, 40, 0.5f, 0, 1},
    {"coordinates far past the edges", Filter::Linear, 40, 64, 0, -1, 2},
};

// A square of that side around (centre, centre), turned by the angle, with
// texture coordinates from low to high.
Quad DrawnQuad(const DrawCase& c) {
    // ScreenQuad supplies depth 0.5, rhw 1 and white; the loop below overwrites only position and
    // texture.
    Quad quad = ScreenQuad(0, 0, 0, 0, 0xFFFFFFFF);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Corners are turned about the origin, then moved to the centre. With centre 39.5 and side
        // 4 the quad spans 37.5..41.5, which under the fixture's half-pixel offsets covers pixels
        // 38 to 41, one texel each.
        float x = corners[i][0] * c.side / 2, y = corners[i][1] * c.side / 2;
        quad[i].x = c.centre + x * std::cos(c.angle) - y * std::sin(c.angle);
        quad[i].y = c.centre + x * std::sin(c.angle) + y * std::cos(c.angle);
        // u and v follow the corner before turning, so a turned quad still maps its texture from
        // low to high.
        quad[i].u = corners[i][0] < 0 ? c.low : c.high;
        quad[i].v = corners[i][1] < 0 ? c.low : c.high;
    }
    return quad;
}

class GlPagesTest : public GlDeviceTest {
protected:
    // A texture of its own: mipmapped ones never go on a page, and drawn
    // larger they read their first level only.
    SurfaceId OwnTexture(const std::vector<uint32_t>& texels) {
        SurfaceId texture = display::kNoSurface;
        EXPECT_EQ(mDevice->CreateSurface({kSide, kSide, display::Format::A8R8G8B8, display::SurfaceKind::Texture, true},
                                         texture),
                  Result::Ok);
        EXPECT_EQ(mDevice->Upload(texture, texels.data(), kSide, kSide), Result::Ok);
        return texture;
    }

    std::vector<uint32_t> Drawn(SurfaceId texture, const DrawCase& c) {
        // Both drawings start on the same opaque fill, so the pixels the quad misses match.
        Fill(0xFF102030);
        display::DrawStates states = States2d();
        // States are rebuilt from States2d each time, so a filter from an earlier case does not
        // carry over.
        states.filter = c.filter;
        mDevice->SetStates(states);
        mDevice->SetTexture(texture);
        DrawQuad(DrawnQuad(c));
        return Pixels(kArea);
    }

    // The texture draws as a texture of its own with these texels does.
    void ExpectDrawnAsItsOwn(SurfaceId texture, const std::vector<uint32_t>& texels, const DrawCase& c) {
        // Both drawings go to the same back buffer; each result is returned as its own vector
        // before the next one draws.
        std::vector<uint32_t> drawn = Drawn(texture, c), own = Drawn(OwnTexture(texels), c);
        if (c.angle == 0) {
            EXPECT_EQ(drawn, own);
            return;
        }
        // When turned, a differing pixel may be off by one in red, green or blue (Near leaves out
        // alpha), and at most one pixel in a hundred may differ: 64 of kArea's 6400.
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == own[i]) continue;
            ++differing;
            EXPECT_TRUE(Near(drawn[i], own[i], 1)) << std::hex << drawn[i] << " against " << own[i];
        }
        EXPECT_LE(differing, static_cast<int>(drawn.size() / 100));
    }

    std::vector<uint32_t> LockedTexels(SurfaceId texture) {
        uint32_t* pixels = nullptr;
        int pitch = 0;
        EXPECT_EQ(mDevice->Lock(texture, pixels, pitch), Result::Ok);
        // The copy below reads kSide*kSide texels in one run, which holds only while the pitch is
        // kSide.
        EXPECT_EQ(pitch, kSide);
        // The texels are copied out before Unlock, so nothing reads the locked pointer after it.
        std::vector<uint32_t> texels(pixels, pixels + kSide * kSide);
        EXPECT_EQ(mDevice->Unlock(texture), Result::Ok);
        return texels;
    }
};

TEST_F(GlPagesTest, NeighboursOnAPageFilterTheirEdgesAsTexturesOfTheirOwn) {
    // The two bases differ in every texel, so colour that leaks across a shared edge under
    // filtering would show in the drawn pixels.
    const std::vector<uint32_t> redish = Texels(0xC00000), blueish = Texels(0x00000C);
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        // New neighbours for every case: far coordinates move a texture off its page.
        SurfaceId first = MakeTexture(kSide, kSide, redish);
        SurfaceId second = MakeTexture(kSide, kSide, blueish);
        ExpectDrawnAsItsOwn(first, redish, c);
        ExpectDrawnAsItsOwn(second, blueish, c);
    }
}

TEST_F(GlPagesTest, DrawsFromTexturesOnOnePageShareADrawCall) {
    std::vector<SurfaceId> textures;
    // i<<20 puts i in the upper bits of red, so each of the six has its own colours.
    for (uint32_t i = 0; i < 6; ++i) textures.push_back(MakeTexture(kSide, kSide, Texels(i << 20)));
    // Work already queued is sent before the count is taken, so only the draws below are counted.
    mDevice->Flush();
    uint64_t before = mDevice->GetDrawCallCount();
    // Eighteen draws that change texture before each one still make a single call, since all six
    // textures sit on one page.
    for (int round = 0; round < 3; ++round) {
        for (SurfaceId texture : textures) {
            mDevice->SetTexture(texture);
            DrawQuad(DrawnQuad(kDrawCases[0]));
        }
    }
    mDevice->Flush();
    EXPECT_EQ(mDevice->GetDrawCallCount() - before, 1u);
}

TEST_F(GlPagesTest, WritesIntoAPagedTextureTouchOnlyItsOwnPixelsAndKeepItsEdges) {
    const std::vector<uint32_t> greenish = Texels(0x00C000);
    // write changes the texture on the device; expect makes the same change to a copy of its
    // texels.
    struct Case {
        const char* name;
        std::function<void(SurfaceId)> write;
        std::function<void(std::vector<uint32_t>&)> expect;
    } cases[] = {
        {"lock and unlock",
         [&](SurfaceId texture) {
             uint32_t* pixels = nullptr;
             int pitch = 0;
             ASSERT_EQ(mDevice->Lock(texture, pixels, pitch), Result::Ok);
             ASSERT_EQ(pitch, kSide);
             // Inverting also flips the alpha, so ORing in 0xFF000000 makes every texel opaque.
             // This includes the transparent right column, which changes what filtering reads at
             // that edge.
             for (int i = 0; i < kSide * kSide; ++i) pixels[i] = ~pixels[i] | 0xFF000000u;
             ASSERT_EQ(mDevice->Unlock(texture), Result::Ok);
         },
         [](std::vector<uint32_t>& texels) {
             for (uint32_t& texel : texels) texel = ~texel | 0xFF000000u;
         }},
        {"colour fill of a corner",
         [&](SurfaceId texture) {
             // Right and bottom are exclusive: this covers x and y 2..3, the bottom-right 2x2,
             // half of it in the transparent column.
             ASSERT_EQ(mDevice->ColorFill(texture, {2, 2, 4, 4}, 0xFFFFFF00), Result::Ok);
         },
         [](std::vector<uint32_t>& texels) {
             for (int y = 2; y < 4; ++y) {
                 for (int x = 2; x < 4; ++x) texels[y * kSide + x] = 0xFFFFFF00;
             }
         }},
        {"copy from the back buffer onto an edge",
         [&](SurfaceId texture) {
             Fill(0xFF0000FF);
             // The back buffer's top-left four pixels go onto the texture's row 0.
             ASSERT_EQ(mDevice->Copy(display::kBackBuffer, {0, 0, 4, 1}, texture, {0, 0, 4, 1}), Result::Ok);
         },
         [](std::vector<uint32_t>& texels) { std::fill(texels.begin(), texels.begin() + kSide, 0xFF0000FF); }},
        {"upload of the top rows",
         [&](SurfaceId texture) {
             std::vector<uint32_t> rows(kSide * 2, 0xFFFF00FF);
             // A height of 2 writes rows 0 and 1 only; rows 2 and 3 keep their texels.
             ASSERT_EQ(mDevice->Upload(texture, rows.data(), kSide, 2), Result::Ok);
         },
         [](std::vector<uint32_t>& texels) { std::fill(texels.begin(), texels.begin() + 2 * kSide, 0xFFFF00FF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written between two neighbours.
        SurfaceId before = MakeTexture(kSide, kSide, greenish);
        SurfaceId written = MakeTexture(kSide, kSide, Texels(0xC00000));
        SurfaceId after = MakeTexture(kSide, kSide, greenish);
        std::vector<uint32_t> expected = Texels(0xC00000);
        c.write(written);
        c.expect(expected);
        // The texels are read back by Lock. Both neighbours must still hold greenish, so a write
        // that spilled across the page would fail here.
        EXPECT_EQ(LockedTexels(written), expected);
        EXPECT_EQ(LockedTexels(before), greenish);
        EXPECT_EQ(LockedTexels(after), greenish);
        // Drawing is then compared for the written texture and its earlier neighbour; the later
        // one is checked only by its texels.
        for (const DrawCase& draw : kDrawCases) {
            SCOPED_TRACE(draw.name);
            ExpectDrawnAsItsOwn(before, greenish, draw);
            ExpectDrawnAsItsOwn(written, expected, draw);
        }
    }
}

TEST_F(GlPagesTest, AFullPageGrowsAndWhatItHeldStillReadsAndDrawsFromIt) {
    // Four of these fill a first page; the fifth makes it grow.
    constexpr int kLarge = 200;
    auto pattern = [](uint32_t index) {
        std::vector<uint32_t> texels(kLarge * kLarge);
        for (int y = 0; y < kLarge; ++y) {
            for (int x = 0; x < kLarge; ++x) {
                // x and y stay below 200, so each fits its byte. pattern(2) at x=5, y=7 is
                // 0xFF200507.
                texels[y * kLarge + x] = 0xFF000000u | index << 20 | static_cast<uint32_t>(x) << 8 |
                                         static_cast<uint32_t>(y);
            }
        }
        return texels;
    };
    std::vector<SurfaceId> textures;
    for (uint32_t i = 0; i < 9; ++i) textures.push_back(MakeTexture(kLarge, kLarge, pattern(i)));
    // Every texture is read back whole, including those that moved when the page grew.
    for (uint32_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(i);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(mDevice->Lock(textures[i], pixels, pitch), Result::Ok);
        ASSERT_EQ(pitch, kLarge);
        EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + kLarge * kLarge), pattern(i));
        ASSERT_EQ(mDevice->Unlock(textures[i]), Result::Ok);
    }
    mDevice->Flush();
    uint64_t before = mDevice->GetDrawCallCount();
    display::DrawStates states = States2d();
    // Point filtering with the half-pixel offsets gives each texel exactly one pixel, so the
    // read-back must equal the pattern.
    states.filter = Filter::Point;
    mDevice->SetStates(states);
    for (uint32_t i = 0; i < textures.size(); ++i) {
        mDevice->SetTexture(textures[i]);
        // A three-by-three grid of 200-pixel squares: texture 5 goes to left 400, top 200, and the
        // nine cover 600x600 of the 800x600 buffer.
        float left = static_cast<float>(i % 3 * kLarge), top = static_cast<float>(i / 3 * kLarge);
        DrawQuad(ScreenQuad(left - 0.5f, top - 0.5f, left + kLarge - 0.5f, top + kLarge - 0.5f, 0xFFFFFFFF));
    }
    mDevice->Flush();
    // One page: one draw call for all nine.
    EXPECT_EQ(mDevice->GetDrawCallCount() - before, 1u);
    for (uint32_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(i);
        int left = static_cast<int>(i % 3) * kLarge, top = static_cast<int>(i / 3) * kLarge;
        EXPECT_EQ(Pixels({left, top, left + kLarge, top + kLarge}), pattern(i));
    }
}

// A page grows by its own success: an error an earlier call left waiting is
// not taken for the driver refusing the larger page.
TEST_F(GlPagesTest, AnEarlierCallsErrorDoesNotStopAPageGrowing) {
    display::GlPages pages;
    display::GlPages::Slot first, second;
    // The first 400x400 takes a page of the first side. The second cannot fit beside it and must
    // double that page.
    ASSERT_EQ(pages.Place(400, 400, GL_RGBA8, first), Result::Ok);
    EXPECT_EQ(pages.SideOf(first), display::GlPages::kFirstSide);
    // The request is invalid in a core context, so an error is left waiting when the second Place
    // runs.
    glEnable(GL_TEXTURE_2D);  // no capability of a core context: an error waits
    ASSERT_EQ(pages.Place(400, 400, GL_RGBA8, second), Result::Ok);
    EXPECT_EQ(second.page, first.page) << "a second page was made instead of growing the first";
    EXPECT_EQ(pages.SideOf(second), 2 * display::GlPages::kFirstSide);
    // These pages belong to no device here, so both slots are freed by hand.
    pages.Free(first);
    pages.Free(second);
}

TEST_F(GlPagesTest, PagedTexturesComeBackOnNewPagesAfterALostDevice) {
    const std::vector<uint32_t> redish = Texels(0xC00000), blueish = Texels(0x00000C);
    SurfaceId first = MakeTexture(kSide, kSide, redish);
    SurfaceId second = MakeTexture(kSide, kSide, blueish);
    mDevice->SimulateLoss();
    // A paged texture reports itself lost like any other.
    EXPECT_TRUE(mDevice->IsSurfaceLost(first));
    ASSERT_EQ(mDevice->RestoreAllSurfaces(), Result::Ok);
    // The scene is begun again before drawing, as SetUp does.
    ASSERT_EQ(mDevice->BeginScene(), Result::Ok);
    // Restored surfaces start transparent black until their owners upload them again.
    EXPECT_EQ(LockedTexels(first), std::vector<uint32_t>(kSide * kSide, 0));
    ASSERT_EQ(mDevice->Upload(first, redish.data(), kSide, kSide), Result::Ok);
    ASSERT_EQ(mDevice->Upload(second, blueish.data(), kSide, kSide), Result::Ok);
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        // Textures placed on the new pages must filter their edges as before, in every draw case.
        ExpectDrawnAsItsOwn(first, redish, c);
        ExpectDrawnAsItsOwn(second, blueish, c);
    }
}

}  // namespace
}  // namespace displaytest
