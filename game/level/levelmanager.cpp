/*
 * Keeps each level's goal, mastery, status and best score in a map keyed by level number. The map
 * is filled from the goals file at construction and from the player's binary blocks in
 * LoadProgress. Setters change the map first, then write the single changed entry through Store,
 * which saves the block immediately. The current and highest level live in the value manager
 * instead. RecordResult and AdvanceLevel form the end-of-level path: the first grades a score
 * against the current level's thresholds, the second moves on once that level is completed.
 */
#include "game/level/levelmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/xml/xmlnode.h"
#include "game/level/datafile.h"
#include "game/level/level.h"
#include "game/level/levelfunctions.h"
#include "game/saves/blockstore.h"
#include "game/global/game.h"
#include "game/managers/registry.h"
#include "game/scripting/mainscript.h"
#include "game/values/valuemanager.h"
#include "lua/numbercast.h"

namespace {

const char kGoalsFile[] = "levels/goals.xml";
const char kStatusBlock[] = "level_status";
const char kBestScoreBlock[] = "level_best_score";
const char kLocationScoreBlock[] = "level_score";
const char kCurrentLevelValue[] = "current_level";
const char* const kHighestLevelValue = VGame::kHighestLevelKey;

// The level's place in the per-level blocks; -1 (no place) below level 1.
int LevelIndex(int level) {
    // Level 1 maps to byte 0 and level 60 to byte 59; Store rejects -1, so levels below 1 never
    // reach a block.
    return level >= 1 ? level - 1 : -1;
}

// Writes the value at the index of the player's block and saves it;
// nothing for an index outside the count the block is made for.
template <typename T>
void Store(const char* blockName, int index, int count, void (VBinaryBlock::*write)(int, T), T value) {
    // The block is fetched only for an index in range: level 61 gives index 60 against a count of
    // 60, so nothing is written or saved.
    std::shared_ptr<VBinaryBlock> block = index >= 0 && index < count ? GetPlayerBinaryBlock(blockName) : nullptr;
    if (!block) return;
    (block.get()->*write)(index, value);
    block->Save();
}

}  // namespace

VLevelManager::VLevelManager() {
    if (lua_State* L = GetMainScriptState()) PublishLevelFunctions(L);
    LoadGoals(kGoalsFile);
}

int VLevelManager::GetLocationIndex(int level) {
    // Rounded down, so levels below 1 stay apart from the first location.
    int64_t offset = static_cast<int64_t>(level) - 1;
    // Integer division truncates toward zero, so negative offsets get their own floor formula.
    // Level 11 gives 10/10 = 1; level 0 gives offset -1 and -1 - 0/10 = -1; level -10 gives offset
    // -11 and -1 - 10/10 = -2. The 64-bit offset keeps the lowest int minus one from overflowing.
    return static_cast<int>(offset >= 0 ? offset / kLevelsPerLocation : -1 - (-1 - offset) / kLevelsPerLocation);
}

void VLevelManager::LoadGoals(const TString& fileName) {
    ReadDataFile(fileName, "levelgoals", "VLevelManager", [this](TXmlNode& goals) {
        TString name;
        TXmlNode* entry = nullptr;
        for (goals.ResetChildIterator(); goals.NextChild(name, entry);) {
            if (name != "levelgoal") continue;
            // Result makes a zeroed record for a level not seen before; a level listed twice keeps
            // the later goal and mastery.
            LevelResult& result = Result(entry->GetAttribute("level").ToInt());
            result.goal = entry->GetAttribute("goal").ToInt();
            result.mastery = entry->GetAttribute("mastery").ToInt();
        }
    });
}

void VLevelManager::ConnectToGame() {
    VRegistry<VProgressPart>::Enter(kLevels, [] { return Get(); });
}

void VLevelManager::LoadProgress() {
    std::shared_ptr<VBinaryBlock> status = GetPlayerBinaryBlock(kStatusBlock);
    std::shared_ptr<VBinaryBlock> best = GetPlayerBinaryBlock(kBestScoreBlock);
    std::shared_ptr<VBinaryBlock> scores = GetPlayerBinaryBlock(kLocationScoreBlock);
    // Every block that exists is loaded before any is read; a missing block leaves the matching
    // values in memory as they were.
    for (auto* block : {&status, &best, &scores}) {
        if (*block) (*block)->Load();
    }
    if (status) {
        // Only levels 1 to 60 are refreshed; records for other level numbers keep their in-memory
        // status.
        for (int level = 1; level <= kLevelCount; ++level) Result(level).status = status->ReadByte(level - 1);
    }
    if (best) {
        for (int level = 1; level <= kLevelCount; ++level) Result(level).bestScore = best->ReadInt(level - 1);
    }
    if (scores) {
        for (int index = 0; index < kLocationCount; ++index) mLocationScores[index] = scores->ReadInt(index);
    }
}

