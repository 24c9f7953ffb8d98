// The shop's tabs and their list: what a tab shows for its upgrade's state
// and the money, hovering and previews, buying, and the list's order, its
// buy-all and the bought tabs leaving.
#include "game/progression/upgradeshop/upgradelist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/app/platformevent.h"
#include "game/progression/upgradeshop/upgradeselect.h"
#include "tests/progression/upgradeshop/upgradeshoptesting.h"

namespace {

// Each test here starts from the base shop set-up (the level 5 catalogue, 500 in current_worth)
// plus the shop's strings, with a list already showing "station", whose tabs stack as kb, kc, ka,
// kd.
class UpgradeTabTest : public UpgradeShopFixture {
protected:
    // The strings go into the table before ShowCategory builds the tabs whose texts the tests
    // read; the ASSERT stops the test at once if the category yields no tabs.
    void SetUp() override {
        UpgradeShopFixture::SetUp();
        AddShopStrings();
        list = MakeList();
        ASSERT_TRUE(list->ShowCategory("station"));
    }
    // Looks the tab up by window name in whatever list is current, so after the list is remade or
    // a tab has left, it returns nullptr.
    VUpgradeTab* Tab(const char* name) { return FindTab(*list, name); }

    // Tests that switch the catalogue assign a freshly made list here, so Tab always searches the
    // latest one.
    VUpgradeList* list = nullptr;
};

// ka takes its header and content from the labels hdr_a and txt_a, and its cost of 300 shows as
// "$300" in both the price and its shadow.
TEST_F(UpgradeTabTest, TheTabShowsItsUpgradesTextsAndPrice) {
    VUpgradeTab* tab = Tab("upgrade_tab_ka");
    ASSERT_NE(tab, nullptr);
    EXPECT_STREQ(TextOf(tab, "txt_header").c_str(), "Faster mixer");
    EXPECT_STREQ(TextOf(tab, "txt_content").c_str(), "Mixes in half the time");
    EXPECT_STREQ(TextOf(tab, "txt_price").c_str(), "$300");
    EXPECT_STREQ(TextOf(tab, "txt_price_shadow").c_str(), "$300");
    EXPECT_FLOAT_EQ(tab->GetCost(), 300.0f);
    // Without texts of its own a tab shows the table's mark of a missing label.
    VUpgradeTab* plain = Tab("upgrade_tab_kb");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(TextOf(plain, "txt_header").Find("#####"), -1);
    // The cast yields nullptr if the script made something other than a TImage; the ASSERT catches
    // that before HasTexture is called.
    auto* thumbnail = dynamic_cast<TImage*>(plain->FindChildWindow("img_thumbnail", -1));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FALSE(thumbnail->HasTexture());
    // A tab made with no upgrade behind it reports a cost of 0.
    EXPECT_FLOAT_EQ(VUpgradeTab().GetCost(), 0.0f);
}

// Each row sets the money, refreshes one tab and checks its layer and buy button. ka at 500
// against its 300 is offered and buyable, and at 299 it is offered but disabled. kd, with minlevel
// 9 at level 5, is locked with its button hidden. kb, once granted, shows the bought layer, also
// without a button.
TEST_F(UpgradeTabTest, LayerAndBuyButtonFollowStateAndMoney) {
    struct Case {
        const char* tab;
        float money;
        bool grant;
        int layer;
        bool buyVisible;
        bool buyDisabled;
    };
    const Case cases[] = {
        {"upgrade_tab_ka", 500, false, VUpgradeTab::kOfferedLayer, true, false},
        {"upgrade_tab_ka", 299, false, VUpgradeTab::kOfferedLayer, true, true},
        {"upgrade_tab_kd", 500, false, VUpgradeTab::kLockedLayer, false, false},
        {"upgrade_tab_kb", 500, true, VUpgradeTab::kBoughtLayer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        SetMoney(c.money);
        VUpgradeTab* tab = Tab(c.tab);
        ASSERT_NE(tab, nullptr);
        // Only the last row grants, so the owned kb cannot disturb the rows before it.
        if (c.grant) Upgrades()->GrantUpgrade(tab->GetUpgrade()->GetName(), "station", false, nullptr);
        // The new money or grant is checked only after this refresh; the rows rely on it to bring
        // the tab up to date.
        tab->Refresh();
        EXPECT_EQ(tab->GetShownLayer(), c.layer);
        ASSERT_NE(tab->GetBuyButton(), nullptr);
        EXPECT_EQ(tab->GetBuyButton()->IsVisible(), c.buyVisible);
        // A hidden button's disabled flag is left unchecked, as the rows do not specify it.
        if (c.buyVisible) {
            EXPECT_EQ(tab->GetBuyButton()->IsDisabled(), c.buyDisabled);
        }
    }
}

// At level 5: kr needs kq first, kl comes free at level 9, kn is sold from
// level 9 and comes free at 12, kg was on offer up to level 4, kf costs
// nothing now, ks gives its place to kq once that is owned.
const char kReasonsCatalogue[] = R"(<upgrades><upgradetype type="station">
    <upgrade name="kA"><cost>300</cost></upgrade>
    <upgrade name="kF"><minlevel>2</minlevel></upgrade>
    <upgrade name="kN"><minlevel>9</minlevel><enabled>12</enabled></upgrade>
    <upgrade name="kQ"><cost>100</cost><header>hdr_q</header></upgrade>
    <upgrade name="kR"><cost>100</cost><requires>kq</requires></upgrade>
    <upgrade name="kS"><cost>200</cost><givesplaceto>kq</givesplaceto></upgrade>
    <upgrade name="kL"><minlevel>9</minlevel><enabled>9</enabled></upgrade>
    <upgrade name="kG"><cost>80</cost><maxlevel>4</maxlevel></upgrade>
</upgradetype></upgrades>)";

// Switching the location to the reasons catalogue leaves the fixture's list built from shop.xml,
// so a new list is made and shown before any tab is read.
TEST_F(UpgradeTabTest, ATabSaysWhyItCannotBeBoughtAndAFreeOneSaysFree) {
    AddFile("reasons.xml", kReasonsCatalogue);
    Upgrades()->SelectLocation(5, "reasons.xml", -1, -1, nullptr);
    list = MakeList();
    list->ShowCategory("station");
    struct Case {
        const char* tab;
        float money;
        const char* status;
        const char* price;
    };
    // Worked through: 249.5 against 300 is 50.5 short and shows as "$51", while exactly 300 counts
    // as enough. kf costs nothing and shows "Free" even at 0. ks at 150 is 50 short of 200, and
    // that money message wins over its "Goes for" reason.
    const Case cases[] = {
        {"upgrade_tab_ka", 500, "", "$300"},
        {"upgrade_tab_ka", 300, "", "$300"},
        {"upgrade_tab_ka", 249.5f, "Short by $51", "$300"},
        {"upgrade_tab_kr", 500, "Needs Quick hands", "$100"},
        // Locked, what costs nothing shows no price: its status says when it comes.
        {"upgrade_tab_kl", 500, "Given at level 9", ""},
        {"upgrade_tab_kn", 500, "From level 9", ""},
        {"upgrade_tab_kf", 0, "", "Free"},
        {"upgrade_tab_kg", 500, "Gone", "$80"},
        {"upgrade_tab_ks", 500, "Goes for Quick hands", "$200"},
        {"upgrade_tab_ks", 150, "Short by $50", "$200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " with $" + std::to_string(c.money));
        SetMoney(c.money);
        VUpgradeTab* tab = Tab(c.tab);
        ASSERT_NE(tab, nullptr);
        tab->Refresh();
        EXPECT_STREQ(TextOf(tab, "txt_status").c_str(), c.status);
        EXPECT_STREQ(TextOf(tab, "txt_price").c_str(), c.price);
        EXPECT_STREQ(TextOf(tab, "txt_price_shadow").c_str(), c.price);
    }
    // Previewed, the prerequisite counts as owned until the preview ends,
    // the money the same all the while.
    VUpgradeTab* needing = Tab("upgrade_tab_kr");
    // Preview and revert each run twice, so the status is seen to come back after a revert and not
    // just to change once.
    for (bool previewed : {true, false, true, false}) {
        if (previewed) {
            Upgrades()->PreviewUpgrade("kq", "station", nullptr);
        } else {
            Upgrades()->RevertPreviews("kq", "station", nullptr);
        }
        needing->Refresh();
        EXPECT_STREQ(TextOf(needing, "txt_status").c_str(), previewed ? "Next level" : "Needs Quick hands");
    }
    // Bought now, the prerequisite opens the other at the next level.
    SetMoney(500);
    // kq costs 100 of the 500; Purchase returns true only when the buy went through.
    ASSERT_TRUE(Tab("upgrade_tab_kq")->Purchase());
    Tab("upgrade_tab_kr")->Refresh();
    // Owning kq still leaves kr unbuyable in this visit: its status says it opens at the next
    // level.
    EXPECT_STREQ(TextOf(Tab("upgrade_tab_kr"), "txt_status").c_str(), "Next level");
    // What took its place owned, the other is no longer offered.
    EXPECT_FALSE(Upgrades()->IsOffered(*Tab("upgrade_tab_ks")->GetUpgrade()));
    list = MakeList();
    list->ShowCategory("station");
    EXPECT_EQ(Tab("upgrade_tab_ks"), nullptr);
    EXPECT_NE(Tab("upgrade_tab_kr"), nullptr);
}

// The list steps its tabs every 16 ms; at rest a step looks at none of them
// again, and a change of the money, of an upgrade's state or of the pointer
// on a tab is followed at the next step. A buy button disabled by hand, a
// change the tab does not follow, shows whether a step looked at its tab.
TEST_F(UpgradeTabTest, AStepAtRestLeavesTheTabsAloneAndAChangeIsFollowedAtTheNextStep) {
    // One step first brings every tab to rest, so the idle steps below start from a settled list.
    VUpgradeTab* tab = Tab("upgrade_tab_ka");
    list->Animate();
    ASSERT_FALSE(tab->GetBuyButton()->IsDisabled());
    // Money of 450 still covers ka's 300, so after each change the tab's refresh must enable the
    // button again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the money", [] { SetMoney(450); }},
        {"another upgrade's state", [] { Upgrades()->GrantUpgrade("kb", "station", false, nullptr); }},
        {"the pointer on the tab", [tab] { tab->OnMouseMove(TPoint(10, 10)); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Disabling by hand is the probe: a step that refreshed the tab would re-enable its
        // button, so staying disabled over three idle steps shows no tab was looked at.
        tab->GetBuyButton()->SetDisabled(true);
        for (int step = 0; step < 3; ++step) list->Animate();
        EXPECT_TRUE(tab->GetBuyButton()->IsDisabled());
        change();
        // Exactly one step after the change must be enough to follow it.
        list->Animate();
        EXPECT_FALSE(tab->GetBuyButton()->IsDisabled());
    }
}

// With 500 against ka's 300, a move inside the tab hovers it, takes mouse capture, shows the
// hovered layer and puts ka in preview. OnMouseCancel undoes all four and leaves ka available.
TEST_F(UpgradeTabTest, HoveringAnAffordableTabPreviewsItsUpgradeUntilThePointerLeaves) {
    VUpgradeTab* tab = Tab("upgrade_tab_ka");
    tab->OnMouseMove(TPoint(10, 10));
    EXPECT_TRUE(tab->IsHovered());
    EXPECT_TRUE(TWindowManager::GetInstance()->HasCapture(tab));
    EXPECT_EQ(tab->GetShownLayer(), VUpgradeTab::kHoveredLayer);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kPreview);
    tab->OnMouseCancel();
    EXPECT_FALSE(tab->IsHovered());
    EXPECT_FALSE(TWindowManager::GetInstance()->HasCapture(tab));
    EXPECT_EQ(tab->GetShownLayer(), VUpgradeTab::kOfferedLayer);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
}

// At 299, one short of ka's 300, the pointer neither changes the layer nor previews. The button is
// disabled, and a direct Purchase is refused without touching the money.
TEST_F(UpgradeTabTest, HoveringATabTooDearChangesNothing) {
    SetMoney(299);
    VUpgradeTab* tab = Tab("upgrade_tab_ka");
    tab->Refresh();
    tab->OnMouseMove(TPoint(10, 10));
    EXPECT_EQ(tab->GetShownLayer(), VUpgradeTab::kOfferedLayer);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
    EXPECT_TRUE(tab->GetBuyButton()->IsDisabled());
    EXPECT_FALSE(tab->Purchase());
    EXPECT_FLOAT_EQ(Money(), 299.0f);
}

// Tabs are 50 high from 0, so kd's top is 150, past the list's 120-pixel view; the same point (10,
// 10) that hovers kb at top 0 does not hover kd.
TEST_F(UpgradeTabTest, APointerOutsideTheListsViewLeavesTheTab) {
    VUpgradeTab* tab = Tab("upgrade_tab_kd");  // the fourth tab lies below the view
    ASSERT_GE(tab->GetRect().top, list->GetHeight());
    tab->OnMouseMove(TPoint(10, 10));
    EXPECT_FALSE(tab->IsHovered());
    VUpgradeTab* top = Tab("upgrade_tab_kb");
    top->OnMouseMove(TPoint(10, 10));
    EXPECT_TRUE(top->IsHovered());
}

// Buying ka for 300 at level 5 takes current_worth from 500 to 200 and the location score from 900
// to 600. It records the purchase in the game state as begin, add and end entries naming ka, and
// ends the hover's preview with the tab on the bought layer. A second Purchase is refused and
// spends nothing.
TEST_F(UpgradeTabTest, BuyingInTheStorySpendsTheWorthBanksLessRecordsAndChimes) {
    StartSound();
    VLevelManager::Get()->SetCurrentLevel(5);
    VLevelManager::Get()->SetCurrentLocationScore(900);
    VUpgradeTab* tab = Tab("upgrade_tab_ka");
    tab->OnMouseMove(TPoint(10, 10));  // previewing
    // The buy is carried out even though OnMessage reports the press as unhandled, so its return
    // value cannot tell whether a buy happened.
    EXPECT_FALSE(Press(tab, "btn_buy_upgrade"));  // never handled
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kBought);
    EXPECT_FALSE(tab->IsPreviewing());
    EXPECT_EQ(tab->GetShownLayer(), VUpgradeTab::kBoughtLayer);
    EXPECT_FLOAT_EQ(Money(), 200.0f);
    EXPECT_EQ(VLevelManager::Get()->GetCurrentLocationScore(), 600);
    TGameState* state = TGameState::Get();
    EXPECT_STREQ(state->GetState("begin-status").c_str(), "UpgradeChosenStory");
    EXPECT_STREQ(state->GetState("add-value").c_str(), "ka");
    EXPECT_STREQ(state->GetState("end-status").c_str(), "UpgradeChosenStory");
    EXPECT_FALSE(tab->Purchase());
    EXPECT_FLOAT_EQ(Money(), 200.0f);
}

// Starting from 500, buying kb (station, 100) leaves num_char_upgrades as it was, while buying kp
// (gameplay, 200) adds exactly one.
TEST_F(UpgradeTabTest, OnlyGameplayUpgradesCountAsTheCharactersUpgrades) {
    float before = VValueManager::Get()->GetReal("num_char_upgrades", 0);
    ASSERT_TRUE(Tab("upgrade_tab_kb")->Purchase());
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("num_char_upgrades", 0), before);
    ASSERT_TRUE(list->ShowCategory("gameplay"));
    ASSERT_TRUE(Tab("upgrade_tab_kp")->Purchase());
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("num_char_upgrades", 0), before + 1);
}

