// The floor's words as a player reads them: one who looks up two seconds
// after a move still finds what was said over the floor, in full, and the
// words go once they have stood long enough; they never stand over what
// the player must keep reading.
#include <set>

#include "tests/playthrough/playthroughtesting.h"
#include "tests/playthrough/seencolour.h"

namespace {

class FloorWordsTest : public PlayThroughTest {
protected:
    static int64_t LevelTime() { return Shop()->GetLevelTimer()->GetElapsedTime(); }

    // The tip of that label over the floor, or null.
    static VTipText* TipOver(const char* label) {
        RActiveTextLayer* layer = Shop() ? Shop()->GetTextLayer() : nullptr;
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* tip = dynamic_cast<VTipText*>(layer->GetText(index));
            if (tip && tip->GetLabel() == TString(label)) return tip;
        }
        return nullptr;
    }

    // The loss words of that label over the floor, or null.
    static VLossText* LossOver(const char* label) {
        const std::string words = Localised(label).c_str();
        RActiveTextLayer* layer = Shop() ? Shop()->GetTextLayer() : nullptr;
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* loss = dynamic_cast<VLossText*>(layer->GetText(index));
            if (loss && std::string(loss->GetLayout()->GetText().c_str()).find(words) != std::string::npos) return loss;
        }
        return nullptr;
    }

    // Words that came at the level time given: a player who looks up two
    // and three seconds later reads them whole, and they are gone by the
    // look after that.
    void ExpectReadAfterTwoSeconds(const std::function<const VFloatingText*()>& words, int64_t since,
                                   const char* what) {
        for (int64_t look : {2000, 3000}) {
            ASSERT_TRUE(RunUntil([&] { return LevelTime() >= since + look; }, static_cast<uint32_t>(look) + kWork))
                << "the level's clock stands at " << LevelTime() - since << " ms; " << Situation();
            const VFloatingText* shown = words();
            ASSERT_NE(shown, nullptr) << what << " was gone " << look << " ms after it came";
            EXPECT_EQ(shown->GetAlpha(), 1.0f) << what << " fades " << look << " ms after it came";
        }
        EXPECT_TRUE(RunUntil([&] { return words() == nullptr; }, 2000))
            << what << " stands on " << LevelTime() - since << " ms after it came";
    }

    // The pointer leaves what was clicked for the mixer in a few steps a
    // frame apart, as a hand does on its way to the next move.
    void LeaveForTheMachines(const std::shared_ptr<VSprite>& clicked) {
        const TPoint from = Centre(ScreenRect(clicked, 0));
        const TPoint to = Centre(ScreenRect(FindMachine("mixer"), 0));
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) {
            MoveTo(ToWindow(TPoint(from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps)));
            RunFor(kPass);
        }
    }
};

// A customer handed what she did not order says so, and the words stand
// whole two and three seconds after the click, whatever the hand does
// meanwhile: it rests on her, moves on to the next thing at once, or clicks
// her again two seconds on, as one does who thinks the first click lost;
// the words then stand from that click.
enum class AfterTheRefusal { kRests, kMovesOn, kClicksAgain };

class RefusalWordsTest : public FloorWordsTest, public ::testing::WithParamInterface<AfterTheRefusal> {};

