// Clicks a player makes ahead, while the floor is not ready for them: a
// customer still choosing, a machine still working. Each is carried out once
// it can be, the chocolatier waiting where it was made, and one that cannot
// be is answered there. On the first level every order is a dark bar, so a
// bar made ahead is what the next customer will want.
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

    // A customer arrived at her counter, not yet visited.
    std::shared_ptr<VCustomer> AnArrivedCustomer() {
        std::shared_ptr<VCustomer> customer;
        EXPECT_TRUE(Await([&] { return (customer = NextCustomer()) && customer->GetState() == VCustomer::kArrived; },
                          150000))
            << "no customer came; " << Situation();
        return customer;
    }
};

// With her bar already in hand, the player takes a customer's order and
// clicks her counter again while she still reads the menu: the chocolatier
// stays at the counter and hands the bar over once her order shows.
TEST_F(QueuedClicksTest, ACounterClickedWhileSheChoosesServesHerOnceHerOrderShows) {
    ReachTheLevel(1, true);
    ASSERT_FALSE(HasFatalFailure());
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> bar = HeldItem();
    ASSERT_NE(bar, nullptr);
    std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
    ASSERT_NE(customer, nullptr);
    std::shared_ptr<VStation> counter = customer->GetStation();
    ASSERT_TRUE(Click(customer, "the customer"));
    ASSERT_TRUE(Await([&] { return customer->GetState() == VCustomer::kOrdering && StandsAt(counter); }, kWork))
        << "the order was not taken at the counter; " << Situation();
    ASSERT_TRUE(ClickSpriteWhereItLights(counter, "the counter while she chooses"));
    ASSERT_EQ(customer->GetState(), VCustomer::kOrdering) << "she chose before the click came";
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

}  // namespace
