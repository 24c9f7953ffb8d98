#include <gtest/gtest.h>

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
    const float at[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    for (const auto& corner : at) {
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
        EXPECT_EQ(display::TexelExact(corners.landings.data(), corners.vertices.data(), 4, 16, 8), c.exact);
    }
    Corners leaning = QuadCorners(9.5f, 19.5f, 25.5f, 27.5f);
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
    traits.diffuseOpaque = traits.texelsOpaque = false;
    DrawStates shortcut = display::ShortcutStates(states, traits);
    EXPECT_EQ(shortcut.filter, display::Filter::Point);
    shortcut.filter = display::Filter::Linear;
    EXPECT_EQ(shortcut, states);
}

}  // namespace