TEST_P(RefusalWordsTest, ACustomersRefusalStillReadsThreeSecondsAfterTheClick) {
    const AfterTheRefusal after = GetParam();
    const char kRefused[] = "refused_customer";
    mTipsGoBy = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer;
    ASSERT_TRUE(Await([&] { return (customer = NextCustomer()) != nullptr; }, 150000)) << Situation();
    if (customer->GetState() == VCustomer::kArrived) {
        ASSERT_TRUE(Click(customer, "the customer"));
    }
    ExpectTheOrder(customer);
    ASSERT_FALSE(HasFatalFailure());
    // A bucket is never what a customer orders.
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([] { return Player()->IsQueueEmpty(); }, kWork)) << Situation();
    int64_t clicked = LevelTime();
    ASSERT_TRUE(Click(customer, "the customer"));
    if (after == AfterTheRefusal::kMovesOn) LeaveForTheMachines(customer);
    ASSERT_TRUE(Await([&] { return TipOver(kRefused) != nullptr; }, kWork)) << "no refusal shows; " << Situation();
    if (after == AfterTheRefusal::kClicksAgain) {
        ASSERT_TRUE(RunUntil([&] { return LevelTime() >= clicked + 2000; }, 2000 + kWork)) << Situation();
        clicked = LevelTime();
        ASSERT_TRUE(Click(customer, "the customer again"));
        ASSERT_TRUE(RunUntil([] { return Player()->IsQueueEmpty(); }, kWork)) << Situation();
    }
    ExpectReadAfterTwoSeconds([&] { return TipOver(kRefused); }, clicked, "the refusal");
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(Hand, RefusalWordsTest,
                         ::testing::Values(AfterTheRefusal::kRests, AfterTheRefusal::kMovesOn,
                                           AfterTheRefusal::kClicksAgain),
                         [](const ::testing::TestParamInfo<AfterTheRefusal>& info) {
                             switch (info.param) {
                             case AfterTheRefusal::kRests: return "RestingOnTheCustomer";
                             case AfterTheRefusal::kMovesOn: return "MovedOnAfterTheClick";
                             case AfterTheRefusal::kClicksAgain: return "ClickedAgainTwoSecondsOn";
                             }
                             return "";
                         });

// A customer out of patience walks out: the words that say so stand as
// long as a refusal's.
TEST_F(FloorWordsTest, TheWordsOfACustomerWhoWalkedOutStillReadThreeSecondsOn) {
    const char kWalkedOut[] = "customer_walked_out";
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    // Her patience runs out over minutes of game time.
    mWaitPass = kDayWaitPass;
    ASSERT_TRUE(RunUntil([&] { return LossOver(kWalkedOut) != nullptr; }, 600000))
        << "no customer walks out; " << Situation();
    mWaitPass = kWaitPass;
    // Found a long pass after it came: its age tells when.
    const int64_t came = LevelTime() - LossOver(kWalkedOut)->GetAge();
    ExpectReadAfterTwoSeconds([&] { return LossOver(kWalkedOut); }, came, "the walk-out");
    ExpectNoScriptError();
}

// Through a busy day on the fourth level, tips unread, every word over the
// floor is watched at each pass against what a player must keep reading at
// that moment: the face and the bubble of each customer at her counter who
// has not begun to leave, the airship's bubble, the tip's panel. The day
// brings a click behind a tip, a refused bucket, empty hands at the bin,
// money and combos rising, and customers walking out.
class BusyDayWordsTest : public FloorWordsTest {
protected:
    void Watch() override {
        RActiveTextLayer* layer = Shop() ? Shop()->GetTextLayer() : nullptr;
        if (!layer) return;
        const std::vector<std::pair<std::string, TRect>> read = WhatIsRead();
        const TPoint origin = layer->LocalToGlobal(TPoint(0, 0));
        for (size_t index = 0; index < layer->GetTextCount(); ++index) {
            auto* words = dynamic_cast<VFloatingText*>(layer->GetText(index));
            if (!words || words->GetAlpha() <= 0.0f) continue;
            const std::string kind = KindOf(*words);
            mSeen.insert(kind);
            const TRect drawn = words->GetInkArea().Moved(origin.x, origin.y);
            for (const auto& [what, rect] : read) {
                ++mLooks;
                if (mCovered.empty() && Overlap(drawn, rect)) {
                    mCovered = "the words " + kind + " " + Describe(drawn) + " over " + what + " " + Describe(rect) +
                               "; " + Situation();
                }
            }
        }
    }

    static std::string KindOf(VFloatingText& words) {
        if (auto* tip = dynamic_cast<VTipText*>(&words)) return tip->GetLabel().c_str();
        if (dynamic_cast<VLossText*>(&words)) return "loss";
        if (dynamic_cast<VPaymentText*>(&words)) return "money";
        if (dynamic_cast<VComboText*>(&words)) return "combo";
        return "other";
    }

