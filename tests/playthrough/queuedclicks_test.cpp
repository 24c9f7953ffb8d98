// Clicks a player makes ahead, while the floor is not ready for them: a
// customer still choosing, a machine still working. Each is carried out once
// it can be, the chocolatier waiting where it was made, and one that cannot
// be is answered there. On the first level every order is a dark bar, so a
// bar made ahead is what the next customer will want.
#include "core/windows/windowmanager.h"
#include "game/transitions/transitionmanager.h"
#include "tests/playthrough/playthroughtesting.h"

namespace {

class QueuedClicksTest : public PlayThroughTest {
protected:
    void SetUp() override {
        PlayThroughTest::SetUp();
        mTipsGoBy = true;
    }

    // The player stands still at the station's point, not on the way.
    static bool StandsAt(const std::shared_ptr<VStation>& station) {
        std::shared_ptr<VPlayer> player = Player();
        return player && !player->IsWalking() && station->HasPlayerPoint(player->GetCurrentPoint());
    }

    // The developer console's cheat typed on the floor: the level ends, and
    // its end panel stands still.
    void EndTheLevelWithTheCheat(const char* cheat) {
        ASSERT_TRUE(RunUntil([] { return TWindowManager::GetInstance()->GetFocus() == Shop(); }, 5000))
            << "the level screen never took the keys; " << Situation();
        PressKey(SDLK_c, KMOD_LCTRL);
        ASSERT_TRUE(RunUntilShown("console_edit")) << Situation();
        Type(cheat);
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntilShown("endlevel", 10000)) << "the level does not end; " << Situation();
        ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
            << "the end panel stays in its transition";
    }

};

// With her bar already in hand, the player takes a customer's order, and
// may click her counter again while she still reads the menu: either way
// the chocolatier stays at the counter and hands the bar over once her
// order shows.
TEST_F(QueuedClicksTest, ACounterClickedWhileSheChoosesServesHerOnceHerOrderShows) {
    for (bool clickedAgain : {false, true}) {
        SCOPED_TRACE(clickedAgain ? "clicked again while she chooses" : "clicked once, to take her order");
        ASSERT_TRUE(StartAfresh());
        ReachTheLevel(1, true);
        ASSERT_FALSE(HasFatalFailure());
        Make({{"mixer", 0}, {"press", 0}});
        ASSERT_FALSE(HasFatalFailure());
        std::shared_ptr<VCarriable> bar = HeldItem();
        ASSERT_NE(bar, nullptr);
        std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
        ASSERT_NE(customer, nullptr);
        std::shared_ptr<VStation> counter = std::dynamic_pointer_cast<VStation>(customer->GetStation());
        ASSERT_TRUE(Click(customer, "the customer"));
        ASSERT_TRUE(Await([&] { return customer->GetState() == VCustomer::kOrdering && StandsAt(counter); }, kWork))
            << "the order was not taken at the counter; " << Situation();
        if (clickedAgain) {
            ASSERT_TRUE(ClickSpriteWhereItLights(counter, "the counter while she chooses"));
            ASSERT_EQ(customer->GetState(), VCustomer::kOrdering) << "she chose before the click came";
        }
        auto served = [&] { return !Holds(bar) && customer->GetState() >= VCustomer::kServed; };
        bool walkedOff = false;
        ASSERT_TRUE(Await([&] {
            walkedOff |= !StandsAt(counter);
            return served();
        }, kWork)) << "the bar in hand was not handed over once her order showed (state " << customer->GetState()
                   << ", holding " << Named(HeldItem()) << "); " << Situation();
        EXPECT_FALSE(walkedOff) << "the chocolatier left the counter before her order showed";
        EXPECT_NE(customer->GetState(), VCustomer::kAngry);
        ExpectNoScriptError();
    }
}

