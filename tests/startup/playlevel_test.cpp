// The first level of the story as a player meets it from the main menu and
// the world map's first globe: the level screen opens with its HUD counting
// down, customers come to the counters, a click on a customer's counter
// walks the player there and the customer shows its order, and customers
// left waiting go away angry. The debug console opened with Ctrl+C ends the
// level with a cheat; the end dialog shows the result and the worth on its
// register, and its buttons go back to the world map for the next level or
// to the main menu; endless mode's end answers Return and Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/startup/playleveltesting.h"

namespace {

TEST_F(PlayLevelTest, PlayOpensTheFirstLevelWhoseClockRunsDownOnceItsHoldIsOver) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(ShopWindow::GetCurrent(), shop);
    EXPECT_TRUE(VGame::Get()->IsGameLoaded());
    EXPECT_TRUE(VGame::Get()->AreInsideGame());
    ASSERT_NE(shop->GetLevel(), nullptr);
    EXPECT_EQ(shop->GetLevel()->GetNumber(), 1);
    EXPECT_FALSE(shop->IsEndlessMode());
    RTimer* timer = shop->GetLevelTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_STREQ(timer->GetText().c_str(), "2:00");
    EXPECT_EQ(TextOf("goal_score"), "$490");
    // The word the world map's panel uses too.
    EXPECT_EQ(TextOf("mastery_label"), "Mastery");
    EXPECT_EQ(TextOf("level_name"), "Level  1");
    // The story's quest board hangs where endless mode's sign would.
    EXPECT_EQ(FindInTop("register_board"), nullptr);

    RunFor(3000);
    EXPECT_FALSE(shop->IsStartPending()) << mLog.Text();
    EXPECT_FALSE(shop->GetSpriteManager()->IsPaused());
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_GT(timer->GetElapsedTime(), 0);
    EXPECT_LT(timer->GetElapsedTime(), 3000);
    EXPECT_EQ(TextOf("game_timer"), "1:58");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, TheFirstCustomerStartsTheIntroductionWhichHoldsTheLevel) {
    ShopWindow* shop = PlayFromTheMenu(true, true);
    ASSERT_NE(shop, nullptr);
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    ASSERT_TRUE(RunUntil([&] { return tutorials->GetActiveTutorial() != nullptr; }, 5000))
        << "no tutorial came with the first customer";
    EXPECT_STREQ(tutorials->GetActiveTutorial()->GetName().c_str(), "tutorial_intro");
    EXPECT_TRUE(tutorials->IsInputAllowed());
    EXPECT_TRUE(shop->GetSpriteManager()->IsPaused());
    EXPECT_NE(FindInTop("tutorial_window"), nullptr);
    // The customer and its counter stand out of the dimmed floor.
    std::shared_ptr<VTintEffect> dim = tutorials->GetActiveTutorial()->GetHighlighter()->GetDimEffect();
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(shop->FindStation("station01")->GetCustomer()->HasEffect(dim));
    EXPECT_FALSE(shop->FindStation("station01")->HasEffect(dim));
    EXPECT_TRUE(shop->FindStation("station02")->HasEffect(dim));
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, CustomersArriveAnOrderIsTakenAtStationOneAndTheWaitingLeaveAngry) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    // Level 1's first customer comes at once to its own counter.
    std::shared_ptr<VStation> first = shop->FindStation("station01");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RunUntil([&] { return first->GetCustomer() != nullptr; }, 5000)) << "no customer came to station01";
    std::shared_ptr<VCustomer> customer = first->GetCustomer();
    EXPECT_EQ(Stat("TotalCustomers"), 1);
    EXPECT_TRUE(customer->IsVisible());

    // A click on the counter walks the player there. (Sprites are hit where
    // they are drawn, which the recording display does not show; the click
    // is handed to the counter.)
    first->OnClick();
    // The walk, then the customer's look at the menu.
    EXPECT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kWaiting; }, 10000))
        << "the customer gave no order (state " << customer->GetState() << ")";
    std::shared_ptr<VPlayer> player = shop->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(shop->FindStationAtPoint(player->GetCurrentPoint()), first);
    EXPECT_TRUE(customer->HasOutstandingOrder());

    // Three minutes on, no one was served: customers came, and those whose
    // patience ran out have left angry, the first of them.
    RunFor(180000);
    EXPECT_GE(Stat("TotalCustomers"), 3);
    EXPECT_GE(Stat("TotalCustomersLost"), 2);
    EXPECT_EQ(customer->GetState(), VCustomer::kDone);
    EXPECT_EQ(first->GetCustomer(), nullptr);
    EXPECT_EQ(std::count(shop->GetActiveCustomers().begin(), shop->GetActiveCustomers().end(), customer), 0);
    EXPECT_EQ(shop->FindSprite(customer->GetName()), nullptr);
    EXPECT_TRUE(shop->IsLevelClosing());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// A new player is told the opening episode before the first level: three
