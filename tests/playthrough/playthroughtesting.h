// The play-through fixture of the shop floor: a player's moves through the
// input path, as the first level's cases and those of the floor that owns
// every machine use them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/app/gamestate.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/chocolatespec.h"
#include "game/floor/customer.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrade.h"
#include "game/floor/player.h"
#include "game/floor/thoughtbubble.h"
#include "game/floor/zonecontroller.h"
#include "game/machines/bottlemachine.h"
#include "game/machines/conveyor.h"
#include "game/machines/delivery.h"
#include "game/machines/display.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/station.h"
#include "game/objects/spritebutton.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/upgradeshop/upgradeshopwindow.h"
#include "game/scripting/localised.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/floor/floatingtexts.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/activetext.h"
#include "game/texts/timertext.h"
#include "game/widgets/bouncewindow.h"
#include "graphics/text/textlayout.h"
#include "tests/playthrough/player.h"
#include "tests/startup/gamescreentesting.h"

const char kEpisode[] = "story_01_arrival";
const char kFarewell[] = "story_10_farewell";
const char kIntroduction[] = "tutorial_intro";
// Money enough for every upgrade of the shop.
const int kSavings = 50000;
// Rounds of serving in a day: each serves a customer or waits for one.
const int kMostRounds = 100;
// The passes of a whole day's play: every frame is compared with a whole
// redraw, and a day is minutes of game time.
const uint32_t kDayPass = 50;
const uint32_t kDayWaitPass = 250;
// Of a customer's patience of 100, what two buckets take to make.
const float kPatienceForTwo = 50;
// The machines an order goes through on the floor that owns every machine,
// but the sauce machines, of which either will do.
const char* const kOrderedMachines[] = {"mixer", "ingredient", "press", "decorator", "infuser", "drink"};

class PlayThroughTest : public FloorPlayer {
protected:
    // The layer of the order that the mixer and the press make: its option
    // is the mixer's, its bar type the press's.
    static std::shared_ptr<VChocolateLayer> BarOf(const std::shared_ptr<VChocolate>& order) {
        return order ? order->GetSlot(kChocolateLayer) : nullptr;
    }

    // A returning player who passed the levels before, with or without the
    // tips read on the way, at the start of the level's day.
    void ReachTheLevel(int level, bool tipsRead) {
        SaveReturningPlayer(level, kSavings, tipsRead);
        StartGame();
        ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
        ASSERT_TRUE(ClickWindow("play"));
        PlayLevelFromTheMap(level);
        ASSERT_FALSE(HasFatalFailure());
        EnterTheLevel();
    }

    // The point of the counter nearest its middle where the chocolatier
    // standing at it is drawn over it (his hat, his head); false when he
    // covers none of it.
    bool UnderTheChocolatier(const std::shared_ptr<VCounter>& station, TPoint& point) const {
        std::shared_ptr<VPlayer> player = Player();
        const TRect counter = CounterRect(station);
        const TRect body = ScreenRect(player, -1);
        const TPoint middle = Centre(counter);
        const TPoint origin = Shop()->LocalToGlobal(TPoint(0, 0));
        const TDrawState& scene = Shop()->GetSpriteManager()->GetDrawState();
        int nearest = -1;
        for (int y = std::max(counter.top, body.top); y < std::min(counter.bottom, body.bottom); ++y) {
            for (int x = std::max(counter.left, body.left); x < std::min(counter.right, body.right); ++x) {
                int distance = std::abs(x - middle.x) + std::abs(y - middle.y);
                if (nearest >= 0 && distance >= nearest) continue;
                if (!player->HitTest(TPoint(x - origin.x, y - origin.y), scene, 1, -1)) continue;
                nearest = distance;
                point = TPoint(x, y);
            }
        }
        return nearest >= 0;
    }

