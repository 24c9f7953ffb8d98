// The airship's bench on the floor that owns every machine, as a player
// meets it: the chocolate brought goes into the box, the money rises over
// the bench, the airship comes down to the bench and winds the box up; a
// click with no order is refused with its own words, and an order nobody
// serves is marked lost where it stood.
#include "game/machines/zeppelin.h"
#include "game/sprites/spritemove.h"
#include "tests/playthrough/playthroughtesting.h"

namespace {

// The box's back closes from this frame of its animation on.
constexpr int kBoxShutFrame = 58;

class AirshipPlayTest : public PlayThroughTest {
protected:
    void SetUp() override {
        PlayThroughTest::SetUp();
        mTipsGoBy = true;
    }

    // The floor's bench, once the level runs; null, with a failure, when
    // there is none.
    std::shared_ptr<VDelivery> Bench() {
        ReachTheLastGrytvikenLevelOwningEveryMachine();
        if (HasFatalFailure()) return nullptr;
        auto bench = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
        EXPECT_NE(bench, nullptr) << "no airship's bench on the floor";
        return bench;
    }

    // Until the bench shows an airship's order in its bubble.
    bool AwaitAnAirshipOrder(const std::shared_ptr<VDelivery>& bench) {
        return Await([&] { return bench->GetOrder() && bench->GetBubble()->IsVisible(); }, 60000);
    }

    // A text of the kind standing over the bench: its middle within the
    // bench's width, above the bench's foot and no higher than a bubble.
    template <typename Text>
    Text* TextOverTheBench(const std::shared_ptr<VDelivery>& bench) const {
        const TRect drawn = ScreenRect(bench, 0);
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* text = dynamic_cast<Text*>(layer->GetText(index));
            if (text && text->GetX() >= drawn.left && text->GetX() < drawn.right && text->GetY() < drawn.bottom &&
                text->GetY() > drawn.top - 120) {
                return text;
            }
        }
        return nullptr;
    }

    // The floating texts of the kind, where they stand, for failures.
    template <typename Text>
    std::string TextsOfKind() const {
        std::string where;
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            if (auto* text = dynamic_cast<Text*>(layer->GetText(index))) {
                where += "(" + std::to_string(text->GetX()) + "," + std::to_string(text->GetY()) + ") ";
            }
        }
        return where.empty() ? "none" : where;
    }
};

// The chocolate glides from the hand into the box and stands in it, in
// front of its back and behind its front flaps, until the box closes over
// it; the delivery's money rises over the bench; the airship hangs over the
// bench when the bench lets the box go, and flies off with it.
TEST_F(AirshipPlayTest, TheChocolateGoesIntoTheBoxAndTheBoxLeavesTheBenchWithTheAirship) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AwaitAnAirshipOrder(bench)) << "no airship order came; " << Situation();
    Deliver(bench);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> boxed = bench->GetItem();
    ASSERT_NE(boxed, nullptr);
    EXPECT_NE(TextOverTheBench<VPaymentText>(bench), nullptr)
        << "the delivery's money rises at " << TextsOfKind<VPaymentText>() << ", not over the bench "
        << Describe(ScreenRect(bench, 0));

    std::shared_ptr<VObject> back = bench->GetChildObject("anim_boxing_back");
    std::shared_ptr<VObject> front = bench->GetChildObject("anim_boxing_front");
    ASSERT_TRUE(back && front);
    auto position = [&](const std::shared_ptr<VSprite>& child) {
        const auto& children = bench->GetChildList();
        return std::find(children.begin(), children.end(), child) - children.begin();
    };
    // Each frame of the boxing: where the chocolate shows, and whether it
    // shows once the box is shut.
    std::string outside;
    std::string inFront;
    std::string shutOver;
    bool shut = false;
    auto boxing = [&] {
        if (bench->GetItem() != boxed) return true;
        const bool shows = boxed->IsVisible() && boxed->GetAlpha() > 0.0f;
        if (back->IsVisible() && back->GetCurrentFrame() >= kBoxShutFrame) {
            shut = true;
            if (shows && shutOver.empty()) shutOver = Describe(ScreenRect(boxed, -1));
        }
        if (!shows || bench->GetDeliveryState() != VDelivery::kBoxing) return false;
        const TRect box = ScreenRect(front, 0);
        const TPoint middle = Centre(ScreenRect(boxed, -1));
        const bool glided = boxed->CountEffectsOf<VSpriteMove>() == 0;
        if (glided && outside.empty() && !(middle.x >= box.left && middle.x < box.right &&
                                           middle.y >= box.top - 16 && middle.y < box.bottom)) {
            outside = Describe(ScreenRect(boxed, -1)) + " beside the box " + Describe(box);
        }
        if (inFront.empty() && !(position(back) < position(boxed) && position(boxed) < position(front))) {
            inFront = "the chocolate is drawn " + std::string(position(boxed) > position(front) ? "in front of the box's front"
                                                                                                 : "behind the box's back");
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(boxing, kWork)) << "the boxing did not end; " << Situation();
    EXPECT_EQ(outside, "") << "the chocolate stands outside the box";
    EXPECT_EQ(inFront, "");
    EXPECT_TRUE(shut) << "the box never showed shut";
    EXPECT_EQ(shutOver, "") << "the chocolate still shows over the shut box";

    // The bench lets the box go with the airship over it, its rope down.
    std::shared_ptr<BZeppelin> airship = bench->GetZeppelin();
    ASSERT_TRUE(RunUntil([&] { return bench->GetDeliveryState() != VDelivery::kAwaitingPickup; }, kWork))
        << "the airship did not take the box; " << Situation();
    const TRect ship = ScreenRect(airship->GetShip(), 0);
    const TRect onTheBench = ScreenRect(bench, 0);
    EXPECT_TRUE(airship->IsVisible() && Overlap(ship, onTheBench))
        << "the box left the bench " << Describe(onTheBench) << " with the airship drawn at " << Describe(ship);
    ASSERT_TRUE(RunUntil([&] { return airship->IsDeparting(); }, kWork)) << Situation();
    const TRect leaving = ScreenRect(airship->GetShip(), 0);
    EXPECT_TRUE(std::abs(Centre(leaving).x - Centre(onTheBench).x) < 60 && leaving.bottom <= onTheBench.top)
        << "the airship leaves from " << Describe(leaving) << ", away from the bench " << Describe(onTheBench);
    ExpectNoScriptError();
}

