// The airship on the fullest floors, as the relaxed player's kept files set
// a player up before the day: the first airship order made as its bubble
// shows and brought to the bench by a click where the order shows, then
// boxed, paid, wound up from the bench and flown off, the airship keeping
// above the counters on its way in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/chocolates/chocolate.h"
#include "game/floor/player.h"
#include "game/floor/thoughtbubble.h"
#include "game/machines/delivery.h"
#include "game/machines/station.h"
#include "game/machines/zeppelin.h"
#include "game/values/valuemanager.h"
#include "tests/playthrough/levelplayer.h"
#include "tests/startup/gamescreentesting.h"

namespace {

constexpr int kFirstCounter = 1;
constexpr int kLastCounter = 6;
// The first airship order comes some 20 s into the day.
constexpr uint32_t kOrderComes = 60000;

class LateAirshipPlayTest : public LevelPlayer, public testing::WithParamInterface<int> {
protected:
    // Each picture is compared with a whole redraw: the airship flies over
    // the whole floor.
    void SetUp() override {
        LevelPlayer::SetUp();
        mCheckFrames = true;
        mDrawFrames = true;
    }

    // Only the order at hand: no customer is visited meanwhile.
    void RunErrands(const std::shared_ptr<VMachine>&) override {}

    // The relaxed player's kept file, the level's globe on the map, the
    // shop and the episodes, up to the day on the floor.
    void ReachTheDay(int level) {
        mReaction = kRelaxed.reaction;
        ASSERT_TRUE(UsePlayerFile(PlayerFileBefore(level, kRelaxed))) << PlayerFileBefore(level, kRelaxed);
        StartGame();
        ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
        ASSERT_TRUE(ClickWindow("play"));
        PlayLevelFromTheMap(level);
        ASSERT_FALSE(HasFatalFailure());
        ReachTheFloor();
    }

    // The highest top of the counters as they are drawn.
    int CountersTop() const {
        int top = 600;
        for (int number = kFirstCounter; number <= kLastCounter; ++number) {
            if (std::shared_ptr<VStation> counter = Station(("station0" + std::to_string(number)).c_str())) {
                top = std::min(top, CounterRect(counter).top);
            }
        }
        return top;
    }
};

TEST_P(LateAirshipPlayTest, TheOrderClickedWhereItShowsIsBoxedAndFlownOffAboveTheCounters) {
    ReachTheDay(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    auto bench = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
    ASSERT_TRUE(bench && bench->IsVisible()) << "no airship's bench on the floor";
    ASSERT_TRUE(Await([&] { return bench->GetDeliveryState() == VDelivery::kOrderShown; }, kOrderComes))
        << "no airship order came; " << Situation();
    std::shared_ptr<VChocolate> order = bench->GetOrder();
    ASSERT_TRUE(order && CanMake(order)) << "the floor cannot make the order " << Named(order);
    Make(RecipeOf(order));
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> made = HeldItem();
    ASSERT_EQ(bench->GetOrder(), order) << "the order went while it was made; " << Situation();
    const int before = VValueManager::Get()->GetInt("current_level_total", 0);

    // Where the order shows: the chocolate in the bench's bubble.
    const TPoint shown = Centre(ScreenRect(order, -1));
    ASSERT_TRUE(bench->GetBubble()->IsVisible() && Inside(ScreenRect(bench->GetBubble(), -1), ScreenRect(order, -1)))
        << "the order " << Describe(ScreenRect(order, -1)) << " does not show in the bench's bubble";
    ClickAt(ToWindow(shown));
    ASSERT_TRUE(Await([&] { return !Holds(made) && bench->GetItem() == made; }, kWork))
        << "a click on the order shown at (" << shown.x << "," << shown.y << ") did not box " << Named(order)
        << " (the player " << (Holds(made) ? "still holds it" : "holds it no more") << ", the bench in state "
        << bench->GetDeliveryState() << "); " << Situation();
    EXPECT_GT(VValueManager::Get()->GetInt("current_level_total", 0), before) << "the box was not paid";

    // The airship's flight, frame by frame, until it has gone.
    std::shared_ptr<BZeppelin> airship = bench->GetZeppelin();
    const int countersTop = CountersTop();
    const TRect onTheBench = ScreenRect(bench, 0);
    std::string low;
    std::string released;
    bool seen = false;
    bool lifted = false;
    auto flight = [&] {
        const TRect ship = ScreenRect(airship->GetShip(), 0);
        const bool winding = airship->GetPhase() == BZeppelin::kPickingUp && !airship->IsDeparting();
        if (airship->IsVisible() && !IsEmpty(ship)) {
            seen = true;
            if (!winding && low.empty() && ship.bottom > countersTop) {
                low = Describe(ship) + (airship->IsDeparting() ? " flying off" : " on its way in or waiting");
            }
        }
        if (!lifted && bench->GetDeliveryState() != VDelivery::kAwaitingPickup && bench->GetDeliveryState() != VDelivery::kBoxing) {
            lifted = true;
            if (!(airship->IsVisible() && Overlap(ship, onTheBench))) released = Describe(ship);
        }
        return lifted && airship->GetPhase() == BZeppelin::kNone;
    };
    ASSERT_TRUE(RunUntil(flight, 4 * kWork))
        << "the airship did not come and go (the bench in state " << bench->GetDeliveryState() << ", the airship in phase "
        << airship->GetPhase() << (airship->IsArriving() ? ", flying in" : "") << (airship->IsDeparting() ? ", flying off" : "")
        << (lifted ? ", the box lifted" : "") << ", drawn at " << Describe(ScreenRect(airship->GetShip(), 0))
        << "); " << Situation();
    EXPECT_TRUE(seen) << "the airship never showed";
    EXPECT_EQ(low, "") << "the airship flies below the counters' top " << countersTop;
    EXPECT_EQ(released, "") << "the box left the bench " << Describe(onTheBench) << " with no rope of the airship at it";
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(FullestFloors, LateAirshipPlayTest, testing::Values(48, 58),
                         [](const testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
