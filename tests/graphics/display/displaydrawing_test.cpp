// What the display handler hands the device as it draws: render hints and
// antialiasing, textures, the viewport and projection, vertices and fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/render/renderer.h"
#include "tests/graphics/display/displayhandlertesting.h"
#include "tests/graphics/renderertesting.h"

namespace {

using display::Result;

// Mode 3 modulates alpha by default. After new_subtractive and new_render_blend ("2" counts as
// on), mode 3 matches the screen case that selects the texture factor and uses Current as
// colorArg2.
TEST_F(DxDisplayHandlerTest, RenderHintsReachTheDeviceStates) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().Begin2d();
    Handler().SetBlendMode(3);
    EXPECT_EQ(mDevice.GetStates().stage.alphaOp, display::StageOp::Modulate);
    Handler().OnRenderHint("new_subtractive", "1");
    Handler().OnRenderHint("new_render_blend", "2");
    Handler().SetBlendMode(3);
    display::DrawStates states = mDevice.GetStates();
    EXPECT_EQ(states.srcBlend, display::Blend::Zero);
    EXPECT_EQ(states.destBlend, display::Blend::InvSrcColor);
    EXPECT_EQ(states.stage.alphaArg1, display::kArgTextureFactor);
    EXPECT_EQ(states.stage.colorArg2, display::kArgCurrent);
    // "no" turns the hint off.
    Handler().OnRenderHint("new_subtractive", "no");
    Handler().OnRenderHint("vsync", "1");  // not a render hint: ignored
    EXPECT_FALSE(Handler().GetState().newSubtractive);
    // antialias reaches the device states at once, without a new blend mode.
    Handler().OnRenderHint("antialias", "1");
    EXPECT_TRUE(Handler().GetState().antialias);
    EXPECT_TRUE(mDevice.GetStates().antialias);

    // The unknown filter 2 keeps Point from 0, and address code 5 falls back to Clamp on both
    // axes. SetZEnable turns on depth test but not depth write.
    Handler().SetFilterMode(0);
    Handler().SetFilterMode(2);
    Handler().SetAddressMode(0, 5);
    Handler().SetCullMode(2);
    Handler().SetShadeMode(1);
    Handler().SetZEnable(true);
    states = mDevice.GetStates();
    EXPECT_EQ(states.filter, display::Filter::Point);
    EXPECT_EQ(states.addressU, display::Address::Clamp);
    EXPECT_EQ(states.addressV, display::Address::Clamp);
    EXPECT_EQ(states.cull, display::Cull::Clockwise);
    EXPECT_FALSE(states.gouraud);
    EXPECT_TRUE(states.zEnable);
    EXPECT_FALSE(states.zWrite);
    EXPECT_TRUE(states.antialias);
    // Turning the hint off also reaches the device immediately.
    Handler().OnRenderHint("antialias", "0");
    EXPECT_FALSE(mDevice.GetStates().antialias);
}

