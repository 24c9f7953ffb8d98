/*
 * Tests for TQmMiniVecDraw. Each test writes a shape as a byte stream, either with BoxShape or
 * with a TShapeWriter, and draws it at an origin with DrawStream. It then reads back what the
 * renderer received, as a per-pixel map from DrawnPixels or as spans from DrawnSpans. Between
 * draws, recorder->ClearCalls() empties the recorded calls so that each readback sees only the
 * latest draw. The last tests swap the screen for a pixel buffer through Begin and End and count
 * how that target gets locked and unlocked.
 */
#include "graphics/text/qmminivecdraw.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/text/pixeltarget.h"
#include "tests/graphics/renderertesting.h"
#include "tests/graphics/text/vecdrawtesting.h"

namespace {

// Expected pixels are white, with the sub-sample coverage carried only in the alpha byte, so an
// expected value is CoverageAlpha(coverage) << 24 | kWhiteRgb.
const uint32_t kWhiteRgb = 0x00FFFFFF;

// The box edges fall between pixels. The origins add whole, half and quarter phases, and one
// negative origin checks that the window below still starts left of the ink when static_cast
// truncates toward zero (-3.25 becomes -3).
TEST_F(VecDrawFixture, ABoxGetsExactSubSampleCoverageAtAnyPhase) {
    const double x0 = 1.25, y0 = 0.5, x1 = 3.75, y1 = 2.0;
    std::vector<uint8_t> box = BoxShape(x0, y0, x1, y1);
    struct Case {
        float x;
        float y;
    } origins[] = {{10, 20}, {10.5f, 20.25f}, {10.75f, 20.5f}, {-0.5f, -3.25f}};
    for (const Case& origin : origins) {
        recorder->ClearCalls();
        DrawStream(box, origin.x, origin.y);
        PixelMap pixels = DrawnPixels();
        int checked = 0;
        // The window runs from three pixels before the truncated origin to past origin + 6 and
        // origin + 8. That always contains the 2.5 by 1.5 pixel box, so every covered pixel gets
        // checked.
        for (int py = static_cast<int>(origin.y) - 3; py < origin.y + 6; ++py) {
            for (int px = static_cast<int>(origin.x) - 3; px < origin.x + 8; ++px) {
                int coverage = ExpectedCoverage(px, py, origin.x + x0, origin.y + y0, origin.x + x1, origin.y + y1);
                uint32_t drawn = At(pixels, px, py);
                uint32_t expected = coverage ? CoverageAlpha(coverage) << 24 | kWhiteRgb : 0;
                EXPECT_EQ(drawn, expected) << px << "," << py << " at " << origin.x << "," << origin.y;
                if (coverage) ++checked;
            }
        }
        // Checked counts only covered pixels, so equality with the map size means no pixel was
        // drawn outside the box.
        EXPECT_EQ(checked, static_cast<int>(pixels.size()));
    }
}

// The cache key appears to cover the stream's address, its sub-pixel phase and the scale; the
// bytes themselves are not part of the key.
TEST_F(VecDrawFixture, ASecondDrawWithTheSameKeyIsReplayedFromTheCache) {
    std::vector<uint8_t> shape = BoxShape(0.3, 0.3, 5.6, 3.1);
    DrawStream(shape, 40.25f, 30);
    std::vector<DrawnSpan> first = DrawnSpans();
    ASSERT_FALSE(first.empty());

    // Changing the bytes behind the same address shows where the spans came from.
    std::vector<uint8_t> wider = BoxShape(0.3, 0.3, 9.6, 3.1);
    // The wider box is written in place, so the pointer passed to DrawStream stays the same.
    std::copy(wider.begin(), wider.end(), shape.begin());
    recorder->ClearCalls();
    DrawStream(shape, 40.25f, 30);
    // Equal spans prove the second draw was replayed from the cache: a fresh rasterisation would
    // have drawn the wider box.
    EXPECT_EQ(DrawnSpans(), first);

    recorder->ClearCalls();
    // 60.25 keeps the .25 phase of 40.25, so the cached spans come back shifted by exactly 20
    // pixels.
    DrawStream(shape, 60.25f, 30);
    std::vector<DrawnSpan> moved = DrawnSpans();
    ASSERT_EQ(moved.size(), first.size()) << "a whole-pixel move replays too";
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].x0, first[i].x0 + 20);
        EXPECT_EQ(moved[i].x1, first[i].x1 + 20);
    }

    // Another phase or scale is another key.
    recorder->ClearCalls();
    DrawStream(shape, 40.5f, 30);
    // At phase .5 the stream is read again. The wider box reaches 40.5 + 9.6 = 50.1, so it covers
    // column 49, while the cached box ended at 46.1.
    EXPECT_EQ(DrawnPixels().count({49, 31}), 1u);
    recorder->ClearCalls();
    // SetScale(4, 8) doubles the height, as the 300 rows drawn from 150 units later show. The box
    // then runs down to 30 + 3.1 * 2 = 36.2 and reaches row 35, which the cached draw, ending at
    // 33.1, never lit.
    draw.SetScale(4, 8);
    DrawStream(shape, 40.25f, 30);
    EXPECT_EQ(DrawnPixels().count({49, 35}), 1u);
}

