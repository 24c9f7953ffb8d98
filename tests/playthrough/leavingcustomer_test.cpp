// A customer who ran out of patience and fades out as she walks away,
// clicked where she shows: she answers nothing.
#include "tests/playthrough/playthroughtesting.h"

namespace {

struct LeavingCase {
    const char* name;
    // The chocolatier holds a chocolate she did not order; else nothing.
    bool holdsAChocolate;
};

const LeavingCase kLeavingCases[] = {{"EmptyHands", false}, {"AChocolateSheDidNotOrder", true}};

class LeavingCustomerTest : public PlayThroughTest, public testing::WithParamInterface<LeavingCase> {
protected:
    // The waiting customer with the least patience left, who does not want
    // what the hands hold; null when none waits.
    static std::shared_ptr<VCustomer> TheFirstToWalkOut() {
        std::shared_ptr<VCustomer> first;
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            if (!customer->GetStation() || customer->GetState() != VCustomer::kWaiting || HeldFor(customer)) continue;
            if (!first || customer->GetPatience() < first->GetPatience()) first = customer;
        }
        return first;
    }

    bool Leaving() const { return mLeaving->GetState() == VCustomer::kDone && mLeaving->IsVisible(); }

    // The press of the click at her place comes while she fades.
    bool StillWanted() const override {
        if (mLeaving) mPressedWhileLeaving = Leaving();
        return PlayThroughTest::StillWanted();
    }

    std::shared_ptr<VCustomer> mLeaving;
    mutable bool mPressedWhileLeaving = false;
};

TEST_P(LeavingCustomerTest, AnswersAClickWhileSheFadesWithNothing) {
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    // Customers lose patience fast on the sixth level.
    ReachTheLevel(6, true);
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().holdsAChocolate) {
        Make({{"mixer", 0}, {"press", 0}});
        ASSERT_FALSE(HasFatalFailure());
    }
    std::shared_ptr<VCarriable> held = HeldItem();
    ASSERT_EQ(held != nullptr, GetParam().holdsAChocolate);
    VisitTheArrived();
    ASSERT_FALSE(HasFatalFailure());
    mLeaving = TheFirstToWalkOut();
    ASSERT_NE(mLeaving, nullptr) << "no customer waits for what the hands do not hold; " << Situation();
    // Minutes of waiting go by in long passes; her last moments in short ones.
    mWaitPass = kDayWaitPass;
    ASSERT_TRUE(RunUntil([&] { return mLeaving->GetPatience() < 20.0f; }, 300000)) << Situation();
    mWaitPass = kPass;
    ASSERT_TRUE(RunUntil([&] { return Leaving() || mLeaving->GetState() != VCustomer::kWaiting; }, 60000))
        << "her patience does not run out; " << Situation();
    ASSERT_TRUE(Leaving()) << "she did not walk out but came to state " << mLeaving->GetState();
    VValueManager* values = VValueManager::Get().get();
    const int takings = values->GetInt("current_level_total", 0);
    const size_t heard = mEffectsHeard.size();
    ASSERT_TRUE(ClickSprite(mLeaving, "the leaving customer"));
    ASSERT_TRUE(mPressedWhileLeaving) << "the press came after she had gone";
    std::shared_ptr<VPlayer> player = Player();
    ASSERT_TRUE(RunUntil([&] { return !mLeaving->IsVisible() && !player->IsWalking() && player->IsQueueEmpty(); }, kWork))
        << Situation();
    EXPECT_FALSE(ShowsTip("refused_customer_empty")) << "she says the hands are empty";
    EXPECT_FALSE(ShowsTip("refused_customer")) << "she says what came is not what she ordered";
    EXPECT_FALSE(HeardSince(heard, "audio/sfx/refuse.ogg")) << "a refusal sounded";
    EXPECT_EQ(HeldItem(), held) << "the hands changed";
    EXPECT_EQ(values->GetInt("current_level_total", 0), takings) << "something was sold";
    EXPECT_EQ(values->GetInt("served_this_level", 0), 0);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(Hands, LeavingCustomerTest, testing::ValuesIn(kLeavingCases),
                         [](const testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.name); });

}  // namespace
