// The test player's reading of the floor, checked on a shipped level by
// input only.
#include <gtest/gtest.h>

#include <memory>

#include "game/chocolates/chocolate.h"
#include "game/floor/customer.h"
#include "game/levelscreen/shopwindow.h"
#include "tests/playthrough/levelplayer.h"

namespace {

// Gaberoun's first level: its first customer orders one item, its third two.
const int kLevelWithTwoItemOrders = 51;
const int kCustomersVisited = 4;
// Level time the next customer takes to come at most (ms).
const uint32_t kArrivalGap = 60000;

class LevelPlayerReadingTest : public LevelPlayer {
protected:
    // The next customer to come to a counter, visited until it ordered.
    std::shared_ptr<VCustomer> VisitTheNextToCome() {
        std::shared_ptr<VCustomer> arrived;
        auto comes = [&] {
            for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
                if (customer->GetStation() && customer->GetState() == VCustomer::kArrived) arrived = customer;
            }
            return arrived != nullptr;
        };
        EXPECT_TRUE(Await(comes, kArrivalGap)) << "nobody came; " << Situation();
        if (!arrived || !Click(arrived, "the customer")) return nullptr;
        ExpectTheOrder(arrived);
        return arrived;
    }
};

TEST_F(LevelPlayerReadingTest, AWaitingCustomerNeedsTheMakingOfEveryItemItStillWants) {
    SaveReturningPlayerAtTheGoals(kLevelWithTwoItemOrders);
    StartGame();
    ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("play"));
    PlayLevelFromTheMap(kLevelWithTwoItemOrders);
    ASSERT_FALSE(HasFatalFailure());
    ReachTheFloor();
    ASSERT_FALSE(HasFatalFailure());
    int twoItemOrders = 0;
    for (int visit = 0; visit < kCustomersVisited; ++visit) {
        std::shared_ptr<VCustomer> customer = VisitTheNextToCome();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(customer && customer->GetState() == VCustomer::kWaiting) << Situation();
        uint32_t making = 0;
        auto current = std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
        ASSERT_TRUE(current) << "the level orders chocolates only";
        making += TimeToMake(current);
        for (const std::shared_ptr<VCarriable>& item : customer->GetOrder()) {
            auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
            ASSERT_TRUE(chocolate) << "the level orders chocolates only";
            making += TimeToMake(chocolate);
        }
        twoItemOrders += customer->GetOrder().empty() ? 0 : 1;
        EXPECT_GT(TimeNeeded(customer), making) << "customer " << visit + 1 << " wants " << Named(current)
                                                << " and " << customer->GetOrder().size() << " more";
    }
    EXPECT_GT(twoItemOrders, 0) << "no customer visited ordered two items";
    ExpectNoScriptError();
}

}  // namespace
