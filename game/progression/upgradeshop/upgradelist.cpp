/*
 * Fills a scrolling interior with one upgrade tab per offered upgrade of a category. Each tab is
 * made by a window script, and every tab shares one highlighter. ShowCategory rebuilds the tabs,
 * and SortAndLayout stacks them by layer and cost. Every Animate step refreshes all tabs against
 * one reading of the shop's inputs and drops the bought ones. The tabs below then slide up by at
 * most kMaxRise pixels, the interior is refitted, and the view is eased toward a tab's top.
 * mSettling carries that easing from one step to the next.
 */
#include "game/progression/upgradeshop/upgradelist.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/progression/upgradeshop/upgradeselect.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/widgets/widgetclass.h"
#include "widgets/image.h"
#include "widgets/slider.h"

namespace {

constexpr const char* kTabScript = "scripts/upgrade.lua";
constexpr const char* kTabName = "upgrade_tab";
// Pixels a tab rises per step: half a pixel a millisecond at the game's
// usual period, which the list keeps so that at rest the game wakes for all
// its steps at once.
constexpr int kMaxRise = RWindow::kAnimationPeriod / 2;
// The wheel's codes among the other mouse buttons.
constexpr int kWheelForward = 6;
// With a period of 16 this is 8 pixels a step.
constexpr int kWheelBack = 7;

}  // namespace

TWindow* VUpgradeList::Create() {
    return new VUpgradeList();
}

// One highlighter is made for the list and handed to every tab.
VUpgradeList::VUpgradeList() : mSelect(VUpgradeSelect::Create()) {}

VUpgradeList::~VUpgradeList() = default;

const char* VUpgradeList::GetClassName() const {
    return "VUpgradeList";
}

bool VUpgradeList::IsA(TWindowClassId id) const {
    return id == ClassId() || RScrollable::IsA(id);
}

void VUpgradeList::PostInit(const TWindowStyle& style) {
    RScrollable::PostInit(style);
    StartAnimation(kAnimationPeriod, true, true, false);
}

bool VUpgradeList::ShowCategory(const TString& category) {
    // Asking for the shown category again rebuilds nothing and reports the current emptiness.
    if (category == mCategory) return !mEmpty;
    for (VUpgradeTab* tab : mTabs) DestroyTab(tab);
    mTabs.clear();
    mCategory = category;
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    // Previews still showing are reverted before the old tabs go.
    upgrades->RevertPreviews("", "", nullptr);
    for (const auto& [name, upgrade] : upgrades->GetCategory(category)) {
        if (!upgrades->IsOffered(*upgrade)) continue;
        if (VUpgradeTab* tab = MakeTab(upgrade)) mTabs.push_back(tab);
    }
    if (TSlider* bar = GetScrollBar()) {
        bar->SetValue(1.0f, false);
        bar->SetValue(0.0f, false);
    }
    // A new list starts at rest, so no settling from the old tabs carries over.
    mSettling = false;
    SortAndLayout();
    mEmpty = mTabs.empty();
    return !mEmpty;
}

VUpgradeTab* VUpgradeList::MakeTab(const std::shared_ptr<VUpgrade>& upgrade) {
    // The script's other windows go with the holder.
    std::unique_ptr<TImage> holder(new TImage());
    // The script builds into a throwaway holder; the unique_ptr deletes the holder and the rest of
    // the script's windows on return.
    TWindowManager::GetInstance()->RunWindowScript(holder.get(), kTabScript);
    auto* tab = dynamic_cast<VUpgradeTab*>(holder->FindChildWindow(kTabName, -1));
    // A search can return the holder itself, which is no tab.
    if (!tab || tab == static_cast<TWindow*>(holder.get())) {
        DebugLog("VUpgradeList::ShowCategory: %s made no %s for the upgrade %s", kTabScript, kTabName,
                 upgrade->GetName().c_str());
        return nullptr;
    }
    // The tab is detached, so it outlives the holder.
    tab->GetParent()->RemoveChild(tab);
    tab->SetUpgrade(upgrade);
    tab->SetSelect(mSelect);
    return tab;
}

void VUpgradeList::DestroyTab(VUpgradeTab* tab) {
    if (TWindow* parent = tab->GetParent()) parent->RemoveChild(tab);
    // Deferred, as a tab may be deleted from inside its own event or step.
    TWindowManager::GetInstance()->DestroyWindowDeferred(tab);
}

void VUpgradeList::SortAndLayout() {
    // std::list::sort is stable: equal layers and costs keep their insertion order.
    mTabs.sort([](const VUpgradeTab* a, const VUpgradeTab* b) {
        if (a->GetShownLayer() != b->GetShownLayer()) return a->GetShownLayer() < b->GetShownLayer();
        return a->GetCost() < b->GetCost();
    });
    int y = 0;
    for (auto it = mTabs.begin(); it != mTabs.end();) {
        VUpgradeTab* tab = *it;
        if (tab->GetShownLayer() == VUpgradeTab::kBoughtLayer) {
            DestroyTab(tab);
            it = mTabs.erase(it);
            continue;
        }
        // Tabs are stacked top down: heights of 40, 40 and 60 give tops of 0, 40 and 80 and an
        // interior 140 high.
        tab->SetPosition(0, y);
        PassToInterior(tab);
        y += tab->GetHeight();
        ++it;
    }
    FitInterior(y);
    TSlider* bar = GetScrollBar();
    // The scroll position is applied again against the new interior height.
    SetScrollPosition(bar ? bar->GetValue() : GetScrollPosition());
}

