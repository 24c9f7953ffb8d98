// The test player's reading of the floor and its slips, checked on shipped
// levels by input only.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "core/app/gamestate.h"
#include "game/chocolates/chocolate.h"
#include "game/floor/customer.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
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

// The first location's first levels: on the third day the slips style
// makes its fifteenth piece for a customer.
const int kSlipsRunLast = 3;

// The slips style over a short first run, each slip watched as it comes.
class SlipsTest : public LevelPlayer {
protected:
    static int AllClicks() { return TGameState::Get()->GetState("TotalClicks").ToInt(); }

    // A wasted click meets the floor and nothing on it: the shop counts the
    // click, no thing takes it, the hands hold what they held.
    void BeforeAPlannedClick() override {
        ++mPlanned;
        const uint32_t before = mTimer.Milliseconds();
        const int clicks = AllClicks();
        const int taken = TakenClicks();
        const std::shared_ptr<VCarriable> held = HeldItem();
        LevelPlayer::BeforeAPlannedClick();
        if (mTimer.Milliseconds() == before) return;
        ++mWasted;
        if (AllClicks() == clicks) return;
        ++mWastedOnTheFloor;
        EXPECT_EQ(AllClicks(), clicks + 1) << "the wasted click at planned click " << mPlanned;
        EXPECT_EQ(TakenClicks(), taken) << "something on the floor took the wasted click; " << Situation();
        EXPECT_EQ(HeldItem(), held) << "the wasted click changed what the hands hold; " << Situation();
        EXPECT_EQ(Shop()->GetSpriteManager()->GetHovered(), nullptr) << "the wasted click lit a thing; " << Situation();
    }

    // A wrong piece is one the customer who still waits does not take.
    void MakeFor(const std::shared_ptr<VCustomer>& customer) override {
        const bool chocolate = OrderOf(customer) != nullptr;
        LevelPlayer::MakeFor(customer);
        if (!chocolate) return;
        ++mPieces;
        const std::shared_ptr<VCarriable> held = HeldItem();
        if (customer->GetState() != VCustomer::kWaiting || !held || HeldFor(customer)) return;
        mWrong.push_back({mPieces, held, customer});
    }

    struct WrongPiece {
        int number;
        std::shared_ptr<VCarriable> piece;
        std::shared_ptr<VCustomer> customer;
    };
    int mPlanned = 0;
    int mWasted = 0;
    int mWastedOnTheFloor = 0;
    int mPieces = 0;
    std::vector<WrongPiece> mWrong;
};

TEST_F(SlipsTest, ASlipComesEveryEighthPlannedClickAndFifteenthPieceCountedOverTheRun) {
    const std::vector<DayResult> days =
        PlayFirstRun(1, kSlipsRunLast, kSlips, [](const std::vector<DayResult>&) { return false; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(days.size(), static_cast<size_t>(kSlipsRunLast)) << DescribeRun(days);
    EXPECT_EQ(mWasted, mPlanned / kSlips.wastesAClickEvery) << mPlanned << " clicks planned";
    EXPECT_GT(mWastedOnTheFloor, 0) << "every wasted click found no empty spot of the floor";
    ASSERT_FALSE(mWrong.empty()) << mPieces << " pieces made for customers, none wrong";
    for (const WrongPiece& wrong : mWrong) {
        EXPECT_EQ(wrong.number % kSlips.makesAWrongPieceEvery, 0) << "piece " << wrong.number << " made wrong";
        EXPECT_FALSE(Holds(wrong.piece)) << "the wrong " << Named(wrong.piece) << " was never put away";
        EXPECT_TRUE(wrong.customer->GetState() >= VCustomer::kServed && wrong.customer->GetState() != VCustomer::kAngry)
            << "the customer of the wrong piece was not served after it (state " << wrong.customer->GetState() << ")";
    }
    const int slips = std::accumulate(days.begin(), days.end(), 0, [](int sum, const DayResult& day) { return sum + day.slips; });
    EXPECT_EQ(slips, mWasted + static_cast<int>(mWrong.size())) << "slips counted by the days";
    ExpectNoScriptError();
}

}  // namespace
