// Quests loaded from their script: slots, the levels that activate them,
// what the window shows during a level, the end-of-level test with its
// rewards and result lines, and the states kept in the player's block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/progression/quests/questtesting.h"

namespace {

// Fixture for the quest tests: each test loads either the shared three-quest script through Begin,
// or its own file after StartQuestPlayer.
class QuestTest : public QuestTestBase {
protected:
    // The player comes first because loading reads each quest's state from that player's stored
    // block, as the stored-block tests below show.
    void Begin() {
        StartQuestPlayer();
        Quests().LoadQuests(kQuestFile);
    }

    // One byte per quest slot, indexed by GetSlot, as saved under "quest_block".
    std::vector<uint8_t> StoredStates() { return Stored("quest_block"); }
};

// Keys sort by byte, so the capital in "Tidy" puts it before "served" and "worth"; lookup ignores
// case, so "tidy" and "Served" still find them. "note" takes no slot, since served is still 1.
TEST_F(QuestTest, DescriptionsLoadWithSlotsInTheByteOrderOfTheirKeys) {
    Begin();
    EXPECT_EQ(Quest("tidy").GetSlot(), 0);
    EXPECT_EQ(Quest("Served").GetSlot(), 1);
    EXPECT_EQ(Quest("worth").GetSlot(), 2);
    for (const char* skipped : {"note", "7"}) EXPECT_EQ(Quests().FindQuest(skipped), nullptr) << skipped;

    // Type and category come back lowercased ("Money", "Station"), the reward keeps its case,
    // tidy's missing rewardtype reads "activate", and the display name is the looked-up text of
    // its name field.
    EXPECT_STREQ(Quest("served").GetRewardType().c_str(), "money");
    const VQuest& tidy = Quest("tidy");
    EXPECT_STREQ(tidy.GetRewardType().c_str(), "activate");
    EXPECT_STREQ(tidy.GetReward().c_str(), "kmixer2");
    EXPECT_STREQ(tidy.GetRewardCategory().c_str(), "station");
    EXPECT_STREQ(tidy.GetDisplayName().c_str(), "Keep it tidy");
}

TEST_F(QuestTest, TheLevelRangeChoosesTheActiveQuests) {
    Begin();
    const struct {
        int level;
        std::vector<std::string> active;
    } cases[] = {
        {0, {}}, {1, {"quest_tidy", "quest_served", "quest_worth"}}, {2, {"quest_tidy", "quest_served", "quest_worth"}},
        {3, {"quest_served", "quest_worth"}}, {4, {"quest_worth"}}, {5, {}},
    };
    // Tidy runs from 1 to 2, served to 3 and worth to 4; active quests are listed in slot order by
    // their name field, and levels 0 and 5 lie outside every range.
    for (const auto& c : cases) {
        Quests().SetLevel(c.level);
        EXPECT_EQ(ActiveNames(), c.active) << "level " << c.level;
    }

    // Without "maxlevel" the range ends at 0.
    AddFile("open.lua", "quests = { open = { threshold = 1, compare = '>=', compvalue = 'current_worth' } }");
    // A second load replaces the first script; a quest without a name field is listed by its key,
    // and with no level given it is active only at level 0.
    Quests().LoadQuests("open.lua");
    Quests().SetLevel(0);
    EXPECT_EQ(ActiveNames(), std::vector<std::string>{"open"});
    Quests().SetLevel(1);
    EXPECT_TRUE(ActiveNames().empty());
}

TEST_F(QuestTest, ALessThanQuestHoldsWhileBelowItsGoalAndEndsCompleteWithItsUpgrade) {
    Begin();
    PlayLevel(1);
    Values().SetValue("disposed_this_level", 1, false);
    VQuest& tidy = Quest("tidy");
    // For a strict less-than goal of 3 the text shows the largest allowed count, 3 - 1 = 2, and a
    // count still under the goal already evaluates complete.
    EXPECT_EQ(tidy.Evaluate(), VQuest::kComplete);
    EXPECT_STREQ(tidy.GetProgressText().c_str(), "1 wasted (at most 2)");

    // Counts only grow: past the goal it is missed.
    Values().SetValue("disposed_this_level", 5, false);
    EXPECT_EQ(tidy.Evaluate(), VQuest::kFailed);
    EXPECT_STREQ(tidy.GetProgressText().c_str(), "5 wasted (at most 2)");
    Values().SetValue("disposed_this_level", 1, false);

    // With the count back at 1 the level ends complete: the result joins the display name with the
    // upgrade's header and content texts, kMixer2 becomes owned under the lowercased category, and
    // both the location's upgrade bytes and slot 0 of the quest block are saved.
    Quests().FinishLevel();
    EXPECT_TRUE(tidy.IsComplete());
    EXPECT_STREQ(tidy.GetResultText(1).c_str(), "Keep it tidy done: Second mixer, mixes faster");
    EXPECT_TRUE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
    EXPECT_EQ(Stored("upgrades_grytviken").at(1), 1);
    EXPECT_EQ(StoredStates().at(0), VQuest::kComplete);
}

TEST_F(QuestTest, AWorthGoalCountsUpFailsAndIsActiveAgainInTheNextLevel) {
    Begin();
    PlayLevel(1);
    Values().SetValue("current_worth", 450, false);
    Values().SetValue("served_this_level", 4, false);
    // The Currency format puts "$" before both value and goal.
    EXPECT_STREQ(Quest("worth").GetProgressText().c_str(), "450 / 500 units");
    EXPECT_STREQ(Quest("served").GetProgressText().c_str(), "$4 / $10 customers");

    // Result lines come in slot order: tidy's count of 0 meets its goal, while served and worth
    // miss theirs but are told open until their maxlevel, since level 1 is not the last of either
    // range.
    EXPECT_STREQ(Quests().FinishLevel().c_str(),
                 "Keep it tidy done: Second mixer, mixes faster\nServe the crowd open until 3\nSave up open until 4");
    // A second FinishLevel gives the same text, which is also what GetStatusText holds.
    EXPECT_STREQ(Quests().GetStatusText().c_str(), Quests().FinishLevel().c_str());
    EXPECT_EQ(Quest("worth").GetState(), VQuest::kFailed);
    EXPECT_EQ(StoredStates().at(2), VQuest::kFailed);

    // In level 2 tidy is done and no longer offered, but the failed quests are active again, and
    // setting up the level clears the status text.
    PlayLevel(2);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"quest_served", "quest_worth"}));
    EXPECT_STREQ(Quests().GetStatusText().c_str(), "");
    Values().SetValue("current_worth", 600, false);
    // A failed state is not final: meeting the goal in a later level evaluates complete, and the
    // text shows the value past the goal.
    EXPECT_EQ(Quest("worth").Evaluate(), VQuest::kComplete);
    EXPECT_STREQ(Quest("worth").GetProgressText().c_str(), "600 / 500 units");
}

