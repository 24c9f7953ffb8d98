// The floor as a player reads it to plan: paused with every counter taken,
// the bubbles stand as they were and the pause panel covers no counter,
// customer or bubble; words said low over the machines move up clear of
// the panel; and a bubble that reaches over the next counter answers for
// its own customer.
#include <numeric>
#include <optional>

#include "tests/playthrough/playthroughtesting.h"

namespace {

// The customers' counters of the floor.
constexpr int kFloorCounters = 6;

// Customers at every counter, one after the other from the day's start,
// who never run out of patience: orders of one item and of two in turn.
std::string LevelFillingEveryCounter(std::string level) {
    const char* const people[] = {"sailor", "student", "fisher", "scientist"};
    const std::string bar = "<order type=\"chocolate\" shape=\"bar\" mix=\"0\" layers=\"1\"/>";
    const std::string nuts = "<order type=\"chocolate\" shape=\"bar\" mix=\"2\" layers=\"2\">"
                             "<layer type=\"ingredient\" option=\"0\"/></order>";
    std::string customers;
    for (int counter = 1; counter <= kFloorCounters; ++counter) {
        customers += std::string("<customer><type>") + people[counter % 4] + "</type><start>" +
                     std::to_string(counter - 1) + "</start><station>station0" + std::to_string(counter) +
                     "</station>" + bar + (counter % 2 == 0 ? nuts : "") + "</customer>";
    }
    const size_t first = level.find("<customer>");
    return level.replace(first, level.rfind("</level>") - first, customers);
}

class PausedFloorTest : public PlayThroughTest {
protected:
    void SetUp() override {
        PlayThroughTest::SetUp();
        mTipsGoBy = true;
        WriteText(ReplaceableAsset(mTemp / "assets", "levels/level10.xml"),
                  LevelFillingEveryCounter(ShippedText("levels/level10.xml")));
        // Still customers: none runs out of patience or plays an idle
        // animation, so what the screen shows changes only with the pause.
        std::string values = ShippedText("values.xml");
        const std::pair<const char*, const char*> stills[] = {
            {"patience_decay_modifier\" value=\"1\"", "patience_decay_modifier\" value=\"0\""},
            {"customer_idle_cooldown_base\" value=\"4000\"", "customer_idle_cooldown_base\" value=\"100000000\""}};
        for (const auto& [shipped, still] : stills) {
            const size_t at = values.find(shipped);
            ASSERT_NE(at, std::string::npos) << "the values name no " << shipped;
            values.replace(at, std::string(shipped).size(), still);
        }
        WriteText(ReplaceableAsset(mTemp / "assets", "values.xml"), values);
    }

    // The customer at the counter of that number; null when none stands there.
    static std::shared_ptr<VCustomer> CustomerAt(int counter) {
        std::shared_ptr<VStation> station = Shop()->FindStationByNumber(counter);
        return station ? station->GetCustomer() : nullptr;
    }

    // Every counter has a customer in the state.
    static bool EveryCounterIn(int state) {
        for (int counter = 1; counter <= kFloorCounters; ++counter) {
            std::shared_ptr<VCustomer> customer = CustomerAt(counter);
            if (!customer || customer->GetState() != state) return false;
        }
        return true;
    }

    // What the screen shows inside each cloud of the bubble: the middle of
    // the cloud's body, clear of its rounded edge, where nothing of the
    // wall behind shows through (the wall's clock swings on while paused).
    std::vector<uint32_t> CloudPixels(const std::shared_ptr<VThoughtBubble>& bubble) const {
        std::vector<uint32_t> pixels;
        for (int item = 0; item < bubble->GetItemCount(); ++item) {
            std::shared_ptr<VObject> cloud = bubble->GetCloud(item);
            if (!cloud) continue;
            // The body of the 104 by 88 cloud, the same when mirrored.
            const TRect r = ScreenRect(cloud, 0);
            const int w = r.right - r.left, h = r.bottom - r.top;
            const std::vector<uint32_t> body = ScreenPixels(
                TRect(r.left + w * 22 / 104, r.top + h * 30 / 88, r.left + w * 82 / 104, r.top + h * 64 / 88));
            pixels.insert(pixels.end(), body.begin(), body.end());
        }
        return pixels;
    }

