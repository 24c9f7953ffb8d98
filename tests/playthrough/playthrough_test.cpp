// The first level played by a fresh player with the pointer and the keys,
// from the name asked at the first start to the world map after the level:
// the opening episode, the level's tutorial followed as it instructs, and
// every customer served by hand. Then the first order again where the
// picture is scaled to a full screen larger than the game.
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
#include "game/chocolates/chocolatespec.h"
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
#include "game/progression/upgradeshop/prelevelwindow.h"
#include "game/scripting/localised.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/shop/floatingtexts.h"
#include "game/shop/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/activetext.h"
#include "game/texts/timer.h"
#include "graphics/text/textlayout.h"
#include "tests/playthrough/player.h"
#include "tests/startup/gamescreentesting.h"

namespace {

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

    // The point of the counter nearest its middle where the chocolatier
    // standing at it is drawn over it (his hat, his head); false when he
    // covers none of it.
    bool UnderTheChocolatier(const std::shared_ptr<VStation>& station, TPoint& point) const {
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
        ASSERT_TRUE(RunUntil([&] { return last->HasBegun(); }, 5000));
        RunFor(800);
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
        RunFor(800);
        // The first card, pointed at, shows its upgrade and the notice names it.
        VUpgradeTab* first = UpgradeList()->GetTabs().front();
        Hover(ToWindow(Centre(first->GetGlobalRect())), 500);
        EXPECT_TRUE(first->IsPreviewing()) << "the card under the pointer shows nothing; " << TabsLeft();
        std::string header = Localised(first->GetUpgrade()->GetProperty("header")).c_str();
        EXPECT_NE(TextOf("shop_notice").find(header), std::string::npos) << TextOf("shop_notice");
        ASSERT_TRUE(ClickWindow("btn_buy"));
        RunFor(500);
        EXPECT_EQ(TextOf("shop_notice").rfind("Bought ", 0), 0u) << TextOf("shop_notice");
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
        RunFor(500);
        EXPECT_EQ(TextOf("shop_notice"), Localised("upgrades_notice_locked").c_str());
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
        RunFor(500);
        EXPECT_TRUE(Inside(ScreenRect(shelf, -1), ScreenRect(made, -1)))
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
            std::shared_ptr<VCustomer> fitting = WaitingForTheIngredientMachine();
            bool waiting = customer && customer->GetState() == VCustomer::kWaiting;
            if (airshipOrder()) {
                Deliver(delivery);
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
    // The first day's sales earn the first medal, which slides in over the dialog.
    EXPECT_TRUE(VAchievementManager::Get()->IsEarned("first_sale", "adventure"));
    EXPECT_TRUE(RunUntilShown("reward_notify")) << "the first sale's medal came with no notice";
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

// The pointer resting on a machine lights it alone: pass after pass only
// what moves is redrawn, not the whole floor.
TEST_F(PlayThroughTest, TheLevelRedrawsOnlyWhatMovesWhileThePointerRestsOnAMachine) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    ASSERT_NE(mixer, nullptr);
    Hover(ToWindow(Centre(ScreenRect(mixer, 0))), 1000);
    ASSERT_NE(Shop()->GetSpriteManager()->GetHovered(), nullptr) << Situation();
    int whole = 0;
    double most = 0;
    for (int pass = 0; pass < 30; ++pass) {
        RunFor(kPass);
        // The clock's text redraws the screen once a second.
        if (DrawnScreens() >= 1.0) {
            ++whole;
        } else {
            most = std::max(most, DrawnScreens());
        }
    }
    EXPECT_LE(whole, 2) << Situation();
    EXPECT_LT(most, 0.5) << Situation();
}

// The chocolatier standing at a counter covers its middle with his hat and
// his head; a click there reaches the counter, as a click anywhere else on
// it does: the coins the customer left are collected.
TEST_F(PlayThroughTest, AClickOnACounterUnderTheChocolatierStandingThereReachesTheCounter) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer;
    ASSERT_TRUE(RunUntil([&] { return (customer = NextCustomer()) != nullptr; }, 150000))
        << "no second customer came; " << Situation();
    ASSERT_TRUE(Click(customer, "the customer"));
    ExpectTheOrder(customer);
    MakeTheWanted(customer);
    ASSERT_FALSE(HasFatalFailure());
    HandOver(customer, customer, "the customer");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    std::shared_ptr<VStation> station = customer->GetStation();
    ASSERT_FALSE(Player()->IsWalking());
    TPoint hat;
    ASSERT_TRUE(UnderTheChocolatier(station, hat))
        << "the chocolatier " << Describe(ScreenRect(Player(), -1)) << " covers nothing of his counter "
        << Describe(CounterRect(station));
    ClickAt(ToWindow(hat));
    EXPECT_TRUE(Await([&] { return Collected(customer); }, kWork))
        << "the click at " << hat.x << "," << hat.y << " on the counter " << Describe(CounterRect(station))
        << " under the chocolatier " << Describe(ScreenRect(Player(), -1)) << " did not collect the coins; "
        << Situation();
    ExpectNoScriptError();
}

// A click on a counter does what its light promises, whatever its customer
// does: a counter lights under the pointer while there is something to do
// there (an order to take, coins to collect, the moment they lie there),
// and the click does it; while the customer reads the menu or fades out
// after paying, the counter stays dark and the click is not taken.
TEST_F(PlayThroughTest, ACounterLightsAndTakesAClickOnlyWhenItsCustomerHasSomethingToDo) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> customer;
    ASSERT_TRUE(RunUntil([&] { return (customer = NextCustomer()) != nullptr; }, 150000))
        << "no second customer came; " << Situation();
    const std::shared_ptr<VStation> station = customer->GetStation();
    ASSERT_NE(station, nullptr);
    auto state = [&] { return customer->GetState(); };
    struct Moment {
        const char* what;
        // Brings the customer to the moment; false when it did not come.
        std::function<bool()> reach;
        // The counter lights and the click does this; empty when the
        // counter stays dark and the click is not taken.
        std::function<bool()> done;
        // Where the click lands: on the coins, else on the counter's middle.
        bool onTheCoins = false;
    };
    const Moment moments[] = {
        {"arrived", [&] { return state() == VCustomer::kArrived; },
         [&] { return state() >= VCustomer::kOrdering; }},
        {"reading the menu", [&] { return state() == VCustomer::kOrdering; }, nullptr},
        {"its coins just placed",
         [&] {
             ExpectTheOrder(customer);
             MakeTheWanted(customer);
             if (HasFatalFailure() || !Click(customer, "the customer")) return false;
             return Await([&] { return state() != VCustomer::kWaiting; }, kWork) &&
                    state() == VCustomer::kMoneyPlaced;
         },
         [&] { return Collected(customer); }, true},
        {"fading out after paying", [&] { return state() == VCustomer::kDone && !customer->IsFinished(); },
         nullptr},
    };
    std::shared_ptr<VSpriteManager> sprites = Shop()->GetSpriteManager();
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        ASSERT_TRUE(moment.reach()) << "the customer is not " << moment.what << " (state " << state() << "); "
                                    << Situation();
        const TRect place = moment.onTheCoins ? ScreenRect(customer->GetMoneySprite(), -1) : CounterRect(station);
        const TPoint counter = ToWindow(Centre(place));
        Hover(counter, kPass);
        std::shared_ptr<VSprite> hovered = sprites->GetHovered();
        const bool lit = hovered && (hovered == station || hovered == customer);
        const int taken = TakenClicks();
        ClickAt(counter);
        if (moment.done) {
            EXPECT_TRUE(lit) << "the counter stays dark; " << Situation();
            EXPECT_TRUE(Await(moment.done, 2000)) << "the click did nothing (state " << state() << "); "
                                                  << Situation();
        } else {
            EXPECT_FALSE(lit) << "the counter lights with nothing to do; " << Situation();
            EXPECT_EQ(TakenClicks(), taken) << "the counter took the click; " << Situation();
            EXPECT_TRUE(moment.reach()) << "the moment passed before the click; " << Situation();
        }
    }
    ExpectNoScriptError();
}

