// A level stood up by a program that entered no manager of the story mode:
// the screen and the player's progress run on the do-nothing managers, and
// the log names each missing one once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/floor/floortutorials.h"
#include "game/global/earnedmedals.h"
#include "game/global/progresspart.h"
#include "game/level/levelmanager.h"
#include "game/levelscreen/levelstory.h"
#include "game/managers/registry.h"
#include "tests/levelscreen/levelscreentesting.h"
#include "tests/support/luatesting.h"

namespace {

class UnenteredStoryTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        mLog = std::make_unique<TestLog>();
        for (const char* part : VProgressPart::kLoadOrder) VRegistry<VProgressPart>::Enter(part, nullptr);
        VRegistry<VEarnedMedals>::Enter(VEarnedMedals::kEntry, nullptr);
        VRegistry<VFloorTutorials>::Enter(VFloorTutorials::kEntry, nullptr);
        VRegistry<VLevelStory>::Enter(VLevelStory::kEntry, nullptr);
    }
    void TearDown() override {
        VLevelManager::ConnectToGame();
        LevelTest::TearDown();
        mLog.reset();
    }

    std::unique_ptr<TestLog> mLog;
};

TEST_F(UnenteredStoryTest, TheLevelStandsUpAndStartsAndEachMissingManagerIsToldOnce) {
    VGame* game = VGame::Create();
    game->CreateNewUser("Ada");
    WriteAsset("values.xml", "<values><value name=\"current_level\" value=\"1\"/></values>");
    screen->LevelSetup();
    ASSERT_NE(screen->GetLevel(), nullptr);
    EXPECT_EQ(screen->GetLevel()->GetNumber(), 1);
    for (int frame = 0; frame < 100 && screen->IsStartPending(); ++frame) Frame();
    EXPECT_FALSE(screen->IsStartPending());
    // A second level on the same screen asks the same managers again.
    screen->LevelSetup();
    ASSERT_NE(screen->GetLevel(), nullptr);

    std::string entries[] = {VFloorTutorials::kEntry, VLevelStory::kEntry};
    for (const std::string& entry : entries) {
        EXPECT_EQ(mLog->Count("No manager entered the game as \"" + entry + "\""), 1u) << entry << "\n" << mLog->Text();
    }
    for (const char* part : VProgressPart::kLoadOrder) {
        EXPECT_EQ(mLog->Count(std::string("No manager entered the game as \"") + part + "\""), 1u) << part;
    }
}

}  // namespace
