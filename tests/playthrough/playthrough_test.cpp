// The first level played by a fresh player with the pointer and the keys,
// from the name asked at the first start to the world map after the level:
// the opening episode, the level's tutorial followed as it instructs, and
// every customer served by hand. Then the first order again where the
// picture is scaled to a full screen larger than the game. Last, the
// harness's own checks fail a case as they should.
#include <gtest/gtest-spi.h>

#include <functional>
#include <string>
#include <vector>

#include "core/windows/window.h"
#include "foundation/settings/settings.h"
#include "tests/playthrough/playthroughtesting.h"

#include "game/sprites/spritemove.h"
#include "game/transitions/transitionmanager.h"

namespace {

TEST_F(PlayThroughTest, AFreshPlayerPlaysTheFirstLevelByHandToTheNextGlobe) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());

    // The rest of the level's customers, each served as they come.
    int served = 1;
    while (!Shop()->IsLevelClosing() && !FindWindow("endlevel")) {
        std::shared_ptr<VCustomer> customer;
        if (!RunUntil([&] { return (customer = NextCustomer()) || Shop()->IsLevelClosing() || FindWindow("endlevel"); },
                      150000)) {
            FAIL() << "the level neither brought a customer nor ended; " << Situation();
        }
        if (!customer) break;
        SCOPED_TRACE("customer " + std::to_string(served + 1));
        ServeByHand(customer);
        ASSERT_FALSE(HasFatalFailure());
        ++served;
    }
    EXPECT_EQ(served, 4);
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    // All served in good time may reach the level's mastery, a pass too.
    auto passed = [this] {
        std::string result = TextOf("result");
        return result == "Level passed!" || result == "Level mastered!";
    };
    EXPECT_TRUE(RunUntil(passed, 3000)) << TextOf("result");
    // The first day's sales earn the first medal, which slides in over the dialog.
    EXPECT_TRUE(VAchievementManager::Get()->IsEarned("first_sale", "adventure"));
    EXPECT_TRUE(RunUntilShown("reward_notify")) << "the first sale's medal came with no notice";
    ASSERT_TRUE(ClickWindow("next"));
    ASSERT_TRUE(RunUntilShown("world_map")) << "Next did not go back to the map; " << Situation();
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the map stays in its transition";
    auto* map = dynamic_cast<VWorldMap*>(FindWindow("world_map"));
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VPushPin> pin = map->FindCurrentPin();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetCurrentGlobe(), pin->GetGlobe(2)) << "the second globe is not the one to play";
    std::shared_ptr<VSprite> second = pin->GetGlobe(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(RunUntil([&] { return second->IsVisible() && second->IsMouseEnabled(); }, 5000))
        << "the second globe is not open";
    ExpectNoScriptError();
}

// The pointer resting on a machine lights it alone: pass after pass only
// what moves is redrawn, not the whole floor.
TEST_F(PlayThroughTest, TheLevelRedrawsOnlyWhatMovesWhileThePointerRestsOnAMachine) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    ASSERT_NE(mixer, nullptr);
    MoveTo(ToWindow(Centre(ScreenRect(mixer, 0))));
    ASSERT_TRUE(RunUntil([] { return Shop()->GetSpriteManager()->GetHovered() != nullptr; }, 1000))
        << "nothing lights under the pointer; " << Situation();
    int whole = 0;
    double most = 0;
    for (int pass = 0; pass < 30; ++pass) {
        RunFor(kPass);
        // The clock's text redraws the screen once a second.
        if (DrawnScreens() >= 1.0) {
            ++whole;
        } else {
            most = std::max(most, DrawnScreens());
        }
    }
    EXPECT_LE(whole, 2) << Situation();
    EXPECT_LT(most, 0.5) << Situation();
}

