// The colours of the options of the layers a machine adds to a chocolate:
// the ingredients (nuts, fruit, spices), the toppings (sprinkles, drizzle,
// gold leaf) and the infusions (mint, orange, chilli). The machine's buttons,
// the chocolates' layers and the upgrade shop's pictures show an option in
// its one colour.
#pragma once

#include "tools/makeimages/canvas.h"

namespace makeimages {

inline const Rgba kIngredientColours[] = {Colour(196, 140, 80), Colour(176, 32, 52), Colour(220, 140, 40)};
// Caramel drizzle reads on the dark and the white chocolate, and on the milk
// one by its shadow and its lit crest.
inline const Rgba kToppingColours[] = {Colour(240, 90, 160), Colour(236, 176, 96), Colour(250, 200, 40)};
inline const Rgba kInfusionColours[] = {Colour(120, 200, 140), Colour(236, 150, 48), Colour(204, 44, 36)};

}  // namespace makeimages
