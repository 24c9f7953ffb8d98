/*
 * Tests the free functions that turn a blend mode and a TBlendSetup into device draw states.
 * SetBlendStates picks blend enable and the source and destination factors, and SetStageStates
 * fills the texture stage, which differs between drawing on screen and drawing into an alpha-mask
 * target. Set2dStates and Set3dStates apply fixed presets, and SetFilterStates, AddressOf and
 * CullOf map small integer codes to device enums. Each function writes into a DrawStates passed by
 * reference, so fields a call leaves alone keep their earlier values; several cases rely on this.
 */
#include "graphics/display/devicestates.h"

#include <gtest/gtest.h>

namespace {

using display::Blend;
using display::StageOp;

// On screen, mode 1 turns blending off but still names SrcAlpha and InvSrcAlpha, and
// new_subtractive leaves mode 3 unchanged. In a target, mode 0 becomes additive (SrcAlpha, One),
// and mode 3 becomes One, One with new_subtractive or SrcAlpha, InvSrcAlpha without it.
TEST(DxDeviceStatesTest, BlendFactorsOfEachModeOnScreenAndInAnAlphaMaskTarget) {
    // The field "target" feeds setup.alphaMaskTarget, and "blend" is the expected blendEnable.
    struct Case {
        int mode;
        bool target, newSubtractive;
        bool blend;
        Blend source, dest;
    } cases[] = {
        {0, false, false, true, Blend::SrcAlpha, Blend::InvSrcAlpha},
        {1, false, false, false, Blend::SrcAlpha, Blend::InvSrcAlpha},
        {2, false, false, true, Blend::SrcAlpha, Blend::One},
        {3, false, false, true, Blend::Zero, Blend::InvSrcColor},
        {3, false, true, true, Blend::Zero, Blend::InvSrcColor},
        {4, false, false, true, Blend::Zero, Blend::SrcColor},
        {0, true, false, true, Blend::SrcAlpha, Blend::One},
        {1, true, false, false, Blend::SrcAlpha, Blend::InvSrcAlpha},
        {2, true, false, true, Blend::SrcAlpha, Blend::One},
        {3, true, true, true, Blend::One, Blend::One},
        {3, true, false, true, Blend::SrcAlpha, Blend::InvSrcAlpha},
        {4, true, false, true, Blend::Zero, Blend::SrcColor},
    };
    for (const Case& c : cases) {
        // The trace names the mode and both flags, so a failing row can be found in the table.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " target " << c.target << " new_subtractive "
                                        << c.newSubtractive);
        // Start from factors no mode sets, so that kept factors show.
        display::DrawStates states = DefaultDrawStates();
        TBlendSetup setup;
        setup.alphaMaskTarget = c.target;
        setup.newSubtractive = c.newSubtractive;
        // The call writes into states in place, so the expected factors are those left after the
        // call, not fresh values.
        SetBlendStates(states, c.mode, setup);
        EXPECT_EQ(states.blendEnable, c.blend);
        EXPECT_EQ(states.srcBlend, c.source);
        EXPECT_EQ(states.destBlend, c.dest);
    }
}

// The two lines after mode 2 spoil alphaOp and textureFactor. Mode 7 must put both back (Modulate,
// 0xFFFFFFFF) while keeping the SrcAlpha, One factors that mode 2 left.
TEST(DxDeviceStatesTest, ModesAboveFourKeepTheFactorsAndOnlySetTheStage) {
    display::DrawStates states = DefaultDrawStates();
    TBlendSetup setup;
    SetBlendStates(states, 2, setup);
    states.stage.alphaOp = StageOp::SelectArg1;
    states.textureFactor = 0;
    SetBlendStates(states, 7, setup);
    EXPECT_EQ(states.srcBlend, Blend::SrcAlpha);
    EXPECT_EQ(states.destBlend, Blend::One);
    EXPECT_EQ(states.stage.alphaOp, StageOp::Modulate);
    EXPECT_EQ(states.textureFactor, 0xFFFFFFFFu);
}

