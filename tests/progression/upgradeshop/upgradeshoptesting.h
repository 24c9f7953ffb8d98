// The upgrade shop on the front-end fixture: a player, a small catalogue
// evaluated for level 5, a tab script, money, and a level scene whose
// objects the upgrades' effects bind to.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/gamestate.h"
#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/objects/object.h"
#include "game/progression/upgradeshop/upgradeshopwindow.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/values/valuemanager.h"
#include "game/sprites/spritewindow.h"
#include "game/widgets/disablebutton.h"
#include "tests/menus/menutesting.h"
#include "widgets/slider.h"

// At level 5: station upgrades ka 300, kb and kc 100 each (a tie), kd
// locked until level 9, ke hidden, kf given; aesthetic kg hidden and kh
// given; gameplay kp 200 glowing the lamp alone and kq 600 the shelf with
// its children.
inline const char kShopCatalogue[] = R"(<upgrades>
  <upgradetype type="station">
    <upgrade name="kA"><cost>300</cost><header>hdr_a</header><content>txt_a</content><image>thumb.png</image></upgrade>
    <upgrade name="kB"><cost>100</cost></upgrade>
    <upgrade name="kC"><cost>100</cost></upgrade>
    <upgrade name="kD"><cost>50</cost><minlevel>9</minlevel></upgrade>
    <upgrade name="kE" hidden="true"><cost>10</cost></upgrade>
    <upgrade name="kF"><enabled>1</enabled></upgrade>
  </upgradetype>
  <upgradetype type="aesthetic">
    <upgrade name="kG" hidden="true"><cost>10</cost></upgrade>
    <upgrade name="kH"><enabled>1</enabled></upgrade>
  </upgradetype>
  <upgradetype type="gameplay">
    <upgrade name="kP"><cost>200</cost><object name="lamp" recursive="false"/></upgrade>
    <upgrade name="kQ"><cost>600</cost><object name="shelf"/></upgrade>
  </upgradetype>
</upgrades>)";

// A tab 200 by 50 whose windows show on every layer.
inline const char kTabScript[] = R"(
MakeDialog
{
    VUpgradeTab
    {
        name = "upgrade_tab", x = 0, y = 0, w = 200, h = 50,
        SelectLayer(kAllLayers),
        Text { name = "txt_header", x = 60, y = 0, w = 100, h = 20 },
        Text { name = "txt_content", x = 60, y = 20, w = 100, h = 20 },
        Text { name = "txt_status", x = 60, y = 40, w = 100, h = 10 },
        Bitmap { name = "img_thumbnail", x = 0, y = 0 },
        Text { name = "txt_price_shadow", x = 1, y = 31, w = 50, h = 18 },
        Text { name = "txt_price", x = 0, y = 30, w = 50, h = 18 },
        RDisableButton { name = "btn_buy_upgrade", x = 160, y = 10, w = 40, h = 30 },
    },
}
)";

