// Where a change to part of the back buffer shows in the window: the window
// pixels whose filtered samples read any changed back-buffer pixel.
#pragma once

#include "platform/display/types.h"

namespace display {

// The changed part (back-buffer pixels, rows from the top) in the window
// (pixels, rows from the bottom) when the back buffer of the given size is
// shown stretched over `shown` (window pixels, its rows from the bottom).
// Empty when the part is.
Rect PresentPart(const Rect& changed, int backWidth, int backHeight, const Rect& shown);

}  // namespace display
