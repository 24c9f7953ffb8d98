// What the floor tells a newcomer, seen as a player sees it: where a piece
// waits once a machine has worked on it, what a refusal names, the tips'
// words and keys.
#include "core/windows/windowmanager.h"
#include "game/progression/tutorials/tutorialspider.h"
#include "game/sprites/gloweffect.h"
#include "game/widgets/disablebutton.h"
#include "game/sprites/textsprite.h"
#include "widgets/text.h"
#include "tests/playthrough/playthroughtesting.h"

namespace {

class FloorTellsTest : public PlayThroughTest {
protected:
    // The tips that come as the level opens read on, one after another; the
    // words of each, by its name.
    std::map<std::string, std::string> ReadTheOpeningTips() {
        std::map<std::string, std::string> words;
        while (RunUntil([] { return WaitingTip() != nullptr; }, 3000) && !HasFatalFailure()) {
            std::shared_ptr<VTextSprite> text = WaitingTip()->GetText();
            words[Tutorial()->GetName().c_str()] = text ? text->GetText().c_str() : "";
            ReadOnPastTheTip();
        }
        return words;
    }

    // The first customer to come, visited: her order shows.
    std::shared_ptr<VCustomer> AWaitingCustomer() {
        std::shared_ptr<VCustomer> customer;
        EXPECT_TRUE(Await([&] { return (customer = NextCustomer()) != nullptr; }, 150000))
            << "no customer came; " << Situation();
        if (!customer) return nullptr;
        if (customer->GetState() == VCustomer::kArrived) {
            EXPECT_TRUE(Click(customer, "the customer"));
        }
        ExpectTheOrder(customer);
        return customer;
    }

    // A card the shop offers now with its Buy button in view; null when none.
    VUpgradeTab* AnOfferedCard() const {
        for (VUpgradeTab* card : UpgradeList()->GetTabs()) {
            TWindow* buy = card->FindChildWindow("btn_buy_upgrade", -1);
            if (buy && buy->IsVisible() && card->CanAfford() &&
                Inside(UpgradeList()->GetGlobalRect(), buy->GetGlobalRect())) {
                return card;
            }
        }
        return nullptr;
    }