    // Named, where they stand on the screen now.
    std::vector<std::pair<std::string, TRect>> WhatIsRead() const {
        std::vector<std::pair<std::string, TRect>> read;
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            const int state = customer->GetState();
            if (!customer->IsVisible() || !customer->GetStation() || state < VCustomer::kArrived ||
                state > VCustomer::kWaiting) {
                continue;
            }
            const std::string who = customer->GetStation()->GetName().c_str();
            auto face = customer->GetStaticChildren().find("static_face");
            if (face != customer->GetStaticChildren().end()) {
                read.emplace_back("the face at " + who, ScreenRect(face->second, 0));
            }
            const std::shared_ptr<VThoughtBubble>& bubble = customer->GetBubble();
            if (bubble && bubble->IsVisible() && bubble->GetOwner()) {
                read.emplace_back("the bubble at " + who, ScreenRect(bubble, -1));
            }
        }
        auto bench = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
        if (bench && bench->GetBubble() && bench->GetBubble()->IsVisible()) {
            read.emplace_back("the airship's bubble", ScreenRect(bench->GetBubble(), -1));
        }
        std::shared_ptr<VTutorial> tutorial = Tutorial();
        std::shared_ptr<VTutorialStep> step = tutorial ? tutorial->GetCurrentStep() : nullptr;
        if (step && step->HasBegun() && step->IsVisible() && !step->IsEmpty()) {
            read.emplace_back("the tip's panel", ScreenRect(step, 0));
        }
        std::erase_if(read, [](const auto& thing) { return IsEmpty(thing.second); });
        return read;
    }


    std::set<std::string> mSeen;
    int mLooks = 0;
    std::string mCovered;
};

TEST_F(BusyDayWordsTest, NoWordsOfABusyDayStandOverAFaceABubbleOrATipsPanel) {
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    while (RunUntil([] { return WaitingTip() != nullptr; }, 3000)) ReadOnPastTheTip();
    // A customer's kind of order brings its tip as her order shows: a click
    // on the press behind it is answered beside it.
    std::shared_ptr<VTutorialStep> tip = VisitUntilAMidDayTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickSprite(FindMachine("press"), "the press behind the tip"));
    ASSERT_TRUE(RunUntil([] { return ShowsTip("refused_tip_open"); }, kWork)) << Situation();
    RunFor(1000);
    ReadOnPastTheTip();
    ASSERT_FALSE(HasFatalFailure());

    mTipsGoBy = true;
    mPatienceRunsOut = true;
    // Empty hands at the bin, then a bucket no customer orders handed over.
    ASSERT_TRUE(Click(Station("station15"), "the bin with empty hands"));
    ASSERT_TRUE(Await([] { return ShowsTip("refused_bin_empty"); }, kWork)) << Situation();
    std::shared_ptr<VCustomer> customer = ServableCustomer();
    ASSERT_NE(customer, nullptr) << Situation();
    if (customer->GetState() == VCustomer::kArrived) {
        ASSERT_TRUE(Click(customer, "the customer"));
    }
    ExpectTheOrder(customer);
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Click(customer, "the customer with a bucket"));
    ASSERT_TRUE(Await([] { return ShowsTip("refused_customer"); }, kWork)) << Situation();
    EmptyTheHands();
    // Two served one after the other: money rising at their counters.
    for (int served = 0; served < 2 && !DayIsOver(); ++served) {
        std::shared_ptr<VCustomer> next = ServableCustomer();
        if (!next) break;
        ServeByHand(next);
        ASSERT_FALSE(HasFatalFailure());
    }
    // The rest left to run out of patience, over minutes of game time.
    mWaitPass = kDayWaitPass;
    RunUntil([] { return VValueManager::Get()->GetInt("angry_this_level", 0) >= 3; }, 600000);
    mWaitPass = kWaitPass;
    RunFor(VFloatingText::kReadLife);

    EXPECT_GE(VValueManager::Get()->GetInt("angry_this_level", 0), 2) << "too few customers walked out";
    for (const char* kind : {"refused_tip_open", "refused_bin_empty", "refused_customer", "loss", "money"}) {
        EXPECT_TRUE(mSeen.count(kind)) << "no words of the kind " << kind << " came";
    }
    EXPECT_GT(mLooks, 0) << "nothing was read on the floor";
    EXPECT_EQ(mCovered, "");
    ExpectNoScriptError();
}

