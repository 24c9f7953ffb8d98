// Where a sprite shows on the screen, through its owners' placements and
// its window's place.
#pragma once

#include <memory>

#include "foundation/math/rect.h"

class VSprite;

// Depth 0 is its own image, -1 its whole tree; empty outside a window.
TRect ScreenBounds(const std::shared_ptr<VSprite>& sprite, int depth);