// hint_antialias decides whether the screen is created antialiased, and antialias sets the draw
// state. When that screen is refused, the handler retries with a plain window and turns both off.
TEST_F(DxDisplayHandlerTest, AntialiasingHintsReachEachNewDevice) {
    struct Case {
        const char* name;
        const char* hint;
        const char* antialias;
        bool refused;  // the device cannot make an antialiased screen
        std::vector<std::string> screens;
        bool hintAfter, antialiasAfter;
    } cases[] = {
        {"both on", "1", "1", false, {"CreateScreen(800x600 window antialias)"}, true, true},
        {"the draw state alone", "0", "1", false, {kWindow}, false, true},
        {"the screen alone", "1", "0", false, {"CreateScreen(800x600 window antialias)"}, true, false},
        {"refused: both off", "1", "1", true, {"CreateScreen(800x600 window antialias)", kWindow}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with no handler, so both hints arrive before any device exists.
        mHandler.reset();
        mDevice.ClearCalls();
        // Without a device the hints wait for the next one.
        Handler().OnRenderHint("hint_antialias", c.hint);
        Handler().OnRenderHint("antialias", c.antialias);
        // No states are sent while there is no device to take them.
        EXPECT_EQ(mDevice.Count("SetStates"), 0);
        if (c.refused) mDevice.Script("CreateScreen", Result::Failed);
        Handler().SetDisplay(800, 600, false, true, false, false);
        std::vector<std::string> screens;
        for (const std::string& call : mDevice.GetCalls()) {
            if (call.rfind("CreateScreen", 0) == 0) screens.push_back(call);
        }
        EXPECT_EQ(screens, c.screens);
        EXPECT_EQ(Handler().GetState().hintAntialias, c.hintAfter);
        EXPECT_EQ(Handler().GetState().antialias, c.antialiasAfter);
        EXPECT_EQ(mDevice.GetStates().antialias, c.antialiasAfter);
        // A rebuilt device and the blocks drawn on it keep the state.
        Handler().SetDisplay(800, 600, false, true, false, false);
        Handler().Begin2d();
        Handler().SetBlendMode(2);
        EXPECT_EQ(mDevice.GetStates().antialias, c.antialiasAfter);
        // Two SetDisplay calls make two antialiased screens while the hint holds. A refused row
        // has only its one failed attempt, and the rest have none.
        EXPECT_EQ(mDevice.Count("CreateScreen(800x600 window antialias)"), c.hintAfter ? 2 : c.refused ? 1 : 0);
    }
}

TEST_F(DxDisplayHandlerTest, TexturesBindThroughTheSurfaceSource) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The source maps any texture to a surface id, so 42 is what gets bound.
    Handler().SetTextureSurfaceSource([](const TTexture&) { return display::SurfaceId(42); });
    // Any texture: the source alone reads it.
    std::shared_ptr<TTexture> texture = StandInTexture(8, 8);
    Handler().SetTexture(texture);
    EXPECT_EQ(mDevice.Count("SetTexture(42)"), 1);
    EXPECT_TRUE(Handler().GetState().textured);
    // A null texture binds surface 0 and clears the textured flag.
    Handler().SetTexture(nullptr);
    EXPECT_EQ(mDevice.Count("SetTexture(0)"), 1);
    EXPECT_FALSE(Handler().GetState().textured);

    // Nothing is bound while the device is broken.
    Handler().MarkBroken();
    Handler().SetTexture(texture);
    // The count is still 1: the bind was skipped.
    EXPECT_EQ(mDevice.Count("SetTexture(42)"), 1);
}

TEST_F(DxDisplayHandlerTest, ViewportRules) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    mDevice.ClearCalls();
    // A right edge left of the left edge gives width 0, so (100,50,50,200) becomes x 100, y 50,
    // width 0, height 150.
    Handler().SetViewport(TRect(100, 50, 50, 200));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(100,50,0,150)");
    // The rectangle is clipped to the 800x600 screen: 900 becomes 800 and 700 becomes 600, giving
    // a 100x100 viewport.
    Handler().SetViewport(TRect(700, 500, 900, 700));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(700,500,100,100)");

    // The view rectangle clips the device viewport.
    Handler().SetViewport(TRect(0, 0, 800, 600));
    // The device viewport is the intersection, 100..300 by 100..200, which is 200x100.
    Handler().SetViewRect(TRect(100, 100, 300, 200));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(100,100,200,100)");
    Handler().SetViewRect(TRect(0, 0, 800, 600));

    // A refused viewport keeps the previous one.
    mDevice.Script("SetViewport", Result::InvalidArgument);
    Handler().SetViewport(TRect(10, 10, 20, 20));
    EXPECT_TRUE(Logged("Bad viewport: 10, 10, 20, 20"));
    // After the refusal, the handler still reports the full-screen viewport.
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));

    // Pushed viewports come back without the view rectangle's clip.
    Handler().PushViewport(TRect(10, 20, 30, 40));
    EXPECT_EQ(Handler().GetViewport(), TRect(10, 20, 30, 40));
    // A view rectangle set while a viewport is pushed does not clip the viewport that PopViewport
    // brings back.
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    Handler().PopViewport();
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(0,0,800,600)");
    // More pops than pushes are ignored.
    Handler().PopViewport();
    EXPECT_TRUE(Logged("PopViewport: no viewport was pushed"));
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));

    // Embedded at scale 2 the device viewport doubles.
    mHost.embedded = true;
    mHost.viewScale = 2;
    Handler().SetViewRect(TRect(0, 0, 800, 600));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(0,0,1600,1200)");
}