void VLevelManager::SetLevelStatus(int level, int status) {
    Result(level).status = status;
    // The map changes even when Store refuses the index; the status is narrowed to one byte for
    // the block.
    Store(kStatusBlock, LevelIndex(level), kLevelCount, &VBinaryBlock::WriteByte, static_cast<uint8_t>(status));
}

void VLevelManager::SetBestScore(int level, int score) {
    LevelResult& result = Result(level);
    // A score equal to or below the best changes neither the map nor the block.
    if (score <= result.bestScore) return;
    result.bestScore = score;
    Store(kBestScoreBlock, LevelIndex(level), kLevelCount, &VBinaryBlock::WriteInt, static_cast<int32_t>(score));
}

int VLevelManager::GetLocationScore(int level) const {
    auto found = mLocationScores.find(GetLocationIndex(level));
    return found == mLocationScores.end() ? 0 : found->second;
}

void VLevelManager::SetLocationScore(int level, int score) {
    int index = GetLocationIndex(level);
    // Any location index is kept in the map; Store writes only indexes 0 to 5.
    mLocationScores[index] = score;
    Store(kLocationScoreBlock, index, kLocationCount, &VBinaryBlock::WriteInt, static_cast<int32_t>(score));
}

int VLevelManager::GetCurrentLevel() const {
    return VValueManager::Get()->GetInt(kCurrentLevelValue, 0);
}

void VLevelManager::SetCurrentLevel(int level) {
    // Stored as a float value; GetCurrentLevel reads it back as an int, defaulting to 0.
    VValueManager::Get()->SetValue(kCurrentLevelValue, static_cast<float>(level), true);
}

int VLevelManager::GetHighestComplete() const {
    return VValueManager::Get()->GetInt(kHighestLevelValue, 0);
}

void VLevelManager::SetHighestComplete(int level, bool force) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Unless forced, a level not above the current highest returns early and leaves every status
    // as it is.
    if (!force && GetHighestComplete() >= level) return;
    values->SetValue(kHighestLevelValue, static_cast<float>(level), true);
    // The sweep ends at the value's maximum, but never past the levels
    // that exist (an undeclared value has the highest float as maximum).
    float maximum = values->GetMax(kHighestLevelValue);
    // A maximum of 42.7 gives a last level of 42; a maximum of 60 or more gives 60.
    int last = maximum < kLevelCount ? script::truncateNumber<int>(std::floor(maximum)) : kLevelCount;
    for (int i = 1; i <= last; ++i) {
        int status = GetLevelStatus(i);
        // With level 5: a passed level 7 is reset to not completed, a not-completed level 3
        // becomes passed, and a mastered level 4 stays mastered.
        if (i > level && status != kNotCompleted) {
            SetLevelStatus(i, kNotCompleted);
        } else if (i <= level && status == kNotCompleted) {
            SetLevelStatus(i, kPassed);
        }
    }
}

void VLevelManager::SetCurrentLevelObject(const std::shared_ptr<VLevel>& level) {
    // A null level makes 0 current; GetLevelStatus(0) then makes a zeroed record, so replaying is
    // false.
    int number = level ? level->GetNumber() : 0;
    SetCurrentLevel(number);
    mCurrentLevelObject = level;
    // Read before any result is recorded, so it reflects the status from earlier attempts.
    mReplaying = GetLevelStatus(number) != kNotCompleted;
}

int VLevelManager::RecordResult(int score, int& counted) {
    int level = GetCurrentLevel();
    int reached = kNotCompleted;
    if (mCurrentLevelObject) {
        const LevelResult& result = Result(level);
        // Mastery is tested first, so a score meeting both thresholds counts as mastered. A level
        // missing from the goals file has thresholds of 0, so any score from 0 up masters it.
        if (score >= result.mastery) {
            reached = kMastered;
        } else if (score >= result.goal) {
            reached = kPassed;
        }
        // Wide, so a corrupt best score cannot overflow the difference.
        int64_t gain = static_cast<int64_t>(score) - result.bestScore;
        // With a best of 800 on a passed level, a score of 1000 counts 200 and a score of 600
        // counts 0. Without a level object, counted is left untouched.
        counted = result.status == kNotCompleted ? score : static_cast<int>(std::clamp<int64_t>(gain, 0, INT32_MAX));
        // The status is only ever raised, never lowered.
        if (result.status < reached) SetLevelStatus(level, reached);
    }
    // Runs even without a level object, so the best score of the current level number still
    // updates.
    SetBestScore(level, score);
    return reached;
}

void VLevelManager::AdvanceLevel() {
    int level = GetCurrentLevel();
    // Nothing happens until the current level is at least passed.
    if (GetLevelStatus(level) == kNotCompleted) return;
    SetHighestComplete(level, false);
    // The guard stops the increment from overflowing at the largest int.
    SetCurrentLevel(level < INT32_MAX ? level + 1 : level);
}
