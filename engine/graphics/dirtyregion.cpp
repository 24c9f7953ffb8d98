/*
 * Collects the changed rectangles of a frame. Add drops a rectangle already inside a kept one.
 * Otherwise it merges the new rectangle with its cheapest neighbour, as measured by Waste, and
 * repeats until no merge is cheap enough and fewer than kMaxRects remain. ClipTo then trims the
 * set to the given bounds.
 */
#include "graphics/dirtyregion.h"

#include <algorithm>

namespace {

bool Holds(const TRect& outer, const TRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

long long Area(const TRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

}  // namespace

// Counts the pixels of the bounding rectangle that neither rectangle covers: for (0,0,10,10) and
// (20,0,30,10) the bounds hold 300 pixels, minus 100 and 100, plus no overlap, which gives 100.
long long TDirtyRegion::Waste(const TRect& a, const TRect& b) {
    TRect bounds, overlap;
    bounds.Union(a, b);
    overlap.Intersect(a, b);
    return Area(bounds) - Area(a) - Area(b) + Area(overlap);
}

size_t TDirtyRegion::Cheapest(const TRect& rect) const {
    size_t best = 0;
    for (size_t i = 1; i < mRects.size(); ++i) {
        if (Waste(rect, mRects[i]) < Waste(rect, mRects[best])) best = i;
    }
    return best;
}

// A merged rectangle can reach others, so merging goes on until the
// rectangle stands apart from all that are left.
void TDirtyRegion::Add(const TRect& rect) {
    if (rect.IsEmpty()) return;
    // Most changes fall inside a rectangle already kept.
    for (const TRect& kept : mRects) {
        if (Holds(kept, rect)) return;
    }
    TRect merged = rect;
    while (!mRects.empty()) {
        size_t cheapest = Cheapest(merged);
        // At kMaxRects the merge happens whatever its waste, so the count stays at kMaxRects or
        // below.
        if (Waste(merged, mRects[cheapest]) > kMergeWaste && mRects.size() < kMaxRects) break;
        merged.Union(merged, mRects[cheapest]);
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(cheapest));
    }
    mRects.push_back(merged);
}

void TDirtyRegion::ClipTo(const TRect& bounds) {
    for (TRect& rect : mRects) rect.Intersect(rect, bounds);
    std::erase_if(mRects, [](const TRect& rect) { return rect.IsEmpty(); });
}
