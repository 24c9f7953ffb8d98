/*
 * Keeps one text table of game state and a process-wide list of host handlers that may take each
 * write and filter each read. SetState writes the table first and then offers the write to each
 * handler in list order; the first handler to accept it ends the pass. GetState passes the stored
 * value through every handler's filter. The engine handles a "++" prefix by counting up from the
 * filtered current value, and handles "mute" by saving and restoring the sound manager's master
 * volume.
 */
#include "core/app/gamestate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/app/gamestatehandler.h"
#include "core/app/gamestateservices.h"
#include "foundation/log/debuglog.h"
#include "sound/soundmanager.h"

namespace {

// Set by Get and cleared by the destructor; Current only reads it.
TGameState* gInstance = nullptr;

// Made before main runs, so handlers may be added from the first moment.
std::vector<TGameStateHandler*>& Handlers() {
    static std::vector<TGameStateHandler*> handlers;
    return handlers;
}

// By index: a handler may add another while it is asked.
template <typename Query>
bool AnyHandler(Query query) {
    // The size is read again on each pass, so a handler appended during the loop is asked too, and
    // no iterator is left stale by a reallocation.
    for (size_t i = 0; i < Handlers().size(); ++i) {
        if ((Handlers()[i]->*query)()) return true;
    }
    return false;
}

}  // namespace

int StateValueToInt(const char* text) {
    // Reads decimal text with strtol: "12x" gives 12 and "abc" gives 0. A value past the int
    // range, such as "99999999999", is clamped to INT_MAX.
    long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

TGameState* TGameState::Get() {
    // Until the services exist this returns null and makes nothing.
    if (!gInstance && GetGameStateServices()) gInstance = new TGameState();
    return gInstance;
}

TGameState* TGameState::Current() {
    return gInstance;
}

TGameState::TGameState() {
    GetGameStateServices()->PublishGameStateFunctions();
}

TGameState::~TGameState() {
    // Swapping empties the shared list before any handler is deleted, so a handler added during
    // the deletions goes into a fresh list and is not deleted here.
    std::vector<TGameStateHandler*> handlers;
    handlers.swap(Handlers());
    for (TGameStateHandler* handler : handlers) delete handler;
    if (gInstance == this) gInstance = nullptr;
}

void TGameState::SetState(const TString& key, const TString& value) {
    TString name = key;
    TString stored = value;
    // "++coins" with coins reading "4" stores "5" under "coins". A count already at INT_MAX stays
    // there. The count starts from the filtered value, not the raw one.
    if (key.CharAt(0) == '+' && key.CharAt(1) == '+') {
        name = key.SubString(2);
        int count = StateValueToInt(GetState(name).c_str());
        stored = TString::Format("%d", count < INT_MAX ? count + 1 : count);
    }
    const bool isMute = name == "mute";
    // Read from the raw table before the write overwrites it; operator[] stores an empty entry,
    // which reads 0, when the key is absent.
    const bool wasMuted = isMute && StateValueToInt(mTable[name].c_str()) != 0;
    mTable[name] = stored;
    for (size_t i = 0; i < Handlers().size(); ++i) {
        // Once a handler accepts the write, no later handler is offered it and the engine's mute
        // step is skipped, but the table already holds the new value.
        if (Handlers()[i]->HandleSetState(name.c_str(), stored.c_str())) return;
    }
    if (isMute) ApplyMute(wasMuted, StateValueToInt(stored.c_str()) != 0);
}

void TGameState::SetStateInt(const TString& key, int value) {
    SetState(key, TString::Format("%d", value));
}

TString TGameState::GetState(const TString& key) {
    // An absent key is stored here as an empty value.
    TString value = mTable[key];
    for (size_t i = 0; i < Handlers().size(); ++i) {
        const char* filtered = Handlers()[i]->FilterGetState(key.c_str(), value.c_str());
        // A null result keeps the value. Each handler filters the previous handler's output.
        if (filtered) value = TString(filtered);
    }
    return value;
}

void TGameState::AddHandler(TGameStateHandler* handler) {
    std::vector<TGameStateHandler*>& handlers = Handlers();
    if (!handler) {
        DebugLog("TGameState::AddHandler: no handler given");
        return;
    }
    // The list owns its handlers, so a second copy would be deleted twice.
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end()) {
        DebugLog("TGameState::AddHandler: handler %p is already listed", static_cast<void*>(handler));
        return;
    }
    handlers.push_back(handler);
}

bool TGameState::IsGameHeld() {
    return AnyHandler(&TGameStateHandler::IsHoldingGame);
}

bool TGameState::QueryRestartMode() {
    return AnyHandler(&TGameStateHandler::QueryRestartMode);
}

bool TGameState::QueryJumpToMenu() {
    return AnyHandler(&TGameStateHandler::QueryJumpToMenu);
}

bool TGameState::QueryMuteGame() {
    return AnyHandler(&TGameStateHandler::QueryMuteGame) || StateValueToInt(GetState("mute").c_str()) != 0;
}

void TGameState::ApplyMute(bool wasMuted, bool muted) {
    TGameStateServices* services = GetGameStateServices();
    TSoundManager* sound = services ? services->GetSoundManager() : nullptr;
    // When the mute state has not changed, the saved volume stays as it was; writing "1" twice
    // does not save 0.
    if (!sound || wasMuted == muted) return;
    if (muted) {
        mSavedVolume = sound->GetMasterVolume();
        sound->SetMasterVolume(0);
    } else {
        sound->SetMasterVolume(mSavedVolume);
        mSavedVolume = 0;
    }
}
