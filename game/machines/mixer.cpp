/*
 * The mixer makes a new chocolate for the selected option from the vendor, without taking anything
 * from the hands. Its work runs in order: the arm goes down, the tube extends, the spray fills the
 * mould while the chocolate wipes in from the bottom, then the tube and the arm go back. The
 * station is freed as the spray ends, while the retracting art still plays. The finished chocolate
 * stays until the player collects it.
 */
#include "game/machines/mixer.h"

#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/player.h"
#include "game/machines/machineparts.h"
#include "game/machines/optionupgrades.h"
#include "game/machines/wipeeffect.h"
#include "game/machines/machinescreen.h"
#include "sound/soundinstance.h"

namespace {

// Lower than the base class's default delay of 30.
constexpr float kMixerDelay = 20.0f;
// The sprite layer of the chocolate in the mould.
constexpr int kProductLayer = 2;
// How long the chocolate takes to fill the mould.
constexpr uint32_t kFillTime = 800;

// The tube and the spray in the option's colours; the darkest option greyed.
void TintForOption(const VObject& mixer, const char* part, int option) {
    std::shared_ptr<VObject> child = mixer.GetChildObject(part);
    if (!child) return;
    child->SetAssetState(TString::Format("option_%i", option), "default");
    // Option 0 is drawn at half brightness; every other option is drawn at full brightness.
    float shade = option == 0 ? 0.5f : 1.0f;
    child->GetDrawState().color = TColor4f(shade, shade, shade, 1.0f);
}

}  // namespace

std::shared_ptr<VMixer> VMixer::Create() {
    auto mixer = std::make_shared<VMixer>();
    Adopt(mixer);
    return mixer;
}

VMixer::VMixer() {
    SetAnimationDelay(kMixerDelay);
}

VMixer::~VMixer() = default;

const char* VMixer::GetRefusalTip(const VPlayer& player) const {
    const char* tip = VMachine::GetRefusalTip(player);
    const bool holding = player.GetRightHand() || player.GetLeftHand();
    // A player holding anything is given the mixer's own tip instead of the generic one.
    return holding && tip == GetWantedTip() ? "refused_mixer_held" : tip;
}

void VMixer::Interact(const std::shared_ptr<VPlayer>& player) {
    // One visit both collects a finished chocolate and, when idle, starts the next one.
    if (GetItem() && IsProcessed()) VMachine::Interact(player);
    if (player && !IsBusy() && !IsSuspended()) TryStartWork();
}

bool VMixer::TryStartWork() {
    // Needs a chosen option and an empty machine.
    if (GetSelection() < 0 || GetItem()) return false;
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    std::shared_ptr<VChocolateVendor> vendor = shop ? shop->GetChocolateVendor() : nullptr;
    if (!vendor) return false;
    std::shared_ptr<VChocolate> chocolate = vendor->MakeChocolateIcon(GetSelection(), true);
    if (!PutItem(chocolate, kProductLayer, true)) return false;
    // The lowest layer's icon is what the wipe effect reveals during the spray.
    std::shared_ptr<VChocolateLayer> lowest = LowestLayer(*chocolate);
    mProductSprite = lowest ? lowest->GetChildObject("icon") : nullptr;
    StartWork();
    return true;
}

void VMixer::StartWork() {
    // Read before VMachine::StartWork, which clears the selection to -1.
    int option = GetSelection();
    TintForOption(*this, "anim_tube", option);
    TintForOption(*this, "anim_spray", option);
    VMachine::StartWork();
    if (PlayPart(*this, "anim_arm", GetForwardAnimation())) PlayMachineSound("audio/sfx/robot_arm.ogg");
    // With no arm part the hold lasts 1 ms, so the cycle still moves on.
    SuspendUntilAsset("anim_arm");
    if (mProductSprite) mProductSprite->SetVisible(false);
}

bool VMixer::ContinueWork() {
    int phase = GetPhase();
    if (phase <= 0) return false;
    // The phase advances before the switch, so each case runs the step that follows the phase just
    // ended.
    SetPhase(phase + 1);
    switch (phase) {
    case kArmDown:
        mSpraySound = PlayMachineSound("audio/sfx/spray.ogg");
        PlayPart(*this, "anim_tube", "DoAnim");
        SuspendUntilAsset("anim_tube");
        break;
    case kTube:
        PlayPart(*this, "anim_spray", "DoAnim", true);
        if (mProductSprite) {
            mProductSprite->SetVisible(true);
            mProductSprite->AddEffect(VWipeEffect::Create(VWipeEffect::kFromBottom, true, kFillTime));
        }
        // The hold matches the wipe's time, so the spray stops as the mould is full.
        Suspend(kFillTime);
        break;
    case kSpray:
        // The station is freed here while the tube and arm still retract.
        FinishWork();
        if (std::shared_ptr<VObject> spray = GetChildObject("anim_spray")) {
            spray->StopAnimation(false);
            spray->SetVisible(false);
        }
        PlayPart(*this, "anim_tube", "Reverse");
        SuspendUntilAsset("anim_tube");
        break;
    case kTubeBack:
        PlayMachineSound("audio/sfx/robot_arm_2.ogg");
        ShowPart(*this, "anim_tube", false);
        PlayPart(*this, "anim_arm", GetBackwardAnimation());
        SuspendUntilAsset("anim_arm");
        break;
    default:
        // The step after the arm goes back ends the cycle.
        GoIdle();
        break;
    }
    return false;
}

void VMixer::GoIdle() {
    // Cleared before the base GoIdle, which may start new work and set a new sprite that a later
    // reset would wipe.
    mProductSprite.reset();
    VMachine::GoIdle();
}

void VMixer::ApplyUpgrades() {
    ApplyOptionUpgrades(*this, {"kMixer%i", "kMixerQ%i", "tank%i"});
}