// The end dialog keeps the text it was given while the next level starts
// and ends.
TEST_F(QuestTest, AStatusTextOnceGivenOutlivesTheNextLevel) {
    Begin();
    PlayLevel(1);
    const TString firstEnd = Quests().FinishLevel();
    // A reference is kept, not a copy: it must still read the first level's text after the next
    // level clears the status and a second FinishLevel builds a different one, with worth done at
    // 600.
    const TString& shown = Quests().GetStatusText();
    PlayLevel(2);
    Values().SetValue("current_worth", 600, false);
    EXPECT_STRNE(Quests().FinishLevel().c_str(), firstEnd.c_str());
    EXPECT_STREQ(shown.c_str(), firstEnd.c_str());
}

// What the board shows during the level is what the level's end decides:
// the worth counts the takings of the level, which a pass banks after the
// quests are checked.
TEST_F(QuestTest, TheBoardsAnswerIsTheEndOfTheLevelsAnswer) {
    const struct {
        const char* name;
        const char* quest;
        const char* value;
        float amount;
        float takings;
        const char* progress;
        int shown;
        bool complete;
    } cases[] = {
        {"worth short", "worth", "current_worth", 300, 150, "450 / 500 units", VQuest::kPending, false},
        {"worth with the takings", "worth", "current_worth", 400, 150, "550 / 500 units", VQuest::kComplete, true},
        {"worth at the goal", "worth", "current_worth", 500, 0, "500 / 500 units", VQuest::kComplete, true},
        {"served one short", "served", "served_this_level", 9, 0, "$9 / $10 customers", VQuest::kPending, false},
        {"served at the goal", "served", "served_this_level", 10, 0, "$10 / $10 customers", VQuest::kComplete, true},
        {"tidy below", "tidy", "disposed_this_level", 2, 0, "2 wasted (at most 2)", VQuest::kComplete, true},
        {"tidy at the goal", "tidy", "disposed_this_level", 3, 0, "3 wasted (at most 2)", VQuest::kFailed, false},
    };
    Begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first resets all three states and counts, so one case's completion or leftover
        // value cannot change the next.
        for (const char* name : {"worth", "served", "tidy"}) Quest(name).SetState(VQuest::kPending);
        for (const char* value : {"current_worth", "served_this_level", "disposed_this_level"}) {
            Values().SetValue(value, 0, false);
        }
        PlayLevel(1);
        Values().SetValue(c.value, c.amount, false);
        Values().SetValue("current_level_total", c.takings, false);
        VQuest& quest = Quest(c.quest);
        // The worth shown adds the level's takings to the current worth: 300 + 150 = 450 is short
        // of 500, 400 + 150 = 550 is past it. Served needs 10 or more, tidy fewer than 3.
        EXPECT_STREQ(quest.GetProgressText().c_str(), c.progress);
        EXPECT_EQ(quest.Evaluate(), c.shown);
        Quests().FinishLevel();
        // Completion at the level's end must agree with what Evaluate showed during the level.
        EXPECT_EQ(quest.IsComplete(), c.complete);
    }
}

