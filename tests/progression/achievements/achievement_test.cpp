/*
 * Checks the achievement manager against the small file its fixture loads: how entries are
 * numbered, matched and compared, when they are earned, and where that is recorded. Each earned
 * achievement sets one byte, at its index, in the player's "achievements" binary block, and
 * appends its name to the "SweetRewardsEarnedID" game state. Values watched by achievements are
 * set through the value manager before any award is checked. Broken, empty or repeated input must
 * log exactly one line naming the file. Scripts reach the same checks and the reward notification
 * window.
 */
#include "game/progression/achievements/achievement.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/gamestate.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/quests/compare.h"
#include "game/saves/block.h"
#include "game/global/game.h"
#include "game/values/valuemanager.h"
#include "tests/progression/achievements/achievementtesting.h"

namespace {

using AchievementTest = AchievementFixture;

// Sets a watched value; the third argument is passed as false in every call here.
void SetValue(const char* name, float value) {
    VValueManager::Get()->SetValue(name, value, false);
}

// Reads the statistic as a std::string so it compares directly with literals.
std::string EarnedStatistic() {
    return TGameState::Get()->GetState("SweetRewardsEarnedID").c_str();
}

// File order gives first_sale 0, regulars 1, the first "long" 2, the second "long" 3 and loose 4.
// The second "long" replaces the first, so index 2 goes unused and only four achievements remain.
TEST_F(AchievementTest, IndicesFollowTheFileAcrossCategoriesAndADuplicateReplacesWithAnIndexOfItsOwn) {
    const struct {
        const char* category;
        const char* name;
        int index;
        float threshold;
        int flags;
    } expected[] = {
        {"adventure", "first_sale", 0, 1, kCompareGreater | kCompareEqual},
        {"adventure", "REGULARS", 1, 100, kCompareGreater | kCompareEqual},
        {"endless", "long", 3, 900, kCompareGreater | kCompareEqual},
        {"", "loose", 4, 0, kCompareGreater},
    };
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.name);
        std::shared_ptr<VAchievement> achievement = Find(entry.category, entry.name);
        ASSERT_NE(achievement, nullptr);
        EXPECT_EQ(achievement->GetIndex(), entry.index);
        EXPECT_EQ(achievement->GetThreshold(), entry.threshold);
        EXPECT_EQ(achievement->GetCompareFlags(), entry.flags);
    }
    std::shared_ptr<VAchievement> first = Find("adventure", "first_sale");
    // The stored name is lower case even though the file wrote "First_Sale".
    EXPECT_EQ(first->GetName(), "first_sale");
    EXPECT_EQ(first->GetTitle(), "t_first");
    EXPECT_EQ(first->GetDescription(), "d_first");
    EXPECT_EQ(first->GetMedal(), "medal_a");
    // The medal comes back raw here; it is escaped only in the medals XML.
    EXPECT_EQ(Find("endless", "long")->GetMedal(), "m\"x");
    // The category is part of the lookup: "long" exists only under "endless".
    EXPECT_EQ(Find("adventure", "long"), nullptr);
    VAchievementManager::AchievementList all;
    Achievements()->ListAll(all);
    EXPECT_EQ(all.size(), 4u);
}

// A "-1" or empty statistic is replaced, and any other text gets new names appended after a comma.
TEST_F(AchievementTest, NewAchievementsAreRecordedInTheStatisticsOnceEach) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"-1", "first_sale,long"},
        {"", "first_sale,long"},
        {"old", "old,first_sale,long"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.before);
        Achievements()->RevokeAll();
        TGameState::Get()->SetState("SweetRewardsEarnedID", entry.before);
        // With these values first_sale (1 or more) and long (900 or more) are met, but regulars
        // (100 or more) is not, hence two names.
        SetValue("num_served", 3);
        SetValue("endless_time", 900);
        Achievements()->AwardNewAchievements("", false, 0);
        EXPECT_EQ(EarnedStatistic(), entry.after);
        EXPECT_EQ(Achievements()->GetNewlyEarned().size(), 2u);
        // Still met, yet earned: nothing new.
        Achievements()->ShowNewAchievements(3000);
        Achievements()->AwardNewAchievements("", false, 0);
        EXPECT_EQ(EarnedStatistic(), entry.after);
        EXPECT_TRUE(Achievements()->GetNewlyEarned().empty());
    }
}

// A category filter that matches nothing awards nothing and leaves the statistic at "-1".
TEST_F(AchievementTest, AFilterChecksOnlyItsCategory) {
    SetValue("num_served", 3);
    SetValue("endless_time", 900);
    TGameState::Get()->SetState("SweetRewardsEarnedID", "-1");
    Achievements()->AwardNewAchievements("nothing", false, 0);
    EXPECT_EQ(EarnedStatistic(), "-1");
    EXPECT_FALSE(Achievements()->IsEarned("first_sale", "adventure"));

    Achievements()->AwardNewAchievements("endless", false, 0);
    EXPECT_EQ(EarnedStatistic(), "long");
    // IsEarned ignores case in the name, as lookup does.
    EXPECT_TRUE(Achievements()->IsEarned("LONG", "endless"));
    EXPECT_FALSE(Achievements()->IsEarned("first_sale", "adventure"));
}