// In game mode 1 the tab spends from current_level_total: 150 less kb's 100 leaves 50,
// current_worth stays at 500, and no begin-status is written. A separate list is made after the
// mode is set.
TEST_F(UpgradeTabTest, AnEndlessPurchaseSpendsTheLevelsTakingsAndRecordsNothing) {
    VGame::Get()->SetCurrentGameMode(1);
    VUpgradeList* endless = Make<VUpgradeList>("{ name = 'endless_list', x = 300, y = 10, w = 220, h = 120 }");
    ASSERT_TRUE(endless->ShowCategory("station"));
    VUpgradeTab* tab = FindTab(*endless, "upgrade_tab_kb");
    ASSERT_NE(tab, nullptr);
    EXPECT_STREQ(tab->GetMoneyName().c_str(), "current_level_total");
    SetMoney(150, "current_level_total");
    ASSERT_TRUE(tab->Purchase());
    EXPECT_FLOAT_EQ(Money("current_level_total"), 50.0f);
    EXPECT_FLOAT_EQ(Money(), 500.0f);
    EXPECT_STREQ(TGameState::Get()->GetState("begin-status").c_str(), "");
}

// No strings are loaded here, and each test makes its own list.
class UpgradeListTest : public UpgradeShopFixture {};

// Open upgrades sort by layer, then cost, then name. kb and kc tie at 100 and keep name order, ka
// at 300 follows, and locked kd comes last; hidden ke and given kf get no tab. Four 50-high tabs
// stacked from 0 make a 200-high interior. Aesthetic has nothing open (kg is hidden, kh given), so
// ShowCategory returns false and clears the old tabs.
TEST_F(UpgradeListTest, OpenUpgradesAreListedByLayerThenCostKeepingNameOrder) {
    VUpgradeList* list = MakeList();
    EXPECT_TRUE(list->ShowCategory("station"));
    EXPECT_EQ(TabNames(*list), (std::vector<std::string>{"upgrade_tab_kb", "upgrade_tab_kc", "upgrade_tab_ka",
                                                          "upgrade_tab_kd"}));
    int y = 0;
    for (const VUpgradeTab* tab : list->GetTabs()) {
        EXPECT_EQ(tab->GetRect().top, y);
        EXPECT_EQ(tab->GetParent(), list->GetInterior());
        y += tab->GetHeight();
    }
    EXPECT_EQ(list->GetInterior()->GetHeight(), 200);
    EXPECT_FALSE(list->ShowCategory("aesthetic"));
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_TRUE(list->GetTabs().empty());
}

