// The level screen's frame. On the recording device (the engine's own work;
// median and 99th percentile printed): the shipped first level's floor with
// its counters, the player walking between the far counters, eight customers
// waiting and the HUD, one 16 ms tick of the screen and one frame of its
// window tree per iteration. On OpenGL: the real game's level screen of
// levels 1 and 60 (see gamelevel.h), one frame per iteration with its
// present, as played and drawn whole (the statistics overlay shown), the
// last frame's counts by group printed. Runs headless unless
// SDL_VIDEODRIVER says otherwise (x11 under a virtual display measures the
// present's scaling to a full screen too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gamebenchmain.h"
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
    platform->PostQuit(0);
    GameMainLoop(platform);
    GameMainTearDown(session);
    return 0;
}

// The real game's level screen, each iteration one frame of it: the tick,
// the window tree's frame and the present into the window.
void BM_GameLevelFrameOnOpenGl(benchmark::State& state) {
    static const std::string workingFolder = std::string("-wd=") + VANDERMOOT_ROOT;
    const char* argv[] = {"vandermoot", "--multiple", workingFolder.c_str()};
    gState = &state;
    gLevel = static_cast<int>(state.range(0));
    gWholeFrames = state.range(1) != 0;
    os::SetCurrentTimer(&gTimer);
    EngineMain(3, argv, LevelFrames, 0);
    os::SetCurrentTimer(nullptr);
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
