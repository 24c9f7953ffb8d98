/*
 * Point tests and rectangle merges that take edges as given, so an empty rectangle still stretches
 * a Union.
 */
#include "foundation/math/rect.h"

#include <algorithm>

bool TRect::Contains(const TPoint& point) const {
    // A rectangle from 0 to 10 contains x 0 through 9.
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

void TRect::Union(const TRect& a, const TRect& b) {
    *this = TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

void TRect::Intersect(const TRect& a, const TRect& b) {
    *this = TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}
