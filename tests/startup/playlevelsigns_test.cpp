// The level screen's signs as a player sees them: the scores and the angry
// count, the clock on its sign, the customers' thought bubbles clear of the
// signs, and the takings' dial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/progression/quests/quest.h"
#include "tests/startup/playleveltesting.h"

namespace {

// The side goals' board names a goal at least, and shows the progress of
// each it names as it stands now.
bool BoardUpToDate(TWindow& board) {
    TText* names = CastToTText(board.FindChildWindow("txt_quest_names", -1));
    TText* status = CastToTText(board.FindChildWindow("txt_quest_status", -1));
    if (!names || !status) return false;
    const std::string shownNames = names->GetText().c_str();
    const std::string shownProgress = status->GetText().c_str();
    int named = 0;
    for (const std::shared_ptr<VQuest>& quest : VQuestManager::Get()->GetActiveQuests()) {
        if (shownNames.find(quest->GetDisplayName().c_str()) == std::string::npos) continue;
        if (shownProgress.find(quest->GetProgressText().c_str()) == std::string::npos) return false;
        ++named;
    }
    return named > 0;
}

TEST_F(PlayLevelTest, TheHighestScoresOfAnyLevelStayOnOneLineOnTheirSign) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int highest = 1;
    for (int level = 2; level <= VLevelManager::kLevelCount; ++level) {
        if (levels->GetMasteryScore(level) > levels->GetMasteryScore(highest)) highest = level;
    }
    AddFile(TString::Format("levels/level%02d.xml", highest).c_str(), "<level><location>gaberoun</location></level>");
    levels->SetCurrentLevel(highest);
    shop->LevelSetup();
    EXPECT_EQ(TextOf("mastery_score"), "$" + std::to_string(levels->GetMasteryScore(highest)));
    std::vector<TRect> shown;
    for (const char* name : {"goal_label", "goal_score", "mastery_label", "mastery_score"}) {
        TText* text = CastToTText(FindInTop(name));
        ASSERT_NE(text, nullptr) << name;
        ASSERT_NE(text->GetLayout(), nullptr) << name;
        EXPECT_EQ(text->GetLayout()->GetLines().size(), 1u) << name;
        TRect letters = LettersOf(text);
        EXPECT_TRUE(Inside(FindInTop("score_board")->GetGlobalRect(), letters)) << name;
        for (const TRect& other : shown) EXPECT_FALSE(Overlap(letters, other)) << name;
        shown.push_back(letters);
    }
}

// Endless mode starts from a pin of the map; its signs count the angry
// customers and name no goal, which it does not have.
TEST_F(PlayLevelTest, AnEndlessLevelFromItsPinShowsTheAngryCountAndNoGoal) {
    ShopWindow* shop = PlayEndlessFromItsPin();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->IsEndlessMode());
    EXPECT_EQ(TextOf("anger_score"), "0/3");
    for (const char* name : {"goal_label", "goal_score", "mastery_label", "mastery_score"}) {
        EXPECT_EQ(TextOf(name), "") << name;
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, TheStorysClockStandsOnItsSignBelowItsRim) {
    ASSERT_NE(PlayFromTheMenu(), nullptr);
    ExpectClockOnItsSign();
}

TEST_F(PlayLevelTest, TheEndlessClockStandsOnItsSignBelowItsRim) {
    ASSERT_NE(PlayEndlessFromItsPin(), nullptr);
    ExpectClockOnItsSign();
}

// The customers' thought bubbles hang in view: no sign along the top of the
// screen covers one, in the story (one quest on the board) and in endless mode.
TEST_F(PlayLevelTest, EveryCountersBubbleHangsClearOfTheSignsAlongTheTop) {
    ShopWindow* story = PlayFromTheMenu();
    ASSERT_NE(story, nullptr);
    AwaitTheDay(story);
    TWindow* quests = FindInTop("quest_window");
    ASSERT_NE(quests, nullptr);
    ASSERT_TRUE(quests->IsVisible());
    ExpectCloudsClearOf(*story, {FindInTop("clock_board"), FindInTop("score_board"),
                                 quests->FindChildWindow("background", -1)});
}