// The last customer comes near closing time and is visited only once the
// clock shows 0:00: the day is over, yet the order is taken and served,
// and only then does the level end.
TEST_F(PlayThroughTest, ACustomerStillInTheShopAtClosingTimeIsServed) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> last;
    for (int served = 1; served < 4; ++served) {
        ASSERT_TRUE(RunUntil([&] { return (last = NextCustomer()) != nullptr; }, 150000))
            << "customer " << served + 1 << " did not come; " << Situation();
        if (served == 3) break;
        ServeByHand(last);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(last->GetState(), VCustomer::kArrived);
    auto closed = [] {
        RTimer* timer = Shop()->GetLevelTimer();
        return timer && timer->GetElapsedTime() >= timer->GetStartTime();
    };
    ASSERT_TRUE(RunUntil(closed, 150000)) << "the level's clock did not run out; " << Situation();
    ASSERT_EQ(FindWindow("endlevel"), nullptr) << "the level ended with a customer at the counter";
    ASSERT_TRUE(Click(last->GetStation(), "the last customer's counter"));
    ExpectTheOrder(last);
    MakeTheWanted(last);
    ASSERT_FALSE(HasFatalFailure());
    int before = VValueManager::Get()->GetInt("current_level_total", 0);
    ASSERT_TRUE(Click(last, "the customer"));
    // Nobody is left to fetch money after closing: the shop takes it.
    ASSERT_TRUE(Await([&] { return last->GetState() == VCustomer::kDone; }, kWork))
        << "the customer was not served (state " << last->GetState() << "); " << Situation();
    EXPECT_GT(VValueManager::Get()->GetInt("current_level_total", 0), before) << "the payment was not booked";
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    RunFor(1000);
    ASSERT_TRUE(ClickWindow("next"));
    ASSERT_TRUE(RunUntilShown("world_map")) << "Next did not go back to the map; " << Situation();
    ExpectNoScriptError();
}