    // A frame drawn at the moment the lit thing's pulse touches its low, as
    // a machine's frames sometimes fall: passes timed from the glow's alpha
    // on the way down, the game taking each pass's time at the next pass and
    // no step shorter than its frame interval. The last frame comes with the
    // alpha at 0 while the step the screen shows still stands above it.
    void DrawAFrameAtThePulsesLow(const std::shared_ptr<VSprite>& lit) {
        std::shared_ptr<VGlowEffect> glow = Tutorial()->GetHighlighter()->GetGlow(lit);
        ASSERT_NE(glow, nullptr) << lit->GetName().c_str() << " does not glow";
        const uint32_t pass = 20;
        // A timed pass a little longer than the frame interval brings a step.
        const uint32_t shortest = TWindowManager::kFrameInterval + 4;
        // Per millisecond of the pulse.
        const float rate = VTutorialSpider::kGlowAlpha / VTutorialSpider::kGlowPeriod;
        // Far enough above the low for the two timed passes.
        const float above = rate * static_cast<float>(pass + 2 * shortest);
        float before = glow->GetAlpha();
        auto falling = [&] {
            const float alpha = glow->GetAlpha();
            const bool near = alpha < before && alpha >= above && alpha < above + rate * pass;
            before = alpha;
            return near;
        };
        for (int passes = 0; !falling(); ++passes) {
            ASSERT_LT(passes, 100) << "the pulse never falls near its low";
            RunFor(pass, pass);
        }
        const auto low = static_cast<uint32_t>(std::lround(glow->GetAlpha() / rate));
        RunFor(low - pass - shortest, low - pass - shortest);
        RunFor(shortest, shortest);
        const int checked = FramesChecked();
        RunFor(pass, pass);
        ASSERT_EQ(glow->GetAlpha(), 0.0f) << "the frame missed the pulse's low";
        ASSERT_GT(glow->GetShownAlpha(), 0.0f);
        ASSERT_GT(FramesChecked(), checked) << "no frame was drawn at the pulse's low";
        EXPECT_EQ(FramesDiffering(), 0) << "the lit " << lit->GetName().c_str() << " at its pulse's low";
    }
};

// At the fourth level a newcomer meets the ingredient machine. Its tip says
// that the bucket waits on the machine to be taken; the bucket is drawn on
// the machine while it waits; and the press, asked for a shape meanwhile,
// sends the player to the ingredient machine for it.
TEST_F(FloorTellsTest, TheIngredientMachinesBucketWaitsOnItAndThePressSaysWhere) {
    mTipsGoBy = true;
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    std::map<std::string, std::string> tips = ReadTheOpeningTips();
    ASSERT_TRUE(tips.count("tip_ingredient")) << "no tip of the ingredient machine";
    EXPECT_NE(tips["tip_ingredient"].find("click the machine to take it"), std::string::npos)
        << tips["tip_ingredient"];
    std::shared_ptr<VMachine> ingredient = FindMachine("ingredient");
    std::shared_ptr<VMachine> press = FindMachine("press");
    ASSERT_TRUE(ingredient && press);
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    ChooseOption(ingredient, 0);
    WaitForWork(ingredient);
    ASSERT_FALSE(HasFatalFailure());
    ExpectThePieceOnThePlate(ingredient);
    ASSERT_EQ(HeldItem(), nullptr);
    ExpectRefused([&] { return Click(OptionButton(press, 0), "the press's button"); }, press,
                  "refused_waits_ingredient");
    ExpectNoScriptError();
}

// The display shelf keeps a fresh bucket as it keeps a finished chocolate,
// and the tip that shows the shelf to a newcomer says so.
TEST_F(FloorTellsTest, TheShelfsTipSaysThatItKeepsABucketAsItDoes) {
    mTipsGoBy = true;
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    std::map<std::string, std::string> tips = ReadTheOpeningTips();
    ASSERT_TRUE(tips.count("tip_display")) << "no tip of the shelf";
    EXPECT_NE(tips["tip_display"].find("a fresh bucket"), std::string::npos) << tips["tip_display"];
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> bucket = HeldItem();
    Shelve(bucket);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return bucket->GetOwner() == Shelf(); }, kWork))
        << "the shelved bucket stands in no place of the shelf; " << Situation();
    EXPECT_EQ(Shelf()->GetCount(), 1);
    EXPECT_TRUE(Inside(ScreenRect(Shelf(), -1), ScreenRect(bucket, -1)))
        << "the shelved bucket " << Describe(ScreenRect(bucket, -1)) << " is not drawn on the shelf "
        << Describe(ScreenRect(Shelf(), -1));
    ExpectNoScriptError();
}

// Return reads on past a tip as its Next does: each tip that opens the
// fourth level for a newcomer goes with a press of Return, and the level's
// clock runs again once they have gone.
TEST_F(FloorTellsTest, ReturnReadsOnPastATipAsItsNextDoes) {
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    int read = 0;
    for (std::shared_ptr<VTutorialStep> step; RunUntil([&] { return (step = WaitingTip()) != nullptr; }, 3000);) {
        SCOPED_TRACE(Tutorial()->GetName().c_str());
        ASSERT_LT(++read, 8) << "the tips do not end";
        // A player reads on once the tip has faded in.
        ASSERT_TRUE(RunUntil([&] { return step->GetAlpha() >= 1.0f; }, 3000)) << "the tip does not show";
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntil([&] { return !Tutorial() || Tutorial()->GetCurrentStep() != step; }, 3000))
            << "Return left the tip showing; " << Situation();
    }
    EXPECT_GT(read, 0) << "no tip came";
    ASSERT_TRUE(RunUntil([this] { return !Tutorial() && !FindWindow("tutorial_window"); }, 5000)) << Situation();
    EXPECT_EQ(FindWindow("pause"), nullptr) << "Return paused the level";
    RTimer* timer = Shop()->GetLevelTimer();
    const int64_t elapsed = timer->GetElapsedTime();
    // A second of game time is the check: the clock moves over it.
    RunFor(1000, kWaitPass);
    EXPECT_GT(timer->GetElapsedTime(), elapsed) << "the clock stays held after the tips";
    ExpectNoScriptError();
}

