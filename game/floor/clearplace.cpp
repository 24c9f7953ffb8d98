#include "game/floor/clearplace.h"

#include <algorithm>
#include <cstdint>

namespace {

// Places a few pixels apart are tried: the words need not sit snug.
constexpr int kTryStep = 4;

int64_t CoveredArea(const TRect& sweep, const std::vector<TRect>& kept) {
    int64_t area = 0;
    for (const TRect& rect : kept) {
        TRect covered;
        covered.Intersect(sweep, rect);
        if (!covered.IsEmpty()) area += static_cast<int64_t>(covered.Width()) * covered.Height();
    }
    return area;
}

// The moves along one axis that keep [low, high) within [roomLow, roomHigh);
// a span larger than the room is centred in it.
void AxisRange(int low, int high, int roomLow, int roomHigh, int& from, int& to) {
    from = roomLow - low;
    to = roomHigh - high;
    if (from > to) from = to = (from + to) / 2;
}

}  // namespace

TPoint ClearOffset(const TRect& sweep, const std::vector<TRect>& kept, const TRect& room) {
    int fromX = 0, toX = 0, fromY = 0, toY = 0;
    if (room.IsEmpty()) {
        if (CoveredArea(sweep, kept) == 0) return TPoint();
        // Without a room the words may go as far as their own size each way.
        fromX = -2 * sweep.Width();
        toX = 2 * sweep.Width();
        fromY = -2 * sweep.Height();
        toY = 2 * sweep.Height();
    } else {
        AxisRange(sweep.left, sweep.right, room.left, room.right, fromX, toX);
        AxisRange(sweep.top, sweep.bottom, room.top, room.bottom, fromY, toY);
        if (fromX <= 0 && toX >= 0 && fromY <= 0 && toY >= 0 && CoveredArea(sweep, kept) == 0) return TPoint();
    }
    // Least covered first, then nearest.
    TPoint best(std::clamp(0, fromX, toX), std::clamp(0, fromY, toY));
    int64_t bestCovered = CoveredArea(sweep.Moved(best.x, best.y), kept);
    int64_t bestDistance = static_cast<int64_t>(best.x) * best.x + static_cast<int64_t>(best.y) * best.y;
    for (int dy = fromY; dy <= toY; dy += kTryStep) {
        for (int dx = fromX; dx <= toX; dx += kTryStep) {
            const int64_t distance = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
            if (bestCovered == 0 && distance >= bestDistance) continue;
            const int64_t covered = CoveredArea(sweep.Moved(dx, dy), kept);
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = TPoint(dx, dy);
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    }
    return best;
}