// After the introduction: a bucket in the hand and a bar waiting in the
// press. A click on the press gives the bar and takes the bucket, as both
// the hand and the press have room for it; the bucket is seen going from the
// hand onto the press. Then a bucket and a bar in the hands: the bin takes
// both at once, and both are seen falling into it.
TEST_F(PlayThroughTest, WhatTheHandsGiveToThePressOrTheBinIsSeenGoingThere) {
    std::shared_ptr<VCustomer> first = ReachTheFirstCustomer(true);
    ASSERT_NE(first, nullptr);
    FollowTheIntroduction(first);
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> press = FindMachine("press");
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    ChooseOption(press, 0);
    WaitForWork(press);
    std::shared_ptr<VCarriable> bar = press->GetItem();
    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> bucket = HeldItem();
    ASSERT_TRUE(Click(press, "the press"));
    ASSERT_TRUE(Await([&] { return Holds(bar) && press->GetItem() == bucket; }, kWork))
        << "the press did not swap the bar for the bucket; " << Situation();
    TPoint leaving = Centre(ScreenRect(bucket, -1));
    RunFor(1000);
    TPoint resting = Centre(ScreenRect(bucket, -1));
    EXPECT_GT(std::hypot(leaving.x - resting.x, leaving.y - resting.y), 15.0)
        << "the bucket was on the press at once, at " << Describe(ScreenRect(bucket, -1));
    EXPECT_TRUE(ScreenRect(press, -1).Contains(resting)) << "the bucket does not rest on the press";

    Make({{"mixer", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> second = HeldItem() == bar ? Player()->GetLeftHand() : HeldItem();
    ASSERT_TRUE(Holds(bar) && Holds(second) && second != bar);
    std::shared_ptr<VStation> bin = Station("station15");
    ASSERT_TRUE(Click(bin, "the bin"));
    ASSERT_TRUE(Await([&] { return !Holds(bar) && !Holds(second); }, kWork)) << "the bin took nothing; " << Situation();
    for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
        EXPECT_FALSE(IsEmpty(ScreenRect(thrown, -1))) << Named(thrown) << " vanished from the hand unseen";
    }
    TRect binRect = ScreenRect(bin, -1);
    std::map<VCarriable*, TPoint> lastSeen;
    auto gone = [&] {
        bool drawn = false;
        for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
            TRect rect = ScreenRect(thrown, -1);
            if (IsEmpty(rect)) continue;
            lastSeen[thrown.get()] = Centre(rect);
            drawn = true;
        }
        return !drawn;
    };
    ASSERT_TRUE(RunUntil(gone, 2000)) << "what was thrown stays in sight";
    for (const std::shared_ptr<VCarriable>& thrown : {bar, second}) {
        auto seen = lastSeen.find(thrown.get());
        ASSERT_NE(seen, lastSeen.end()) << Named(thrown) << " was never seen falling";
        EXPECT_TRUE(binRect.Grown(10).Contains(seen->second))
            << Named(thrown) << " was last seen at (" << seen->second.x << "," << seen->second.y
            << "), not in the bin " << Describe(binRect);
    }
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

// A case played once for each seed of the game's draws.
class SeededPlayTest : public PlayThroughTest, public testing::WithParamInterface<unsigned> {
protected:
    SeededPlayTest() { mSeed = GetParam(); }
};

// The last level of the first location on a floor that owns every machine:
// bought in the shop before the level with "Buy all", then an order through
// each machine, the shelf, the bin, the belt and the airship, and two
// buckets in the hands at once at the ingredient machine, which takes the
// one that fits the order. The day ends there: the whole day is played by
// the location's case of a whole day on the floor.
TEST_P(SeededPlayTest, EveryMachineOfTheLastGrytvikenLevelServesAfterBuyAll) {
    mTipsGoBy = true;
    mUntilEveryMachinePlayed = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> first = Station("station01")->GetCustomer();
    ASSERT_TRUE(Click(first, "the customer"));
    ExpectTheOrder(first);
    // The first who orders a chocolate gets it from the shelf.
    OrderOf(first) ? ServeFromTheShelf(first) : ServeByHand(first);
    ASSERT_FALSE(HasFatalFailure());
    ThrowABucketAway();
    ASSERT_FALSE(HasFatalFailure());
    ServeTheDay();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(mShelved && mBinned) << "the shelf or the bin went unused";
    EXPECT_TRUE(mDelivered) << "no airship order came in the level";
    EXPECT_TRUE(mGifted) << "no gift went along the belt";
    EXPECT_TRUE(mTwoInHand) << "no customer waited for the ingredient machine";
    for (const char* machine : kOrderedMachines) {
        EXPECT_TRUE(mUsed.count(machine)) << "no order went through the " << machine << "; used: "
                                          << testing::PrintToString(mUsed);
    }
    EXPECT_TRUE(mUsed.count("sauce") || mUsed.count("machine_sauce_2"))
        << "no order went through a sauce machine; used: " << testing::PrintToString(mUsed);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EachSeed, SeededPlayTest, testing::Range(1u, 11u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// Mid-screen the counters leave a few pixels of the belt in view: a click a
// few pixels below them, where a player aims at the belt, puts the held
// chocolate on it.
TEST_F(PlayThroughTest, AClickAFewPixelsBelowWhatShowsOfTheBeltPutsTheChocolateOnIt) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> made = HeldItem();
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    ASSERT_NE(belt, nullptr);
    TPoint lowest;
    ASSERT_TRUE(LowestDrawn(belt, lowest)) << "the belt shows nothing down its middle";
    ASSERT_TRUE(ReadOnPastAComingTip());
    const TPoint low(lowest.x, lowest.y + 3);
    ClickAt(ToWindow(low));
    EXPECT_TRUE(Await([&] { return !Holds(made) && !belt->GetBelt().empty(); }, kWork))
        << "the click at " << low.x << "," << low.y << ", 3 pixels below the belt's lowest at " << lowest.y
        << ", put nothing on it; " << Situation();
    ExpectNoScriptError();
}

// A chocolate put on the belt rides in view: no counter front is drawn over
// it on its way. The customer who takes it thanks for it where it took it,
// naming the patience it gained.
TEST_F(PlayThroughTest, AGiftRidesTheBeltInViewAndTheCustomerWhoTakesItThanksForIt) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(WaitingForAChocolate(), nullptr) << "no customer waits; " << Situation();
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> gift = HeldItem();
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    ASSERT_NE(belt, nullptr);
    ASSERT_TRUE(ReadOnPastAComingTip());
    ASSERT_TRUE(ClickSpriteWhereDrawn(belt, "the belt"));
    ASSERT_TRUE(Await([&] { return !Holds(gift) && !belt->GetBelt().empty(); }, kWork))
        << "the click on the belt put nothing on it; " << Situation();
    // Each pass of the ride: the counters the gift passes are drawn before it.
    std::set<std::string> passed;
    std::string covered;
    std::map<VCustomer*, float> patience;
    std::shared_ptr<VCustomer> taker;
    auto ride = [&] {
        const TRect drawn = ScreenRect(gift, -1);
        for (int number = 1; !belt->GetBelt().empty() && number <= 6; ++number) {
            std::shared_ptr<VStation> counter = Station(TString::Format("station%02i", number).c_str());
            if (!counter || !Overlap(CounterRect(counter), drawn)) continue;
            passed.insert(counter->GetName().c_str());
            if (covered.empty() && !VSprite::IsDrawnBefore(*counter, *gift->GetRoot())) {
                covered = std::string(counter->GetName().c_str()) + " " + Describe(CounterRect(counter)) +
                          " over the gift " + Describe(drawn);
            }
        }
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            auto [kept, first] = patience.emplace(customer.get(), customer->GetPatience());
            if (!first && customer->GetPatience() > kept->second) taker = customer;
            kept->second = customer->GetPatience();
        }
        return belt->GetBelt().empty();
    };
    ASSERT_TRUE(Await(ride, 60000)) << "the gift stays on the belt; " << Situation();
    EXPECT_FALSE(passed.empty()) << "the gift passed no counter";
    EXPECT_EQ(covered, "") << "a counter front is drawn over the riding gift";
    ASSERT_NE(taker, nullptr) << "the gift left the belt with no customer taking it";
    // The thanks rise over the taker's counter, the patience gained in them.
    const TRect counter = CounterRect(taker->GetStation());
    const std::string gained =
        "+" + std::to_string(VValueManager::Get()->GetInt("complimentary_patience_bonus", 0));
    auto thanked = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* thanks = dynamic_cast<VGiftText*>(layer->GetText(index));
            TTextLayout* layout = thanks ? thanks->GetLayout() : nullptr;
            if (!layout || thanks->GetAlpha() <= 0.5f) continue;
            std::string words = layout->GetText().c_str();
            if (thanks->GetX() >= counter.left && thanks->GetX() < counter.right &&
                thanks->GetY() < counter.bottom && words.find(gained) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(RunUntil(thanked, 1000)) << "no thanks with " << gained << " rise over the counter "
                                         << Describe(counter) << "; " << Situation();
    ExpectNoScriptError();
}

// The airship's order shows in a bubble that stands on the delivery bench,
// clear of the display shelf beside it and of the chocolatier standing at
// the shelf.
TEST_F(PlayThroughTest, TheAirshipsOrderStandsOnTheBenchClearOfTheShelfAndTheChocolatierThere) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    auto delivery = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
    ASSERT_NE(delivery, nullptr);
    std::shared_ptr<VThoughtBubble> bubble = delivery->GetBubble();
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(Await([&] { return delivery->GetOrder() && bubble->IsVisible(); }, 60000))
        << "no airship order came; " << Situation();
    std::shared_ptr<VDisplay> shelf = Shelf();
    ASSERT_TRUE(Click(shelf, "the shelf"));
    auto atTheShelf = [] {
        std::shared_ptr<VPlayer> player = Player();
        const std::shared_ptr<ZonePoint>& point = player->GetDestination();
        return !player->IsWalking() && point && point->GetName() == TString("shelf");
    };
    ASSERT_TRUE(Await(atTheShelf, kWork)) << "the chocolatier did not go to the shelf; " << Situation();
    RunFor(500);
    ASSERT_TRUE(delivery->GetOrder() && bubble->IsVisible()) << "the order went meanwhile; " << Situation();
    const TRect cloud = ScreenRect(bubble, -1);
    const TRect bench = ScreenRect(delivery, 0);
    for (const auto& [what, rect] : {std::pair{"the shelf", ScreenRect(shelf, -1)},
                                     std::pair{"the chocolatier at the shelf", ScreenRect(Player(), -1)}}) {
        EXPECT_FALSE(Overlap(cloud, rect)) << "the bubble " << Describe(cloud) << " covers " << what << " "
                                           << Describe(rect);
    }
    EXPECT_TRUE(cloud.left < bench.right && bench.left < cloud.right && cloud.bottom >= bench.top &&
                cloud.bottom <= bench.top + 8)
        << "the bubble " << Describe(cloud) << " does not stand on the bench " << Describe(bench);
    ExpectNoScriptError();
}

// The last level of a location and the episode that opens it, if any.
struct LastLevelOfALocation {
    const char* location;
    int level;
    const char* episode;
};

const LastLevelOfALocation kLastLevels[] = {
    {"grytviken", 10, kFarewell}, {"namche", 20, nullptr},   {"krakatoa", 30, nullptr},
    {"kamchatka", 40, nullptr},   {"iquitos", 50, nullptr},   {"gaberoun", 60, nullptr},
};

void PrintTo(const LastLevelOfALocation& last, std::ostream* out) { *out << last.location << " " << last.level; }

class LastLevelPlayTest : public PlayThroughTest, public testing::WithParamInterface<LastLevelOfALocation> {};

// A returning player's file holds the levels before the location's last
// one passed, savings to spend there and every tip read on the way. The
// level is played from the map with every machine bought, for its whole
// day: customers come, are served where the floor can make their orders and
// leave, served or angry; the airship takes an order away, the shelf holds
// one and the belt carries a gift. Every frame shows what a whole redraw
// shows.
TEST_P(LastLevelPlayTest, AWholeDayOnTheFloor) {
    const LastLevelOfALocation& last = GetParam();
    mPass = kDayPass;
    mWaitPass = kDayWaitPass;
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    SaveReturningPlayer(last.level, kSavings, true);
    StartGame();
    ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("play"));
    PlayLevelFromTheMap(last.level);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Shop()->GetLevel()->GetLocation(), TString(last.location));
    BuyEveryMachineInTheShop();
    ASSERT_FALSE(HasFatalFailure());
    if (last.episode) PassTheEpisode(last.episode);
    ASSERT_FALSE(HasFatalFailure());
    ServeTheDay();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    int served = values->GetInt("served_this_level", 0);
    int angry = values->GetInt("angry_this_level", 0);
    EXPECT_GT(served, 0);
    EXPECT_TRUE(Shop()->GetActiveCustomers().empty()) << "customers stay after the day";
    size_t came = Shop()->GetLevel()->GetCustomers().size() - Shop()->GetPendingCustomers().size();
    EXPECT_EQ(static_cast<size_t>(served + angry), came) << served << " served and " << angry << " angry";
    EXPECT_TRUE(mDelivered) << "no airship order came in the level";
    EXPECT_TRUE(mShelved) << "the shelf went unused";
    EXPECT_TRUE(mGifted) << "no gift went along the belt";
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EachLocation, LastLevelPlayTest, testing::ValuesIn(kLastLevels),
                         [](const testing::TestParamInfo<LastLevelOfALocation>& info) {
                             return std::string(info.param.location);
                         });