// Byte 3 belongs to the second "long", which replaced the one at index 2.
TEST_F(AchievementTest, EarnedFlagsAreThePlayersBytesAndSurviveANewManager) {
    Achievements()->Award("first_sale", "adventure");
    Achievements()->Award("long", "endless");
    std::shared_ptr<VBinaryBlock> block = GetPlayerBinaryBlock("achievements");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ReadByte(0), 1);
    EXPECT_EQ(block->ReadByte(3), 1);
    EXPECT_EQ(block->ReadByte(1), 0);

    // Dropping the singleton makes the next Achievements() build a fresh manager, so the earned
    // flags must come back from the stored block.
    ReleaseManagerSingleton<VAchievementManager>();
    VGame::Get()->LoadUserProgress();
    EXPECT_TRUE(Achievements()->IsEarned("first_sale", "adventure"));
    EXPECT_TRUE(Achievements()->IsEarned("long", "endless"));
    EXPECT_FALSE(Achievements()->IsEarned("regulars", "adventure"));
    VAchievementManager::AchievementList earned;
    Achievements()->ListEarned(earned);
    EXPECT_EQ(earned.size(), 2u);
}

// The values file is loaded so that revoking has a watched value to reset: num_served goes from 7
// back to 0.
TEST_F(AchievementTest, RevokingClearsTheFlagAndTheWatchedValue) {
    VValueManager::Get()->Load("values.xml");
    SetValue("num_served", 7);
    Achievements()->Award("first_sale", "adventure");
    Achievements()->Revoke("first_sale", "adventure");
    EXPECT_FALSE(Achievements()->IsEarned("first_sale", "adventure"));
    EXPECT_EQ(VValueManager::Get()->GetReal("num_served", -1), 0);
    EXPECT_EQ(GetPlayerBinaryBlock("achievements")->ReadByte(0), 0);
    // Unknown ones change nothing.
    Achievements()->Award("nothing", "adventure");
    Achievements()->Revoke("first_sale", "nothing");
    EXPECT_FALSE(Achievements()->Check(5, "nothing", "adventure", true));
}

// Each call overwrites its output: "stale" becomes empty. Earned achievements without a medal add
// nothing. The medals come in index order, one line per medal, ending in CRLF, with quotes
// escaped.
TEST_F(AchievementTest, MedalsOfEarnedAchievementsOnlyWithTheirNamesEscaped) {
    TString medals("stale");
    Achievements()->GetMedalsXml(medals);
    EXPECT_EQ(medals, "");
    Achievements()->Award("regulars", "adventure");
    Achievements()->GetMedalsXml(medals);
    EXPECT_EQ(medals, "");
    Achievements()->AwardAll();
    Achievements()->GetMedalsXml(medals);
    EXPECT_EQ(std::string(medals.c_str()),
              "<medal name=\"medal_a\" per=\"type\"/>\r\n<medal name=\"m&quot;x\" per=\"type\"/>\r\n");
}

// Achievements numbered past the player's block have no byte: they read not
// earned and write nothing, also when a shorter block was stored.
TEST_F(AchievementTest, AnIndexPastTheBlockIsNeverEarnedNorWritten) {
    // This builds 101 achievements, a0 to a100; the block holds only 100 bytes, so a100 has no
    // byte.
    std::string many = "<achievements>";
    for (int i = 0; i <= 100; ++i) {
        many += "<achievement name=\"a" + std::to_string(i) + "\"><compare>=</compare></achievement>";
    }
    many += "</achievements>";
    AddFile("many.xml", many);
    Achievements()->Load("many.xml");
    Achievements()->AwardAll();
    std::shared_ptr<VBinaryBlock> block = GetPlayerBinaryBlock("achievements");
    EXPECT_EQ(block->GetSize(), 100);
    EXPECT_EQ(block->ReadByte(99), 1);
    // Reloading progress from the block shows that a100 reads not earned even after AwardAll.
    Achievements()->LoadProgress();
    EXPECT_TRUE(Achievements()->IsEarned("a99", ""));
    EXPECT_FALSE(Achievements()->IsEarned("a100", ""));

    // A stored block of only 10 bytes, all set, stands in for an older save: a9 reads earned and
    // a50 does not.
    std::string stored(10, '\1');
    Prefs().SetData(0, "achievements", stored.data(), 10, true);
    block->Load();
    Achievements()->LoadProgress();
    EXPECT_TRUE(Achievements()->IsEarned("a9", ""));
    EXPECT_FALSE(Achievements()->IsEarned("a50", ""));
    // Awarding past the stored length must not grow the block.
    Achievements()->Award("a50", "");
    EXPECT_EQ(block->GetSize(), 10);
}

