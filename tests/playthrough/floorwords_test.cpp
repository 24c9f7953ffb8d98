// The floor's words as a player reads them: one who looks up two seconds
// after a move still finds what was said over the floor, in full, and the
// words go once they have stood long enough.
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
