// The first level played by a fresh player with the pointer and the keys,
// from the name asked at the first start to the world map after the level:
// the opening episode, the level's tutorial followed as it instructs, and
// every customer served by hand. Then the first order again where the
// picture is scaled to a full screen larger than the game.
#include <gtest/gtest.h>

#include "game/chocolates/chocolate.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/floor/thoughtbubble.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/station.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plotitem.h"
#include "game/progression/plotmanager.h"
#include "game/progression/plotresponse.h"
#include "game/progression/plotstep.h"
#include "game/progression/pushpin.h"
#include "game/progression/tutorial.h"
#include "game/progression/tutorialmanager.h"
#include "game/progression/tutorialstep.h"
#include "game/progression/worldmap.h"
#include "game/shop/shopwindow.h"
#include "widgets/text.h"
#include "tests/playthrough/playthrough.h"
#include "tests/startup/gamescreentesting.h"

namespace {

const char kEpisode[] = "story_01_arrival";
const char kIntroduction[] = "tutorial_intro";
// A machine's work, a walk across the floor.
const uint32_t kWork = 20000;

class PlayThroughTest : public PlayThrough {
protected:
    std::string TextOf(const char* name) {
        TText* text = CastToTText(FindWindow(name));
        return text ? text->GetText().c_str() : "(no text " + std::string(name) + ")";
    }

    // The first start asks the name; OK takes it and the main menu follows.
    void NameTheFirstPlayer(const std::string& name) {
        StartGame();
        ASSERT_TRUE(RunUntilShown("name_edit")) << Situation() << Log();
        ASSERT_TRUE(ClickWindow("name_edit"));
        Type(name);
        EXPECT_EQ(TextOf("name_edit"), name) << "the typed name did not reach the field";
        ASSERT_TRUE(ClickWindow("ok"));
        ASSERT_TRUE(RunUntilShown("play")) << "the main menu did not follow the name; " << Situation() << Log();
    }

    // Play, then the level's globe on the world map once its pin is open.
    void PlayLevelFromTheMap(int level) {
        ASSERT_TRUE(RunUntilShown("world_map")) << Situation();
        auto* map = dynamic_cast<VWorldMap*>(FindWindow("world_map"));
        ASSERT_NE(map, nullptr);
        std::shared_ptr<VSprite> globe = map->FindSprite(TString::Format("level_btn_%.2i", level));
        ASSERT_NE(globe, nullptr) << "no globe of level " << level;
        ASSERT_TRUE(RunUntil([&] { return globe->IsVisible() && globe->IsMouseEnabled(); }, 5000))
            << "the globe of level " << level << " does not open";
        RunFor(1200);
        ASSERT_TRUE(ClickSprite(globe, "the globe of level " + std::to_string(level)));
        ASSERT_TRUE(RunUntil([] { return Shop() != nullptr; }, 10000))
            << "the globe's click opened no level; " << Situation() << Log();
    }

