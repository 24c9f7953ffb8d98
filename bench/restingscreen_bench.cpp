// Screens at rest: the real game (started by its own main routine on the
// build's content, headless) left alone on the main menu and on the upgrade
// shop before the fourth level, each after it settled. One idle tick per
// iteration, as the game's loop runs it: the events, the task list's idle
// pass, the window manager's idle work and frame, then the wait the game
// asks for until its next due work, which here moves the game's clock on
// instead of sleeping. "tick_us" is this thread's processor time per tick
// (read once before the ticks and once after, so that reading it costs the
// ticks nothing), "core_share" that time over the game time passed: the
// share of a core the screen takes at rest. A screen at rest,
// whatever it holds, is to cost no more than the menu: the shop's case
// prints its share over the menu's ("over_menu") when the menu ran first in
// the process.
#include <benchmark/benchmark.h>

#include <ctime>

#include "gamebenchmain.h"
#include "gamelevel.h"

namespace {

os::FakeTimer gTimer{5000};
benchmark::State* gState = nullptr;
// Which screen the run measures.
bool gShop = false;
// The menu's share of a core, once measured.
double gMenuShare = 0;
// Game time the game waited for since the last look.
uint32_t gWaited = 0;

// Game time a screen is left alone before it is measured.
constexpr uint32_t kSettle = 3000;
// The level whose upgrade shop is measured: the first that opens one.
constexpr int kShopLevel = 4;

double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

void WaitOnTheGameClock(uint32_t milliseconds) {
    gTimer.Advance(milliseconds);
    gWaited += milliseconds;
}

bool OpenScreen(TGameLevel& game) {
    if (!game.OpenMenu()) return false;
    if (gShop && !(game.StartLevel(kShopLevel) && game.RunUntil([] { return TGameLevel::Shown("prelevel"); }, 10000)))
        return false;
    for (uint32_t passed = 0; passed < kSettle; passed += TGameLevel::kPass) game.Pass();
    return true;
}

// One tick as the game's loop runs it: events until the idle, and its
// handling.
bool Tick(TPlatform* platform) {
    TPlatformEvent event;
    do {
        platform->GetEvent(event);
        if (event.type == TPlatformEvent::kQuit) return false;
        HandleGameEvent(platform, event);
    } while (event.type != TPlatformEvent::kIdle);
    return true;
}

void MeasureTicks(benchmark::State& state, TPlatform* platform) {
    platform->GetData().SetSleepFunction(WaitOnTheGameClock);
    gWaited = 0;
    double start = ThreadMicroseconds();
    for (auto _ : state) {
        if (!Tick(platform)) {
            state.SkipWithError("the game quit");
            return;
        }
    }
    double spent = ThreadMicroseconds() - start;
    state.counters["tick_us"] = spent / static_cast<double>(state.iterations());
    double share = gWaited > 0 ? spent / (gWaited * 1e3) : 1;
    state.counters["core_share"] = share;
    state.counters["ticks_per_s"] = gWaited > 0 ? state.iterations() * 1e3 / gWaited : 0;
    if (!gShop) gMenuShare = share;
    if (gShop && gMenuShare > 0) state.counters["over_menu"] = share / gMenuShare;
}

int ScreenAtRest(TPlatform* platform, const TString& /*commandLine*/) {
    TGameSession session;
    GameMainSetUp(platform, session);
    // The ticks that open the screen move the clock on themselves.
    platform->GetData().SetSleepFunction([](uint32_t) {});
    TGameLevel game(platform, gTimer);
    benchmark::State& state = *gState;
    if (OpenScreen(game)) {
        MeasureTicks(state, platform);
    } else {
        state.SkipWithError("the screen did not open");
    }
    platform->GetData().SetSleepFunction([](uint32_t) {});
    EndGame(platform, session);
    return 0;
}

void BM_ScreenAtRest(benchmark::State& state) {
    gState = &state;
    gShop = state.range(0) != 0;
    state.SetLabel(gShop ? "upgrade shop" : "main menu");
    RunGameWith(gTimer, ScreenAtRest);
}
BENCHMARK(BM_ScreenAtRest)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv, "restingscreen-bench");
}
