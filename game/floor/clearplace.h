// Where the floor's words go: the nearest place to where they were said at
// which, over their whole life, they cover none of what a player must keep
// reading (faces, bubbles, panels).
#pragma once

#include <vector>

#include "foundation/math/rect.h"

// The move (nearest none) that puts the sweep inside the room (unless the
// room is empty) and clear of every kept rectangle; where no place is clear,
// the one that covers least of them.
TPoint ClearOffset(const TRect& sweep, const std::vector<TRect>& kept, const TRect& room);
