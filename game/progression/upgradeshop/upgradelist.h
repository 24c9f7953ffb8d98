// The upgrade shop's scrolling list of upgrade tabs of one category: each tab
// is made by "scripts/upgrade.lua". Bought tabs leave at the next step, and
// the tabs below slide up into their place.
#pragma once

#include <list>
#include <memory>

#include "foundation/text/tstring.h"
#include "game/widgets/scrollable.h"

class VUpgrade;
class VUpgradeSelect;
class VUpgradeTab;

class VUpgradeList : public RScrollable {
public:
    using TabList = std::list<VUpgradeTab*>;

    static TWindow* Create();
    static TWindowClassId ClassId() { return &Create; }

    VUpgradeList();
    const char* GetClassName() const override;
    bool IsA(TWindowClassId id) const override;
    ~VUpgradeList() override;
    // The scrolling set-up, then a step every 16 ms.
    void PostInit(const TWindowStyle& style) override;
    // Drops bought tabs and slides the others up, 8 pixels a step at most;
    // meanwhile the view settles on a tab's top, so that at rest it shows
    // whole tabs.
    bool Animate() override;
    // The wheel scrolls the list a step.
    bool OnMouseButton(const TPoint& point, int button) override;

    // Every tab of the category's offered upgrades, locked ones last; true
    // when the list holds tabs.
    bool ShowCategory(const TString& category);
    // Buys every affordable tab from the top down; how many it bought, and
    // what they cost together.
    int BuyAll(float& spent);
    // The tab whose upgrade shows on the scene now; null when none does.
    const VUpgradeTab* FindPreviewing() const;
    // The cheapest tab whose upgrade is on offer now; null when none is.
    const VUpgradeTab* FindCheapestOffered() const;
    // By layer, then by cost, keeping the order of equals; bought tabs leave.
    void SortAndLayout();

    const TString& GetCategory() const { return mCategory; }
    const TabList& GetTabs() const { return mTabs; }
    bool IsEmpty() const { return mEmpty; }
    // The tabs are closing up, or the view is settling on them.
    bool IsSettling() const { return mSettling; }
    const std::shared_ptr<VUpgradeSelect>& GetSelect() const { return mSelect; }

private:
    // The tab that "scripts/upgrade.lua" makes for the upgrade; null, with
    // a log line, when the script makes none.
    VUpgradeTab* MakeTab(const std::shared_ptr<VUpgrade>& upgrade);
    // Out of the interior, deleted once no event can reach it any more.
    static void DestroyTab(VUpgradeTab* tab);
    // The interior's height follows the tabs.
    void FitInterior(int height);
    // The top of a tab, in their places once closed up, nearest the view's
    // top: the last one the view can rise to at most.
    int RestingOffset() const;
    // Moves the view a step toward its resting offset; false once there.
    bool SettleView();

    TString mCategory;
    TabList mTabs;
    std::shared_ptr<VUpgradeSelect> mSelect;
    bool mEmpty = true;
    bool mSettling = false;
};
