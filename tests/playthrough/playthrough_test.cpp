// The first level played by a fresh player with the pointer and the keys,
// from the name asked at the first start to the world map after the level:
// the opening episode, the level's tutorial followed as it instructs, and
// every customer served by hand. Then the first order again where the
// picture is scaled to a full screen larger than the game.
#include <gtest/gtest.h>

#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/chocolates/chocolatespec.h"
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
#include "tests/playthrough/playthrough.h"
#include "tests/startup/gamescreentesting.h"

namespace {

const char kEpisode[] = "story_01_arrival";
const char kIntroduction[] = "tutorial_intro";
// A machine's work, a walk across the floor.
const uint32_t kWork = 20000;

class PlayThroughTest : public PlayThrough {
protected:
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

    // The layer of the order that the mixer and the press make: its option
    // is the mixer's, its bar type the press's.
    static std::shared_ptr<VChocolateLayer> BarOf(const std::shared_ptr<VChocolate>& order) {
        return order ? order->GetSlot(kChocolateLayer) : nullptr;
    }

    // The counter as it shows: its top and the piece of the counter row
    // behind it.
    TRect CounterRect(const std::shared_ptr<VStation>& station) const {
        TRect counter = ScreenRect(station, 0);
        if (std::shared_ptr<VObject> row = station->GetChildObject("counter")) {
            counter.Union(counter, ScreenRect(row, 0));
        }
        return counter;
    }

