// Quest items: the goal tested against a game value, the upgrade handed out
// once, the completion or failure text, and the player's "quest_" record.
#include "game/progression/plot/questitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/stringtable.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "tests/progression/plot/plottesting.h"

namespace {

// Two upgrades for the grytviken level: the station kMixer2, whose header and content labels have
// strings in SetUp, and the hidden aesthetic kBackground1, which has no header.
const char kCatalogue[] = R"(<upgrades>
  <upgradetype type="station">
    <upgrade name="kMixer2"><cost>250</cost><header>hdr_mixer2</header><content>cnt_mixer2</content></upgrade>
  </upgradetype>
  <upgradetype type="aesthetic">
    <upgrade name="kBackground1" hidden="true"><cost>40</cost></upgrade>
  </upgradetype>
</upgrades>)";
// Added as a file in SetUp and read by SetupForLevel and LoadCatalogue.
const char kCataloguePath[] = "locations/grytviken/upgrades.xml";

// "story_06_goal" (index 1) asks for ten served customers for the second
// mixer; "story_01_plain" (0) is an episode without a goal and
// "story_07_far" (2) a goal whose index lies past a short stored record.
const char kQuestPlot[] = R"(
questplot = {
  story_06_goal = { type = "quest", threshold = 10, compare = "greaterthan+equal", compValue = "served_this_level",
                    rewardCategory = "Station", reward = "KMIXER2", rewardType = "Activate",
                    nextStep = { responses = { yes = { value = 4, button = {} } } } },
  story_01_plain = { nextStep = { responses = { yes = { value = 2, button = {} } } } },
  story_07_far = { type = "quest", compare = ">=", compValue = "served_this_level" },
  story_08_case = { type = "Quest" },
  story_09_reveal = { type = "quest", compare = ">=", compValue = "served_this_level", rewardCategory = "aesthetic",
                      reward = "kBackground1", rewardType = "reveal" },
}
-- Thirty plain episodes, then goals at indexes 30 and 31.
longplot = {}
for i = 0, 29 do longplot[string.format("story_%02d", i)] = {} end
longplot.story_30 = { type = "quest", compare = ">=", compValue = "served_this_level" }
longplot.story_31 = { type = "quest", compare = ">=", compValue = "served_this_level" }
longplot.story_01 = { type = "quest", compare = ">=", compValue = "served_this_level" }
longplot.story_02 = { type = "quest", compare = ">=", compValue = "served_this_level" }
)";

// Adds the catalogue, the quest texts and the Lua tables questplot and longplot to the plot
// fixture; "Won %1%: %2%" and "Missed %1%" take the goal label and the reward's header.
class QuestItemTest : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (IsSkipped()) return;
        AddFile(kCataloguePath, kCatalogue);
        AddFile("questitemstrings.xml", "<Workbook><Worksheet><Table>" + Row("quest_complete", "Won %1%: %2%") +
                                            Row("quest_failed", "Missed %1%") + Row("goal_busy", "the busy day") +
                                            Row("hdr_mixer2", "Second mixer") +
                                            Row("cnt_mixer2", "mixes faster") + "</Table></Worksheet></Workbook>");
        // SetUp stops if the string file can't be added to the table.
        ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("questitemstrings.xml"));
        // Defines the globals questplot and longplot, which LoadPlot reads by name.
        ASSERT_EQ(Run(kQuestPlot), "");
    }
    void TearDown() override {
        // The upgrade manager is released before the plot fixture tears down, so the next test
        // reads its catalogue afresh.
        ReleaseManagerSingleton<VUpgradeManager>();
        PlotTest::TearDown();
    }

    // The level of the first location made current, its catalogue set up.
    void SetUpLevel(const std::vector<std::string>& plots) {
        // Level 6 of grytviken is made current, and SetupForLevel then reads the catalogue for it.
        std::shared_ptr<VLevel> level = Level("grytviken", plots, 6);
        VUpgradeManager::Get()->SetupForLevel(level, kCataloguePath, -1, 6, false, nullptr);
    }

    // A quest item loaded from the Lua table text.
    std::shared_ptr<VQuestItem> MakeItem(const std::string& table) {
        // The table text becomes the Lua global "item", which a quest item named "story_test" at
        // index 0 loads without the manager.
        EXPECT_EQ(Run("item = " + table), "");
        std::shared_ptr<VQuestItem> item = VQuestItem::Create("story_test", 0);
        item->Load(VLuaStyle::Create(windows()->GetScript()->GetGlobalTable("item"), nullptr));
        return item;
    }

    // Sets the game value that each quest here names as compValue.
    static void Serve(float served) { VValueManager::Get()->SetValue("served_this_level", served, false); }
    static std::shared_ptr<VUpgrade> Upgrade(const char* name, const char* category) {
        return VUpgradeManager::Get()->GetUpgrade(name, category);
    }
    std::shared_ptr<VQuestItem> Quest(const char* name) {
        // Gives null for an item that is no quest item, as the cast fails.
        return std::dynamic_pointer_cast<VQuestItem>(Plots()->FindItem(name));
    }
};