// A goal missed in a level of its range is open again in the next: the
// end of the level says so, and names the last level. Only the last level
// of the range misses it.
TEST_F(QuestTest, AMissedGoalIsToldOpenUntilTheLastLevelOfItsRange) {
    const struct {
        int level;
        const char* said;
    } cases[] = {
        {1, "Keep it tidy open until 2\nServe the crowd open until 3\nSave up open until 4"},
        {2, "Keep it tidy missed\nServe the crowd open until 3\nSave up open until 4"},
        {3, "Serve the crowd missed\nSave up open until 4"},
        {4, "Save up missed"},
    };
    Begin();
    for (const auto& c : cases) {
        // States carry over without reset. With 9 wasted tidy misses each time, and served and
        // worth miss with counts of 0; a quest is told missed only at its maxlevel (2, 3, 4), then
        // drops out of later levels.
        PlayLevel(c.level);
        Values().SetValue("disposed_this_level", 9, false);
        EXPECT_STREQ(Quests().FinishLevel().c_str(), c.said) << "level " << c.level;
    }
}

// A goal to stay below a count words its limit: none, or at most so many,
// and past the limit it says none or how many were allowed.
TEST_F(QuestTest, AGoalToStayBelowWordsItsLimit) {
    // calm allows strictly fewer than 1, which leaves none allowed; most adds the equal bit, so
    // its shown limit is the threshold itself, not threshold - 1.
    AddFile("below.lua", R"(quests = {
        calm = { units = "units_wasted", minlevel = 1, maxlevel = 1, threshold = 1, compare = "lessthan",
                 compvalue = "angry_this_level" },
        most = { units = "units_wasted", minlevel = 1, maxlevel = 1, threshold = 2, compare = "lessthan + equal",
                 compvalue = "angry_this_level" },
    })");
    const struct {
        const char* quest;
        float value;
        const char* progress;
    } cases[] = {
        {"calm", 0, "no wasted"},
        {"calm", 1, "1 wasted (none allowed)"},
        {"calm", 18, "18 wasted (none allowed)"},
        {"most", 0, "0 wasted (at most 2)"},
        {"most", 2, "2 wasted (at most 2)"},
        {"most", 3, "3 wasted (at most 2)"},
    };
    StartQuestPlayer();
    Quests().LoadQuests("below.lua");
    PlayLevel(1);
    // With none allowed the texts switch: a count of 0 says "no" units and any higher count says
    // none were allowed, while most still prints 0 against its limit.
    for (const auto& c : cases) {
        Values().SetValue("angry_this_level", c.value, false);
        EXPECT_STREQ(Quest(c.quest).GetProgressText().c_str(), c.progress) << c.quest << " at " << c.value;
    }
}