// With three quests on the board (levels 5 and 7) it still leaves every
// bubble in view, and the bought hanging lamp hangs clear of it.
TEST_F(PlayLevelTest, EveryCountersBubbleAndTheLampHangClearOfABoardOfThreeQuests) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    // Level 5 opens with an episode over the console: last.
    for (int level : {7, 5}) {
        SCOPED_TRACE(level);
        JumpToLevel(shop, level);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(VQuestManager::Get()->GetActiveQuests().size(), 3u);
        // Over the story's episode, the level screen's own board.
        TWindow* quests = shop->FindChildWindow("quest_window", -1);
        ASSERT_NE(quests, nullptr);
        ASSERT_TRUE(RunUntil([&] { return BoardUpToDate(*quests); }, 2000)) << "the board shows no goal of the level";
        ASSERT_TRUE(quests->IsVisible());
        TWindow* board = quests->FindChildWindow("background", -1);
        ExpectCloudsClearOf(*shop, {board});
        ASSERT_NE(shop->GetBackground(), nullptr);
        auto lamp = shop->GetBackground()->GetStatics().find("lamp");
        ASSERT_NE(lamp, shop->GetBackground()->GetStatics().end());
        TRect hung = lamp->second->GetBounds(shop->GetDrawState(), 0);
        EXPECT_LT(hung.left, hung.right);
        EXPECT_FALSE(Overlap(board->GetGlobalRect(), hung)) << "the lamp over the board";
    }
}

// A side goal's name and its progress are read apart on the board, whatever
// their lengths: level 25's "A flawless day" with "no angry customers"
// and, once three have walked out, "3 angry customers (none allowed)".
TEST_F(PlayLevelTest, ASideGoalsNameAndProgressNeverShareTheirLettersOnTheBoard) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    JumpToLevel(shop, 25);
    ASSERT_FALSE(HasFatalFailure());
    TWindow* quests = shop->FindChildWindow("quest_window", -1);
    ASSERT_NE(quests, nullptr);
    TText* names = CastToTText(quests->FindChildWindow("txt_quest_names", -1));
    TText* status = CastToTText(quests->FindChildWindow("txt_quest_status", -1));
    TWindow* board = quests->FindChildWindow("background", -1);
    ASSERT_TRUE(names && status && board);
    for (int angry : {0, 3}) {
        SCOPED_TRACE(angry);
        VValueManager::Get()->SetValue("angry_this_level", static_cast<float>(angry), false);
        ASSERT_TRUE(RunUntil([&] { return BoardUpToDate(*quests); }, 2000))
            << "the board was not refreshed: " << status->GetText().c_str();
        ASSERT_TRUE(quests->IsVisible());
        // The columns span one box, names from the left and progress from
        // the right: on a line both write on, their widths and a gap must fit.
        const auto& nameLines = names->GetLayout()->GetLines();
        const auto& progressLines = status->GetLayout()->GetLines();
        for (size_t line = 0; line < std::min(nameLines.size(), progressLines.size()); ++line) {
            float shared = nameLines[line]->GetWidth() + progressLines[line]->GetWidth();
            if (nameLines[line]->GetWidth() > 0 && progressLines[line]->GetWidth() > 0) {
                EXPECT_LE(shared + 8, static_cast<float>(names->GetWidth()))
                    << "line " << line << ": " << names->GetText().c_str() << " / " << status->GetText().c_str();
            }
        }
        EXPECT_TRUE(Inside(board->GetGlobalRect(), LettersOf(names)));
        EXPECT_TRUE(Inside(board->GetGlobalRect(), LettersOf(status)));
    }
    ExpectCloudsClearOf(*shop, {board});
}

TEST_F(PlayLevelTest, EveryCountersBubbleHangsClearOfEndlessModesSigns) {
    ShopWindow* endless = PlayEndlessFromItsPin();
    ASSERT_NE(endless, nullptr);
    ExpectCloudsClearOf(*endless, {FindInTop("clock_board"), FindInTop("score_board"), FindInTop("register_board")});
}

