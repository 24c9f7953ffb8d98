/*
 * Builds a machine for a station kind and runs the cycle every kind shares. Create picks the
 * kind's class, or a plain VMachine for other kinds. The machine holds at most one item through
 * PutItem and TakeItem, and both clear the processed flag. StartWork holds the station, hides the
 * "static_" art and marks the item processed. The kind's ContinueWork then steps through its
 * phases on each resume, and GoIdle releases the station, restores the still art and starts again
 * when a new selection waits on an unprocessed item. Refusal tips look at the player's hands and
 * at the other machines on the current screen.
 */
#include "game/machines/machine.h"

#include <cmath>

#include "core/scripting/luaobject.h"
#include "game/chocolates/chocolate.h"
#include "game/floor/player.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machinebutton.h"
#include "game/machines/delivery.h"
#include "game/machines/drink.h"
#include "game/machines/machineparts.h"
#include "game/machines/ingredient.h"
#include "game/machines/infuse.h"
#include "game/machines/mixer.h"
#include "game/machines/press.h"
#include "game/machines/sauce.h"
#include "game/machines/station.h"
#include "game/machines/stationkind.h"
#include "game/machines/topping.h"
#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/spritemove.h"

namespace {

constexpr int kMachineSpriteLayer = 7;
constexpr float kMachineGlowStrength = 0.15f;
// The "kSteam1" upgrade speeds every animation step up by a tenth.
constexpr float kSteamFactor = 0.9f;
const char kPickupSound[] = "audio/sfx/pickup_drop.ogg";
// The point of a machine's art that an item put on it stands on; without
// one the item stays where it was put down.
const char kPlatePoint[] = "plate";
// How long an item takes from the hand into the machine.
constexpr uint32_t kHandOverTime = 300;

// True only when the prefix is found at position 0, as "static_tank" is for "static_".
bool StartsWith(const TString& text, const char* prefix) {
    return text.Find(prefix, 0, 0) == 0;
}

}  // namespace

// Every kind without its own case gets a plain VMachine, whose TryStartWork never starts anything.
std::shared_ptr<VMachine> VMachine::Create(int kind) {
    std::shared_ptr<VMachine> machine;
    switch (kind) {
        // The kinds join here with their own classes.
        case kMixerStation: machine = VMixer::Create(); break;
        case kIngredientStation: machine = VIngredient::Create(); break;
        case kPressStation: machine = VPress::Create(); break;
        case kToppingStation: machine = VTopping::Create(); break;
        case kInfusionStation: machine = VInfuse::Create(); break;
        case kSauceStation: machine = VSauce::Create(); break;
        case kDrinkStation: machine = VDrink::Create(); break;
        case kDeliveryStation: machine = VDelivery::Create(); break;
        default:
            machine = std::make_shared<VMachine>();
            Adopt(machine);
            break;
    }
    // Set after the kind's Create, so even the plain fallback reports the kind it was asked for.
    machine->mKind = kind;
    return machine;
}

VMachine::VMachine() : VSuspendable(TString(), 0) {
    SetSpriteLayer(kMachineSpriteLayer);
    SetClickable(true);
}

VMachine::~VMachine() = default;

// ApplyUpgrades runs only the first time, so later resets do nothing in the base class.
void VMachine::Reset() { ApplyUpgrades(); }

// Abandons the current phases at once; continuing them goes through OnResume and ContinueWork
// instead.
void VMachine::Resume() { GoIdle(); }

void VMachine::ApplyUpgrades() {
    // The flag is set before any step, so a repeated call, even one made from inside the steps,
    // returns at once.
    if (mUpgradesApplied) return;
    mUpgradesApplied = true;
    VSuspendable::Reset();
    SetAsset("base", "default", "default");
    GoIdle();
    SetDelay(static_cast<int>(mAnimationDelay), true);
    PreloadAssets("all", "all", true);
}

// The buttons are built before Glow so that Glow can take the hover glow off them; the object's
// own keys are read last.
void VMachine::Load(const std::shared_ptr<VLuaStyle>& description) {
    TakeItem(true);
    LoadSelections(description);
    Glow();
    VSuspendable::Load(description);
}

