// The end of a level: when the story and the endless level end, what the
// result changes in the player's progress and the named values, the score
// submitted, the end dialog it queues, and the endless mode's difficulty
// steps. What the end earns in the story mode is tested above the level
// screen, with the story (tests/progression/levelendstory_test.cpp).
#include "game/levelscreen/levelend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/gamestate.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/level/levelmanager.h"
#include "game/machines/station.h"
#include "game/objects/carriable.h"
#include "game/saves/block.h"
#include "tests/levelscreen/levelendtesting.h"

namespace {

using LevelEndTest = LevelEndFixture;

// The end time is set as soon as the level starts here, and the level ends only after a wait
// measured from it; exactly one end command is queued, and later ticks queue no second one.
TEST_F(LevelEndTest, AStoryLevelWhoseCustomersAreGoneEndsOnceAfterTheWait) {
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    ASSERT_TRUE(screen->GetEndTime().has_value());
    // The end time is read on the level timer's scale, so subtracting it from GetElapsedTime gives
    // the wait that passed before the level ended.
    int32_t end = static_cast<int32_t>(*screen->GetEndTime());
    EXPECT_TRUE(screen->IsLevelClosing());
    TickUntilEnded(screen);
    ASSERT_TRUE(screen->HasLevelEnded());
    int32_t waited = Timer(screen)->GetElapsedTime() - end;
    // The wait must go past 2000 ms; the upper bound of 2001 + 32 = 2033 allows up to two 16 ms
    // ticks of lateness, matching the 16 ms step that TickUntilEnded counts.
    EXPECT_GE(waited, 2001);
    EXPECT_LT(waited, 2001 + 32);
    // Queued reads the length of the script-side gCommandQueue, so 1 means the end queued exactly
    // one command.
    EXPECT_EQ(Queued(), 1);
    // The tick ends nothing more, and its animation stops.
    EXPECT_FALSE(screen->Animate());
    // The extra ticks give a repeated end the chance to queue a second command, which the count of
    // 1 rules out; the level still reports closing afterwards.
    Tick(200);
    EXPECT_EQ(Queued(), 1);
    EXPECT_TRUE(screen->IsLevelClosing());
    // Running the queue shows the end dialog; Eval reads the script-side table shown, whose first
    // entry is the dialog script and whose named fields are what the dialog was given.
    RunQueued();
    EXPECT_EQ(Eval("shown[1]"), "scripts/endlevel.lua");
    // This level counts as failed: the label is endlevel_fail and the status is 0 for level 1.
    EXPECT_EQ(Eval("shown.level_pass"), "endlevel_fail");
    EXPECT_EQ(Eval("shown.level_num"), "1");
    EXPECT_EQ(Eval("shown.level_status"), "0");
}

// The end time may be set only when nobody is still due and the delivery is idle. An arrived
// customer holds the end even after the time is up. A customer not yet come in holds it only while
// time remains.
TEST_F(LevelEndTest, TheStoryEndWaitsForCustomersAndTheDelivery) {
    struct Case {
        const char* name;
        std::string customers;
        bool busy;
        bool timeUp;
        bool ends;
    };
    // A start of 90 means this customer has not come in when the level starts, so the "one to
    // come" cases differ only in whether the time is up.
    const std::string late = "<customer><type>walker</type><start>90</start></customer>";
    const std::vector<Case> cases = {
        {"nobody", "", false, false, true},
        {"nobody, delivery busy", "", true, true, false},
        {"one waiting, time up", Customer(), false, true, false},
        {"one to come", late, false, false, false},
        {"one to come, time up", late, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel(1, c.customers);
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        // The delivery flag is set before Start so that the first tick already sees it busy.
        screen->SetDeliveryBusy(c.busy);
        Start(screen);
        if (c.timeUp) Timer(screen)->SetElapsedTime(60000);
        Tick(3);
        // Three ticks are enough for the end time to be set in the cases that end at all.
        EXPECT_EQ(screen->GetEndTime().has_value(), c.ends);
        // 2500 ms of ticks covers the end wait of just over 2000 ms, so every case that set an end
        // time must also have ended.
        TickUntilEnded(screen, 2500);
        EXPECT_EQ(screen->HasLevelEnded(), c.ends);
        // Each case's windows are removed from the dialog before the next case builds its screen.
        dialog->DeleteChildren();
    }
}

// A customer still on the floor holds the end past the time. The end time is set on the tick after
// the last one leaves and is not moved by later ticks.
TEST_F(LevelEndTest, ALevelEndsOnceTheLastCustomerHasLeftAfterTheTime) {
    WriteLevel(1, Customer());
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    ASSERT_EQ(screen->GetActiveCustomers().size(), 1u);
    Timer(screen)->SetElapsedTime(60000);
    Tick(10);
    // Ten ticks past the time, with the customer still active, leave the end time unset.
    EXPECT_FALSE(screen->GetEndTime().has_value());
    // Out of patience, the customer leaves angry.
    screen->GetActiveCustomers().front()->SetPatience(0);
    // The loop is capped at 300 ticks, so a customer that never leaves fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 300 && !screen->GetActiveCustomers().empty(); ++i) Tick();
    ASSERT_TRUE(screen->GetActiveCustomers().empty());
    // One more tick is needed because the end time is taken on the tick after the customer list
    // empties.
    Tick();
    ASSERT_TRUE(screen->GetEndTime().has_value());
    // Set once: the wait counts from the departure.
    uint32_t end = *screen->GetEndTime();
    Tick(5);
    EXPECT_EQ(*screen->GetEndTime(), end);
    TickUntilEnded(screen);
    EXPECT_TRUE(screen->HasLevelEnded());
}

// Nobody fetches the money a served customer left on the counter once the
// time is up: it goes into the takings, and the level ends.
TEST_F(LevelEndTest, WhenTheTimeIsUpTheMoneyLeftOnACounterIsTakenAndTheLevelEnds) {
    // The customer comes in at once at station01 and orders sauce, so the level script needs the
    // sauce and money art added below.
    WriteLevel(1, "<customer><type>walker</type><start>0</start><station>station01</station>"
                  "<order type=\"sauce\"/></customer>");
    // The location's sauce and money art.
    std::string script = kLevelScript;
    // A replace of length 0 inserts the objects table ahead of "stations ="; without that text in
    // kLevelScript, find gives npos and replace throws std::out_of_range.
    script.replace(script.find("stations ="), 0, "objects = { orderables = { }, anim_money = { } }, ");
    AddFile("scripts/saucelevel.lua", script);
    // Running the changed script builds the screen, which GetCurrent returns, and LevelSetup then
    // loads its level.
    TWindowManager::GetInstance()->RunWindowScript(dialog, "scripts/saucelevel.lua");
    ShopWindow* screen = ShopWindow::GetCurrent();
    ASSERT_NE(screen, nullptr);
    screen->LevelSetup();
    Start(screen);
    ASSERT_EQ(screen->GetActiveCustomers().size(), 1u);
    std::shared_ptr<VCustomer> customer = screen->GetActiveCustomers().front();
    customer->Interact(nullptr);
    // Interacting with no player moves the customer on toward kWaiting; the loop gives it at most
    // 1000 ticks.
    for (int i = 0; i < 1000 && customer->GetState() != VCustomer::kWaiting; ++i) Tick();
    ASSERT_EQ(customer->GetState(), VCustomer::kWaiting);
    // The player carries an item named "sauce" priced at 20 through sauce_price, and handing it
    // over makes the customer place its money.
    auto player = VPlayer::Create(nullptr, "player", 0);
    auto sauce = VCarriable::Create(1);
    sauce->SetName("sauce");
    ASSERT_TRUE(player->PickUp(sauce));
    SetValue("sauce_price", 20);
    customer->Interact(player);
    ASSERT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    // While time remains, the money stays on the counter: the customer keeps kMoneyPlaced and the
    // money sprite is owned by station01.
    Tick(10);
    EXPECT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    std::shared_ptr<VStation> counter = screen->FindStation("station01");
    EXPECT_TRUE(customer->GetMoneySprite()->GetOwner() == counter);

    // Once the time is up, a single tick collects the money: the customer is done and at least the
    // price of 20 is in current_level_total.
    Timer(screen)->SetElapsedTime(60000);
    Tick();
    EXPECT_EQ(customer->GetState(), VCustomer::kDone);
    EXPECT_GE(Value("current_level_total"), 20);
    TickUntilEnded(screen);
    EXPECT_TRUE(screen->HasLevelEnded());
}

// Running the script without LevelSetup leaves the level unloaded; 300 ticks must set no end time,
// end nothing and queue no command.
TEST_F(LevelEndTest, TheEndWaitsForTheLevelToBeSetUp) {
    TWindowManager::GetInstance()->RunWindowScript(dialog, "scripts/testlevel.lua");
    ShopWindow* screen = ShopWindow::GetCurrent();
    ASSERT_NE(screen, nullptr);
    Tick(300);
    EXPECT_FALSE(screen->GetEndTime().has_value());
    EXPECT_FALSE(screen->HasLevelEnded());
    EXPECT_EQ(Queued(), 0);
}

// EndLevel keeps the better of the old and new status and raises the completed and mastered
// counters only on the first pass or first mastery. Here takings of 150 pass and 250 or 260
// master; e.g. previous 1 with 250 gives status 2, completed +0 and mastered +1.
TEST_F(LevelEndTest, TheResultSettlesIntoTheProgressAndTheValues) {
    struct Case {
        const char* name;
        int previous;
        int total;
        int status;
        const char* label;
        int completed;
        int mastered;
    };
    const std::vector<Case> cases = {
        {"first pass", 0, 150, 1, "endlevel_pass", 1, 0},
        {"first mastery", 0, 250, 2, "endlevel_master", 1, 1},
        {"replayed pass", 1, 150, 1, "endlevel_pass", 0, 0},
        {"mastery after a pass", 1, 250, 2, "endlevel_master", 0, 1},
        {"mastered again", 2, 260, 2, "endlevel_master", 0, 0},
    };
    // The local table keeps the player's best.
    int best = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels()->SetCurrentLevel(1);
        // A level played before also counts as the highest complete one, so replays start with
        // level 1 already done.
        Levels()->SetHighestComplete(c.previous == 0 ? 0 : 1, true);
        Levels()->SetLevelStatus(1, c.previous);
        Levels()->SetCurrentLocationScore(1000);
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        // The counters start from nonzero values, so each case shows only what it adds.
        VValueManager::Get()->SetValue("completed_grytviken", 3, false);
        VValueManager::Get()->SetValue("num_levels_mastered", 2, false);
        VValueManager::Get()->SetValue("total_worth", 5000, false);
        SetValue("current_level_total", static_cast<float>(c.total));
        // current_worth starts at the location score of 1000 set above.
        EXPECT_EQ(Value("current_worth"), 1000);

        screen->EndLevel();
        // The status never drops; e.g. previous 2 with status 2 stays 2, and previous 1 with
        // status 2 becomes 2.
        EXPECT_EQ(Levels()->GetLevelStatus(1), std::max(c.previous, c.status));
        EXPECT_EQ(Value("completed_grytviken"), 3 + c.completed);
        EXPECT_EQ(Value("num_levels_mastered"), 2 + c.mastered);
        // Every pass adds the whole takings to total_worth and current_worth, replays included;
        // e.g. 5000 + 150 = 5150.
        EXPECT_EQ(Value("total_worth"), 5000 + c.total);
        EXPECT_EQ(Value("current_worth"), 1000 + c.total);
        // The takings are in the worth now, which the end dialog shows once.
        EXPECT_EQ(Value("current_level_total"), 0);
        EXPECT_EQ(Levels()->GetLocationScore(1), 1000 + c.total);
        // A pass of level 1 moves the current level to 2 and leaves level 1 as the highest
        // complete.
        EXPECT_EQ(Levels()->GetCurrentLevel(), 2);
        EXPECT_EQ(Levels()->GetHighestComplete(), 1);
        EXPECT_EQ(Value("do_map_transition"), 0);
        std::string data;
        // The local score keeps only the best across cases: 5150, 5250, 5150, 5250, 5260, so best
        // follows the running maximum.
        best = std::max(best, 5000 + c.total);
        EXPECT_EQ(LocalScore(&data), best);
        EXPECT_EQ(data, "1");
        RunQueued();
        EXPECT_EQ(Eval("shown.level_pass"), c.label);
        EXPECT_EQ(Eval("shown.level_num"), "1");
        EXPECT_EQ(Eval("shown.level_status"), std::to_string(c.status));
        EXPECT_EQ(TGameState::Get()->GetState("end-status"), TString("LevelCompleteStory"));
        dialog->DeleteChildren();
    }
}

// A failed level with takings of 99 changes no status, level, worth or score and leaves no local
// score entry. Its takings are still cleared and its end status is still recorded.
TEST_F(LevelEndTest, AFailureChangesNoTotalsAndSubmitsNothingButSendsItsStatistics) {
    Levels()->SetCurrentLocationScore(1000);
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    VValueManager::Get()->SetValue("total_worth", 5000, false);
    SetValue("current_level_total", 99);
    SetValue("served_this_level", 2);
    TGameState::Get()->SetState("end-status", "");
    screen->EndLevel();
    EXPECT_EQ(Levels()->GetLevelStatus(1), 0);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 1);
    EXPECT_EQ(Value("total_worth"), 5000);
    EXPECT_EQ(Value("current_worth"), 1000);
    EXPECT_EQ(Value("current_level_total"), 0);
    EXPECT_EQ(Value("completed_grytviken"), 0);
    EXPECT_EQ(Levels()->GetLocationScore(1), 1000);
    EXPECT_EQ(LocalScore(), -1);
    EXPECT_EQ(TGameState::Get()->GetState("end-status"), TString("LevelCompleteStory"));
    RunQueued();
    EXPECT_EQ(Eval("shown.level_pass"), "endlevel_fail");
    // The dialog's advice depends on whether anyone was served.
    EXPECT_EQ(Eval("shown.served"), "2");
}