// pages, the last with two answers; then the plot closes and the clock runs.
// The episode is recorded and not opened again.
TEST_F(PlayLevelTest, TheOpeningEpisodeIsToldOnceBeforeTheFirstLevel) {
    ShopWindow* shop = PlayFromTheMenu(false);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(RunUntilShown("plot_window"));
    std::shared_ptr<VPlotManager> plots = VPlotManager::Get();
    // The recording display cannot hit sprites: the answers go to the
    // manager as the page buttons' listener sends them.
    for (const char* answer : {"onward", "onward", "gladly"}) {
        SCOPED_TRACE(answer);
        RunFor(1200);
        ASSERT_TRUE(FindInTop("plot_window"));
        EXPECT_FALSE(shop->GetLevelTimer()->IsRunning());
        plots->Respond("story_01_arrival", answer);
    }
    EXPECT_TRUE(plots->FindItem("story_01_arrival")->IsDone());
    EXPECT_EQ(plots->FindItem("story_01_arrival")->GetValue(), 2);
    ASSERT_TRUE(RunUntilGone("plot_window"));
    // The keys, Ctrl+C among them, reach the level again.
    AwaitTheDay(shop);
    EXPECT_TRUE(shop->GetLevelTimer()->IsRunning());
    EXPECT_EQ(GetPlayerBinaryBlock("plot_grytviken")->ReadByte(0), 1);

    const size_t modals = TWindowManager::GetInstance()->GetModalStack().size();
    plots->ShowPlotWindow();
    EXPECT_EQ(TWindowManager::GetInstance()->GetModalStack().size(), modals);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Return on an episode's page presses its Continue button; on the page that
// asks a choice it picks nothing.
TEST_F(PlayLevelTest, ReturnTurnsTheOpeningEpisodesPagesUpToItsChoice) {
    ShopWindow* shop = PlayFromTheMenu(false);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(RunUntilShown("plot_window"));
    std::shared_ptr<VPlotItem> episode = VPlotManager::Get()->FindItem("story_01_arrival");
    ASSERT_NE(episode, nullptr);
    std::shared_ptr<VPlotStep> page = episode->GetCurrentStep();
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        RunFor(1200);
        Press(13);
        RunFor(1200);
        ASSERT_NE(episode->GetCurrentStep(), nullptr);
        EXPECT_NE(episode->GetCurrentStep(), page);
        page = episode->GetCurrentStep();
    }
    ASSERT_EQ(page->GetAnswers().size(), 2u);
    Press(13);
    RunFor(1200);
    EXPECT_EQ(episode->GetCurrentStep(), page);
    EXPECT_FALSE(episode->IsDone());
    EXPECT_NE(FindInTop("plot_window"), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Every object a shipped tutorial's steps name is on the floor of each level
// where the tutorial may start: a sprite shown there (a machine or its place
// with a machine of the level), or one of the level's customers; only a
// step's own button is on its panel, and the object of the starting event
// is where the event was. A tutorial that a floor object starts, or an
// order that only a floor object makes, counts only the levels whose floor
// shows that object.
TEST_F(PlayLevelTest, EveryObjectATutorialNamesIsOnTheFloorOfItsLevels) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    const std::map<std::string, std::string> startedBy = {
        {"tutorial_zepplin", "station14"}, {"tip_order_sauce", "sauce"}, {"tip_order_drink", "drink"},
        {"tip_order_ingredient_1", "ingredient"}, {"tip_order_ingredient_2", "ingredient"}};
    auto isCustomer = [shop](const std::string& name) {
        for (const std::shared_ptr<VCustomerData>& customer : shop->GetLevel()->GetCustomers()) {
            if (name == customer->GetName().c_str()) return true;
        }
        return false;
    };
    // Shown, and a machine or a machine's place only with a machine of the
    // level in it.
    auto onFloor = [shop, &isCustomer](const std::string& name) {
        if (isCustomer(name)) return true;
        std::shared_ptr<VSprite> sprite = shop->FindSprite(name.c_str());
        if (!sprite) return false;
        for (std::shared_ptr<VSprite> part = sprite; part; part = part->GetOwner()) {
            if (!part->IsVisible()) return false;
        }
        if (auto machine = std::dynamic_pointer_cast<VMachine>(sprite)) return machine->IsEnabled();
        auto station = std::dynamic_pointer_cast<VStation>(sprite);
        return !station || station->GetMachines().empty() || station->GetEnabledMachineCount() > 0;
    };
    std::map<int, std::vector<std::shared_ptr<VTutorial>>> byLevel;
    for (const auto& [name, tutorial] : VTutorialManager::Get()->GetTutorials()) {
        if (!tutorial || !tutorial->HasMode(0)) continue;
        int last = std::min(tutorial->GetMaxLevel(), VLevelManager::kLevelCount);
        for (int level = std::max(tutorial->GetMinLevel(), 1); level <= last; ++level) {
            byLevel[level].push_back(tutorial);
        }
    }
    ASSERT_FALSE(byLevel.empty());
    for (const auto& [level, tutorials] : byLevel) {
        VLevelManager::Get()->SetCurrentLevel(level);
        shop->LevelSetup();
        ASSERT_NE(shop->GetLevel(), nullptr);
        ASSERT_EQ(shop->GetLevel()->GetNumber(), level);
        for (const std::shared_ptr<VTutorial>& tutorial : tutorials) {
            std::string tutorialName = tutorial->GetName().c_str();
            auto starter = startedBy.find(tutorialName);
            if (starter != startedBy.end() && !onFloor(starter->second)) continue;
            for (int number = 1; number <= tutorial->GetStepCount(); ++number) {
                std::shared_ptr<VTutorialStep> step = tutorial->GetStep(number);
                for (const TString& object : step->GetHighlightNames()) {
                    // The step's own button is on its panel.
                    if (step->GetButton() && object == step->GetButton()->GetName()) continue;
                    if (object == VTutorial::kTriggerSprite) continue;
                    std::string name = object.c_str();
                    EXPECT_TRUE(onFloor(name))
                        << tutorialName << " step " << number << " names " << name << ", not on level " << level;
                }
            }
        }
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, ACheatTypedIntoTheConsoleEndsTheLevelAndNextGoesBackToTheMapForTheNext) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    OpenConsole();
    Cheat("cheat 2");
    ASSERT_TRUE(RunUntilShown("endlevel"));
    EXPECT_TRUE(shop->HasLevelEnded());
    EXPECT_EQ(TextOf("result"), "Level mastered!");
    EXPECT_EQ(TextOf("subtitle"), "Level 1");
    for (const char* button : {"next", "replay", "menu"}) EXPECT_NE(FindInTop(button), nullptr) << button;
    // The worth rolls up to the banked mastery score.
    auto* register_ = dynamic_cast<VRegister*>(FindInTop("register"));
    ASSERT_NE(register_, nullptr);
    EXPECT_TRUE(RunUntil([&] { return register_->GetShownAmount() == VLevelManager::Get()->GetMasteryScore(1); },
                         3000))
        << "the worth stops at " << register_->GetShownAmount();
    EXPECT_EQ(register_->GetDigits()[0]->GetCurrent(), register_->GetShownAmount() % 10);

    // Next goes back to the map, where the first level is mastered and the
    // second is the one to play.
    Click(FindInTop("next"));
    ASSERT_TRUE(RunUntilShown("world_map"));
    auto* map = dynamic_cast<VWorldMap*>(FindInTop("world_map"));
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VPushPin> pin = map->FindCurrentPin();
    ASSERT_NE(pin, nullptr);
    // Its globes come out one by one as the pin opens.
    ASSERT_TRUE(RunUntil([&] { return pin->GetGlobe(2) && pin->GetGlobe(2)->IsMouseEnabled(); }, 5000))
        << "the pin's globes never opened";
    EXPECT_STREQ(pin->GetGlobe(1)->GetCurrentAsset()->GetName().c_str(), "mastered");
    EXPECT_EQ(pin->GetCurrentGlobe(), pin->GetGlobe(2));
    PressGlobe(2);
    ASSERT_TRUE(RunUntilShown("shop"));
    shop = dynamic_cast<ShopWindow*>(FindInTop("shop"));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetLevel(), nullptr);
    EXPECT_EQ(shop->GetLevel()->GetNumber(), 2);
    EXPECT_FALSE(shop->HasLevelEnded());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The console's jump plays the level on the screen it was typed on, so the
// jumped-to level's Next goes back to the map like any other.
TEST_F(PlayLevelTest, TheConsolesJumpReplacesTheLevelAndItsNextGoesBackToTheMap) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    OpenConsole();
    Cheat("cheat 5 9");
    JumpToLevel(shop, 10);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(LevelScreens(), 1u);
    ASSERT_EQ(ShopWindow::GetCurrent(), shop);
    ASSERT_NE(shop->GetLevel(), nullptr);
    EXPECT_EQ(shop->GetLevel()->GetNumber(), 10);

    ASSERT_EQ(Run("DoCheatGame(2, '')"), "");
    ASSERT_TRUE(RunUntilShown("endlevel"));
    Click(FindInTop("next"));
    ASSERT_TRUE(RunUntilShown("world_map"));
    EXPECT_EQ(LevelScreens(), 0u);
    EXPECT_EQ(VLevelManager::Get()->GetHighestComplete(), 10);
    EXPECT_EQ(VLevelManager::Get()->GetCurrentLevel(), 11);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Ctrl+C opens the console with its line ready for typing and closes it
// again; the level's end takes it away, and after Replay it opens as before.
TEST_F(PlayLevelTest, CtrlCOpensAndClosesTheConsoleWhichLeavesWithTheLevelAndOpensAfterReplay) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    OpenConsole();
    EXPECT_EQ(Focused(), "console_edit");
    PressCtrlC();
    EXPECT_EQ(Consoles(shop), 0);
    OpenConsole();
    EXPECT_EQ(Consoles(shop), 1);
    EXPECT_EQ(Focused(), "console_edit");
    // A jump shows the upgrade shop over the level; after it the console
    // takes the typing again.
    Cheat("cheat 5 3");
    JumpToLevel(shop, 4);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(RunUntil([] { return Focused() == "console_edit"; }, 3000))
        << "the console did not take the typing again; the keys with " << Focused();
    ASSERT_EQ(shop->GetLevel()->GetNumber(), 4);
    EXPECT_EQ(Consoles(shop), 1);
    Cheat("cheat 1");
    ASSERT_TRUE(RunUntilShown("endlevel"));
    EXPECT_EQ(Consoles(shop), 0);
    // The fourth level is played again after its upgrade shop.
    Click(FindInTop("replay"));
    ASSERT_TRUE(RunUntilShown("prelevel"));
    Click(FindInTop("done"));
    ASSERT_TRUE(RunUntilGone("prelevel"));
    AwaitTheDay(shop);
    ASSERT_FALSE(shop->HasLevelEnded());
    OpenConsole();
    EXPECT_EQ(Consoles(shop), 1);
    EXPECT_EQ(Focused(), "console_edit");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, MenuGoesBackToTheMainMenuAfterAFailedLevel) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    ASSERT_EQ(Run("DoCheatGame(0, '')"), "");
    ASSERT_TRUE(RunUntilShown("endlevel"));
    EXPECT_EQ(TextOf("result"), "Not enough takings today");
    Click(FindInTop("menu"));
    EXPECT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(FindInTop("shop"), nullptr);
    EXPECT_EQ(VLevelManager::Get()->GetCurrentLevel(), 1);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The level's end awards what its values earned, and the end dialog shows
