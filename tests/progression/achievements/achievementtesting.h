// The achievement tests' fixture: the achievements of a small
// "achievements.xml" and a notification script for the loaded player.
#pragma once

#include <string>

#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/achievements/rewardnotify.h"
#include "game/progression/achievements/rewardswindow.h"
#include "tests/progression/progressiontesting.h"

// Two categories and one achievement outside any; "long" comes twice.
inline const char kAchievementsXml[] =
    "<achievements>"
    "<achievementcategory name=\"adventure\">"
    "<achievement name=\"First_Sale\"><title>t_first</title><description>d_first</description>"
    "<value>num_served</value><compare>&gt;=</compare><threshold>1</threshold><medal>medal_a</medal></achievement>"
    "<achievement name=\"regulars\"><value>num_served</value><compare>greaterthan+equal</compare>"
    "<threshold>100</threshold></achievement>"
    "</achievementcategory>"
    "<achievementcategory name=\"endless\">"
    "<achievement name=\"long\"><value>endless_time</value><compare>&gt;=</compare><threshold>600</threshold>"
    "</achievement>"
    "<achievement name=\"long\"><title>t_long</title><value>endless_time</value><compare>&gt;=</compare>"
    "<threshold>900</threshold><medal>m\"x</medal><colour>ignored</colour></achievement>"
    "</achievementcategory>"
    "<achievement name=\"loose\"><value>loose_value</value><compare>&gt;</compare><threshold>0</threshold>"
    "</achievement>"
    "<unknown/>"
    "</achievements>";

// A fresh achievement manager reads this fixture's files for each test, so earned flags and loaded
// files cannot leak between tests.
class AchievementFixture : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // A skipped base setup leaves no player, so nothing after this line may run.
        if (IsSkipped()) return;
        // A manager another test left behind holds that test's file.
        ReleaseManagerSingleton<VAchievementManager>();
        // Both window types are registered before the notification script is added, so it can
        // create a VRewardNotify.
        windows()->RegisterWindowType("VRewardNotify", VRewardNotify::ClassId());
        windows()->RegisterWindowType("VRewardsWindow", VRewardsWindow::ClassId());
        AddFile("achievements.xml", kAchievementsXml);
        AddFile("scripts/rewardnotify.lua", kNotifyScript);
        // Only t_first and d_first get strings; every other title is left without a string.
        AddFile("strings/en/strings.xml", "<Workbook><Worksheet><Table>" + Row("t_first", "First sale") +
                                              Row("d_first", "Serve a customer.") + "</Table></Worksheet></Workbook>");
        StartPlayer();
    }
    // The manager is released before the base teardown, while the player it writes to still
    // exists.
    void TearDown() override {
        ReleaseManagerSingleton<VAchievementManager>();
        ProgressionTest::TearDown();
    }

    // The manager is looked up on every call, so a test that releases the singleton gets the new
    // one afterwards.
    static std::shared_ptr<VAchievementManager> Achievements() { return VAchievementManager::Get(); }

    // Category first, then name, both forwarded unchanged to the manager's lookup.
    std::shared_ptr<VAchievement> Find(const char* category, const char* name) {
        return Achievements()->GetAchievement(category, name);
    }

    // The notification's board slides in from x 300; items are 300 wide.
    static constexpr const char* kNotifyScript =
        "MakeDialog { VRewardNotify { name = 'reward_notify', x = 490, y = 10, w = 300, h = 80, transition = 300,"
        " duration = 5000, spacing = 0, background = { x = 300, y = 0, w = 300, h = 80 },"
        " item = { x = 0, y = 10, w = 300, h = 55, text = { header = { w = 200, h = 20 },"
        " description = { y = 20, w = 200, h = 30 } } } } }";
};