// colorArg1 is always the texture and colorOp always Modulate. Alpha switches to selecting the
// texture factor only for mode 1 and for mode 3 with new_subtractive; mode 4 with the same flag
// still modulates. new_render_blend alone moves colorArg2 to Current.
TEST(DxDeviceStatesTest, ScreenStageTakesAlphaFromTheTextureExceptOpaqueAndNewSubtractive) {
    struct Case {
        int mode;
        bool newSubtractive, newRenderBlend;
        uint32_t alphaArg1;
        StageOp alphaOp;
        uint32_t colorArg2;
    } cases[] = {
        {0, false, false, display::kArgTexture, StageOp::Modulate, display::kArgDiffuse},
        {1, false, false, display::kArgTextureFactor, StageOp::SelectArg1, display::kArgDiffuse},
        {3, false, true, display::kArgTexture, StageOp::Modulate, display::kArgCurrent},
        {3, true, false, display::kArgTextureFactor, StageOp::SelectArg1, display::kArgDiffuse},
        {4, true, true, display::kArgTexture, StageOp::Modulate, display::kArgCurrent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // A default-constructed DrawStates is used here, not DefaultDrawStates, because only stage
        // fields are checked.
        display::DrawStates states;
        // A second argument that only "new_render_blend" replaces.
        states.stage.colorArg2 = display::kArgDiffuse;
        TBlendSetup setup;
        setup.newSubtractive = c.newSubtractive;
        setup.newRenderBlend = c.newRenderBlend;
        SetStageStates(states, c.mode, setup);
        EXPECT_EQ(states.stage.colorArg1, display::kArgTexture);
        EXPECT_EQ(states.stage.colorArg2, c.colorArg2);
        EXPECT_EQ(states.stage.colorOp, StageOp::Modulate);
        EXPECT_EQ(states.stage.alphaArg1, c.alphaArg1);
        EXPECT_EQ(states.stage.alphaOp, c.alphaOp);
    }
}

// Every target case selects the texture factor as alpha and sets it to 0xFFFFFFFF. Color is the
// complement of the texture, or of the diffuse when untextured. new_render_blend adds a Modulate
// with the complemented diffuse only when textured, and new subtractive mode 3 selects the texture
// factor for color instead.
TEST(DxDeviceStatesTest, TargetStageDrawsComplementsWithOpaqueAlpha) {
    struct Case {
        const char* name;
        int mode;
        bool textured, newSubtractive, newRenderBlend;
        uint32_t colorArg1, colorArg2;
        StageOp colorOp;
    } cases[] = {
        {"textured", 0, true, false, false, display::kArgTexture | display::kComplement, display::kArgCurrent,
         StageOp::SelectArg1},
        {"textured, new blend", 0, true, false, true, display::kArgTexture | display::kComplement,
         display::kArgDiffuse | display::kComplement, StageOp::Modulate},
        {"untextured", 2, false, false, false, display::kArgDiffuse | display::kComplement, display::kArgCurrent,
         StageOp::SelectArg1},
        {"untextured, new blend", 2, false, false, true, display::kArgDiffuse | display::kComplement,
         display::kArgCurrent, StageOp::SelectArg1},
        {"new subtractive", 3, true, true, false, display::kArgTextureFactor, display::kArgCurrent,
         StageOp::SelectArg1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display::DrawStates states;
        // Brace order fills the setup's first four members; the leading true is the same in every
        // case of this test.
        TBlendSetup setup{true, c.textured, c.newSubtractive, c.newRenderBlend};
        SetStageStates(states, c.mode, setup);
        EXPECT_EQ(states.stage.colorArg1, c.colorArg1);
        EXPECT_EQ(states.stage.colorArg2, c.colorArg2);
        EXPECT_EQ(states.stage.colorOp, c.colorOp);
        EXPECT_EQ(states.stage.alphaArg1, display::kArgTextureFactor);
        EXPECT_EQ(states.stage.alphaOp, StageOp::SelectArg1);
        EXPECT_EQ(states.textureFactor, 0xFFFFFFFFu);
    }
}

TEST(DxDeviceStatesTest, PresetsAndKinds) {
    display::DrawStates states = DefaultDrawStates();
    Set2dStates(states);
    EXPECT_FALSE(states.zEnable);
    EXPECT_FALSE(states.zWrite);
    EXPECT_EQ(states.cull, display::Cull::None);
    EXPECT_EQ(states.addressU, display::Address::Clamp);
    EXPECT_EQ(states.addressV, display::Address::Clamp);
    // Set3dStates turns on depth test, depth write, counter-clockwise culling and wrap addressing;
    // its flag controls only specularEnable, as the false call at 135 shows.
    Set3dStates(states, true);
    EXPECT_TRUE(states.zEnable && states.zWrite && states.specularEnable);
    EXPECT_EQ(states.cull, display::Cull::CounterClockwise);
    EXPECT_EQ(states.addressU, display::Address::Wrap);
    Set3dStates(states, false);
    EXPECT_FALSE(states.specularEnable);

    // SetFilterStates reports whether it knew the code: 2 is refused and the Point filter set by 0
    // stays.
    EXPECT_TRUE(SetFilterStates(states, 0));
    EXPECT_EQ(states.filter, display::Filter::Point);
    EXPECT_FALSE(SetFilterStates(states, 2));
    EXPECT_EQ(states.filter, display::Filter::Point);
    EXPECT_TRUE(SetFilterStates(states, 1));
    EXPECT_EQ(states.filter, display::Filter::Linear);

    // Only 1 (Wrap) and 2 (Mirror) are special; 0, 5 and any other code fall back to Clamp.
    EXPECT_EQ(AddressOf(1), display::Address::Wrap);
    EXPECT_EQ(AddressOf(2), display::Address::Mirror);
    EXPECT_EQ(AddressOf(0), display::Address::Clamp);
    EXPECT_EQ(AddressOf(5), display::Address::Clamp);
    // CullOf maps 2 and 3 to the two windings and -1 to no culling.
    EXPECT_EQ(CullOf(2), display::Cull::Clockwise);
    EXPECT_EQ(CullOf(3), display::Cull::CounterClockwise);
    EXPECT_EQ(CullOf(-1), display::Cull::None);
}

}  // namespace
