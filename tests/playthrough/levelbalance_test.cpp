// The shipped levels played whole by the test player, by input only: an
// early and a late level of each location, each by a relaxed player (a click
// every 2.5 s of level time), a steady one (1.5 s), the steady one letting
// every third customer go, a quick one (0.6 s) and a person (3.5 s), each set
// up by the player's file its own run of the story in order kept before the
// level (bank, purchases, side goals and episodes as they stood). The relaxed
// and the steady player pass, the careless one does not master, the quick one
// masters, the person, a slower one (4 s), one who slips and a newcomer
// (slow and slipping) pass within two days with at most four customers at
// the counters; on the late floors whose
// customers come in pairs the quick player meets two to four customers at
// the counters at once at the busiest moment. In endless mode every order
// fits the floor and the steady player lasts longer the easier the mode; a
// game replayed with the same input on a busy machine plays as it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "game/level/levelmanager.h"
#include "tests/playthrough/contentdigest.h"
#include "tests/playthrough/levelplayer.h"

namespace {

constexpr int kCounters = 6;

struct BalanceCase {
    int level;
    PlayStyle style;
    // The level manager's statuses the day may end with.
    int lowest;
    int highest;
    // The most customers standing at the counters at once, at the day's
    // busiest moment.
    int fewestAtCounters = 0;
    int mostAtCounters = kCounters;
    // Draws the day's luck: the airship's times, the customers' looks.
    unsigned seed = 1;
};

constexpr int kFailed = VLevelManager::kNotCompleted;
constexpr int kPassed = VLevelManager::kPassed;
constexpr int kMastered = VLevelManager::kMastered;

// The late days of the last two locations send their customers in pairs,
// at a person's pace: the story rises there by richer orders, not by a
// fuller floor. The quick player finds at least a pair (as many as the
// level's file sends together) at the counters at once at the busiest
// moment, at most four, not every counter taken, on another day's luck as
// well.
const int kPairedDays[] = {48, 49, 58, 59};
constexpr int kPairedDaysMost = 4;
constexpr unsigned kAnotherDaysLuck = 2;

// The most customers the level's file sends within a pair's gap of one
// another (percent of the day): a pair's second comes a few seconds after
// the first.
constexpr float kPairGap = 6.0f;
int CustomersSentTogether(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.xml", level);
    std::ifstream file(ContentFolder() / name);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::regex start("<start>([^<]*)</start>");
    std::vector<float> starts;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), start); found != std::sregex_iterator(); ++found) {
        starts.push_back(std::stof((*found)[1].str()));
    }
    std::sort(starts.begin(), starts.end());
    int most = 0;
    for (auto first = starts.begin(); first != starts.end(); ++first) {
        const auto past = std::upper_bound(first, starts.end(), *first + kPairGap);
        most = std::max(most, static_cast<int>(past - first));
    }
    return most;
}

// What those days are for: each sends a pair at one time at least.
TEST(PairedDaysTest, ThePairedDaysSendTheirCustomersInPairs) {
    for (int level : kPairedDays) EXPECT_GE(CustomersSentTogether(level), 2) << "level " << level;
}

// Each location's second level and its eighth, as the run reached them,
// and the last two locations' ninth. Each day costs 10-30 s of a core a
// player; the table of every level is bench/campaign_table's.
std::vector<BalanceCase> BalanceCases() {
    std::vector<int> levels;
    for (int first = 1; first <= VLevelManager::kLevelCount; first += VLevelManager::kLevelsPerLocation) {
        levels.insert(levels.end(), {first + 1, first + 7});
    }
    levels.insert(levels.end(), std::begin(kLateNinthDays), std::end(kLateNinthDays));
    std::sort(levels.begin(), levels.end());
    std::vector<BalanceCase> cases;
    for (int level : levels) {
        cases.push_back({level, kRelaxed, kPassed, kMastered});
        cases.push_back({level, kSteady, kPassed, kMastered});
        cases.push_back({level, kSteadyCareless, kFailed, kPassed});
        if (std::count(std::begin(kPairedDays), std::end(kPairedDays), level) == 0) {
            cases.push_back({level, kQuick, kMastered, kMastered});
            continue;
        }
        for (unsigned seed : {1u, kAnotherDaysLuck}) {
            cases.push_back({level, kQuick, kMastered, kMastered, CustomersSentTogether(level), kPairedDaysMost, seed});
        }
    }
    return cases;
}

std::string Describe(const DayResult& day) {
    return std::to_string(day.served) + " served, " + std::to_string(day.lost) + " lost, $" +
           std::to_string(day.takings) + " of goal $" + std::to_string(day.goal) + " and mastery $" +
           std::to_string(day.mastery);
}

class LevelBalanceTest : public LevelPlayer, public testing::WithParamInterface<BalanceCase> {
protected:
    void SetUp() override {
        mSeed = GetParam().seed;
        LevelPlayer::SetUp();
    }
};

TEST_P(LevelBalanceTest, TheDayEndsAsThePlayersPaceAndCareEarn) {
    const BalanceCase& c = GetParam();
    DayResult day = PlayStoryLevel(c.level, c.style);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(day.status, c.lowest) << Describe(day);
    EXPECT_LE(day.status, c.highest) << Describe(day);
    EXPECT_GE(day.mostAtCounters, c.fewestAtCounters) << "customers at the counters at once; " << Describe(day);
    EXPECT_LE(day.mostAtCounters, c.mostAtCounters) << "customers at the counters at once; " << Describe(day);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EarlyAndLate, LevelBalanceTest, testing::ValuesIn(BalanceCases()),
                         [](const testing::TestParamInfo<BalanceCase>& info) {
                             const unsigned seed = info.param.seed;
                             return "level" + std::to_string(info.param.level) + "_" + TestNameOf(info.param.style) +
                                    (seed == 1 ? "" : "_seed" + std::to_string(seed));
                         });

