/*
 * Keeps one tab of the upgrade shop in step with its upgrade and the money. SetUpgrade names the
 * tab, fills its texts and thumbnail from the upgrade's properties, and finds the buy button
 * before the first Refresh. Refresh and RefreshFor pick the layer, the buy button's state, the
 * status line and the price from the shop inputs and the hover flag, and skip the work while none
 * of them has changed. Mouse moves take the capture and start a preview through the upgrade
 * manager, and a cancel releases the capture and reverts the preview. Purchase grants the upgrade,
 * spends the money and records the purchase.
 */
#include "game/progression/upgradeshop/upgradetab.h"

#include <cmath>

#include "core/app/gamestate.h"
#include "core/app/message.h"
#include "core/app/platformevent.h"
#include "core/windows/windowmanager.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/progression/upgradeshop/upgradeselect.h"
#include "game/global/game.h"
#include "game/audio/gamesoundmanager.h"
#include "game/values/valuemanager.h"
#include "game/widgets/forwardevent.h"
#include "game/scripting/localised.h"
#include "game/widgets/disablebutton.h"
#include "game/widgets/findchild.h"
#include "game/widgets/scrollable.h"
#include "game/widgets/widgetclass.h"
#include "widgets/image.h"
#include "widgets/text.h"

namespace {

constexpr const char* kBuyButton = "btn_buy_upgrade";
constexpr const char* kPurchaseSound = "audio/sfx/purchase_upgrade_button.ogg";
constexpr const char* kStatusRecord = "UpgradeChosenStory";
constexpr const char* kUpgradeStatusText = "txt_status";

bool IsStoryMode() {
    VGame* game = VGame::Get();
    // Without a game this counts as story mode; otherwise only game mode 0 does.
    return !game || game->GetCurrentGameMode() == 0;
}

// Nothing to pay reads "Free" only where the upgrade can be had now; a
// locked one's status line says when it comes.
TString Price(const VUpgrade& upgrade) {
    // The cost is truncated to whole dollars, so 12.9 shows "$12" and 0.5 falls through to the
    // free-or-empty branch.
    int dollars = static_cast<int>(upgrade.GetCost());
    if (dollars != 0) return TString::Format("$%i", dollars);
    return upgrade.IsPurchasable() ? Localised("upgrade_free") : TString();
}

}  // namespace

TWindow* VUpgradeTab::Create() {
    return new VUpgradeTab();
}

VUpgradeTab::VUpgradeTab()
    : TLayeredWindow(kLayers), mStory(IsStoryMode()), mMoneyName(mStory ? "current_worth" : "current_level_total") {}

VUpgradeTab::~VUpgradeTab() = default;

const char* VUpgradeTab::GetClassName() const {
    return "VUpgradeTab";
}

bool VUpgradeTab::IsA(TWindowClassId id) const {
    return id == ClassId() || TLayeredWindow::IsA(id);
}

void VUpgradeTab::SetUpgrade(const std::shared_ptr<VUpgrade>& upgrade) {
    mUpgrade = upgrade;
    // Clearing the cached inputs makes the next RefreshFor redo all the texts for the new upgrade,
    // even when the inputs match the old ones. A null upgrade only refits the tab and keeps the
    // previous buy button.
    mShownFor.reset();
    if (mUpgrade) {
        SetName(TString::Format("upgrade_tab_%s", mUpgrade->GetName().c_str()));
        SetChildText(this, "txt_header", Localised(mUpgrade->GetProperty("header")));
        SetChildText(this, "txt_content", Localised(mUpgrade->GetProperty("content")));
        TString image = mUpgrade->GetProperty("image");
        // An upgrade without an image keeps whatever thumbnail the tab already had.
        if (TImage* thumbnail = FindChildAs<TImage>(this, "img_thumbnail"); thumbnail && image.Length() > 0) {
            thumbnail->SetImage(image, 1.0f);
        }
        // Looked up before Refresh, so ShowLayer can already show or hide the button.
        mBuyButton = FindChildAs<RDisableButton>(this, kBuyButton);
        Refresh();
    }
    FitToChildren();
}

float VUpgradeTab::GetCost() const {
    return mUpgrade ? mUpgrade->GetCost() : 0.0f;
}

bool VUpgradeTab::CanAfford() const {
    return mUpgrade && mUpgrade->IsPurchasable() &&
           mUpgrade->GetCost() <= VValueManager::Get()->GetReal(mMoneyName, 0.0f);
}

