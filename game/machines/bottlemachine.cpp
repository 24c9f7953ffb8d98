/*
 * Runs a machine that dispenses a bottle of the recipe's item, then refills over a cooldown before
 * it can make the next one. When the player takes the bottle, Interact starts the countdown.
 * Update counts it down each frame and fills the gauge. When it reaches zero the bottle falls due,
 * and StartDueBottle makes it hidden and starts the work cycle. ContinueWork then steps through
 * the arm going out, filling and the arm coming back, waiting on an animation at each step, and
 * shows the bottle once filling ends.
 */
#include "game/machines/bottlemachine.h"

#include <algorithm>
#include <cmath>

#include "game/floor/player.h"
#include "game/machines/machineparts.h"
#include "game/objects/carriable.h"
#include "game/values/valuemanager.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/hoverglow.h"

namespace {

// The fallback handed to the value manager for the recipe's cooldown value.
constexpr int kDefaultCooldown = 5000;
// Frames of "static_fill": the gauge full, and a bottle due or filling.
constexpr int kGaugeIdle = 12;
constexpr int kGaugeDue = 13;
// The dispenser's frame at which the bottle clinks into place.
constexpr int kClinkFrame = 23;

// A missing part is skipped silently, so recipes whose art lacks a part still run.
void ShowFrame(const VObject& machine, const char* part, int frame, bool visible) {
    std::shared_ptr<VObject> child = machine.GetChildObject(part);
    if (!child) return;
    child->SetFrame(frame);
    child->SetVisible(visible);
}

// -1 for a missing part keeps the clink test in Update from firing.
int CurrentFrame(const VObject& machine, const char* part) {
    std::shared_ptr<VObject> child = machine.GetChildObject(part);
    return child ? child->GetCurrentFrame() : -1;
}

}  // namespace

VBottleMachine::VBottleMachine(const BottleRecipe& recipe)
    : mRecipe(recipe), mRefillTime(Cooldown()) {}

VBottleMachine::~VBottleMachine() = default;

void VBottleMachine::Glow() {
    AddEffect(VHoverGlow::Create(true, 0.15f, true, true));
}

float VBottleMachine::Cooldown() const {
    // A gauge over no time at all would divide by zero.
    return std::max(1.0f, VValueManager::Get()->GetReal(mRecipe.cooldown, kDefaultCooldown));
}

bool VBottleMachine::MakeBottle() {
    std::shared_ptr<VObject> model = GetChildObject("bottle");
    // One bottle at a time: a bottle still held, or art without a "bottle" model, makes nothing.
    if (mBottle || !model) return false;
    mBottle = VCarriable::Create(1);
    model->CopyObjectTo(mBottle);
    // The customers ask for the item by this name, not the part's.
    mBottle->SetName(mRecipe.item);
    mBottle->Reset();
    AddChild(mBottle);
    return true;
}

void VBottleMachine::ApplyUpgrades() {
    bool enabled = IsUnlocked();
    SetEnabled(enabled);
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    // In endless mode a locked machine still gets its first bottle and upgrades, but it stays
    // hidden.
    if (enabled || (shop && shop->IsEndlessMode())) {
        // Only the first application resets the refill and sets out a bottle, so a later upgrade
        // pass leaves a countdown running.
        if (!IsUpgradesApplied()) {
            mRefillLeft = 0;
            mBottleDue = false;
            if (MakeBottle()) mBottle->SetVisible(true);
        }
        VMachine::ApplyUpgrades();
    }
    SetVisible(enabled);
}

void VBottleMachine::Update(bool paused) {
    if (mRefillLeft > 0) CountRefill(GetFrameTime());
    if (mBottleDue) StartDueBottle();
    // Sounds once per cycle: GoIdle clears mClinked.
    if (!mClinked && GetPhase() == kArmOut && CurrentFrame(*this, "anim_dispenser") >= kClinkFrame) {
        mClinked = true;
        PlayMachineSound("audio/sfx/sauce_clink.ogg");
    }
    VMachine::Update(paused);
}

void VBottleMachine::CountRefill(uint32_t elapsed) {
    // The subtraction is capped at what is left, so a long frame cannot push the count below zero.
    mRefillLeft -= static_cast<int>(std::min<uint32_t>(elapsed, static_cast<uint32_t>(mRefillLeft)));
    if (mRefillLeft <= 0) {
        mRefillLeft = 0;
        mBottleDue = true;
        ShowFrame(*this, "static_fill", kGaugeDue, true);
        ShowPart(*this, "anim_fill", false);
        return;
    }
    float cooldown = Cooldown();
    // A cooldown changed mid-refill rescales what is left. For example, 2000 left of 4000 with a
    // new cooldown of 3000 gives 3000/4000*2000 = 1500.
    if (cooldown != mRefillTime) {
        mRefillLeft = static_cast<int>(std::trunc(cooldown / mRefillTime * static_cast<float>(mRefillLeft)));
        mRefillTime = cooldown;
    }
    if (std::shared_ptr<VObject> gauge = GetChildObject("anim_fill")) {
        // With 1500 left of 3000 and a 20-frame gauge, done is 0.5, which shows frame 10.
        float done = 1.0f - static_cast<float>(mRefillLeft) / cooldown;
        gauge->SetFrame(static_cast<int>(std::trunc(static_cast<float>(gauge->GetFrameCount()) * done)));
    }
}

