// The world map's frame with the map open: the shipped map's six pins and
// sixty globes (the last location's pin open and revealed), twelve glowing
// globes and forty dots of the paths, each frame the map's step (sprite
// updates, effects, dots) and its drawing (target: median <= 1.5 ms,
// Release, recording device; OpenGL printed). The map's description comes
// from the shipped "scripts/worldmap.lua", read in a window script with the
// dialog functions stubbed. Run headless with SDL_VIDEODRIVER=offscreen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/app/tasklist.h"
#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"
#include "foundation/tasks/clock.h"
#include "foundation/files/virtualfiles.h"
#include "game/level/levelmanager.h"
#include "game/objects/spritebutton.h"
#include "game/sprites/gloweffect.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/assets/gameassetmanager.h"
#include "game/values/valuemanager.h"
#include "game/sprites/spritemanager.h"
#include "glwindow.h"
#include "graphics/render/renderer.h"
#include "platform/display/recording/recordingdevice.h"
#include "platform/os/timer.h"
#include "rendererondevice.h"
#include "shoplevel.h"
#include "scriptedsprites/animationhost.h"
#include "tests/support/headlessservices.h"

namespace {

// IsReady expects six pins carrying sixty globes in all (kPins * 10) and forty dots. Dots() counts
// every sprite beyond kPins as a dot, and LightGlobes lights at most kGlows globes.
constexpr int kPins = 6;
constexpr int kDots = 40;
constexpr int kGlows = 12;
// Every location reached, the last one under way.
constexpr int kHighestComplete = 55;

// The map script's dialog calls keep the map's description in "map".
const char kStubs[] = R"(
function ReadFile() end
function Color() return {} end
function OvalButton() return nil end
function Bitmap(t) return t end
function VWorldMap(t) t.isMap = true return t end
function MakeDialog(t)
    for _, window in pairs(t[1]) do
        if type(window) == "table" and window.isMap then map = window end
    end
end
function ResetMap() end
function GetManagedInt() return 0 end
function GetCurrentGameMode() return 0 end
function GetHighestComplete() return kHighestComplete end
function GetCurrentLevel() return kHighestComplete + 1 end
kHAlignLeft, kHAlignRight, kHAlignCenter, kVAlignCenter = 0, 0, 0, 0
)";

// Builds the map headless from the script's description, steps it a hundred frames, lays its dots
// and lights its globes. Frame then steps and draws it on whichever device the renderer was given.
class OpenMap {
public:
    // The fake timer and the animation host are installed before anything that animates. The stubs
    // run before worldmap.lua so that its dialog calls reach them. kHighestComplete is set as a
    // Lua global because the stub functions read it when they are called.
    OpenMap(display::Device& device, SDL_Window* window) : mRenderer(device, window, kWidth, kHeight) {
        os::SetCurrentTimer(&mTimer);
        SetAnimationHost(&mHost);
        ScanFolder(VANDERMOOT_ASSETS, ".");
        mWindows = std::make_unique<TWindowManager>(mFrame);
        mWindows->SetRootWindow(new TModalWindow());
        mWindows->AttachScript(new TWindowScript(mServices));
        TScript& script = *mWindows->GetScript();
        script.DoLuaString(kStubs);
        script.DoLuaString(("kHighestComplete = " + std::to_string(kHighestComplete)).c_str());
        script.DoLuaString("dofile('scripts/worldmap.lua')");
        // The table MakeDialog kept in the global "map"; it is needed only until PostInit has read
        // it.
        std::unique_ptr<TLuaTable> description(script.GetGlobalTable("map"));
        // Without a description, mMap stays null and IsReady answers false.
        if (!description) return;
        VLevelManager::Get()->SetHighestComplete(kHighestComplete, true);
        mRoot = std::make_unique<TWindow>();
        mRoot->SetSize(kWidth, kHeight);
        mMap = new VWorldMap();
        mRoot->AddChild(mMap, false);
        mMap->SetSize(kWidth, kHeight);
        mMap->PostInit(TWindowStyle(description.get()));
        mClock.Start();
        // The clock is started and handed to the map's sprites before ResetMap and before any
        // frame is stepped.
        mMap->GetSpriteManager()->SetClock(&mClock);
        mMap->ResetMap();
        // The map is stepped a hundred frames before the paths are played.
        for (int i = 0; i < 100; ++i) Frame();
        LayDots();
        LightGlobes();
    }
    // Tears down in reverse: the window tree before its manager, then the queued tasks, the
    // animation host, the singletons and, last, the timer.
    ~OpenMap() {
        mRoot.reset();
        mWindows.reset();
        mFrame.tasks.Clear();
        mHost.tasks.Clear();
        SetAnimationHost(nullptr);
        ReleaseManagerSingleton<VAssetManager>();
        ReleaseManagerSingleton<VLevelManager>();
        ReleaseManagerSingleton<VValueManager>();
        os::SetCurrentTimer(nullptr);
    }
    OpenMap(const OpenMap&) = delete;
    OpenMap& operator=(const OpenMap&) = delete;

