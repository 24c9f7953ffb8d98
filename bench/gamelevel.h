// A level screen as the game shows it, for benches of its frame: the game
// started by its own main routine on the build's content (in the window that
// a first start opens), a player, and the screen of a story level opened over
// the main menu as the map opens it, past the upgrade shop that later levels
// open first (Done), its episode closed as after its last page. The game's clock is a fake one that each pass moves a frame
// on, so every pass draws one frame.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/app/platformevent.h"
#include "core/scripting/script.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/progression/plot/plotwindow.h"
#include "game/startup/gamemain.h"
#include "graphics/render/renderer.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "platform/display/device.h"
#include "platform/os/timer.h"
#include "runtime/driver.h"
#include "runtime/platform.h"
#include "runtime/platformdata.h"

// Runs the game's main routine from the build's folder with the body in
// place of its loop, the game's time on the fake timer.
inline void RunGameWith(os::FakeTimer& timer, TGameMainFunction body) {
    static const std::string workingFolder = std::string("-wd=") + VANDERMOOT_ROOT;
    const char* argv[] = {"vandermoot", "--multiple", workingFolder.c_str()};
    os::SetCurrentTimer(&timer);
    EngineMain(3, argv, body, 0);
    os::SetCurrentTimer(nullptr);
}

// Ends a body as the game ends: the quit, the loop's last run, the tear-down.
inline void EndGame(TPlatform* platform, TGameSession& session) {
    platform->PostQuit(0);
    GameMainLoop(platform);
    GameMainTearDown(session);
}

class TGameLevel {
public:
    // Game time per pass: one frame.
    static constexpr uint32_t kPass = 16;

    TGameLevel(TPlatform* platform, os::FakeTimer& timer) : mPlatform(platform), mTimer(timer) {}

    // The main menu is up, a player named; false when it is not there
    // within the game time.
    bool OpenMenu() {
        // A first start asks the player's name.
        if (RunUntil([] { return Shown("name_edit") || Shown("play"); }, 10000) && Shown("name_edit")) {
            Type("Bench");
            PressReturn();
        }
        return RunUntil([] { return Shown("play"); }, 10000);
    }

    // From the main menu, the level's screen as the map opens it: its
    // upgrade shop on top for later levels.
    bool StartLevel(int level) {
        std::string open = "SetCurrentLevel(" + std::to_string(level) +
                           ") PushModal('scripts/loading.lua') ReadFile('scripts/loading.lua') DoFitToChildren()";
        return Run(open) && RunUntil([] { return Shown("shop") || Shown("prelevel"); }, 10000);
    }

    // The level's screen is up and its episode told; false when it is not
    // there within the game time.
    bool Open(int level) {
        if (!OpenMenu() || !StartLevel(level)) return false;
        // Later levels open the upgrade shop first (Done, as a player does);
        // the episode's pages come as the level starts, then the customers.
        for (uint32_t passed = 0; passed < kSettle; passed += kPass) {
            if (Shown("prelevel")) ClickWindow("done");
            CloseEpisode();
            Pass();
        }
        return Shown("shop_hud");
    }

    // Events, then one idle pass with its frame; the idle's handling in
    // milliseconds, or a negative figure once the game quit.
    double Pass() {
        TPlatformEvent event;
        for (;;) {
            mPlatform->GetEvent(event);
            if (event.type == TPlatformEvent::kQuit) return -1;
            if (event.type != TPlatformEvent::kIdle) {
                HandleGameEvent(mPlatform, event);
                continue;
            }
            auto start = std::chrono::steady_clock::now();
            HandleGameEvent(mPlatform, event);
            double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            mTimer.Advance(kPass);
            return spent;
        }
    }

    bool RunUntil(const std::function<bool()>& condition, uint32_t limit) {
        for (uint32_t passed = 0; !condition(); passed += kPass) {
            if (passed >= limit || Pass() < 0) return false;
        }
        return true;
    }

    // The named window in the top modal.
    static bool Shown(const char* name) {
        TModalWindow* top = TWindowManager::GetInstance()->GetTopModal();
        return top && top->FindChildWindow(name, -1);
    }

private:
    // Game time for the episode and the first customers.
    static constexpr uint32_t kSettle = 15000;
    // A hand rests a moment between moving, pressing and releasing.
    static constexpr int kPassesPerInput = 5;

    bool Run(const std::string& code) {
        lua_State* L = TWindowManager::GetInstance()->GetScript()->GetState();
        int top = lua_gettop(L);
        bool done = luaL_loadbuffer(L, code.data(), code.size(), "bench") == 0 && lua_pcall(L, 0, 0, 0) == 0;
        lua_settop(L, top);
        return done;
    }

    // The episode closes as after its last page.
    static void CloseEpisode() {
        TModalWindow* top = TWindowManager::GetInstance()->GetTopModal();
        TWindow* plot = top ? top->FindChildWindow("plot_window", -1) : nullptr;
        if (plot && plot->IsA(VPlotWindow::ClassId())) static_cast<VPlotWindow*>(plot)->Close();
    }

    // Moves to the centre of the named window, presses and releases there,
    // through the display's scaling to the window.
    void ClickWindow(const char* name) {
        TModalWindow* top = TWindowManager::GetInstance()->GetTopModal();
        TWindow* window = top ? top->FindChildWindow(name, -1) : nullptr;
        if (!window) return;
        TRect rect = window->GetGlobalRect();
        int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        display::Device* device = mPlatform->GetData().GetDisplayDevice();
        display::Rect shown = device->GetPresentRect();
        display::SurfaceDesc back;
        if (shown.Width() > 0 && device->GetSurfaceDesc(display::kBackBuffer, back) && back.width > 0 &&
            back.height > 0) {
            x = shown.left + x * shown.Width() / back.width;
            y = shown.top + y * shown.Height() / back.height;
        }
        for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            if (type == SDL_MOUSEMOTION) {
                event.motion.windowID = WindowId();
                event.motion.x = x;
                event.motion.y = y;
            } else {
                event.button.windowID = WindowId();
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.button.clicks = 1;
                event.button.x = x;
                event.button.y = y;
            }
            SDL_PushEvent(&event);
            for (int pass = 0; pass < kPassesPerInput; ++pass) Pass();
        }
    }

    void Type(const std::string& text) {
        for (char c : text) {
            SDL_Event event{};
            event.text.type = SDL_TEXTINPUT;
            event.text.windowID = WindowId();
            event.text.text[0] = c;
            SDL_PushEvent(&event);
            Pass();
        }
    }

    uint32_t WindowId() const {
        return SDL_GetWindowID(static_cast<SDL_Window*>(mPlatform->GetData().GetWindow().GetNativeHandle()));
    }

    void PressReturn() {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.key.type = type;
            event.key.windowID = WindowId();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = SDLK_RETURN;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&event);
            Pass();
        }
    }

    TPlatform* mPlatform;
    os::FakeTimer& mTimer;
};
