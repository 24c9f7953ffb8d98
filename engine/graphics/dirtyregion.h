// The part of the screen a frame redraws, kept as a few rectangles: changes
// far apart are redrawn apart instead of as their bounding rectangle, which
// can cover most of the screen.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/math/rect.h"

class TDirtyRegion {
public:
    // More rectangles than this merge; each costs the frame a pass.
    static constexpr size_t kMaxRects = 6;
    // Rectangles merge while their bounding rectangle adds no more than
    // this many pixels that neither covers.
    static constexpr long long kMergeWaste = 128 * 128;

    void Add(const TRect& rect);
    void Clear() { mRects.clear(); }
    bool IsEmpty() const { return mRects.empty(); }
    const std::vector<TRect>& Rects() const { return mRects; }
    // Each rectangle cut to the bounds; those outside them go.
    void ClipTo(const TRect& bounds);

private:
    // Pixels that the bounding rectangle of a and b adds to what they cover.
    static long long Waste(const TRect& a, const TRect& b);
    // Index of the rectangle whose merge with rect wastes least.
    size_t Cheapest(const TRect& rect) const;

    std::vector<TRect> mRects;
};
