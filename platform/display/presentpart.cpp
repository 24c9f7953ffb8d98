#include "platform/display/presentpart.h"

#include <algorithm>

namespace display {

namespace {

// A window pixel's sample may land on the back-buffer pixel beside the one
// it mostly covers; a second keeps rounding in the scale from losing a
// window pixel.
constexpr int kFilterReach = 2;

// The window pixels [first, last) that [from, to) of `size` back-buffer
// pixels covers when stretched to `shownSize` window pixels.
void Stretch(int from, int to, int size, int shownSize, int& first, int& last) {
    from = std::max(0, from - kFilterReach);
    to = std::min(size, to + kFilterReach);
    auto scaled = [&](int at) { return static_cast<long long>(at) * shownSize; };
    first = static_cast<int>(scaled(from) / size);
    last = static_cast<int>((scaled(to) + size - 1) / size);
}

}  // namespace

Rect PresentPart(const Rect& changed, int backWidth, int backHeight, const Rect& shown) {
    if (changed.Width() <= 0 || changed.Height() <= 0 || backWidth <= 0 || backHeight <= 0) return {};
    int left = 0, right = 0, top = 0, bottom = 0;
    Stretch(changed.left, changed.right, backWidth, shown.Width(), left, right);
    Stretch(changed.top, changed.bottom, backHeight, shown.Height(), top, bottom);
    // The back buffer's top row shows at the top of `shown`, where the
    // window's rows count highest.
    return {shown.left + left, shown.top + shown.Height() - bottom, shown.left + right, shown.top + shown.Height() - top};
}

}  // namespace display
