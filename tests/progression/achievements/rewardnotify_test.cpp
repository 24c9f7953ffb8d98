/*
 * Shows reward notifications through the achievement manager and runs the frame clock to follow
 * each one. A 300-pixel board slides in from the right, holds for its duration, slides out and
 * then removes itself. Each notification lists up to six achievements at 55 pixels a row. Open
 * notifications stack downward in the order they were shown, and a script without the notification
 * window shows nothing.
 */
#include "game/progression/achievements/rewardnotify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/tiledobject.h"
#include "game/progression/achievements/achievementmanager.h"
#include "tests/progression/achievements/achievementtesting.h"

namespace {

class RewardNotifyTest : public AchievementFixture {
protected:
    // Seven achievements of the fixture's kind, named a0 to a6.
    VAchievementManager::AchievementList Seven() {
        VAchievementManager::AchievementList list;
        for (int i = 0; i < 7; ++i) list.push_back(VAchievement::Create((std::string("a") += std::to_string(i)).c_str(), "", i));
        return list;
    }
    VRewardNotify* Show(int hold, size_t count = 1) {
        VAchievementManager::AchievementList list = Seven();
        // Keeps only the first count of the seven.
        list.resize(count);
        Achievements()->ShowNotification(list, hold);
        // Returns the newest open notification, or null when the manager opened none.
        return Achievements()->GetOpenNotifications().empty() ? nullptr
                                                               : Achievements()->GetOpenNotifications().back();
    }
    static float BoardX(VRewardNotify* notification) { return notification->GetBackground()->GetPosition().x; }
};

// The board holds its last item with the margin it keeps above its first.
TEST_F(RewardNotifyTest, SixItemsAtMostEachAtLeastFiftyFivePixelsHigh) {
    VRewardNotify* notification = Show(3000, 7);
    ASSERT_NE(notification, nullptr);
    const auto& items = notification->GetBackground()->GetChildList();
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < items.size(); ++i) {
        // Rows start 10 pixels down and step by 55, so the sixth sits at 10 + 5 * 55 = 285.
        EXPECT_EQ(items[i]->GetPosition().y, 10.0f + 55.0f * static_cast<float>(i));
    }
    // 10 + 330 + 10 = 350, so the seventh achievement got no row.
    EXPECT_EQ(notification->GetHeight(), 10 + 6 * 55 + 10);
    TRect board;
    notification->GetBackground()->GetArea(&board);
    EXPECT_EQ(board.bottom - board.top, 10 + 6 * 55 + 10);
    EXPECT_EQ(notification->GetWidth(), 300);
    EXPECT_EQ(notification->GetDuration(), 3000);
}

// Each step moves by the time since the phase began: the slides speed up
// and take about 100 ms over the 300-pixel board.
TEST_F(RewardNotifyTest, SlidesInHoldsForItsDurationSlidesOutAndGoes) {
    VRewardNotify* notification = Show(1000);
    ASSERT_NE(notification, nullptr);
    // It starts a full board width to the right of its place.
    EXPECT_EQ(BoardX(notification), 300);
    RunFor(48);
    // Three 16 ms frames move it 16, 32 and 48 pixels, leaving 204. Three more frames, moving 64,
    // 80 and 96, bring it to 0, so the slide ends near 96 ms.
    EXPECT_EQ(BoardX(notification), 300 - 16 - 32 - 48);
    RunFor(400);
    EXPECT_EQ(BoardX(notification), 0);
    EXPECT_EQ(notification->GetPhase(), VRewardNotify::kHold);
    RunFor(500);
    EXPECT_EQ(notification->GetPhase(), VRewardNotify::kHold);
    // The 1000 ms hold began near 96 ms, so it ends near 1096; 1148 ms have now passed.
    RunFor(200);
    EXPECT_EQ(notification->GetPhase(), VRewardNotify::kSlideOut);
    EXPECT_GT(BoardX(notification), 0);
    EXPECT_LT(BoardX(notification), 300);
    // Once off the board, the notification leaves both the manager's list and the dialog.
    RunFor(800);
    EXPECT_TRUE(Achievements()->GetOpenNotifications().empty());
    EXPECT_EQ(dialog->FindChildWindow("reward_notify", -1), nullptr);
}

TEST_F(RewardNotifyTest, AHoldFlagKeepsItUntilHideNotification) {
    // A hold of 0 means no timeout.
    VRewardNotify* notification = Show(0);
    ASSERT_NE(notification, nullptr);
    RunFor(60000);
    EXPECT_EQ(notification->GetPhase(), VRewardNotify::kHold);
    EXPECT_EQ(BoardX(notification), 0);
    Achievements()->HideNotification();
    RunFor(1000);
    EXPECT_TRUE(Achievements()->GetOpenNotifications().empty());
}

TEST_F(RewardNotifyTest, ASecondNotificationStacksBelowTheFirst) {
    VRewardNotify* first = Show(5000, 2);
    VRewardNotify* second = Show(5000, 1);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetRect().top, 10);
    // The first board is 10 + 2 * 55 + 10 = 130 high, so the second starts at 10 + 130 = 140.
    EXPECT_EQ(second->GetRect().top, 10 + (10 + 2 * 55 + 10));
    EXPECT_EQ(Achievements()->GetOpenNotifications().size(), 2u);
    // Once the first has gone, a new one takes the top place again.
    RunFor(7000);
    EXPECT_TRUE(Achievements()->GetOpenNotifications().empty());
    EXPECT_EQ(Show(5000)->GetRect().top, 10);
}

TEST_F(RewardNotifyTest, NoTransitionTimeMovesAtOnce) {
    AddFile("scripts/rewardnotify.lua",
            "MakeDialog { VRewardNotify { name = 'reward_notify', x = 490, y = 10, w = 300, h = 80,"
            " transition = 0, duration = 100, background = { x = 300, y = 0, w = 300, h = 80 } } }");
    VRewardNotify* notification = Show(100);
    ASSERT_NE(notification, nullptr);
    RunFor(16);
    // With transition 0 the board reaches its place on the first frame.
    EXPECT_EQ(BoardX(notification), 0);
    RunFor(200);
    EXPECT_TRUE(Achievements()->GetOpenNotifications().empty());
}

TEST_F(RewardNotifyTest, AScriptWithoutTheNotificationShowsNothing) {
    AddFile("scripts/rewardnotify.lua", "MakeDialog { VRewardsWindow { name = 'reward_notify' } }");
    // The script builds a window under the expected name but of another type, so nothing is shown
    // and the failure is logged.
    EXPECT_EQ(Show(100), nullptr);
    EXPECT_EQ(dialog->FindChildWindow("reward_notify", -1), nullptr);
    EXPECT_TRUE(mLog.Contains("reward_notify"));
}

}  // namespace