// Every shop test starts with a game and user, loaded progress, the two window types the tab
// script uses registered, and the tab script and catalogue as in-memory files. The location is
// evaluated at level 5 and current_worth holds 500. The catalogue spells its upgrades with a
// capital (kA, kB), while the tests name tabs and look upgrades up in lower case.
class UpgradeShopFixture : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        CreateGameWithUser();
        VGame::Get()->LoadUserProgress();
        TWindowManager* windows = TWindowManager::GetInstance();
        windows->RegisterWindowType("VUpgradeTab", VUpgradeTab::ClassId());
        windows->RegisterWindowType("RDisableButton", RDisableButton::ClassId());
        AddFile("scripts/upgrade.lua", kTabScript);
        AddFile("shop.xml", kShopCatalogue);
        // Evaluating the location at level 5 decides which upgrades are open, locked, given or
        // gone before any list is built.
        Upgrades()->SelectLocation(5, "shop.xml", -1, -1, nullptr);
        SetMoney(500);
    }
    // The tutorial manager singleton is released before the menu base tears down the rest.
    void TearDown() override {
        ReleaseManagerSingleton<VTutorialManager>();
        MenuTest::TearDown();
    }

    // Both go through the shared manager, so a state set through them is the one the tabs see;
    // Upgrade defaults to "station", so gameplay upgrades must name their category.
    static std::shared_ptr<VUpgradeManager> Upgrades() { return VUpgradeManager::Get(); }
    static std::shared_ptr<VUpgrade> Upgrade(const char* name, const char* category = "station") {
        return Upgrades()->GetUpgrade(name, category);
    }
    // Money is a named real in the value manager, current_worth unless another name is given;
    // Money reads it back as 0 when unset.
    static void SetMoney(float money, const char* name = "current_worth") {
        VValueManager::Get()->SetValue(name, money, false);
    }
    static float Money(const char* name = "current_worth") { return VValueManager::Get()->GetReal(name, 0); }

    // A list 200 by 120 in the dialog, with a vertical scroll bar.
    VUpgradeList* MakeList() {
        // 220 wide less the 20-wide bar at x 200 leaves 200, the width of a tab; 120 high shows
        // two whole 50-high tabs and 20 pixels of a third.
        return Make<VUpgradeList>(
            "{ name = 'upgrade_list', x = 10, y = 10, w = 220, h = 120,"
            " Slider { name = 'bar', x = 200, y = 0, w = 20, h = 120 } }");
    }
    // Names come out in the list's order, so a vector compare checks order as well as membership.
    static std::vector<std::string> TabNames(const VUpgradeList& list) {
        std::vector<std::string> names;
        for (const VUpgradeTab* tab : list.GetTabs()) names.push_back(tab->GetName().c_str());
        return names;
    }
    // Returns the first tab with that window name, or nullptr when there is none.
    static VUpgradeTab* FindTab(const VUpgradeList& list, const char* name) {
        for (VUpgradeTab* tab : list.GetTabs()) {
            if (tab->GetName() == name) return tab;
        }
        return nullptr;
    }
    // A press of the named button, handed to the window.
    static bool Press(TWindow* window, const char* name) {
        // The message has no source window and goes straight to the window's OnMessage, not
        // through the queue; the result only says whether that window handled it.
        TMessage message(TMessage::kButtonPress, name, nullptr);
        return window->OnMessage(&message);
    }
    // The tab's and the shop's texts in the string table.
    void AddShopStrings() {
        // The rows become a spreadsheet-XML workbook, one row per label, registered from mSheet's
        // text and added to the string table; %1% and %2% mark the places the shop fills in.
        TStringTable* table = mPlatform->GetData().GetStringTable();
        const std::pair<const char*, const char*> rows[] = {
            {"hdr_a", "Faster mixer"},
            {"txt_a", "Mixes in half the time"},
            {"hdr_q", "Quick hands"},
            {"upgrade_free", "Free"},
            {"upgrade_status_level", "From level %1%"},
            {"upgrade_status_given", "Given at level %1%"},
            {"upgrade_status_gone", "Gone"},
            {"upgrade_status_needs", "Needs %1%"},
            {"upgrade_status_next", "Next level"},
            {"upgrade_status_money", "Short by %1%"},
            {"upgrade_status_gives_place", "Goes for %1%"},
            {"upgrades_hint", "Point at one"},
            {"upgrades_notice_money", "Cheapest %1%"},
            {"upgrades_notice_locked", "None on offer"},
            {"upgrades_notice_owned", "Nothing left"},
            {"upgrades_list_empty", "All yours"},
            {"upgrades_notice_preview", "Showing %1%"},
            {"upgrades_notice_bought", "Bought %1% for %2%"},
            {"upgrades_notice_bought_one", "Bought one for %1%"},
        };
        // mSheet is a fixture member, so the registered text outlives this function.
        mSheet = "<Workbook><Worksheet><Table>";
        for (const auto& [label, text] : rows) mSheet += Row(label, text);
        mSheet += "</Table></Worksheet></Workbook>";
        RegisterMemoryFile("shop_strings.xml", mSheet.data(), mSheet.size());
        ASSERT_TRUE(table->AddFile("shop_strings.xml"));
    }
    // A missing or non-text window yields "(none)", so a wrong name fails the string compare
    // instead of dereferencing null.
    static TString TextOf(TWindow* window, const char* name) {
        auto* text = dynamic_cast<TText*>(window->FindChildWindow(name, -1));
        return text ? text->GetText() : TString("(none)");
    }

    std::string mSheet;
};