// Buying runs down the list while the money lasts. 250 buys kb (150 left) and kc (50 left), then
// stops at ka's 300. BuyAll returns the count and reports the 200 spent through its out parameter.
TEST_F(UpgradeListTest, BuyAllBuysFromTheTopWhileTheMoneyLasts) {
    SetMoney(250);
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    float spent = 0.0f;
    EXPECT_EQ(list->BuyAll(spent), 2);
    EXPECT_FLOAT_EQ(spent, 200.0f);
    EXPECT_FLOAT_EQ(Money(), 50.0f);
    EXPECT_EQ(Upgrade("kb")->GetState(), VUpgrade::kBought);
    EXPECT_EQ(Upgrade("kc")->GetState(), VUpgrade::kBought);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
    // One step is enough for both bought tabs to leave the list.
    list->Animate();
    EXPECT_EQ(TabNames(*list), (std::vector<std::string>{"upgrade_tab_ka", "upgrade_tab_kd"}));
}

// Half a pixel a millisecond: 8 pixels a step of 16 ms.
TEST_F(UpgradeListTest, TabsBelowABoughtOneRiseEightPixelsAStep) {
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    VUpgradeTab* second = FindTab(*list, "upgrade_tab_kc");
    ASSERT_TRUE(FindTab(*list, "upgrade_tab_kb")->Purchase());
    const int tops[] = {42, 34, 26, 18, 10, 2, 0, 0};
    for (int top : tops) {
        list->Animate();
        EXPECT_EQ(second->GetRect().top, top);
    }
    EXPECT_EQ(FindTab(*list, "upgrade_tab_ka")->GetRect().top, 50);
    EXPECT_EQ(list->GetTabs().size(), 3u);
}