// Passing level 10 sets do_map_transition to 1, while levels 2 and 60 leave it at 0.
TEST_F(LevelEndTest, PassingTheLastLevelOfALocationAsksForTheMap) {
    struct Case {
        int level;
        int transition;
    };
    for (Case c : {Case{10, 1}, Case{2, 0}, Case{60, 0}}) {
        SCOPED_TRACE(c.level);
        // Making the previous level the highest complete makes this pass the first of the level,
        // which raises the highest complete to it.
        Levels()->SetHighestComplete(c.level - 1, true);
        Levels()->SetCurrentLevel(c.level);
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        SetValue("current_level_total", 150);
        screen->EndLevel();
        EXPECT_EQ(Levels()->GetHighestComplete(), c.level);
        EXPECT_EQ(Value("do_map_transition"), c.transition);
        dialog->DeleteChildren();
    }
}

// A mastering end with 250 is followed by a rebuilt game, so the values checked afterwards are the
// ones EndLevel stored.
TEST_F(LevelEndTest, ProgressSurvivesARestart) {
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    SetValue("current_level_total", 250);
    screen->EndLevel();
    dialog->DeleteChildren();

    // Both singletons are released before VGame is rebuilt, so the values read next cannot come
    // from the released instances.
    ReleaseManagerSingleton<VLevelManager>();
    ReleaseManagerSingleton<VValueManager>();
    VGame::Destroy();
    VGame::Create();
    EXPECT_EQ(Levels()->GetCurrentLevel(), 2);
    EXPECT_EQ(Levels()->GetLevelStatus(1), 2);
    EXPECT_EQ(Value("total_worth"), 250);
    EXPECT_EQ(Value("completed_grytviken"), 1);
    EXPECT_EQ(Value("num_levels_mastered"), 1);
    EXPECT_EQ(Levels()->GetLocationScore(1), 250);
}