// Either file leaves at most one entry, and neither can award anything.
TEST_F(AchievementTest, AMissingOrBrokenFileLeavesNoAchievements) {
    AddFile("broken.xml", "<achievements><achievement name=\"x\">");
    for (const char* file : {"absent.xml", "broken.xml"}) {
        SCOPED_TRACE(file);
        Achievements()->Load(file);
        VAchievementManager::AchievementList all;
        Achievements()->ListAll(all);
        EXPECT_LE(all.size(), 1u);
        SetValue("num_served", 3);
        Achievements()->AwardNewAchievements("", true, 0);
        EXPECT_TRUE(Achievements()->GetNewlyEarned().empty());
    }
    // The absent file is logged by its name.
    EXPECT_TRUE(mLog.Contains("absent.xml"));
}

TEST_F(AchievementTest, ADamagedAchievementOrACutFileIsLoggedNamingTheFile) {
    const std::string whole = "<value>num_served</value><compare>&gt;=</compare><threshold>1</threshold>";
    // Each damaged entry follows a good "fine" entry, so one log line must name the exact fault.
    // The last case leaves the closing tags off.
    const std::pair<std::string, const char*> cases[] = {
        {"<achievement name=\"x\"><compare>&gt;=</compare><threshold>1</threshold></achievement>",
         "achievement \"x\" is damaged: no value"},
        {"<achievement>" + whole + "</achievement>", "achievement \"\" is damaged: no name"},
        {"<achievement name=\"x\"><value>v</value><compare>about</compare></achievement>",
         "achievement \"x\" is damaged: compare \"about\""},
        {"<achievement name=\"x\"><value>v</value><compare>&gt;</compare><threshold>nan</threshold></achievement>",
         "achievement \"x\" is damaged: threshold \"nan\""},
        {"<achievement name=\"x\"><value>v</value><compare>&gt;</compare><threshold>-3</threshold></achievement>",
         "achievement \"x\" is damaged: threshold \"-3\""},
        {"<achievement name=\"x\">" + whole, "is cut short; no achievements"},
    };
    for (const auto& [element, logged] : cases) {
        // Numbering by the file count gives each case a file name of its own.
        std::string file = "damaged" + std::to_string(mFiles.size()) + ".xml";
        AddFile(file, "<achievements><achievement name=\"fine\">" + whole + "</achievement>" + element +
                          "</achievements>");
        size_t before = mLog.Count("VAchievementManager: ");
        Achievements()->Load(file.c_str());
        EXPECT_EQ(mLog.Count("VAchievementManager: "), before + 1) << logged;
        EXPECT_TRUE(mLog.Contains(file)) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(logged)) << mLog.Text();
    }
}

// Ten thousand copies of one name must produce a single log line with the count, not one line per
// copy.
TEST_F(AchievementTest, AnEmptyFileOrOneNameManyTimesIsLoggedOnceNamingTheFile) {
    const std::string whole = "<value>num_served</value><compare>&gt;=</compare><threshold>1</threshold>";
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "<achievement name=\"again\">" + whole + "</achievement>";
    const std::pair<std::string, const char*> cases[] = {
        {"", "holds no achievements"},
        {"<achievements></achievements>", "holds no achievements"},
        {"<achievements>" + many + "</achievements>", "achievement \"again\" is there 10000 times"},
    };
    for (const auto& [text, logged] : cases) {
        std::string file = "odd" + std::to_string(mFiles.size()) + ".xml";
        AddFile(file, text);
        size_t before = mLog.Count("VAchievementManager: ");
        Achievements()->Load(file.c_str());
        EXPECT_EQ(mLog.Count("VAchievementManager: "), before + 1) << logged;
        EXPECT_TRUE(mLog.Contains("VAchievementManager: " + file + ": " + logged)) << mLog.Text();
    }
    // The last of the many stands, as any repeated name does.
    VAchievementManager::AchievementList all;
    Achievements()->ListAll(all);
    EXPECT_EQ(all.size(), 1u);
}

// These are the script calls to check, show and hide; each must return an empty error string.
TEST_F(AchievementTest, ScriptsCheckShowAndHide) {
    SetValue("num_served", 3);
    EXPECT_EQ(Run("CheckAllAchievements('adventure', false, 0)"), "");
    EXPECT_TRUE(Achievements()->IsEarned("first_sale", "adventure"));
    EXPECT_EQ(Achievements()->GetNewlyEarned().size(), 1u);
    EXPECT_EQ(Run("ShowNewAchievements(0)"), "");
    EXPECT_TRUE(Achievements()->GetNewlyEarned().empty());
    ASSERT_EQ(Achievements()->GetOpenNotifications().size(), 1u);
    VRewardNotify* notification = Achievements()->GetOpenNotifications().front();
    EXPECT_EQ(notification->GetParent(), dialog);
    // After 20000 ms, far past the script's duration of 5000, the notification is still holding;
    // only HideNotification ends it.
    RunFor(20000);
    EXPECT_EQ(notification->GetPhase(), VRewardNotify::kHold);
    EXPECT_EQ(Run("HideNotification()"), "");
    // 2000 ms leaves time for the closing transition; after it the window itself is gone from the
    // dialog.
    RunFor(2000);
    EXPECT_TRUE(Achievements()->GetOpenNotifications().empty());
    EXPECT_EQ(dialog->FindChildWindow("reward_notify", -1), nullptr);
}

}  // namespace
