// Depth on the GL device: draws with the depth test hide what is behind
// them on every kind of target, fills clear depth, and a restored device
// tests depth again.
#include <gtest/gtest.h>

#include "glfixture.h"

namespace displaytest {
namespace {

using display::Result;
using display::SurfaceId;
using display::VertexKind;

constexpr uint32_t kDepthBlack = 0xFF000000, kDepthRed = 0xFFFF0000, kDepthGreen = 0xFF00FF00,
                   kDepthBlue = 0xFF0000FF;
constexpr int kDepthTargetSide = 64;

// Where draws go: the back buffer with or without samples, or a render target.
struct DepthCase {
    const char* name;
    bool samples;
    bool renderTarget;
};
constexpr DepthCase kDepthCases[] = {
    {"back buffer", false, false},
    {"multisampled back buffer", true, false},
    {"render target", false, true},
};

class GlDepthTest : public GlDeviceTest {
protected:
    // A new screen as the case asks, with the case's target current and
    // filled black; the scene is open.
    void MakeDepthTarget(const DepthCase& c) {
        ASSERT_EQ(mDevice->CreateScreen({mWindow, kWidth, kHeight, false, c.samples, true}), Result::Ok);
        mTarget = display::kBackBuffer;
        if (c.renderTarget) {
            ASSERT_EQ(mDevice->CreateSurface({kDepthTargetSide, kDepthTargetSide, display::Format::A8R8G8B8,
                                              display::SurfaceKind::RenderTarget},
                                             mTarget),
                      Result::Ok);
            ASSERT_EQ(mDevice->SetRenderTarget(mTarget), Result::Ok);
            ASSERT_EQ(mDevice->SetViewport({0, 0, kDepthTargetSide, kDepthTargetSide, 0, 1}), Result::Ok);
        }
        mDevice->SetStates(States2d());
        ASSERT_EQ(mDevice->BeginScene(), Result::Ok);
        FillTarget(kDepthBlack);
    }

    void FillTarget(uint32_t argb) {
        ASSERT_EQ(mDevice->ColorFill(mTarget, {0, 0, kDepthTargetSide, kDepthTargetSide}, argb), Result::Ok);
    }

    // A square of pixels [left, right) at depth z, tested and written or not.
    void DrawAtDepth(int left, int right, float z, uint32_t color, bool zEnable, bool zWrite = true) {
        display::DrawStates states = States2d();
        states.zEnable = zEnable;
        states.zWrite = zWrite;
        mDevice->SetStates(states);
        Quad quad = ScreenQuad(left - 0.5f, left - 0.5f, right - 0.5f, right - 0.5f, color);
        for (auto& vertex : quad) vertex.z = z;
        ASSERT_EQ(mDevice->Draw(display::Primitive::TriangleFan, VertexKind::PreTransformed, quad.data(), 4),
                  Result::Ok);
    }

    uint32_t TargetPixel(int x, int y) {
        uint32_t pixel = 0;
        EXPECT_EQ(mDevice->ReadPixels(mTarget, {x, y, x + 1, y + 1}, &pixel), Result::Ok);
        return pixel;
    }

    SurfaceId mTarget = display::kBackBuffer;
};

TEST_F(GlDepthTest, DepthTestedDrawsHideWhatIsBehindThem) {
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.name);
        MakeDepthTarget(c);
        DrawAtDepth(0, 40, 0.5f, kDepthBlue, false);
        DrawAtDepth(10, 30, 0.25f, kDepthRed, true);
        // A draw without the test between keeps what the depth buffer holds.
        DrawAtDepth(50, 60, 0.1f, kDepthBlue, false);
        DrawAtDepth(20, 40, 0.75f, kDepthGreen, true);
        EXPECT_EQ(TargetPixel(5, 5), kDepthBlue);
        EXPECT_EQ(TargetPixel(15, 15), kDepthRed);
        EXPECT_EQ(TargetPixel(25, 25), kDepthRed) << "the far square must stay behind the near one";
        EXPECT_EQ(TargetPixel(35, 35), kDepthGreen) << "the far square must pass where nothing is nearer";
        EXPECT_EQ(TargetPixel(55, 55), kDepthBlue);
        EXPECT_EQ(TargetPixel(45, 45), kDepthBlack);

        // A fill clears depth with colour.
        FillTarget(kDepthBlack);
        DrawAtDepth(20, 40, 0.75f, kDepthGreen, true);
        EXPECT_EQ(TargetPixel(25, 25), kDepthGreen);
    }
}

TEST_F(GlDepthTest, ARestoredTargetTestsDepthAgain) {
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.name);
        MakeDepthTarget(c);
        DrawAtDepth(10, 30, 0.25f, kDepthRed, true);
        mDevice->SimulateLoss();
        ASSERT_EQ(mDevice->RestoreAllSurfaces(), Result::Ok);
        ASSERT_EQ(mDevice->BeginScene(), Result::Ok);
        FillTarget(kDepthBlack);
        DrawAtDepth(10, 30, 0.25f, kDepthRed, true);
        DrawAtDepth(20, 40, 0.75f, kDepthGreen, true);
        EXPECT_EQ(TargetPixel(25, 25), kDepthRed);
        EXPECT_EQ(TargetPixel(35, 35), kDepthGreen);
    }
}

}  // namespace
}  // namespace displaytest