    // Pages with one way on go on with Return; the page of answers takes a
    // click on an answer.
    void PassTheOpeningEpisode() {
        // The offscreen window never has the input focus: entering the level
        // offers the pause, which Return closes.
        if (RunUntilShown("pause", 2000)) {
            PressKey(SDLK_RETURN);
            EXPECT_TRUE(RunUntil([this] { return FindWindow("pause") == nullptr; }, 3000)) << "the pause stays";
        }
        ASSERT_TRUE(RunUntilShown("plot_window")) << "no opening episode; " << Situation();
        std::shared_ptr<VPlotItem> episode = VPlotManager::Get()->FindItem(kEpisode);
        ASSERT_NE(episode, nullptr);
        for (int page = 0; page < 10 && !episode->IsDone(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            std::shared_ptr<VPlotStep> step = episode->GetCurrentStep();
            ASSERT_NE(step, nullptr);
            ASSERT_TRUE(RunUntil([&] { return step->IsShown(); }, 5000)) << "the page does not show";
            RunFor(1200);
            if (step->GetAnswers().empty()) {
                PressKey(SDLK_RETURN);
            } else {
                std::shared_ptr<VPlotResponse> answer = step->GetAnswers().begin()->second;
                ASSERT_TRUE(ClickSprite(answer->GetButton(), "the answer \"" + std::string(answer->GetName().c_str()) + "\""));
            }
            ASSERT_TRUE(RunUntil([&] { return episode->GetCurrentStep() != step || episode->IsDone(); }, 5000))
                << "the page stays; " << Situation();
        }
        EXPECT_TRUE(episode->IsDone());
        ASSERT_TRUE(RunUntil([this] { return FindWindow("plot_window") == nullptr; }, 10000)) << Situation();
    }

    static std::shared_ptr<VChocolate> OrderOf(const std::shared_ptr<VCustomer>& customer) {
        return std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
    }

    // The ordered chocolate is drawn inside the cloud of the bubble it hangs in.
    void ExpectOrderInItsCloud(const std::shared_ptr<VCustomer>& customer) {
        std::shared_ptr<VChocolate> order = OrderOf(customer);
        ASSERT_NE(order, nullptr) << "the customer shows no order";
        std::shared_ptr<VThoughtBubble> bubble = customer->GetBubble();
        ASSERT_NE(bubble, nullptr);
        std::shared_ptr<VSprite> cloud = order->GetOwner();
        bool inBubble = false;
        for (int i = 0; i < bubble->GetItemCount(); ++i) inBubble |= cloud && cloud == bubble->GetCloud(i);
        ASSERT_TRUE(inBubble) << "the order hangs in no cloud of its bubble";
        TRect drawn = ScreenRect(order, -1);
        TRect cloudRect = ScreenRect(cloud, 0);
        EXPECT_FALSE(IsEmpty(drawn)) << "the order is not drawn";
        EXPECT_TRUE(Inside(cloudRect, drawn)) << "the order " << Describe(drawn) << " is drawn outside its cloud "
                                              << Describe(cloudRect);
    }

    // The carried item is drawn at the player.
    void ExpectCarried(const std::shared_ptr<VCarriable>& item) {
        std::shared_ptr<VPlayer> player = Player();
        ASSERT_NE(player, nullptr);
        TRect body = ScreenRect(player, 0);
        TRect drawn = ScreenRect(item, -1);
        EXPECT_FALSE(IsEmpty(drawn)) << "the carried item is not drawn";
        EXPECT_TRUE(body.Contains(Centre(drawn))) << "the carried item " << Describe(drawn)
                                                  << " is drawn away from the player " << Describe(body);
    }

    // A click on the customer walks the player there; the customer orders.
    void TakeTheOrder(const std::shared_ptr<VCustomer>& customer) {
        if (customer->GetState() == VCustomer::kArrived) {
            ASSERT_TRUE(ClickSprite(customer, "the customer"));
        }
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kWaiting && OrderOf(customer); }, kWork))
            << "the customer gave no order (state " << customer->GetState() << "); " << Situation();
        ExpectOrderInItsCloud(customer);
    }

    // The option's button, then the machine; the player walks over and the
    // machine works.
    void UseMachine(const char* name, int option) {
        std::shared_ptr<VMachine> machine = FindMachine(name);
        ASSERT_NE(machine, nullptr) << "no " << name << " on the floor";
        std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
        ASSERT_TRUE(ClickSprite(button, std::string("the ") + name + "'s button of option " + std::to_string(option)));
        EXPECT_TRUE(RunUntil([&] { return machine->GetSelection() == option; }, 2000))
            << "the click on the " << name << "'s option button " << Describe(ScreenRect(button, 0))
            << " did not select it (selection " << machine->GetSelection() << "); " << Situation();
        ASSERT_TRUE(ClickSprite(machine, std::string("the ") + name));
        EXPECT_TRUE(RunUntil([&] { return machine->IsBusy(); }, kWork))
            << "the " << name << " did not start; " << Situation();
        ASSERT_TRUE(RunUntil([&] { return !machine->IsBusy(); }, kWork)) << "the " << name << " never finished";
    }

    // The chocolate to the customer, then the money off the counter.
    void Serve(const std::shared_ptr<VCustomer>& customer) {
        std::shared_ptr<VStation> station = customer->GetStation();
        ASSERT_NE(station, nullptr);
        std::shared_ptr<VCarriable> held = HeldItem();
        ASSERT_NE(held, nullptr) << "the player carries nothing to serve; " << Situation();
        ExpectCarried(held);
        ASSERT_TRUE(ClickSprite(customer, "the customer"));
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() >= VCustomer::kServed; }, kWork))
            << "the customer was not served (state " << customer->GetState() << "); " << Situation();
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kMoneyPlaced; }, kWork))
            << "no money was left (state " << customer->GetState() << ")";
        std::shared_ptr<VObject> money = customer->GetMoneySprite();
        ASSERT_NE(money, nullptr);
        TRect coins = ScreenRect(money, -1);
        TRect counter = ScreenRect(station, 0);
        EXPECT_TRUE(Overlap(coins, counter)) << "the coins " << Describe(coins) << " land away from their counter "
                                             << Describe(counter);
        ASSERT_TRUE(ClickSprite(money, "the money"));
        EXPECT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kDone; }, kWork))
            << "the money was not collected; " << Situation();
    }

    // The order made on the mixer and the press, then served.
    void ServeByHand(const std::shared_ptr<VCustomer>& customer) {
        TakeTheOrder(customer);
        std::shared_ptr<VChocolate> order = OrderOf(customer);
        ASSERT_NE(order, nullptr);
        UseMachine("mixer", order->GetChocolateType());
        UseMachine("press", order->GetShape());
        ASSERT_TRUE(RunUntil([] { return HeldItem() != nullptr; }, kWork)) << "the player took nothing from the press";
        Serve(customer);
    }

    std::shared_ptr<VTutorial> Tutorial() {
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
        return tutorials->GetActiveTutorial();
    }

    int StepNumber() {
        std::shared_ptr<VTutorial> tutorial = Tutorial();
        return tutorial ? tutorial->GetCurrentStepNumber() : -1;
    }

    void ClickNext() {
        std::shared_ptr<VTutorialStep> step = Tutorial()->GetCurrentStep();
        ASSERT_NE(step, nullptr);
        ASSERT_TRUE(RunUntil([&] { return step->HasBegun(); }, 5000));
        RunFor(800);
        ASSERT_TRUE(ClickSprite(step->GetButton(), "the tutorial's Next"));
    }

    void ExpectStep(int number, const char* what) {
        EXPECT_TRUE(RunUntil([&] { return StepNumber() == number; }, kWork))
            << "the tutorial did not reach step " << number << " after " << what << "; " << Situation();
    }

    // The introduction's steps as they instruct: the first customer and the
    // bubble, the mixer, the wait, the press, the wait, the counter.
    void FollowTheIntroduction(const std::shared_ptr<VCustomer>& customer) {
        ASSERT_TRUE(RunUntil([this] { return Tutorial() && Tutorial()->GetName() == TString(kIntroduction); }, kWork))
            << "the introduction did not start; " << Situation() << Log();
        int first = StepNumber();
        ClickNext();
        ExpectStep(first + 1, "Next on the first step");
        TakeTheOrder(customer);
        std::shared_ptr<VChocolate> order = OrderOf(customer);
        ASSERT_NE(order, nullptr);
        UseMachine("mixer", order->GetChocolateType());
        ExpectStep(first + 3, "the mixer's work");
        UseMachine("press", order->GetShape());
        ExpectStep(first + 5, "the press's work");
        ASSERT_TRUE(RunUntil([] { return HeldItem() != nullptr; }, kWork)) << "the player took nothing from the press";
        Serve(customer);
        ExpectStep(first + 6, "serving at the counter");
        ClickNext();
        EXPECT_TRUE(RunUntil([this] { return Tutorial() == nullptr; }, 5000)) << "the introduction stays";
    }

    // Up to the first customer, taken by the introduction.
    std::shared_ptr<VCustomer> ReachTheFirstCustomer() {
        NameTheFirstPlayer("Ada");
        if (HasFatalFailure()) return nullptr;
        EXPECT_TRUE(ClickWindow("play"));
        PlayLevelFromTheMap(1);
        if (HasFatalFailure()) return nullptr;
        PassTheOpeningEpisode();
        if (HasFatalFailure()) return nullptr;
        EXPECT_TRUE(RunUntil([] { return Station("station01") && Station("station01")->GetCustomer(); }, kWork))
            << "no first customer at the first counter; " << Situation();
        return Station("station01") ? Station("station01")->GetCustomer() : nullptr;
    }

    // The customers at their counters who have not been served.
    static std::shared_ptr<VCustomer> NextCustomer() {
        ShopWindow* shop = Shop();
        if (!shop) return nullptr;
        for (const std::shared_ptr<VCustomer>& customer : shop->GetActiveCustomers()) {
            int state = customer->GetState();
            if (customer->GetStation() && state >= VCustomer::kArrived && state <= VCustomer::kWaiting) return customer;
        }
        return nullptr;
    }
};