TEST_F(DxDisplayHandlerTest, TheProjectionIsSentOnlyWhenItChanges) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    TRenderVertex quad[4];
    TVertexSet vertices;
    vertices.Init2d(quad, 4);
    ASSERT_TRUE(Handler().BeginDraw(true));
    Handler().Begin2d();
    mDevice.ClearCalls();
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    // Two draws with an unchanged view send the projection once; a new view rectangle makes the
    // next draw send it again.
    EXPECT_EQ(mDevice.Count("SetTransform(2)"), 1);
    EXPECT_EQ(mDevice.Count("Draw(6,0,4)"), 2);
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_EQ(mDevice.Count("SetTransform(2)"), 2);

    // An unknown primitive type is refused before the device.
    Handler().DrawVertices(1, vertices);
    EXPECT_TRUE(Logged("DrawVertices: unknown primitive type 1"));
    EXPECT_FALSE(Handler().IsBroken());

    // A failing draw marks broken; a failing indexed draw only reports.
    mDevice.Script("DrawIndexed", Result::Failed);
    uint16_t indices[] = {0, 1, 2};
    Handler().DrawIndexedVertices(TRenderer::kTriangleList, vertices, indices, 3);
    EXPECT_FALSE(Handler().IsBroken());
    mDevice.Script("Draw", Result::Failed);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_TRUE(Handler().IsBroken());
}

// Running out of video memory during a draw sets lowMemoryVideo and a reconfigure notice instead
// of failing silently.
TEST_F(DxDisplayHandlerTest, DrawingOutOfVideoMemorySwitchesToLowMemoryVideo) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    TRenderVertex quad[4];
    TVertexSet vertices(quad, 4);
    Handler().Begin2d();
    mDevice.Script("Draw", Result::OutOfVideoMemory);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_TRUE(Logged("DrawVertices out of video memory"));
    EXPECT_TRUE(Handler().GetState().lowMemoryVideo);
    EXPECT_TRUE(Handler().GetState().reconfigureNotice);
}

TEST_F(DxDisplayHandlerTest, PerspectiveOfAnEmptyAreaKeepsTheProjection) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    display::Matrix before = Handler().GetState().projection;
    // An empty view rectangle leaves no visible area, so SetPerspective logs and keeps the
    // previous projection.
    Handler().SetViewRect(TRect(0, 0, 0, 0));
    Handler().SetPerspective(0.1f, 1000, 0.78f, 0);
    EXPECT_EQ(Handler().GetState().projection, before);
    EXPECT_TRUE(Logged("SetPerspective: nothing of the viewport is visible"));
}

// The renderer takes ownership of the handler, and the reference stays usable until
// DestroyInstance. Inside a frame with 3D active, FillRect draws one four-vertex fan rather than a
// ColorFill, then returns to 3D with its presets.
TEST_F(DxDisplayHandlerTest, AFillInsideAFrameIsAFanThatLeavesTheBlocksAsTheyWere) {
    auto owned = std::make_unique<TDxDisplayHandler>(mDevice, mHost);
    TDxDisplayHandler& handler = *owned;
    TRenderer& renderer = *TRenderer::GetInstance();
    renderer.SetBackEnd(std::move(owned));
    handler.SetDisplay(800, 600, false, false, false, false);
    handler.PushViewport(TRect(100, 100, 400, 400));
    ASSERT_TRUE(renderer.BeginDraw(true));
    ASSERT_TRUE(renderer.Begin3d());
    mDevice.ClearCalls();
    EXPECT_TRUE(handler.FillRect(TRect(150, 150, 200, 200), TColor4f(1, 0, 0, 0.5f), nullptr));
    EXPECT_EQ(mDevice.Count("Draw(6,0,4)"), 1);
    EXPECT_EQ(mDevice.Count("ColorFill"), 0);
    EXPECT_TRUE(renderer.InBegin3d());
    EXPECT_FALSE(renderer.InBegin2d());
    EXPECT_TRUE(mDevice.GetStates().zEnable);  // the 3D presets are back
    renderer.End3d();
    renderer.EndDraw(false);
    // This releases the renderer and the handler it owns while the fixture's device still exists.
    TRenderer::DestroyInstance();
}

TEST_F(DxDisplayHandlerTest, FillOutsideAFrameIsAClippedColourFill) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    // Outside a frame, the fill is clipped to the 400x300 view rectangle: pixel (399,299) turns
    // opaque red and (400,299) is untouched.
    EXPECT_TRUE(Handler().FillRect(TRect(350, 250, 900, 900), TColor4f(1, 0, 0, 1), nullptr));
    uint32_t pixels[2] = {};
    ASSERT_EQ(mDevice.ReadPixels(display::kBackBuffer, {399, 299, 401, 300}, pixels), Result::Ok);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0u);
    // Nothing of an empty rectangle is filled.
    mDevice.ClearCalls();
    // This rectangle lies wholly outside the view rectangle, so nothing is filled, yet FillRect
    // still returns true.
    EXPECT_TRUE(Handler().FillRect(TRect(500, 500, 600, 600), TColor4f(1, 0, 0, 1), nullptr));
    EXPECT_EQ(mDevice.Count("ColorFill"), 0);
}

}  // namespace