void VMachine::LoadSelections(const std::shared_ptr<VLuaStyle>& description) {
    // The old buttons are swapped out so that a key missing from the new description leaves
    // mSelections, while a repeated key reuses its button.
    std::map<TString, std::shared_ptr<VMachineButton>> old;
    old.swap(mSelections);
    mOptionCount = 0;
    // Without a description or a "selections" table the machine has no buttons and a count of 0.
    std::unique_ptr<TLuaTable> selections = description ? GetOwnSubTable(*description, "selections") : nullptr;
    if (!selections) return;
    ForEachTableEntry(*selections, [&](const TString& key, const TLuaObjectWrapper& value) {
        // Entries that are not tables are skipped and not counted.
        if (!value.IsTable()) return;
        ++mOptionCount;
        TString name = LowerCase(key);
        std::shared_ptr<VMachineButton> button;
        if (auto found = old.find(name); found != old.end()) button = found->second;
        if (!button) {
            button = VMachineButton::Create(GetSharedAs<VMachine>());
            AddChild(button);
        }
        // Every button, new or reused, is reloaded, upgraded and hidden.
        button->Load(VLuaStyle::CreateFromObject(description, value));
        button->ApplyUpgrades();
        button->SetVisible(false);
        mSelections[name] = button;
    });
}

void VMachine::Glow() {
    // Clearing the old effects first stops glows from stacking when Load runs again.
    DetachEffects();
    std::shared_ptr<VHoverGlow> glow = VHoverGlow::Create(true, kMachineGlowStrength, true, true);
    AddEffect(glow);
    for (const auto& [key, button] : mSelections) button->RemoveEffect(glow);
}

void VMachine::SetStation(const std::shared_ptr<VStation>& station) {
    // Held weakly; every use locks it first and does nothing once the station is gone.
    mStation = station;
    SetLeaf(false);
    SetClickable(true);
}

void VMachine::OnClick() {
    if (std::shared_ptr<VStation> station = mStation.lock()) station->QueueMachine(GetName());
}

void VMachine::Update(bool paused) {
    // Dropped silently before the hold's update, so an expired item never reaches the next work
    // step.
    if (mItem && mItem->IsExpired()) TakeItem(false);
    VSuspendable::Update(paused);
}

void VMachine::Select(int index) {
    // The listeners hear the click even when the choice is ignored.
    if (!mBusy) mSelection = index;
    SendEvent(kEventClick, TPoint(), GetDrawState(), 0);
}

bool VMachine::PutItem(const std::shared_ptr<VCarriable>& item, int layer, bool playSound) {
    // Cleared even when the item is refused.
    mProcessed = false;
    // The same item again is accepted and attached afresh; a different item is refused while one
    // is held.
    if (!item || (mItem && mItem != item)) return false;
    mItem = item;
    mItem->SetLayer(layer);
    AddChild(mItem);
    mItem->SetAnchor(kPlatePoint);
    // The fixed name lets a kind find the item among its children as "chocolate".
    mItem->SetName("chocolate");
    if (playSound) PlayMachineSound(kPickupSound);
    return true;
}

std::shared_ptr<VCarriable> VMachine::TakeItem(bool playSound) {
    // Taking an item always leaves it unprocessed, so an item put back later can start work again.
    mProcessed = false;
    if (!mItem) return nullptr;
    std::shared_ptr<VCarriable> item = std::move(mItem);
    item->SetAnchor(TString());
    // A kind may park its item on one of its parts while it works.
    if (std::shared_ptr<VSprite> holder = item->GetOwner()) holder->RemoveChild(std::shared_ptr<VSprite>(item));
    if (playSound) PlayMachineSound(kPickupSound);
    return item;
}

void VMachine::SwapWithHand(VPlayer& player, const std::shared_ptr<VCarriable>& held, int hand, int layer) {
    // Read before the item changes parent, so the carry starts where the hand showed it.
    TVec2 inHand = held->GetWorldPosition();
    // The old item must leave first, or PutItem would refuse the new one.
    std::shared_ptr<VCarriable> previous = TakeItem(true);
    player.TakeItemFromHand(hand);
    PutItem(held, layer, true);
    VSpriteMove::Carry(held, inHand, held->GetPosition(), kHandOverTime, 0);
    // Whether the player has hands for it is left to the caller, for instance through CanSwap.
    if (previous) player.PickUp(previous);
}

void VMachine::Interact(const std::shared_ptr<VPlayer>& player) {
    // A busy machine keeps its item, and a player with too few free hands gets nothing.
    if (!mItem || mBusy || !player) return;
    if (player->CountFreeHands() < HandsFor(*mItem)) return;
    player->PickUp(TakeItem(true));
}

const char* VMachine::GetRefusalTip(const VPlayer& player) const {
    // Hands-full only counts for a finished product; an unprocessed item falls through to the
    // other tips.
    if (mItem && mProcessed && player.CountFreeHands() < HandsFor(*mItem)) return kHandsFullTip;
    const char* waiting = WaitingPieceTip(player);
    return waiting ? waiting : GetWantedTip();
}