// While a tip holds the floor, a click low on each machine of the bench in
// turn is held back and answered by a line over the click: risen and
// read, the line covers none of the machines' option buttons, which the
// player reads and presses next. The tip is one read on with Next (the
// fourth level's first) or one that waits for a move (the second level's
// mixer tip, which waits for a mixer button).
enum class HeldBy { kATipWithNext, kATipWaitingForAMove };

class HeldClickWordsTest : public FloorWordsTest, public ::testing::WithParamInterface<HeldBy> {
protected:
    // The tip that holds the floor, shown whole.
    std::shared_ptr<VTutorialStep> ReachTheTip() {
        std::shared_ptr<VTutorialStep> step;
        if (GetParam() == HeldBy::kATipWithNext) {
            ReachTheLevel(4, false);
            EXPECT_TRUE(RunUntil([&] { return (step = WaitingTip()) != nullptr; }, kWork))
                << "no tip opens the level; " << Situation();
        } else {
            ReachTheLevel(2, false);
            while (!HasFailure() && RunUntil([] { return WaitingTip() != nullptr; }, 3000)) ReadOnPastTheTip();
            std::shared_ptr<VCustomer> customer;
            EXPECT_TRUE(RunUntil([&] { return (customer = NextCustomer()) != nullptr; }, 150000))
                << "no customer came; " << Situation();
            if (HasFailure()) return nullptr;
            EXPECT_TRUE(ClickSprite(customer, "the customer"));
            EXPECT_TRUE(RunUntil([&] { return Tutorial() && (step = Tutorial()->GetCurrentStep()) && step->HasBegun(); },
                                 kWork))
                << "no tip came with the order; " << Situation();
        }
        if (!step) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return step->GetAlpha() >= 1.0f; }, 3000)) << "the tip does not show";
        return step;
    }
};