// The chocolatier standing at a counter covers its middle with his hat and
// his head; a click there reaches the counter, as a click anywhere else on
// it does: the coins the customer left are collected.
TEST_F(PlayThroughTest, AClickOnACounterUnderTheChocolatierStandingThereReachesTheCounter) {
    std::shared_ptr<VCustomer> customer = TheSecondCustomerAfterTheIntroduction();
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(Click(customer, "the customer"));
    ExpectTheOrder(customer);
    MakeTheWanted(customer);
    ASSERT_FALSE(HasFatalFailure());
    HandOver(customer, customer, "the customer");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    std::shared_ptr<VCounter> station = customer->GetStation();
    ASSERT_FALSE(Player()->IsWalking());
    TPoint hat;
    ASSERT_TRUE(UnderTheChocolatier(station, hat))
        << "the chocolatier " << Describe(ScreenRect(Player(), -1)) << " covers nothing of his counter "
        << Describe(CounterRect(station));
    ClickAt(ToWindow(hat));
    EXPECT_TRUE(Await([&] { return Collected(customer); }, kWork))
        << "the click at " << hat.x << "," << hat.y << " on the counter " << Describe(CounterRect(station))
        << " under the chocolatier " << Describe(ScreenRect(Player(), -1)) << " did not collect the coins; "
        << Situation();
    ExpectNoScriptError();
}

// A click on a counter does what its light promises, whatever its customer
// does: a counter lights under the pointer while there is something to do
// there (an order to take, coins to collect, the moment they lie there),
// and the click does it; while the customer reads the menu it lights too,
// and with empty hands she says that she still chooses; while she fades
// out after paying, the counter stays dark and the click is not taken.
TEST_F(PlayThroughTest, ACounterLightsAndTakesAClickOnlyWhenItsCustomerHasSomethingToDo) {
    std::shared_ptr<VCustomer> customer = TheSecondCustomerAfterTheIntroduction();
    ASSERT_NE(customer, nullptr);
    const std::shared_ptr<VCounter> station = customer->GetStation();
    ASSERT_NE(station, nullptr);
    auto state = [&] { return customer->GetState(); };
    struct Moment {
        const char* what;
        // Brings the customer to the moment; false when it did not come.
        std::function<bool()> reach;
        // The counter lights and the click does this; empty when the
        // counter stays dark and the click is not taken.
        std::function<bool()> done;
        // Where the click lands: on the coins, else on the counter's middle.
        bool onTheCoins = false;
    };
    const Moment moments[] = {
        {"arrived", [&] { return state() == VCustomer::kArrived; },
         [&] { return state() >= VCustomer::kOrdering; }},
        {"reading the menu", [&] { return state() == VCustomer::kOrdering; },
         [&] { return ShowsTip("refused_customer_choosing"); }},
        {"its coins just placed",
         [&] {
             ExpectTheOrder(customer);
             MakeTheWanted(customer);
             if (HasFatalFailure() || !Click(customer, "the customer")) return false;
             return Await([&] { return state() != VCustomer::kWaiting; }, kWork) &&
                    state() == VCustomer::kMoneyPlaced;
         },
         [&] { return Collected(customer); }, true},
        {"fading out after paying", [&] { return state() == VCustomer::kDone && !customer->IsFinished(); },
         nullptr},
    };
    std::shared_ptr<VSpriteManager> sprites = Shop()->GetSpriteManager();
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        ASSERT_TRUE(moment.reach()) << "the customer is not " << moment.what << " (state " << state() << "); "
                                    << Situation();
        const TRect place = moment.onTheCoins ? ScreenRect(customer->GetMoneySprite(), -1) : CounterRect(station);
        const TPoint counter = ToWindow(Centre(place));
        Hover(counter, kPass);
        std::shared_ptr<VSprite> hovered = sprites->GetHovered();
        const bool lit = hovered && (hovered == station || hovered == customer);
        const int taken = TakenClicks();
        ClickAt(counter);
        if (moment.done) {
            EXPECT_TRUE(lit) << "the counter stays dark; " << Situation();
            EXPECT_TRUE(Await(moment.done, 2000)) << "the click did nothing (state " << state() << "); "
                                                  << Situation();
        } else {
            EXPECT_FALSE(lit) << "the counter lights with nothing to do; " << Situation();
            EXPECT_EQ(TakenClicks(), taken) << "the counter took the click; " << Situation();
            EXPECT_TRUE(moment.reach()) << "the moment passed before the click; " << Situation();
        }
    }
    ExpectNoScriptError();
}

