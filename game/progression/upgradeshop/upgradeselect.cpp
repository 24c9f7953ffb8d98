/*
 * Highlights an upgrade's targets with one glow effect made at construction and shared by every
 * target. Visit reads the upgrade through a weak pointer and adds the glow to a target while the
 * upgrade is owned, otherwise it removes it. Visit returns true whatever it finds.
 */
#include "game/progression/upgradeshop/upgradeselect.h"

#include "game/sprites/gloweffect.h"
#include "game/sprites/gamesprite.h"

namespace {

// A full pulse from dark to bright takes half a second; it never stops.
constexpr float kGlowAlpha = 1.0f;
constexpr uint32_t kGlowPeriod = 500;
constexpr float kNoCycleLimit = -1.0f;

}  // namespace

std::shared_ptr<VUpgradeSelect> VUpgradeSelect::Create() {
    return std::shared_ptr<VUpgradeSelect>(new VUpgradeSelect());
}

VUpgradeSelect::VUpgradeSelect() : mGlow(VGlowEffect::Create(kGlowAlpha, kGlowPeriod, kNoCycleLimit, 0.0f)) {}

VUpgradeSelect::~VUpgradeSelect() {
    // The shared glow is finished so that no target keeps a running effect.
    mGlow->Finish();
}

bool VUpgradeSelect::Visit(const std::shared_ptr<VSprite>& target) {
    std::shared_ptr<VUpgrade> upgrade = mUpgrade.lock();
    if (!upgrade || !target) return true;
    // Set again on each visit, so a change to mRecursive reaches the next target.
    mGlow->SetPropagating(mRecursive);
    if (upgrade->IsOwned()) {
        target->AddEffect(mGlow);
    } else {
        target->RemoveEffect(mGlow);
    }
    return true;
}
