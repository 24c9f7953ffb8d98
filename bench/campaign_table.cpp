// The story played in order as one first run from a new player, in eight
// styles: the person (a click every 3.5 s of level time), slow (4 s), slips
// (the person wasting a click before every eighth planned on the floor and
// making every fifteenth piece for a customer wrong), newcomer (slow, with
// the slips), relaxed (2.5 s),
// steady (1.5 s), quick (0.6 s) and careless (steady, letting every third
// customer go).
// Before each day the player shops with what the location's bank holds, as
// a person does; the money, purchases and rewards carry on, and a failed
// level is played again. A row a day played, printed as the day ends:
//   cmake --build build --target campaign_table && build/bench/campaign_table
// --gtest_filter narrows the styles ("*quick"); each style is one test, so
// several processes play the styles side by side. "earned" is what the run
// had earned in the location by the day's shop, spent or banked; "slips" the
// clicks wasted and wrong pieces made in the day.
// --keep-player-files keeps the player's file of each run before the levels
// of PlayerFileLevels in tests/playthrough/players/<style>/, where the tests
// and the level table set each player up, each beside the digest of the
// content it was kept on. --from=N plays on from the file
// kept before level N (its "earned" counts from there), --to=N stops once
// level N is passed, --seed=N draws the run's luck (the customers' kinds
// and orders) from another seed, --give-up-after=N ends the run once N days
// in a row played one level (content on which a style never passes a level).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level/levelmanager.h"
#include "tests/playthrough/contentdigest.h"
#include "tests/playthrough/levelplayer.h"