TEST_P(HeldClickWordsTest, TheLineBesideTheTipCoversNoMachinesOptionButton) {
    const std::shared_ptr<VTutorialStep> step = ReachTheTip();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(step, nullptr);
    const bool withNext = step->GetButton() && step->GetButton()->IsVisible();
    ASSERT_EQ(withNext, GetParam() == HeldBy::kATipWithNext) << Tutorial()->GetName().c_str();
    const std::string label = withNext ? "refused_tip_open" : step->GetWaitingTip().c_str();
    std::vector<std::pair<std::string, TRect>> buttons;
    std::vector<std::shared_ptr<VMachine>> machines;
    for (const auto& [name, station] : Shop()->GetStations()) {
        for (const auto& [key, machine] : station->GetMachines()) {
            if (!station->IsVisible() || !machine->IsVisible() || machine->GetSelections().empty()) continue;
            machines.push_back(machine);
            for (const auto& [option, button] : machine->GetSelections()) {
                if (button->IsVisible()) {
                    buttons.emplace_back(std::string(machine->GetName().c_str()) + "'s " + option.c_str(),
                                         ScreenRect(button, -1));
                }
            }
        }
    }
    ASSERT_GE(machines.size(), 2u) << "the bench shows fewer than two machines with options";
    RActiveTextLayer* layer = Shop()->GetTextLayer();
    const TPoint origin = layer->LocalToGlobal(TPoint(0, 0));
    auto line = [&] { return TipOver(label.c_str()); };
    for (const std::shared_ptr<VMachine>& machine : machines) {
        SCOPED_TRACE(machine->GetName().c_str());
        // The line said before has gone: this click's line stands on its own.
        ASSERT_TRUE(RunUntil([&] { return line() == nullptr; }, 10000)) << Situation();
        const TRect body = ScreenRect(machine, 0);
        ClickAt(ToWindow(TPoint(Centre(body).x, body.bottom - 6)));
        ASSERT_TRUE(RunUntil([&] { return line() && line()->GetAlpha() >= 1.0f; }, kWork))
            << "the click got no answer " << label << "; " << Situation();
        ASSERT_EQ(Tutorial() ? Tutorial()->GetCurrentStep() : nullptr, step) << "the click went past the tip";
        const TRect ink = line()->GetInkArea().Moved(origin.x, origin.y);
        for (const auto& [button, rect] : buttons) {
            EXPECT_FALSE(Overlap(ink, rect)) << "the line " << Describe(ink) << " covers the button " << button << " "
                                             << Describe(rect);
        }
    }
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(Hand, HeldClickWordsTest,
                         ::testing::Values(HeldBy::kATipWithNext, HeldBy::kATipWaitingForAMove),
                         [](const ::testing::TestParamInfo<HeldBy>& info) {
                             return info.param == HeldBy::kATipWithNext ? "UnderATipWithNext"
                                                                        : "UnderATipWaitingForAMove";
                         });

// The words of a loss read over the counters' brown front: their colour
// stands far apart from the front in lightness, and shows in the letters
// on the screen, not eaten by their outline.
TEST_F(FloorWordsTest, TheWordsOfALossStandApartFromTheCountersFront) {
    const char kWalkedOut[] = "customer_walked_out";
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    ReachTheLevel(4, true);
    ASSERT_FALSE(HasFatalFailure());
    mWaitPass = kDayWaitPass;
    ASSERT_TRUE(RunUntil([&] { return LossOver(kWalkedOut) && LossOver(kWalkedOut)->GetAlpha() >= 1.0f; }, 600000))
        << "no customer walks out; " << Situation();
    mWaitPass = kWaitPass;
    ASSERT_TRUE(RunUntilDrawn(kWork)) << "the screen never caught up with the game; " << Situation();
    VLossText* words = LossOver(kWalkedOut);
    ASSERT_NE(words, nullptr);
    const TColor4f& colour = words->GetColor();
    auto channel = [](float value) { return static_cast<uint32_t>(std::lround(value * 255.0f)); };
    const SeenColour drawnIn = SeenOf(channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b));
    // The front of a counter, below its top edge, clear of its corners.
    std::shared_ptr<VStation> counter = Shop()->FindStationByNumber(1);
    ASSERT_NE(counter, nullptr);
    const TRect whole = ScreenRect(counter, 0);
    const int w = whole.right - whole.left, h = whole.bottom - whole.top;
    std::vector<float> front;
    for (uint32_t pixel : ScreenPixels(TRect(whole.left + w / 5, whole.top + h * 2 / 5, whole.right - w / 5,
                                             whole.top + h * 9 / 10))) {
        front.push_back(SeenOf(pixel).lightness);
    }
    ASSERT_FALSE(front.empty()) << "the counter is off the screen";
    std::nth_element(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(front.size() / 2), front.end());
    const float frontLightness = front[front.size() / 2];
    // A step of lightness that reads at a glance without the outline.
    const float kReadStep = 35.0f;
    EXPECT_GE(std::fabs(drawnIn.lightness - frontLightness), kReadStep)
        << "the words' lightness " << drawnIn.lightness << " lies near the counters' front " << frontLightness;
    int shown = 0;
    TRect letters;
    letters.Intersect(words->GetDrawnArea(), TRect(0, 0, 800, 600));
    for (uint32_t pixel : ScreenPixels(letters)) {
        if (SeenDistance(SeenOf(pixel), drawnIn) < 8.0f) ++shown;
    }
    // The letters' strokes, a few pixels wide each, over a dozen letters.
    EXPECT_GE(shown, 150) << "the words' colour hardly shows in their letters";
    ExpectNoScriptError();
}

}  // namespace