// Both rects share an origin and a height but differ in width. Each must be drawn at full size: 10
// * 2 + 20 * 2 = 60 pixels, and the last one sits at (10 + 19, 10 + 5).
TEST_F(VecDrawFixture, BoxesAreNeverTakenFromTheCache) {
    draw.Begin(10, 10);
    draw.DrawRect(0, 0, 10, 2);
    draw.DrawRect(0, 4, 20, 6);
    PixelMap pixels = DrawnPixels();
    EXPECT_EQ(pixels.size(), 20u + 40u);
    EXPECT_EQ(pixels.count({29, 15}), 1u);
}

// 2000 collinear LineTo steps per side give 8000 edges that trace the same outline as the
// four-edge box, so the spans must match exactly.
TEST_F(VecDrawFixture, AShapeWithThousandsOfEdgesDrawsLikeItsFourEdgeTwin) {
    DrawStream(BoxShape(0.5, 0.25, 30.5, 6.75), 3, 4);
    std::vector<DrawnSpan> plain = DrawnSpans();

    TShapeWriter writer;
    writer.FillStyle(1);
    writer.MoveTo(Units(0.5), Units(0.25));
    const int pieces = 2000;
    // At i == pieces each side ends exactly on its end corner, so the next side starts where this
    // one stopped.
    auto side = [&](double ax, double ay, double bx, double by) {
        for (int i = 1; i <= pieces; ++i) {
            writer.LineTo(Units(ax + (bx - ax) * i / pieces), Units(ay + (by - ay) * i / pieces));
        }
    };
    side(0.5, 0.25, 30.5, 0.25);
    side(30.5, 0.25, 30.5, 6.75);
    side(30.5, 6.75, 0.5, 6.75);
    side(0.5, 6.75, 0.5, 0.25);
    writer.End();
    recorder->ClearCalls();
    DrawStream(writer.GetBytes(), 3, 4);
    EXPECT_EQ(DrawnSpans(), plain);
}

// The extra path runs out to x = 12 along y = 3 and back on the same line. A horizontal edge
// crosses no scanline, so the spans stay those of the plain box.
TEST_F(VecDrawFixture, HorizontalEdgesAddNothing) {
    DrawStream(BoxShape(1, 1, 9, 5), 0, 0);
    std::vector<DrawnSpan> plain = DrawnSpans();

    TShapeWriter writer;
    writer.FillStyle(1);
    AddBox(writer, 1, 1, 9, 5);
    writer.MoveTo(Units(0), Units(3));
    writer.LineTo(Units(12), Units(3));
    writer.LineTo(Units(0), Units(3));
    writer.End();
    recorder->ClearCalls();
    DrawStream(writer.GetBytes(), 0, 0);
    EXPECT_EQ(DrawnSpans(), plain);

    recorder->ClearCalls();
    DrawStream(BoxShape(1, 2, 9, 2), 0, 0);
    // Flush pushes out any queued spans, so an empty call list shows that nothing was queued at
    // all.
    draw.Flush();
    EXPECT_TRUE(recorder->GetCalls().empty()) << "a shape of no height draws nothing";
}

// With SetScale(40, 40) the box spans ±2000 pixels but is cut to 1600 either side of x = 100. Its
// height, 0.2 units, gives two rows and so two spans.
TEST_F(VecDrawFixture, SpansAreClampedToTheWindowAroundTheOrigin) {
    // Ten pixels to the font unit: the box reaches 2000 pixels to either side.
    draw.SetScale(40, 40);
    DrawStream(BoxShape(-200, 0, 200, 0.2), 100, 50);
    std::vector<DrawnSpan> spans = DrawnSpans();
    ASSERT_EQ(spans.size(), 2u);
    for (const DrawnSpan& span : spans) {
        EXPECT_EQ(span.x0, 100 - 1600);
        EXPECT_EQ(span.x1, 100 + 1600);
    }
}