// Wrong moves on the floor that owns every machine, each refused where it
// was made: the refusing customer or machine or belt shakes, the refusal
// sounds, the tip of what it wants shows, and the hands keep what they
// hold, which then goes into the bin.
TEST_F(PlayThroughTest, EveryWrongMoveIsRefusedVisiblyAndAudiblyWithTheTipOfWhatIsWanted) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(VTutorialManager::Get()->AreTutorialsShown());
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    std::shared_ptr<VMachine> ingredient = FindMachine("ingredient");
    std::shared_ptr<VMachine> decorator = FindMachine("decorator");
    ASSERT_TRUE(belt && ingredient && decorator);
    std::shared_ptr<VCustomer> customer;
    auto clickBelt = [&] { return ReadOnPastAComingTip() && ClickSpriteWhereItLights(belt, "the belt"); };
    auto clickButton = [&](const std::shared_ptr<VMachine>& machine) {
        return [&, machine] { return Click(OptionButton(machine, 0), machine->GetName().c_str()); };
    };
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<bool()> click;
        std::function<std::shared_ptr<VSprite>()> refuser;
        const char* tip;
    } moves[] = {
        {"a chocolate the customer did not order",
         [&] {
             customer = WaitingForAChocolate();
             ASSERT_NE(customer, nullptr) << "no customer waits for a chocolate; " << Situation();
             Make({{"mixer", (OrderOf(customer)->GetChocolateType() + 1) % 3}, {"press", 0}});
         },
         [&] { return Click(customer, "the customer"); }, [&] { return customer; }, "refused_customer"},
        {"a bucket on the belt", [&] { Make({{"mixer", 0}}); }, clickBelt, [&] { return belt; }, "refused_belt"},
        {"a bottle on the belt", [&] { TakeBottle({"sauce", "machine_sauce_2"}); }, clickBelt, [&] { return belt; },
         "refused_belt"},
        {"a finished bar in the ingredient machine", [&] { Make({{"mixer", 0}, {"press", 0}}); },
         clickButton(ingredient), [&] { return ingredient; }, "refused_ingredient"},
        {"a bucket not yet pressed in the decorator", [&] { Make({{"mixer", 0}}); }, clickButton(decorator),
         [&] { return decorator; }, "refused_topping"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        move.hold();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(HeldItem(), nullptr) << "the hands hold nothing to try";
        ExpectRefused(move.click, move.refuser(), move.tip);
        ASSERT_FALSE(HasFatalFailure());
        while (HeldItem() && !HasFatalFailure()) ThrowAway(HeldItem());
    }
    ExpectNoScriptError();
}

