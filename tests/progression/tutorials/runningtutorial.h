// A tutorial running as the game runs one, for the floor's tests: a window
// manager whose root screen shows the tutorial's window, and a tutorial of
// one step that waits for a click, started through the tutorial manager.
// While it runs the tutorial holds the game; Stop, or the end of the
// object, ends it and hands the input back.
#pragma once

#include <gtest/gtest.h>

#include "core/scripting/script.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/scripting/luastyle.h"
#include "tests/support/headlessservices.h"

class RunningTutorial {
public:
    RunningTutorial() : mWindows(mServices) { mWindows.SetRootWindow(new TScreen()); }
    // The tutorials' descriptions live in this object's script.
    ~RunningTutorial() {
        Stop();
        VTutorialManager::Get()->Clear();
    }
    RunningTutorial(const RunningTutorial&) = delete;
    RunningTutorial& operator=(const RunningTutorial&) = delete;

    void Start() {
        // In every game mode; it holds the game without pausing the floor.
        const char kTutorials[] =
            "tutorials = { held = { modes = { 0, 1, 2, 3 }, pause = false, "
            "steps = { { w = 10, h = 10, pause = false } } } }";
        ASSERT_EQ(mScript.DoLuaString(kTutorials), 0);
        std::shared_ptr<VLuaStyle> style = VLuaStyle::Create(mScript.GetGlobalTable("tutorials"), nullptr);
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
        tutorials->LoadTutorials(style->GetLuaTable(), style);
        tutorials->StartTutorial("held");
        ASSERT_TRUE(tutorials->IsInputAllowed());
    }
    void Stop() {
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
        tutorials->EndTutorial(tutorials->GetActiveTutorial());
        EXPECT_FALSE(tutorials->IsInputAllowed());
    }

private:
    NoFrameServices mServices;
    TScript mScript;
    TWindowManager mWindows;
};