// the notification over itself.
TEST_F(PlayLevelTest, AnAchievementEarnedInTheLevelSlidesInOverTheEndDialog) {
    AddFile("achievements.xml", ReadAsset("achievements.xml"));
    AddFile("scripts/rewardnotify.lua", ReadAsset("scripts/rewardnotify.lua"));
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    VAchievementManager::Get()->Load("achievements.xml");
    AwaitTheDay(shop);
    VValueManager::Get()->SetValue("num_served", 1, false);
    ASSERT_EQ(Run("DoCheatGame(1, '')"), "");
    ASSERT_TRUE(RunUntilShown("endlevel"));
    EXPECT_TRUE(RunUntilShown("reward_notify"));
    EXPECT_TRUE(VAchievementManager::Get()->IsEarned("first_sale", "adventure"));
    EXPECT_EQ(VAchievementManager::Get()->GetOpenNotifications().size(), 1u);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayLevelTest, TheLevelScreenHoldsEveryLocationAndSetsUpTheLevelsOwnWithItsBackdrop) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    for (const char* location : kLevelLocations) {
        std::shared_ptr<VLuaStyle> table = shop->GetLocation(location);
        ASSERT_NE(table, nullptr) << location;
        EXPECT_STREQ(table->GetString("music_01", "").c_str(), (std::string("audio/music/") + location + ".ogg").c_str());
    }
    std::shared_ptr<TTexture> firstWall = shop->GetBackground()->GetTexture();
    ASSERT_NE(firstWall, nullptr);

    AddFile("levels/level11.xml", "<level><location>namche</location><minutes>2</minutes></level>");
    VLevelManager::Get()->SetCurrentLevel(11);
    shop->LevelSetup();
    ASSERT_NE(shop->GetBackground(), nullptr);
    ASSERT_NE(shop->GetBackground()->GetTexture(), nullptr);
    EXPECT_NE(shop->GetBackground()->GetTexture(), firstWall);
    EXPECT_NE(shop->FindStationByNumber(1), nullptr);
    EXPECT_NE(shop->GetPlayer(), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Return on the end of an endless day plays it again in the same
// location, as Replay does; Escape there leaves the result showing, and
// Menu goes back to the menu.
TEST_F(PlayLevelTest, ReturnOnEndlessModesClosingTimeReplaysTheLocationAndEscapeKeepsTheResult) {
    ShopWindow* shop = PlayEndlessFromItsPin();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetLevel(), nullptr);
    const int level = shop->GetLevel()->GetNumber();
    const auto closeTheDay = [&] {
        AwaitTheDay(shop);
        ASSERT_EQ(Run("DoCheatGame(0, '')"), "");
        ASSERT_TRUE(RunUntilShown("endlevel"));
        EXPECT_EQ(TextOf("result"), "Closing time");
    };
    ASSERT_NO_FATAL_FAILURE(closeTheDay());
    Press(13);
    ASSERT_TRUE(RunUntilGone("endlevel"));
    AwaitTheDay(shop);
    ASSERT_EQ(FindInTop("shop"), shop);
    EXPECT_TRUE(shop->IsEndlessMode());
    EXPECT_FALSE(shop->HasLevelEnded());
    ASSERT_NE(shop->GetLevel(), nullptr);
    EXPECT_EQ(shop->GetLevel()->GetNumber(), level);

    ASSERT_NO_FATAL_FAILURE(closeTheDay());
    Press(27);
    // A second of game time is the check: the panel stays over it.
    EXPECT_FALSE(RunUntil([this] { return FindInTop("endlevel") == nullptr; }, 1000)) << "Escape left the result";
    Click(FindInTop("menu"));
    EXPECT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(FindInTop("shop"), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Escape on the floor pauses the level (its character, which follows the
// key, does not close the pause at once); Escape or Enter resumes.
TEST_F(PlayLevelTest, EscapePausesTheLevelAndEscapeOrEnterResumesIt) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    // The character comes as a byte, or as a code point in the UTF-8 mode.
    const struct {
        int resumeKey;
        int32_t charType;
    } cases[] = {{27, TPlatformEvent::kChar}, {13, TPlatformEvent::kChar}, {27, TPlatformEvent::kWideChar}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.resumeKey) + " as " + std::to_string(c.charType));
        Send(TPlatformEvent::kKeyDown, 27);
        Send(c.charType, 27);
        ASSERT_TRUE(RunUntilShown("pause"));
        RunFor(200);
        EXPECT_NE(FindInTop("pause"), nullptr);
        EXPECT_FALSE(VGame::Get()->AreInsideGame());
        Send(TPlatformEvent::kKeyDown, c.resumeKey);
        Send(c.charType, c.resumeKey);
        EXPECT_TRUE(RunUntilGone("pause"));
        RunFor(500);
        EXPECT_EQ(FindInTop("pause"), nullptr);
        EXPECT_NE(FindInTop("shop"), nullptr);
        EXPECT_TRUE(VGame::Get()->AreInsideGame());
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The pause offers the options over it and a way out of the level: to the
// story's map, or to the main menu.
TEST_F(PlayLevelTest, ThePauseOpensTheOptionsAndLeavesForTheMapOrTheMenu) {
    ShopWindow* shop = PlayFromTheMenu();
    ASSERT_NE(shop, nullptr);
    AwaitTheDay(shop);
    Press(27);
    ASSERT_TRUE(RunUntilShown("pause"));
    for (const char* name : {"resume", "options", "map", "menu"}) EXPECT_NE(FindInTop(name), nullptr) << name;
    Click(FindInTop("options"));
    ASSERT_TRUE(RunUntilShown("options"));
    Press(27);
    ASSERT_TRUE(RunUntilShown("pause"));

    Click(FindInTop("map"));
    ASSERT_TRUE(RunUntilShown("world_map"));
    EXPECT_EQ(ShopWindow::GetCurrent(), nullptr);
    EXPECT_FALSE(VGame::Get()->AreInsideGame());

    PressGlobe(1);
    ASSERT_TRUE(RunUntilShown("shop"));
    AwaitTheDay(ShopWindow::GetCurrent());
    Press(27);
    ASSERT_TRUE(RunUntilShown("pause"));
    Click(FindInTop("menu"));
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(FindInTop("world_map"), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The end dialog tells the takings against the goal and mastery, and the
// customers served and lost, with the airship's boxes when there were any;
// an airship delivery alone is no day without service.
TEST_F(PlayLevelTest, TheEndDialogTellsTheTakingsAndTheCustomers) {
    ASSERT_NE(PlayFromTheMenu(), nullptr);
    // The first level's figures, as the goals file sets them.
    const int goal = VLevelManager::Get()->GetCurrentGoal();
    const int mastery = VLevelManager::Get()->GetCurrentMastery();
    const struct {
        const char* name;
        int served;
        int lost;
        int boxes;
        int takings;
        const char* end;
        const char* result;
        const char* customers;
        bool nobody;
    } cases[] = {
        {"failed with takings", 0, 2, 0, goal / 3, "cheat 0", "Not enough takings today", "Served 0, lost 2", true},
        {"failed after a delivery", 0, 0, 1, goal / 5, "cheat 0", "Not enough takings today",
         "Served 0, lost 0, airship boxes 1", false},
        {"passed", 3, 1, 2, goal + 30, "cheat 1", "Level passed!", "Served 3, lost 1, airship boxes 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AwaitTheDay(ShopWindow::GetCurrent());
        std::shared_ptr<VValueManager> values = VValueManager::Get();
        values->SetValue("served_this_level", static_cast<float>(c.served), false);
        values->SetValue("angry_this_level", static_cast<float>(c.lost), false);
        values->SetValue("zeppelin_served_this_level", static_cast<float>(c.boxes), false);
        OpenConsole();
        Cheat(("cheat 3 " + std::to_string(c.takings)).c_str());
        Cheat(c.end);
        ASSERT_TRUE(RunUntilShown("endlevel"));
        EXPECT_EQ(TextOf("result"), c.result);
        EXPECT_EQ(TextOf("takings"), std::string("Takings ") + FormatMoney(c.takings).c_str() + " of " +
                                         FormatMoney(goal).c_str() + " goal, " + FormatMoney(mastery).c_str() +
                                         " for mastery");
        EXPECT_EQ(TextOf("customers"), c.customers);
        EXPECT_EQ(TextOf("blurb").rfind("Nobody was served", 0) == 0, c.nobody) << TextOf("blurb");
        Click(FindInTop("replay"));
        ASSERT_TRUE(RunUntilGone("endlevel"));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Two customers leaving at once past the limit leave the count at the
// limit; the day's end tells the served and the lost.
TEST_F(PlayLevelTest, EndlessModesAngryCountStopsAtItsLimit) {
    ShopWindow* shop = PlayEndlessFromItsPin();
    ASSERT_NE(shop, nullptr);
    VTutorialManager::Get()->SetTutorialsShown(false, false);
    AwaitTheDay(shop);
    // Two leave together with two already gone; the day ends 2 s later.
    VValueManager::Get()->SetValue("angry_this_level", 4, false);
    RunFor(100);
    EXPECT_EQ(FindInTop("endlevel"), nullptr);
    EXPECT_EQ(TextOf("anger_score"), "3/3");
    RunFor(2000);
    ASSERT_TRUE(RunUntilShown("endlevel"));
    EXPECT_EQ(TextOf("customers"), "Served 0, lost 4");
    EXPECT_EQ(TextOf("takings"), "");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

}  // namespace