// The first Return after the pause reads on past the tip under it, however
// the pause was left: with Escape, with Return, or with a click on Resume.
// The tips that open the fourth level for a newcomer are paused over in
// turn, each left one way.
TEST_F(FloorTellsTest, TheFirstReturnAfterThePauseReadsOnPastTheTip) {
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* what;
        std::function<void()> resume;
    } resumes[] = {
        {"Escape", [&] { PressKey(SDLK_ESCAPE); }},
        {"Return", [&] { PressKey(SDLK_RETURN); }},
        {"a click on Resume", [&] { ASSERT_TRUE(ClickWindow("resume")); }},
    };
    size_t tried = 0;
    for (std::shared_ptr<VTutorialStep> step; RunUntil([&] { return (step = WaitingTip()) != nullptr; }, 3000);
         ++tried) {
        ASSERT_LT(tried, 8u) << "the tips do not end";
        const auto& resume = resumes[tried % std::size(resumes)];
        SCOPED_TRACE(std::string(Tutorial()->GetName().c_str()) + ", the pause left with " + resume.what);
        ASSERT_TRUE(RunUntil([&] { return step->GetAlpha() >= 1.0f; }, 3000)) << "the tip does not show";
        PressKey(SDLK_ESCAPE);
        ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause over the tip; " << Situation();
        resume.resume();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(WaitingTip(), step) << "the tip went with the pause";
        // Pressed at once, as a player reads on the moment the floor is back.
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntil([this] { return FindWindow("pause") == nullptr; }, 3000))
            << "the pause stays; " << Situation();
        ASSERT_TRUE(RunUntil([&] { return !Tutorial() || Tutorial()->GetCurrentStep() != step; }, 3000))
            << "the first Return after the pause left the tip showing; " << Situation();
    }
    EXPECT_GE(tried, std::size(resumes)) << "fewer tips came than the ways of leaving the pause";
    EXPECT_EQ(FindWindow("pause"), nullptr) << "a Return paused the level";
    ExpectNoScriptError();
}

// Return over the upgrade shop's tip reads on past the tip, as it does on
// the floor: the shop's own Done, under the tip, is not pressed with it.
TEST_F(FloorTellsTest, ReturnOverTheUpgradeShopsTipReadsOnAndKeepsTheShop) {
    ReachTheUpgradeShop(4, kSavings, false);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VTutorialStep> step;
    ASSERT_TRUE(RunUntil([&] { return (step = WaitingTip()) != nullptr; }, kWork)) << "no tip over the shop; " << Situation();
    PressKey(SDLK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return !Tutorial() || Tutorial()->GetCurrentStep() != step; }, 3000))
        << "Return left the tip showing; " << Situation();
    EXPECT_NE(FindWindow("prelevel"), nullptr) << "Return closed the upgrade shop under the tip";
    EXPECT_TRUE(Shop()->IsStartPending()) << "the level started under the tip";
    ExpectNoScriptError();
}

// The fourth level with its tips gone by: the first customer's order shows
// and the chocolatier's hands are empty.
class EmptyHandsTest : public FloorTellsTest {
protected:
    void SetUp() override {
        FloorTellsTest::SetUp();
        mTipsGoBy = true;
        ReachTheLevel(4, true);
        ASSERT_FALSE(HasFatalFailure());
        mCustomer = AWaitingCustomer();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(mCustomer, nullptr);
        ASSERT_EQ(HeldItem(), nullptr);
    }

    std::shared_ptr<VCustomer> mCustomer;
};

// A customer visited with empty hands says that nothing was brought, not
// that what came was wrong.
TEST_F(EmptyHandsTest, ACustomerVisitedWithEmptyHandsSaysSo) {
    ExpectRefused([&] { return Click(mCustomer, "the customer"); }, mCustomer, "refused_customer_empty");
    EXPECT_FALSE(ShowsTip("refused_customer")) << "the customer says what came was wrong";
    ExpectNoScriptError();
}

