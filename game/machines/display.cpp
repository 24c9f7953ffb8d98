/*
 * Keeps the shelf's chocolates in a vector with one place per unit of capacity, plus a count of
 * the filled places. PlaceChocolate and RemoveChocolate keep that vector, the count, the sprite
 * children, the click listener, the glow and the vendor's displayed list in step. A click on a
 * shelved chocolate goes through VDisplayListener to Select, which stores the choice and raises
 * the shelf's own click. Interact uses that choice for one visit only: it hands the chocolate
 * over, or else shelves the chocolate in the current hand.
 */
#include "game/machines/display.h"

#include <algorithm>

#include "core/app/gamestate.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/player.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machine.h"
#include "game/floor/floortutorials.h"
#include "game/floor/refusal.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/spritemanager.h"

namespace {

constexpr float kChocolateGlowStrength = 0.25f;

// Null when there is no current machine screen; every caller then skips the vendor's bookkeeping.
VChocolateVendor* LevelVendor() {
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    return screen ? screen->GetChocolateVendor().get() : nullptr;
}

}  // namespace

std::shared_ptr<VDisplayListener> VDisplayListener::Create(const std::shared_ptr<VDisplay>& display) {
    return std::make_shared<VDisplayListener>(display);
}

void VDisplayListener::OnClick(const std::shared_ptr<VSprite>& sprite) {
    auto chocolate = std::dynamic_pointer_cast<VChocolate>(sprite);
    std::shared_ptr<VDisplay> display = mDisplay.lock();
    if (chocolate && display) display->Select(chocolate);
}

std::shared_ptr<VDisplay> VDisplay::Create(int number) {
    auto display = std::make_shared<VDisplay>(number);
    Adopt(display);
    return display;
}

VDisplay::VDisplay(int number) : VStation(number, kDisplayStation), mSlots(1) {}

VDisplay::~VDisplay() = default;

void VDisplay::ApplyUpgrades() {
    ShowIfOwned("kDisplay1", false);
    // The old listener is kept so each shelved chocolate can drop it before it gets the new one;
    // otherwise a chocolate would gain one more listener on each call.
    std::shared_ptr<VDisplayListener> previous = std::move(mListener);
    mListener = VDisplayListener::Create(GetSharedAs<VDisplay>());
    // The shelved chocolates hear the new listener.
    for (const std::shared_ptr<VChocolate>& chocolate : mSlots) {
        if (!chocolate) continue;
        if (previous) chocolate->RemoveListener(previous);
        chocolate->AddListener(mListener);
    }
    mCapacity = VUpgradeManager::Get()->IsUpgradeOwned("kDisplay2", "station") ? 2 : 1;
    FitSlots();
}

// Starts from the capacity and grows past any filled place beyond it. With capacity 1, [A, null]
// becomes [A], while [null, B] stays at two places. With capacity 2, [A] grows to [A, null].
void VDisplay::FitSlots() {
    size_t size = static_cast<size_t>(mCapacity);
    for (size_t place = size; place < mSlots.size(); ++place) {
        if (mSlots[place]) size = place + 1;
    }
    mSlots.resize(size);
}

void VDisplay::Load(const std::shared_ptr<VLuaStyle>& description) {
    RemoveAllChildren();
    mSlots.assign(static_cast<size_t>(mCapacity), nullptr);
    mCount = 0;
    mSelected.reset();
    if (VChocolateVendor* vendor = LevelVendor()) vendor->ClearDisplayed();
    VStation::Load(description);
}

