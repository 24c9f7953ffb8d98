/*
 * Supplies the idle upgrade catalogue: one shared instance, made on first use, that answers that
 * no upgrade is owned in any category.
 */
#include "game/values/upgradeownership.h"

namespace {

class VNoUpgradesOwned : public VUpgradeOwnership {
public:
    bool IsUpgradeOwned(const TString&, const TString&) const override { return false; }
};

}  // namespace

std::shared_ptr<VUpgradeOwnership> VUpgradeOwnership::Idle() {
    static const auto none = std::make_shared<VNoUpgradesOwned>();
    return none;
}