    // The customer orders once visited; the order shows in the bubble.
    void ExpectTheOrder(const std::shared_ptr<VCustomer>& customer) {
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kWaiting && OrderOf(customer); }, kWork))
            << "the customer gave no order (state " << customer->GetState() << "); " << Situation();
        ExpectOrderInItsCloud(customer);
        ASSERT_NE(BarOf(OrderOf(customer)), nullptr) << "the order has no bar";
    }

    // The option's button: the player goes over and the machine starts.
    void ChooseOption(const std::shared_ptr<VMachine>& machine, int option) {
        ASSERT_NE(machine, nullptr);
        std::string name = machine->GetName().c_str();
        std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
        ASSERT_TRUE(ClickSprite(button, "the " + name + "'s button of option " + std::to_string(option)));
        ASSERT_TRUE(RunUntil([&] { return machine->IsBusy(); }, kWork))
            << "the click on the " << name << "'s option button at " << Describe(ScreenRect(button, 0))
            << " did not start it (selection " << machine->GetSelection() << "); " << Situation();
    }

    // The machine's work, then the product waiting in it.
    void WaitForWork(const std::shared_ptr<VMachine>& machine) {
        ASSERT_TRUE(RunUntil([&] { return !machine->IsBusy() && machine->GetItem() && machine->IsProcessed(); },
                             kWork))
            << "the " << machine->GetName().c_str() << " has no product ready; " << Situation();
    }

    // A click on the machine: the player takes its product into the hands.
    void TakeFrom(const std::shared_ptr<VMachine>& machine) {
        std::shared_ptr<VCarriable> product = machine->GetItem();
        ASSERT_TRUE(ClickSprite(machine, std::string("the ") + machine->GetName().c_str()));
        ASSERT_TRUE(RunUntil([&] { return product && HeldItem() == product; }, kWork))
            << "the click on the " << machine->GetName().c_str() << " at " << Describe(ScreenRect(machine, 0))
            << " did not put its product in the player's hands; " << Situation();
        RunFor(500);
        ExpectCarried(product);
    }

    // A click on the target (the customer or the counter) hands the chocolate
    // over; the customer pays, the coins lie on the counter.
    void HandOver(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VSprite>& target,
                  const std::string& what) {
        std::shared_ptr<VStation> station = customer->GetStation();
        ASSERT_NE(station, nullptr);
        std::shared_ptr<VChocolate> held = std::dynamic_pointer_cast<VChocolate>(HeldItem());
        ASSERT_NE(held, nullptr) << "the player carries no chocolate to serve; " << Situation();
        EXPECT_TRUE(held->SameLayers(OrderOf(customer)))
            << "the bar made, " << held->Describe().c_str() << ", is not the order, "
            << OrderOf(customer)->Describe().c_str();
        ASSERT_TRUE(ClickSprite(target, what));
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() >= VCustomer::kServed; }, kWork))
            << "the click on " << what << " at " << Describe(ScreenRect(target, 0))
            << " did not serve the customer (state " << customer->GetState() << "); " << Situation();
        ASSERT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kMoneyPlaced; }, kWork))
            << "no money was left (state " << customer->GetState() << ")";
        std::shared_ptr<VObject> money = customer->GetMoneySprite();
        ASSERT_NE(money, nullptr);
        RunFor(500);
        TRect coins = ScreenRect(money, -1);
        TRect counter = CounterRect(station);
        EXPECT_TRUE(counter.Contains(TPoint((coins.left + coins.right) / 2, coins.bottom - 1)))
            << "the coins " << Describe(coins) << " do not rest on their counter " << Describe(counter);
    }

    void CollectMoney(const std::shared_ptr<VCustomer>& customer) {
        std::shared_ptr<VObject> money = customer->GetMoneySprite();
        ASSERT_TRUE(ClickSprite(money, "the money"));
        EXPECT_TRUE(RunUntil([&] { return customer->GetState() == VCustomer::kDone; }, kWork))
            << "the click on the money at " << Describe(ScreenRect(money, 0)) << " did not collect it; "
            << Situation();
    }

    // Visit, the order made on the mixer and the press, served and paid.
    void ServeByHand(const std::shared_ptr<VCustomer>& customer) {
        if (customer->GetState() == VCustomer::kArrived) {
            ASSERT_TRUE(ClickSprite(customer, "the customer"));
        }
        ExpectTheOrder(customer);
        std::shared_ptr<VChocolateLayer> bar = BarOf(OrderOf(customer));
        for (auto [name, option] : {std::pair("mixer", bar->GetOption()), std::pair("press", bar->GetBarType())}) {
            std::shared_ptr<VMachine> machine = FindMachine(name);
            ChooseOption(machine, option);
            WaitForWork(machine);
            TakeFrom(machine);
            if (HasFatalFailure()) return;
        }
        HandOver(customer, customer, "the customer");
        CollectMoney(customer);
    }

    std::shared_ptr<VTutorial> Tutorial() {
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
        return tutorials->GetActiveTutorial();
    }

    int StepNumber() {
        std::shared_ptr<VTutorial> tutorial = Tutorial();
        return tutorial ? tutorial->GetCurrentStepNumber() : -1;
    }

    void ExpectStep(int number, const char* after) {
        ASSERT_TRUE(RunUntil([&] { return StepNumber() == number; }, kWork))
            << "the tutorial did not reach step " << number << " after " << after << "; " << Situation();
    }

    // What the step points the player at glows.
    void ExpectGlowing(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
        ASSERT_NE(sprite, nullptr) << "no " << what << " on the floor";
        EXPECT_TRUE(RunUntil([&] { return Glows(sprite); }, 2000))
            << what << " does not glow at step " << StepNumber() << "; " << Situation();
    }

    // The introduction followed as it instructs: the glowing counter, the
    // mixer's button, the mixer, the press's button, the press, the counter,
    // then the last step's Next; the money after.
    void FollowTheIntroduction(const std::shared_ptr<VCustomer>& customer) {
        ASSERT_TRUE(RunUntil([this] { return Tutorial() && Tutorial()->GetName() == TString(kIntroduction); }, kWork))
            << "the introduction did not start; " << Situation() << Log();
        ASSERT_EQ(StepNumber(), 1);
        std::shared_ptr<VSprite> counter = FloorSprite("station01");
        ExpectGlowing(counter, "the first counter");
        ASSERT_TRUE(ClickSprite(counter, "the first counter"));
        ExpectTheOrder(customer);
        std::shared_ptr<VChocolateLayer> bar = BarOf(OrderOf(customer));
        int step = 3;
        for (auto [name, option] : {std::pair("mixer", bar->GetOption()), std::pair("press", bar->GetBarType())}) {
            ExpectStep(step, "the previous step's work");
            std::shared_ptr<VMachine> machine = FindMachine(name);
            ASSERT_NE(machine, nullptr) << "no " << name << " on the floor";
            std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
            ASSERT_NE(button, nullptr) << "the " << name << " has no button of option " << option;
            EXPECT_EQ(button->GetName(), TString::Format("%s_button1", name));
            ExpectGlowing(button, std::string("the ") + name + "'s button");
            ChooseOption(machine, option);
            ExpectStep(step + 2, "the machine's work");
            WaitForWork(machine);
            ExpectGlowing(machine, std::string("the ") + name);
            TakeFrom(machine);
            if (HasFatalFailure()) return;
            step += 3;
        }
        ExpectStep(9, "taking the bar from the press");
        ExpectGlowing(counter, "the first counter");
        HandOver(customer, counter, "the first counter");
        ExpectStep(10, "serving");
        std::shared_ptr<VTutorialStep> last = Tutorial()->GetCurrentStep();
        ASSERT_TRUE(RunUntil([&] { return last->HasBegun(); }, 5000));
        RunFor(800);
        ASSERT_TRUE(ClickSprite(last->GetButton(), "the tutorial's Next"));
        ASSERT_TRUE(RunUntil([this] { return Tutorial() == nullptr; }, 5000)) << "the introduction stays";
        CollectMoney(customer);
    }

    // A fresh player's game starts full screen; Alt+Enter puts it in an
    // unscaled window of the game's size.
    void LeaveFullScreen() {
        ASSERT_TRUE(RunUntilShown("name_edit")) << Situation() << Log();
        ASSERT_TRUE(mPlatform->IsFullScreen()) << "a fresh player's game is not full screen";
        PressKey(SDLK_RETURN, KMOD_LALT);
        RunFor(500);
        EXPECT_FALSE(mPlatform->IsFullScreen()) << "Alt+Enter left the game full screen";
        EXPECT_EQ(WindowSize(), TPoint(800, 600));
        EXPECT_EQ(ToWindow(TPoint(400, 300)), TPoint(400, 300)) << "the window's picture is scaled";
    }

    // Up to the first customer, taken by the introduction; in a window or
    // full screen.
    std::shared_ptr<VCustomer> ReachTheFirstCustomer(bool windowed) {
        StartGame();
        if (windowed) LeaveFullScreen();
        if (HasFatalFailure()) return nullptr;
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
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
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
    // All served in good time may reach the level's mastery, a pass too.
    std::string result = TextOf("result");
    EXPECT_TRUE(result == "Level passed!" || result == "Level mastered!") << result;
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
    ExpectNoScriptError();
}

// Full screen on a 1024x768 desktop: the 800x600 picture is stretched, so
// the window's coordinates are not the game's.
TEST_F(PlayThroughTest, TheFirstOrderIsServedWhereThePictureIsScaledToAFullScreen) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(false);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(mPlatform->IsFullScreen()) << "a fresh player's game is not full screen";
    TPoint size = WindowSize();
    ASSERT_EQ(size.x, 1024);
    ASSERT_EQ(size.y, 768);
    EXPECT_NE(ToWindow(TPoint(400, 300)), TPoint(400, 300)) << "the picture is not scaled";
    FollowTheIntroduction(first);
    ExpectNoScriptError();
}

}  // namespace
