// The level file's "stationType": one numbering for stations and the
// machines on them. Any other value is a plain station or machine.
#pragma once

#include <iterator>

enum StationKind {
    kPlainStation = 1,
    kMixerStation = 2,
    kIngredientStation = 3,
    kPressStation = 4,
    kToppingStation = 5,
    kSauceStation = 6,
    kInfusionStation = 7,
    kDrinkStation = 8,
    kDisposalStation = 9,
    kDeliveryStation = 10,
    kDisplayStation = 11,
    kConveyorStation = 12,
};

// The kind's name as the floor's tips know it ("mixer", "display"); empty
// for a plain station and any other value.
inline const char* StationKindName(int kind) {
    static const char* const kNames[] = {
        "", "", "mixer", "ingredient", "press", "topping", "sauce", "infusion", "drink", "disposal", "delivery",
        "display", "conveyor",
    };
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "";
}