// How much two pictures of one place differ: the mean change of a pixel's
// channel, 0 to 1; 1 when they cannot be compared.
double PixelChange(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.empty() || a.size() != b.size()) return 1.0;
    double change = 0;
    for (size_t index = 0; index < a.size(); ++index) {
        for (int shift = 0; shift < 24; shift += 8) {
            int before = static_cast<int>((a[index] >> shift) & 0xFF);
            int after = static_cast<int>((b[index] >> shift) & 0xFF);
            change += std::abs(after - before);
        }
    }
    return change / (static_cast<double>(a.size()) * 3 * 255);
}

// A bar held on a floor where chocolates go off: the player stands still
// with it while it goes off, and sees it change as it does: duller past
// half its freshness, more so past a quarter, and blinking at the last,
// before it leaves the hands.
TEST_F(PlayThroughTest, AHeldChocolateShowsEachStageOfGoingOffBeforeItVanishes) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([] { return Station("station01") && Station("station01")->GetCustomer(); }, kWork))
        << "the day does not begin; " << Situation();
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    auto bar = std::dynamic_pointer_cast<VChocolate>(HeldItem());
    ASSERT_NE(bar, nullptr);
    // What the screen shows of the bar once its freshness is down to the
    // given value, with no tip over the floor.
    auto seenAt = [&](float freshness) {
        EXPECT_TRUE(Await([&] { return bar->GetFreshness() <= freshness; }, 150000))
            << "the freshness stays at " << bar->GetFreshness();
        EXPECT_TRUE(Holds(bar)) << "the bar left the hands at freshness " << bar->GetFreshness();
        EXPECT_TRUE(RunUntil([&] { return !WaitingTip() && !Tutorial(); }, kWork)) << Situation();
        RunFor(kPass);
        return ScreenPixels(ScreenRect(bar, -1));
    };
    // Once the player has turned to face the room.
    std::vector<uint32_t> fresh = seenAt(90.0f);
    std::vector<uint32_t> dull = seenAt(45.0f);
    std::vector<uint32_t> darker = seenAt(22.0f);
    std::vector<uint32_t> blinkOne = seenAt(8.0f);
    RunFor(350);
    std::vector<uint32_t> blinkTwo = ScreenPixels(ScreenRect(bar, -1));
    EXPECT_GT(PixelChange(fresh, dull), 0.01) << "no change past half the freshness";
    EXPECT_GT(PixelChange(dull, darker), 0.01) << "no change past a quarter";
    EXPECT_GT(PixelChange(blinkOne, blinkTwo), 0.01) << "no blink at the last";
    EXPECT_TRUE(Await([&] { return !Holds(bar); }, kWork)) << "the gone-off bar stays in the hands";
    ExpectNoScriptError();
}