// The HUD reads out the day's takings in dollars over the goal; money left
// on a counter shows beside them as money to collect, not yet in the
// takings, and goes into them once collected, by what the line said.
TEST_F(FloorTellsTest, TheHudReadsOutTheTakingsOverTheGoalAndTheMoneyOnTheCounters) {
    mTipsGoBy = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    const int goal = VLevelManager::Get()->GetCurrentGoal();
    auto dollars = [](int amount) { return "$" + std::to_string(amount); };
    auto takings = [] { return static_cast<int>(VValueManager::Get()->GetReal("current_level_total", 0.0f)); };
    auto onTheCounters = [&](int amount) {
        return amount > 0 ? std::string(Localised("hud_on_counters", dollars(amount).c_str()).c_str()) : "";
    };
    // What the HUD shows with the takings and the money on the counters
    // given: their figures, and the goal under them.
    auto readsOut = [&](int taken, int waiting) {
        return TextOf("takings_score") == dollars(taken) && TextOf("takings_on_counters") == onTheCounters(waiting) &&
               TextOf("goal_score") == dollars(goal);
    };
    auto shown = [&] {
        return TextOf("takings_score") + " | " + TextOf("takings_on_counters") + " | " + TextOf("goal_score");
    };
    ASSERT_TRUE(RunUntil([&] { return readsOut(0, 0); }, 2000)) << "the day begins with the HUD showing " << shown();
    std::shared_ptr<VCustomer> customer = AWaitingCustomer();
    ASSERT_FALSE(HasFatalFailure());
    MakeTheWanted(customer);
    ASSERT_FALSE(HasFatalFailure());
    HandOver(customer, customer, "the customer");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(customer->GetState(), VCustomer::kMoneyPlaced) << Situation();
    // The money lies on the counter: the line says how much, the takings stay.
    const int before = takings();
    int waiting = 0;
    auto linesUp = [&] {
        const std::string line = TextOf("takings_on_counters");
        const size_t sign = line.find('$');
        waiting = sign == std::string::npos ? 0 : std::atoi(line.c_str() + sign + 1);
        return waiting > 0 && readsOut(before, waiting);
    };
    ASSERT_TRUE(RunUntil(linesUp, 2000)) << "with money on the counter the HUD shows " << shown();
    ASSERT_TRUE(RunUntilDrawn(kWork)) << Situation();
    CollectMoney(customer);
    ASSERT_FALSE(HasFatalFailure());
    const int after = takings();
    EXPECT_GE(after - before, waiting) << "collected, the money paid less than the line said lay there";
    EXPECT_TRUE(RunUntil([&] { return readsOut(takings(), 0); }, 2000))
        << "with " << takings() << " taken and nothing on the counters the HUD shows " << shown();
    EXPECT_TRUE(RunUntilDrawn(kWork)) << Situation();
    // Each figure stands on the score's sign, none over another.
    TWindow* board = FindWindow("score_board");
    ASSERT_NE(board, nullptr);
    std::vector<TRect> places;
    for (const char* name : {"takings_label", "takings_score", "takings_on_counters", "goal_label", "goal_score",
                             "mastery_label", "mastery_score"}) {
        SCOPED_TRACE(name);
        TWindow* figure = FindWindow(name);
        ASSERT_NE(figure, nullptr);
        const TRect place = figure->GetGlobalRect();
        EXPECT_TRUE(Inside(board->GetGlobalRect(), place))
            << Describe(place) << " runs off the sign " << Describe(board->GetGlobalRect());
        for (const TRect& other : places) EXPECT_FALSE(Overlap(place, other)) << Describe(place) << " over " << Describe(other);
        places.push_back(place);
    }
    ExpectNoScriptError();
}

