/*
 * Checks a level's fixed orders against the floor, airship orders first and then each customer's
 * orders in turn. It answers a description of the first order that fails. Extras need their
 * machine upgrade owned in the "station" category, and chocolates need the vendor's shapes and
 * layer options.
 */
#include "game/levelscreen/orderneeds.h"

#include <set>

#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/upgrademanager.h"

namespace {

const char kMachines[] = "station";
// The machine of an extra by its kind: 1 sauce, 2 drink.
const char* const kExtraMachines[] = {nullptr, "ksauce1", "kdrink1"};
const char kDelivery[] = "kdelivery1";
const int kNeededLayerTypes[] = {kIngredientLayer, kInfusionLayer, kToppingLayer};

// The option is offered: any of them when it is -1.
bool Offers(const std::set<int>& options, int option) {
    // A -1 only asks that something be offered; with options {2, 5}, both -1 and 5 pass while 3
    // fails.
    return option < 0 ? !options.empty() : options.count(option) > 0;
}

bool CanMakeChocolate(const VChocolateSpec& order, const VChocolateVendor& vendor, int maxLayers) {
    if (order.layers > maxLayers) return false;
    const std::set<int>& shapes = vendor.GetShapes();
    // An order that leaves the shape open only needs the vendor to have some shape, so its mix and
    // layer options are not checked.
    if (order.shape == VChocolateSpec::kAnyShape) return !shapes.empty();
    if (!shapes.count(order.shape) || !Offers(vendor.GetOptions(order.shape, kChocolateLayer), order.mix)) {
        return false;
    }
    for (int type : kNeededLayerTypes) {
        int option = order.options[type];
        // Layer types the order does not mention are skipped.
        if (option != VChocolateSpec::kNotMentioned && !Offers(vendor.GetOptions(order.shape, type), option)) {
            return false;
        }
    }
    return true;
}

bool CanMake(const VChocolateSpec& order, const VChocolateVendor& vendor, const VUpgradeManager& upgrades,
             int maxLayers) {
    if (order.kind == 0) return CanMakeChocolate(order, vendor, maxLayers);
    // A kind other than 0, 1 or 2 counts as unmakeable.
    return order.kind > 0 && order.kind < 3 && upgrades.IsUpgradeOwned(kExtraMachines[order.kind], kMachines);
}

TString Describe(const VChocolateSpec& order) {
    return TString::Format("an order of kind %i, shape %i, chocolate %i, %i layers", order.kind, order.shape,
                           order.mix, order.layers);
}

}  // namespace

TString FindUnmakeableOrder(const ZqLevel& level, const VChocolateVendor& vendor, const VUpgradeManager& upgrades) {
    // Checked once before any order, and answered with its own message rather than an order
    // description.
    if (!level.GetAirshipOrders().empty() && !upgrades.IsUpgradeOwned(kDelivery, kMachines)) {
        return "an airship order without the delivery station";
    }
    for (const VChocolateSpec& order : level.GetAirshipOrders()) {
        if (!CanMake(order, vendor, upgrades, level.GetMaxLayers())) return Describe(order);
    }
    for (const auto& customer : level.GetCustomers()) {
        for (const VChocolateSpec& order : customer->GetOrders()) {
            if (!CanMake(order, vendor, upgrades, level.GetMaxLayers())) return Describe(order);
        }
    }
    return TString();
}