    // The first level's second customer, come once the introduction was
    // followed with the first; null, with a failure, when none comes.
    std::shared_ptr<VCustomer> TheSecondCustomerAfterTheIntroduction() {
        std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
        if (!first) return nullptr;
        FollowTheIntroduction(first);
        if (HasFatalFailure()) return nullptr;
        std::shared_ptr<VCustomer> customer;
        if (!RunUntil([&] { return (customer = NextCustomer()) != nullptr; }, 150000)) {
            ADD_FAILURE() << "no second customer came; " << Situation();
        }
        return customer;
    }

    // A customer arrived at her counter, not yet visited.
    std::shared_ptr<VCustomer> AnArrivedCustomer() {
        std::shared_ptr<VCustomer> customer;
        EXPECT_TRUE(Await([&] { return (customer = NextCustomer()) && customer->GetState() == VCustomer::kArrived; },
                          150000))
            << "no customer came; " << Situation();
        return customer;
    }

    // On a level with tips unread, the customers visited as they come until
    // one's kind of order brings its tip as her order shows; the tip is then
    // shown whole.
    std::shared_ptr<VTutorialStep> VisitUntilAMidDayTip() {
        const int kMostCustomers = 6;
        for (int visited = 1; !WaitingTip(); ++visited) {
            if (visited > kMostCustomers) {
                ADD_FAILURE() << "no customer's order brought a tip";
                return nullptr;
            }
            std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
            if (!customer || !ClickSprite(customer, "the customer")) return nullptr;
            // Her order, and its tip if it is news, show within her choosing.
            RunUntil([] { return WaitingTip() != nullptr; }, static_cast<uint32_t>(customer->GetOrderDelay()) + 3000);
        }
        std::shared_ptr<VTutorialStep> tip = WaitingTip();
        EXPECT_TRUE(RunUntil([&] { return tip->GetAlpha() >= 1.0f; }, 5000)) << "the tip never showed whole";
        return tip;
    }

