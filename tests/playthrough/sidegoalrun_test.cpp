// Side goals on a first run: the quick player (a click every 0.6 s) plays
// the story from its first level day after day, its save carried on as a
// player's is and the shop bought before each day as it buys. A side goal
// that counts the customers served over days and one that asks for money
// in the bank are met within their levels. Every side goal's course is
// bench/sidegoal_table's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/playthrough/levelplayer.h"

namespace {

const char* const kRunGoals[] = {"quest_regulars", "quest_nest_egg"};

class SideGoalRunTest : public LevelPlayer {};

TEST_F(SideGoalRunTest, TheQuickPlayerMeetsARunningCountAndASavingsSideGoalOnAFirstRun) {
    auto allMet = [](const std::vector<DayResult>& days) {
        for (const char* goal : kRunGoals) {
            if (SideGoalMetAt(days, goal) == 0) return false;
        }
        return true;
    };
    std::vector<DayResult> days = PlayFirstRun(1, 8, kQuick, allMet);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* goal : kRunGoals) {
        EXPECT_GT(SideGoalMetAt(days, goal), 0) << goal << " missed on the run:\n" << DescribeRun(days);
    }
    ExpectNoScriptError();
}

}  // namespace
