#include "game/progression/upgradeshop/upgradeshopwindow.h"

#include "core/app/message.h"
#include "core/windows/modalwindow.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/widgets/findchild.h"
#include "game/scripting/localised.h"
#include "core/windows/screeninvalidator.h"
#include "game/widgets/disablebutton.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/drawstate.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "widgets/image.h"
#include "widgets/text.h"

namespace {

constexpr const char* kTutorial = "tutorial_upgrades";
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
// The notice line under the scene, and the one over an empty list.
constexpr const char* kNotice = "shop_notice";
constexpr const char* kListNotice = "list_notice";
// At rest the scene is stepped at every sixteenth step of the shop, about
// four times a second.
constexpr int kFloorRestSteps = 15;

// Puts the view state back however the drawing ends.
class ViewStateScope {
public:
    explicit ViewStateScope(ShopWindow& shop) : mShop(shop), mSaved(shop.GetDrawState()) {}
    ~ViewStateScope() { mShop.SetDrawState(mSaved); }
    ViewStateScope(const ViewStateScope&) = delete;
    ViewStateScope& operator=(const ViewStateScope&) = delete;
    const TDrawState& Saved() const { return mSaved; }

private:
    ShopWindow& mShop;
    TDrawState mSaved;
};

// The location has upgrades of the kind to show, owned or not.
bool ShowsUpgradesOf(const VUpgradeManager& upgrades, const TString& category) {
    for (const auto& [name, upgrade] : upgrades.GetCategory(category)) {
        if (!upgrade->IsHidden()) return true;
    }
    return false;
}

}  // namespace

TWindow* VPrelevelWindow::Create() {
    return new VPrelevelWindow();
}

VPrelevelWindow::VPrelevelWindow()
    : mToggles{{{"toggle_upgrades_gameplay", "station", nullptr},
                {"toggle_upgrades_aesthetic", "aesthetic", nullptr},
                {"toggle_upgrades_player", "gameplay", nullptr}}},
      mLifeToken(std::make_shared<const int>(0)) {
    mFunctions.Publish("Close", this, &VPrelevelWindow::Close);
}

VPrelevelWindow::~VPrelevelWindow() = default;

const char* VPrelevelWindow::GetClassName() const {
    return "VPrelevelWindow";
}

bool VPrelevelWindow::IsA(TWindowClassId id) const {
    return id == ClassId() || RBounceWindow::IsA(id);
}

void VPrelevelWindow::PostInit(const TWindowStyle& style) {
    RBounceWindow::PostInit(style);
    mList = FindChildAs<VUpgradeList>(this, "upgrade_list");
    for (Toggle& toggle : mToggles) toggle.button = FindChildAs<RDisableButton>(this, toggle.name);
    SetupTabs();
    auto* modal = dynamic_cast<TModalWindow*>(GetParentModal());
    if (!modal) return;
    // The period of the game's other steps, so that at rest the game wakes
    // for them all at once.
    StartAnimation(kAnimationPeriod, true, true, true);
    RScreenInvalidator* invalidator = RScreenInvalidator::Create();
    invalidator->BindTo(mLifeToken);
    // The shop behind is redrawn only where it changes; the window's own
    // moves, scrolls and texts invalidate the screen themselves.
    VSpriteWindow::FollowChanges(*invalidator, [] {
        ShopWindow* shop = ShopWindow::GetCurrent();
        return shop ? shop->GetSpriteManager() : nullptr;
    });
    modal->AddTask(invalidator);
    modal->SetFocusWindow(this);
}

void VPrelevelWindow::SetupTabs() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    bool chosen = false;
    for (Toggle& toggle : mToggles) {
        if (!toggle.button) continue;
        // A kind whose upgrades are all owned stays open to say so.
        if (!ShowsUpgradesOf(*upgrades, toggle.category)) {
            toggle.button->SetDisabled(true);
        } else if (!chosen && upgrades->CountOpenUpgrades(toggle.category) > 0) {
            chosen = true;
            ShowCategory(toggle.category);
            toggle.button->SetToggleState(true);
        }
    }
    VTutorialManager::Get()->StartTutorial(kTutorial);
}

void VPrelevelWindow::ShowCategory(const TString& category) {
    mCategory = category;
    if (mList) mList->ShowCategory(category);
    SetChildText(kNotice, Localised("upgrades_hint"));
}

void VPrelevelWindow::SetChildText(const char* name, const TString& text) {
    if (auto* child = FindChildAs<TText>(this, name)) child->SetText(text);
}

void VPrelevelWindow::BuyAll() {
    float spent = 0.0f;
    int bought = mList->BuyAll(spent);
    TString price = TString::Format("$%i", static_cast<int>(spent));
    if (bought > 0) {
        mPreviewShown = TString();
        SetChildText(kNotice, bought == 1 ? Localised("upgrades_notice_bought_one", price)
                                          : Localised("upgrades_notice_bought", TString::Format("%i", bought), price));
        return;
    }
    const VUpgradeTab* cheapest = mList->FindCheapestOffered();
    if (cheapest) {
        TString price = TString::Format("$%i", static_cast<int>(cheapest->GetCost()));
        SetChildText(kNotice, Localised("upgrades_notice_money", price));
    } else if (!mList->IsEmpty()) {
        SetChildText(kNotice, Localised("upgrades_notice_locked"));
    } else {
        SetChildText(kNotice, Localised("upgrades_notice_owned"));
    }
}

