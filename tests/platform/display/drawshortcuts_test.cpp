/*
 * Tests of the display layer's draw shortcuts, which work on vertices and states alone. TexelExact
 * decides whether a pre-transformed quad maps texels one to one onto pixels. ShortcutStates turns
 * off blending or the alpha test when batch traits show every pixel comes out opaque, and picks
 * point filtering for exact texels. OpaqueRuns splits an indexed triangle batch into runs by
 * whether their diffuse colours are opaque. The helpers build quads whose landings come from
 * LandingOf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/display/drawshortcuts.h"

namespace {

using display::Blend;
using display::DrawStates;
using display::Landing;
using display::Vertex;

// A pre-transformed quad's corners and their landings, texture 0..1 over
// the rectangle.
struct Corners {
    std::vector<Vertex> vertices;
    std::vector<Landing> landings;
};

Corners QuadCorners(float left, float top, float right, float bottom) {
    Corners corners;
    // Corners in fan order, top-left, top-right, bottom-right and bottom-left, each with u and v
    // of 0 or 1.
    const float at[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    for (const auto& corner : at) {
        // Depth 0.5, rhw 1, white diffuse, no specular.
        Vertex vertex{corner[0], corner[1], 0.5f, 1, 0xFFFFFFFF, 0, corner[2], corner[3]};
        corners.vertices.push_back(vertex);
        corners.landings.push_back(display::LandingOf(vertex, display::VertexKind::PreTransformed, {}, {}));
    }
    return corners;
}

TEST(DrawShortcutsTest, OnlyWholeTexelStepsAtOneTexelAPixelAreExact) {
    struct Case {
        const char* name;
        float left, top, right, bottom;
        bool exact;
    } cases[] = {
        {"on pixel edges", 9.5f, 19.5f, 25.5f, 27.5f, true},
        {"a third of a pixel across", 9.8f, 19.5f, 25.8f, 27.5f, false},
        {"half a pixel down", 9.5f, 20.0f, 25.5f, 28.0f, false},
        {"twice the size", 9.5f, 19.5f, 41.5f, 35.5f, false},
        {"mirrored", 25.5f, 19.5f, 9.5f, 27.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corners corners = QuadCorners(c.left, c.top, c.right, c.bottom);
        // The texture is 16×8. "On pixel edges" spans 9.5 to 25.5, 16 pixels, and 19.5 to 27.5, 8
        // pixels, with edges on half-pixels, so each texel covers one pixel. Shifting by 0.3 or
        // 0.5 of a pixel, doubling the size or swapping left and right each breaks that.
        EXPECT_EQ(display::TexelExact(corners.landings.data(), corners.vertices.data(), 4, 16, 8), c.exact);
    }
    Corners leaning = QuadCorners(9.5f, 19.5f, 25.5f, 27.5f);
    // Only one corner's w changes, so the corners' w values no longer agree.
    leaning.landings[2].w = 0.5f;
    EXPECT_FALSE(display::TexelExact(leaning.landings.data(), leaning.vertices.data(), 4, 16, 8))
        << "a w that differs between corners interpolates in perspective";
}

TEST(DrawShortcutsTest, BlendingAndTheAlphaTestAreDroppedOnlyWhereEveryPixelComesOutOpaque) {
    const uint32_t tex = display::kArgTexture, cur = display::kArgCurrent, factor = display::kArgTextureFactor;
    const auto mod = display::StageOp::Modulate, sel = display::StageOp::SelectArg1;
    struct Case {
        const char* name;
        uint32_t alphaArg1;
        display::StageOp alphaOp;
        Blend src, dest;
        uint32_t alphaRef, textureFactor;
        bool diffuseOpaque, texelsOpaque;
        bool blends, tests;
    } cases[] = {
        {"opaque texels and colours", tex, mod, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0xFFFFFFFF, true, true, false,
         false},
        {"translucent texels", tex, mod, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0xFFFFFFFF, true, false, true, true},
        {"translucent colours", tex, mod, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0xFFFFFFFF, false, true, true, true},
        {"translucent colours not read", tex, sel, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0xFFFFFFFF, false, true,
         false, false},
        {"the complement of opaque texels", tex | display::kComplement, sel, Blend::SrcAlpha, Blend::InvSrcAlpha, 1,
         0xFFFFFFFF, true, true, true, true},
        {"an opaque texture factor", factor, sel, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0xFF000000, false, false,
         false, false},
        {"a translucent texture factor", factor, sel, Blend::SrcAlpha, Blend::InvSrcAlpha, 1, 0x80FFFFFF, true, true,
         true, true},
        {"additive blending still adds", tex, mod, Blend::SrcAlpha, Blend::One, 1, 0xFFFFFFFF, true, true, true,
         false},
        {"a reference no alpha reaches", tex, mod, Blend::SrcAlpha, Blend::InvSrcAlpha, 256, 0xFFFFFFFF, true, true,
         false, true},
    };
    // Opaque output needs the alpha the stage reads to be opaque. SelectArg1 of the texture
    // ignores a translucent diffuse, and the complement of opaque texels is alpha 0. A texture
    // factor of alpha 0xFF is opaque whatever the traits, while 0x80 is not. Additive blending
    // still adds the destination when opaque, so only its alpha test goes. A reference of 256 is
    // above any alpha, so that test must stay even when blending goes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawStates states;
        states.stage = {tex, cur, mod, c.alphaArg1, cur, c.alphaOp};
        states.srcBlend = c.src;
        states.destBlend = c.dest;
        states.alphaRef = c.alphaRef;
        states.textureFactor = c.textureFactor;
        display::BatchTraits traits;
        traits.diffuseOpaque = c.diffuseOpaque;
        traits.texelsOpaque = c.texelsOpaque;
        // texelExact is false, so the filter must stay linear in every case.
        traits.texelExact = false;
        DrawStates shortcut = display::ShortcutStates(states, traits);
        EXPECT_EQ(shortcut.blendEnable, c.blends);
        EXPECT_EQ(shortcut.alphaTestEnable, c.tests);
        EXPECT_EQ(shortcut.filter, display::Filter::Linear);
    }
}

TEST(DrawShortcutsTest, ExactTexelsArePointFilteredAndNothingElseChanges) {
    DrawStates states;
    states.blendEnable = false;
    states.alphaTestEnable = false;
    display::BatchTraits traits;
    // texelExact keeps its default, and the Point filter expected below shows that default counts
    // as exact.
    traits.diffuseOpaque = traits.texelsOpaque = false;
    DrawStates shortcut = display::ShortcutStates(states, traits);
    EXPECT_EQ(shortcut.filter, display::Filter::Point);
    // Setting the filter back and comparing the whole DrawStates checks that no other field
    // changed.
    shortcut.filter = display::Filter::Linear;
    EXPECT_EQ(shortcut, states);
}

// Two triangles a quad, each quad's diffuse colour given.
struct QuadBatch {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

QuadBatch QuadsOfColours(std::initializer_list<uint32_t> colours) {
    QuadBatch batch;
    for (uint32_t colour : colours) {
        // Each quad adds four vertices and six indices, so its indices are offset by the vertex
        // count so far.
        auto first = static_cast<uint32_t>(batch.vertices.size());
        Corners corners = QuadCorners(0, 0, 4, 4);
        for (Vertex& vertex : corners.vertices) {
            vertex.diffuse = colour;
            batch.vertices.push_back(vertex);
        }
        // The two triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
        for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(first + corner);
    }
    return batch;
}

TEST(DrawShortcutsTest, LongStretchesOfOpaqueColoursAreRunsOfTheirOwn) {
    const uint32_t opaque = 0xFFFFFFFF, half = 0x80FFFFFF;
    using Runs = std::vector<display::TriangleRun>;
    struct Case {
        const char* name;
        QuadBatch batch;
        Runs runs;
    } cases[] = {
        {"all opaque", QuadsOfColours({opaque, opaque}), {{0, 12, true}}},
        {"all translucent", QuadsOfColours({half, half, half}), {{0, 18, false}}},
        {"translucent between opaque", QuadsOfColours({opaque, opaque, half, opaque, opaque}),
         {{0, 12, true}, {12, 6, false}, {18, 12, true}}},
        {"a short opaque stretch stays blended", QuadsOfColours({half, opaque, half, opaque, opaque}),
         {{0, 18, false}, {18, 12, true}}},
        {"an empty batch", QuadBatch{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts and starts are in indices, three per triangle. With a last argument of 4, an
        // opaque stretch of two quads (four triangles) becomes its own run. A lone opaque quad
        // (two triangles) stays inside the blended run, as in "a short opaque stretch".
        Runs runs = display::OpaqueRuns(c.batch.vertices, c.batch.indices, 4);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first) << i;
            EXPECT_EQ(runs[i].count, c.runs[i].count) << i;
            EXPECT_EQ(runs[i].diffuseOpaque, c.runs[i].diffuseOpaque) << i;
        }
    }
}

TEST(DrawShortcutsTest, OneTranslucentCornerMakesItsTriangleTranslucent) {
    QuadBatch batch = QuadsOfColours({0xFFFFFFFF, 0xFFFFFFFF});
    // The first quad's second corner belongs to its first triangle only.
    batch.vertices[1].diffuse = 0xFEFFFFFF;
    std::vector<display::TriangleRun> runs = display::OpaqueRuns(batch.vertices, batch.indices, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count, 3u);
    EXPECT_FALSE(runs[0].diffuseOpaque);
    EXPECT_EQ(runs[1].first, 3u);
    // With 2 as the last argument, the remaining three triangles, 9 indices, are enough for an
    // opaque run of their own.
    EXPECT_EQ(runs[1].count, 9u);
    EXPECT_TRUE(runs[1].diffuseOpaque);
}

}  // namespace
