/*
 * Keeps one shared portal state for a game run inside a host page, fed by key writes to the game
 * state and read back through the game's queries. TMsnZylomHandler::HandleSetState routes each
 * known key to an action through a table, but runs the action only once an Install function has
 * set msnMode or zylomMode. FilterGetState answers reads of systemmode and restartbutton. The
 * actions post text events to the host window, pause and restart the portal clock, and rerun the
 * sound rule, which mutes or restores the master volume from the combined flags. QueryRestartMode
 * and QueryJumpToMenu each consume a one-shot request set earlier by a host message or a new game.
 */
#include "core/app/msnzylomhandler.h"

#include <cstring>
#include <string_view>

#include "core/app/gamestate.h"
#include "core/app/gamestateservices.h"
#include "foundation/tasks/clock.h"
#include "foundation/text/tstring.h"
#include "platform/host/textmessage.h"
#include "platform/os/timer.h"
#include "sound/soundmanager.h"

namespace {

// Minimum milliseconds between two score broadcasts; OnScore drops any score that comes sooner.
constexpr uint32_t kBroadcastInterval = 5000;
constexpr std::string_view kIntervalOption = "-com_interval";
// The value follows the option's name and one separator character.
constexpr size_t kIntervalValueOffset = kIntervalOption.size() + 1;

// Every portal flag lives in one value, so ResetPortalState can restore all the defaults with a
// single assignment.
struct PortalState {
    bool msnMode = false;
    bool zylomMode = false;
    bool broadcasting = false;     // score broadcasts allowed; msn plays sound only then
    bool readyAnnounced = false;
    bool menuRequest = false;
    bool restartRequest = false;
    bool restartModeMark = false;  // the menu was asked for: the next new game is no restart
    bool hostMenuOpen = false;
    bool gamePaused = false;
    bool hostPaused = false;
    // hostPauseStart is the platform time at which the current host pause began; hostPausedTotal
    // sums only the host pauses that have ended.
    uint32_t hostPauseStart = 0;
    uint32_t hostPausedTotal = 0;
    bool gameMute = false;
    bool soundMuted = false;       // muted by this handler
    // The master volume from before this handler muted it; it is restored, then zeroed, when sound
    // may play again.
    float savedVolume = 0;
    // Breaks since the last new game, so the first GameBreak event after a new game carries 1.
    int breakCount = 0;
    uint32_t lastBroadcast = 0;
    // -1 means no interval; only OnCommandLine in zylomMode sets another value.
    int restartInterval = -1;      // seconds
    TClock clock;                  // game time as the portal sees it
};

PortalState gPortal;

bool InPortalMode() {
    return gPortal.msnMode || gPortal.zylomMode;
}

int ClockSeconds() {
    return gPortal.clock.GetTime() / 1000;
}

// Strictly after the interval: with restartInterval 60 the button shows from clock second 61
// (61000 ms / 1000 = 61 > 60), and with -1 it never shows.
bool IsRestartDue() {
    return gPortal.restartInterval >= 0 && ClockSeconds() > gPortal.restartInterval;
}

// Works out from every pause, menu and mute flag whether sound should play, and changes the volume
// only on a transition, so repeated calls do nothing and never overwrite the saved volume with the
// muted 0.
void RunSoundRule() {
    TGameStateServices* services = GetGameStateServices();
    TSoundManager* sound = services ? services->GetSoundManager() : nullptr;
    if (!sound) return;
    // In msnMode sound also needs broadcasting, which is off after game over and after a jump to
    // the menu.
    const bool shouldPlay = !gPortal.hostMenuOpen && !gPortal.gamePaused && !gPortal.hostPaused &&
                            !gPortal.gameMute && (!gPortal.msnMode || gPortal.broadcasting);
    if (shouldPlay && gPortal.soundMuted) {
        sound->SetMasterVolume(gPortal.savedVolume);
        gPortal.savedVolume = 0;
        gPortal.soundMuted = false;
    } else if (!shouldPlay && !gPortal.soundMuted) {
        gPortal.savedVolume = sound->GetMasterVolume();
        sound->SetMasterVolume(0);
        gPortal.soundMuted = true;
    }
}

// The start time is recorded even when the game is already paused, so the whole host pause is
// counted; in that case the game's own pause has already stopped the clock.
void BeginHostPause() {
    if (gPortal.hostPaused) return;
    gPortal.hostPaused = true;
    gPortal.hostPauseStart = os::TimeMilliseconds();
    if (gPortal.gamePaused) return;
    gPortal.clock.Pause();
    TGameStateServices* services = GetGameStateServices();
    if (!services) return;
    services->ShowSystemCursor(false);
    services->SetArrowCursor();
}

void EndHostPause() {
    if (!gPortal.hostPaused) return;
    gPortal.hostPaused = false;
    // The unsigned difference stays right across the platform counter's wrap.
    gPortal.hostPausedTotal += os::TimeMilliseconds() - gPortal.hostPauseStart;
    // While the game itself is paused, the clock keeps standing until OnPause resumes it.
    if (gPortal.gamePaused) return;
    gPortal.clock.Start();
    TGameStateServices* services = GetGameStateServices();
    if (!services) return;
    services->RestoreCursor();
    services->ShowSystemCursor(true);
    services->UpdateSystemCursor();
}

// A portal-hosted run ("-pq=") posts nothing and allows broadcasts. Without
// a host nothing is posted and no host pause begins, as nobody would end it.
void PostEvent(const TString& text, bool withPause) {
    TGameStateServices* services = GetGameStateServices();
    if (services && services->IsHostedMode()) {
        gPortal.broadcasting = true;
        return;
    }
    host::Channel* channel = services ? services->GetHostChannel() : nullptr;
    const host::Handle window = services ? services->GetHostWindow() : host::kNoWindow;
    const bool hasHost = channel && window != host::kNoWindow;
    if (hasHost) host::PostTextMessage(*channel, window, text.c_str());
    // Only msnMode without zylomMode waits on the host after an event, and only when the event was
    // actually posted.
    if (withPause && hasHost && gPortal.msnMode && !gPortal.zylomMode) BeginHostPause();
    RunSoundRule();
}

// A new game with no menu jump pending sets restartRequest for QueryRestartMode to report; after a
// menu jump the mark is spent instead.
void StartNewGame() {
    gPortal.broadcasting = true;
    gPortal.lastBroadcast = 0;
    gPortal.gamePaused = false;
    // The host pause ends before the reset, so its time is still added to hostPausedTotal and the
    // clock then starts again from zero.
    EndHostPause();
    gPortal.clock.Reset();
    gPortal.clock.Start();
    gPortal.breakCount = 0;
    if (gPortal.restartModeMark) {
        gPortal.restartModeMark = false;
    } else {
        gPortal.restartRequest = true;
    }
}

// Numbers outside the handled cases change no flag but still rerun the sound rule.
void OnHostMessage(int number) {
    TGameStateServices* services = GetGameStateServices();
    switch (number) {
    case 1: gPortal.menuRequest = true; break;
    case 2: gPortal.hostMenuOpen = true; break;
    case 3: gPortal.hostMenuOpen = false; break;
    case 4:
        if (services && services->IsHostedMode() && services->HasMouseCapture()) services->ReleaseMouseCapture();
        BeginHostPause();
        break;
    case 5:
    case 6:
    case 9:
    case 10: EndHostPause(); break;
    case 7: StartNewGame(); break;
    case 8: gPortal.restartRequest = true; break;
    default: break;
    }
    RunSoundRule();
}

void OnWindowMessage(const char* value) {
    OnHostMessage(StateValueToInt(value));
}

void OnSessionReady(const char*) {
    // Announced once per run; later writes of this key do nothing until ResetPortalState.
    if (gPortal.readyAnnounced) return;
    gPortal.readyAnnounced = true;
    PostEvent("SessionReady(\"<data></data>\")", true);
}

// The value starts one separator character after the option's name; an
// option with nothing after it gives no interval.
void OnCommandLine(const char* value) {
    // Only zylomMode reads an interval; in msnMode the line is ignored and restartInterval keeps
    // its value.
    if (!gPortal.zylomMode) return;
    const char* option = std::strstr(value, kIntervalOption.data());
    // With "-com_interval=90" the value is parsed from "90"; "-com_interval" alone, or followed
    // only by the separator, gives -1.
    if (!option || std::strlen(option) <= kIntervalValueOffset) {
        gPortal.restartInterval = -1;
        return;
    }
    gPortal.restartInterval = StateValueToInt(option + kIntervalValueOffset);
}

void OnPause(const char* value) {
    const bool paused = StateValueToInt(value) != 0;
    // A repeated write of the same state does nothing, so the clock is never paused or started
    // twice.
    if (paused == gPortal.gamePaused) return;
    gPortal.gamePaused = paused;
    // During a host pause the clock already stands, so only the flag changes; EndHostPause then
    // leaves the clock stopped while the game is still paused.
    if (!gPortal.hostPaused) {
        if (paused) {
            gPortal.clock.Pause();
        } else {
            gPortal.clock.Start();
        }
        if (gPortal.zylomMode) {
            PostEvent(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")", true);
        }
    }
    RunSoundRule();
}

void OnMute(const char* value) {
    gPortal.gameMute = StateValueToInt(value) != 0;
    RunSoundRule();
}

void OnBreak(const char*) {
    ++gPortal.breakCount;
    PostEvent(TString::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", gPortal.breakCount), true);
}

// The difference of two tick counts stays right across the counter's wrap.
void OnScore(const char* value) {
    if (!gPortal.broadcasting) return;
    const uint32_t now = os::TimeMilliseconds();
    // A score at 12000 ms, coming after one sent at 9000 ms, is dropped because 3000 < 5000.
    if (now - gPortal.lastBroadcast < kBroadcastInterval) return;
    gPortal.lastBroadcast = now;
    PostEvent(TString::Format("ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")",
                              long(StateValueToInt(value)), long(ClockSeconds())),
              false);
}

void OnGameMode(const char* value) {
    PostEvent(TString::Format("GameReady(\"<data><mode>%s</mode></data>\")", value), true);
}

void OnGameOver(const char*) {
    // Stops score broadcasts, and in msnMode the sound too, until a new game or a restart sets
    // broadcasting again.
    gPortal.broadcasting = false;
    PostEvent("GameEnd(\"<gamedata></gamedata>\")", true);
}

struct KeyAction {
    const char* key;
    void (*action)(const char* value);
    bool taken;  // the write goes no further, in a portal mode or not
};

// Looked up by exact key; keys not listed make HandleSetState return false.
const KeyAction kKeyActions[] = {
    {"windowmessage", &OnWindowMessage, true},
    {"sessionready", &OnSessionReady, true},
    {"cmdline", &OnCommandLine, false},
    {"pause", &OnPause, false},
    {"mute", &OnMute, true},
    {"breaknow", &OnBreak, false},
    {"score", &OnScore, false},
    {"gamemode", &OnGameMode, false},
    {"gameover", &OnGameOver, false},
};

void Install() {
    TGameState::Get();
    TGameState::AddHandler(new TMsnZylomHandler());
}

}  // namespace

