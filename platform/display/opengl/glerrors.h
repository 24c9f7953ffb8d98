// GL keeps an error until it is read, whichever call made it: a check of one
// call clears the earlier ones first.
#pragma once

#include "platform/display/types.h"

namespace display {

// Drops the GL errors still waiting, so that the next read sees only the
// calls after this one.
void ClearGlErrors();

// The outcome of the GL calls since the last read, which it clears.
Result GlResult();

}  // namespace display
