/*
 * Runs the game-state side of the message pump. BeginEvent quits when a Zylom or hosted game's
 * host window has gone. On its first call that finds a game state, it writes "sessionready". While
 * a handler holds the game, it keeps checking that the host is alive, sleeps briefly, handles one
 * host record and asks the caller's takeMessage whether to quit. DispatchHostRecord turns a host
 * user message into the "windowmessage" state. SendFullScreen posts 1 or 0 to the host window, and
 * only in hosted mode.
 */
#include "core/app/gamestatepump.h"

#include <chrono>
#include <thread>

#include "core/app/gamestate.h"
#include "core/app/gamestateservices.h"
#include "core/app/msnzylomhandler.h"
#include "foundation/text/tstring.h"
#include "platform/host/channel.h"

namespace {

constexpr auto kHoldSleep = std::chrono::milliseconds(1);

// A host window was given and no longer exists.
bool IsHostGone(TGameStateServices& services) {
    // Without a host window there is nothing to lose, so the host counts as present.
    const host::Handle window = services.GetHostWindow();
    if (window == host::kNoWindow) return false;
    host::Channel* channel = services.GetHostChannel();
    return !channel || !channel->IsAlive(window);
}

bool Quit(TPlatformEvent& event) {
    event = TPlatformEvent();
    event.type = TPlatformEvent::kQuit;
    return true;
}

}  // namespace

bool TGameStatePump::BeginEvent(TPlatformEvent& event, const TakeMessage& takeMessage) {
    TGameStateServices* services = GetGameStateServices();
    // The host check runs before the game state is touched, so a quit is reported even before any
    // state exists.
    if (services && (IsZylomMode() || services->IsHostedMode()) && IsHostGone(*services)) return Quit(event);
    TGameState* state = TGameState::Get();
    if (!mSessionAnnounced && state) {
        mSessionAnnounced = true;
        state->SetState("sessionready", "");
    }
    // A host that dies while holding the game would leave it held for ever.
    while (state && state->IsGameHeld()) {
        // In the hold loop the host is checked in every mode, not only in Zylom or hosted mode.
        if (services && IsHostGone(*services)) return Quit(event);
        std::this_thread::sleep_for(kHoldSleep);
        DispatchHostRecord();
        // A true from the caller's takeMessage becomes a quit event.
        if (takeMessage && takeMessage()) return Quit(event);
        // The holding handler may have ended the game state; Current never makes a new one, so a
        // null state ends the loop.
        state = TGameState::Current();
    }
    return false;
}

bool TGameStatePump::DispatchHostRecord() {
    TGameStateServices* services = GetGameStateServices();
    host::Channel* channel = services ? services->GetHostChannel() : nullptr;
    host::Record record;
    if (!channel || !channel->Poll(record)) return false;
    TGameState* state = TGameState::Get();
    // Only user messages are written, for example wParam 1 as "1". Any other record is still
    // consumed, and the call returns true.
    if (record.message == host::kUserMessage && state) {
        state->SetState("windowmessage", TString::Format("%d", static_cast<int32_t>(record.wParam)));
    }
    return true;
}

void TGameStatePump::SendFullScreen(bool on) {
    TGameStateServices* services = GetGameStateServices();
    if (!services || !services->IsHostedMode()) return;
    host::Channel* channel = services->GetHostChannel();
    // The full-screen state goes to the host as the message's first parameter: 1 for on, 0 for
    // off.
    if (channel) channel->Post(services->GetHostWindow(), host::kUserMessage, on ? 1 : 0, 0);
}