// The takings' dial fills to the goal on one face and toward mastery on
// another: the face under the needle tells which, and the needle shows the
// share of the leg it is on.
TEST_F(PlayLevelTest, TheTakingsDialShowsEachLegOnItsOwnFace) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    const auto faceUnderTheNeedle = [&]() -> std::string {
        TWindow* dial = FindInTop("dialPower");
        TWindow* gauge = FindInTop("progress_gauge");
        if (!dial || !gauge) return "(no dial or gauge)";
        TRect needle = dial->GetGlobalRect();
        TPoint centre((needle.left + needle.right) / 2, (needle.top + needle.bottom) / 2);
        for (TWindow* face : gauge->GetChildren()) {
            if (face->IsVisible() && face->GetGlobalRect().Contains(centre)) return face->GetName().c_str();
        }
        return "(no face)";
    };
    // Takings to half of each leg, as the goals file sets the level's.
    const int goal = VLevelManager::Get()->GetCurrentGoal();
    const int mastery = VLevelManager::Get()->GetCurrentMastery();
    const int halfTheGoal = goal / 2;
    const int halfwayToMastery = goal + (mastery - goal) / 2;
    const std::string empty = faceUnderTheNeedle();
    OpenConsole();
    // The cheat adds to the takings.
    Cheat(TString::Format("cheat 3 %i", halfTheGoal).c_str());
    RunFor(100);
    const std::string goalLeg = faceUnderTheNeedle();
    auto* dial = dynamic_cast<KDial*>(FindInTop("dialPower"));
    ASSERT_NE(dial, nullptr);
    EXPECT_FLOAT_EQ(dial->GetValue(), static_cast<float>(halfTheGoal) / static_cast<float>(goal));
    Cheat(TString::Format("cheat 3 %i", halfwayToMastery - halfTheGoal).c_str());
    RunFor(100);
    const std::string masteryLeg = faceUnderTheNeedle();
    EXPECT_FLOAT_EQ(dial->GetValue(),
                    static_cast<float>(halfwayToMastery - goal) / static_cast<float>(mastery - goal));
    EXPECT_EQ(empty, goalLeg);
    EXPECT_NE(goalLeg.front(), '(') << goalLeg;
    EXPECT_NE(masteryLeg.front(), '(') << masteryLeg;
    EXPECT_NE(goalLeg, masteryLeg) << "both legs show the same face";
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The sign beside the dial marks each leg reached: a bar short of the goal,
// a tick once the goal is reached and a star once mastery is passed.
TEST_F(PlayLevelTest, TheSignBesideTheDialMarksTheGoalAndMasteryReached) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    const auto signShown = [&]() -> std::string {
        TWindow* gauge = FindInTop("progress_gauge");
        TWindow* dial = FindInTop("dialPower");
        if (!gauge || !dial) return "(no gauge)";
        // Right of the dial, in the middle of the gauge's height.
        const TRect whole = gauge->GetGlobalRect();
        const TPoint sign(dial->GetGlobalRect().right + 8, (whole.top + whole.bottom) / 2);
        // Drawn after the gauge, over its coin.
        TWindow* star = FindInTop("gauge_mastered");
        if (star && star->IsVisible() && star->GetGlobalRect().Contains(sign)) return "gauge_mastered";
        std::string shown;
        for (TWindow* part : gauge->GetChildren()) {
            if (part->IsVisible() && part->GetGlobalRect().Contains(sign)) shown += part->GetName().c_str();
        }
        return shown.empty() ? "(no sign)" : shown;
    };
    const int goal = VLevelManager::Get()->GetCurrentGoal();
    const int mastery = VLevelManager::Get()->GetCurrentMastery();
    const struct {
        const char* what;
        int takings;
        const char* sign;
    } legs[] = {{"half the goal", goal / 2, "gauge_below"},
                {"the goal reached", goal, "gauge_past"},
                {"mastery passed", mastery + 1, "gauge_mastered"}};
    OpenConsole();
    int banked = 0;
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.what);
        // The cheat adds to the takings.
        Cheat(TString::Format("cheat 3 %i", leg.takings - banked).c_str());
        banked = leg.takings;
        RunFor(100);
        EXPECT_EQ(signShown(), leg.sign);
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

}  // namespace