void VUpgradeList::FitInterior(int height) {
    TWindow* interior = GetInterior();
    int width = interior->GetWidth();
    // The interior never narrows below its current width, and it widens to the furthest tab's
    // right edge.
    for (const VUpgradeTab* tab : mTabs) width = std::max(width, tab->GetRect().right);
    interior->SetSize(width, height);
}

int VUpgradeList::RestingOffset() const {
    int length = 0;
    for (const VUpgradeTab* tab : mTabs) length += tab->GetHeight();
    // A negative overflow, when the list is shorter than the view, stops the loop at the first
    // tab, giving 0.
    const int overflow = length - GetHeight();
    const int offset = GetScrollOffset();
    int nearest = 0;
    int top = 0;
    for (const VUpgradeTab* tab : mTabs) {
        if (top > overflow) break;
        // Ties keep the earlier top. With five tabs of 40 in a view of 100, the overflow is 100
        // and the tops 0, 40 and 80 qualify; an offset of 65 rests at 80.
        if (std::abs(top - offset) < std::abs(nearest - offset)) nearest = top;
        top += tab->GetHeight();
    }
    return nearest;
}

bool VUpgradeList::SettleView() {
    const int offset = GetScrollOffset();
    const int rest = RestingOffset();
    // The move is clamped to kMaxRise, so from 65 toward 80 the view reaches 73 on this step.
    SetScrollOffset(offset + std::clamp(rest - offset, -kMaxRise, kMaxRise));
    return GetScrollOffset() != rest;
}

bool VUpgradeList::Animate() {
    RScrollable::Animate();
    int y = 0;
    int bottom = 0;
    bool moved = false;
    // The tabs of one list spend the same money.
    std::optional<VUpgradeTab::ShopInputs> inputs;
    // Only read when tabs exist; with none the loop below never dereferences it.
    if (!mTabs.empty()) inputs = VUpgradeTab::ReadShopInputs(mTabs.front()->GetMoneyName());
    for (auto it = mTabs.begin(); it != mTabs.end();) {
        VUpgradeTab* tab = *it;
        if (tab->GetShownLayer() == VUpgradeTab::kBoughtLayer) {
            DestroyTab(tab);
            it = mTabs.erase(it);
            moved = true;
            continue;
        }
        tab->RefreshFor(*inputs);
        int top = tab->GetRect().top;
        if (top > y) {
            // Tabs only move up, and by kMaxRise at most: a top of 100 with a slot at 60 becomes
            // 92.
            tab->SetPosition(tab->GetRect().left, top - std::min(top - y, kMaxRise));
            moved = true;
        }
        y += tab->GetHeight();
        // The bottom follows the actual rects, so the interior still covers tabs that are sliding.
        bottom = std::max(bottom, tab->GetRect().bottom);
        ++it;
    }
    if (moved) FitInterior(bottom);
    // The view keeps its place by the pixel while the tabs close up, then
    // comes to rest on a tab's top: a fraction of the shrinking length would
    // leave it across a tab.
    if (moved || mSettling) mSettling = SettleView() || moved;
    mEmpty = mTabs.empty();
    return true;
}

bool VUpgradeList::OnMouseButton(const TPoint& point, int button) {
    if (button == kWheelForward) {
        ScrollUp();
    } else if (button == kWheelBack) {
        ScrollDown();
    } else {
        return RScrollable::OnMouseButton(point, button);
    }
    return true;
}

int VUpgradeList::BuyAll(float& spent) {
    int bought = 0;
    // spent is zeroed even when nothing is bought; tabs whose Purchase fails add nothing.
    spent = 0.0f;
    for (VUpgradeTab* tab : mTabs) {
        if (!tab->Purchase()) continue;
        ++bought;
        spent += tab->GetCost();
    }
    return bought;
}

const VUpgradeTab* VUpgradeList::FindPreviewing() const {
    for (const VUpgradeTab* tab : mTabs) {
        if (tab->IsPreviewing()) return tab;
    }
    return nullptr;
}

const VUpgradeTab* VUpgradeList::FindCheapestOffered() const {
    const VUpgradeTab* cheapest = nullptr;
    for (const VUpgradeTab* tab : mTabs) {
        // Tabs without an upgrade are skipped; among equal costs the first tab wins.
        bool offered = tab->GetUpgrade() && tab->GetUpgrade()->IsPurchasable();
        if (offered && (!cheapest || tab->GetCost() < cheapest->GetCost())) cheapest = tab;
    }
    return cheapest;
}
