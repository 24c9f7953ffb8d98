// The shop floor's fixture under a level screen, with the story tied to the
// game: a screen made on the floor makes the tutorial manager, and the plot
// and achievement managers publish their functions on this test's window
// script only when they are made; they all go with the test.
#pragma once

#include <memory>

#include "core/windows/windowstyle.h"
#include "game/levelscreen/shopwindow.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "tests/floor/floortesting.h"

class FloorScreenTest : public FloorTest {
protected:
    void TearDown() override {
        ReleaseManagerSingleton<VTutorialManager>();
        ReleaseManagerSingleton<VPlotManager>();
        ReleaseManagerSingleton<VAchievementManager>();
        FloorTest::TearDown();
    }
};

// A level screen that is current while it lives, its sprites on the
// fixture's clock.
inline std::unique_ptr<ShopWindow> CurrentScreen(TClock& clock) {
    auto screen = std::make_unique<ShopWindow>();
    TWindowStyle style(nullptr);
    screen->PostInit(style);
    screen->GetSpriteManager()->SetClock(&clock);
    return screen;
}