    bool IsReady() const {
        if (!mMap || mMap->GetPins().size() != kPins) return false;
        int globes = 0;
        for (const auto& [name, pin] : mMap->GetPins()) globes += static_cast<int>(pin->GetGlobes().size());
        // The current location's pin must be open, not only present.
        std::shared_ptr<VPushPin> open = mMap->FindCurrentPin();
        return globes == kPins * 10 && Dots() == kDots && open && open->GetPinState() == VPushPin::kOpen;
    }

    void Frame() {
        // Time moves one tick first, so the host's tasks and the map's animation see the new time.
        // When BeginDraw fails, the step still happens and only the drawing is skipped.
        mTimer.Advance(kTick);
        mHost.tasks.RunAll(0);
        mMap->Animate();
        TRenderer& renderer = *TRenderer::GetInstance();
        if (!renderer.BeginDraw(true)) return;
        TWindow::DrawWindowTree(mRoot.get(), TWindow::kDrawAll);
        renderer.EndDraw(true);
    }

private:
    // Counts the sprites minus the kPins pins.
    int Dots() const { return static_cast<int>(mMap->GetSpriteManager()->GetSprites().size()) - kPins; }

    // The paths played one after another until forty dots stand.
    void LayDots() {
        // At most twenty passes over all paths. Each path plays until it has no length left or
        // forty dots stand. A map that never reaches forty dots still finishes here, and IsReady
        // then fails.
        for (int round = 0; round < 20 && Dots() < kDots; ++round) {
            for (const auto& [name, points] : mMap->GetPaths()) {
                mMap->PlayTransition(name);
                while (mMap->GetCurrentPath().Length() > 0 && Dots() < kDots) Frame();
                if (Dots() >= kDots) break;
            }
        }
        mMap->PlayTransition(TString());
    }

    // Endless glows on the open pin's globes and two of another pin's.
    void LightGlobes() {
        // Globes are gathered pin by pin in map order; reversing puts the last pins' globes first,
        // and those are the ones lit.
        std::vector<std::shared_ptr<VButton>> globes;
        for (const auto& [name, pin] : mMap->GetPins()) {
            for (const auto& [level, globe] : pin->GetGlobes()) globes.push_back(globe);
        }
        std::reverse(globes.begin(), globes.end());
        for (int i = 0; i < kGlows && i < static_cast<int>(globes.size()); ++i) {
            // The glow replaces whatever effects the globe carried.
            globes[static_cast<size_t>(i)]->DetachEffects();
            globes[static_cast<size_t>(i)]->AddEffect(VGlowEffect::Create(1.0f, 500, -1.0f, 0.0f));
        }
    }

    // Declared first, so it is constructed before and destroyed after every other member.
    TRendererOnDevice mRenderer;
    os::FakeTimer mTimer{1000};
    BenchHost mHost;
    NoFrameServices mFrame;
    NoScriptServices mServices;
    std::unique_ptr<TWindowManager> mWindows;
    TClock mClock;
    std::unique_ptr<TWindow> mRoot;
    // A child of mRoot; null when the script gave no map description.
    VWorldMap* mMap = nullptr;
};

void BM_OpenMapFrame(benchmark::State& state) {
    display::RecordingDevice device;
    OpenMap map(device, reinterpret_cast<SDL_Window*>(&device));
    // A map that did not reach the planned pins, globes, dots and open pin would time a different
    // scene, so the run is skipped.
    if (!map.IsReady()) {
        state.SkipWithError("the map did not open as planned");
        return;
    }
    RecordFrames(state, device, [&] { map.Frame(); });
}
BENCHMARK(BM_OpenMapFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_OpenMapFrameOnOpenGl(benchmark::State& state) {
    // Without an OpenGL context the run is skipped. It times the plain loop rather than recording
    // frames.
    TGlScreen screen("world map bench", kWidth, kHeight);
    if (!screen.window) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    OpenMap map(*screen.device, screen.window);
    if (!map.IsReady()) {
        state.SkipWithError("the map did not open as planned");
        return;
    }
    for (auto _ : state) map.Frame();
}
BENCHMARK(BM_OpenMapFrameOnOpenGl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