TEST_F(QuestTest, ACompletedQuestStaysCompleteForTheNextManager) {
    Begin();
    PlayLevel(2);
    Values().SetValue("current_worth", 600, false);
    Quests().FinishLevel();
    ASSERT_TRUE(Quest("worth").IsComplete());

    // Releasing the singleton drops every quest in memory, so the next manager learns worth's
    // completion only from the stored block.
    ReleaseManagerSingleton<VQuestManager>();
    Quests().LoadQuests(kQuestFile);
    EXPECT_TRUE(Quest("worth").IsComplete());
    PlayLevel(3);
    // At level 3 tidy is out of range and worth is complete, leaving served; the block is written
    // at its full fixed size.
    EXPECT_EQ(ActiveNames(), std::vector<std::string>{"quest_served"});
    EXPECT_EQ(StoredStates().size(), static_cast<size_t>(VQuestManager::kQuestBlockSize));
}

TEST_F(QuestTest, ANewPlayerStartsWithNoQuestDone) {
    Begin();
    PlayLevel(2);
    Values().SetValue("current_worth", 600, false);
    Quests().FinishLevel();
    ASSERT_TRUE(Quest("worth").IsComplete());

    // Creating a user switches to that user, whose states all read pending; returning to the first
    // user, index 0, reads its completions back.
    VGame::Get()->CreateNewUser("Bea");
    EXPECT_EQ(Quest("worth").GetState(), VQuest::kPending);
    VGame::Get()->SetCurrentUser(0);
    EXPECT_TRUE(Quest("worth").IsComplete());
}

TEST_F(QuestTest, MoneyIsAddedAndSavedBeforeTheNextQuestIsChecked) {
    Begin();
    PlayLevel(3);
    Values().SetValue("current_worth", 200, false);
    Values().SetValue("served_this_level", 10, false);
    // Served's reward of 250 is added to current_worth before worth is checked: 200 + 250 = 450,
    // still short of 500, so worth stays open. The new worth reaches the first user's prefs
    // because values.xml marks it saved.
    EXPECT_STREQ(Quests().FinishLevel().c_str(), "Serve the crowd done:$250\nSave up open until 4");
    EXPECT_EQ(Values().GetReal("current_worth", 0), 450.0f);
    EXPECT_EQ(Prefs().GetInt(0, "current_worth", -1), 450);
    EXPECT_EQ(StoredStates().at(1), VQuest::kComplete);
    EXPECT_EQ(StoredStates().at(2), VQuest::kFailed);
}

TEST_F(QuestTest, ARevealedUpgradeIsRevealedAgainAfterTheNextSetUp) {
    Begin();
    PlayLevel(2);
    Values().SetValue("current_worth", 600, false);
    Quests().FinishLevel();
    EXPECT_FALSE(Upgrades().GetUpgrade("kBackground1", "aesthetic")->IsHidden());

    // The next set-up reads the catalogue afresh, hidden.
    PlayLevel(3);
    EXPECT_TRUE(Upgrades().GetUpgrade("kBackground1", "aesthetic")->IsHidden());
    // Setting up a level does not redo reveals; ApplyReveals shows again the upgrades that
    // completed quests revealed.
    Quests().ApplyReveals();
    EXPECT_FALSE(Upgrades().GetUpgrade("kBackground1", "aesthetic")->IsHidden());
}