// Empty hands at the bench before any airship order: the bench refuses and
// says there is no order now.
TEST_F(AirshipPlayTest, WithNoOrderTheBenchSaysThereIsNone) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(bench->GetOrder(), nullptr) << "an order came before the player could click";
    ExpectRefused([&] { return Click(bench, "the bench"); }, bench, "refused_delivery_no_order");
    EXPECT_EQ(bench->GetOrder(), nullptr) << "an order came before the refusal";
    EXPECT_NE(std::string(Localised("refused_delivery_no_order").c_str()).find("no order"), std::string::npos);
    ExpectNoScriptError();
}

// Empty hands at the bench while an order shows: the bench refuses and
// sends the player to make the order, not saying that what came was wrong.
TEST_F(AirshipPlayTest, WithAnOrderShowingEmptyHandsAreSentToMakeIt) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AwaitAnAirshipOrder(bench)) << "no airship order came; " << Situation();
    ASSERT_EQ(HeldItem(), nullptr);
    ExpectRefused([&] { return Click(bench, "the bench"); }, bench, "refused_delivery_empty");
    EXPECT_FALSE(ShowsTip("refused_delivery")) << "the bench says what came was wrong";
    EXPECT_NE(bench->GetOrder(), nullptr) << "the order went with the refusal";
    ExpectNoScriptError();
}

// An order left alone runs out: it is marked lost over the bench, in words,
// as it goes.
TEST_F(AirshipPlayTest, AnOrderThatRunsOutIsMarkedLostOverTheBench) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AwaitAnAirshipOrder(bench)) << "no airship order came; " << Situation();
    std::shared_ptr<VChocolate> order = bench->GetOrder();
    const size_t heard = mEffectsHeard.size();
    VLossText* lost = nullptr;
    ASSERT_TRUE(Await([&] { return bench->GetOrder() != order; }, 110000)) << "the order stays; " << Situation();
    EXPECT_TRUE(RunUntil([&] { return (lost = TextOverTheBench<VLossText>(bench)) != nullptr; }, 1000))
        << "nothing marks the lost order over the bench; losses shown: " << TextsOfKind<VLossText>();
    EXPECT_TRUE(HeardSince(heard, "audio/sfx/customer_leaves.ogg")) << "the lost order went unheard";
    ASSERT_NE(lost, nullptr);
    const std::string words = lost->GetLayout()->GetText().c_str();
    EXPECT_NE(words.find(Localised("delivery_order_lost").c_str()), std::string::npos) << words;
    ExpectNoScriptError();
}

// With an airship's order showing, the chocolatier walks to the drink
// machine beside the bench and then to the bench: wherever his picture and
// the order's bubble overlap, he is drawn in front of it.
TEST_F(AirshipPlayTest, TheChocolatierIsDrawnInFrontOfTheBenchsBubbleAtTheBenchAndBesideIt) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AwaitAnAirshipOrder(bench)) << "no airship order came; " << Situation();
    std::shared_ptr<VThoughtBubble> bubble = bench->GetBubble();
    std::shared_ptr<VPlayer> player = Player();
    int overlapping = 0;
    std::string covered;
    auto watch = [&](const char* point) {
        return [&, point] {
            if (bubble->IsVisible() && Overlap(ScreenRect(bubble, -1), ScreenRect(player, -1))) {
                ++overlapping;
                if (covered.empty() && !VSprite::IsDrawnBefore(*bubble->GetRoot(), *player)) {
                    covered = "the bubble " + Describe(ScreenRect(bubble, -1)) + " is drawn over the chocolatier " +
                              Describe(ScreenRect(player, -1));
                }
            }
            const std::shared_ptr<ZonePoint>& destination = player->GetDestination();
            return !player->IsWalking() && destination && destination->GetName() == TString(point);
        };
    };
    const struct {
        std::shared_ptr<VSprite> target;
        const char* what;
        const char* point;
    } walks[] = {{FindMachine("drink"), "the drink machine", "machine07"}, {bench, "the bench", "bench"}};
    for (const auto& walk : walks) {
        ASSERT_TRUE(Click(walk.target, walk.what));
        ASSERT_TRUE(Await(watch(walk.point), kWork)) << "the chocolatier did not reach " << walk.what << "; "
                                                      << Situation();
        // And once he has turned to face the room, as he stands there.
        ASSERT_TRUE(Await([&] { return watch(walk.point)() && RestsAt(walk.point); }, kWork))
            << "the chocolatier did not come to rest at " << walk.what << "; " << Situation();
    }
    EXPECT_GT(overlapping, 0) << "the chocolatier never came near the bubble " << Describe(ScreenRect(bubble, -1));
    EXPECT_EQ(covered, "");
    ExpectNoScriptError();
}

