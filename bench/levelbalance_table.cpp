// The story levels the campaign kept its player's files before, and the
// three endless modes, played whole by the test player: by a steady player,
// the same letting every third customer go, and a quick one, each set up by
// its own run's file; the table of their days follows the runs:
//   cmake --build build --target levelbalance_table && build/bench/levelbalance_table
// --gtest_filter narrows the levels ("*level12_*"); the table has the rows
// of the days played ("counters": the most customers at the counters at
// once).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/level/levelmanager.h"
#include "tests/playthrough/levelplayer.h"

namespace {

// Level time an endless game is played at most.
const uint32_t kEndlessLimit = 10 * 60 * 1000;
const PlayStyle kStyles[] = {kSteady, kSteadyCareless, kQuick};
const char* const kDifficulties[] = {"easy", "medium", "hard"};

// The days played, by row and style.
std::map<std::pair<std::string, std::string>, DayResult>& Days() {
    static std::map<std::pair<std::string, std::string>, DayResult> days;
    return days;
}

std::string RowName(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d", level);
    return name;
}

void PrintTable() {
    std::printf("\n%-12s %-16s %6s %5s %8s %5s %8s %6s %6s %8s %9s %5s %9s\n", "level", "player", "served", "lost",
                "counters", "boxes", "takings", "combos", "goal", "mastery", "result", "side", "lasted s");
    for (const auto& [key, day] : Days()) {
        std::string side = std::to_string(SideGoalsMet(day)) + "/" + std::to_string(day.sideGoals.size());
        std::printf("%-12s %-16s %6d %5d %8d %5d %8d %6d %6d %8d %9s %5s %9u\n", key.first.c_str(),
                    key.second.c_str(), day.served, day.lost, day.mostAtCounters, day.boxes, day.takings, day.combos, day.goal,
                    day.mastery, ResultName(day), side.c_str(), day.lasted / 1000);
        if (!day.unfitOrders.empty()) std::printf("    orders the floor cannot make: %s\n", day.unfitOrders.c_str());
    }
}

class LevelTable : public LevelPlayer, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(LevelTable, Story) {
    const auto [level, style] = GetParam();
    Days()[{RowName(level), kStyles[style].name}] = PlayStoryLevel(level, kStyles[style]);
}

INSTANTIATE_TEST_SUITE_P(All, LevelTable,
                         testing::Combine(testing::ValuesIn(PlayerFileLevels()), testing::Range(0, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "level" + RowName(std::get<0>(info.param)) + "_" +
                                    TestNameOf(kStyles[std::get<1>(info.param)]);
                         });

class EndlessTable : public LevelPlayer, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EndlessTable, Endless) {
    const auto [difficulty, style] = GetParam();
    Days()[{std::string("endless ") + kDifficulties[difficulty], kStyles[style].name}] =
        PlayEndless(kDifficulties[difficulty], kStyles[style], kEndlessLimit);
}

INSTANTIATE_TEST_SUITE_P(All, EndlessTable, testing::Combine(testing::Range(0, 3), testing::Range(0, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kDifficulties[std::get<0>(info.param)]) + "_" +
                                    TestNameOf(kStyles[std::get<1>(info.param)]);
                         });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    PrintTable();
    return result;
}
