/*
 * Drives the renderer and display handler through the GL fixture and reads back single pixels to
 * check where fills land. Each test first paints the whole 800x600 buffer blue, then draws red
 * under a viewport, a view rectangle, a device loss or an antialias hint. Pixel results are
 * compared against packed ARGB constants. FillFrame wraps one fill in BeginDraw and EndDraw so it
 * is presented as its own frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/graphics/displayhandlergltesting.h"

namespace {

// Packed with full alpha; these are the read-back values of the TColor4f(1, 0, 0, 1) and
// TColor4f(0, 0, 1, 1) fills used below.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

class DxDisplayHandlerGlTest : public DxGlTest {
protected:
    // One frame with a fill of the rectangle in the colour.
    void FillFrame(const TRect& rect, const TColor4f& color) {
        // ASSERT_TRUE inside a helper returns only from the helper, so a failed BeginDraw skips
        // the fill but the calling test goes on.
        ASSERT_TRUE(mRenderer->BeginDraw(true));
        EXPECT_TRUE(mRenderer->FillRect(rect, color));
        mRenderer->EndDraw(true);
    }
};

TEST_F(DxDisplayHandlerGlTest, AFillLandsOnExactPixels) {
    EXPECT_FALSE(mHandler->IsFullScreen());
    FillFrame(TRect(0, 0, 800, 600), TColor4f(0, 0, 1, 1));
    FillFrame(TRect(10, 20, 30, 40), TColor4f(1, 0, 0, 1));
    // Right and bottom edges are exclusive: TRect(10, 20, 30, 40) colours x 10..29 and y 20..39,
    // so 29 and 39 are red while 30 and 40 stay blue.
    EXPECT_EQ(Pixel(10, 20), kRed);
    EXPECT_EQ(Pixel(29, 39), kRed);
    EXPECT_EQ(Pixel(9, 20), kBlue);
    EXPECT_EQ(Pixel(10, 19), kBlue);
    EXPECT_EQ(Pixel(30, 39), kBlue);
    EXPECT_EQ(Pixel(29, 40), kBlue);

    // Inside a pushed viewport the rectangle is in the viewport's coordinates.
    mRenderer->PushViewport(TRect(100, 200, 400, 400));
    // With the viewport at origin 100,200, the 10x10 fill lands on x 100..109 and y 200..209; x
    // 110 and x 99 fall just outside it.
    FillFrame(TRect(0, 0, 10, 10), TColor4f(1, 0, 0, 1));
    mRenderer->PopViewport();
    EXPECT_EQ(Pixel(100, 200), kRed);
    EXPECT_EQ(Pixel(109, 209), kRed);
    EXPECT_EQ(Pixel(110, 205), kBlue);
    EXPECT_EQ(Pixel(99, 205), kBlue);
}

TEST_F(DxDisplayHandlerGlTest, TheViewRectangleClips) {
    FillFrame(TRect(0, 0, 800, 600), TColor4f(0, 0, 1, 1));
    // A full-buffer fill under this view rectangle colours only x 100..199 and y 100..149; y 150
    // is the exclusive bottom edge, so it stays blue.
    mRenderer->PushViewRect(TRect(100, 100, 200, 150));
    FillFrame(TRect(0, 0, 800, 600), TColor4f(1, 0, 0, 1));
    mRenderer->PopViewRect();
    EXPECT_EQ(Pixel(100, 100), kRed);
    EXPECT_EQ(Pixel(199, 149), kRed);
    EXPECT_EQ(Pixel(99, 120), kBlue);
    EXPECT_EQ(Pixel(200, 120), kBlue);
    EXPECT_EQ(Pixel(150, 150), kBlue);

    // Outside a frame the fill is a colour fill, clipped the same way.
    mRenderer->PushViewRect(TRect(300, 300, 310, 310));
    // This is called with no BeginDraw and must still succeed and be clipped to the 10x10 view
    // rectangle.
    EXPECT_TRUE(mRenderer->FillRect(TRect(0, 0, 800, 600), TColor4f(1, 0, 0, 1)));
    mRenderer->PopViewRect();
    EXPECT_EQ(Pixel(305, 305), kRed);
    EXPECT_EQ(Pixel(310, 305), kBlue);
}

TEST_F(DxDisplayHandlerGlTest, AnEmptyViewRectangleDrawsNothing) {
    FillFrame(TRect(0, 0, 800, 600), TColor4f(0, 0, 1, 1));
    mRenderer->PushViewRect(TRect(100, 100, 400, 300));
    // Both rectangles are empty: the first has top equal to bottom, and the second has its right
    // edge below its left. SetViewRect changes the pushed entry in place, so the single pop below
    // balances the single push.
    for (const TRect& empty : {TRect(100, 100, 400, 100), TRect(200, 100, 150, 300)}) {
        mRenderer->SetViewRect(empty);
        FillFrame(TRect(0, 0, 800, 600), TColor4f(1, 0, 0, 1));
    }
    mRenderer->PopViewRect();
    EXPECT_EQ(Pixel(100, 100), kBlue);
    EXPECT_EQ(Pixel(200, 200), kBlue);
    // 0,0 lies outside the pushed rectangle as well, so it also shows that the empty rectangles
    // did not fall back to drawing the whole buffer.
    EXPECT_EQ(Pixel(0, 0), kBlue);
}

TEST_F(DxDisplayHandlerGlTest, ALostDeviceIsRepairedAndDrawingResumes) {
    struct Case {
        const char* name;
        int framesBefore;  // within three frames the whole display is rebuilt
    } cases[] = {{"early loss", 0}, {"later loss", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced windowed set-up at the start of each case restarts the frame count, so 0 and 3
        // frames before the loss test both the rebuild path and the later path.
        mHandler->SetDisplay(800, 600, false, true, false, false);
        for (int i = 0; i < c.framesBefore; ++i) FillFrame(TRect(0, 0, 800, 600), TColor4f(0, 0, 1, 1));
        // The next BeginDraw has to repair the device; if it cannot, the ASSERT in FillFrame stops
        // that frame and the red check fails.
        mDevice->SimulateLoss();
        FillFrame(TRect(0, 0, 800, 600), TColor4f(1, 0, 0, 1));
        EXPECT_FALSE(mHandler->IsBroken());
        EXPECT_EQ(Pixel(400, 300), kRed);
    }
}

TEST_F(DxDisplayHandlerGlTest, AntialiasHintsSmoothEdgesAndTheStateSwitchesAtOnce) {
    mHandler->OnRenderHint("hint_antialias", "1");
    mHandler->OnRenderHint("antialias", "1");
    // Both hints are given before the screen is made, so the device is created with antialiasing.
    mHandler->SetDisplay(800, 600, false, true, false, false);
    ASSERT_TRUE(mHandler->IsDeviceReady());
    ASSERT_TRUE(mHandler->GetState().hintAntialias);
    // A white triangle with a long diagonal edge over black, drawn through the renderer.
    auto wedgeFrame = [&] {
        ASSERT_TRUE(mRenderer->BeginDraw(true));
        EXPECT_TRUE(mRenderer->FillRect(TRect(0, 0, 800, 600), TColor4f(0, 0, 0, 1)));
        {
            TBegin2dScope block(*mRenderer);
            mRenderer->SetTexture(nullptr);
            TRenderVertex wedge[3];
            // The fractional corners make the long diagonal edge cross pixels only partly, which
            // is what gives blended edge pixels when antialiasing is on.
            const float corners[3][2] = {{100.3f, 100.6f}, {300.2f, 100.6f}, {100.3f, 257.1f}};
            for (int i = 0; i < 3; ++i) {
                wedge[i].x = corners[i][0];
                wedge[i].y = corners[i][1];
                wedge[i].diffuse = 0xFFFFFFFF;
            }
            TVertexSet vertices;
            vertices.Init2d(wedge, 3);
            // A fan of three vertices draws exactly one triangle.
            mRenderer->DrawVertices(TRenderer::kTriangleFan, vertices);
        }
        mRenderer->EndDraw(true);
    };
    // Pixels around the edge that are neither black nor white.
    auto blended = [&] {
        // 220*180 matches the read rectangle: 310-90 = 220 and 270-90 = 180. That covers the
        // triangle's extent of about 100..300 by 100..257 with a margin.
        std::vector<uint32_t> pixels(220 * 180);
        EXPECT_EQ(mDevice->ReadPixels(display::kBackBuffer, {90, 90, 310, 270}, pixels.data()), display::Result::Ok);
        return std::count_if(pixels.begin(), pixels.end(),
                             [](uint32_t pixel) { return pixel != 0xFF000000u && pixel != 0xFFFFFFFFu; });
    };
    wedgeFrame();
    // 120,120 lies well inside the triangle, so it is pure white whether antialiasing is on or
    // off.
    EXPECT_EQ(Pixel(120, 120), 0xFFFFFFFFu);
    EXPECT_GT(blended(), 100);
    // Only the runtime setting is turned off and the hint stays on. The next frame must already
    // show no blended pixels, with no new SetDisplay in between.
    mHandler->OnRenderHint("antialias", "0");
    wedgeFrame();
    EXPECT_EQ(Pixel(120, 120), 0xFFFFFFFFu);
    EXPECT_EQ(blended(), 0);
}

}  // namespace
