// The colours of the options of the chocolates and of the layers a machine
// adds to them: the chocolate types (dark, milk, white), the ingredients
// (nuts, fruit, spices), the toppings (sprinkles, drizzle, gold leaf) and the
// infusions (mint, orange, chilli). The machine's buttons, the chocolates'
// layers and the upgrade shop's pictures show an option in its one colour;
// the layers add its marks.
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
// Nuts, fruit and spices lie far apart in lightness and from blue to yellow,
// which every eye tells apart (not only from green to red): a pale cream, a
// deep plum and an amber; and each carries marks of its own shape, dark
// dots on the nuts, lighter stripes on the fruit and dark checks on the
// spices, so that a band of each reads apart at its real size.
inline const MarkedColour kIngredientLooks[] = {{Colour(236, 212, 160), Colour(84, 46, 20), Pattern::kDots},
                                                {Colour(64, 12, 56), Colour(164, 70, 146), Pattern::kStripes},
                                                {Colour(238, 150, 16), Colour(110, 36, 8), Pattern::kChecks}};
// Pink sprinkles, a white icing drizzle and gold leaf: apart in lightness
// from the sprinkles to the icing, and from blue to yellow from the icing to
// the gold, besides their shapes. The icing reads on the white chocolate by
// its shadow and its lit crest.
inline const Rgba kToppingColours[] = {Colour(240, 90, 160), Colour(244, 246, 255), Colour(250, 200, 40)};
// Mint, orange and chilli: a pale cool mint, a bright orange and a deep red,
// far apart in lightness, with stripes, dots and checks.
inline const MarkedColour kInfusionLooks[] = {{Colour(178, 240, 214), Colour(40, 140, 100), Pattern::kStripes},
                                              {Colour(240, 140, 20), Colour(255, 214, 120), Pattern::kDots},
                                              {Colour(150, 18, 26), Colour(60, 6, 10), Pattern::kChecks}};

}  // namespace makeimages