TEST_F(QuestItemTest, TheGoalDecidesTheStateTheRewardAndTheMessage) {
    // One case per item: the table text, the served count set before Evaluate, and then the
    // expected state (0 when met, 1 otherwise), mixer ownership, background visibility and
    // message.
    struct Case {
        const char* name;
        const char* table;
        float served;
        int state;
        bool mixerOwned;
        bool backgroundHidden;
        const char* message;
    };
    // Traced: 5 >= 5 meets the goal and reveals kBackground1, which has no header, so the text
    // ends "#####". 6 > 5 activates the mixer and 4 misses. 9 meets with no reward and no text.
    // Without compare even 50 misses, and without goalLabel the text is "Missed ". "gift" grants
    // nothing yet names the mixer, and kNothing grants nothing and gives no text. Category, name
    // and type match in any case.
    const std::vector<Case> cases = {
        {"reveal in mixed case",
         "{ threshold = 5, compare = '>=', compValue = 'served_this_level', rewardCategory = 'AESTHETIC',"
         " reward = 'KBackground1', rewardType = 'Reveal', goalLabel = 'goal_busy' }",
         5, 0, false, false, "Won the busy day: #####"},
        {"activate in capitals",
         "{ threshold = 5, compare = 'GreaterThan', compValue = 'served_this_level', rewardCategory = 'STATION',"
         " reward = 'kMixer2', rewardType = 'ACTIVATE', goalLabel = 'goal_busy' }",
         6, 0, true, true, "Won the busy day: Second mixer"},
        {"missed goal",
         "{ threshold = 5, compare = '>=', compValue = 'served_this_level', rewardCategory = 'station',"
         " reward = 'kmixer2', rewardType = 'activate', goalLabel = 'goal_busy' }",
         4, 1, false, true, "Missed the busy day"},
        {"met without a reward", "{ threshold = 5, compare = '>=', compValue = 'served_this_level' }", 9, 0, false,
         true, ""},
        {"empty compare stays open",
         "{ threshold = 5, compValue = 'served_this_level', rewardCategory = 'station', reward = 'kMixer2',"
         " rewardType = 'activate' }",
         50, 1, false, true, "Missed "},
        {"unknown reward type",
         "{ compare = '>=', compValue = 'served_this_level', rewardCategory = 'station', reward = 'kMixer2',"
         " rewardType = 'gift', goalLabel = 'goal_busy' }",
         1, 0, false, true, "Won the busy day: Second mixer"},
        {"reward the catalogue lacks",
         "{ compare = '>=', compValue = 'served_this_level', rewardCategory = 'station', reward = 'kNothing',"
         " rewardType = 'activate' }",
         1, 0, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing bought by an earlier case.
        std::shared_ptr<VBinaryBlock> owned = GetPlayerBinaryBlock("upgrades_grytviken");
        owned->Reset();
        owned->Save();
        SetUpLevel({});
        std::shared_ptr<VQuestItem> item = MakeItem(c.table);
        // A freshly loaded quest is open at state 1.
        EXPECT_EQ(item->GetState(), 1);
        EXPECT_FALSE(item->IsFinished());
        Serve(c.served);
        item->Evaluate();
        EXPECT_EQ(item->GetState(), c.state);
        // The item is finished exactly when the state is 0.
        EXPECT_EQ(item->IsFinished(), c.state == 0);
        EXPECT_EQ(VUpgradeManager::Get()->IsUpgradeOwned("kMixer2", "station"), c.mixerOwned);
        EXPECT_EQ(Upgrade("kBackground1", "aesthetic")->IsHidden(), c.backgroundHidden);
        EXPECT_EQ(std::string(item->GetMessage().c_str()), c.message);
    }
}

TEST_F(QuestItemTest, AMetGoalIsNeverTestedAgainNorRewardedTwice) {
    SetUpLevel({});
    std::shared_ptr<VQuestItem> item = MakeItem(
        "{ threshold = 3, compare = '>=', compValue = 'served_this_level', rewardCategory = 'station',"
        " reward = 'kMixer2', rewardType = 'activate' }");
    // 3 served meets the threshold of 3.
    Serve(3);
    item->Evaluate();
    ASSERT_TRUE(VUpgradeManager::Get()->IsUpgradeOwned("kMixer2", "station"));
    // A catalogue read afresh has it locked: the met goal hands out nothing more.
    VUpgradeManager::Get()->LoadCatalogue(kCataloguePath);
    ASSERT_FALSE(VUpgradeManager::Get()->IsUpgradeOwned("kMixer2", "station"));
    // 0 would miss the goal, but the met item is not tested again, so it stays finished and grants
    // nothing.
    Serve(0);
    item->Evaluate();
    EXPECT_TRUE(item->IsFinished());
    EXPECT_FALSE(VUpgradeManager::Get()->IsUpgradeOwned("kMixer2", "station"));
}

TEST_F(QuestItemTest, OnlyTheExactTypeQuestMakesAQuestItem) {
    // "Quest" with a capital makes story_08_case a plain item: the item exists but the quest cast
    // is null.
    LoadPlot("questplot");
    EXPECT_NE(Quest("story_06_goal"), nullptr);
    EXPECT_NE(Quest("story_07_far"), nullptr);
    EXPECT_EQ(Quest("story_01_plain"), nullptr);
    ASSERT_NE(Item("story_08_case"), nullptr);
    EXPECT_EQ(Quest("story_08_case"), nullptr);
}

// Goal, pages and answers of each item come back in a new manager.
TEST_F(QuestItemTest, StateDoneAndValueRoundTripThroughThePlayersRecords) {
    LoadPlot("questplot");
    // Level 6 queues the goal and the plain episode, and the records are read before the level is
    // set.
    SetUpLevel({"story_06_goal", "story_01_plain"});
    Plots()->UpdateItemsForLevel();
    Plots()->SetLevel(VLevelManager::Get()->GetCurrentLevelObject());
    for (const char* name : {"story_06_goal", "story_01_plain"}) {
        // Each is checked and answered "yes", worth 4 for the goal and 2 for the plain one.
        Plots()->CheckItem(name);
        ASSERT_TRUE(Plots()->Respond(name, "yes")) << name;
        // As the plot window does when the episode ends.
        Item(name)->SaveState("grytviken");
    }
    // 10 served meets the goal's "greaterthan+equal" threshold of 10.
    Serve(10);
    Plots()->EvaluateQueuedItems();
    EXPECT_TRUE(Quest("story_06_goal")->IsFinished());

    // Twice: the level played again queues its told episodes, their values
    // back to 0, and its end must not store those.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A new manager has only the player's records to go by.
        ReleaseManagerSingleton<VPlotManager>();
        LoadPlot("questplot");
        Plots()->UpdateItemsForLevel();
        for (const char* name : {"story_06_goal", "story_01_plain"}) EXPECT_TRUE(Item(name)->IsDone()) << name;
        // The stored values come back, not the 0 a queue gives.
        EXPECT_EQ(Item("story_06_goal")->GetValue(), 4);
        EXPECT_EQ(Item("story_01_plain")->GetValue(), 2);
        EXPECT_EQ(Quest("story_06_goal")->GetState(), 0);
        // Not queued, so neither tested nor saved.
        EXPECT_EQ(Quest("story_07_far")->GetState(), 1);
        // Setting the level queues both again with value 0, so a second round finding 4 and 2
        // shows evaluation stored none of them.
        Plots()->SetLevel(VLevelManager::Get()->GetCurrentLevelObject());
        Plots()->EvaluateQueuedItems();
    }
}