    // The lowest pixel of the sprite's own image down the middle of its
    // rectangle: where a thin thing ends as the eye follows it down.
    bool LowestDrawn(const std::shared_ptr<VSprite>& sprite, TPoint& point) const {
        const TRect rect = ScreenRect(sprite, 0);
        const TPoint origin = Shop()->LocalToGlobal(TPoint(0, 0));
        const TDrawState& scene = Shop()->GetSpriteManager()->GetDrawState();
        const int x = Centre(rect).x;
        for (int y = rect.bottom - 1; y >= rect.top; --y) {
            if (sprite->HitTest(TPoint(x - origin.x, y - origin.y), scene, 1, 0)) {
                point = TPoint(x, y);
                return true;
            }
        }
        return false;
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
    // the coins left on it, then the last step's Next; the bin's tip after.
    void FollowTheIntroduction(const std::shared_ptr<VCustomer>& customer) {
        ASSERT_TRUE(RunUntil([] { return Tutorial() && Tutorial()->GetName() == TString(kIntroduction); }, kWork))
            << "the introduction did not start; " << Situation() << Log();
        ASSERT_EQ(StepNumber(), 1);
        std::shared_ptr<VSprite> counter = FloorSprite("station01");
        ExpectGlowing(counter, "the first counter");
        ASSERT_TRUE(Click(counter, "the first counter"));
        ExpectTheOrder(customer);
        std::shared_ptr<VChocolateLayer> bar = BarOf(OrderOf(customer));
        ASSERT_NE(bar, nullptr) << "the order has no bar";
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
        ExpectGlowing(counter, "the counter the coins lie on");
        CollectMoney(customer);
        ExpectStep(11, "collecting the money");
        std::shared_ptr<VTutorialStep> last = Tutorial()->GetCurrentStep();
        ASSERT_TRUE(RunUntil([&] { return last->HasBegun() && last->GetAlpha() >= 1.0f; }, 5000));
        ASSERT_TRUE(Click(last->GetButton(), "the tutorial's Next"));
        ASSERT_TRUE(RunUntil([] { return !Tutorial() || Tutorial()->GetName() != TString(kIntroduction); }, 5000))
            << "the introduction stays";
        // The bin, on the floor from the first day, is shown next.
        ASSERT_TRUE(RunUntil([] { return WaitingTip() != nullptr; }, 5000)) << "no tip of the bin; " << Situation();
        EXPECT_EQ(Tutorial()->GetName(), TString("tip_disposal"));
        EXPECT_TRUE(Lit(Station("station15"))) << "the bin's tip does not point at the bin";
        ReadOnPastTheTip();
        ASSERT_TRUE(RunUntil([this] { return !Tutorial() && !FindWindow("tutorial_window"); }, 5000))
            << "the bin's tip stays; " << Situation();
    }

    // A fresh player's game starts full screen; Alt+Enter puts it in an
    // unscaled window of the game's size.
    void LeaveFullScreen() {
        ASSERT_TRUE(RunUntilShown("name_edit")) << Situation() << Log();
        ASSERT_TRUE(mPlatform->IsFullScreen()) << "a fresh player's game is not full screen";
        PressKey(SDLK_RETURN, KMOD_LALT);
        EXPECT_TRUE(RunUntil([this] { return !mPlatform->IsFullScreen(); }, 2000))
            << "Alt+Enter left the game full screen";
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
        PassTheEpisode(kEpisode);
        if (HasFatalFailure()) return nullptr;
        EXPECT_TRUE(RunUntil([] { return Station("station01") && Station("station01")->GetCustomer(); }, kWork))
            << "no first customer at the first counter; " << Situation();
        return Station("station01") ? Station("station01")->GetCustomer() : nullptr;
    }

    // A returning player's file: levels 1 to 9 passed, money enough for the
    // shop banked in the location, no tip read yet, so that each comes on
    // the floor that owns every machine; the game started at its main menu.
    void ReachTheMainMenuBeforeTheLastGrytvikenLevel() {
        SaveReturningPlayer(10, kSavings, false);
        StartGame();
        ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    }

    // The tabs of the list: name, layer, cost, whether affordable.
    std::string TabsLeft() const {
        std::string text;
        for (VUpgradeTab* tab : UpgradeList()->GetTabs()) {
            text += std::string(tab->GetName().c_str()) + " (layer " + std::to_string(tab->GetShownLayer()) + ", $" +
                    std::to_string(static_cast<int>(tab->GetCost())) + (tab->CanAfford() ? ") " : ", not affordable) ");
        }
        return text;
    }

    // "Buy all" buys every machine upgrade offered; those that need one
    // bought just now stay locked until the next level. Then Done.
    void BuyEveryMachineInTheShop() {
        ASSERT_TRUE(RunUntilShown("prelevel", kWork)) << "no upgrade shop before the level; " << Situation();
        ASSERT_NE(UpgradeList(), nullptr);
        ASSERT_EQ(UpgradeList()->GetCategory(), TString("station")) << "the shop opens on another category";
        auto* shop = dynamic_cast<RBounceWindow*>(FindWindow("prelevel"));
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(RunUntil([shop] { return !shop->IsBouncing(); }, 5000)) << "the shop does not come to rest";
        // The first card, pointed at, shows its upgrade and the notice names it.
        VUpgradeTab* first = UpgradeList()->GetTabs().front();
        MoveTo(ToWindow(Centre(first->GetGlobalRect())));
        EXPECT_TRUE(RunUntil([first] { return first->IsPreviewing(); }, 2000))
            << "the card under the pointer shows nothing; " << TabsLeft();
        std::string header = Localised(first->GetUpgrade()->GetProperty("header")).c_str();
        EXPECT_NE(TextOf("shop_notice").find(header), std::string::npos) << TextOf("shop_notice");
        ASSERT_TRUE(ClickWindow("btn_buy"));
        EXPECT_TRUE(RunUntil([this] { return TextOf("shop_notice").rfind("Bought ", 0) == 0; }, 2000))
            << TextOf("shop_notice");
        auto onlyLocked = [this] {
            for (VUpgradeTab* tab : UpgradeList()->GetTabs()) {
                if (tab->GetShownLayer() != VUpgradeTab::kLockedLayer) return false;
            }
            return true;
        };
        EXPECT_TRUE(RunUntil(onlyLocked, 3000)) << "with " << VValueManager::Get()->GetInt("current_worth", 0)
                                                << " to spend, these stay in the list: " << TabsLeft();
        // Once everything offered is bought the shop says no more is on offer.
        ASSERT_TRUE(ClickWindow("btn_buy"));
        const std::string locked = Localised("upgrades_notice_locked").c_str();
        EXPECT_TRUE(RunUntil([&] { return TextOf("shop_notice") == locked; }, 2000)) << TextOf("shop_notice");
        EXPECT_EQ(TextOf("shop_notice").rfind("Nothing more", 0), 0u) << TextOf("shop_notice");
        ASSERT_TRUE(ClickWindow("done"));
        ASSERT_TRUE(RunUntil([this] { return FindWindow("prelevel") == nullptr; }, 5000)) << "Done left the shop open";
    }

    // Play, globe 10, the shop's machines bought, the level's episode.
    void ReachTheLastGrytvikenLevelOwningEveryMachine() {
        ReachTheMainMenuBeforeTheLastGrytvikenLevel();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(ClickWindow("play"));
        PlayLevelFromTheMap(10);
        if (HasFatalFailure()) return;
        BuyEveryMachineInTheShop();
        if (HasFatalFailure()) return;
        for (const char* upgrade : {"kInfusion2", "kPress3", "kTopping3"}) {
            EXPECT_TRUE(VUpgradeManager::Get()->IsUpgradeOwned(upgrade, "station")) << upgrade << " was not bought";
        }
        PassTheEpisode(kFarewell);
        if (HasFatalFailure()) return;
        for (const char* name :
             {"mixer", "ingredient", "press", "decorator", "infuser", "sauce", "drink", "delivery"}) {
            std::shared_ptr<VMachine> machine = FindMachine(name);
            EXPECT_TRUE(machine && machine->IsVisible()) << "no " << name << " on the floor";
        }
        for (const char* name : {"station15", "station17", "station18"}) {
            std::shared_ptr<VStation> station = Station(name);
            EXPECT_TRUE(station && station->IsVisible()) << "no " << name << " on the floor";
        }
        // The day has begun: the floor takes the player's clicks.
        ASSERT_TRUE(RunUntil([] { return Station("station01") && Station("station01")->GetCustomer(); }, kWork))
            << "no first customer at the first counter; " << Situation();
    }

    // The customer's chocolate made, put on the shelf, clicked there and
    // taken back on the next visit, then served with the rest of the order.
    void ServeFromTheShelf(const std::shared_ptr<VCustomer>& customer) {
        std::shared_ptr<VChocolate> order = OrderOf(customer);
        ASSERT_NE(order, nullptr) << "the customer orders no chocolate";
        Make(RecipeOf(order), customer);
        if (HasFatalFailure() || !StillWaits(customer)) return;
        std::shared_ptr<VCarriable> made = HeldItem();
        std::shared_ptr<VDisplay> shelf = Shelf();
        ASSERT_NE(shelf, nullptr);
        Shelve(made);
        if (HasFatalFailure()) return;
        EXPECT_EQ(shelf->GetCount(), 1);
        EXPECT_TRUE(RunUntil([&] { return Inside(ScreenRect(shelf, -1), ScreenRect(made, -1)); }, 2000))
            << "the shelved chocolate " << Describe(ScreenRect(made, -1)) << " is not drawn on the shelf "
            << Describe(ScreenRect(shelf, -1));
        TakeFromTheShelf(made);
        if (HasFatalFailure()) return;
        EXPECT_EQ(shelf->GetCount(), 0);
        ServeByHand(customer);
    }

    // A fresh bucket from the mixer thrown into the bin.
    void ThrowABucketAway() {
        Make({{"mixer", 0}});
        if (HasFatalFailure()) return;
        ThrowAway(HeldItem());
        EXPECT_EQ(HeldItem(), nullptr);
    }

    // A plain bar of the waiting customer's chocolate type onto the belt; a
    // waiting customer takes it as a gift and gains patience.
    void GiveOnTheBelt(const std::shared_ptr<VCustomer>& waiting) {
        std::shared_ptr<VChocolate> order = OrderOf(waiting);
        Make({{"mixer", order ? std::max(order->GetChocolateType(), 0) : 0}, {"press", 0}});
        if (HasFatalFailure()) return;
        std::shared_ptr<VCarriable> made = HeldItem();
        auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
        ASSERT_NE(belt, nullptr);
        PutOnTheBelt(made);
        ASSERT_FALSE(HasFatalFailure());
        // Patience only falls, but for a gift.
        std::map<VCustomer*, float> patience;
        bool gifted = false;
        auto watch = [&] {
            for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
                auto [kept, first] = patience.emplace(customer.get(), customer->GetPatience());
                gifted |= !first && customer->GetPatience() > kept->second;
                kept->second = customer->GetPatience();
            }
            return belt->GetBelt().empty();
        };
        ASSERT_TRUE(Await(watch, 60000)) << "the chocolate stays on the belt; " << Situation();
        EXPECT_TRUE(gifted) << "the chocolate left the belt with no customer taking it";
        mGifted = gifted;
    }

