/*
 * Settles a finished level in one of two ways. For a story level, the level manager's status
 * decides whether BankPass adds the takings and progress. For an endless level, only the time
 * played is kept. Both ways award achievement filters, hand the score to SubmitLevelScore and
 * queue the same end dialog, filled with the day's customer fields from the named values.
 */
#include "game/levelscreen/levelend.h"

#include <memory>

#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/global/earnedmedals.h"
#include "game/global/game.h"
#include "game/managers/registry.h"
#include "game/levelscreen/levelstory.h"
#include "game/values/valuemanager.h"
#include "game/texts/timertext.h"
#include "game/scripting/luacommand.h"
#include "online/qmhiscores.h"

namespace {

// Indexed by the status RecordResult answers, which is taken to lie in 0..2: fail, pass, master.
const char* const kPassLabels[] = {"endlevel_fail", "endlevel_pass", "endlevel_master"};

void Award(const char* filter) {
    VLevelStory::Get()->AwardNewAchievements(filter);
}

// Everything a completed level adds to the player's progress.
void BankPass(const VLevel& level, int status, int previous, int total) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    // The location's completion count moves only on a level's first pass, so replaying a passed
    // level leaves it unchanged.
    if (previous == VLevelManager::kNotCompleted) {
        values->AddToValue(TString::Format("completed_%s", level.GetLocation().c_str()), 1, 0, false);
    }
    // Counted once per level: a level mastered before, or passed now without mastery, adds
    // nothing.
    if (status == VLevelManager::kMastered && previous != VLevelManager::kMastered) {
        values->AddToValue("num_levels_mastered", 1, 0, false);
    }
    std::shared_ptr<VLevelStory> story = VLevelStory::Get();
    story->FinishQuestLevel();
    story->EvaluateQueuedPlot();
    // The takings go into both the lifetime worth and the location's running worth, and the
    // location score then takes the updated running worth.
    values->AddToValue("total_worth", static_cast<float>(total), 0, false);
    values->AddToValue("current_worth", static_cast<float>(total), 0, false);
    levels->SetCurrentLocationScore(values->GetInt("current_worth", 0));
    levels->AdvanceLevel();
    int next = levels->GetCurrentLevel();
    // The first level of the next location is reached by the world map.
    if (next % VLevelManager::kLevelsPerLocation == 1 && levels->GetHighestComplete() < next) {
        // Only when the next level was never completed, so replaying the levels before it does not
        // bring back the map.
        values->SetValue("do_map_transition", 1.0f, false);
    }
}

// The end dialog's fields of the day's customers: served, lost and the
// airship's boxes.
TString CustomerFields() {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    return TString::Format("served=%i, lost=%i, boxes=%i", values->GetInt("served_this_level", 0),
                           values->GetInt("angry_this_level", 0), values->GetInt("zeppelin_served_this_level", 0));
}

}  // namespace

int EndStoryLevel(const VLevel& level) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    // The number and previous status are read before RecordResult, so BankPass compares against
    // the status held before this result.
    int number = levels->GetCurrentLevel();
    int previous = levels->GetLevelStatus(number);
    int total = values->GetInt("current_level_total", 0);
    int counted = 0;
    int status = levels->RecordResult(total, counted);
    bool passed = status != VLevelManager::kNotCompleted;
    if (passed) BankPass(level, status, previous, total);
    // After the side goals, which count the day's served themselves, and
    // before the medals look at it.
    values->AddToValue("num_served", static_cast<float>(values->GetInt("served_to_bank", 0)), 0, false);
    // Zeroed once banked, so the next level's served count starts from nothing.
    values->SetValue("served_to_bank", 0, false);
    values->SaveAll();
    // The last mastery may come on any level, not only the story's last.
    if (passed) Award("endgame");
    // Checked whether the level was passed or failed.
    Award("adventure");
    // Submits the lifetime worth, with the highest completed level as its game data.
    if (passed) SubmitLevelScore(values->GetInt("total_worth", 0), levels->GetHighestComplete(), false);
    QueueLuaCommand(TString::Format(
        "DisplayDialog { 'scripts/endlevel.lua', level_pass = '%s', level_num=%i, level_status=%i, "
        "takings=%i, goal=%i, mastery=%i, %s };",
        kPassLabels[status], number, status, total, levels->GetGoalScore(number), levels->GetMasteryScore(number),
        CustomerFields().c_str()));
    return status;
}

void EndEndlessLevel(RTimer* timer) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // A null timer gives 0 and an empty time text; the elapsed value is divided down to whole
    // units, e.g. 95400 gives 95.
    int seconds = timer ? timer->GetElapsedTime() / 1000 : 0;
    values->SetValue("endless_time", static_cast<float>(seconds), false);
    Award("endless");
    Award("adventure");
    TString time = timer ? timer->GetText() : TString();
    // The game's own takings: the worth still holds a story location's bank.
    SubmitLevelScore(values->GetInt("current_level_total", 0), seconds, true);
    QueueLuaCommand(TString::Format(
        "DisplayDialog { 'scripts/endlevel.lua', level_pass = 'endlevel_endless', time = '%s', level_status=0, %s };",
        time.c_str(), CustomerFields().c_str()));
}

void SubmitLevelScore(int score, int number, bool endless) {
    VGame* game = VGame::Get();
    // Without a game or a hiscore client, nothing is submitted.
    TQmHiscores* hiscores = game ? game->GetHiscores() : nullptr;
    if (!hiscores) return;
    // Endless scores carry no medals XML.
    const TString medals = endless ? TString() : VRegistry<VEarnedMedals>::Get(VEarnedMedals::kEntry)->GetMedalsXml();
    hiscores->AddLocalScore(score, true, TString::Format("%i", number), medals);
}