    // The clouds of every bubble have faded in and slid to their places.
    static bool BubblesAtRest(const std::vector<std::shared_ptr<VThoughtBubble>>& bubbles) {
        for (const std::shared_ptr<VThoughtBubble>& bubble : bubbles) {
            for (int item = 0; item < bubble->GetItemCount(); ++item) {
                std::shared_ptr<VObject> cloud = bubble->GetCloud(item);
                if (cloud && cloud->HasRunningEffect()) return false;
            }
            if (bubble->HasRunningEffect()) return false;
        }
        return true;
    }
};

// Paused on a floor with every counter taken, orders of two items among
// them, and the airship's order showing: each bubble shows on the screen
// pixel for pixel as it did the instant before, and the pause panel lies
// over no counter, customer or bubble.
TEST_F(PausedFloorTest, ThePauseLeavesEveryBubbleCustomerAndCounterInView) {
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    auto bench = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(Await([] { return EveryCounterIn(VCustomer::kArrived) || EveryCounterIn(VCustomer::kWaiting) ||
                                  NextCustomer() == nullptr; },
                      60000));
    for (int round = 0; round < 8 && !EveryCounterIn(VCustomer::kWaiting); ++round) {
        VisitTheArrived();
        ASSERT_FALSE(HasFatalFailure());
        Await([] { return EveryCounterIn(VCustomer::kWaiting) || NextCustomer() != nullptr; }, 20000);
    }
    ASSERT_TRUE(EveryCounterIn(VCustomer::kWaiting)) << "not every counter has a customer who ordered; " << Situation();
    ASSERT_TRUE(Await([&] { return bench->GetOrder() && bench->GetBubble()->IsVisible(); }, 60000))
        << "no airship order came; " << Situation();

    std::vector<std::shared_ptr<VThoughtBubble>> bubbles;
    std::vector<std::shared_ptr<VSprite>> shown;
    for (int counter = 1; counter <= kFloorCounters; ++counter) {
        bubbles.push_back(CustomerAt(counter)->GetBubble());
        shown.push_back(CustomerAt(counter));
        shown.push_back(Shop()->FindStationByNumber(counter));
    }
    bubbles.push_back(bench->GetBubble());
    ASSERT_TRUE(RunUntil([&] { return BubblesAtRest(bubbles); }, 8000)) << "the bubbles do not come to rest";
    ASSERT_TRUE(RunUntilDrawn(3000));
    std::vector<std::vector<uint32_t>> before;
    for (const std::shared_ptr<VThoughtBubble>& bubble : bubbles) before.push_back(CloudPixels(bubble));

    PressKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause; " << Situation();
    ASSERT_TRUE(RunUntilDrawn(3000));
    const TRect panel = FindWindow("pause")->GetGlobalRect();
    for (size_t index = 0; index < bubbles.size(); ++index) {
        SCOPED_TRACE(index + 1 < bubbles.size() ? "the bubble at counter " + std::to_string(index + 1)
                                                : std::string("the airship's bubble"));
        const TRect drawn = ScreenRect(bubbles[index], -1);
        ASSERT_FALSE(before[index].empty()) << "the bubble " << Describe(drawn) << " is not on the screen";
        const std::vector<uint32_t> after = CloudPixels(bubbles[index]);
        ASSERT_EQ(after.size(), before[index].size()) << "the bubble moved";
        const size_t changed = std::inner_product(after.begin(), after.end(), before[index].begin(), size_t{0},
                                                  std::plus<>(), std::not_equal_to<>());
        EXPECT_EQ(changed, 0u) << "pixels of the bubble " << Describe(drawn) << " changed with the pause panel "
                               << Describe(panel);
    }
    for (const std::shared_ptr<VSprite>& sprite : shown) {
        const TRect drawn = ScreenRect(sprite, -1);
        EXPECT_FALSE(Overlap(drawn, panel)) << sprite->GetName().c_str() << " " << Describe(drawn)
                                            << " lies under the pause panel " << Describe(panel);
    }
    ExpectFramesChecked();
    ExpectNoScriptError();
}

// Counter 4's bubble reaches over counter 5: a click on it where it lies
// over counter 5, with customers at both who have not ordered yet, visits
// the customer at counter 4, not the one at counter 5.
TEST_F(PausedFloorTest, AClickOnABubbleOverTheNextCounterVisitsItsOwnCustomer) {
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Await([] { return CustomerAt(4) && CustomerAt(5) && CustomerAt(4)->GetState() == VCustomer::kArrived &&
                                  CustomerAt(5)->GetState() == VCustomer::kArrived; },
                      60000))
        << "no customers came to counters 4 and 5; " << Situation();
    std::shared_ptr<VCustomer> fourth = CustomerAt(4);
    std::shared_ptr<VCustomer> fifth = CustomerAt(5);
    ASSERT_TRUE(RunUntil([&] { return BubblesAtRest({fourth->GetBubble(), fifth->GetBubble()}); }, 8000));
    ASSERT_TRUE(RunUntilDrawn(3000));
    // The cloud's own light pixels over counter 5, from its top down, where
    // a person aims at the bubble above the heads.
    const TRect cloud = ScreenRect(fourth->GetBubble(), -1);
    const TRect next = CounterRect(std::dynamic_pointer_cast<VCounter>(Shop()->FindStationByNumber(5)));
    TRect over;
    over.Intersect(cloud, TRect(next.left, cloud.top, cloud.right, cloud.bottom));
    ASSERT_FALSE(IsEmpty(over)) << "the bubble at counter 4 " << Describe(cloud) << " does not reach counter 5 "
                                << Describe(next);
    const int width = over.right - over.left;
    const std::vector<uint32_t> pixels = ScreenPixels(over);
    std::optional<TPoint> aim;
    for (size_t at = 0; at < pixels.size() && !aim; ++at) {
        const uint32_t p = pixels[at];
        if (((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200) {
            aim = TPoint(over.left + static_cast<int>(at) % width + 4, over.top + static_cast<int>(at) / width + 8);
        }
    }
    ASSERT_TRUE(aim.has_value()) << "no part of the cloud over counter 5 shows";
    ClickAt(ToWindow(*aim));
    ASSERT_TRUE(RunUntil([&] { return fourth->GetState() != VCustomer::kArrived || fifth->GetState() != VCustomer::kArrived; },
                         kWork))
        << "the click at " << aim->x << "," << aim->y << " visited nobody; " << Situation();
    EXPECT_NE(fourth->GetState(), VCustomer::kArrived) << "the customer at counter 4 was not visited";
    EXPECT_EQ(fifth->GetState(), VCustomer::kArrived) << "the click on counter 4's bubble visited counter 5";
    ExpectFramesChecked();
    ExpectNoScriptError();
}

// A click low on the machines' bench while a tip shows is answered by a
// line over the click; Escape at once pauses over it. The line stands
// whole on the screen, none of it under the pause panel, and the screen
// shows it where it stands.
TEST_F(PausedFloorTest, WordsSaidLowOverTheMachinesStandClearOfThePausePanel) {
    static constexpr char kTipOpen[] = "refused_tip_open";
    ReachTheLevel(4, false);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VTutorialStep> step;
    ASSERT_TRUE(RunUntil([&] { return (step = WaitingTip()) != nullptr && step->GetAlpha() >= 1.0f; }, kWork))
        << "no tip opens the level; " << Situation();
    RActiveTextLayer* layer = Shop()->GetTextLayer();
    ASSERT_NE(layer, nullptr);
    const TRect screen = layer->GetGlobalRect();
    const TRect mixer = ScreenRect(FindMachine("mixer"), 0);
    const TPoint low(screen.right * 3 / 4, mixer.bottom - 4);
    ASSERT_LT(low.y, screen.bottom) << "the mixer " << Describe(mixer) << " runs off the screen";
    ClickAt(ToWindow(low));
    ASSERT_TRUE(RunUntil([] { return ShowsTip(kTipOpen); }, kWork)) << "the click got no answer; " << Situation();
    PressKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntilShown("pause")) << "Escape did not pause; " << Situation();
    ASSERT_TRUE(RunUntilDrawn(3000));
    const TRect panel = FindWindow("pause")->GetGlobalRect();
    const TPoint origin = layer->LocalToGlobal(TPoint(0, 0));
    int words = 0;
    for (size_t index = 0; index < layer->GetTextCount(); ++index) {
        auto* line = dynamic_cast<VFloatingText*>(layer->GetText(index));
        if (!line || line->GetAlpha() <= 0.0f) continue;
        ++words;
        const TRect ink = line->GetInkArea().Moved(origin.x, origin.y);
        EXPECT_FALSE(Overlap(ink, panel)) << "the words " << Describe(ink) << " lie under the pause panel "
                                          << Describe(panel);
        EXPECT_TRUE(Inside(screen, ink))
            << "the words " << Describe(ink) << " run off the screen";
    }
    EXPECT_GT(words, 0) << "the line went with the pause";
    ExpectFramesChecked();
    ExpectNoScriptError();
}

}  // namespace
