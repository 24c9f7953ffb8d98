/*
 * Maps per-option station upgrades onto a machine: each option number from 1 to GetOptionCount is
 * formatted into upgrade names, and that option's tank and "button<n>" selection show only when
 * the option is owned. A machine with no owned option is disabled and hidden, and it gets its base
 * upgrades only in endless play.
 */
#include "game/machines/optionupgrades.h"

#include "game/level/upgrademanager.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/machinescreen.h"

namespace {

// A null format counts as not owned.
bool Owned(const char* format, int option) {
    return format && VUpgradeManager::Get()->IsUpgradeOwned(TString::Format(format, option), "station");
}

}  // namespace

void ApplyOptionUpgrades(VMachine& machine, const VOptionUpgrades& upgrades) {
    bool enabled = false;
    for (int option = 1; option <= machine.GetOptionCount(); ++option) {
        bool owned = Owned(upgrades.owned, option);
        enabled = enabled || owned;
        if (upgrades.tank) {
            if (std::shared_ptr<VObject> tank = machine.GetChildObject(TString::Format(upgrades.tank, option))) {
                tank->SetVisible(owned);
            }
        }
        auto button = machine.GetSelections().find(TString::Format("button%i", option));
        // Options without a matching button entry, or with an empty one, still count toward
        // enabling the machine.
        if (button == machine.GetSelections().end() || !button->second) continue;
        button->second->SetVisible(owned);
        // A button is usable only when its quality upgrade is owned.
        button->second->SetAvailable(Owned(upgrades.quality, option));
        if (owned) button->second->ApplyUpgrades();
    }
    machine.SetEnabled(enabled);
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    if (enabled || (shop && shop->IsEndlessMode())) machine.VMachine::ApplyUpgrades();
    machine.SetVisible(enabled);
}

// Example: with options 1 and 3 owned out of 4 this gives 3; with none owned it gives 0.
int HighestOwnedOption(const VMachine& machine, const char* owned) {
    int highest = 0;
    for (int option = 1; option <= machine.GetOptionCount(); ++option) {
        if (Owned(owned, option)) highest = option;
    }
    return highest;
}