namespace {

const int kStoryLevels = 60;
const PlayStyle kCampaignStyles[] = {kPerson, kRelaxed, kSteady, kQuick, kSteadyCareless, kSlow, kSlips, kNewcomer};

std::map<std::string, std::vector<DayResult>>& Runs() {
    static std::map<std::string, std::vector<DayResult>> runs;
    return runs;
}

void PrintHeader() {
    std::printf("\n%5s %-16s %6s %4s %8s %5s %6s %7s %5s %7s %8s %5s %6s %6s %5s\n", "level", "style", "served",
                "lost", "counters", "boxes", "combos", "takings", "goal", "mastery", "result", "side", "bank", "earned",
                "slips");
    std::fflush(stdout);
}

// The day's row, out at once: a long run shows how it goes. "spent" is what
// the run spent in the location's shops before the day.
void PrintDay(const std::string& style, const DayResult& day, int& spent) {
    if ((day.level - 1) % VLevelManager::kLevelsPerLocation == 0 && day.bankBeforeShop == 0) spent = 0;
    std::string side = std::to_string(SideGoalsMet(day)) + "/" + std::to_string(day.sideGoals.size());
    std::printf("%5d %-16s %6d %4d %8d %5d %6d %7d %5d %7d %8s %5s %6d %6d %5d\n", day.level, style.c_str(),
                day.served, day.lost, day.mostAtCounters, day.boxes, day.combos, day.takings, day.goal, day.mastery,
                ResultName(day), side.c_str(), day.bankAfterShop, day.bankBeforeShop + spent, day.slips);
    spent += day.bankBeforeShop - day.bankAfterShop;
    if (!day.unfitOrders.empty()) std::printf("      orders the floor cannot make: %s\n", day.unfitOrders.c_str());
    std::fflush(stdout);
}

// Each location of each run: its days and failed days, the customers served
// and lost, the most at the counters at once, the mean layers of the
// chocolates ordered and the share of orders of two items or more.
void PrintLocations() {
    std::printf("\n%-16s %8s %4s %6s %6s %5s %8s %6s %8s\n", "style", "location", "days", "failed", "served", "lost",
                "counters", "layers", "two-item");
    for (const auto& [style, days] : Runs()) {
        std::map<int, DayResult> sums;
        std::map<int, std::pair<int, int>> dayCounts;
        for (const DayResult& day : days) {
            const int location = (day.level - 1) / VLevelManager::kLevelsPerLocation + 1;
            DayResult& sum = sums[location];
            sum.served += day.served;
            sum.lost += day.lost;
            sum.mostAtCounters = std::max(sum.mostAtCounters, day.mostAtCounters);
            sum.orders += day.orders;
            sum.twoItemOrders += day.twoItemOrders;
            sum.chocolates += day.chocolates;
            sum.layers += day.layers;
            ++dayCounts[location].first;
            dayCounts[location].second += day.status == VLevelManager::kNotCompleted ? 1 : 0;
        }
        for (const auto& [location, sum] : sums) {
            const double layers = sum.chocolates ? static_cast<double>(sum.layers) / sum.chocolates : 0.0;
            const double twoItems = sum.orders ? 100.0 * sum.twoItemOrders / sum.orders : 0.0;
            std::printf("%-16s %8d %4d %6d %6d %5d %8d %6.2f %7.1f%%\n", style.c_str(), location,
                        dayCounts[location].first, dayCounts[location].second, sum.served, sum.lost,
                        sum.mostAtCounters, layers, twoItems);
        }
    }
}

void PrintSideGoals() {
    std::printf("\n%-16s %s\n", "style", "side goals: the level each was met at");
    for (const auto& [style, days] : Runs()) {
        std::set<std::string> seen;
        std::string line;
        for (const DayResult& day : days) {
            for (const SideGoalDay& goal : day.sideGoals) {
                if (!seen.insert(goal.name).second) continue;
                int met = SideGoalMetAt(days, goal.name);
                line += " " + goal.name + " " + (met ? std::to_string(met) : std::string("missed")) + ";";
            }
        }
        std::printf("%-16s%s\n", style.c_str(), line.c_str());
    }
}

bool gKeepPlayerFiles = false;
int gFrom = 1;
int gTo = kStoryLevels;
unsigned gSeed = 1;
int gGiveUpAfter = 0;

// True once the last gGiveUpAfter days all played one level: a run stuck
// there stops instead of playing on without end.
bool StuckOnOneLevel(const std::vector<DayResult>& days) {
    const std::size_t count = static_cast<std::size_t>(gGiveUpAfter);
    if (count == 0 || days.size() < count) return false;
    return std::all_of(days.end() - gGiveUpAfter, days.end(),
                       [&](const DayResult& day) { return day.level == days.back().level; });
}

class Campaign : public LevelPlayer, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        mSeed = gSeed;
        LevelPlayer::SetUp();
    }

    // Kept before the level's first day: a failed day is played again.
    void BeforeTheDay(int level) override {
        const std::vector<int> levels = PlayerFileLevels();
        if (!gKeepPlayerFiles || std::find(levels.begin(), levels.end(), level) == levels.end()) return;
        if (!mKept.insert(level).second) return;
        const std::filesystem::path kept = PlayerFileBefore(level, Style());
        KeepPlayerFile(kept);
        // The content the run began on made the file.
        static const std::string digest = ContentDigest(ContentFolder(), BuiltContentFolder());
        std::string error;
        EXPECT_TRUE(RecordDigest(kept, digest, error)) << error;
    }

    void AfterTheDay(const DayResult& day) override { PrintDay(Style().name, day, mSpent); }

    const PlayStyle& Style() const { return kCampaignStyles[GetParam()]; }

private:
    std::set<int> mKept;
    int mSpent = 0;
};

TEST_P(Campaign, FirstRun) {
    Runs()[Style().name] = gFrom == 1 ? PlayFirstRun(1, gTo, Style(), StuckOnOneLevel)
                                      : PlayOnFrom(gFrom, gTo, Style(), StuckOnOneLevel);
}

INSTANTIATE_TEST_SUITE_P(Story, Campaign, testing::Range(0, static_cast<int>(std::size(kCampaignStyles))), [](const testing::TestParamInfo<int>& info) {
    return TestNameOf(kCampaignStyles[info.param]);
});

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        gKeepPlayerFiles = gKeepPlayerFiles || std::strcmp(argv[i], "--keep-player-files") == 0;
        std::sscanf(argv[i], "--from=%d", &gFrom);
        std::sscanf(argv[i], "--to=%d", &gTo);
        std::sscanf(argv[i], "--seed=%u", &gSeed);
        std::sscanf(argv[i], "--give-up-after=%d", &gGiveUpAfter);
    }
    PrintHeader();
    int result = RUN_ALL_TESTS();
    PrintLocations();
    PrintSideGoals();
    return result;
}