void VPrelevelWindow::Draw() {
    RBounceWindow::Draw();
    ShopWindow* shop = ShopWindow::GetCurrent();
    if (!shop) return;
    ViewStateScope scope(*shop);
    TDrawState view = scope.Saved();
    view.matrix.m[2][0] = static_cast<float>(kSceneX);
    view.matrix.m[2][1] = static_cast<float>(kSceneY);
    view.matrix.Scale(kSceneScale, kSceneScale);
    DrawFloorUnder(*shop, view);
    shop->SetDrawState(view);
    shop->DrawWithLayers();
}

void VPrelevelWindow::DrawFloorUnder(const ShopWindow& shop, const TDrawState& view) {
    // The floor is the picture of the window that holds the level screen.
    auto* floor = dynamic_cast<TImage*>(shop.GetParent());
    if (!floor || !floor->GetTexture()) return;
    TBegin2dScope scope;
    TDrawState state(TVec2(0, 0), view.alpha, 1.0f, TDrawState::kUsePivot);
    state.matrix = view.matrix;
    floor->GetTexture()->Draw(state);
}

bool VPrelevelWindow::Animate() {
    StepFloor();
    if (!mStarted) {
        mStarted = true;
        VTutorialManager::Get()->StartTutorial(kTutorial);
    }
    FollowListInNotice();
    FollowPreviewInNotice();
    return RBounceWindow::Animate();
}

// The level's clock stands still under the shop: until the level starts its
// scene changes only by a preview, a purchase, or what a script or a tip
// does to it. At rest it is stepped a few times a second to hand such
// changes over, and at every step again from the first that changed what it
// shows; a preview or a purchase is stepped at once, and a running level at
// every step.
void VPrelevelWindow::StepFloor() {
    ShopWindow* floor = ShopWindow::GetCurrent();
    if (!floor) return;
    const std::shared_ptr<VSpriteManager>& sprites = floor->GetSpriteManager();
    uint32_t upgradeChanges = VUpgradeManager::Get()->GetStateChanges();
    bool cued = upgradeChanges != mFloorUpgradeChanges || !floor->IsStartPending();
    if (!cued && mFloorWait > 0) {
        --mFloorWait;
        return;
    }
    mFloorUpgradeChanges = upgradeChanges;
    uint32_t changes = sprites->GetChangeCount();
    floor->Update();
    mFloorWait = sprites->GetChangeCount() == changes ? kFloorRestSteps : 0;
}

void VPrelevelWindow::FollowPreviewInNotice() {
    const VUpgradeTab* tab = mList ? mList->FindPreviewing() : nullptr;
    TString shown = tab ? tab->GetUpgrade()->GetName() : TString();
    if (shown == mPreviewShown) return;
    bool ended = tab == nullptr;
    mPreviewShown = shown;
    SetChildText(kNotice, ended ? Localised("upgrades_hint")
                                : Localised("upgrades_notice_preview",
                                            Localised(tab->GetUpgrade()->GetProperty("header"))));
}

void VPrelevelWindow::FollowListInNotice() {
    bool empty = !mList || mList->IsEmpty();
    if (empty == mEmptyNoticeShown) return;
    mEmptyNoticeShown = empty;
    SetChildText(kListNotice, empty ? Localised("upgrades_list_empty") : TString());
}

bool VPrelevelWindow::OnMessage(TMessage* message) {
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    // A running tutorial hears the press first; the shop works without one too.
    if (tutorials->IsInputAllowed()) tutorials->OfferMessage(message);
    if (!message || message->GetType() != TMessage::kButtonPress || !mList) return false;
    const TString& name = message->GetName();
    // The shop is its dialog's focus window too: a press it acts on is
    // handled, or the dialog would offer it a second time.
    for (const Toggle& toggle : mToggles) {
        if (name != toggle.name) continue;
        ShowCategory(toggle.category);
        return true;
    }
    if (name == "btn_buy") {
        BuyAll();
    } else if (name == "slider_start") {
        mList->ScrollUp();
    } else if (name == "slider_end") {
        mList->ScrollDown();
    } else {
        return false;
    }
    return true;
}

bool VPrelevelWindow::OnKeyDown(int key, int) {
    if (!mList || (key != kKeyDown && key != kKeyUp)) return false;
    if (key == kKeyDown) {
        mList->ScrollDown();
    } else {
        mList->ScrollUp();
    }
    return true;
}

void VPrelevelWindow::Close() {
    VUpgradeManager::Get()->RevertPreviews("", "", nullptr);
    if (ShopWindow* shop = ShopWindow::GetCurrent()) shop->RefreshAfterUpgrades();
}
