// What the level screen tells the rest of the game: the statistics of a
// level (reset when it loads, sent in order when it ends, with the play-time
// timer of the level's play number), every click counted, the end-of-level
// text, whether the level is closing, the pre-level shop asked once, and the
// screen drawn without its customers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/platformevent.h"
#include "tests/levelscreen/levelscreentesting.h"

namespace {

class ShopWindowLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Every test here starts from current_level 1.
        WriteAsset("values.xml", "<values><value name=\"current_level\" value=\"1\"/></values>");
    }
};

// LevelSetup resets the stale TotalCustomers (9) and TrashUsedItemID (4); each setup raises the
// play number by one and records PlayTime_<play>=1.
TEST_F(ShopWindowLevelTest, LoadingALevelResetsItsStatisticsAndStartsThePlayTimeOfItsNumber) {
    TGameState::Get()->SetStateInt("TotalCustomers", 9);
    TGameState::Get()->SetStateInt("TrashUsedItemID", 4);
    records->records.clear();
    int before = ShopWindow::GetPlayNumber();
    screen->LevelSetup();
    int play = ShopWindow::GetPlayNumber();
    EXPECT_EQ(play, before + 1);
    const std::vector<std::string> expected = {
        "LevelNumber=1", "TutorialEnd=-1", "TotalCustomers=0", "TotalCustomersLost=0", "OrderCompleted=0",
        "MenuDeliveryChainPointsEarned=0", "ServiceChainPointsEarned=0", "CashPickupChainPointsEarned=0",
        "DisplayUsed=0", "TrashUsed=0", "TrashUsedItemID=-1", "TotalClicks=0", "TotalValidClicks=0",
        "SweetRewardsEarnedID=-1", "LatestLevelStory=1", "PlayTime_" + std::to_string(play) + "=1",
    };
    std::vector<std::string> keys;
    // Each key is the record's text before '='; the records found for these keys must equal
    // expected, in its order.
    for (const std::string& record : expected) keys.push_back(record.substr(0, record.find('=')));
    EXPECT_EQ(Only(*records, keys), expected);
    // A second setup starts a new play number with its own play-time record.
    screen->LevelSetup();
    EXPECT_EQ(ShopWindow::GetPlayNumber(), play + 1);
    EXPECT_EQ(State(("PlayTime_" + std::to_string(play + 1)).c_str()), "1");
}

// DoMetrics sends the level's metrics between begin-status and end-status in a fixed order, after
// PlayTime_<play>=0. The takings of 612.8 go out as 612.
TEST_F(ShopWindowLevelTest, TheMetricsOfALevelGoOutInOrder) {
    screen->LevelSetup();
    SetValue("current_level_total", 612.8f);
    records->records.clear();
    screen->DoMetrics(1, true);
    std::string play = std::to_string(ShopWindow::GetPlayNumber());
    const std::vector<std::string> expected = {
        "PlayTime_" + play + "=0",
        "begin-status=LevelCompleteStory",
        "add-state=LevelNumber",
        "add-timer=PlayTime_" + play,
        "add-value=1",
        "add-timer=DiaryTime_" + play,
        "add-timer=TutorialTime_" + play,
        "add-state=TutorialEnd",
        "add-value=612",
        "add-value=1",
        "add-state=TotalCustomers",
        "add-state=TotalCustomersLost",
        "add-state=OrderCompleted",
        "add-state=MenuDeliveryChainPointsEarned",
        "add-state=ServiceChainPointsEarned",
        "add-state=CashPickupChainPointsEarned",
        "add-state=DisplayUsed",
        "add-state=TrashUsed",
        "add-state=TrashUsedItemID",
        "add-state=TotalClicks",
        "add-state=TotalValidClicks",
        "add-state=SweetRewardsEarnedID",
        "end-status=LevelCompleteStory",
    };
    EXPECT_EQ(records->records, expected);
    records->records.clear();
    // The two values that were 1 in the first call, at positions 4 and 9, become 0.
    screen->DoMetrics(0, false);
    EXPECT_EQ(records->records.at(4), "add-value=0");
    EXPECT_EQ(records->records.at(9), "add-value=0");
}