// The last customer comes near closing time and is visited only once the
// clock shows 0:00: the day is over, yet the order is taken and served,
// and only then does the level end.
TEST_F(PlayThroughTest, ACustomerStillInTheShopAtClosingTimeIsServed) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> last;
    for (int served = 1; served < 4; ++served) {
        ASSERT_TRUE(RunUntil([&] { return (last = NextCustomer()) != nullptr; }, 150000))
            << "customer " << served + 1 << " did not come; " << Situation();
        if (served == 3) break;
        ServeByHand(last);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(last->GetState(), VCustomer::kArrived);
    auto closed = [] {
        RTimer* timer = Shop()->GetLevelTimer();
        return timer && timer->GetElapsedTime() >= timer->GetStartTime();
    };
    ASSERT_TRUE(RunUntil(closed, 150000)) << "the level's clock did not run out; " << Situation();
    ASSERT_EQ(FindWindow("endlevel"), nullptr) << "the level ended with a customer at the counter";
    ASSERT_TRUE(Click(last->GetStation(), "the last customer's counter"));
    ExpectTheOrder(last);
    MakeTheWanted(last);
    ASSERT_FALSE(HasFatalFailure());
    int before = VValueManager::Get()->GetInt("current_level_total", 0);
    ASSERT_TRUE(Click(last, "the customer"));
    // Nobody is left to fetch money after closing: the shop takes it.
    ASSERT_TRUE(Await([&] { return last->GetState() == VCustomer::kDone; }, kWork))
        << "the customer was not served (state " << last->GetState() << "); " << Situation();
    EXPECT_GT(VValueManager::Get()->GetInt("current_level_total", 0), before) << "the payment was not booked";
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the end dialog stays in its transition";
    ASSERT_TRUE(ClickWindow("next"));
    ASSERT_TRUE(RunUntilShown("world_map")) << "Next did not go back to the map; " << Situation();
    ExpectNoScriptError();
}

// After the introduction: a bucket in the hand and a bar waiting in the
// press. A click on the press gives the bar and takes the bucket, as both
// the hand and the press have room for it; the bucket is seen going from the
// hand onto the press. Then a bucket and a bar in the hands: the bin takes
// both at once, and both are seen falling into it.
TEST_F(PlayThroughTest, WhatTheHandsGiveToThePressOrTheBinIsSeenGoingThere) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> press = FindMachine("press");
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    ChooseOption(press, 0);
    WaitForWork(press);
    std::shared_ptr<VCarriable> bar = press->GetItem();
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> bucket = HeldItem();
    ASSERT_TRUE(Click(press, "the press"));
    ASSERT_TRUE(Await([&] { return Holds(bar) && press->GetItem() == bucket; }, kWork))
        << "the press did not swap the bar for the bucket; " << Situation();
    TPoint leaving = Centre(ScreenRect(bucket, -1));
    ASSERT_TRUE(Await([&] { return bucket->CountEffectsOf<VSpriteMove>() == 0; }, kWork))
        << "the bucket never ended its glide; " << Situation();
    TPoint resting = Centre(ScreenRect(bucket, -1));
    EXPECT_GT(std::hypot(leaving.x - resting.x, leaving.y - resting.y), 15.0)
        << "the bucket was on the press at once, at " << Describe(ScreenRect(bucket, -1));
    EXPECT_TRUE(ScreenRect(press, -1).Contains(resting)) << "the bucket does not rest on the press";

    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> second = HeldItem() == bar ? Player()->GetLeftHand() : HeldItem();
    ASSERT_TRUE(Holds(bar) && Holds(second) && second != bar);
    std::shared_ptr<VStation> bin = Station("station15");
    ASSERT_TRUE(Click(bin, "the bin"));
    ASSERT_TRUE(Await([&] { return !Holds(bar) && !Holds(second); }, kWork)) << "the bin took nothing; " << Situation();
    for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
        EXPECT_FALSE(IsEmpty(ScreenRect(thrown, -1))) << Named(thrown) << " vanished from the hand unseen";
    }
    TRect binRect = ScreenRect(bin, -1);
    std::map<VCarriable*, TPoint> lastSeen;
    auto gone = [&] {
        bool drawn = false;
        for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
            TRect rect = ScreenRect(thrown, -1);
            if (IsEmpty(rect)) continue;
            lastSeen[thrown.get()] = Centre(rect);
            drawn = true;
        }
        return !drawn;
    };
    ASSERT_TRUE(RunUntil(gone, 2000)) << "what was thrown stays in sight";
    for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
        auto seen = lastSeen.find(thrown.get());
        ASSERT_NE(seen, lastSeen.end()) << Named(thrown) << " was never seen falling";
        EXPECT_TRUE(binRect.Grown(10).Contains(seen->second))
            << Named(thrown) << " was last seen at (" << seen->second.x << "," << seen->second.y
            << "), not in the bin " << Describe(binRect);
    }
    ExpectNoScriptError();
}

