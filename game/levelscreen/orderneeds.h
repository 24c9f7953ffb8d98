// What a level's fixed orders need of the floor: a sauce or a drink its
// first machine, an airship order the delivery station, and a chocolate a
// shape, chocolate and layer options the vendor offers, within the level's
// layers. A level whose floor lacks one of them is never started.
#pragma once

#include "foundation/text/tstring.h"

class VChocolateVendor;
class VUpgradeManager;
class ZqLevel;

// The first fixed order of the level the floor cannot make, as the
// upgrades own it and the vendor offers; empty when it can make them all.
TString FindUnmakeableOrder(const ZqLevel& level, const VChocolateVendor& vendor, const VUpgradeManager& upgrades);
