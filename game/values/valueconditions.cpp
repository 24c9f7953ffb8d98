#include "game/values/valueconditions.h"

#include <memory>

#include "game/managers/registry.h"
#include "game/values/queuedplot.h"
#include "game/values/upgradeownership.h"

namespace {

const VValueConditions kDefaultConditions;
const VValueConditions* gConditions = &kDefaultConditions;

}  // namespace

// A catalogue not made yet, or gone, owns nothing: asking never makes it.
bool VValueConditions::IsUpgradeOwned(const TString& upgrade, const TString& category) const {
    std::shared_ptr<VUpgradeOwnership> owner = VRegistry<VUpgradeOwnership>::GetIfLiving(VUpgradeOwnership::kEntry);
    return owner && owner->IsUpgradeOwned(upgrade, category);
}

// A plot not made yet queues nothing: asking never makes it.
bool VValueConditions::IsStepQueued(const TString& step) const {
    std::shared_ptr<VQueuedPlot> plot = VRegistry<VQueuedPlot>::GetIfLiving(VQueuedPlot::kEntry);
    return plot && plot->IsStepQueued(step);
}

const VValueConditions& GetValueConditions() {
    return *gConditions;
}

void SetValueConditions(const VValueConditions* conditions) {
    gConditions = conditions ? conditions : &kDefaultConditions;
}