// Full screen on a 1024x768 desktop: the 800x600 picture is stretched, so
// the window's coordinates are not the game's.
TEST_F(PlayThroughTest, TheFirstOrderIsServedWhereThePictureIsScaledToAFullScreen) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(false);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(mPlatform->IsFullScreen()) << "a fresh player's game is not full screen";
    TPoint size = WindowSize();
    ASSERT_EQ(size.x, 1024);
    ASSERT_EQ(size.y, 768);
    EXPECT_NE(ToWindow(TPoint(400, 300)), TPoint(400, 300)) << "the picture is not scaled";
    FollowTheIntroduction(first);
    ExpectNoScriptError();
}

// The failures a check adds, taken from the case.
std::vector<std::string> FailuresOf(const std::function<void()>& check) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::vector<std::string> failures;
    for (int i = 0; i < results.size(); ++i) failures.emplace_back(results.GetTestPartResult(i).message());
    return failures;
}

// A click on a window a player cannot press, hidden, inside a hidden
// window or off the screen, fails the case; so does a case whose frames
// were never compared with a whole redraw.
TEST_F(PlayThroughTest, TheHarnessFailsAClickOnAWindowThatDoesNotShow) {
    StartGame();
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    TWindow* play = FindWindow("play");
    ASSERT_NE(play, nullptr);
    TWindow* menu = play->GetParent();
    const TRect placed = play->GetRect();
    auto setShown = [](TWindow* window, bool shown) {
        window->SetFlags(shown ? window->GetFlags() | TWindow::kVisible : window->GetFlags() & ~TWindow::kVisible);
    };
    const struct {
        const char* what;
        std::function<void(bool undo)> change;
        const char* failure;
    } cases[] = {
        {"hidden", [&](bool undo) { setShown(play, undo); }, "is hidden"},
        {"inside a hidden window", [&](bool undo) { setShown(menu, undo); }, "is hidden"},
        {"off the screen", [&](bool undo) { play->SetPosition(undo ? placed.left : 2000, placed.top); },
         "is off the screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(false);
        std::vector<std::string> failures = FailuresOf([&] { EXPECT_FALSE(ClickWindow("play")); });
        c.change(true);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    }
    EXPECT_TRUE(ClickWindow("play"));
    EXPECT_TRUE(RunUntilShown("world_map")) << Situation();
}

TEST_F(PlayThroughTest, TheHarnessFailsACaseWhoseFramesWereNeverChecked) {
    StartGame();
    SetSetting(kSettingWholeFrames, "1");
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(FramesChecked(), 0);
    std::vector<std::string> failures = FailuresOf([&] { ExpectFramesChecked(); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no frame drawn by parts was compared"), std::string::npos) << failures[0];

    // Frames drawn by parts again are checked: the case passes.
    SetSetting(kSettingWholeFrames, "0");
    EXPECT_TRUE(ClickWindow("play"));
    EXPECT_TRUE(RunUntil([this] { return FramesChecked() > 0; }, 5000)) << Situation();
}

// A game played undrawn shows no frame to compare: the check counts none,
// and the case that asked for it fails; the harness says so at the start.
TEST_F(PlayThroughTest, TheFrameCheckFindsNothingToCompareInAnUndrawnGame) {
    mDrawFrames = false;
    std::vector<std::string> failures = FailuresOf([&] { StartGame(); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the frame check compares drawn frames"), std::string::npos) << failures[0];
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FramesChecked(), 0) << "frames never drawn were compared";
    failures = FailuresOf([&] { ExpectFramesChecked(); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no frame drawn by parts was compared"), std::string::npos) << failures[0];

    // Drawn again, the frames are checked: the case passes.
    SetSetting(kSettingNoDraw, "0");
    EXPECT_TRUE(ClickWindow("play"));
    EXPECT_TRUE(RunUntil([this] { return FramesChecked() > 0; }, 5000)) << Situation();
}

}  // namespace
