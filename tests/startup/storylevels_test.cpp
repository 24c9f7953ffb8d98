// The story's levels on the level screen, opened from the map as a player
// reaches them: every floor builds what its catalogue and levels name, the
// end dialog leads on through the story and says what a result leaves, and
// the tips point at each new machine and kind of order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/startup/locationcontenttesting.h"

namespace {

// From the main menu's Play and the map, as a player reaches them.
TEST_F(LocationContentTest, TheFirstAndLastLevelsOfTheStorySetUpWithoutAMissingPiece) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    for (int number : {11, 60}) {
        SCOPED_TRACE(number);
        VLevelManager::Get()->SetCurrentLevel(number);
        size_t logged = mLog.Text().size();
        ShopWindow* shop = OpenFromTheMap(number);
        ASSERT_NE(shop, nullptr) << mLog.Text().substr(logged);
        ASSERT_NE(shop->GetLevel(), nullptr);
        EXPECT_EQ(shop->GetLevel()->GetNumber(), number);
        EXPECT_EQ(shop->GetLevel()->GetLocation().c_str(), LocationOf(number));
        // Every customer of the level file has its kind on this floor.
        EXPECT_EQ(shop->GetPendingCustomers().size(), shop->GetLevel()->GetCustomers().size());
        EXPECT_NE(shop->FindStation("station01"), nullptr);
        EXPECT_NE(shop->GetPlayer(), nullptr);
        std::string log = mLog.Text().substr(logged);
        for (const char* fault : {"Lua error", "Missing string", "cannot", "not found", "no template", "no \""}) {
            EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
        }
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
}

// The last level of each location set up from the map: every object its
// catalogue's upgrades act on is on the floor, and every customer type its
// levels send has a template there.
TEST_F(LocationContentTest, EveryLocationsFloorBuildsWhatItsCatalogueNamesAndMeetsEveryCustomerItsLevelsSend) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    for (int last = kLevelsPerLocation; last <= kLevels; last += kLevelsPerLocation) {
        SCOPED_TRACE(last);
        VLevelManager::Get()->SetCurrentLevel(last);
        ShopWindow* shop = OpenFromTheMap(last);
        ASSERT_NE(shop, nullptr) << mLog.Text();
        ASSERT_NE(shop->GetLevel(), nullptr);
        for (const auto& [category, byName] : VUpgradeManager::Get()->GetCatalogue()) {
            for (const auto& [name, upgrade] : byName) {
                for (const auto& [object, effect] : upgrade->GetEffects()) {
                    EXPECT_NE(effect.target, nullptr) << name.c_str() << " acts on " << object.c_str();
                }
            }
        }
        for (int number = last - kLevelsPerLocation + 1; number <= last; ++number) {
            std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            for (const auto& customer : level->GetCustomers()) {
                EXPECT_NE(shop->GetCustomerVendor()->CreateCustomer(customer->GetType()), nullptr)
                    << "level " << number << " sends " << customer->GetType().c_str();
            }
        }
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
}

// The end dialog's Next leads on to the next level from every level of the
// story, and replays a failed one, until the last level is passed.
TEST_F(LocationContentTest, NextLeadsOnThroughTheStoryUntilTheLastLevelIsPassed) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    // The level screen has read the customers the floor's table uses; its
    // words for the result and the episode's are not asked here.
    ASSERT_EQ(Run("ReadFile('scripts/shop/posse.lua') "
                  "function GetEndlevelText() return '' end function GetPlotMessage() return '' end"),
              "");
    const struct {
        int level;
        int status;
        bool next;
    } cases[] = {{10, 1, true}, {11, 2, true}, {59, 1, true}, {60, 0, true}, {60, 1, false}, {60, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " status " + std::to_string(c.status));
        // Where the level's end has left the story: on past a passed level,
        // which the last one cannot go.
        VLevelManager::Get()->SetCurrentLevel(c.status > 0 ? c.level + 1 : c.level);
        QueueLuaCommand(TString::Format(
            "DisplayDialog { 'scripts/endlevel.lua', level_pass = 'endlevel_pass', level_num = %i, level_status = %i }",
            c.level, c.status));
        ASSERT_TRUE(RunUntilShown("endlevel")) << mLog.Text();
        EXPECT_EQ(FindInTop("next") != nullptr, c.next);
        EXPECT_NE(FindInTop("replay"), nullptr);
        ASSERT_EQ(Run("CloseWindow()"), "");
        ASSERT_TRUE(RunUntilGone("endlevel"));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The end dialog's words: a failure's way on says it is the map and its
// worth that nothing was banked; who served nobody gets no advice on tips.
TEST_F(LocationContentTest, TheEndDialogSaysWhatTheResultLeaves) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    ASSERT_EQ(Run("ReadFile('scripts/shop/posse.lua') "
                  "function GetEndlevelText() return 'the level' end function GetPlotMessage() return '' end"),
              "");
    const struct {
        int status;
        int served;
        const char* next;
        const char* worth;
        const char* blurb;  // a label, or the level's own text
    } cases[] = {
        {0, 0, "button_map", "endlevel_worth_kept", "endlevel_blurb_none"},
        {0, 4, "button_map", "endlevel_worth_kept", nullptr},
        {1, 0, "button_next", "endlevel_worth", nullptr},
        {2, 9, "button_next", "endlevel_worth", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " served " + std::to_string(c.served));
        VLevelManager::Get()->SetCurrentLevel(c.status > 0 ? 4 : 3);
        QueueLuaCommand(TString::Format("DisplayDialog { 'scripts/endlevel.lua', level_pass = 'endlevel_pass',"
                                        " level_num = 3, level_status = %i, served = %i }",
                                        c.status, c.served));
        ASSERT_TRUE(RunUntilShown("endlevel")) << mLog.Text();
        TWindow* next = FindInTop("next");
        ASSERT_NE(next, nullptr);
        TText* nextLabel = CastToTText(next->FindChildWindow("label", -1));
        ASSERT_NE(nextLabel, nullptr);
        EXPECT_STREQ(nextLabel->GetText().c_str(), Localised(c.next).c_str());
        EXPECT_EQ(TextOf("worth_label"), Localised(c.worth).c_str());
        EXPECT_EQ(TextOf("blurb"), c.blurb ? Localised(c.blurb).c_str() : "the level");
        ASSERT_EQ(Run("CloseWindow()"), "");
        ASSERT_TRUE(RunUntilGone("endlevel"));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The first time the floor shows a machine (or a station that works by
// itself), a tip shows what it does and points at it: on the first level
// of the story that may show it, bought or given.
TEST_F(LocationContentTest, EveryMachineAFloorBringsHasATipPointingAtItByTheFirstLevelItMayStandThere) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::map<std::string, FloorObject> objects = FloorObjects(*shop);
    EXPECT_GE(objects.size(), 12u);
    for (const auto& [name, object] : objects) {
        EXPECT_TRUE(HasTip(object.firstLevel, "floor_machine", object.kind, object.names))
            << name << " (" << object.kind << "), first on level " << object.firstLevel << ", has no tip";
    }
}

// The first time a customer orders a kind of order (layers, two things, a
// sauce, a drink), a tip points at the customer: on the first level whose
// file asks for it.
TEST_F(LocationContentTest, EveryKindOfOrderTheLevelsAskForHasATipPointingAtTheCustomer) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::map<std::string, int> firstLevels;
    for (int number = kLevels; number >= 1; --number) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        for (const auto& customer : level->GetCustomers()) {
            const std::vector<VChocolateSpec>& orders = customer->GetOrders();
            if (orders.size() > 1) firstLevels["two_items"] = number;
            for (const VChocolateSpec& order : orders) {
                if (order.kind == 1) firstLevels["sauce"] = number;
                if (order.kind == 2) firstLevels["drink"] = number;
                if (order.kind == 0 && order.layers > 1) firstLevels["layers"] = number;
            }
        }
    }
    EXPECT_EQ(firstLevels.size(), 4u);
    for (const auto& [kind, level] : firstLevels) {
        EXPECT_TRUE(HasTip(level, "order_kind", kind, {})) << "an order of " << kind << ", first on level " << level
                                                             << ", has no tip";
    }
}

// The first time a customer orders a chocolate of an option an upgrade
// brings (a shape of the press, a chocolate of the mixer, an ingredient), a
// tip points at the customer: in the story from the first
// level that may own it (the mixer's milk has the second level's tutorial
// there), and in endless mode, whose steps bring them too.
TEST_F(LocationContentTest, EveryOptionAnUpgradeBringsHasATipForItsFirstOrder) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    const struct {
        const char* upgrade;
        const char* kind;
        bool story;
    } options[] = {
        {"kMixer2", "chocolate_1", false}, {"kMixer3", "chocolate_2", true},      {"kPress2", "shape_1", true},
        {"kPress3", "shape_2", true},      {"kIngredient2", "ingredient_1", true}, {"kIngredient3", "ingredient_2", true},
    };
    for (const auto& option : options) {
        SCOPED_TRACE(option.kind);
        const int first = FirstLevelOf(option.upgrade, "station");
        ASSERT_NE(first, VUpgrade::kNever) << "no catalogue has " << option.upgrade;
        for (int mode = option.story ? 0 : 1; mode <= 3; ++mode) {
            EXPECT_TRUE(HasTip(first, "order_kind", option.kind, {}, mode))
                << "an order of " << option.kind << ", first on level " << first << ", has no tip in mode " << mode;
        }
    }
}

// A level's lockdown window holds every click on the floor back while it
// lasts, whatever shows: it stands only in a level whose floor first brings
// a machine, where a tip shows.
TEST_F(LocationContentTest, ALockdownWindowStandsOnlyInALevelWhereATipShows) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::set<int> tipLevels;
    for (const auto& [name, object] : FloorObjects(*shop)) tipLevels.insert(object.firstLevel);
    for (int number = 1; number <= kLevels; ++number) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        if (level->GetLockdownMin() < 0) continue;
        EXPECT_EQ(tipLevels.count(number), 1u) << "level " << number << " holds the floor from "
                                               << level->GetLockdownMin() << "% to " << level->GetLockdownMax()
                                               << "% of its time with no tip";
    }
}

}  // namespace
