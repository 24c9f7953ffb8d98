// The level screen's frame. On the recording device (the engine's own work;
// median and 99th percentile printed): the shipped first level's floor with
// its counters, the player walking between the far counters, eight customers
// waiting and the HUD, one 16 ms tick of the screen and one frame of its
// window tree per iteration. On OpenGL: the real game's level screen of
// levels 1 and 60 (see gamelevel.h), one frame per iteration with its
// present, as played and drawn whole (the statistics overlay shown), the
// last frame's counts by group printed. Runs headless unless
// SDL_VIDEODRIVER says otherwise (x11 under a virtual display measures the
// present's scaling to a full screen too). Last the set-up of the first
// level with the most customers a level file holds, and a tick of the
// screen with a few and with the most customers still to come.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gamebenchmain.h"
#include "game/level/level.h"
#include "gamelevel.h"
#include "glwindow.h"
#include "platform/display/recording/recordingdevice.h"
#include "shoplevel.h"

namespace {

void BM_LevelFrameOnRecordingDevice(benchmark::State& state) {
    display::RecordingDevice device;
    Level level(device, reinterpret_cast<SDL_Window*>(&device));
    if (!LevelLoaded(state, level)) return;
    RecordFrames(state, device, [&] { level.Frame(); });
}
BENCHMARK(BM_LevelFrameOnRecordingDevice)->Unit(benchmark::kMillisecond)->Iterations(3000);

// The shipped first level at the most a level file holds: its thousand
// customers over 29 minutes, from set-up to the start of its clock.
std::string FirstLevelAtTheLimit() {
    std::ifstream in(VANDERMOOT_ASSETS "/levels/level01.xml", std::ios::binary);
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    level.replace(level.find("<minutes>2<"), 11, "<minutes>29<");
    std::string more;
    for (int customer = 4; customer < VLevel::kMaxCustomers; ++customer) {
        more += "<customer><type>sailor</type><start>" + std::to_string(customer % 100) + "</start></customer>";
    }
    return level.insert(level.rfind("</level>"), more);
}

void BM_LevelAtTheLimitSetUp(benchmark::State& state) {
    display::RecordingDevice device;
    const std::string levelFile = FirstLevelAtTheLimit();
    for (auto _ : state) {
        auto level = std::make_unique<Level>(device, reinterpret_cast<SDL_Window*>(&device), levelFile);
        const std::shared_ptr<ZqLevel>& loaded = level->GetScreen()->GetLevel();
        bool whole = loaded && loaded->GetCustomers().size() == VLevel::kMaxCustomers;
        // Closing the level is not its set-up.
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the level at the limit did not load");
            return;
        }
    }
}
BENCHMARK(BM_LevelAtTheLimitSetUp)->Unit(benchmark::kMillisecond)->Iterations(3);

// The shipped first level made 29 minutes long, with customers more
// waiting for the middle of it, as many as asked and the file holds.
std::string FirstLevelWithWaiting(int asked) {
    std::ifstream in(VANDERMOOT_ASSETS "/levels/level01.xml", std::ios::binary);
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    level.replace(level.find("<minutes>2<"), 11, "<minutes>29<");
    int room = VLevel::kMaxCustomers;
    for (size_t at = level.find("<customer>"); at != std::string::npos; at = level.find("<customer>", at + 1)) --room;
    std::string more;
    for (int customer = 0; customer < std::min(asked, room); ++customer) {
        more += "<customer><type>sailor</type><start>50</start></customer>";
    }
    return level.insert(level.rfind("</level>"), more);
}

// One 16 ms tick of the level screen (no frame drawn) with a few and with
// the most customers still to come; "waiting" counts them.
void BM_LevelTickWithCustomersWaiting(benchmark::State& state) {
    display::RecordingDevice device;
    Level level(device, reinterpret_cast<SDL_Window*>(&device), FirstLevelWithWaiting(static_cast<int>(state.range(0))));
    if (!LevelLoaded(state, level)) return;
    RecordFrames(state, device, [&] { level.Tick(); });
    state.counters["waiting"] = static_cast<double>(level.GetScreen()->GetPendingCustomers().size());
}
BENCHMARK(BM_LevelTickWithCustomersWaiting)
    ->Arg(9)
    ->Arg(VLevel::kMaxCustomers)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

os::FakeTimer gTimer{5000};
benchmark::State* gState = nullptr;
int gLevel = 1;
// With the statistics overlay shown every frame is drawn whole.
bool gWholeFrames = false;

// The last frame's counts, its groups in a table of their own.
void ReportFrame(benchmark::State& state, const display::FrameStats& frame) {
    double screen = kWidth * kHeight;
    state.counters["draws"] = frame.drawCalls;
    state.counters["binds"] = frame.textureBinds;
    state.counters["targets"] = frame.targetSwitches;
    state.counters["passes"] = frame.fullScreenPasses;
    state.counters["fill"] = frame.pixelsFilled / screen;
    std::printf("level %d, the last frame by group:\n%-28s %6s %6s %7s\n", gLevel, "group", "draws", "binds", "fill");
    for (const display::FrameGroup& group : frame.groups) {
        std::printf("%-28s %6d %6d %6.2fx\n", group.name.empty() ? "(unnamed)" : group.name.c_str(),
                    group.drawCalls, group.textureBinds, group.pixelsFilled / screen);
    }
}

int LevelFrames(TPlatform* platform, const TString& /*commandLine*/) {
    TGameSession session;
    GameMainSetUp(platform, session);
    TGameLevel level(platform, gTimer);
    benchmark::State& state = *gState;
    if (!level.Open(gLevel)) {
        state.SkipWithError("the level screen did not open");
    } else {
        if (gWholeFrames) TRenderer::GetInstance()->ToggleStatsOverlay();
        for (auto _ : state) state.SetIterationTime(level.Pass() / 1000.0);
        ReportFrame(state, TRenderer::GetInstance()->GetFrameStats());
        int width = 0, height = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(platform->GetData().GetWindow().GetNativeHandle()), &width,
                          &height);
        state.counters["window_width"] = width;
        state.counters["window_height"] = height;
    }
    EndGame(platform, session);
    return 0;
}

// The real game's level screen, each iteration one frame of it: the tick,
// the window tree's frame and the present into the window.
void BM_GameLevelFrameOnOpenGl(benchmark::State& state) {
    gState = &state;
    gLevel = static_cast<int>(state.range(0));
    gWholeFrames = state.range(1) != 0;
    RunGameWith(gTimer, LevelFrames);
}
BENCHMARK(BM_GameLevelFrameOnOpenGl)
    ->ArgsProduct({{1, 60}, {0, 1}})
    ->Iterations(300)
    ->UseManualTime()
    // The software rasteriser's threads count too.
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv, "shoplevel-bench");
}
