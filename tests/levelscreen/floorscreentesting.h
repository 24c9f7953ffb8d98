// The shop floor's fixture under a level screen. The story mode lies above
// the level screen: in place of its tutorials a stand-in enters the
// registry, which writes down the events the floor fires and holds the game
// while a test says a tutorial runs; the story's other entries stay empty
// and answer their do-nothing objects.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/windows/windowstyle.h"
#include "game/floor/floortutorials.h"
#include "game/levelscreen/shopwindow.h"
#include "game/managers/registry.h"
#include "tests/floor/floortesting.h"

// Starts no tutorial and takes no message. The tutorials are shown, as in
// a game whose player has not turned them off; it holds the game while held
// is set, shows the panel set, and writes down each event fired at it as
// (type, object).
class StandInTutorials : public VIdleFloorTutorials {
public:
    bool AreTutorialsShown() const override { return true; }
    void FireTrigger(const TString& type, const TString& object, const std::shared_ptr<VSprite>&) override {
        fired.emplace_back(type.c_str(), object.c_str());
    }
    bool IsInputAllowed() const override { return held; }
    TRect GetShownPanel() const override { return panel; }

    bool held = false;
    TRect panel;
    std::vector<std::pair<std::string, std::string>> fired;
};

class FloorScreenTest : public FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        VRegistry<VFloorTutorials>::Enter(VFloorTutorials::kEntry, [tutorials = tutorials] { return tutorials; });
    }
    void TearDown() override {
        VRegistry<VFloorTutorials>::Enter(VFloorTutorials::kEntry, nullptr);
        FloorTest::TearDown();
    }

    std::shared_ptr<StandInTutorials> tutorials = std::make_shared<StandInTutorials>();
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
