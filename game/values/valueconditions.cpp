#include "game/values/valueconditions.h"

namespace {

const VValueConditions kDefaultConditions;
const VValueConditions* gConditions = &kDefaultConditions;
VUpgradeOwnership gOwnership = nullptr;

}  // namespace

bool VValueConditions::IsUpgradeOwned(const TString& upgrade, const TString& category) const {
    return gOwnership && gOwnership(upgrade, category);
}

bool VValueConditions::IsStepQueued(const TString&) const {
    return false;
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