TEST_F(VecDrawFixture, InkAboveTheBaselineLandsAboveTheOrigin) {
    DrawStream(BoxShape(0, -30, 2, -2), 5, 100);
    PixelMap pixels = DrawnPixels();
    // Rows 70 to 97 (100 - 30 to 100 - 2 - 1) in columns 5 and 6. PixelMap is ordered by (x, y),
    // so its first and last keys are the corners.
    EXPECT_EQ(pixels.size(), 2u * 28u);
    EXPECT_EQ(pixels.begin()->first, std::make_pair(5, 70));
    EXPECT_EQ(pixels.rbegin()->first, std::make_pair(6, 97));
}

// The rect spans x from 10 - 300 + 1000 = 700 up to 1399 on rows 10 and 11. Every pixel must come
// out fully opaque white however the pieces are split.
TEST_F(VecDrawFixture, BoxesWiderThanAStreamHoldsAreDrawnInPieces) {
    draw.Begin(1000, 10);
    draw.DrawRect(-300, 0, 400, 2);
    PixelMap pixels = DrawnPixels();
    EXPECT_EQ(pixels.size(), 2u * 700u);
    for (int x = 700; x < 1400; ++x) {
        for (int y : {10, 11}) EXPECT_EQ(At(pixels, x, y), 0xFFFFFFFFu) << x << "," << y;
    }
}

// Boxes 0..6 and 3..9 overlap on columns 3 to 5. Inside one group the overlap is crossed twice and
// stays empty; in two groups it is filled, giving 9 columns by 2 rows = 18 pixels.
TEST_F(VecDrawFixture, AGroupFillsEvenOddAndGroupsUnite) {
    TShapeWriter oneGroup;
    oneGroup.FillStyle(1);
    AddBox(oneGroup, 0, 0, 6, 2);
    AddBox(oneGroup, 3, 0, 9, 2);
    oneGroup.End();
    DrawStream(oneGroup.GetBytes(), 0, 0);
    PixelMap pixels = DrawnPixels();
    EXPECT_EQ(pixels.count({1, 0}), 1u);
    EXPECT_EQ(pixels.count({4, 0}), 0u) << "the overlap of one group is a hole";
    EXPECT_EQ(pixels.count({7, 0}), 1u);

    TShapeWriter twoGroups;
    twoGroups.FillStyle(1);
    AddBox(twoGroups, 0, 0, 6, 2);
    twoGroups.NewGroup();
    twoGroups.FillStyle(1);
    AddBox(twoGroups, 3, 0, 9, 2);
    twoGroups.End();
    recorder->ClearCalls();
    DrawStream(twoGroups.GetBytes(), 0, 0);
    pixels = DrawnPixels();
    EXPECT_EQ(pixels.size(), 18u) << "groups unite";
}

// Slot 255 colours the first stroke, slot 254 the second and slot 1 the fill. The box fills
// columns 4 to 11, so a width-1 stroke adds exactly columns 3 and 12.
TEST_F(VecDrawFixture, StrokesSurroundTheFillAndTheSecondCoversTheFirst) {
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    draw.SetColour(255, TColor4f(1, 0, 0, 1), 1);
    draw.SetColour(254, TColor4f(0, 0, 1, 1), 1);
    draw.SetColour(1, TColor4f(0, 1, 0, 1), 1);
    std::vector<uint8_t> box = BoxShape(4, 4, 12, 12);

    draw.SetLineWidth(0, 1);
    DrawStream(box, 0, 0);
    PixelMap pixels = DrawnPixels();
    EXPECT_EQ(At(pixels, 8, 8), green) << "the fill covers the stroke";
    EXPECT_EQ(At(pixels, 3, 8), red);
    EXPECT_EQ(At(pixels, 12, 8), red);
    EXPECT_EQ(pixels.count({2, 8}), 0u);
    EXPECT_EQ(pixels.count({13, 8}), 0u);

    // The first stroke keeps its width of 1. The width-2 second stroke reaches column 2 and also
    // paints over column 3.
    draw.SetLineWidth(1, 2);
    recorder->ClearCalls();
    DrawStream(box, 0, 0);
    pixels = DrawnPixels();
    EXPECT_EQ(At(pixels, 8, 8), green);
    EXPECT_EQ(At(pixels, 3, 8), blue) << "the second stroke covers the first";
    EXPECT_EQ(At(pixels, 2, 8), blue);
    EXPECT_EQ(pixels.count({1, 8}), 0u);
}

