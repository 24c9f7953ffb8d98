/*
 * Checks ShelfPacker, which places rectangles on a square page in rows called shelves. Place finds
 * room for a size or refuses it, Free gives room back, Empty reports a page with nothing on it,
 * and Grow enlarges the page while keeping what it holds. PlaceAll makes every placement fail the
 * test when it leaves the page, has the wrong size or overlaps an earlier one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/shelfpacker.h"

namespace {

using display::Rect;
using display::ShelfPacker;

bool Overlap(const Rect& a, const Rect& b) {
    // Right and bottom are exclusive, so rectangles that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Places every size and checks that what was placed lies on the page, has
// its size and overlaps nothing placed before.
std::vector<Rect> PlaceAll(ShelfPacker& packer, int side, const std::vector<std::pair<int, int>>& sizes) {
    std::vector<Rect> placed;
    for (auto [width, height] : sizes) {
        Rect rect;
        EXPECT_TRUE(packer.Place(width, height, rect)) << width << "x" << height;
        EXPECT_EQ(rect.Width(), width);
        EXPECT_EQ(rect.Height(), height);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= side && rect.bottom <= side);
        for (const Rect& other : placed) EXPECT_FALSE(Overlap(rect, other));
        placed.push_back(rect);
    }
    return placed;
}

TEST(ShelfPackerTest, PlacesWithoutOverlapUntilThePageIsFull) {
    ShelfPacker packer(64);
    // A shelf of four 16s, one of two 32s and two of eight 8s fill it.
    std::vector<Rect> placed = PlaceAll(packer, 64, {{16, 16}, {16, 16}, {16, 16}, {16, 16}, {32, 32}, {32, 32},
                                                     {8, 8},   {8, 8},   {8, 8},   {8, 8},   {8, 8},   {8, 8},
                                                     {8, 8},   {8, 8},   {8, 8},   {8, 8},   {8, 8},   {8, 8},
                                                     {8, 8},   {8, 8},   {8, 8},   {8, 8}});
    Rect rect;
    // All 64 rows are taken, so even one pixel finds no room.
    EXPECT_FALSE(packer.Place(1, 1, rect));
    // A width past the page's side is refused, and so is a zero width.
    EXPECT_FALSE(ShelfPacker(64).Place(65, 1, rect));
    EXPECT_FALSE(ShelfPacker(64).Place(0, 1, rect));
}

TEST(ShelfPackerTest, FreedRoomIsReusedAndEmptiedShelvesAreGivenBack) {
    ShelfPacker packer(64);
    // The two 32s share the top shelf and the 64x32 fills the one below, so the page is full and
    // the 16x16 is refused.
    std::vector<Rect> placed = PlaceAll(packer, 64, {{32, 32}, {32, 32}, {64, 32}});
    Rect rect;
    EXPECT_FALSE(packer.Place(16, 16, rect));
    packer.Free(placed[0]);
    ASSERT_TRUE(packer.Place(32, 32, rect));
    EXPECT_EQ(rect.left, placed[0].left);
    EXPECT_EQ(rect.top, placed[0].top);

    // The bottom shelf given back takes a rectangle of another height.
    packer.Free(placed[2]);
    // Only the freed bottom shelf is open, so the 20-row rectangle must start at row 32.
    ASSERT_TRUE(packer.Place(64, 20, rect));
    EXPECT_EQ(rect.top, 32);
    packer.Free(rect);
    packer.Free(placed[1]);
    // placed[0] is still on the page, so it is not empty yet.
    EXPECT_FALSE(packer.Empty());
    packer.Free(placed[0]);
    EXPECT_TRUE(packer.Empty());
    // A rectangle the size of the whole page fits only if every shelf was given back.
    EXPECT_TRUE(packer.Place(64, 64, rect));
}

TEST(ShelfPackerTest, SmallRectanglesOpenTheirOwnShelfBelowTallOnes) {
    ShelfPacker packer(64);
    std::vector<Rect> placed = PlaceAll(packer, 64, {{16, 32}, {4, 4}});
    // The 4x4 would fit beside the 16x32 on the tall shelf, since 48 pixels of its width are left,
    // yet it opens a shelf of its own at row 32.
    EXPECT_EQ(placed[1].top, 32);
}

TEST(ShelfPackerTest, AGrownPageKeepsWhatItHeldAndTakesMoreBesideAndBelow) {
    ShelfPacker packer(64);
    std::vector<Rect> placed = PlaceAll(packer, 64, {{32, 32}, {32, 32}, {64, 32}});
    Rect rect;
    EXPECT_FALSE(packer.Place(32, 32, rect));
    packer.Grow(128);
    // The first shelf widens; new shelves open below the old bottom.
    ASSERT_TRUE(packer.Place(32, 32, rect));
    // The top shelf keeps its row and now reaches to 128, so the new 32x32 goes right of the old
    // pair.
    EXPECT_EQ(rect.left, 64);
    EXPECT_EQ(rect.top, 0);
    placed.push_back(rect);
    std::vector<Rect> below = PlaceAll(packer, 128, {{128, 64}});
    // Row 64 is the bottom of the page before it grew.
    EXPECT_EQ(below[0].top, 64);
    for (const Rect& other : placed) EXPECT_FALSE(Overlap(below[0], other));
    // The shelf at row 32 widens as well: a 64x32 fits beside the old 64x32.
    ASSERT_TRUE(packer.Place(64, 32, rect));
    EXPECT_EQ(rect.left, 64);
    EXPECT_EQ(rect.top, 32);
}

}  // namespace