// While the mixer works the player clicks it, to take the bucket, and the
// press's button; while the press works, the press and the customer's
// counter. The chocolatier waits at each machine for its piece, takes it and
// carries it on: the press shapes the bucket and the customer gets her bar.
TEST_F(QueuedClicksTest, ClicksMadeWhileAMachineWorksWaitForItsPieceAndCarryItOn) {
    ReachTheLevel(1, true);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(Click(customer, "the customer"));
    ExpectTheOrder(customer);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    std::shared_ptr<VMachine> press = FindMachine("press");
    ASSERT_TRUE(mixer && press);
    ChooseOption(mixer, 0);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> bucket = mixer->GetItem();
    ASSERT_NE(bucket, nullptr);
    ASSERT_TRUE(mixer->IsBusy());
    ASSERT_TRUE(Click(mixer, "the working mixer"));
    ASSERT_TRUE(Click(OptionButton(press, 0), "the press's bar button"));
    ASSERT_TRUE(mixer->IsBusy()) << "the mixer finished before the clicks were made";
    ASSERT_TRUE(Await([&] { return press->IsBusy() && press->GetItem() == bucket; }, kWork))
        << "the press did not get the mixer's bucket (the press holds " << Named(press->GetItem())
        << ", the player " << Named(HeldItem()) << ", the mixer " << Named(mixer->GetItem()) << "); "
        << Situation();
    EXPECT_EQ(mixer->GetItem(), nullptr);
    ASSERT_TRUE(Click(press, "the working press"));
    ASSERT_TRUE(Click(customer, "the customer"));
    ASSERT_TRUE(press->IsBusy()) << "the press finished before the clicks were made";
    ASSERT_TRUE(Await([&] { return customer->GetState() >= VCustomer::kServed; }, kWork))
        << "the customer was not served the pressed bar (state " << customer->GetState() << ", the player holds "
        << Named(HeldItem()) << ", the press " << Named(press->GetItem()) << "); " << Situation();
    EXPECT_NE(customer->GetState(), VCustomer::kAngry);
    EXPECT_EQ(HeldItem(), nullptr);
    ExpectNoScriptError();
}

// The player's clicks, about two seconds apart while the chocolatier walks,
// each keep their turn: with a finished piece on the topping machine and a
// customer at the first counter, the machine, the counter, the counter again
// and a mixer button take him to the machine for the piece, on to the
// counter with it and only then to the mixer.
TEST_F(QueuedClicksTest, ClicksMadeDuringAWalkEachKeepTheirTurn) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> decorator = FindMachine("decorator");
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    std::shared_ptr<VStation> counter = Station("station01");
    ASSERT_TRUE(decorator && mixer && counter);
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> piece = HeldItem();
    ASSERT_NE(piece, nullptr);
    ChooseOption(decorator, 0);
    ASSERT_FALSE(HasFatalFailure());
    WaitForWork(decorator);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadOnPastAComingTip());
    ASSERT_NE(counter->GetCustomer(), nullptr) << "no customer at the first counter; " << Situation();
    std::shared_ptr<VPlayer> player = Player();
    // Where he walked, in turn, and whether he held the piece on the way.
    std::vector<std::pair<std::shared_ptr<VStation>, bool>> visits;
    auto note = [&] {
        std::shared_ptr<VStation> at =
            player->IsWalking() ? nullptr : Shop()->FindStationAtPoint(player->GetCurrentPoint());
        if (at && (visits.empty() || visits.back().first != at)) visits.emplace_back(at, Holds(piece));
        return false;
    };
    const uint32_t kPace = 2000;
    const std::vector<std::pair<std::shared_ptr<VSprite>, const char*>> clicks{
        {decorator, "the topping machine"}, {counter, "the counter"}, {counter, "the counter again"},
        {OptionButton(mixer, 0), "the mixer's button"}};
    for (const auto& [sprite, what] : clicks) {
        ASSERT_TRUE(ClickSprite(sprite, what));
        Await(note, kPace);
    }
    std::shared_ptr<VStation> mixerStation = Shop()->FindStationHolding(mixer);
    const bool cameToTheMixer =
        Await([&] { note(); return !visits.empty() && visits.back().first == mixerStation; }, kWork);
    std::string walk;
    for (const auto& [station, holding] : visits) {
        walk += std::string(station->GetName().c_str()) + (holding ? " (with the piece) " : " ");
    }
    ASSERT_TRUE(cameToTheMixer) << "he never came to the mixer: " << walk << "; " << Situation();
    auto atCounter =
        std::find_if(visits.begin(), visits.end(), [&](const auto& visit) { return visit.first == counter; });
    ASSERT_NE(atCounter, visits.end()) << "he never went to the counter: " << walk;
    EXPECT_TRUE(atCounter->second) << "he came to the counter without the piece: " << walk;
    ExpectNoScriptError();
}