// A refusal's words stand clear of the chocolatier, who stands at what
// refused, from the moment they show through their rise: under a customer
// at the counters, over a machine at the bottom of the floor.
TEST_F(EmptyHandsTest, ARefusalsWordsStandClearOfTheChocolatier) {
    const struct {
        std::shared_ptr<VSprite> refuser;
        const char* what;
        const char* tip;
    } refusals[] = {
        {mCustomer, "the customer", "refused_customer_empty"},
        {FindMachine("press"), "the press", "refused_press"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        ASSERT_NE(refusal.refuser, nullptr);
        ASSERT_TRUE(Click(refusal.refuser, refusal.what));
        std::string covered;
        auto risen = [&] {
            RActiveTextLayer* layer = Shop()->GetTextLayer();
            for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
                auto* tip = dynamic_cast<VTipText*>(layer->GetText(index));
                if (!tip || tip->GetLabel() != TString(refusal.tip)) continue;
                const TRect words = tip->GetDrawnArea();
                const TRect body = ScreenRect(Player(), -1);
                if (covered.empty() && tip->GetAlpha() > 0.0f && Overlap(words, body)) {
                    covered = "the words " + Describe(words) + " at " + std::to_string(tip->GetAge()) +
                              " ms cover the chocolatier " + Describe(body);
                }
                return tip->GetAge() >= VFloatingText::kRiseTime + 500;
            }
            return false;
        };
        ASSERT_TRUE(Await(risen, kWork)) << "no tip " << refusal.tip << " rose; " << Situation();
        EXPECT_EQ(covered, "");
    }
    ExpectNoScriptError();
}

// The side goal that counts the customers served over the days shows the
// day's served at once, as the worth shows the day's takings.
TEST_F(FloorTellsTest, TheRegularsSideGoalCountsTheCustomerJustServed) {
    mTipsGoBy = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    // The board turns its pages: the side goal's line comes in turn.
    auto shows = [this](const std::string& progress) {
        return RunUntil([&] { return TextOf("txt_quest_status").find(progress) != std::string::npos; }, 20000);
    };
    const int banked = VValueManager::Get()->GetInt("num_served", 0);
    ASSERT_TRUE(shows(std::to_string(banked) + " / 40")) << TextOf("txt_quest_status");
    std::shared_ptr<VCustomer> customer = AWaitingCustomer();
    ASSERT_FALSE(HasFatalFailure());
    ServeByHand(customer);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(VValueManager::Get()->GetInt("served_this_level", 0), 1) << Situation();
    const std::string served = std::to_string(banked + 1) + " / 40";
    EXPECT_TRUE(shows(served)) << "the board shows " << TextOf("txt_quest_status") << " with one served today";
    ExpectNoScriptError();
}

// A customer out of patience walks out with a mark where she stood: a red
// "Walked out!" over her place while she fades.
TEST_F(FloorTellsTest, ACustomerWhoWalksOutLeavesAMarkWhereSheStood) {
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer = AWaitingCustomer();
    ASSERT_FALSE(HasFatalFailure());
    const TRect stood = ScreenRect(customer, -1);
    bool marked = false;
    auto gone = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* mark = dynamic_cast<VLossText*>(layer->GetText(index));
            marked |= mark && mark->GetAlpha() > 0.5f && mark->GetX() >= stood.left && mark->GetX() < stood.right &&
                      mark->GetY() >= stood.top && mark->GetY() < stood.bottom;
        }
        return customer->GetState() == VCustomer::kDone && !customer->IsVisible();
    };
    // Her patience runs out over minutes of game time.
    mWaitPass = kDayWaitPass;
    ASSERT_TRUE(RunUntil(gone, 600000)) << "the customer does not walk out; " << Situation();
    EXPECT_EQ(VValueManager::Get()->GetInt("angry_this_level", 0), 1);
    EXPECT_TRUE(marked) << "no mark rose where she stood, " << Describe(stood);
    ExpectNoScriptError();
}

