/*
 * Checks PresentPart, which turns a changed rectangle of the 800x600 back buffer into the window
 * rectangle a partial present must cover. The first test pins exact results for plain, stretched
 * and letterboxed windows, for a change at the far corner and for no change. The second test
 * checks, over several window widths and change positions, that every window pixel whose linear
 * sample reads a changed pixel falls inside the result.
 */
#include "platform/display/presentpart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using display::PresentPart;
using display::Rect;

// Each edge is compared on its own, so a failure names the edge that is wrong.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST(PresentPartTest, TheChangedPixelsLandInTheWindowWithRowsFromTheBottom) {
    struct Case {
        const char* what;
        Rect changed, shown, expected;
    };
    // Unscaled: x 100..120 widened by two gives 98..122, and y 50..60 gives 48..62, counted from
    // the bottom of the 600-row window as 600-62=538 to 600-48=552. In the stretched case the
    // widening comes before the scaling: 98*1.28=125.44 rounds down to 125 and 122*1.28=156.16
    // rounds up to 157.
    const Case cases[] = {
        {"unscaled, two pixels more each way", {100, 50, 120, 60}, {0, 0, 800, 600}, {98, 538, 122, 552}},
        {"stretched to 1024x768", {100, 50, 120, 60}, {0, 0, 1024, 768}, {125, 688, 157, 707}},
        {"letterboxed, at the corner", {0, 0, 10, 10}, {128, 0, 928, 600}, {128, 588, 140, 600}},
        {"at the far corner, kept within the frame", {790, 590, 800, 600}, {0, 0, 800, 600}, {788, 0, 800, 12}},
        {"nothing changed", {0, 0, 0, 0}, {0, 0, 800, 600}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(PresentPart(c.changed, 800, 600, c.shown), c.expected);
    }
}

// Every window pixel whose linear sample reads a changed back-buffer pixel
// lies in the part, so a present of the part alone shows what a whole one
// would, at any scale.
TEST(PresentPartTest, ThePartHoldsEveryWindowPixelThatSamplesAChange) {
    const int back = 800;
    for (int shownSize : {800, 1024, 1000, 640, 333}) {
        for (int from : {0, 1, 117, 400, 799}) {
            // The changed run is one to seven pixels long, cut at the buffer's end: from 117 gives
            // 117..123, and from 799 gives 799..800.
            int to = std::min(back, from + 1 + from % 7);
            Rect part = PresentPart({from, 0, to, 1}, back, 1, {0, 0, shownSize, 1});
            for (int x = 0; x < shownSize; ++x) {
                // u is the back-buffer coordinate of window pixel x's centre, and a linear sample
                // reads texels floor(u) and floor(u)+1. At width 1000, x=0 gives u=-0.1, which
                // reads texels -1 and 0.
                double u = (x + 0.5) * back / shownSize - 0.5;
                int first = static_cast<int>(std::floor(u));
                bool reads = (first >= from && first < to) || (first + 1 >= from && first + 1 < to);
                if (!reads) continue;
                EXPECT_TRUE(x >= part.left && x < part.right)
                    << "window pixel " << x << " of " << shownSize << " reads back-buffer pixels " << from << ".."
                    << to << " but lies outside " << part.left << ".." << part.right;
            }
        }
    }
}

}  // namespace