TEST_F(PlayThroughTest, AFreshPlayerPlaysTheFirstLevelByHandToTheNextGlobe) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer();
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());

    // The rest of the level's customers, each served as they come.
    int served = 1;
    while (!Shop()->IsLevelClosing() && !FindWindow("endlevel")) {
        std::shared_ptr<VCustomer> customer;
        if (!RunUntil([&] { return (customer = NextCustomer()) || Shop()->IsLevelClosing() || FindWindow("endlevel"); },
                      150000)) {
            FAIL() << "the level neither brought a customer nor ended; " << Situation();
        }
        if (!customer) break;
        SCOPED_TRACE("customer " + std::to_string(served + 1));
        ServeByHand(customer);
        ASSERT_FALSE(HasFatalFailure());
        ++served;
    }
    EXPECT_EQ(served, 4);
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    RunFor(1000);
    EXPECT_EQ(TextOf("result"), "Level passed!");
    ASSERT_TRUE(ClickWindow("next"));
    ASSERT_TRUE(RunUntilShown("world_map")) << "Next did not go back to the map; " << Situation();
    RunFor(1500);
    auto* map = dynamic_cast<VWorldMap*>(FindWindow("world_map"));
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VPushPin> pin = map->FindCurrentPin();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetCurrentGlobe(), pin->GetGlobe(2)) << "the second globe is not the one to play";
    std::shared_ptr<VSprite> second = pin->GetGlobe(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsVisible() && second->IsMouseEnabled()) << "the second globe is not open";
    EXPECT_FALSE(Log().find("Lua Error") != std::string::npos) << Log();
}

// Full screen on a 1024x768 desktop: the 800x600 picture is stretched, so
// the window's coordinates are not the game's.
TEST_F(PlayThroughTest, TheFirstOrderIsServedWhereThePictureIsScaledToAFullScreen) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(mPlatform->IsFullScreen()) << "a fresh player's game is not full screen";
    TPoint size = WindowSize();
    ASSERT_EQ(size.x, 1024);
    ASSERT_EQ(size.y, 768);
    EXPECT_NE(ToWindow(TPoint(400, 300)), TPoint(400, 300)) << "the picture is not scaled";
    FollowTheIntroduction(first);
}

}  // namespace