// The words of an order combo rise where they hide no customer's face.
TEST_F(FloorTellsTest, AnOrderCombosWordsRiseClearOfTheCustomers) {
    mTipsGoBy = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    std::string hidden;
    bool shown = false;
    int faces = 0;
    auto watch = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* combo = dynamic_cast<VComboText*>(layer->GetText(index));
            if (!combo || combo->GetAlpha() <= 0.0f) continue;
            shown = true;
            const TRect words = combo->GetDrawnArea();
            for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
                auto part = customer->GetStaticChildren().find("static_face");
                const TRect face =
                    part != customer->GetStaticChildren().end() ? ScreenRect(part->second, 0) : TRect();
                faces += !IsEmpty(face);
                if (hidden.empty() && customer->IsVisible() && Overlap(words, face)) {
                    hidden = "the combo's words " + Describe(words) + " over a customer " + Describe(face);
                }
            }
        }
        return false;
    };
    // Two customers visited one after the other: the second order is a combo.
    std::vector<std::shared_ptr<VCustomer>> arrived;
    ASSERT_TRUE(Await([&] {
        arrived.clear();
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            if (customer->GetStation() && customer->GetState() == VCustomer::kArrived) arrived.push_back(customer);
        }
        return arrived.size() >= 2;
    }, 150000)) << "two customers do not wait to be visited; " << Situation();
    ASSERT_TRUE(Click(arrived[0], "the first customer"));
    ExpectTheOrder(arrived[0]);
    ASSERT_TRUE(Click(arrived[1], "the second customer"));
    auto combos = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            if (dynamic_cast<VComboText*>(layer->GetText(index))) return true;
        }
        return false;
    };
    RunUntil([&] { return watch() || (shown && !combos()); }, 10000);
    EXPECT_TRUE(shown) << "no combo came of two orders taken in a row";
    EXPECT_GT(faces, 0) << "no face to be seen";
    EXPECT_EQ(hidden, "");
    ExpectNoScriptError();
}

// The upgrade shop's list shows its first three cards whole, each Buy
// button in view without scrolling.
TEST_F(FloorTellsTest, TheShopsFirstThreeCardsShowTheirBuyButtonsWithoutScrolling) {
    ReachTheUpgradeShop(10, kSavings, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return ShopAtRest(); }, kWork)) << "the shop never came to rest; " << Situation();
    VUpgradeList* list = UpgradeList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetTabs().size(), 3u) << "the shop offers fewer than three machines";
    const TRect shown = list->GetGlobalRect();
    const std::vector<VUpgradeTab*> cards(list->GetTabs().begin(), std::next(list->GetTabs().begin(), 3));
    for (VUpgradeTab* card : cards) {
        SCOPED_TRACE(card->GetName().c_str());
        TWindow* buy = card->FindChildWindow("btn_buy_upgrade", -1);
        ASSERT_NE(buy, nullptr);
        EXPECT_TRUE(Inside(shown, buy->GetGlobalRect()))
            << "its Buy " << Describe(buy->GetGlobalRect()) << " runs past the list " << Describe(shown);
    }
    ExpectNoScriptError();
}

// The first level's introduction lights the counter with a pulse, then each
// machine in turn: a frame that comes as the pulse touches its low, drawn by
// parts, shows what a whole redraw shows, and so does every frame of the
// steps that follow.
TEST_F(FloorTellsTest, TheIntroductionsPulseAtItsLowIsDrawnAsAWholeRedrawDrawsIt) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    std::shared_ptr<VSprite> counter = FloorSprite("station01");
    ASSERT_TRUE(RunUntil([&] { return Tutorial() && Glows(counter); }, kWork)) << Situation();
    DrawAFrameAtThePulsesLow(counter);
    ASSERT_FALSE(HasFatalFailure());
    FollowTheIntroduction(first);
    ExpectNoScriptError();
}

// The second level's tip of the mixer's new chocolate lights both its
// buttons: a frame at their pulse's low shows what a whole redraw shows.
TEST_F(FloorTellsTest, TheMixerTipsPulseAtItsLowIsDrawnAsAWholeRedrawDrawsIt) {
    ReachTheLevel(2, false);
    ASSERT_FALSE(HasFatalFailure());
    ReadTheOpeningTips();
    std::shared_ptr<VCustomer> customer;
    ASSERT_TRUE(RunUntil([&] { return (customer = NextCustomer()) != nullptr; }, 150000))
        << "no customer came; " << Situation();
    ASSERT_TRUE(Click(customer, "the customer"));
    std::shared_ptr<VSprite> button = FloorSprite("mixer_button2");
    ASSERT_TRUE(RunUntil([&] { return Tutorial() && Glows(button); }, kWork))
        << "the mixer's second button does not glow; " << Situation();
    EXPECT_EQ(Tutorial()->GetName(), TString("tutorial_machines"));
    DrawAFrameAtThePulsesLow(button);
    ExpectNoScriptError();
}

