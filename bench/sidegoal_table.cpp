// Every side goal of the story on one first run by the quick player (a click
// every 0.6 s): the story from its first level with an empty bank, the save
// carried from day to day, the shop bought before each day. A row a side
// goal: the levels it ran in, the level that met it, and what the quest
// board showed at the end of each of its days (a worth with the day's
// takings and the rewards banked); then a line a day.
//   cmake --build build --target sidegoal_table && build/bench/sidegoal_table
// --first=N starts it at a later location's first level N, with none served
// before; --last=N ends it once level N is passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/playthrough/levelplayer.h"

namespace {

int gFirstLevel = 1;
int gLastLevel = 60;

std::vector<DayResult>& Days() {
    static std::vector<DayResult> days;
    return days;
}

void PrintTable() {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> progress;
    std::map<std::string, std::pair<int, int>> span;
    for (const DayResult& day : Days()) {
        for (const SideGoalDay& goal : day.sideGoals) {
            if (!span.count(goal.name)) {
                order.push_back(goal.name);
                span[goal.name] = {day.level, day.level};
            }
            span[goal.name].second = day.level;
            progress[goal.name].push_back(std::to_string(day.level) + ": " + goal.progress);
        }
    }
    std::printf("\n%-30s %7s %7s  %s\n", "side goal", "levels", "met at", "at each day's end");
    for (const std::string& name : order) {
        int met = SideGoalMetAt(Days(), name);
        std::string levels = std::to_string(span[name].first) + "-" + std::to_string(span[name].second);
        std::string line;
        for (const std::string& day : progress[name]) line += (line.empty() ? "" : " | ") + day;
        std::printf("%-30s %7s %7s  %s\n", name.c_str(), levels.c_str(), met ? std::to_string(met).c_str() : "missed",
                    line.c_str());
    }
    std::printf("\n%s", DescribeRun(Days()).c_str());
}

class SideGoalTable : public LevelPlayer {};

TEST_F(SideGoalTable, FirstRun) {
    Days() = PlayFirstRun(gFirstLevel, gLastLevel, kQuick, [](const std::vector<DayResult>&) { return false; });
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--first=", 8) == 0) gFirstLevel = std::atoi(argv[i] + 8);
        if (std::strncmp(argv[i], "--last=", 7) == 0) gLastLevel = std::atoi(argv[i] + 7);
    }
    int result = RUN_ALL_TESTS();
    PrintTable();
    return result;
}