void VBottleMachine::StartDueBottle() {
    // A bottle taken as the arm comes back may fall due while the machine
    // still holds itself: it stays due until the machine is free.
    if (IsSuspended()) return;
    mBottleDue = false;
    // The due flag is cleared even when no bottle can be made, so a failed attempt is not repeated
    // each frame.
    if (!MakeBottle()) return;
    mBottle->SetVisible(false);
    StartWork();
}

void VBottleMachine::GoIdle() {
    VMachine::GoIdle();
    mClinked = false;
    if (std::shared_ptr<VObject> gauge = GetChildObject("static_fill")) {
        gauge->SetFrame(kGaugeIdle);
        gauge->SetVisible(mRefillLeft == 0);
    }
    if (std::shared_ptr<VObject> fill = GetChildObject("anim_fill")) {
        fill->SetVisible(mRefillLeft != 0);
        if (mRefillLeft == 0) fill->SetFrame(0);
    }
    ShowFrame(*this, "static_top", mRecipe.idleTop, true);
}

void VBottleMachine::StartWork() {
    VMachine::StartWork();
    ShowFrame(*this, "static_fill", kGaugeDue, true);
    PlayPart(*this, "anim_dispenser", GetForwardAnimation());
    PlayPart(*this, "anim_top", GetForwardAnimation());
    SuspendUntilAsset("anim_top");
    PlayMachineSound("audio/sfx/sauce_arm_extend.ogg");
}

bool VBottleMachine::ContinueWork() {
    int phase = GetPhase();
    // A phase of 0 or below means no cycle is running, so there is nothing to continue.
    if (phase <= 0) return true;
    switch (phase) {
    case kArmOut:
        SetPhase(kFilling);
        ShowPart(*this, "anim_dispenser", false);
        ShowPart(*this, "static_dispenser", true);
        ShowPart(*this, "static_fill", false);
        PlayPart(*this, "anim_fill", GetBackwardAnimation());
        ShowPart(*this, "anim_top", false);
        ShowFrame(*this, "static_top", mRecipe.fillTop, true);
        PlayPart(*this, "anim_spray", mRecipe.spray);
        if (mRecipe.steam) {
            if (std::shared_ptr<VObject> steam = GetChildObject("anim_fill_steam")) {
                steam->DoAnim("DoDrinkSteam", true, false, 0);
            }
        }
        SuspendUntilAsset("anim_fill");
        PlayMachineSound("audio/sfx/sauce_spray.ogg");
        // False keeps the machine working until the suspended animation ends.
        return false;
    case kFilling:
        SetPhase(kArmBack);
        ShowFrame(*this, "static_fill", kGaugeIdle, true);
        for (const char* part : {"anim_fill", "anim_spray", "static_top"}) ShowPart(*this, part, false);
        PlayPart(*this, "anim_top", GetBackwardAnimation());
        if (mBottle) mBottle->SetVisible(true);
        FinishWork();
        SuspendUntilAsset("anim_top");
        PlayMachineSound("audio/sfx/sauce_arm_retract.ogg");
        return false;
    // After the arm comes back, the cycle ends and the machine goes idle.
    default:
        GoIdle();
        return true;
    }
}

int VBottleMachine::BottleHands() const {
    // Callers check that mBottle exists first. A two-handed recipe needs as many free hands as the
    // bottle's kind.
    return mRecipe.oneHand ? 1 : mBottle->GetKind();
}

const char* VBottleMachine::GetRefusalTip(const VPlayer& player) const {
    // The hands-full tip is given only when a bottle is ready and the machine is idle, so the
    // player's hands are the only thing in the way.
    if (mBottle && !IsBusy() && player.CountFreeHands() < BottleHands()) return kHandsFullTip;
    return "refused_bottle";
}

void VBottleMachine::Interact(const std::shared_ptr<VPlayer>& player) {
    if (!player || IsBusy() || !mBottle) return;
    if (player->CountFreeHands() < BottleHands()) return;
    RemoveChild(std::shared_ptr<VSprite>(mBottle));
    player->PickUp(std::move(mBottle));
    mBottle.reset();
    // The countdown uses the whole-number cooldown, at least 1, so a zero cooldown still makes the
    // bottle due on the next update.
    mRefillLeft = std::max(1, VValueManager::Get()->GetInt(mRecipe.cooldown, kDefaultCooldown));
    mRefillTime = Cooldown();
    ShowPart(*this, "static_fill", false);
    ShowPart(*this, "anim_fill", true);
}