// A person, slower than the test players who plan every move, passes each
// location's second and eighth level within two days, and the floor never
// holds more customers at the counters than a person keeps up with; so do
// a slower person and one who slips, on those levels and the last two
// locations' ninth, the most crowded floors; and a newcomer, slow and
// slipping, on those and on every level of the first location, where each
// machine is met as it comes.
constexpr int kPersonsMostAtCounters = 4;

struct PersonsCase {
    int level;
    PlayStyle style;
};

std::vector<PersonsCase> PersonsCases() {
    std::vector<PersonsCase> cases;
    for (int first = 1; first <= VLevelManager::kLevelCount; first += VLevelManager::kLevelsPerLocation) {
        for (int level : {first + 1, first + 7}) {
            for (const PlayStyle& style : {kPerson, kSlow, kSlips}) cases.push_back({level, style});
        }
    }
    for (int level : kLateNinthDays) {
        for (const PlayStyle& style : {kSlow, kSlips, kNewcomer}) cases.push_back({level, style});
    }
    for (int level = 1; level <= VLevelManager::kLevelCount; ++level) {
        const int day = (level - 1) % VLevelManager::kLevelsPerLocation + 1;
        if (level <= VLevelManager::kLevelsPerLocation || day == 2 || day == 8) cases.push_back({level, kNewcomer});
    }
    return cases;
}

class PersonsBalanceTest : public LevelPlayer, public testing::WithParamInterface<PersonsCase> {};

TEST_P(PersonsBalanceTest, APersonPassesWithinTwoDays) {
    const PersonsCase& c = GetParam();
    std::vector<DayResult> days =
        PlayOnFrom(c.level, c.level, c.style, [](const std::vector<DayResult>&) { return false; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(days.empty());
    EXPECT_LE(days.size(), 2u) << DescribeRun(days);
    EXPECT_NE(days.back().status, kFailed) << DescribeRun(days);
    for (const DayResult& day : days) {
        EXPECT_LE(day.mostAtCounters, kPersonsMostAtCounters) << "customers at the counters at once; " << DescribeRun(days);
    }
    ExpectNoScriptError();
}

// The person's cases keep their names; the other styles add theirs.
INSTANTIATE_TEST_SUITE_P(EarlyAndLate, PersonsBalanceTest, testing::ValuesIn(PersonsCases()),
                         [](const testing::TestParamInfo<PersonsCase>& info) {
                             const std::string style = TestNameOf(info.param.style);
                             return "level" + std::to_string(info.param.level) +
                                    (style == kPerson.name ? "" : "_" + style);
                         });

// Level time an endless game is played at most: far longer than the
// steady player lasts on Easy.
const uint32_t kEndlessLimit = 8 * 60 * 1000;
// Level time a replayed endless game is played at most: past its first
// step up, at a minute.
const uint32_t kReplayLimit = 75 * 1000;

// What an endless day came to, as far as a replay must repeat it.
std::string DescribeEndlessDay(const DayResult& day) {
    return std::to_string(day.served) + " served, " + std::to_string(day.lost) + " lost, $" +
           std::to_string(day.takings) + " taken, $" + std::to_string(day.combos) + " of combos, " +
           std::to_string(day.lasted) + " ms played";
}

// Threads that keep cores busy while they live, as other programs on the
// machine do.
class BusyCoresWhileReplaying {
public:
    explicit BusyCoresWhileReplaying(int cores) {
        for (int core = 0; core < cores; ++core) {
            mThreads.emplace_back([this] {
                while (!mStop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyCoresWhileReplaying() {
        mStop = true;
        for (std::thread& thread : mThreads) thread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

class EndlessLevelBalanceTest : public LevelPlayer {};

TEST_F(EndlessLevelBalanceTest, OrdersFitTheFloorAndTheSteadyPlayerLastsLongerTheEasierTheMode) {
    const char* const difficulties[] = {"easy", "medium", "hard"};
    uint32_t lasted[3] = {};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(difficulties[mode]);
        if (mode > 0) {
            ASSERT_TRUE(StartAfresh());
        }
        DayResult day = PlayEndless(difficulties[mode], kSteady, kEndlessLimit);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(day.unfitOrders, "") << "orders the floor cannot make";
        lasted[mode] = day.lasted;
    }
    EXPECT_GT(lasted[0], lasted[1]) << "easy lasted " << lasted[0] << " ms, medium " << lasted[1] << " ms";
    EXPECT_GT(lasted[1], lasted[2]) << "medium lasted " << lasted[1] << " ms, hard " << lasted[2] << " ms";
    ExpectNoScriptError();
}

TEST_F(EndlessLevelBalanceTest, TheSameInputReplaysTheSameGameOnABusyMachine) {
    DayResult first = PlayEndless("hard", kSteady, kReplayLimit);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StartAfresh());
    DayResult replayed;
    {
        BusyCoresWhileReplaying busy(1);
        replayed = PlayEndless("hard", kSteady, kReplayLimit);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DescribeEndlessDay(replayed), DescribeEndlessDay(first));
    ExpectNoScriptError();
}

}  // namespace