// A player who bought every machine of the location, over visits to the
// shop before the last level, finds the Machines tab saying that all there
// is owned, in words drawn where the cards were.
TEST_F(FloorTellsTest, TheMachinesTabSaysSoOnceEveryMachineThereIsOwned) {
    SaveReturningPlayer(10, kSavings, true);
    StartGame();
    ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("play"));
    // More than the location has machines to buy.
    const int kMostCardsBought = 60;
    int bought = 0;
    for (int visit = 1;; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        PlayLevelFromTheMap(10);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(RunUntilShown("prelevel", kWork)) << "no upgrade shop before the level; " << Situation();
        ASSERT_TRUE(RunUntil([this] { return ShopAtRest() && ListAtRest(); }, kWork))
            << "the upgrade shop never came to rest; " << Situation();
        // With no machine left to buy the shop opens on another kind.
        if (UpgradeList()->GetCategory() != TString("station") || UpgradeList()->GetTabs().empty()) break;
        ASSERT_LT(visit, 5) << "the machines are never all bought; " << TabsLeft();
        const std::string hint = Localised("upgrades_hint").c_str();
        ASSERT_TRUE(ClickWindow("btn_buy"));
        ASSERT_TRUE(RunUntil([&] { return TextOf("shop_notice") != hint && ListAtRest(); }, kWork))
            << "Buy all left no word in the notice, or the list never came to rest; " << Situation();
        // What Buy all left that the savings afford, card by card.
        for (VUpgradeTab* card; (card = AnOfferedCard()) != nullptr;) {
            ASSERT_LT(++bought, kMostCardsBought) << "a card's Buy buys nothing; " << TabsLeft();
            std::shared_ptr<VUpgrade> upgrade = card->GetUpgrade();
            ClickAt(ToWindow(Centre(card->GetBuyButton()->GetGlobalRect())));
            ASSERT_TRUE(RunUntil([&] { return upgrade->IsOwned() && ListAtRest(); }, kWork))
                << "a card's Buy bought nothing; " << TabsLeft();
        }
        // Leave the level for the map: the shop comes again before it.
        EnterTheLevel();
        ASSERT_FALSE(HasFatalFailure());
        PressKey(SDLK_ESCAPE);
        ASSERT_TRUE(RunUntilShown("pause")) << Situation();
        ASSERT_TRUE(ClickWindow("map"));
    }
    ASSERT_TRUE(ClickWindow("toggle_upgrades_gameplay"));
    ASSERT_TRUE(RunUntil([this] { return UpgradeList()->GetCategory() == TString("station"); }, kWork))
        << "the Machines tab shows another kind";
    // The notice follows the list at the shop's next step, and a frame.
    ASSERT_TRUE(RunUntil([this] { return !TextOf("list_notice").empty(); }, kWork)) << "the empty list says nothing";
    ASSERT_TRUE(RunUntilDrawn(kWork)) << "no frame was drawn with the notice; " << Situation();
    const std::string owned = Localised("upgrades_list_empty").c_str();
    EXPECT_EQ(TextOf("list_notice"), owned);
    TWindow* notice = FindWindow("list_notice");
    ASSERT_NE(notice, nullptr);
    const std::vector<uint32_t> drawn = ScreenPixels(notice->GetGlobalRect());
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()), static_cast<std::ptrdiff_t>(drawn.size()))
        << "the notice's place " << Describe(notice->GetGlobalRect()) << " shows one plain colour";
    // Buy all there says that nothing is left to buy.
    ASSERT_TRUE(ClickWindow("btn_buy"));
    const std::string nothingLeft = Localised("upgrades_notice_owned").c_str();
    EXPECT_TRUE(RunUntil([&] { return TextOf("shop_notice") == nothingLeft; }, 2000))
        << "Buy all over the owned machines says: " << TextOf("shop_notice");
    ExpectNoScriptError();
}

