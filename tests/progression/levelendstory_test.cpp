// The end of a level in the story mode: what it earns and counts for the
// achievements and the side goals, and the goal of the location's plot it
// grants or tells missed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/level/upgrademanager.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/quests/quest.h"
#include "game/progression/quests/questmanager.h"
#include "tests/levelscreen/levelendtesting.h"
#include "tests/progression/storymanagerstesting.h"

namespace {

class LevelEndTest : public LevelEndFixture {
protected:
    void TearDown() override {
        ReleaseStoryManagers();
        LevelEndFixture::TearDown();
    }
};

// The medal of every level mastered comes with the last mastery, on whichever
// level it is won.
TEST_F(LevelEndTest, TheLastMasteryEarnsTheEndgameMedalOnAnyLevel) {
    AddFile("achievements.xml",
            "<achievements><achievementcategory name=\"endgame\"><achievement name=\"grand_master\">"
            "<value>num_levels_mastered</value><compare>&gt;=</compare><threshold>60</threshold>"
            "</achievement></achievementcategory></achievements>");
    VAchievementManager::Get()->Load("achievements.xml");
    Levels()->SetCurrentLevel(1);
    Levels()->SetLevelStatus(1, 1);
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    SetValue("num_levels_mastered", 59);
    SetValue("current_level_total", 250);
    screen->EndLevel();
    EXPECT_EQ(Value("num_levels_mastered"), 60);
    EXPECT_TRUE(VAchievementManager::Get()->IsEarned("grand_master", "endgame"));
}

// A day's served customers join the story's running count when the day ends,
// passed or failed; a day left half played (no end) counts none. The side
// goal of that count shows them during the day and, once banked, once.
TEST_F(LevelEndTest, TheServedCustomersOfADayCountWhenItEnds) {
    AddFile("locations/quests.lua", "quests = { regulars = { minlevel = 1, maxlevel = 1, compvalue = 'num_served',"
                                    " compare = '>=', threshold = 40 } }");
    for (int total : {150, 10}) {
        SCOPED_TRACE(total);
        Levels()->SetCurrentLevel(1);
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        std::shared_ptr<VQuest> regulars = VQuestManager::Get()->FindQuest("regulars");
        ASSERT_NE(regulars, nullptr);
        SetValue("num_served", 10);
        SetValue("served_this_level", 6);
        SetValue("served_to_bank", 6);
        SetValue("current_level_total", static_cast<float>(total));
        EXPECT_EQ(Value("num_served"), 10) << "during the day";
        EXPECT_STREQ(regulars->GetProgressText().c_str(), "16 / 40") << "during the day";
        screen->EndLevel();
        EXPECT_EQ(Value("num_served"), 16);
        EXPECT_STREQ(regulars->GetProgressText().c_str(), "16 / 40") << "after the day's end";
        dialog->DeleteChildren();
        ReleaseManagerSingleton<VQuestManager>();
    }
}

// The dialog then shows the worth with the takings banked: the quest's
// answer counts them too.
TEST_F(LevelEndTest, AWorthQuestCountsTheTakingsThatThePassBanks) {
    AddFile("locations/quests.lua", "quests = { nest = { minlevel = 1, maxlevel = 1, compvalue = 'current_worth',"
                                    " compare = '>=', threshold = 1000 } }");
    Levels()->SetCurrentLevel(1);
    Levels()->SetCurrentLocationScore(800);
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    std::shared_ptr<VQuest> nest = VQuestManager::Get()->FindQuest("nest");
    ASSERT_NE(nest, nullptr);
    SetValue("current_level_total", 250);
    EXPECT_EQ(nest->Evaluate(), VQuest::kComplete);

    screen->EndLevel();
    EXPECT_EQ(Value("current_worth"), 1050);
    EXPECT_TRUE(nest->IsComplete());
    ReleaseManagerSingleton<VQuestManager>();
}

// A side goal whose goal is not understood could never be met: it is left
// off the board and out of the end panel, and the player is told once of
// the damaged file, however many levels the run sets up; the notice says
// the others can still be met only when there are others.
TEST_F(LevelEndTest, ADamagedSideGoalIsNotOfferedAndThePlayerIsToldOnce) {
    const std::string nest = " nest = { name = 'quest_nest', minlevel = 1, maxlevel = 1,"
                             " compvalue = 'current_worth', compare = '>=', threshold = 1000 },";
    const std::string vague = " vague = { name = 'quest_vague', minlevel = 1, maxlevel = 1,"
                              " compvalue = 'current_worth', compare = 'about', threshold = 10 },";
    const struct {
        const char* what;
        std::string quests;
        std::vector<std::string> board;
        const char* notice;
        const char* missed;
    } cases[] = {
        {"one of two damaged", "quests = {" + nest + vague + " }", {"quest_nest"},
         "notice_quests_damaged: locations/quests.lua", "Nest egg missed"},
        {"the only one damaged", "quests = {" + vague + " }", {}, "notice_quests_all_damaged: locations/quests.lua",
         "A fine day"},
    };
    AddStrings({{"quest_nest", "Nest egg"},
                {"quest_vague", "Vague"},
                {"quest_failed_info", "%1% missed"},
                {"endlevel_blurb_1", "A fine day"}});
    ASSERT_EQ(Run("function GetString(label, argument) return label .. ': ' .. argument end"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddFile("locations/quests.lua", c.quests);
        // A run of its own: nothing told yet.
        ReleaseManagerSingleton<VQuestManager>();
        for (const char* notice : {c.notice, "nil"}) {
            SCOPED_TRACE(notice);
            Levels()->SetCurrentLevel(1);
            ASSERT_EQ(Run("modal = nil gNoticeText = nil"), "");
            ShopWindow* screen = Screen();
            ASSERT_NE(screen, nullptr);
            std::vector<std::string> board;
            for (const auto& quest : VQuestManager::Get()->GetActiveQuests()) board.emplace_back(quest->GetName().c_str());
            EXPECT_EQ(board, c.board);
            RunQueued();
            EXPECT_EQ(Eval("tostring(gNoticeText)"), notice);
            EXPECT_EQ(Eval("tostring(modal)"), std::string(notice) == "nil" ? "nil" : "scripts/notice.lua");
            // A pass, which checks the side goals.
            SetValue("current_level_total", 150);
            screen->EndLevel();
            EXPECT_STREQ(screen->GetEndlevelText(1).c_str(), c.missed);
            RunQueued();
            dialog->DeleteChildren();
        }
    }
    ReleaseManagerSingleton<VQuestManager>();
}

// A goal of the level's episode: ten served customers for the first backdrop.

class PlotGoalEndTest : public LevelEndTest {
protected:
    void SetUp() override {
        LevelEndTest::SetUp();
        if (IsSkipped()) return;
        // Made afresh, so it publishes its functions on this test's script.
        ReleaseManagerSingleton<VPlotManager>();
        std::string script = kLevelScript;
        const std::string location = "location_grytviken = {";
        script.replace(script.find(location), location.size(),
                       location + R"( plot = { story_06_goal = { type = "quest", threshold = 10, compare = ">=",
                           compValue = "served_this_level", rewardCategory = "aesthetic", reward = "kBackground1",
                           rewardType = "activate", goalLabel = "goal_busy" } },)");
        mScript = script;
        AddFile("scripts/testlevel.lua", mScript);
        AddFile("locations/grytviken/upgrades.xml",
                "<upgrades><upgradetype type=\"aesthetic\"><upgrade name=\"kBackground1\"><cost>1</cost>"
                "<header>hdr_back</header><content>cnt_back</content></upgrade></upgradetype></upgrades>");
        WriteLevel(1, "<plot>story_06_goal</plot>");
        AddStrings({{"quest_complete", "Earned %2% for %1%"},
                    {"quest_failed", "Missed %1%"},
                    {"goal_busy", "a busy day"},
                    {"hdr_back", "A new backdrop"},
                    {"cnt_back", "brighter walls"}});
        // The episode is told: no plot window opens at the start.
        GetPlayerBinaryBlock("plot_grytviken")->WriteByte(0, 1);
    }
    void TearDown() override {
        ReleaseManagerSingleton<VPlotManager>();
        LevelEndTest::TearDown();
    }