const char* VMachine::WaitingPieceTip(const VPlayer& player) const {
    const int stage = GetTakenStage();
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    // A kind that takes no stage gives no waiting tip.
    if (stage < 0 || !screen) return nullptr;
    for (const std::shared_ptr<VCarriable>& held : {player.GetRightHand(), player.GetLeftHand()}) {
        // A piece in either hand that takes the stage means the player can work here, so no other
        // machine is pointed out.
        if (AcceptingStage(held, stage)) return nullptr;
    }
    // Stations are scanned in the order of their lower-cased names, and the first matching
    // machine's tip wins.
    for (const auto& [name, station] : screen->GetStations()) {
        if (!station->IsVisible()) continue;
        for (const auto& [key, machine] : station->GetMachines()) {
            const char* tip = machine->GetWaitsHereTip();
            if (machine.get() != this && tip && AcceptingStage(machine->GetItem(), stage)) return tip;
        }
    }
    return nullptr;
}

void VMachine::StartWork() {
    for (const auto& [name, part] : GetChildObjects()) {
        if (StartsWith(name, "static_")) part->SetVisible(false);
    }
    // With "kSteam1" the base delay of 30 becomes 26, not 27: 0.9f is slightly under 0.9, so the
    // product is just under 27 and trunc drops the fraction.
    double delay = mAnimationDelay;
    if (VUpgradeManager::Get()->IsUpgradeOwned("kSteam1", "gameplay")) {
        delay = static_cast<double>(mAnimationDelay) * static_cast<double>(kSteamFactor);
    }
    SetDelay(static_cast<int>(std::trunc(delay)), true);
    // The station stays held until FinishWork resumes it.
    if (std::shared_ptr<VStation> station = mStation.lock()) station->Suspend(0);
    // Phase 1 is the first step that the kind's ContinueWork handles.
    mPhase = 1;
    mBusy = true;
    mProcessed = true;
    // Cleared so that GoIdle at the end does not start the same work again; a new Select is
    // needed.
    mSelection = -1;
    mForwardAnimation = "DoAnim";
    mBackwardAnimation = "Reverse";
}

void VMachine::FinishWork() {
    // The guard keeps the station from being resumed twice when GoIdle follows FinishWork.
    if (!mBusy) return;
    mBusy = false;
    if (std::shared_ptr<VStation> station = mStation.lock()) station->Resume();
}

void VMachine::GoIdle() {
    mPhase = 0;
    FinishWork();
    // Ends the machine's own hold without continuing its work.
    mSuspended = false;
    VSuspendable::Resume();
    // Every part becomes a leaf again, "anim_" parts stop and hide, and "static_" parts show.
    for (const auto& [name, part] : GetChildObjects()) {
        part->SetLeaf(true);
        if (StartsWith(name, "anim_")) {
            part->SetVisible(false);
            part->StopAnimation(true);
        } else if (StartsWith(name, "static_")) {
            part->SetVisible(true);
        }
    }
    // Work restarts only on a selection made after StartWork cleared it, with an item that went in
    // after the last run.
    if (mSelection >= 0 && !mProcessed) TryStartWork();
}

bool VMachine::ContinueWork() {
    // A plain machine ends its work on its first resume.
    GoIdle();
    return true;
}

void VMachine::SuspendUntilAsset(const TString& name) {
    std::shared_ptr<VObject> part = GetChildObject(name);
    // Waiting on nothing would hold the station all level.
    if (part) {
        SuspendUntil(part);
    } else {
        Suspend(1);
    }
}

int VMachine::FindHand(const std::shared_ptr<VPlayer>& player, int stage) {
    if (!player) return -1;
    int firstHand = -1;
    int secondHand = -1;
    // The current hand is looked at first, and the second lookup uses the opposite hand.
    std::shared_ptr<VCarriable> first = player->GetHeldItem(VPlayer::kCurrentHand, &firstHand);
    std::shared_ptr<VCarriable> second =
        player->GetHeldItem(firstHand == VPlayer::kRightHand ? VPlayer::kLeftHand : VPlayer::kRightHand, &secondHand);
    // An item carried in both hands is one item.
    if (second == first) second.reset();
    std::shared_ptr<VChocolate> firstChocolate = AcceptingStage(first, stage);
    std::shared_ptr<VChocolate> secondChocolate = AcceptingStage(second, stage);
    // With one acceptor, that hand is returned whatever the customers want.
    if (!firstChocolate) return secondChocolate ? secondHand : -1;
    if (!secondChocolate) return firstHand;
    // Two that take the stage: the one a waiting customer wants so, else
    // the one in the current hand, as when only one takes it.
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    std::shared_ptr<VChocolate> chosen =
        screen ? screen->PassItemToStation(firstChocolate, secondChocolate, mSelection, stage) : nullptr;
    // An empty choice, as with no screen or no customer wanting either, falls back to the current
    // hand.
    return chosen == secondChocolate ? secondHand : firstHand;
}
