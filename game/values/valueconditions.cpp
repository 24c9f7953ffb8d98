#include "game/values/valueconditions.h"

#include <memory>

#include "game/managers/registry.h"
#include "game/values/queuedplot.h"

namespace {

const VValueConditions kDefaultConditions;
const VValueConditions* gConditions = &kDefaultConditions;
VUpgradeOwnership gOwnership = nullptr;

}  // namespace

bool VValueConditions::IsUpgradeOwned(const TString& upgrade, const TString& category) const {
    return gOwnership && gOwnership(upgrade, category);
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

void SetUpgradeOwnership(VUpgradeOwnership ownership) {
    gOwnership = ownership;
}
