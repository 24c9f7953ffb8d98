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
// plum near black and a saffron; and each carries marks of its own shape,
// dark dots on the nuts, light stripes on the fruit and dark checks on the
// spices, so that a band of each reads apart at its real size. The spices
// are yellow, not orange, so that the orange infusion is not read as them.
inline const MarkedColour kIngredientLooks[] = {{Colour(236, 212, 160), Colour(84, 46, 20), Pattern::kDots},
                                                {Colour(40, 4, 36), Colour(200, 110, 185), Pattern::kStripes},
                                                {Colour(240, 186, 30), Colour(110, 36, 8), Pattern::kChecks}};
// Light pink sprinkles, a white icing drizzle and gold leaf: apart in
// lightness from the sprinkles to the icing, and from blue to yellow from
// the icing to the gold, besides their shapes. The pink is lighter than
// milk chocolate: a deeper one had the milk's lightness. The icing reads on
// the white chocolate by its cocoa rim.
inline const Rgba kToppingColours[] = {Colour(255, 170, 210), Colour(244, 246, 255), Colour(250, 200, 40)};
// Mint, orange and chilli: a pale cool mint, a deep orange and a dark red,
// each with marks of nearly its own lightness (stripes, dots and checks),
// so that each keeps to one step of lightness: above the bands' pale
// cream, between their mid tones, and between the plum and the rest. A
// filling with marks far lighter or darker than itself spreads over the
// lightness of a band of marks and reads as one.
inline const MarkedColour kInfusionLooks[] = {{Colour(190, 245, 220), Colour(120, 205, 165), Pattern::kStripes},
                                              {Colour(200, 70, 10), Colour(235, 110, 30), Pattern::kDots},
                                              {Colour(135, 15, 20), Colour(165, 28, 32), Pattern::kChecks}};

}  // namespace makeimages