// A tip that comes up while clicks wait their turn holds the floor while it
// shows, Escape pauses over it and Escape again resumes; read on, the clicks
// are carried out. On the fourth level, tips unread, the player takes a
// customer's order and, as she is about to choose, starts the mixer and
// clicks it to take the bucket; the tip of her kind of order comes up while
// the mixer works. Customers come until one brings a tip at that moment.
TEST_F(QueuedClicksTest, ClicksQueuedBeforeATipAreCarriedOutOnceItIsReadOn) {
    mTipsGoBy = false;
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    while (RunUntil([] { return WaitingTip() != nullptr; }, 3000)) ReadOnPastTheTip();
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    ASSERT_NE(mixer, nullptr);
    RTimer* timer = Shop()->GetLevelTimer();
    const int kMostCustomers = 6;
    for (int visited = 1;; ++visited) {
        SCOPED_TRACE("customer " + std::to_string(visited));
        ASSERT_LE(visited, kMostCustomers) << "no tip came while clicks waited";
        std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
        ASSERT_NE(customer, nullptr);
        ASSERT_TRUE(ClickSprite(customer, "the customer"));
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kOrdering; }, kWork)) << Situation();
        // The mixer's second of work ends after her order shows.
        const int64_t chooses = timer->GetElapsedTime() + customer->GetOrderDelay();
        ASSERT_TRUE(RunUntil([&] { return timer->GetElapsedTime() >= chooses - 1200; }, kWork)) << Situation();
        ASSERT_TRUE(ClickSprite(OptionButton(mixer, 0), "the mixer's dark button"));
        ASSERT_TRUE(RunUntil([&] { return mixer->IsBusy() || WaitingTip(); }, kWork)) << Situation();
        std::shared_ptr<VCarriable> bucket = mixer->GetItem();
        if (mixer->IsBusy() && !WaitingTip()) {
            ASSERT_TRUE(ClickSprite(mixer, "the working mixer"));
        }
        const bool queued = bucket && !Holds(bucket);
        if (!RunUntil([] { return WaitingTip() != nullptr; }, 3000) || !queued || !mixer->IsBusy()) {
            // No tip came while the click waited: the next customer.
            mTipsGoBy = true;
            if (bucket && mixer->GetItem() == bucket) TakeFrom(mixer);
            EmptyTheHands();
            ASSERT_FALSE(HasFatalFailure());
            mTipsGoBy = false;
            continue;
        }
        PressKey(SDLK_ESCAPE);
        ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause over the tip; " << Situation();
        PressKey(SDLK_ESCAPE);
        ASSERT_TRUE(RunUntil([this] { return FindWindow("pause") == nullptr; }, 3000))
            << "Escape did not resume with the tip under the pause panel; " << Situation();
        ASSERT_NE(WaitingTip(), nullptr) << "the tip went with the pause panel";
        ReadOnPastTheTip();
        EXPECT_TRUE(RunUntil([&] { return Holds(bucket); }, kWork))
            << "the mixer's bucket was not taken once the tip was read on (the mixer holds "
            << Named(mixer->GetItem()) << ", the player " << Named(HeldItem()) << "); " << Situation();
        break;
    }
    ExpectNoScriptError();
}

// A tip that comes up in the middle of the day holds the floor until it is
// read on: a click on the floor behind it is answered, the tip's Next
// shaking and a line saying to read on first. Return on the pause panel
// over the tip resumes, the tip standing as it was, not shown afresh; read
// on, the floor takes clicks again. On the fourth level, tips unread, the
// tip of a customer's kind of order comes as her order shows.
TEST_F(QueuedClicksTest, AClickBehindAMidDayTipIsAnsweredAndReturnOnThePauseLeavesTheTipAsItWas) {
    mTipsGoBy = false;
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    while (RunUntil([] { return WaitingTip() != nullptr; }, 3000)) ReadOnPastTheTip();
    std::shared_ptr<VTutorialStep> tip = VisitUntilAMidDayTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> press = FindMachine("press");
    ASSERT_NE(press, nullptr);
    const int taken = TakenClicks();
    ExpectRefused([&] { return ClickSprite(press, "the press behind the tip"); }, tip->GetButton(),
                  "refused_tip_open");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TakenClicks(), taken) << "the floor took the click behind the tip";

    PressKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause over the tip; " << Situation();
    PressKey(SDLK_RETURN);
    ASSERT_TRUE(RunUntil([this] { return FindWindow("pause") == nullptr; }, 3000))
        << "Return did not resume; " << Situation();
    float faintest = 1.0f;
    bool stood = true;
    RunUntil([&] {
        stood &= WaitingTip() == tip && Shop()->GetSpriteManager()->IsPaused();
        faintest = std::min(faintest, tip->GetAlpha());
        return false;
    }, 1000);
    EXPECT_TRUE(stood) << "the tip went, or the floor ran under it; " << Situation();
    EXPECT_GE(faintest, 1.0f) << "the tip was shown afresh, fading in";
    ReadOnPastTheTip();
    ASSERT_TRUE(RunUntil([] { return WaitingTip() == nullptr; }, 3000)) << Situation();
    ASSERT_TRUE(ClickSprite(press, "the press once the tip was read on"));
    EXPECT_GT(TakenClicks(), taken) << "the floor takes no clicks after the tip";
    ExpectNoScriptError();
}