void VDisplay::PlaceChocolate(const std::shared_ptr<VChocolate>& chocolate) {
    // The count is checked as well as the free places, because after a downgrade [null, B] at
    // capacity 1 has a free place but a count of 1, so it refuses.
    if (!chocolate || mCount >= mCapacity) return;
    auto place = std::find(mSlots.begin(), mSlots.end(), nullptr);
    if (place == mSlots.end()) return;
    *place = chocolate;
    AddChild(chocolate);
    ++mCount;
    // Names are 1-based by place, so the first place gives "chocolate1".
    chocolate->SetName(TString::Format("chocolate%i", static_cast<int>(place - mSlots.begin()) + 1));
    // The shelf's art marks its places by these names.
    chocolate->SetAnchor(chocolate->GetName());
    chocolate->SetLeaf(false);
    chocolate->SetClickable(true);
    chocolate->SetLayer(static_cast<int>(mSlots.size()));
    if (mListener) chocolate->AddListener(mListener);
    chocolate->AddEffect(VHoverGlow::Create(true, kChocolateGlowStrength, true, true));
    if (VChocolateVendor* vendor = LevelVendor()) vendor->AddDisplayed(chocolate);
    if (TGameState* state = TGameState::Get()) state->SetState("++DisplayUsed", "");
}

void VDisplay::RemoveChocolate(const std::shared_ptr<VChocolate>& chocolate) {
    if (!chocolate) return;
    // Undoes what PlaceChocolate set up, even for a chocolate that no place holds.
    chocolate->SetLeaf(true);
    chocolate->SetClickable(false);
    if (mListener) chocolate->RemoveListener(mListener);
    chocolate->DetachEffects();
    if (VChocolateVendor* vendor = LevelVendor()) vendor->RemoveDisplayed(chocolate);
    if (mSelected == chocolate) mSelected.reset();
    auto place = std::find(mSlots.begin(), mSlots.end(), chocolate);
    if (place != mSlots.end()) {
        place->reset();
        --mCount;
        // Trims places left beyond a lowered capacity once they are empty.
        FitSlots();
    }
    RemoveChild(std::shared_ptr<VSprite>(chocolate));
}

void VDisplay::Select(const std::shared_ptr<VChocolate>& chocolate) {
    mSelected = chocolate;
    // The shelf's own click: the player goes to fetch it, and the shelf's
    // listeners hear of it.
    SendEvent(kEventClick, TPoint(), GetDrawState(), 0);
}

void VDisplay::OnClick() {
    // With one place, the click picks whatever that place holds, which may be null.
    if (!mSelected && mSlots.size() == 1) mSelected = mSlots.front();
    VStation::OnClick();
}

void VDisplay::Update(bool paused) {
    if (!paused) {
        // Works on a copy because RemoveChocolate can resize mSlots through FitSlots.
        std::vector<std::shared_ptr<VChocolate>> shelved = mSlots;
        for (const std::shared_ptr<VChocolate>& chocolate : shelved) {
            if (chocolate && chocolate->IsExpired()) RemoveChocolate(chocolate);
        }
    }
    VStation::Update(paused);
}

void VDisplay::Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) {
    VStation::Interact(player, point);
    // The choice holds for one visit.
    std::shared_ptr<VChocolate> selected = std::move(mSelected);
    if (!player) return;
    // A chocolate needs at least one free hand, and its kind's count of hands when that is larger.
    if (selected && player->CountFreeHands() >= std::max(1, selected->GetKind())) {
        RemoveChocolate(selected);
        player->PickUp(selected);
        return;
    }
    int hand = 0;
    // Only a chocolate leaves the hand; anything else would be lost here.
    auto chocolate = std::dynamic_pointer_cast<VChocolate>(player->GetHeldItem(VPlayer::kCurrentHand, &hand));
    if (mCount >= mCapacity || !chocolate) {
        // A choice that did not fit the hands gets the hands-full tip; otherwise the shelf's own
        // refusal.
        Refuse(GetShared(), selected ? VMachine::kHandsFullTip : "refused_shelf");
        return;
    }
    player->TakeItemFromHand(hand);
    PlaceChocolate(chocolate);
    // During a tutorial that accepts input, the newly shelved chocolate is let through the
    // manager's input filter.
    if (VFloorTutorials::Get()->IsInputAllowed()) {
        if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->AllowInput(chocolate);
    }
}
