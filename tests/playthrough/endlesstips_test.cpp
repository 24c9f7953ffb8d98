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

}  // namespace