TEST_F(QuestTest, AShortStoredBlockKeepsItsLengthAndLaterSlotsLiveInMemory) {
    AddFile("many.lua", R"(
        quests = {}
        for i = 0, 50 do
            quests[string.format("q%02d", i)] = { minlevel = 1, maxlevel = 1, compare = "not", compvalue = "current_worth" }
        end)");
    // Ten stored bytes for 51 quests: the 7 at index 3 reads as pending and the 1 at index 5 as
    // complete.
    const std::vector<uint8_t> shortBlock = {0, 0, 0, 7, 0, 1, 0, 0, 0, 0};
    StartQuestPlayer(&shortBlock);
    // A compare of "not" alone is met whatever the value, so every offered quest completes at the
    // level's end.
    Quests().LoadQuests("many.lua");
    EXPECT_EQ(Quest("q03").GetState(), VQuest::kPending);
    EXPECT_TRUE(Quest("q05").IsComplete());
    Quests().SetLevel(1);
    // q05 is already complete, so 50 of the 51 are offered.
    EXPECT_EQ(Quests().GetActiveQuests().size(), 50u);

    Quests().FinishLevel();
    // The block keeps its ten bytes, so q10 to q50 live only in memory, and reloading states from
    // the short block leaves them as they were.
    EXPECT_EQ(StoredStates(), std::vector<uint8_t>(10, VQuest::kComplete));
    EXPECT_TRUE(Quest("q50").IsComplete());
    Quests().LoadQuestStates();
    EXPECT_TRUE(Quest("q50").IsComplete());
}

TEST_F(QuestTest, AScriptThatGivesNoQuestsLeavesNoneWithOneLogLine) {
    const struct {
        const char* file;
        const char* source;  // null: no such file
        const char* message;
    } cases[] = {
        {"quests/missing.lua", nullptr, "quests/missing.lua: cannot read"},
        {"quests/syntax.lua", "quests = {", "quests/syntax.lua: quests/syntax.lua:1:"},
        {"quests/run.lua", "quests = {} error('boom')", "quests/run.lua:1: boom"},
        {"quests/number.lua", "quests = 5", "quests/number.lua: no table"},
    };
    Begin();
    // Each round first restores the good script, so the bad load must be what clears it; every
    // failure leaves no quests and writes exactly one line naming the file, followed by Lua's own
    // message for syntax and runtime errors.
    for (const auto& c : cases) {
        Quests().LoadQuests(kQuestFile);
        if (c.source) AddFile(c.file, c.source);
        Quests().LoadQuests(c.file);
        EXPECT_EQ(Quests().FindQuest("worth"), nullptr) << c.file;
        Quests().SetLevel(1);
        EXPECT_TRUE(ActiveNames().empty()) << c.file;
        EXPECT_EQ(mLog.Count("Quests: " + std::string(c.file)), 1u) << c.file;
        EXPECT_TRUE(mLog.Contains(c.message)) << c.file;
    }
}

TEST_F(QuestTest, AQuestOfTheWrongTypesIsLoggedNamingTheFileAndTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {"bad = 7", "quest \"bad\" is no table; skipped"},
        {"bad = { minlevel = 'one', compare = '>' }", "quest \"bad\" is damaged: minlevel"},
        {"bad = { threshold = {}, compare = '>' }", "quest \"bad\" is damaged: threshold"},
        {"bad = { reward = {}, compare = '>' }", "quest \"bad\" is damaged: reward"},
        {"bad = { name = true, compare = '>' }", "quest \"bad\" is damaged: name"},
        {"bad = { compare = 'about' }", "quest \"bad\" is damaged: compare"},
        {"bad = { compare = 'about >', compvalue = 'current_worth' }", "quest \"bad\" is damaged: compare \"about >\""},
        {"bad = { compare = '>=', compvalue = 'no_such_value' }",
         "quest \"bad\" is damaged: compvalue \"no_such_value\", which names no value"},
        {"bad = { compare = '>=' }", "quest \"bad\" is damaged: compvalue \"\", which names no value"},
    };
    Begin();
    for (const auto& [entry, logged] : cases) {
        // The count of files added so far gives each case a file name no earlier case used.
        std::string file = "quests/wrong" + std::to_string(mFiles.size()) + ".lua";
        AddFile(file, "quests = { good = { minlevel = 1, maxlevel = 2, compare = '>=', threshold = 3, "
                      "compvalue = 'current_worth' }, " +
                          std::string(entry) + " }");
        size_t before = mLog.Count("VQuestManager: ");
        Quests().LoadQuests(file.c_str());
        // One line per load even when a quest has several bad fields: the minlevel case also lacks
        // compvalue but names only minlevel. The good quest beside it still loads.
        EXPECT_EQ(mLog.Count("VQuestManager: "), before + 1) << entry;
        EXPECT_TRUE(mLog.Contains("VQuestManager: " + file + ": " + logged)) << mLog.Text();
        EXPECT_NE(Quests().FindQuest("good"), nullptr);
    }
}