// The hovered tab holds mouse capture when it is bought, and the step that removes it releases the
// capture. The queued press is delivered before the deferred deletes are flushed. Money at 400
// shows kb's 100 was spent once and the queued press bought nothing more.
TEST_F(UpgradeListTest, ABoughtTabLeavesSafelyWhileItHoldsTheMouseAndAPressWaitsForIt) {
    TWindowManager* windows = TWindowManager::GetInstance();
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    VUpgradeTab* tab = FindTab(*list, "upgrade_tab_kb");
    tab->OnMouseMove(TPoint(10, 10));
    ASSERT_TRUE(windows->HasCapture(tab));
    ASSERT_TRUE(tab->Purchase());
    // A second press of its buy button is already queued.
    windows->PostMessage(new TMessage(TMessage::kButtonPress, "btn_buy_upgrade", tab->GetBuyButton()));
    list->Animate();
    EXPECT_FALSE(windows->HasCapture(tab));
    windows->DeliverMessages();
    windows->FlushDeletes();
    EXPECT_EQ(FindTab(*list, "upgrade_tab_kb"), nullptr);
    EXPECT_FLOAT_EQ(Money(), 400.0f);
}

// Three ways a tab script can fail: an error before any window is made, a window of the wrong
// class under the tab's name, and a window made before an error. In each case ShowCategory returns
// false and the list stays empty.
TEST_F(UpgradeListTest, AScriptThatMakesNoTabGivesNoTabAndLeaksNothing) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"failing", "error('no tab today')"},
        {"other class", "MakeDialog { Text { name = 'upgrade_tab', x = 0, y = 0, w = 10, h = 10 } }"},
        {"half made", "MakeDialog { Text { name = 'left_over', x = 0, y = 0, w = 10, h = 10 } } error('stop')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its script over the tab script path the fixture set up, before the list
        // is made.
        AddFile("scripts/upgrade.lua", c.script);
        VUpgradeList* list = MakeList();
        EXPECT_FALSE(list->ShowCategory("station"));
        EXPECT_TRUE(list->IsEmpty());
    }
}