// Buy all before the last level buys the machines on offer; once the list
// has closed up, the wheel scrolls it to its end, where the last card shows
// whole inside the list.
TEST_F(FloorTellsTest, AfterBuyAllTheListScrollsToItsLastCardWhole) {
    ReachTheUpgradeShop(10, kSavings, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return ShopAtRest() && ListAtRest(); }, kWork)) << Situation();
    const size_t before = UpgradeList()->GetTabs().size();
    ASSERT_TRUE(ClickWindow("btn_buy"));
    ASSERT_TRUE(RunUntil([&] { return UpgradeList()->GetTabs().size() < before && ListAtRest(); }, kWork))
        << "Buy all bought nothing, or the list never closed up; " << TabsLeft();
    VUpgradeList* list = UpgradeList();
    ASSERT_FALSE(list->GetTabs().empty()) << "nothing is left in the list to scroll";
    const TRect shown = list->GetGlobalRect();
    VUpgradeTab* last = list->GetTabs().back();
    for (int notch = 0; notch < 40 && list->GetScrollPosition() < 1.0f; ++notch) {
        TurnTheWheelAt(ToWindow(Centre(shown)), false);
        if (!Inside(shown, last->GetGlobalRect()) && list->GetScrollPosition() >= 1.0f) break;
    }
    ASSERT_TRUE(RunUntilDrawn(kWork)) << Situation();
    EXPECT_TRUE(Inside(shown, last->GetGlobalRect()))
        << "at the list's end " << list->GetScrollPosition() << " its last card " << Describe(last->GetGlobalRect())
        << " runs past the list " << Describe(shown) << "; interior " << list->GetInterior()->GetHeight()
        << " high for " << list->GetTabs().size() << " cards";
    ExpectNoScriptError();
}

// The text a card shows in its child of that name.
std::string CardText(VUpgradeTab* card, const char* name) {
    auto* text = dynamic_cast<TText*>(card->FindChildWindow(name, -1));
    return text ? text->GetText().c_str() : "(none)";
}

// Before the fourth level the shop lists machines that are not on offer
// yet: a locked card that costs nothing shows no price but says at which
// level it comes free; one with a price keeps it and says when it is on
// offer.
TEST_F(FloorTellsTest, ALockedCardShowsNoFreePriceAndSaysWhenItComes) {
    ReachTheUpgradeShop(4, kSavings, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return ShopAtRest() && ListAtRest(); }, kWork)) << Situation();
    ASSERT_TRUE(RunUntilDrawn(kWork)) << Situation();
    int lockedFree = 0;
    for (VUpgradeTab* card : UpgradeList()->GetTabs()) {
        if (card->GetShownLayer() != VUpgradeTab::kLockedLayer) continue;
        SCOPED_TRACE(card->GetName().c_str());
        const int cost = static_cast<int>(card->GetCost());
        const std::shared_ptr<VUpgrade>& upgrade = card->GetUpgrade();
        EXPECT_EQ(CardText(card, "txt_price"), cost > 0 ? "$" + std::to_string(cost) : "");
        EXPECT_EQ(CardText(card, "txt_price_shadow"), CardText(card, "txt_price"));
        EXPECT_FALSE(CardText(card, "txt_status").empty()) << "a locked card says nothing of when it comes";
        if (cost == 0 && upgrade->GetEnabled() == upgrade->GetMinLevel()) {
            ++lockedFree;
            EXPECT_EQ(CardText(card, "txt_status"),
                      Localised("upgrade_status_given", std::to_string(upgrade->GetEnabled()).c_str()).c_str());
        }
    }
    EXPECT_GT(lockedFree, 0) << "no locked card that comes free at its level: " << TabsLeft();
    ExpectNoScriptError();
}

}  // namespace