// The cheat ends the level at once from script and counts the completion; the ticks after it queue
// no second command and do not count the completion again.
TEST_F(LevelEndTest, ACheatEndAndTheTicksAfterItEndTheLevelOnce) {
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    ASSERT_EQ(Eval("DoCheatGame(1, '')"), "");
    EXPECT_TRUE(screen->HasLevelEnded());
    EXPECT_TRUE(screen->IsLevelClosing());
    EXPECT_EQ(Value("completed_grytviken"), 1);
    TickUntilEnded(screen);
    Tick(200);
    EXPECT_EQ(Queued(), 1);
    EXPECT_EQ(Value("completed_grytviken"), 1);
    EXPECT_EQ(Value("total_worth"), 100);
}

// Endless mode.

class EndlessEndTest : public LevelEndTest {
protected:
    void SetUp() override {
        LevelEndTest::SetUp();
        if (IsSkipped()) return;
        // Game mode 1 is the endless mode, as IsEndlessMode confirms in the tests below.
        VGame::Get()->SetCurrentGameMode(1);
    }
};

// With no angry_customer_limit set, five angry customers end the level and four do not; with a
// limit of 7, seven end it and six do not.
TEST_F(EndlessEndTest, AngryCustomersUpToTheLimitEndTheLevel) {
    struct Case {
        int angry;
        int limit;  // 0: undeclared
        bool ends;
    };
    for (Case c : {Case{4, 0, false}, Case{5, 0, true}, Case{6, 7, false}, Case{7, 7, true}}) {
        SCOPED_TRACE(std::to_string(c.angry) + " of " + std::to_string(c.limit));
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->IsEndlessMode());
        Start(screen);
        if (c.limit > 0) SetValue("angry_customer_limit", static_cast<float>(c.limit));
        SetValue("angry_this_level", static_cast<float>(c.angry));
        // One tick is enough for the anger count to set the end time.
        Tick();
        EXPECT_EQ(screen->GetEndTime().has_value(), c.ends);
        dialog->DeleteChildren();
    }
}

