/*
 * Keeps an anchor point and a start time on the caller's millisecond clock; Moved re-anchors, and
 * IsDue fires and restarts the wait.
 */
#include "runtime/hovertracker.h"

#include <cstdlib>

void THoverTracker::Moved(const TPoint& point, uint32_t now) {
    const int64_t kHalf = kBoxSize / 2;
    // 64-bit differences cannot overflow; with kBoxSize 4, up to 2 units off per axis still counts
    // as inside.
    bool inBox = std::llabs(int64_t{point.x} - mAnchor.x) <= kHalf && std::llabs(int64_t{point.y} - mAnchor.y) <= kHalf;
    if (mTracking && inBox) return;
    mTracking = true;
    mAnchor = point;
    mStart = now;
}

uint32_t THoverTracker::TimeUntilDue(uint32_t now) const {
    if (!mTracking) return kNotTracking;
    uint32_t elapsed = now - mStart;
    return elapsed >= kHoverTime ? 0 : kHoverTime - elapsed;
}

bool THoverTracker::IsDue(uint32_t now) {
    // Unsigned difference: right across the timer's wrap-around.
    if (!mTracking || now - mStart < kHoverTime) return false;
    mStart = now;
    return true;
}