TEST_F(ShopWindowLevelTest, EveryClickCountsWhetherItHitsASpriteOrNot) {
    screen->LevelSetup();
    // Clicks at x 5, 105 and 205 are all counted, whatever they hit.
    for (int click = 0; click < 3; ++click) screen->OnMouseDown(TPoint(5 + 100 * click, 590));
    EXPECT_EQ(State("TotalClicks"), "3");
}

// In the story, a pass gives endlevel_blurb_1 and a failure endlevel_blurb_2; endless mode gives
// endlevel_endless_blurb_1.
TEST_F(ShopWindowLevelTest, TheEndOfLevelTextIsTheBlurbOfThePassOrTheFailure) {
    screen->LevelSetup();
    EXPECT_STREQ(screen->GetEndlevelText(1).c_str(), "endlevel_blurb_1");
    EXPECT_STREQ(screen->GetEndlevelText(0).c_str(), "endlevel_blurb_2");
    PlayMode(1, 0);
    screen->LevelSetup();
    EXPECT_STREQ(screen->GetEndlevelText(0).c_str(), "endlevel_endless_blurb_1");
}

TEST_F(ShopWindowLevelTest, AStoryLevelClosesWhenItsTimeIsUpAndAnEndlessOneDoesNot) {
    EXPECT_FALSE(screen->IsLevelClosing());
    screen->LevelSetup();
    EXPECT_FALSE(screen->IsLevelClosing());
    // The level lasts 2:30, i.e. 150000 ms: it closes at 150000 but not at 149999.
    timer->SetElapsedTime(149999);
    EXPECT_FALSE(screen->IsLevelClosing());
    timer->SetElapsedTime(150000);
    EXPECT_TRUE(screen->IsLevelClosing());
    PlayMode(1, 0);
    screen->LevelSetup();
    // An endless level does not close by time, even at 900000 ms.
    timer->SetElapsedTime(900000);
    EXPECT_FALSE(screen->IsLevelClosing());
}

TEST_F(ShopWindowLevelTest, ThePrelevelShopIsAskedOnceAndItsClosingBringsThePlot) {
    // Level 1 needs no pre-level shop, and RefreshAfterUpgrades with no shop sets no plot.
    EXPECT_FALSE(screen->LevelNeedsPrelevel());
    screen->RefreshAfterUpgrades();
    EXPECT_FALSE(screen->IsPlotPending());
    WriteAsset("values.xml", "<values><value name=\"current_level\" value=\"4\"/></values>");
    WriteAsset("levels/level04.xml", LevelFile(""));
    // Level 4 needs the shop. After ReadyForPrelevel and one frame the need is gone; the next
    // RefreshAfterUpgrades sets the plot pending, and one more frame clears it.
    screen->LevelSetup();
    EXPECT_TRUE(screen->LevelNeedsPrelevel());
    screen->ReadyForPrelevel();
    Frame();
    EXPECT_FALSE(screen->LevelNeedsPrelevel());
    EXPECT_FALSE(screen->IsPlotPending());
    screen->RefreshAfterUpgrades();
    EXPECT_TRUE(screen->IsPlotPending());
    Frame();
    EXPECT_FALSE(screen->IsPlotPending());
}

TEST_F(ShopWindowLevelTest, DrawingWithoutCustomersLeavesThemAsTheyWere) {
    StartLevel();
    ASSERT_EQ(screen->GetActiveCustomers().size(), 1u);
    std::shared_ptr<VCustomer> kid = screen->GetActiveCustomers().front();
    // Drawing without customers leaves each customer's visibility as it found it, visible or
    // hidden.
    screen->DrawWithLayers();
    EXPECT_TRUE(kid->IsVisible());
    kid->SetVisible(false);
    screen->DrawWithLayers();
    EXPECT_FALSE(kid->IsVisible());
}

TEST_F(ShopWindowLevelTest, TheScreenGoingTakesTheLevelWithIt) {
    PlayMode(0, 0);
    ReplaceScreen("screen");
    screen->LevelSetup();
    EXPECT_TRUE(VGame::Get()->IsGameLoaded());
    // Releasing the dialog takes the screen with it; clearing the pointer leaves the fixture no
    // stale screen.
    dialog.reset();
    screen = nullptr;
    EXPECT_EQ(ShopWindow::GetCurrent(), nullptr);
    EXPECT_FALSE(VGame::Get()->IsGameLoaded());
}

}  // namespace
