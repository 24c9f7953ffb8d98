// Where the floor's words go: clear of every kept rectangle, inside the
// room, as near as can be to where they were said.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/floor/clearplace.h"

namespace {

bool Covers(const TRect& sweep, const std::vector<TRect>& kept) {
    for (const TRect& rect : kept) {
        TRect covered;
        covered.Intersect(sweep, rect);
        if (!covered.IsEmpty()) return true;
    }
    return false;
}

const TRect kRoom(0, 0, 800, 600);

TEST(ClearPlaceTest, WordsGoToTheNearestClearPlaceInsideTheRoom) {
    struct Case {
        const char* name;
        TRect sweep;
        std::vector<TRect> kept;
        TRect room;
        // The move expected, within the step of the places tried.
        TPoint move;
    };
    const Case cases[] = {
        {"already clear", TRect(100, 100, 300, 140), {TRect(400, 100, 500, 200)}, kRoom, TPoint(0, 0)},
        {"nothing kept", TRect(100, 100, 300, 140), {}, kRoom, TPoint(0, 0)},
        // A bubble just under the words' bottom: up past it, not round it.
        {"over a bubble's top", TRect(100, 100, 300, 140), {TRect(50, 130, 350, 300)}, kRoom, TPoint(0, -10)},
        // A face at the words' right end: a short step to the left.
        {"beside a face", TRect(100, 100, 300, 140), {TRect(290, 0, 400, 300)}, kRoom, TPoint(-10, 0)},
        // Off the screen's left edge and over a bubble: in, then clear.
        {"off the left edge", TRect(-40, 100, 160, 140), {TRect(0, 120, 200, 200)}, kRoom, TPoint(40, -20)},
        // Between two bubbles one above the other, the gap between fits.
        {"into a gap", TRect(100, 95, 300, 135), {TRect(0, 0, 800, 60), TRect(0, 140, 800, 600)}, kRoom,
         TPoint(0, 0)},
        {"down into a gap", TRect(100, 100, 300, 140), {TRect(0, 0, 800, 120), TRect(0, 180, 800, 600)}, kRoom,
         TPoint(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPoint move = ClearOffset(c.sweep, c.kept, c.room);
        const TRect placed = c.sweep.Moved(move.x, move.y);
        EXPECT_FALSE(Covers(placed, c.kept)) << "at " << move.x << "," << move.y;
        EXPECT_LE(std::abs(move.x - c.move.x), 4) << move.x;
        EXPECT_LE(std::abs(move.y - c.move.y), 4) << move.y;
        EXPECT_GE(placed.left, c.room.left);
        EXPECT_LE(placed.right, c.room.right);
        EXPECT_GE(placed.top, c.room.top);
        EXPECT_LE(placed.bottom, c.room.bottom);
    }
}

// With no clear place the words cover as little as they can.
TEST(ClearPlaceTest, WithNoClearPlaceTheWordsCoverTheLeast) {
    const TRect room(0, 0, 400, 100);
    // Kept: all but a strip 20 high at the bottom.
    const std::vector<TRect> kept = {TRect(0, 0, 400, 80)};
    const TPoint move = ClearOffset(TRect(100, 10, 300, 50), kept, room);
    EXPECT_EQ(move.y, 50);
    EXPECT_EQ(TRect(100, 10, 300, 50).Moved(move.x, move.y).bottom, 100);
}

}  // namespace