bool TMsnZylomHandler::HandleSetState(const char* key, const char* value) {
    for (const KeyAction& entry : kKeyActions) {
        if (std::strcmp(key, entry.key) != 0) continue;
        // Outside a portal mode the action is skipped, but the entry's taken flag is still
        // returned.
        if (InPortalMode()) entry.action(value);
        return entry.taken;
    }
    return false;
}

const char* TMsnZylomHandler::FilterGetState(const char* key, const char* value) {
    if (std::strcmp(key, "systemmode") == 0) {
        if (gPortal.msnMode) return "msn";
        if (gPortal.zylomMode) return "zylom";
        return value;
    }
    // Answered from the portal clock alone, whatever value the game holds.
    if (std::strcmp(key, "restartbutton") == 0) return IsRestartDue() ? "1" : "0";
    return value;
}

bool TMsnZylomHandler::QueryRestartMode() {
    // One-shot: the request is cleared as it is reported, and broadcasts resume for the restarted
    // game.
    if (!InPortalMode() || !gPortal.restartRequest) return false;
    gPortal.restartRequest = false;
    gPortal.broadcasting = true;
    RunSoundRule();
    return true;
}

bool TMsnZylomHandler::QueryJumpToMenu() {
    if (!InPortalMode() || !gPortal.menuRequest) return false;
    gPortal.menuRequest = false;
    // The next StartNewGame then counts as no restart.
    gPortal.restartModeMark = true;
    gPortal.broadcasting = false;
    RunSoundRule();
    return true;
}

bool TMsnZylomHandler::QueryMuteGame() {
    return gPortal.gameMute;
}

bool TMsnZylomHandler::IsHoldingGame() {
    return InPortalMode() && gPortal.hostPaused;
}

void InstallMsnHandler() {
    gPortal.msnMode = true;
    Install();
}

void InstallZylomHandler() {
    gPortal.zylomMode = true;
    Install();
}

bool IsMsnMode() {
    return gPortal.msnMode;
}

bool IsZylomMode() {
    return gPortal.zylomMode;
}

// Only host pauses that have ended are counted; a pause still running adds its time when it ends.
uint32_t GetHostPausedTime() {
    return InPortalMode() ? gPortal.hostPausedTotal : 0;
}

// The fresh value resets every flag, counter and the clock, the two modes included.
void ResetPortalState() {
    gPortal = PortalState();
}