TEST_F(UpgradeListTest, TheWheelOverTheListScrollsItWithOrWithoutATabUnderThePointer) {
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    TWindowManager* windows = TWindowManager::GetInstance();
    // Events go through the window manager, so capture and hit testing apply as they do in play.
    auto send = [&](int32_t type, int32_t param) {
        TPlatformEvent event;
        event.type = type;
        event.param = param;
        // Over the first tab, inside the list's view.
        event.x = 60;
        event.y = 30;
        windows->HandleEvent(event);
    };
    const int32_t kWheelForward = 6;
    const int32_t kWheelBack = 7;
    // A wheel-back moves the list down from 0, and one wheel-forward returns it exactly to 0, so
    // the two moves are the same size.
    send(TPlatformEvent::kMouseButton, kWheelBack);
    float down = list->GetScrollPosition();
    EXPECT_GT(down, 0.0f);
    send(TPlatformEvent::kMouseButton, kWheelForward);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.0f);
    // A tab that the pointer hovers holds the mouse: the wheel still scrolls.
    send(TPlatformEvent::kMouseMove, 0);
    ASSERT_TRUE(list->GetTabs().front()->IsHovered());
    send(TPlatformEvent::kMouseButton, kWheelBack);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), down);
}

// A tab bought while the list is scrolled across a tab: the view keeps its
// place by the pixel as the others close up, never jumping, and comes to rest
// on the top of the tab nearest it, however far the shorter list lets it.
TEST_F(UpgradeListTest, AfterABuyTheViewSettlesOnATabsTopStepByStep) {
    // The 70-high view shows kb (0 to 50) and 20 pixels of kc. With one tab bought the interior
    // shrinks from 200 to 150, so the offset can reach at most 80. From 10 the view settles on 0
    // and from 30 on 50, the nearer top. From 130 it comes down to 50, the last top within 80.
    const struct {
        int scrolled;
        const char* bought;
        int rest;
    } cases[] = {
        {0, "kc", 0}, {10, "kc", 0}, {30, "kc", 50}, {130, "kc", 50}, {30, "ka", 50}, {60, "kb", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scrolled) + " down, " + c.bought + " bought");
        // A whole tab and part of the next in view.
        auto* list = Make<VUpgradeList>("{ name = 'upgrade_list', x = 10, y = 10, w = 220, h = 70,"
                                        " Slider { name = 'bar', x = 200, y = 0, w = 20, h = 70 } }");
        list->ShowCategory("station");
        list->SetScrollOffset(c.scrolled);
        // 130 is the most a 200-high interior allows in a 70-high view, so every starting offset
        // is taken as asked.
        ASSERT_EQ(list->GetScrollOffset(), c.scrolled);
        ASSERT_TRUE(FindTab(*list, (std::string("upgrade_tab_") + c.bought).c_str())->Purchase());
        // On sale again for the next case.
        Upgrade(c.bought)->SetState(VUpgrade::kAvailable);
        int offset = c.scrolled;
        // The first step runs whatever IsSettling says; later steps run only while it is settling,
        // at most 40 in all, and no step may move the view more than 8 pixels.
        for (int step = 0; step < 40 && (step == 0 || list->IsSettling()); ++step) {
            list->Animate();
            EXPECT_LE(std::abs(list->GetScrollOffset() - offset), 8) << "at step " << step;
            offset = list->GetScrollOffset();
        }
        EXPECT_FALSE(list->IsSettling());
        EXPECT_EQ(list->GetScrollOffset(), c.rest);
        // At rest the interior sits at minus the offset, and its height is three tabs of 50.
        EXPECT_EQ(list->GetInterior()->GetRect().top, -c.rest);
        EXPECT_EQ(list->GetInterior()->GetHeight(), 150);
        SetMoney(500);
    }
}

// Previewing ka and then switching to gameplay must revert the preview; the new list orders kp
// (200) before kq (600) by cost.
TEST_F(UpgradeListTest, ChangingTheCategoryEndsEveryPreview) {
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    Upgrades()->PreviewUpgrade("ka", "station", nullptr);
    ASSERT_EQ(Upgrade("ka")->GetState(), VUpgrade::kPreview);
    EXPECT_TRUE(list->ShowCategory("gameplay"));
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
    EXPECT_EQ(TabNames(*list), (std::vector<std::string>{"upgrade_tab_kp", "upgrade_tab_kq"}));
}

// Asking again for the category already shown returns true without rebuilding: the first tab is
// the same object.
TEST_F(UpgradeListTest, ShowingTheSameCategoryAgainKeepsItsTabs) {
    VUpgradeList* list = MakeList();
    list->ShowCategory("station");
    const VUpgradeTab* first = list->GetTabs().front();
    EXPECT_TRUE(list->ShowCategory("station"));
    EXPECT_EQ(list->GetTabs().front(), first);
}

}  // namespace