// The curve from (0, 0) through (4, 8) to (8, 0) peaks at y = 4; its three
// straight pieces run flat at y = 32 / 9 between x = 8 / 3 and 16 / 3.
TEST_F(VecDrawFixture, CurvesAreDrawnAsThreeStraightPieces) {
    TShapeWriter writer;
    writer.FillStyle(1);
    writer.MoveTo(0, 0);
    writer.CurveTo(Units(4), Units(8), Units(8), 0);
    writer.LineTo(0, 0);
    writer.End();
    DrawStream(writer.GetBytes(), 0, 0);
    PixelMap pixels = DrawnPixels();
    // Row 3 is only partly inside: the flat top at 32 / 9 ≈ 3.56 gives it coverage 8, while row 2
    // is fully inside and row 4 lies beyond the peak.
    EXPECT_EQ(At(pixels, 4, 3), CoverageAlpha(8) << 24 | kWhiteRgb);
    EXPECT_EQ(At(pixels, 4, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.count({4, 4}), 0u);
}

TEST_F(VecDrawFixture, ItalicLeansInkAboveTheBaselineToTheRight) {
    draw.SetItalic(true);
    DrawStream(BoxShape(0, -6, 3, 0), 10, 10);
    PixelMap pixels = DrawnPixels();
    // x moves by -y / 3: about two pixels at the top, nothing at the baseline.
    EXPECT_EQ(pixels.count({10, 4}), 0u);
    EXPECT_EQ(At(pixels, 12, 4), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 13, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.count({15, 4}), 0u);
    // Row 9 is within one unit of the baseline, so it moves right by at most a third of a pixel:
    // column 11 stays full and column 14 stays empty.
    EXPECT_EQ(At(pixels, 11, 9), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.count({14, 9}), 0u);
}

// The result maps (x, y) to (-y, x) about the origin. The 4-wide, 2-tall box becomes columns 48
// and 49 over rows 50 to 53.
TEST_F(VecDrawFixture, RotationTurnsTheShapeAboutItsOrigin) {
    draw.SetRotation(0, 1);
    DrawStream(BoxShape(0, 0, 4, 2), 50, 50);
    PixelMap pixels = DrawnPixels();
    EXPECT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels.begin()->first, std::make_pair(48, 50));
    EXPECT_EQ(pixels.rbegin()->first, std::make_pair(49, 53));
}

// Each span is one line of two transformed vertices, so 300 spans make 600 vertices. At 256
// vertices (128 spans) a batch, that is 128 + 128 + 44 spans over three calls, each with fixed z
// and rhw.
TEST_F(VecDrawFixture, SpansGoOutInLineListsOfAtMostABatch) {
    // Three hundred rows of one span each.
    draw.SetScale(4, 8);
    DrawStream(BoxShape(0, 0, 5, 150), 0, 0);
    draw.Flush();
    int vertices = 0;
    int calls = 0;
    for (const TRecordingRenderBackEnd::TCall& call : recorder->GetCalls()) {
        ASSERT_EQ(call.kind, TRecordingRenderBackEnd::kDrawVertices);
        EXPECT_EQ(call.value, TRenderer::kLineList);
        EXPECT_EQ(call.vertexKind, TVertexSet::kTransformed);
        EXPECT_LE(call.vertices.size(), 256u);
        for (const TRenderVertex& vertex : call.vertices) {
            EXPECT_FLOAT_EQ(vertex.z, 0.1f);
            EXPECT_FLOAT_EQ(vertex.rhw, 0.5f);
        }
        vertices += static_cast<int>(call.vertices.size());
        ++calls;
    }
    EXPECT_EQ(vertices, 600);
    EXPECT_EQ(calls, 3);
}

// Drawing spans must clear the texture bound earlier, both in the recorded SetTexture call and in
// the renderer's own state.
TEST_F(VecDrawFixture, SpansAreDrawnWithoutTheTextureOfAnEarlierDraw) {
    renderer.SetTexture(StandInTexture(16, 16));
    recorder->ClearCalls();
    DrawStream(BoxShape(0, 0, 2, 1), 10, 10);
    draw.Flush();
    std::vector<TRecordingRenderBackEnd::TCallKind> expected = {TRecordingRenderBackEnd::kSetTexture,
                                                                TRecordingRenderBackEnd::kDrawVertices};
    ASSERT_EQ(recorder->GetCallKinds(), expected);
    EXPECT_EQ(recorder->GetCalls()[0].texture, nullptr);
    EXPECT_EQ(renderer.GetTexture(), nullptr);
}

