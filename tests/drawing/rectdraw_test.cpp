// Rectangles drawn in one colour: fills, outlines and the 2D block they open.
#include <gtest/gtest.h>

#include <vector>

#include "game/drawing/rectdraw.h"
#include "tests/widgets/widgetstesting.h"

namespace {

using RectCallKind = TRecordingRenderBackEnd::TCallKind;

// ClearCalls before each helper keeps each list to that helper's calls alone. A fill made outside
// any 2D block wraps its texture and draw calls in a Begin2d and End2d of its own. An outline
// drawn inside an open block adds only its two calls and leaves the block open.
TEST_F(WidgetsTest, RectanglesAreDrawnInOneCallOpeningTwoDOnlyWhenNeeded) {
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    recorder->ClearCalls();
    FillRectColor(TRect(10, 20, 30, 40), TColor4f(1, 0, 0, 1));
    std::vector<RectCallKind> outside = recorder->GetCallKinds();
    ASSERT_TRUE(TRenderer::GetInstance()->Begin2d());
    recorder->ClearCalls();
    DrawRectOutline(TRect(10, 20, 30, 40), TColor4f(0, 0, 1, 0.5f));
    std::vector<RectCallKind> inside = recorder->GetCallKinds();
    EXPECT_TRUE(TRenderer::GetInstance()->InBegin2d());
    TRenderer::GetInstance()->End2d();
    TRenderer::GetInstance()->EndDraw(false);

    EXPECT_EQ(outside, (std::vector<RectCallKind>{TRecordingRenderBackEnd::kBegin2d, TRecordingRenderBackEnd::kSetTexture,
                                               TRecordingRenderBackEnd::kDrawVertices,
                                               TRecordingRenderBackEnd::kEnd2d}));
    EXPECT_EQ(inside, (std::vector<RectCallKind>{TRecordingRenderBackEnd::kSetTexture,
                                              TRecordingRenderBackEnd::kDrawVertices}));
}

TEST_F(WidgetsTest, AFilledRectangleIsOneStripAndAnOutlineAClosedLineStrip) {
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    recorder->ClearCalls();
    FillRectColor(TRect(10, 20, 30, 40), TColor4f(1, 0, 0, 1));
    DrawRectOutline(TRect(10, 20, 30, 40), TColor4f(0, 0, 1, 0.5f));
    TRenderer::GetInstance()->EndDraw(false);
    auto draws = Calls(TRecordingRenderBackEnd::kDrawVertices);
    ASSERT_EQ(draws.size(), 2u);

    EXPECT_EQ(draws[0].value, TRenderer::kTriangleStrip);
    EXPECT_EQ(draws[0].vertexKind, TVertexSet::kLit2d);
    const float fill[4][2] = {{10, 20}, {30, 20}, {10, 40}, {30, 40}};
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[0].vertices[i].x, fill[i][0]);
        EXPECT_EQ(draws[0].vertices[i].y, fill[i][1]);
        EXPECT_EQ(draws[0].vertices[i].diffuse, 0xFFFF0000u);
    }

    EXPECT_EQ(draws[1].value, TRenderer::kLineStrip);
    const float outline[5][2] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}, {10, 20}};
    ASSERT_EQ(draws[1].vertices.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(draws[1].vertices[i].x, outline[i][0]);
        EXPECT_EQ(draws[1].vertices[i].y, outline[i][1]);
        EXPECT_EQ(draws[1].vertices[i].diffuse, 0x7F0000FFu);
    }
}

}  // namespace
