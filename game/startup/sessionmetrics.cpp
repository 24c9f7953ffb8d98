/*
 * Declares to the game state, at start-up, the records a play session keeps. Each record is a run
 * of SetState calls in which a begin and end pair brackets the entries. The session record holds
 * the version setting and seven timers. After it comes one elapsed-time record for each of 15, 30,
 * 45 and 59 minutes.
 */
#include "game/startup/sessionmetrics.h"

#include "core/app/gamestate.h"
#include "foundation/settings/settings.h"

namespace {

const char kSessionRecord[] = "SessionData";
const char* const kSessionTimers[] = {"SessionTime",      "StoryModePlayTime", "MainMenuScreenTime",
                                      "MetaMapScreenTime", "HelpScreenTime",    "UpgradeScreenTime",
                                      "SweetRewardsScreenTime"};
// Minutes into the story at which progress is reported.
const int kCheckpoints[] = {15, 30, 45, 59};

// Example: 15 minutes makes the record "Progress-15", opened by "begin-elapsed(15)" and closed by
// "end-elapsed(15)", holding the latest story level and the story play time.
void DeclareCheckpoint(TGameState& state, int minutes) {
    TString name = TString::Format("Progress-%d", minutes);
    state.SetState(TString::Format("begin-elapsed(%d)", minutes), name);
    state.SetState("add-state", "LatestLevelStory");
    state.SetState("add-timer", "StoryModePlayTime");
    state.SetState(TString::Format("end-elapsed(%d)", minutes), name);
}

}  // namespace

void DeclareSessionMetrics() {
    TGameState* state = TGameState::Get();
    if (!state) return;
    state->SetStateInt("SessionTime", 1);
    state->SetState("begin-session", kSessionRecord);
    // The version setting is the record's one value; it is empty when the setting is unset.
    state->SetState("add-value", GetSetting(kSettingVersion, ""));
    for (const char* timer : kSessionTimers) state->SetState("add-timer", timer);
    state->SetState("end-session", kSessionRecord);
    for (int minutes : kCheckpoints) DeclareCheckpoint(*state, minutes);
}
