// Stores arbitrary bytes as every progress block of the player (the
// tutorials, quests, plot pages and values of each location, and the
// achievements), then loads the player's progress, which runs every
// manager's loader over them, asks each achievement, and loads quest items
// of two locations at indexes in and past the blocks: nothing may read
// outside a block or crash.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/settings/prefs.h"
#include "fuzz/fuzzgame.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/progressionhooks.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/plot/questitem.h"

namespace {

const char* const kBlocks[] = {"tutorials", "quest_block", "achievements"};
const char* const kLocationBlocks[] = {"plot_", "plot_value_", "quest_"};
const char* const kLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};
// The quest record's size and one past it.
constexpr int kQuestIndexes = 61;

// Made once per process: an item is a whole sprite, too costly to make for
// every index of every input.
const std::vector<std::shared_ptr<VQuestItem>>& QuestItems() {
    static const std::vector<std::shared_ptr<VQuestItem>> items = [] {
        std::vector<std::shared_ptr<VQuestItem>> made;
        for (int index = 0; index < kQuestIndexes; ++index) made.push_back(VQuestItem::Create("story_fuzz", index));
        return made;
    }();
    return items;
}

// A stored byte is the item's signed state; past the stored bytes the item
// keeps the state it was given, open as a new item's.
void CheckQuestState(const TString& location, int index, const uint8_t* data, int length) {
    constexpr int kOpen = 1;
    const std::shared_ptr<VQuestItem>& item = QuestItems()[index];
    item->SetState(kOpen);
    item->LoadState(location);
    int expected = index < length ? static_cast<int8_t>(data[index]) : kOpen;
    FuzzCheck(item->GetState() == expected);
}

// Every location holds the same bytes: the items read them all at a first
// location, its block read afresh, and one item reads them again after a
// change of location, which reads the other location's block in its place.
void CheckQuestStates(const uint8_t* data, int length) {
    static const TString first(kLocations[0]);
    static const TString second(kLocations[1]);
    VPlotManager::Get()->Clear();
    for (int index = 0; index < kQuestIndexes; ++index) CheckQuestState(first, index, data, length);
    CheckQuestState(second, 0, data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (ConnectProgression(), PrepareFuzzGame("progressblocks-fuzz"), true);
    (void)prepared;
    TPrefs& prefs = *VGame::Get()->GetPrefs();
    int length = static_cast<int>(size);
    for (const char* block : kBlocks) prefs.SetData(0, block, data, length, false);
    for (const char* prefix : kLocationBlocks) {
        for (const char* location : kLocations) {
            prefs.SetData(0, TString::Format("%s%s", prefix, location), data, length, false);
        }
    }
    VGame::Get()->LoadUserProgress();
    VAchievementManager::AchievementList all;
    VAchievementManager::Get()->ListAll(all);
    for (const std::shared_ptr<VAchievement>& achievement : all) {
        achievement->LoadEarned();
        FuzzCheck(achievement->IsEarned() == (achievement->GetIndex() < length && data[achievement->GetIndex()] == 1));
    }
    CheckQuestStates(data, length);
    return 0;
}