VUpgradeTab::ShopInputs VUpgradeTab::ReadShopInputs(const TString& moneyName) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    // It is static so a list can read the inputs once and hand the same values to every tab.
    return ShopInputs{upgrades->GetStateChanges(), upgrades->GetLevelNumber(),
                      VValueManager::Get()->GetReal(moneyName, 0.0f)};
}

void VUpgradeTab::Refresh() {
    RefreshFor(ReadShopInputs(mMoneyName));
}

void VUpgradeTab::RefreshFor(const ShopInputs& inputs) {
    if (!mUpgrade) return;
    // When nothing changed, nothing is done. When only the hover changed, the layer and the button
    // are updated and the second check below skips the texts.
    if (inputs == mShownFor && mHovered == mShownHovered) return;
    mShownHovered = mHovered;
    if (mUpgrade->IsPurchasable()) {
        bool affordable = CanAfford();
        // A hovered tab that the money does not cover stays on the offered layer, with its buy
        // button disabled.
        ShowLayer(mHovered && affordable ? kHoveredLayer : kOfferedLayer);
        if (mBuyButton) mBuyButton->SetDisabled(!affordable);
    } else {
        ShowLayer(mUpgrade->IsOwned() ? kBoughtLayer : kLockedLayer);
    }
    // The pointer changes no text.
    if (inputs == mShownFor) return;
    mShownFor = inputs;
    ShowStatus(GetStatus());
    TString price = Price(*mUpgrade);
    SetChildText(this, "txt_price", price);
    SetChildText(this, "txt_price_shadow", price);
}

void VUpgradeTab::ShowStatus(const TString& status) {
    // The text widget is written only when the status actually changes.
    if (status == mStatus) return;
    mStatus = status;
    SetChildText(this, kUpgradeStatusText, status);
}

TString VUpgradeTab::GetStatus() const {
    if (!mUpgrade || mUpgrade->IsOwned()) return TString();
    if (!mUpgrade->IsPurchasable()) return GetLockedStatus();
    // For example, with a cost of 100 and money of 37.5, lacking is 62.5, which rounds up to
    // "$63".
    float lacking = mUpgrade->GetCost() - VValueManager::Get()->GetReal(mMoneyName, 0.0f);
    if (lacking > 0.0f) {
        return Localised("upgrade_status_money", TString::Format("$%i", static_cast<int>(std::ceil(lacking))));
    }
    // One that a later purchase takes off the floor says so before it is bought.
    std::shared_ptr<VUpgrade> taker = VUpgradeManager::Get()->GetPlaceTaker(*mUpgrade);
    // An affordable upgrade that nothing displaces gets an empty status.
    if (!taker) return TString();
    return Localised("upgrade_status_gives_place", Localised(taker->GetProperty("header")));
}

TString VUpgradeTab::GetLockedStatus() const {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    int level = upgrades->GetLevelNumber();
    // For example, with min level 5, enabled level 5 and cost 0 it reads "given" with 5. With a
    // cost of 20 it reads "level" with the min level, 5.
    if (level < mUpgrade->GetMinLevel()) {
        // One that costs nothing and comes with its first level is given, not sold.
        bool given = mUpgrade->GetCost() <= 0.0f && mUpgrade->GetEnabled() <= mUpgrade->GetMinLevel();
        return Localised(given ? "upgrade_status_given" : "upgrade_status_level",
                         TString::Format("%i", given ? mUpgrade->GetEnabled() : mUpgrade->GetMinLevel()));
    }
    if (level > mUpgrade->GetMaxLevel()) return Localised("upgrade_status_gone");
    // Only the first required upgrade that is found and not owned is named; names that the manager
    // cannot find are passed over.
    for (const TString& name : mUpgrade->GetRequires()) {
        std::shared_ptr<VUpgrade> required = upgrades->GetUpgrade(name, mUpgrade->GetCategory());
        if (required && !required->IsOwned()) {
            return Localised("upgrade_status_needs", Localised(required->GetProperty("header")));
        }
    }
    // Its prerequisites were bought in this shop: the next level offers it.
    return Localised("upgrade_status_next");
}

void VUpgradeTab::ShowLayer(int layer) {
    // mShownLayer starts at -1, so the first call always sets a layer.
    if (layer == mShownLayer) return;
    mShownLayer = layer;
    SetLayer(layer);
    if (!mBuyButton) return;
    // The button is hidden on the locked and bought layers and shown on the others; whether it is
    // disabled is set in RefreshFor.
    bool buyable = layer != kLockedLayer && layer != kBoughtLayer;
    uint32_t flags = mBuyButton->GetFlags();
    mBuyButton->SetFlags(buyable ? flags | kVisible : flags & ~static_cast<uint32_t>(kVisible));
}

