/*
 * Tests how TDirtyRegion collects changed rectangles: it drops empty ones, merges those whose
 * bounding box wastes little area, keeps far or crossing ones apart, caps the count at kMaxRects
 * while still covering every rectangle added, and cuts to a clip rectangle.
 */
#include "graphics/dirtyregion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TDirtyRegion RegionOf(const std::vector<TRect>& rects) {
    TDirtyRegion region;
    for (const TRect& rect : rects) region.Add(rect);
    return region;
}

TEST(DirtyRegionTest, RectanglesMergeOnlyWhenTheirBoundsWasteLittle) {
    struct Case {
        const char* what;
        std::vector<TRect> added;
        std::vector<TRect> kept;
    };
    // A zero-width rectangle is dropped. The 10-pixel gap between neighbours is merged into their
    // bounds. In the cross case the bounds would cover 800x600 = 480000 pixels for 24000 + 18000
    // of real area, so both rectangles are kept.
    const Case cases[] = {
        {"an empty rectangle", {TRect(5, 5, 5, 50)}, {}},
        {"one inside another", {TRect(0, 0, 100, 100), TRect(10, 10, 20, 20)}, {TRect(0, 0, 100, 100)}},
        {"neighbours", {TRect(0, 0, 50, 50), TRect(60, 0, 110, 50)}, {TRect(0, 0, 110, 50)}},
        {"far apart",
         {TRect(0, 0, 50, 50), TRect(700, 500, 750, 550)},
         {TRect(0, 0, 50, 50), TRect(700, 500, 750, 550)}},
        {"a bridge between two far apart",
         {TRect(0, 0, 100, 100), TRect(300, 0, 400, 100), TRect(90, 0, 310, 100)},
         {TRect(0, 0, 400, 100)}},
        {"an overlap whose bounds waste much",
         {TRect(0, 300, 800, 330), TRect(400, 0, 430, 600)},
         {TRect(0, 300, 800, 330), TRect(400, 0, 430, 600)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionOf(c.added).Rects(), c.kept) << c.what;
    }
}

// Past the limit only the cheapest merges are made; each rectangle added
// stays inside one that is kept.
TEST(DirtyRegionTest, ManyRectanglesFarApartStayWithinTheLimitAndCovered) {
    std::vector<TRect> added;
    // Nine 20x20 rectangles stepped 150 across and 100 down, too far apart for any cheap merge.
    for (int i = 0; i < 9; ++i) added.emplace_back(i * 150, i * 100, i * 150 + 20, i * 100 + 20);
    TDirtyRegion region = RegionOf(added);
    EXPECT_EQ(region.Rects().size(), TDirtyRegion::kMaxRects);
    for (const TRect& rect : added) {
        bool covered = false;
        for (const TRect& kept : region.Rects()) {
            TRect overlap;
            overlap.Intersect(rect, kept);
            // A rectangle is covered when its intersection with a kept one is the whole rectangle.
            covered = covered || overlap == rect;
        }
        EXPECT_TRUE(covered) << rect.left << "," << rect.top;
    }
}

TEST(DirtyRegionTest, ClipToCutsRectanglesAndDropsThoseOutside) {
    TDirtyRegion region = RegionOf({TRect(-10, -10, 20, 20), TRect(700, 500, 900, 700), TRect(300, 900, 320, 950)});
    region.ClipTo(TRect(0, 0, 800, 600));
    // The first rectangle is cut at the origin, the second at the clip's corner, and the third,
    // lying entirely below 600, is dropped.
    EXPECT_EQ(region.Rects(), (std::vector<TRect>{TRect(0, 0, 20, 20), TRect(700, 500, 800, 600)}));
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
