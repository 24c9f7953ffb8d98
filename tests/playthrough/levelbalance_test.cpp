// The shipped levels played whole by the test player, by input only: a
// level of one kind each (one layer to a chocolate and no airship; three
// layers and the airship), each by a steady player (a click every 1.5 s of
// level time), the same player letting every third customer go, and a quick
// one (a click every 0.6 s), each with what a player who passed the earlier
// levels at their goals can buy. The steady player passes, the careless one
// does not master, the quick one masters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/levelmanager.h"
#include "tests/playthrough/levelplayer.h"

namespace {

struct BalanceCase {
    int level;
    PlayStyle style;
    // The level manager's statuses the day may end with.
    int lowest;
    int highest;
};

constexpr int kFailed = VLevelManager::kNotCompleted;
constexpr int kPassed = VLevelManager::kPassed;
constexpr int kMastered = VLevelManager::kMastered;

// Each costs about a minute of a core for its three players; the table of
// every level is bench/levelbalance_table's.
const int kSampleLevels[] = {23, 38};

std::vector<BalanceCase> BalanceCases() {
    std::vector<BalanceCase> cases;
    for (int level : kSampleLevels) {
        cases.push_back({level, kSteady, kPassed, kMastered});
        cases.push_back({level, kSteadyCareless, kFailed, kPassed});
        cases.push_back({level, kQuick, kMastered, kMastered});
    }
    return cases;
}

std::string Describe(const DayResult& day) {
    return std::to_string(day.served) + " served, " + std::to_string(day.lost) + " lost, $" +
           std::to_string(day.takings) + " of goal $" + std::to_string(day.goal) + " and mastery $" +
           std::to_string(day.mastery);
}

class LevelBalanceTest : public LevelPlayer, public testing::WithParamInterface<BalanceCase> {};

TEST_P(LevelBalanceTest, TheDayEndsAsThePlayersPaceAndCareEarn) {
    const BalanceCase& c = GetParam();
    DayResult day = PlayStoryLevel(c.level, c.style);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(day.status, c.lowest) << Describe(day);
    EXPECT_LE(day.status, c.highest) << Describe(day);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(Sample, LevelBalanceTest, testing::ValuesIn(BalanceCases()),
                         [](const testing::TestParamInfo<BalanceCase>& info) {
                             return "level" + std::to_string(info.param.level) + "_" + TestNameOf(info.param.style);
                         });

}  // namespace