// The game's content folder made of links to the build's, with the folder
// on the way to the file real, so that the file can be replaced.
std::filesystem::path ReplaceableAsset(const std::filesystem::path& assets, const std::string& file) {
    namespace fs = std::filesystem;
    fs::path source = VANDERMOOT_ASSETS;
    fs::path target = assets;
    for (const fs::path& part : fs::path(file)) {
        if (fs::is_symlink(target)) {
            fs::remove(target);
            fs::create_directory(target);
            for (const auto& entry : fs::directory_iterator(source)) {
                fs::create_symlink(entry.path(), target / entry.path().filename());
            }
        }
        source /= part;
        target /= part;
    }
    fs::remove(target);
    return target;
}

std::string ShippedText(const std::string& file) {
    std::ifstream in(std::filesystem::path(VANDERMOOT_ASSETS) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A damaged level file or catalogue: the globe of the first level tells the
// player once which file is damaged, Return goes back to the map, and no
// result of the level is kept. The whole files again, the level opens.
TEST_F(PlayThroughTest, ADamagedLevelOrCatalogueIsToldNamingItsFileAndTheMapComesBack) {
    const std::string levelFile = "levels/level01.xml";
    const std::string catalogueFile = "locations/grytviken/upgrades.xml";
    const std::string level = ShippedText(levelFile);
    const std::string catalogue = ShippedText(catalogueFile);
    const std::filesystem::path assets = mTemp / "assets";
    const std::filesystem::path levelPath = ReplaceableAsset(assets, levelFile);
    const std::filesystem::path cataloguePath = ReplaceableAsset(assets, catalogueFile);
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* what;
        const std::string& file;
        std::string level;
        std::string catalogue;
    } cases[] = {
        {"a level cut in its first customer", levelFile, level.substr(0, level.find("<customer>") + 20), catalogue},
        {"a catalogue cut in half", catalogueFile, level, catalogue.substr(0, catalogue.size() / 2)},
        {"negative minutes", levelFile, replaced(level, "<minutes>", "<minutes>-"), catalogue},
        {"a goal that is no number", levelFile, replaced(level, "<goal>", "<goal>nan"), catalogue},
        {"a location out of its folder", levelFile, replaced(level, "<location>", "<location>../../"), catalogue},
        {"a customer of no type the location has", levelFile, replaced(level, "<type>", "<type>nobody"), catalogue},
    };
    StartGame();
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickWindow("play"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(levelPath, c.level);
        WriteText(cataloguePath, c.catalogue);
        PlayLevelFromTheMap(1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(RunUntilShown("notice")) << "nothing told; " << Situation() << Log();
        EXPECT_NE(TextOf("message").find("The game's file " + c.file + " is damaged"), std::string::npos)
            << TextOf("message");
        EXPECT_NE(Log().find(c.file), std::string::npos);
        RunFor(500);
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntilShown("world_map")) << "the map did not come back; " << Situation();
        EXPECT_EQ(Shop(), nullptr);
        RunFor(1000);
        EXPECT_EQ(FindWindow("notice"), nullptr) << "told twice";
        EXPECT_EQ(VLevelManager::Get()->GetLevelStatus(1), VLevelManager::kNotCompleted);
        EXPECT_EQ(VLevelManager::Get()->GetHighestComplete(), 0);
        EXPECT_EQ(VLevelManager::Get()->GetCurrentLevel(), 1);
    }
    WriteText(levelPath, level);
    WriteText(cataloguePath, catalogue);
    PlayLevelFromTheMap(1);
    ASSERT_FALSE(HasFatalFailure());
    PassTheEpisode(kEpisode);
    EXPECT_EQ(FindWindow("notice"), nullptr);
    ExpectNoScriptError();
}

}  // namespace