    // Two buckets in the hands: first one of another chocolate type, then
    // the one of the customer's order. The ingredient machine, set to the
    // order's ingredient, takes the bucket that fits the order; the other
    // goes into the bin while it works. The order is finished and served.
    void FeedTheFittingOfTwo(const std::shared_ptr<VCustomer>& customer) {
        Recipe recipe = RecipeOf(OrderOf(customer));
        int type = recipe.front().second;
        Make({{"mixer", (type + 1) % 3}});
        if (HasFatalFailure()) return;
        std::shared_ptr<VCarriable> other = HeldItem();
        Make({recipe.front()});
        if (HasFatalFailure()) return;
        std::shared_ptr<VPlayer> player = Player();
        ASSERT_TRUE(player->GetLeftHand() && player->GetRightHand()) << "the player does not hold two buckets";
        // With no order for either, the machine takes neither.
        if (!StillWaits(customer)) return;
        std::shared_ptr<VMachine> machine = FindMachine("ingredient");
        ChooseOption(machine, recipe[1].second);
        if (HasFatalFailure()) return;
        auto bucket = std::dynamic_pointer_cast<VChocolate>(machine->GetItem());
        ASSERT_NE(bucket, nullptr);
        ASSERT_EQ(bucket->GetChocolateType(), type) << "the machine took the other bucket, " << Named(bucket);
        ThrowAway(other);
        if (HasFatalFailure()) return;
        WaitForWork(machine);
        TakeFrom(machine);
        Make(Recipe(recipe.begin() + 2, recipe.end()), customer);
        if (HasFatalFailure() || !StillWaits(customer)) return;
        ServeByHand(customer);
        mTwoInHand = !HasFatalFailure();
    }

