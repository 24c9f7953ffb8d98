// The colours of the options of the layers a machine adds to a chocolate:
// the ingredients (nuts, fruit, spices) and the infusions (mint, orange,
// chilli). The machine's buttons, the chocolates' layers and the upgrade
// shop's pictures show an option in its one colour.
#pragma once

#include "tools/makeimages/canvas.h"

namespace makeimages {

inline const Rgba kIngredientColours[] = {Colour(196, 140, 80), Colour(176, 32, 52), Colour(220, 140, 40)};
inline const Rgba kInfusionColours[] = {Colour(120, 200, 140), Colour(236, 150, 48), Colour(204, 44, 36)};

}  // namespace makeimages