// The score is the game's takings, as the end dialog's register shows them,
// not the worth that still holds what a story location's bank had.
TEST_F(EndlessEndTest, TheEndRecordsTheTimeAndSubmitsTheTakingsWithoutSaving) {
    // The worth (777), takings (757) and total worth (40) all differ, so the submitted score can
    // only be the takings. Its data is the elapsed whole seconds; e.g. 127400 ms gives "127".
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    Timer(screen)->SetElapsedTime(125400);
    SetValue("current_worth", 777);
    SetValue("current_level_total", 757);
    SetValue("total_worth", 40);
    // Five angry customers reach the default limit and end the endless level.
    SetValue("angry_this_level", 5);
    TickUntilEnded(screen);
    ASSERT_TRUE(screen->HasLevelEnded());
    int seconds = Timer(screen)->GetElapsedTime() / 1000;
    EXPECT_EQ(Value("endless_time"), seconds);
    std::string data;
    EXPECT_EQ(LocalScore(&data), 757);
    EXPECT_EQ(data, std::to_string(seconds));
    RunQueued();
    EXPECT_EQ(Eval("shown[1]"), "scripts/endlevel.lua");
    EXPECT_EQ(Eval("shown.level_pass"), "endlevel_endless");
    // The dialog's time is the level timer's own text.
    EXPECT_EQ(Eval("shown.time"), Timer(screen)->GetText().c_str());
    EXPECT_EQ(Eval("shown.level_status"), "0");
    // Nothing was saved: a reload gives the stored worth back.
    LoadManagedValues();
    EXPECT_EQ(Value("total_worth"), 0);
}

// With endless_threshold_1 at 0.5, level 1 steps up at 30000 ms elapsed but not at 29000. With
// endless_threshold_2 at 0, level 2 steps up again, but not after the next Tick(10), only after
// the following one.
TEST_F(EndlessEndTest, TheLevelStepsUpAtItsThresholdAtMostEveryQuarterSecond) {
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    SetValue("endless_threshold_1", 0.5f);
    SetValue("endless_threshold_2", 0.0f);
    Timer(screen)->SetElapsedTime(29000);
    Tick(20);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 1);
    Timer(screen)->SetElapsedTime(30000);
    Tick();
    EXPECT_EQ(Levels()->GetCurrentLevel(), 2);
    Tick(10);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 2);
    Tick(10);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 3);
    // A level without its threshold stays.
    Tick(40);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 3);
}

// Level 10, the last of its block of ten, stays even though the thresholds for 0 and 10 are both
// 0.
TEST_F(EndlessEndTest, TheTenthLevelOfABlockTakesNoStep) {
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    Start(screen);
    SetValue("endless_threshold_0", 0.0f);
    SetValue("endless_threshold_10", 0.0f);
    Levels()->SetCurrentLevel(10);
    Tick(40);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 10);
}

}  // namespace
