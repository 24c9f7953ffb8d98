// The airship on every location's floor with its bench, as the relaxed
// player's kept files set a player up before the day: the first airship
// order made as its bubble shows and brought to the bench by a click where
// the order shows, then boxed, paid, wound up from the bench and flown off,
// the airship keeping above the counters on its way in and out, and neither
// the ship nor its rope nor the box ever showing over a customer's face or
// bubble at any counter.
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
#include "graphics/animatedtexture.h"
#include "tests/playthrough/levelplayer.h"
#include "tests/startup/gamescreentesting.h"

namespace {

constexpr int kFirstCounter = 1;
constexpr int kLastCounter = 6;
// The first airship order comes some 20 s into the day.
constexpr uint32_t kOrderComes = 60000;
// The customers' busts stand 96 pixels high on their point; the head, hat
// and all, fills their top down to the chin, 40 above the point, and 40
// across.
constexpr int kBustHeight = 96;
constexpr int kChinOverPoint = 40;
constexpr int kHeadHalfWidth = 20;

// A place on the screen the airship must leave in view.
struct Kept {
    std::string what;
    TRect rect;
};

class LateAirshipPlayTest : public LevelPlayer, public testing::WithParamInterface<int> {
protected:
    // Each picture is compared with a whole redraw: the airship and its rope
    // move over the counters and the floor.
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

    // Each counter's customer's face and bubble, whether or not one stands
    // there now: her head over her point, the bubble hanging from the point
    // the customers' art gives it.
    std::vector<Kept> CustomersPlaces() const {
        std::vector<Kept> places;
        int anchorX = 0;
        int anchorY = 0;
        std::shared_ptr<TAnimatedTexture> base = TAnimatedTexture::Get("shop/customers/customer_base");
        std::shared_ptr<TAnimatedTexture> cloud = TAnimatedTexture::Get("shop/customers/bubble_happy");
        EXPECT_TRUE(base && base->GetFramePoint(0, "bubble_single", &anchorX, &anchorY) && cloud)
            << "the customers' bubble cannot be placed";
        if (!base || !cloud) return places;
        const TRect bubble = cloud->GetFrameBounds(0);
        const TPoint origin = Shop()->LocalToGlobal(TPoint(0, 0));
        for (int number = kFirstCounter; number <= kLastCounter; ++number) {
            std::shared_ptr<VStation> counter = Station(("station0" + std::to_string(number)).c_str());
            const std::shared_ptr<ZonePoint>& point = counter ? counter->GetCustomerPoint() : nullptr;
            EXPECT_NE(point, nullptr) << "counter " << number << " has no customer's place";
            if (!point) continue;
            const int x = origin.x + point->GetX();
            const int y = origin.y + point->GetY();
            const std::string at = " at counter " + std::to_string(number);
            places.push_back({"the face" + at, TRect(x - kHeadHalfWidth, y - kBustHeight, x + kHeadHalfWidth,
                                                     y - kChinOverPoint)});
            places.push_back({"the bubble" + at, TRect(x + anchorX + bubble.left, y + anchorY + bubble.top,
                                                       x + anchorX + bubble.right, y + anchorY + bubble.bottom)});
        }
        return places;
    }

    // Whether a pixel of the sprite's picture (the ship, its rope or the box
    // it carries) shows within the rectangle; the first one found.
    bool ShowsIn(const std::shared_ptr<VSprite>& sprite, const TRect& rect, TPoint& at) const {
        const TRect drawn = ScreenRect(sprite, 0);
        const TPoint origin = Shop()->LocalToGlobal(TPoint(0, 0));
        const TDrawState& scene = Shop()->GetSpriteManager()->GetDrawState();
        for (int y = std::max(rect.top, drawn.top); y < std::min(rect.bottom, drawn.bottom); ++y) {
            for (int x = std::max(rect.left, drawn.left); x < std::min(rect.right, drawn.right); ++x) {
                if (sprite->HitTest(TPoint(x - origin.x, y - origin.y), scene, 1, 0)) {
                    at = TPoint(x, y);
                    return true;
                }
            }
        }
        return false;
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

TEST_P(LateAirshipPlayTest, TheOrderClickedWhereItShowsIsBoxedAndFlownOffClearOfEveryCustomer) {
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

    // The airship's flight, frame by frame, until it has gone: the frames
    // it is seen in, on its way in, waiting and winding the box up, and
    // flying off.
    std::shared_ptr<BZeppelin> airship = bench->GetZeppelin();
    const int countersTop = CountersTop();
    const TRect onTheBench = ScreenRect(bench, 0);
    const std::vector<Kept> customers = CustomersPlaces();
    ASSERT_EQ(customers.size(), 2u * (kLastCounter - kFirstCounter + 1));
    std::string low;
    std::string covered;
    std::string released;
    int seenComing = 0;
    int seenAtTheBench = 0;
    int seenLeaving = 0;
    bool lifted = false;
    auto flight = [&] {
        const std::shared_ptr<VSprite>& picture = airship->GetShip();
        const TRect ship = ScreenRect(picture, 0);
        const bool winding = airship->GetPhase() == BZeppelin::kPickingUp && !airship->IsDeparting();
        if (airship->IsVisible() && Overlap(ship, TRect(0, 0, 800, 600))) {
            ++(airship->IsDeparting() ? seenLeaving : airship->IsArriving() ? seenComing : seenAtTheBench);
            if (!winding && low.empty() && ship.bottom > countersTop) {
                low = Describe(ship) + (airship->IsDeparting() ? " flying off" : " on its way in or waiting");
            }
            TPoint at;
            for (const Kept& place : customers) {
                if (covered.empty() && ShowsIn(picture, place.rect, at)) {
                    covered = "the airship (" + std::string(winding ? "winding the box up" : airship->IsDeparting() ? "flying off" : "coming or waiting") +
                              ", drawn at " + Describe(ship) + ") shows at (" + std::to_string(at.x) + "," +
                              std::to_string(at.y) + ") over " + place.what + " " + Describe(place.rect);
                }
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
    EXPECT_GT(seenComing, 0) << "the airship was never seen coming";
    EXPECT_GT(seenAtTheBench, 0) << "the airship was never seen at the bench";
    EXPECT_GT(seenLeaving, 0) << "the airship was never seen leaving";
    EXPECT_EQ(covered, "");
    EXPECT_EQ(low, "") << "the airship flies below the counters' top " << countersTop;
    EXPECT_EQ(released, "") << "the box left the bench " << Describe(onTheBench) << " with no rope of the airship at it";
    ExpectNoScriptError();
}

// A day on each location's floor with the bench.
INSTANTIATE_TEST_SUITE_P(FloorsWithTheBench, LateAirshipPlayTest, testing::Values(8, 18, 28, 38, 48, 58),
                         [](const testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

}  // namespace
