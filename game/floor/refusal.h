// A wrong move answered where it was made: what refused it shakes, the
// refusal sound plays, and where tips are on the tip of what it wants
// stands next to it. Customers, counters, machines, the belt and the shelf
// all answer so.
#pragma once

#include <memory>

#include "foundation/math/rect.h"

class VSprite;

// The tip is the string table's label; none shows for a null one, and the
// same tip still showing stands again from now.
void Refuse(const std::shared_ptr<VSprite>& refuser, const char* tipLabel);
// A click that the floor cannot take now: the refuser (off the floor)
// shakes, and the tip stands where the click was made, a point of the
// screen.
void RefuseClickAt(const std::shared_ptr<VSprite>& refuser, const char* tipLabel, const TPoint& click);