TEST_F(VecDrawFixture, ColourRampsFollowCoverageAndAlpha) {
    draw.SetColour(1, TColor4f(0.5f, 0.25f, 1, 0.5f), 0.5f);
    DrawStream(BoxShape(0, 0, 0.5, 1), 0, 0);
    std::vector<DrawnSpan> spans = DrawnSpans();
    ASSERT_EQ(spans.size(), 1u);
    // Alpha is 255 * 0.5 * 0.5 = 63.75, scaled by 8 * 16 / 256 = 0.5 for the half-covered pixel,
    // which gives 31.875, truncated to 31. The RGB values 0.5, 0.25 and 1 become 0x7F, 0x3F and
    // 0xFF, also truncated.
    EXPECT_EQ(spans[0].argb, uint32_t(63.75f * 8 * 16 / 256) << 24 | 0x7F3FFF);
}

// The two paths are fed by the same spans: copying them into a buffer
// gives what drawing them as lines covers.
TEST_F(VecDrawFixture, TheScreenAndTheTargetGetTheSamePixels) {
    draw.SetColour(255, TColor4f(1, 0, 0, 1), 1);
    draw.SetLineWidth(0, 0.5f);
    std::vector<uint8_t> shape = BoxShape(2.3, 1.6, 17.2, 9.9);
    DrawStream(shape, 5.25f, 3.5f);
    PixelMap screen = DrawnPixels();

    TPixelBuffer buffer(40, 20);
    // The 40 by 20 buffer holds all the ink: at most 5.25 + 17.2 plus the stroke across, and 3.5 +
    // 9.9 plus the stroke down.
    draw.SetPixelModes(false, true);
    draw.Begin(5.25f, 3.5f, &buffer);
    draw.DrawShape(shape.data(), 0, 0);
    draw.End();
    PixelMap target;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Only non-zero pixels are copied, matching a PixelMap that holds drawn pixels alone.
            if (buffer.GetPixel(x, y)) target[{x, y}] = buffer.GetPixel(x, y);
        }
    }
    EXPECT_EQ(target, screen);
}

// A pixel target that counts Lock and Unlock calls. With refuse set, Lock fails without reaching
// the base buffer, and Unlock only counts.
class CountingTarget : public TPixelBuffer {
public:
    CountingTarget() : TPixelBuffer(8, 8) {}
    bool Lock(TLockedPixels& locked) override {
        ++locks;
        return refuse ? false : TPixelBuffer::Lock(locked);
    }
    void Unlock() override { ++unlocks; }

    bool refuse = false;
    int locks = 0;
    int unlocks = 0;
};

// A second Begin on the same target neither locks it again nor flushes it. Switching to another
// target writes the queued spans into the old one and unlocks it, and End unlocks the current one.
// None of this reaches the renderer.
TEST_F(VecDrawFixture, ChangingTheTargetFinishesTheOldOne) {
    CountingTarget first;
    CountingTarget second;
    std::vector<uint8_t> box = BoxShape(0, 0, 2, 2);
    draw.Begin(1, 1, &first);
    draw.DrawShape(box.data(), 0, 0);
    draw.Begin(3, 3, &first);
    EXPECT_EQ(first.locks, 1);
    EXPECT_EQ(first.GetPixel(1, 1), 0u) << "spans wait for the flush";
    draw.Begin(1, 1, &second);
    EXPECT_EQ(first.unlocks, 1);
    EXPECT_EQ(first.GetPixel(1, 1), 0x00FFFFFFu) << "blended over, the alpha kept";
    EXPECT_EQ(second.locks, 1);
    draw.End();
    EXPECT_EQ(second.unlocks, 1);
    EXPECT_TRUE(recorder->GetCalls().empty());
}

// When Lock fails, Unlock is never called and nothing is drawn, but a message is logged.
TEST_F(VecDrawFixture, ATargetThatCannotBeLockedDrawsNothing) {
    CountingTarget target;
    target.refuse = true;
    std::vector<uint8_t> box = BoxShape(0, 0, 2, 2);
    draw.Begin(1, 1, &target);
    draw.DrawShape(box.data(), 0, 0);
    draw.End();
    EXPECT_EQ(target.unlocks, 0);
    EXPECT_TRUE(recorder->GetCalls().empty());
    EXPECT_TRUE(log.Contains("could not lock the target"));
}

// The instance starts out null and is cleared again when the registered display is destroyed.
TEST_F(VecDrawFixture, TheProcessWideInstanceIsWhatThePlatformSets) {
    EXPECT_EQ(TQmMiniVecDraw::GetInstance(), nullptr);
    {
        TQmMiniVecDraw display(renderer);
        TQmMiniVecDraw::SetInstance(&display);
        EXPECT_EQ(TQmMiniVecDraw::GetInstance(), &display);
    }
    EXPECT_EQ(TQmMiniVecDraw::GetInstance(), nullptr) << "gone with its display";
}

}  // namespace