// A tip that waits for a move rather than for its Next holds the floor too:
// a click on the floor or on a machine behind it is answered with the line
// beside it of what the tip waits for, the refusal sounding, and the floor
// takes none. On the first level the introduction's first step waits for
// the first customer's counter; on the second, tips unread, the mixer's new
// chocolate waits for one of the mixer's buttons as a customer orders.
TEST_F(QueuedClicksTest, AClickBehindATipThatWaitsForAMoveIsAnsweredWithWhatItWaitsFor) {
    const struct {
        const char* what;
        std::function<void()> reach;
        const char* tutorial;
        const char* line;
    } tips[] = {
        {"the introduction's first step", [&] { ASSERT_NE(ReachTheFirstCustomer(true), nullptr); }, kIntroduction,
         "tutorial_intro_1_waits"},
        {"the mixer's new chocolate",
         [&] {
             ReachTheLevel(2, false);
             ASSERT_FALSE(HasFatalFailure());
             // The tips the level opens with, read on.
             while (RunUntil([] { return WaitingTip() != nullptr; }, 3000)) ReadOnPastTheTip();
             std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
             ASSERT_NE(customer, nullptr);
             ASSERT_TRUE(ClickSprite(customer, "the customer"));
         },
         "tutorial_machines", "tutorial_machines_1_waits"},
    };
    for (const auto& tip : tips) {
        SCOPED_TRACE(tip.what);
        ASSERT_TRUE(StartAfresh());
        mTipsGoBy = false;
        tip.reach();
        ASSERT_FALSE(HasFatalFailure());
        std::shared_ptr<VTutorialStep> step;
        auto shown = [&] {
            std::shared_ptr<VTutorial> tutorial = Tutorial();
            step = tutorial && tutorial->GetName() == TString(tip.tutorial) ? tutorial->GetCurrentStep() : nullptr;
            return step && step->HasBegun() && step->GetAlpha() >= 1.0f;
        };
        // Other tips that come first, read on.
        for (int read = 0; read < 8 && !RunUntil(shown, 5000); ++read) ReadOnPastTheTip();
        ASSERT_TRUE(shown()) << "the tip did not show; " << Situation();
        ASSERT_EQ(WaitingTip(), nullptr) << "the tip has a Next";
        std::shared_ptr<VMachine> press = FindMachine("press");
        ASSERT_NE(press, nullptr);
        const struct {
            const char* what;
            std::function<bool()> click;
        } clicks[] = {
            {"the press", [&] { return ClickSprite(press, "the press behind the tip"); }},
            {"the floor's middle",
             [&] {
                 ClickAt(ToWindow(Shop()->LocalToGlobal(TPoint(400, 430))));
                 return true;
             }},
        };
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.what);
            const int taken = TakenClicks();
            const size_t heard = mEffectsHeard.size();
            ASSERT_TRUE(click.click());
            EXPECT_TRUE(RunUntil([&] { return ShowsTip(tip.line); }, 2000))
                << "no line of what the tip waits for; " << Situation();
            EXPECT_TRUE(HeardSince(heard, "audio/sfx/refuse.ogg")) << "no refusal was heard";
            EXPECT_EQ(TakenClicks(), taken) << "the floor took the click behind the tip";
            EXPECT_EQ(Tutorial() ? Tutorial()->GetCurrentStep() : nullptr, step) << "the tip left its step";
        }
    }
    ExpectNoScriptError();
}

// A player who presses Escape to pause as the day ends meets the end panel:
// the key leaves it standing with its result, in the story and in endless
// mode, and its buttons still lead on. The story's figure is the player's
// worth; an endless day's is a score.
TEST_F(QueuedClicksTest, EscapeOnTheEndPanelLeavesItShowingTheResult) {
    const struct {
        const char* what;
        bool endless;
        const char* cheat;
        const char* figure;
    } days[] = {{"a story level passed", false, "cheat 1", "endlevel_worth"},
                {"an endless day lost", true, "cheat 0", "endlevel_score"}};
    for (const auto& day : days) {
        SCOPED_TRACE(day.what);
        ASSERT_TRUE(StartAfresh());
        if (day.endless) {
            OpenTheFirstEndlessLocation("easy");
        } else {
            ReachTheLevel(1, true);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ReadOnPastAComingTip());
        EndTheLevelWithTheCheat(day.cheat);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(TextOf("worth_label"), Localised(day.figure).c_str());
        PressKey(SDLK_ESCAPE);
        EXPECT_FALSE(RunUntil([this] { return FindWindow("endlevel") == nullptr; }, 2000))
            << "Escape took the end panel away; " << Situation();
        EXPECT_NE(Shop(), nullptr) << "Escape left the level";
        ASSERT_TRUE(ClickWindow("replay"));
        ASSERT_TRUE(RunUntil([this] { return FindWindow("endlevel") == nullptr && Shop(); }, 10000))
            << "Replay did not lead on; " << Situation();
    }
}

}  // namespace
