// The shipped levels played whole by the test player, by input only: two
// levels of each location, each by a steady player (a click every 1.5 s of
// level time), the same player letting every third customer go, and a quick
// one (a click every 0.6 s), each with what a player who passed the earlier
// levels at their goals can buy. The steady player passes, the careless one
// does not master, the quick one masters. In endless mode every order fits
// the floor and the steady player lasts longer the easier the mode.
#include <gtest/gtest.h>

#include <algorithm>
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

// Levels early and late in each location.
const int kSampleLevels[] = {3, 8, 13, 18, 23, 28, 33, 38, 43, 48, 53, 58};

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
                             std::string style = info.param.style.name;
                             std::replace(style.begin(), style.end(), '-', '_');
                             return "level" + std::to_string(info.param.level) + "_" + style;
                         });

// Level time an endless game is played at most.
const uint32_t kEndlessLimit = 5 * 60 * 1000;

class EndlessLevelBalanceTest : public LevelPlayer {};

TEST_F(EndlessLevelBalanceTest, OrdersFitTheFloorAndTheSteadyPlayerLastsLongerTheEasierTheMode) {
    uint32_t lasted[3] = {};
    const char* const difficulties[] = {"easy", "medium", "hard"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(difficulties[mode]);
        if (mode > 0) EndTheGame();
        DayResult day = PlayEndless(difficulties[mode], kSteady, kEndlessLimit);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(day.unfitOrders, "") << "orders the floor cannot make";
        lasted[mode] = day.lasted;
    }
    EXPECT_GT(lasted[0], lasted[1]) << "easy lasted " << lasted[0] << " ms, medium " << lasted[1] << " ms";
    EXPECT_GT(lasted[1], lasted[2]) << "medium lasted " << lasted[1] << " ms, hard " << lasted[2] << " ms";
    ExpectNoScriptError();
}

}  // namespace