    // Plays the first level to its end with the customers served.
    void PlayServing(int served) {
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        Start(screen);
        SetValue("current_level_total", 150);
        VValueManager::Get()->SetValue("served_this_level", static_cast<float>(served), false);
        ASSERT_EQ(Eval("DoCheatGame(1, '')"), "");
        ASSERT_TRUE(screen->HasLevelEnded());
    }
    static bool Owned() { return VUpgradeManager::Get()->IsUpgradeOwned("kBackground1", "aesthetic"); }

    std::string mScript;
};

TEST_F(PlotGoalEndTest, AMetGoalIsGrantedOnceAndTold) {
    PlayServing(10);
    EXPECT_TRUE(Owned());
    EXPECT_EQ(Eval("GetPlotMessage()"), "Earned A new backdrop for a busy day");
    // A catalogue read afresh forgets the grant; the met goal does not give it again.
    VUpgradeManager::Get()->LoadCatalogue("locations/grytviken/upgrades.xml");
    VPlotManager::Get()->EvaluateQueuedItems();
    EXPECT_FALSE(Owned());
    EXPECT_EQ(Eval("GetPlotMessage()"), "Earned A new backdrop for a busy day");
}

TEST_F(PlotGoalEndTest, AMissedGoalGrantsNothingAndSaysSo) {
    PlayServing(9);
    EXPECT_FALSE(Owned());
    EXPECT_EQ(Eval("GetPlotMessage()"), "Missed a busy day");
}

}  // namespace