    // A waiting customer whose chocolate goes through the ingredient
    // machine, with patience left for two buckets to be made.
    static std::shared_ptr<VCustomer> WaitingForTheIngredientMachine() {
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            std::shared_ptr<VChocolate> order = OrderOf(customer);
            bool fresh = customer->GetState() == VCustomer::kWaiting && customer->GetCurrentItem() == order &&
                         customer->GetPatience() >= kPatienceForTwo;
            if (fresh && order && order->GetSlot(kIngredientLayer) && CanMake(order)) return customer;
        }
        return nullptr;
    }

    // Every machine played: an order through each, the shelf, the bin, the
    // airship, a gift on the belt and two buckets at the ingredient machine.
    bool EveryMachinePlayed() const {
        bool sauce = mUsed.count("sauce") || mUsed.count("machine_sauce_2");
        bool machines = std::all_of(std::begin(kOrderedMachines), std::end(kOrderedMachines),
                                    [&](const char* machine) { return mUsed.count(machine) > 0; });
        return mShelved && mBinned && mDelivered && mGifted && mTwoInHand && sauce && machines;
    }

    // A waiting customer whose order goes through a machine no order has
    // gone through yet: served first where the day is to play them all.
    std::shared_ptr<VCustomer> WantingAnUnplayedMachine() const {
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            if (!customer->GetStation() || customer->GetState() != VCustomer::kWaiting) continue;
            if (!CanMake(customer->GetCurrentItem())) continue;
            std::vector<std::shared_ptr<VCarriable>> items{customer->GetCurrentItem()};
            items.insert(items.end(), customer->GetOrder().begin(), customer->GetOrder().end());
            if (std::any_of(items.begin(), items.end(), [this](const auto& item) { return GoesThroughAnUnplayed(item); })) {
                return customer;
            }
        }
        return nullptr;
    }

    bool GoesThroughAnUnplayed(const std::shared_ptr<VCarriable>& item) const {
        if (auto chocolate = std::dynamic_pointer_cast<VChocolate>(item)) {
            Recipe steps = RecipeOf(chocolate);
            return std::any_of(steps.begin(), steps.end(), [this](const auto& step) { return !mUsed.count(step.first); });
        }
        std::vector<const char*> bottles = BottleMachines(item);
        return std::none_of(bottles.begin(), bottles.end(), [this](const char* name) { return mUsed.count(name); });
    }

    // Until closing time, or until every machine was played where the case
    // asks no more, the customers served as they come, each item the floor
    // can make; once each, when the occasion comes: the airship's order, the
    // shelf, two buckets at the ingredient machine and a gift on the belt.
    void ServeTheDay() {
        auto delivery = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
        ASSERT_NE(delivery, nullptr);
        auto airshipOrder = [&] { return !mDelivered && CanMake(delivery->GetOrder()); };
        auto over = [&] {
            return Shop()->IsLevelClosing() || FindWindow("endlevel") || (mUntilEveryMachinePlayed && EveryMachinePlayed());
        };
        for (int round = 1; round <= kMostRounds && !over(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + Situation());
            ReadOnPastTheTip();
            // What was made for one who left goes into the bin.
            EmptyTheHands();
            VisitTheArrived();
            ASSERT_FALSE(HasFatalFailure());
            std::shared_ptr<VCustomer> customer = ServableCustomer();
            std::shared_ptr<VCustomer> unplayed = mUntilEveryMachinePlayed ? WantingAnUnplayedMachine() : nullptr;
            std::shared_ptr<VCustomer> fitting = WaitingForTheIngredientMachine();
            bool waiting = customer && customer->GetState() == VCustomer::kWaiting;
            if (airshipOrder()) {
                Deliver(delivery);
            } else if (unplayed) {
                ServeByHand(unplayed);
            } else if (!mShelved && waiting && OrderOf(customer)) {
                ServeFromTheShelf(customer);
            } else if (!mTwoInHand && fitting) {
                FeedTheFittingOfTwo(fitting);
            } else if (!mGifted && waiting) {
                GiveOnTheBelt(customer);
                // The gift may go to another, and the ride outlast this one's patience.
                if (!HasFatalFailure() && customer->GetState() == VCustomer::kWaiting) ServeByHand(customer);
            } else if (customer) {
                ServeByHand(customer);
            } else {
                ASSERT_TRUE(Await([&] { return ServableCustomer() || Shop()->IsLevelClosing() ||
                                               FindWindow("endlevel") || airshipOrder(); },
                                  150000))
                    << "the day neither brought a customer to serve nor closed; " << Situation();
            }
            ASSERT_FALSE(HasFatalFailure());
        }
    }

    // The tip of the label stands over the floor.
    static bool ShowsTip(const char* label) {
        RActiveTextLayer* layer = Shop() ? Shop()->GetTextLayer() : nullptr;
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* tip = dynamic_cast<VTipText*>(layer->GetText(index));
            if (tip && tip->GetLabel() == TString(label)) return true;
        }
        return false;
    }

    // The sound effect started since the index of the effects heard.
    bool HeardSince(size_t index, const std::string& name) const {
        return std::find(mEffectsHeard.begin() + static_cast<std::ptrdiff_t>(std::min(index, mEffectsHeard.size())),
                         mEffectsHeard.end(), name) != mEffectsHeard.end();
    }

    // The click makes a wrong move: the hands keep what they hold, what
    // refused swings sideways and comes back where it stood, the refusal
    // sounds and the tip of what it wants shows.
    void ExpectRefused(const std::function<bool()>& click, const std::shared_ptr<VSprite>& refuser, const char* tip) {
        ASSERT_NE(refuser, nullptr);
        std::shared_ptr<VPlayer> player = Player();
        std::shared_ptr<VCarriable> right = player->GetRightHand();
        std::shared_ptr<VCarriable> left = player->GetLeftHand();
        const float rest = refuser->GetWorldPosition().x;
        const size_t heard = mEffectsHeard.size();
        ASSERT_TRUE(click());
        auto swung = [&] { return std::fabs(refuser->GetWorldPosition().x - rest) >= 1.0f; };
        ASSERT_TRUE(Await(swung, kWork)) << refuser->GetName().c_str() << " did not shake; " << Situation();
        EXPECT_TRUE(HeardSince(heard, "audio/sfx/refuse.ogg")) << "no refusal was heard";
        EXPECT_TRUE(ShowsTip(tip)) << "no tip " << tip << " shows";
        EXPECT_TRUE(RunUntil([&] { return refuser->GetWorldPosition().x == rest; }, 2000))
            << refuser->GetName().c_str() << " did not come back where it stood";
        EXPECT_EQ(player->GetRightHand(), right) << "the right hand's item moved";
        EXPECT_EQ(player->GetLeftHand(), left) << "the left hand's item moved";
    }

    // A counter of the floor no customer stands at, waiting for one to go
    // when every counter has one; null, with a failure, when none comes free.
    std::shared_ptr<VStation> AnEmptyCounter() {
        std::shared_ptr<VStation> empty;
        auto found = [&] {
            for (int number = 1; std::shared_ptr<VStation> station = Shop()->FindStationByNumber(number); ++number) {
                if (station->GetKind() == VStation::kPlainStation && station->IsVisible() && !station->GetCustomer()) {
                    empty = station;
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(Await(found, 150000)) << "every counter keeps a customer; " << Situation();
        return empty;
    }

    // A waiting customer who wants a chocolate, visited first when none is.
    std::shared_ptr<VCustomer> WaitingForAChocolate() {
        std::shared_ptr<VCustomer> waiting;
        auto found = [&] {
            for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
                if (customer->GetStation() && customer->GetState() == VCustomer::kWaiting && OrderOf(customer)) {
                    waiting = customer;
                    return true;
                }
            }
            return false;
        };
        for (int tries = 0; tries < 8 && !found(); ++tries) {
            VisitTheArrived();
            if (HasFatalFailure()) return nullptr;
            if (!Await([&] { return found() || NextCustomer(); }, kWork)) break;
        }
        return waiting;
    }

    // Set by a case that ends its day once every machine was played.
    bool mUntilEveryMachinePlayed = false;
    bool mGifted = false;
    bool mTwoInHand = false;
};
