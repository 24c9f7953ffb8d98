// Tests on a whole platform in a temporary working folder (scripted window,
// recording display or OpenGL, fake timer), with the debug log in a folder of
// its own and the window manager's script to run chunks in; nothing of the
// game's shell is made.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/platform.h"
#include "runtime/platformdata.h"
#include "core/scripting/script.h"
#include "core/windows/windowmanager.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "platform/display/opengl/glattributes.h"
#include "platform/display/opengl/gldevice.h"
#include "platform/display/recording/recordingdevice.h"
#include "platform/os/timer.h"
#include "platform/window/scriptedwindow.h"
#include "platform/window/sdlwindow.h"
#include "tests/runtime/platformfolder.h"
#include "tests/support/luatesting.h"
#include "tests/support/tempfolder.h"

// Why no OpenGL 3.3 window can be opened here (SDL's error), or "" when one
// can. The platform ends the process when its window cannot be made.
inline std::string OpenGlUnavailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    std::string error;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!display::SetGlAttributes() ||
        !(window = SDL_CreateWindow("probe", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) ||
        !(context = SDL_GL_CreateContext(window))) {
        error = SDL_GetError();
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return error;
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override {
        if (mOnOpenGl) {
            std::string unavailable = OpenGlUnavailable();
            if (!unavailable.empty()) GTEST_SKIP() << "no OpenGL window: " << unavailable;
        }
        os::SetCurrentTimer(&mTimer);
        auto data = mOnOpenGl ? mFolder.MakeData(std::make_unique<window::SdlWindow>(),
                                                 std::make_unique<display::GlDevice>())
                              : mFolder.MakeData();
        mPlatform = std::make_unique<TPlatform>(std::move(data));
        if (mOnOpenGl) mPlatform->OpenWindow();
        SetSetting(kSettingEncryptionKey, "c2hlbGx0ZXN0");
    }

    void TearDown() override {
        mPlatform.reset();
        os::SetCurrentTimer(nullptr);
    }

    // Registers the bytes as a file under the name for the rest of the test.
    void AddFile(const std::string& name, const std::string& bytes) {
        const std::string& kept = mFiles.emplace_back(bytes);
        static const char kNothing = 0;
        RegisterMemoryFile(name.c_str(), kept.empty() ? &kNothing : kept.data(), kept.size());
    }

    lua_State* Script() const { return TWindowManager::GetInstance()->GetScript()->GetState(); }

    // Runs the chunk; "" on success, else the error.
    std::string Run(const std::string& code) const {
        lua_State* L = Script();
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        }
        lua_settop(L, top);
        return error;
    }

    // The global's value after running the chunk, as text ("nil", "true", numbers).
    std::string Eval(const std::string& expression) const {
        EXPECT_EQ(Run("result = tostring((" + expression + "))"), "");
        lua_State* L = Script();
        lua_pushstring(L, "result");
        lua_gettable(L, LUA_GLOBALSINDEX);
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    // Set before SetUp: the platform draws with OpenGL in an offscreen SDL
    // window instead of on the recording display.
    bool mOnOpenGl = false;
    static constexpr uint32_t kClockStart = 5000;
    os::FakeTimer mTimer{kClockStart};
    TestPlatformFolder mFolder;
    TempFolder& mTemp = mFolder.temp;
    TestLog mLog;
    std::deque<std::string> mFiles;
    std::unique_ptr<TPlatform> mPlatform;
};
