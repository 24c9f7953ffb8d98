/*
 * Adds an infusion layer to a chocolate from the bucket machine's stage. TryStartWork layers the
 * ready chocolate with the chosen option and hides it inside the top part, then StartWork shows
 * the still parts and pours. ContinueWork moves from pouring to working, plays the top, base and
 * door animations and waits on the base's; the call after that shows the product, counts it and
 * goes idle. GoIdle returns the product from the top part to the machine, and Unlock shows it when
 * the work is finished early.
 */
#include "game/machines/infuse.h"

#include "game/chocolates/chocolate.h"
#include "game/floor/player.h"
#include "game/level/chocolatespec.h"
#include "game/machines/machineparts.h"
#include "game/machines/optionupgrades.h"
#include "game/values/valuemanager.h"

namespace {

constexpr int kInfuserBucketSpriteLayer = 2;
// The product rides in the top while it works.
const char kTop[] = "anim_top_working";
const char* const kInfuserStillParts[] = {"static_base", "static_top"};

}  // namespace

std::shared_ptr<VInfuse> VInfuse::Create() {
    auto machine = std::make_shared<VInfuse>();
    Adopt(machine);
    return machine;
}

VInfuse::VInfuse() : VBucketMachine(kStage, kInfuserBucketSpriteLayer) {}

VInfuse::~VInfuse() = default;

bool VInfuse::TryStartWork() {
    // With no ready chocolate nothing changes and the caller falls back to exchanging.
    std::shared_ptr<VChocolate> chocolate = ReadyChocolate();
    if (!chocolate) return false;
    CopyBucket(*chocolate);
    chocolate->MakeLayer(kInfusionShape, kStage, GetSelection());
    // The chocolate stays hidden in the top part until ContinueWork or Unlock shows it.
    chocolate->SetVisible(false);
    if (std::shared_ptr<VObject> top = GetChildObject(kTop)) top->AddChild(chocolate);
    chocolate->SetName("chocolate");
    StartWork();
    VValueManager::Get()->AddToValue("chocolates_made_this_level", 1, 0, false);
    return true;
}

void VInfuse::StartWork() {
    VMachine::StartWork();
    for (const char* part : kInfuserStillParts) ShowPart(*this, part, true);
    Pour();
    PlayMachineSound("audio/sfx/infusion_machine.ogg");
}

bool VInfuse::ContinueWork() {
    int phase = GetPhase();
    // Phases before pouring leave everything unchanged and report true.
    if (phase < kPouring) return true;
    if (phase == kPouring) {
        mUserValue = 0;
        SetPhase(kWorking);
        for (const char* part : kInfuserStillParts) ShowPart(*this, part, false);
        PlayPart(*this, kTop, GetForwardAnimation());
        PlayPart(*this, "anim_base", GetForwardAnimation());
        PlayPart(*this, "anim_door", "DoDoor");
        // Returns false so the machine waits for the base animation before its next step.
        SuspendUntilAsset("anim_base");
        return false;
    }
    // Art that never unlocks still leaves the infusion in sight.
    if (GetItem()) GetItem()->SetVisible(true);
    VValueManager::Get()->AddToValue("num_infusions", 1, 0, true);
    GoIdle();
    // Reports true unless GoIdle left the machine suspended.
    return !IsSuspended();
}

void VInfuse::Unlock() {
    FinishWork();
    if (GetItem()) GetItem()->SetVisible(true);
}

void VInfuse::GoIdle() {
    // Hidden parts would hide the product for good.
    if (GetItem() && GetItem()->GetOwner().get() != this) {
        AddChild(GetItem());
        GetItem()->SetName("chocolate");
    }
    mUserValue = 1;
    VBucketMachine::GoIdle();
}

const char* VInfuse::GetRefusalTip(const VPlayer& player) const {
    // Any chocolate in either hand that the stage check refuses gets the finished-chocolate tip
    // before the bucket machine's own tips.
    for (const std::shared_ptr<VCarriable>& held : {player.GetRightHand(), player.GetLeftHand()}) {
        if (std::dynamic_pointer_cast<VChocolate>(held) && !AcceptingStage(held, kStage)) {
            return "refused_infuser_finished";
        }
    }
    return VBucketMachine::GetRefusalTip(player);
}

void VInfuse::ApplyUpgrades() {
    // The format strings take the option number; the null entry ends the list.
    ApplyOptionUpgrades(*this, {"kInfusion%i", "kInfusionQ%i", nullptr});
    BindScriptFunctions(kTop);
}