void VUpgradeTab::SetPreview(bool on) {
    if (!mUpgrade) return;
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    // mPreviewing pairs each preview with exactly one revert. Repeated calls with the same value
    // do nothing, and a non-purchasable upgrade never starts a preview.
    if (on && mUpgrade->IsPurchasable() && !mPreviewing) {
        mPreviewing = true;
        upgrades->PreviewUpgrade(mUpgrade->GetName(), mUpgrade->GetCategory(), mSelect);
    } else if (!on && mPreviewing) {
        mPreviewing = false;
        upgrades->RevertPreviews(mUpgrade->GetName(), mUpgrade->GetCategory(), mSelect);
    }
}

bool VUpgradeTab::Purchase() {
    if (!CanAfford()) return false;
    // The layer and the preview are settled before the grant, and the tab shows bought at once.
    ShowLayer(kBoughtLayer);
    SetPreview(false);
    const TString& name = mUpgrade->GetName();
    const TString& category = mUpgrade->GetCategory();
    VUpgradeManager::Get()->GrantUpgrade(name, category, true, nullptr);
    float cost = mUpgrade->GetCost();
    VValueManager::Get()->SubtractFromValue(mMoneyName, cost, 0.0f, true);
    if (mStory) {
        std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
        // In story mode the banked location score drops by the cost, truncated to whole dollars.
        levels->SetCurrentLocationScore(levels->GetCurrentLocationScore() - static_cast<int>(cost));
    }
    if (category == "gameplay") VValueManager::Get()->AddToValue("num_char_upgrades", 1.0f, 0.0f, true);
    if (mStory) RecordPurchase();
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PlaySFX(kPurchaseSound);
    return true;
}

void VUpgradeTab::RecordPurchase() const {
    TGameState* state = TGameState::Get();
    if (!state) return;
    // The level and the upgrade name go between the begin and end markers of the same status
    // record, in that order.
    state->SetState("begin-status", kStatusRecord);
    state->SetStateInt("add-value", VLevelManager::Get()->GetCurrentLevel());
    state->SetState("add-value", mUpgrade->GetName());
    state->SetState("end-status", kStatusRecord);
}

bool VUpgradeTab::OnMessage(TMessage* message) {
    // Always returns false, so the press is never consumed here.
    if (message && message->GetType() == TMessage::kButtonPress && message->GetName() == kBuyButton) Purchase();
    return false;
}

bool VUpgradeTab::OnMouseDown(const TPoint&) {
    return false;
}

bool VUpgradeTab::IsOutsideScrolledView(const TPoint& point) const {
    TWindow* interior = GetParent();
    TWindow* view = interior ? interior->GetParent() : nullptr;
    auto* scrollable = dynamic_cast<RScrollable*>(view);
    // The check applies only when the tab's parent is the interior of an RScrollable. In any other
    // arrangement the point never counts as outside.
    if (!scrollable || scrollable->GetInterior() != interior) return false;
    // The point is made global so it can be compared with the view's global rectangle.
    return !scrollable->GetGlobalRect().Contains(LocalToGlobal(point));
}

bool VUpgradeTab::OnMouseMove(const TPoint& point) {
    // A pointer over a part of the tab that is scrolled out of view ends the hover just as leaving
    // the tab would.
    if (IsOutsideScrolledView(point)) {
        OnMouseCancel();
        return true;
    }
    if (!mHovered) {
        // The capture keeps moves coming to this tab after the pointer leaves it, and those moves
        // end the hover through the check above.
        if (TWindowManager* windows = TWindowManager::GetInstance()) windows->CaptureMouse(this);
        if (CanAfford()) {
            ShowLayer(kHoveredLayer);
            SetPreview(true);
        }
        mHovered = true;
    }
    // Forwarded every time, so the children under the pointer, such as the buy button, see the
    // moves too.
    ForwardPointEvent(point, TPlatformEvent::kMouseMove);
    return true;
}

bool VUpgradeTab::OnMouseCancel() {
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->ReleaseMouse(this);
    mHovered = false;
    // A preview ends even when the money no longer covers the upgrade.
    SetPreview(false);
    // An unaffordable tab keeps its layer; the next refresh sets it.
    if (CanAfford()) ShowLayer(kOfferedLayer);
    return true;
}

bool VUpgradeTab::ForwardPointEvent(const TPoint& point, int eventType) {
    return ForwardEventToChildAt(this, point, eventType);
}