// Any byte is a signed state; an index past a short stored record keeps its
// state in memory and leaves the record as long as it was.
TEST_F(QuestItemTest, AShortRecordBoundsTheStatesItHolds) {
    // Ten bytes, all 1, except 0xfe in byte 1 and 0 in byte 2. In longplot's key order story_01
    // and story_02 take indexes 1 and 2, and story_30 takes index 30, past the record's end.
    std::vector<uint8_t> stored(10, 1);
    stored[1] = 0xfe;
    stored[2] = 0;
    Prefs().SetData(0, "quest_grytviken", stored.data(), static_cast<int>(stored.size()), true);
    LoadPlot("longplot");
    SetUpLevel({"story_30", "story_01"});
    Plots()->UpdateItemsForLevel();
    // 0xfe read as a signed byte is -2, which is not 0, so the quest is not finished.
    EXPECT_EQ(Quest("story_01")->GetState(), -2);
    EXPECT_FALSE(Quest("story_01")->IsFinished());
    EXPECT_TRUE(Quest("story_02")->IsFinished());
    // Past the record, the state keeps its starting 1.
    EXPECT_EQ(Quest("story_30")->GetState(), 1);

    Plots()->SetLevel(VLevelManager::Get()->GetCurrentLevelObject());
    // Both queued goals are evaluated and met.
    Plots()->EvaluateQueuedItems();
    EXPECT_TRUE(Quest("story_30")->IsFinished());
    std::vector<uint8_t> saved(10);
    // The record keeps its 10 bytes, as story_30's state is not appended.
    ASSERT_EQ(Prefs().GetData(0, "quest_grytviken", nullptr, 0), 10);
    Prefs().GetData(0, "quest_grytviken", saved.data(), 10);
    // story_01's met state 0 replaces 0xfe, and byte 2 keeps its 0.
    EXPECT_EQ(saved[1], 0);
    EXPECT_EQ(saved[2], 0);

    ReleaseManagerSingleton<VPlotManager>();
    LoadPlot("longplot");
    Plots()->UpdateItemsForLevel();
    // story_01 reads finished from the record, while story_30 starts open again because its met
    // state was never stored.
    EXPECT_TRUE(Quest("story_01")->IsFinished());
    EXPECT_EQ(Quest("story_30")->GetState(), 1);
}

TEST_F(QuestItemTest, ARevealedRewardOutlivesTheNextLevelSetUp) {
    LoadPlot("questplot");
    SetUpLevel({"story_09_reveal"});
    Plots()->UpdateItemsForLevel();
    Plots()->SetLevel(VLevelManager::Get()->GetCurrentLevelObject());
    Plots()->EvaluateQueuedItems();
    // Evaluating the met reveal goal unhides the background.
    ASSERT_FALSE(Upgrade("kBackground1", "aesthetic")->IsHidden());
    SetUpLevel({});
    // Setting up the next level reads the catalogue again, so the background is hidden once more.
    ASSERT_TRUE(Upgrade("kBackground1", "aesthetic")->IsHidden());
    Plots()->UpdateItemsForLevel();
    // Updating the items for the level unhides it again.
    EXPECT_FALSE(Upgrade("kBackground1", "aesthetic")->IsHidden());
}

}  // namespace
