// Endless mode teaches what it brings as the story does: a newcomer's
// endless day opens with the tips of the machines on its floor, and the
// first order of an option that a difficulty step brings (the mixer's milk
// after the first minute) comes with its tip.
#include "tests/playthrough/playthroughtesting.h"

namespace {

class EndlessTipsTest : public PlayThroughTest {
protected:
    void SetUp() override {
        PlayThroughTest::SetUp();
        mTipsGoBy = true;
    }

    // Every tip that shows is noted, as the day is played.
    void Watch() override {
        if (std::shared_ptr<VTutorial> tutorial = Tutorial()) mTipsSeen.insert(tutorial->GetName().c_str());
    }

    static bool OrdersMilk(const std::shared_ptr<VCustomer>& customer) {
        std::vector<std::shared_ptr<VCarriable>> items(customer->GetOrder().begin(), customer->GetOrder().end());
        if (customer->GetCurrentItem()) items.push_back(customer->GetCurrentItem());
        return std::any_of(items.begin(), items.end(), [](const std::shared_ptr<VCarriable>& item) {
            auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
            return chocolate && chocolate->GetChocolateType() == 1;
        });
    }

    std::set<std::string> mTipsSeen;
};

TEST_F(EndlessTipsTest, TheBinAndTheMilkThatAStepBringsComeWithTheirTips) {
    OpenTheFirstEndlessLocation("easy");
    ASSERT_FALSE(HasFatalFailure());
    // The day's first tip, endless mode's own, as the level starts; those
    // of the floor follow it.
    ASSERT_TRUE(RunUntil([] { return WaitingTip() != nullptr; }, 5000)) << "no tip opens the day; " << Situation();
    ASSERT_TRUE(ReadOnPastAComingTip());
    EXPECT_TRUE(mTipsSeen.count("tip_disposal")) << "the bin came without its tip; tips seen: "
                                                 << testing::PrintToString(mTipsSeen);
    bool milk = false;
    for (int round = 1; round <= kMostRounds && !milk; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::shared_ptr<VCustomer> customer;
        ASSERT_TRUE(Await([&] { return (customer = ServableCustomer()) != nullptr; }, 150000))
            << "no customer to serve; " << Situation();
        if (customer->GetState() == VCustomer::kArrived) {
            ASSERT_TRUE(Click(customer, "the customer"));
            ExpectTheOrder(customer);
            ASSERT_FALSE(HasFatalFailure());
        }
        milk = OrdersMilk(customer);
        ServeByHand(customer);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(FindWindow("endlevel"), nullptr) << "the endless day ended before a milk order came";
    }
    ASSERT_TRUE(milk) << "no customer ordered milk";
    EXPECT_TRUE(mTipsSeen.count("tip_order_chocolate_1")) << "the first milk order came without its tip; tips seen: "
                                                          << testing::PrintToString(mTipsSeen);
    ExpectNoScriptError();
}

// Endless mode where every order is of two items: the first customer's
// order brings the two-item tip. The pause is opened over that tip, as it
// fades in, or just before it comes, and left one way or another; once the
// tip shows, the first Return reads on past it, as Next does.
enum class PauseWhen { kItShows, kItFadesIn, kJustBefore };
enum class LeaveThePause { kEscape, kReturn, kResume };

class TwoItemTipTest : public EndlessTipsTest,
                       public ::testing::WithParamInterface<std::tuple<PauseWhen, LeaveThePause>> {
protected:
    static constexpr char kTwoItems[] = "tip_order_two_items";

    void SetUp() override {
        EndlessTipsTest::SetUp();
        mTipsGoBy = false;
        std::string values = ShippedText("values.xml");
        const std::string shipped = "endless_multi_chance\" value=\"0.0011\"";
        const size_t at = values.find(shipped);
        ASSERT_NE(at, std::string::npos) << "the values name no chance of a two-item order";
        values.replace(at, shipped.size(), "endless_multi_chance\" value=\"1\"");
        WriteText(ReplaceableAsset(mTemp / "assets", "values.xml"), values);
    }

    static bool TwoItemTipBegun() {
        std::shared_ptr<VTutorialStep> step = Tutorial() ? Tutorial()->GetCurrentStep() : nullptr;
        return step && step->HasBegun() && Tutorial()->GetName() == TString(kTwoItems);
    }

    // Every other tip read on with its Next until the day's first customer
    // has come, or the two-item tip has begun to show.
    std::shared_ptr<VCustomer> ReadOnUntil(const std::function<bool()>& reached) {
        for (int tips = 0; tips < 12; ++tips) {
            EXPECT_TRUE(RunUntil([&] { return reached() || (WaitingTip() && !TwoItemTipBegun()); }, 150000))
                << "no tip and no customer came; " << Situation();
            if (reached() || HasFailure()) return NextCustomer();
            ReadOnPastTheTip();
        }
        ADD_FAILURE() << "the tips do not end; " << Situation();
        return nullptr;
    }

    void Leave(LeaveThePause how) {
        switch (how) {
        case LeaveThePause::kEscape: PressKey(SDLK_ESCAPE); break;
        case LeaveThePause::kReturn: PressKey(SDLK_RETURN); break;
        case LeaveThePause::kResume: ASSERT_TRUE(ClickWindow("resume")); break;
        }
    }
};

TEST_P(TwoItemTipTest, TheFirstReturnAfterThePauseReadsOnPastTheTwoItemTip) {
    const auto [when, how] = GetParam();
    OpenTheFirstEndlessLocation("easy");
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer = ReadOnUntil([] {
        std::shared_ptr<VCustomer> next = NextCustomer();
        return next && next->GetState() == VCustomer::kArrived;
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(ClickSprite(customer, "the customer"));
    if (when != PauseWhen::kJustBefore) {
        ReadOnUntil(TwoItemTipBegun);
        ASSERT_FALSE(HasFailure());
        const bool shown = when == PauseWhen::kItShows;
        ASSERT_TRUE(RunUntil([&] { return (Tutorial()->GetCurrentStep()->GetAlpha() >= 1.0f) == shown; }, 3000))
            << "the tip never reached the moment to pause; " << Situation();
    }
    ASSERT_FALSE(TwoItemTipBegun() && when == PauseWhen::kJustBefore) << "the tip came before the pause";
    PressKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause; " << Situation();
    Leave(how);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return FindWindow("pause") == nullptr; }, 3000)) << "the pause stays";
    ReadOnUntil(TwoItemTipBegun);
    ASSERT_FALSE(HasFailure());
    std::shared_ptr<VTutorialStep> step = WaitingTip();
    ASSERT_NE(step, nullptr) << "the two-item tip shows no Next; " << Situation();
    // A player reads on once the tip has faded in.
    ASSERT_TRUE(RunUntil([&] { return step->GetAlpha() >= 1.0f; }, 3000)) << "the tip does not show";
    PressKey(SDLK_RETURN);
    EXPECT_TRUE(RunUntil([&] { return !Tutorial() || Tutorial()->GetCurrentStep() != step; }, 3000))
        << "the first Return after the pause left the tip showing; " << Situation();
    EXPECT_EQ(FindWindow("pause"), nullptr) << "the Return paused the level";
    ExpectNoScriptError();
}

std::string PauseAndLeaveName(const ::testing::TestParamInfo<std::tuple<PauseWhen, LeaveThePause>>& info) {
    static const char* const kWhen[] = {"PausedAsItShows", "PausedAsItFadesIn", "PausedJustBeforeIt"};
    static const char* const kHow[] = {"LeftWithEscape", "LeftWithReturn", "LeftWithResume"};
    return std::string(kWhen[static_cast<int>(std::get<0>(info.param))]) +
           kHow[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Hand, TwoItemTipTest,
    ::testing::Combine(::testing::Values(PauseWhen::kItShows, PauseWhen::kItFadesIn, PauseWhen::kJustBefore),
                       ::testing::Values(LeaveThePause::kEscape, LeaveThePause::kReturn, LeaveThePause::kResume)),
    PauseAndLeaveName);

}  // namespace