TEST_F(QuestTest, OddRewardsGiveNothing) {
    AddFile("odd.lua", R"(quests = {
        ghost = { minlevel = 1, maxlevel = 1, compare = "not", compvalue = "current_worth", rewardcategory = "station",
                  reward = "kNothing" },
        free = { minlevel = 1, maxlevel = 1, compare = "not", compvalue = "current_worth", rewardtype = "money",
                 reward = "lots" },
        gift = { minlevel = 1, maxlevel = 1, compare = "not", compvalue = "current_worth", rewardtype = "Other",
                 reward = "kMixer2", rewardcategory = "station" },
    })");
    StartQuestPlayer();
    Quests().LoadQuests("odd.lua");
    PlayLevel(1);
    Quests().FinishLevel();
    // Each goal is met but no reward is given: ghost's upgrade is not in the catalogue and its
    // result text is empty, free's money is not a number so worth stays 0, and gift's unknown type
    // grants no upgrade.
    EXPECT_TRUE(Quest("ghost").IsComplete());
    EXPECT_STREQ(Quest("ghost").GetResultText(1).c_str(), "");
    EXPECT_EQ(Values().GetReal("current_worth", 0), 0.0f);
    EXPECT_TRUE(Quest("free").IsComplete());
    EXPECT_TRUE(Quest("gift").IsComplete());
    EXPECT_FALSE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
}

// A quest that is damaged (a field of the wrong type, a goal not
// understood, a value the game does not keep) could never be met: it is
// not offered, so neither the board nor the end of the level names it, and
// its slot stays its own, so the states saved beside it keep their places.
TEST_F(QuestTest, ADamagedQuestIsNotOffered) {
    AddFile("damaged.lua", R"(quests = {
        a_odd = { minlevel = 1, maxlevel = 1, threshold = "lots", compare = ">=", compvalue = "current_worth" },
        b_vague = { minlevel = 1, maxlevel = 1, threshold = 1, compare = "about", compvalue = "current_worth" },
        c_ghost = { minlevel = 1, maxlevel = 1, threshold = 1, compare = ">=", compvalue = "no_such_value" },
        d_good = { name = "quest_worth", minlevel = 1, maxlevel = 1, threshold = 500, compare = ">=",
                   compvalue = "current_worth" },
    })");
    const std::vector<uint8_t> stored = {VQuest::kComplete, VQuest::kFailed, VQuest::kComplete, VQuest::kPending};
    StartQuestPlayer(&stored);
    Quests().LoadQuests("damaged.lua");
    for (const char* damaged : {"a_odd", "b_vague", "c_ghost"}) {
        EXPECT_EQ(Quests().FindQuest(damaged), nullptr) << damaged;
    }
    // The three damaged keys sort before d_good and still hold slots 0 to 2, so d_good keeps slot
    // 3.
    EXPECT_EQ(Quest("d_good").GetSlot(), 3);
    PlayLevel(1);
    EXPECT_EQ(ActiveNames(), std::vector<std::string>{"quest_worth"});
    // Only d_good is named, missed at its last level, and only its byte changes; the stored bytes
    // of the damaged quests stay as given.
    EXPECT_STREQ(Quests().FinishLevel().c_str(), "Save up missed");
    EXPECT_EQ(StoredStates(), (std::vector<uint8_t>{VQuest::kComplete, VQuest::kFailed, VQuest::kComplete,
                                                    VQuest::kFailed}));
}

}  // namespace