// The chocolatier brings the bench a chocolate the airship did not order and
// stands there, refused, with it in his hands: neither he nor the chocolate
// covers the order's bubble, so the player reads what to make instead.
TEST_F(AirshipPlayTest, AtTheBenchWhatTheChocolatierHoldsLeavesTheOrdersBubbleInView) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AwaitAnAirshipOrder(bench)) << "no airship order came; " << Situation();
    const int ordered = std::max(bench->GetOrder()->GetChocolateType(), 0);
    Make({{"mixer", (ordered + 1) % 3}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> made = HeldItem();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(Click(bench, "the bench"));
    ASSERT_TRUE(Await([] { return RestsAt("bench"); }, kWork)) << "the chocolatier did not come to rest at the bench; "
                                                               << Situation();
    ASSERT_TRUE(Holds(made)) << "the bench took a chocolate the airship did not order";
    std::shared_ptr<VThoughtBubble> bubble = bench->GetBubble();
    ASSERT_TRUE(bench->GetOrder() && bubble->IsVisible()) << "the order went meanwhile; " << Situation();
    const TRect cloud = ScreenRect(bubble, -1);
    for (const auto& [what, rect] : {std::pair{"the chocolate in his hands", ScreenRect(made, -1)},
                                     std::pair{"the chocolatier", ScreenRect(Player(), -1)}}) {
        EXPECT_FALSE(Overlap(cloud, rect)) << what << " " << Describe(rect) << " covers the bubble "
                                           << Describe(cloud);
    }
    ExpectNoScriptError();
}

// The player presses on the mixer's button just as the airship's first
// order comes up with its tip, and lets go once the tip is up: the click
// was made before the tip, so once the tip is read on the chocolatier goes
// to the mixer and starts it. A click made while the tip shows stays the
// tip's.
TEST_F(AirshipPlayTest, AClickPressedAsATipComesUpIsKeptForTheFloor) {
    std::shared_ptr<VDelivery> bench = Bench();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Click(Shelf(), "the shelf"));
    std::shared_ptr<VPlayer> player = Player();
    ASSERT_TRUE(Await([&] { return !player->IsWalking(); }, kWork)) << Situation();
    ASSERT_TRUE(Await([&] { return bench->GetOrderInterval() < 300; }, 60000)) << Situation();
    ASSERT_EQ(bench->GetOrder(), nullptr) << "the order came before the press";
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    const TPoint button = ToWindow(Centre(ScreenRect(OptionButton(mixer, 1), 0)));
    mTipsGoBy = false;
    Hover(button, 100);
    PressAt(button);
    ASSERT_TRUE(RunUntil([] { return Tutorial() != nullptr; }, 3000)) << "no tip came; " << Situation();
    ReleaseAt(button);
    ASSERT_TRUE(RunUntil([] { return WaitingTip() != nullptr; }, 3000)) << "the tip shows no Next; " << Situation();
    // Clicked while the tip shows: the floor does not take it.
    const TPoint press = ToWindow(Centre(ScreenRect(OptionButton(FindMachine("press"), 0), 0)));
    ClickAt(press);
    ReadOnPastTheTip();
    mTipsGoBy = true;
    EXPECT_TRUE(Await([&] { return mixer->IsBusy(); }, kWork))
        << "the click pressed as the tip came was dropped: the mixer does not start; " << Situation();
    // A click the floor had kept from the tip would still send him on.
    EXPECT_TRUE(Await([&] { return !player->IsBusy() && player->IsQueueEmpty(); }, kWork))
        << "the chocolatier never ran out of errands; " << Situation();
    const std::shared_ptr<ZonePoint>& destination = player->GetDestination();
    EXPECT_EQ(destination ? std::string(destination->GetName().c_str()) : "", "machine01")
        << "the chocolatier went on to " << (destination ? destination->GetName().c_str() : "nowhere")
        << ", not to the mixer he was sent to";
    ExpectNoScriptError();
}

}  // namespace
