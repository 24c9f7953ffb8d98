// The story mode's managers as the game's main routine enters them in the
// registry: the tutorials the floor asks, and the plot and the upgrades
// owned that the named values ask, answer their managers while these live,
// and asking whether they live never makes them.
#include "game/progression/progressionhooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/floor/floortutorials.h"
#include "game/level/upgrademanager.h"
#include "game/managers/registry.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/values/queuedplot.h"
#include "game/values/upgradeownership.h"
#include "tests/progression/progressiontesting.h"

namespace {

class ProgressionHooksTest : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        ReleaseManagers();
        ConnectProgression();
    }
    void TearDown() override {
        ReleaseManagers();
        ProgressionTest::TearDown();
    }

    static void ReleaseManagers() {
        ReleaseManagerSingleton<VTutorialManager>();
        ReleaseManagerSingleton<VPlotManager>();
        ReleaseManagerSingleton<VUpgradeManager>();
    }

    // What the registry answers while the manager lives: nothing before it
    // is made (asking does not make it), the manager, nothing once it is
    // released.
    template <class Manager, class Hook>
    static void ExpectTheManagerWhileItLives(const std::function<std::shared_ptr<Hook>()>& living) {
        EXPECT_EQ(living(), nullptr);
        EXPECT_EQ(Manager::GetIfCreated(), nullptr);
        std::shared_ptr<Hook> manager = Manager::Get();
        EXPECT_EQ(living(), manager);
        manager.reset();
        ReleaseManagerSingleton<Manager>();
        EXPECT_EQ(living(), nullptr);
    }
};

TEST_F(ProgressionHooksTest, TheFloorAsksTheTutorialManagerWhileItLives) {
    ExpectTheManagerWhileItLives<VTutorialManager, VFloorTutorials>(&VFloorTutorials::GetIfCreated);
    // The floor's own asking makes it.
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    EXPECT_EQ(tutorials, std::static_pointer_cast<VFloorTutorials>(VTutorialManager::GetIfCreated()));
}

TEST_F(ProgressionHooksTest, TheValuesAskThePlotManagerWhileItLives) {
    ExpectTheManagerWhileItLives<VPlotManager, VQueuedPlot>(
        [] { return VRegistry<VQueuedPlot>::GetIfLiving(VQueuedPlot::kEntry); });
}

TEST_F(ProgressionHooksTest, TheValuesAskTheUpgradeManagerWhileItLives) {
    ExpectTheManagerWhileItLives<VUpgradeManager, VUpgradeOwnership>(
        [] { return VRegistry<VUpgradeOwnership>::GetIfLiving(VUpgradeOwnership::kEntry); });
}

}  // namespace
