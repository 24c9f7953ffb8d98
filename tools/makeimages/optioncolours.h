// The colours of the options of the chocolates and of the layers a machine
// adds to them: the chocolate types (dark, milk, white), the ingredients
// (nuts, fruit, spices), the toppings (sprinkles, drizzle, gold leaf) and the
// infusions (mint, orange, chilli). The machine's buttons, the chocolates'
// layers and the upgrade shop's pictures show an option in its one colour.
#pragma once

#include "tools/makeimages/canvas.h"

namespace makeimages {

// Far apart in lightness, so that each type reads at a glance, also under a
// hover glow, which adds the picture to itself up to once more: dark stays
// near black, milk a caramel brown, and white a cool white that no glow or
// shading turns beige.
inline const Rgba kChocolateColours[] = {Colour(26, 14, 8), Colour(168, 88, 38), Colour(240, 242, 247)};
// White's rim: without one it melts into the pale clouds it is shown in.
inline const Rgba kWhiteChocolateRim = Colour(92, 98, 118);
inline const Rgba kIngredientColours[] = {Colour(196, 140, 80), Colour(176, 32, 52), Colour(220, 140, 40)};
// Caramel drizzle reads on the dark and the white chocolate, and on the milk
// one by its shadow and its lit crest.
inline const Rgba kToppingColours[] = {Colour(240, 90, 160), Colour(236, 176, 96), Colour(250, 200, 40)};
inline const Rgba kInfusionColours[] = {Colour(120, 200, 140), Colour(236, 150, 48), Colour(204, 44, 36)};

}  // namespace makeimages
