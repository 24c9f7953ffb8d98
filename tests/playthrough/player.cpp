/*
 * Drives a scripted player around the shop floor in playthrough tests. It clicks customers,
 * machines, the bin, shelf, belt and delivery station, waits for the game to react, and checks
 * with gtest that orders, carried pieces, plates and coins are drawn where a person would see
 * them. A customer is served by ServeByHand: ExpectTheOrder, then MakeTheWanted (recipe steps
 * through ChooseOption, WaitForWork and TakeFrom, or TakeBottle), then HandOver and CollectMoney.
 * Every wait goes through Await, which reads on past tips when mTipsGoBy is set, and every click
 * goes through Click or OnTheFloor. mStarted, mUsed, mBinned, mDelivered and mShelved carry what
 * the run has done, and most steps stop early once DayIsOver.
 */
#include "tests/playthrough/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/app/gamestate.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/floor/customer.h"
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
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradeshopwindow.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "tests/startup/gamescreentesting.h"

namespace {

// A floor that shows every machine at once brings a tip for each.
const int kMostTipsInARow = 16;
// The grid the eye looks for a free place on the shelf by (pixels).
const int kShelfScanStep = 4;
// How long a person looks at what a move brought (the piece in the hands,
// the coins on the counter) before the next move: part of the test
// player's pace, with its reaction time.
const uint32_t kGlance = 500;

}  // namespace

// Null when there is no current item or it is not a chocolate, such as a bottle order.
std::shared_ptr<VChocolate> FloorPlayer::OrderOf(const std::shared_ptr<VCustomer>& customer) {
    return std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
}

// Checks two things: the order's owner sprite must be one of the bubble's clouds, and the order's
// drawn rectangle must lie inside that cloud's rectangle.
void FloorPlayer::ExpectOrderInItsCloud(const std::shared_ptr<VCustomer>& customer) {
    std::shared_ptr<VCarriable> order = customer->GetCurrentItem();
    ASSERT_NE(order, nullptr) << "the customer shows no order";
    std::shared_ptr<VThoughtBubble> bubble = customer->GetBubble();
    ASSERT_NE(bubble, nullptr);
    std::shared_ptr<VSprite> cloud = order->GetOwner();
    bool inBubble = false;
    // The cloud check keeps a null owner from matching an empty cloud slot.
    for (int i = 0; i < bubble->GetItemCount(); ++i) inBubble |= cloud && cloud == bubble->GetCloud(i);
    ASSERT_TRUE(inBubble) << "the order hangs in no cloud of its bubble";
    TRect drawn = ScreenRect(order, -1);
    TRect cloudRect = ScreenRect(cloud, 0);
    EXPECT_FALSE(IsEmpty(drawn)) << "the order is not drawn";
    EXPECT_TRUE(Inside(cloudRect, drawn)) << "the order " << Describe(drawn) << " is drawn outside its cloud "
                                          << Describe(cloudRect);
}

// Only the centre of the drawn item must fall in the player's body rectangle, so a piece may
// overhang the body and still count as carried.
void FloorPlayer::ExpectCarried(const std::shared_ptr<VCarriable>& item) {
    std::shared_ptr<VPlayer> player = Player();
    ASSERT_NE(player, nullptr);
    TRect body = ScreenRect(player, 0);
    TRect drawn = ScreenRect(item, -1);
    EXPECT_FALSE(IsEmpty(drawn)) << "the carried item is not drawn";
    EXPECT_TRUE(body.Contains(Centre(drawn))) << "the carried item " << Describe(drawn)
                                              << " is drawn away from the player " << Describe(body);
}

// Widens the station's rectangle by its "counter" child when it has one, so coins resting on that
// row still count as on the counter.
TRect FloorPlayer::CounterRect(const std::shared_ptr<VCounter>& station) const {
    TRect counter = ScreenRect(station, 0);
    if (std::shared_ptr<VObject> row = station->GetChildObject("counter")) {
        counter.Union(counter, ScreenRect(row, 0));
    }
    return counter;
}

// Returns true at once when tips are not being read on. Otherwise, while a tutorial is up, it
// waits for the tip's Next or for the tip to close, reads on, then gives another tip kWaitPass to
// follow. It returns false after a reported failure or when more than kMostTipsInARow tips come in
// a row.
bool FloorPlayer::ReadOnPastAComingTip() {
    if (!mTipsGoBy) return true;
    for (int tip = 0; Tutorial() && tip < kMostTipsInARow; ++tip) {
        // Copied before waiting, because Tutorial() may be null by the time the failure message is
        // built.
        const std::string name = Tutorial()->GetName().c_str();
        if (!RunUntil([&] { return WaitingTip() || !Tutorial(); }, kWork)) {
            ADD_FAILURE() << "the tip " << name << " shows no Next to read on; " << Situation();
            return false;
        }
        ReadOnPastTheTip();
        if (HasFatalFailure()) return false;
        // The next tip of a row begins as the last one ends, or none follows.
        if (!RunUntil([] { return Tutorial() != nullptr; }, kWaitPass)) return true;
    }
    // The loop may stop at the cap with a tip still up; that counts as a failure only if a
    // tutorial is still showing.
    if (!Tutorial()) return true;
    ADD_FAILURE() << "more than " << kMostTipsInARow << " tips came in a row; " << Situation();
    return false;
}

// Click compares this game counter before and after a click to tell whether the click was taken.
int FloorPlayer::TakenClicks() { return TGameState::Get()->GetState("TotalValidClicks").ToInt(); }

// Makes up to two tries. Each try waits for the player's pace, reads on past tips and clicks
// inside OnTheFloor. A second try happens only when tips are read on, a tutorial is still up and
// the valid-click count did not grow, meaning the tip took the click. Returns false only when a
// tip could not be read on or the click could not be aimed.
bool FloorPlayer::Click(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
    for (int click = 0; click < 2; ++click) {
        // Sampled before the pause, so the check below can tell a sprite that vanished during it
        // from one that was never shown.
        const bool shown = sprite && sprite->IsVisible();
        BeforeAPlannedClick();
        // A wasted click takes a click's time: the customer may have walked
        // out meanwhile, leaving a person nothing to click.
        if (shown && !sprite->IsVisible()) return true;
        if (!ReadOnPastAComingTip()) return false;
        int taken = TakenClicks();
        if (!OnTheFloor([&] { return ClickSprite(sprite, what); })) return false;
        if (!mTipsGoBy || !Tutorial() || TakenClicks() > taken) return true;
    }
    return true;
}

// Sets mClickingTheFloor only while the click runs, and StillWanted reads it.
bool FloorPlayer::OnTheFloor(const std::function<bool()>& click) {
    mClickingTheFloor = true;
    bool aimed = click();
    mClickingTheFloor = false;
    return aimed;
}

// Outside a floor click this is always true; inside one it turns false once the day is over.
bool FloorPlayer::StillWanted() const {
    return !mClickingTheFloor || !DayIsOver();
}

// Waits for the condition. A tip that shows first (only when mTipsGoBy) is read on, and the wait
// starts again with a fresh limit. The loop returns at once on a timeout, on the condition
// holding, or on a fatal failure. With 16 rounds and a final plain wait, the whole call may run up
// to 17 times the limit.
bool FloorPlayer::Await(const std::function<bool()>& condition, uint32_t limit) {
    for (int tip = 0; tip < kMostTipsInARow; ++tip) {
        bool done = RunUntil([&] { return condition() || (mTipsGoBy && WaitingTip()); }, limit);
        if (!done || condition() || HasFatalFailure()) return done;
        ReadOnPastTheTip();
    }
    return RunUntil(condition, limit);
}

// Passes on an order shown while waiting, on a customer gone past waiting (only when
// mPatienceRunsOut), or on the day ending. Only a shown order has its drawing checked.
void FloorPlayer::ExpectTheOrder(const std::shared_ptr<VCustomer>& customer) {
    auto ordered = [&] { return customer->GetState() == VCustomer::kWaiting && customer->GetCurrentItem(); };
    // Relies on VCustomer states comparing numerically, with every state after kWaiting greater
    // than it.
    auto left = [&] { return mPatienceRunsOut && customer->GetState() > VCustomer::kWaiting; };
    ASSERT_TRUE(Await([&] { return ordered() || left() || DayIsOver(); }, kWork))
        << "the customer gave no order (state " << customer->GetState() << "); " << Situation();
    if (ordered()) ExpectOrderInItsCloud(customer);
}

// True only when the player is idle, faces front, and is heading for a zone point with the given
// name.
bool FloorPlayer::RestsAt(const char* point) {
    std::shared_ptr<VPlayer> player = Player();
    if (!player || player->IsBusy() || player->GetFacingIndex() != VCharacter::kFaceFront) return false;
    const std::shared_ptr<ZonePoint>& destination = player->GetDestination();
    return destination && destination->GetName() == TString(point);
}

// Walks up the owner chain, so an item hung on an arm or hand sprite counts whenever the player is
// any of its ancestors. Without a player it is false.
bool FloorPlayer::HangsOnThePlayer(const std::shared_ptr<VCarriable>& item) {
    std::shared_ptr<VPlayer> player = Player();
    for (std::shared_ptr<VSprite> owner = item->GetOwner(); owner && player; owner = owner->GetOwner()) {
        if (owner == player) return true;
    }
    return false;
}

// Looks only at the two hands; TakeFrom waits for this and then for HangsOnThePlayer, because
// holding and drawing may settle at different times.
bool FloorPlayer::Holds(const std::shared_ptr<VCarriable>& item) {
    std::shared_ptr<VPlayer> player = Player();
    return item && player && (player->GetRightHand() == item || player->GetLeftHand() == item);
}

// Clicks the option's button, waits until the machine has started or the day is over, then records
// the option in mStarted under the machine's name. Make uses that record to reuse a machine
// already working on the same option.
void FloorPlayer::ChooseOption(const std::shared_ptr<VMachine>& machine, int option) {
    ASSERT_NE(machine, nullptr);
    std::string name = machine->GetName().c_str();
    std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
    // The floor works on under a tip: a short work may start and end while
    // one is read, leaving its piece done on the plate.
    const std::shared_ptr<VCarriable> before = machine->GetItem();
    auto started = [&] {
        const std::shared_ptr<VCarriable> item = machine->GetItem();
        return machine->IsBusy() || (item && item != before && machine->IsProcessed());
    };
    ASSERT_TRUE(Click(button, "the " + name + "'s button of option " + std::to_string(option)));
    ASSERT_TRUE(Await([&] { return started() || DayIsOver(); }, kWork))
        << "the click on the " << name << "'s option button at " << Describe(ScreenRect(button, 0))
        << " did not start it (selection " << machine->GetSelection() << ", the player holding "
        << Named(HeldItem()) << "); " << Situation();
    // Stored even when the wait ended only because the day was over.
    mStarted[name] = option;
}

// Runs RunErrands on the machine first unless the day is over, then waits for the machine to be
// idle with a processed item on it.
void FloorPlayer::WaitForWork(const std::shared_ptr<VMachine>& machine) {
    auto ready = [&] { return !machine->IsBusy() && machine->GetItem() && machine->IsProcessed(); };
    if (!DayIsOver()) RunErrands(machine);
    ASSERT_TRUE(Await([&] { return ready() || DayIsOver(); }, kWork))
        << "the " << machine->GetName().c_str() << " has no product ready; " << Situation();
}

// The piece's centre must lie in the machine's rectangle; the left and top edges are inclusive,
// the right and bottom exclusive. Each visible option button from 0 to 2 must not overlap the
// piece. Edges that only touch count as apart: a piece ending at x 100 and a button starting at x
// 100 pass.
void FloorPlayer::ExpectThePieceOnThePlate(const std::shared_ptr<VMachine>& machine) {
    TRect piece = ScreenRect(machine->GetItem(), -1);
    TRect body = ScreenRect(machine, 0);
    ASSERT_FALSE(IsEmpty(piece)) << "the piece on the " << machine->GetName().c_str() << " is not in view";
    TPoint middle = Centre(piece);
    EXPECT_TRUE(middle.x >= body.left && middle.x < body.right && middle.y >= body.top && middle.y < body.bottom)
        << "the piece at " << Describe(piece) << " is off the machine at " << Describe(body);
    for (int option = 0; option < 3; ++option) {
        std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
        if (!button || !button->IsVisible()) continue;
        TRect place = ScreenRect(button, -1);
        bool apart = piece.right <= place.left || place.right <= piece.left || piece.bottom <= place.top ||
                     place.bottom <= piece.top;
        EXPECT_TRUE(apart) << "the piece at " << Describe(piece) << " covers option button " << option << " at "
                           << Describe(place);
    }
}

// The first wait is for the piece in the hands, the second for the piece drawn under the player.
// After a glance, ExpectCarried checks where it shows. Either wait also ends at the day's end,
// which skips the rest.
void FloorPlayer::TakeFrom(const std::shared_ptr<VMachine>& machine, std::shared_ptr<VCarriable> product) {
    // Read before the click, so the waits follow the piece that was on the machine rather than
    // whatever the machine holds afterwards.
    if (!product) product = machine->GetItem();
    ASSERT_TRUE(Click(machine, std::string("the ") + machine->GetName().c_str()));
    ASSERT_TRUE(Await([&] { return Holds(product) || DayIsOver(); }, kWork))
        << "the click on the " << machine->GetName().c_str() << " at " << Describe(ScreenRect(machine, 0))
        << " did not put its product in the player's hands (holding " << Named(Player()->GetLeftHand()) << " and "
        << Named(Player()->GetRightHand()) << ", the machine " << Named(machine->GetItem()) << "); " << Situation();
    if (DayIsOver()) return;
    ASSERT_TRUE(Await([&] { return HangsOnThePlayer(product) || DayIsOver(); }, kWork))
        << Named(product) << " is held but hangs on no arm of the player; " << Situation();
    if (DayIsOver()) return;
    RunFor(kGlance);
    ExpectCarried(product);
}

// Chocolate orders match any held piece with the same layers, not only the exact object; other
// orders match by item name. The right hand is tried first. Null when nothing is wanted or there
// is no player.
std::shared_ptr<VCarriable> FloorPlayer::HeldFor(const std::shared_ptr<VCustomer>& customer) {
    std::shared_ptr<VCarriable> wanted = customer->GetCurrentItem();
    std::shared_ptr<VChocolate> order = std::dynamic_pointer_cast<VChocolate>(wanted);
    std::shared_ptr<VPlayer> player = Player();
    if (!wanted || !player) return nullptr;
    for (const std::shared_ptr<VCarriable>& held : {player->GetRightHand(), player->GetLeftHand()}) {
        std::shared_ptr<VChocolate> chocolate = std::dynamic_pointer_cast<VChocolate>(held);
        bool fits = order ? chocolate && chocolate->SameLayers(order)
                          : held && held->GetName() == wanted->GetName();
        if (fits) return held;
    }
    return nullptr;
}

// Text for failure messages: a chocolate's own description, otherwise the item's name, or
// "nothing" for null.
std::string FloorPlayer::Named(const std::shared_ptr<VCarriable>& item) {
    std::shared_ptr<VChocolate> chocolate = std::dynamic_pointer_cast<VChocolate>(item);
    if (chocolate) return chocolate->Describe().c_str();
    return item ? item->GetName().c_str() : "nothing";
}

// Requires a fitting piece in the hands, clicks the target, and waits until the customer's item
// changes, its state reaches kServed or later, or the day ends. It then follows the money: first
// placed, then owned by the station, then drawn with its bottom-centre on the counter. Coins
// spanning x 10 to 30 with bottom 50 are tested at point (20, 49).
void FloorPlayer::HandOver(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VSprite>& target,
              const std::string& what) {
    std::shared_ptr<VCounter> station = customer->GetStation();
    ASSERT_NE(station, nullptr);
    std::shared_ptr<VCarriable> wanted = customer->GetCurrentItem();
    ASSERT_NE(HeldFor(customer), nullptr) << "the player carries " << Named(HeldItem()) << ", not the order, "
                                          << Named(wanted) << "; " << Situation();
    ASSERT_TRUE(Click(target, what));
    // An endless day ends at its last customer lost, maybe while the player walks.
    auto taken = [&] {
        return customer->GetCurrentItem() != wanted || customer->GetState() >= VCustomer::kServed || DayIsOver();
    };
    ASSERT_TRUE(Await(taken, kWork))
        << "the click on " << what << " at " << Describe(ScreenRect(target, 0))
        << " did not serve the customer (state " << customer->GetState() << "); " << Situation();
    // A customer still showing an item has a further order, which ServeByHand's loop serves next.
    if (customer->GetCurrentItem() || DayIsOver()) return;
    ASSERT_TRUE(Await([&] { return customer->GetState() == VCustomer::kMoneyPlaced || Collected(customer); },
                      kWork))
        << "no money was left (state " << customer->GetState() << ")";
    if (Collected(customer)) return;
    std::shared_ptr<VObject> money = customer->GetMoneySprite();
    ASSERT_NE(money, nullptr);
    ASSERT_TRUE(Await([&] { return money->GetOwner() == station || Collected(customer) || DayIsOver(); }, kWork))
        << "the money was left on no counter; " << Situation();
    if (Collected(customer) || DayIsOver()) return;
    RunFor(kGlance);
    TRect coins = ScreenRect(money, -1);
    TRect counter = CounterRect(station);
    EXPECT_TRUE(counter.Contains(TPoint((coins.left + coins.right) / 2, coins.bottom - 1)))
        << "the coins " << Describe(coins) << " do not rest on their counter " << Describe(counter);
}

// Having no shop also counts as over, so every wait that checks this ends at once off the floor.
bool FloorPlayer::DayIsOver() const {
    // Settled before its dialog comes up: a press meanwhile would meet it.
    return !Shop() || Shop()->HasLevelEnded() || FindWindow("endlevel") != nullptr;
}

bool FloorPlayer::Collected(const std::shared_ptr<VCustomer>& customer) {
    return customer->GetState() == VCustomer::kDone;
}

// Makes up to two clicks on the money, each given kWork to collect it. It returns early if a tip
// cannot be read on, or once the money is collected or the day is over. If neither click collects
// it, the test fails.
void FloorPlayer::CollectMoney(const std::shared_ptr<VCustomer>& customer) {
    // One who leaves with nothing paid for places no money.
    ASSERT_TRUE(Await([&] { return customer->GetState() >= VCustomer::kMoneyPlaced || DayIsOver(); }, kWork))
        << "the customer does not leave (state " << customer->GetState() << "); " << Situation();
    std::shared_ptr<VObject> money = customer->GetMoneySprite();
    // A tip that comes up as the hand clicks takes the click: once it
    // is read on, the player clicks again. The player may pass the
    // counter meanwhile and take the money on the way.
    for (int click = 0; click < 2; ++click) {
        BeforeAPlannedClick();
        if (!ReadOnPastAComingTip()) return;
        if (Collected(customer) || DayIsOver()) return;
        ASSERT_TRUE(OnTheFloor([&] { return ClickSprite(money, "the money"); }));
        // The end of the day takes the clicks off the floor, the money with them.
        if (Await([&] { return Collected(customer) || DayIsOver(); }, kWork)) return;
    }
    ADD_FAILURE() << "the click on the money at " << Describe(ScreenRect(money, 0)) << " did not collect it; "
                  << Situation();
}

// Lists (machine name, option) pairs. The mixer comes first, with a negative chocolate type
// clamped to 0, then an optional ingredient step. An infusion layer uses the infuser instead of
// the press; the press is used only without one. The decorator comes last. Chocolate type 3,
// ingredient 2, bar type 1 and topping 0 give mixer 3, ingredient 2, press 1, decorator 0.
FloorPlayer::Recipe FloorPlayer::RecipeOf(const std::shared_ptr<VChocolate>& order) {
    Recipe steps{{"mixer", std::max(order->GetChocolateType(), 0)}};
    if (auto layer = order->GetSlot(kIngredientLayer)) steps.emplace_back("ingredient", layer->GetOption());
    if (auto layer = order->GetSlot(kInfusionLayer)) {
        steps.emplace_back("infuser", layer->GetOption());
    } else if (auto layer = order->GetSlot(kChocolateLayer)) {
        steps.emplace_back("press", layer->GetBarType());
    }
    if (auto layer = order->GetSlot(kToppingLayer)) steps.emplace_back("decorator", layer->GetOption());
    return steps;
}

// Stops before any step once the given customer stops waiting or the day ends. A machine counts as
// started when it is busy or holds an item and mStarted shows the same option; then no new click
// is made. Each finished step's name goes into mUsed.
void FloorPlayer::Make(const Recipe& steps, const std::shared_ptr<VCustomer>& forWhom) {
    for (const auto& [name, option] : steps) {
        if ((forWhom && forWhom->GetState() != VCustomer::kWaiting) || DayIsOver()) return;
        std::shared_ptr<VMachine> machine = FindMachine(name.c_str());
        ASSERT_NE(machine, nullptr) << "no " << name << " on the floor";
        auto last = mStarted.find(name);
        bool started = (machine->IsBusy() || machine->GetItem()) && last != mStarted.end() && last->second == option;
        // Only an idle machine's leftover is cleared: it is taken into the hands and binned before
        // the option is clicked.
        if (!started && machine->GetItem() && !machine->IsBusy()) {
            std::shared_ptr<VCarriable> other = machine->GetItem();
            TakeFrom(machine);
            if (HasFatalFailure() || DayIsOver()) return;
            ThrowAway(other);
        }
        if (!started) ChooseOption(machine, option);
        WaitForWork(machine);
        if (DayIsOver()) return;
        // Only the press's plate is checked for where its piece is drawn.
        if (name == "press") ExpectThePieceOnThePlate(machine);
        TakeFrom(machine);
        if (HasFatalFailure()) return;
        mUsed.insert(name);
    }
}

// Waits until any named machine shows with a visible bottle. The lambda sets machine as it
// searches, so after success it points at the machine that has the bottle, and that machine's own
// name goes into mUsed.
void FloorPlayer::TakeBottle(const std::vector<const char*>& names) {
    std::shared_ptr<VBottleMachine> machine;
    auto standing = [&] {
        for (const char* name : names) {
            machine = std::dynamic_pointer_cast<VBottleMachine>(FindMachine(name));
            if (machine && machine->IsVisible() && machine->GetBottle() && machine->GetBottle()->IsVisible()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(Await(standing, kWork))
        << "no bottle stands in the " << names.front() << " machine; " << Situation();
    TakeFrom(machine, machine->GetBottle());
    if (!HasFatalFailure()) mUsed.insert(machine->GetName().c_str());
}

// Sauce can come from either sauce machine, whichever shows a bottle first; anything else comes
// from "drink".
std::vector<const char*> FloorPlayer::BottleMachines(const std::shared_ptr<VCarriable>& wanted) {
    if (wanted->GetName() == TString("sauce")) return {"sauce", "machine_sauce_2"};
    return {"drink"};
}

// Chocolates are made by recipe for this customer; anything else is a bottle.
void FloorPlayer::MakeTheWanted(const std::shared_ptr<VCustomer>& customer) {
    std::shared_ptr<VCarriable> wanted = customer->GetCurrentItem();
    ASSERT_NE(wanted, nullptr);
    if (std::shared_ptr<VChocolate> order = std::dynamic_pointer_cast<VChocolate>(wanted)) {
        Make(RecipeOf(order), customer);
    } else {
        TakeBottle(BottleMachines(wanted));
    }
}

// For chocolates, every recipe machine and its option button must be visible; for bottles, any one
// of the listed machines. ServeByHand and ServableCustomer use this to skip orders the floor
// cannot make yet.
bool FloorPlayer::CanMake(const std::shared_ptr<VCarriable>& wanted) {
    if (!wanted) return false;
    auto shown = [](const std::shared_ptr<VSprite>& sprite) { return sprite && sprite->IsVisible(); };
    std::shared_ptr<VChocolate> order = std::dynamic_pointer_cast<VChocolate>(wanted);
    if (!order) {
        std::vector<const char*> names = BottleMachines(wanted);
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return shown(FindMachine(name)); });
    }
    for (const auto& [name, option] : RecipeOf(order)) {
        std::shared_ptr<VMachine> machine = FindMachine(name.c_str());
        if (!shown(machine) || !shown(OptionButton(machine, option))) return false;
    }
    return true;
}

// Not a pure check: once the customer stops waiting, it bins whatever was made for them.
bool FloorPlayer::StillWaits(const std::shared_ptr<VCustomer>& customer) {
    if (customer->GetState() == VCustomer::kWaiting) return true;
    EmptyTheHands();
    return false;
}

// Bins one held item at a time until the hands are empty, the end-of-level window shows, or a
// fatal failure occurs.
void FloorPlayer::EmptyTheHands() {
    while (HeldItem() && !FindWindow("endlevel") && !HasFatalFailure()) ThrowAway(HeldItem());
}

// Clicks an arrived customer, expects the order, then loops while the customer waits with an item,
// because one customer can want several. It makes the item unless a fitting one is already held,
// and returns without collecting when the item can neither be held nor made. Money is collected
// after the loop, including from a customer who left.
void FloorPlayer::ServeByHand(const std::shared_ptr<VCustomer>& customer) {
    if (customer->GetState() == VCustomer::kArrived) {
        ASSERT_TRUE(Click(customer, "the customer"));
    }
    ExpectTheOrder(customer);
    while (customer->GetState() == VCustomer::kWaiting && customer->GetCurrentItem()) {
        if (!HeldFor(customer) && !CanMake(customer->GetCurrentItem())) return;
        if (!HeldFor(customer)) MakeTheWanted(customer);
        if (HasFatalFailure() || !StillWaits(customer)) return;
        HandOver(customer, customer, "the customer");
        if (HasFatalFailure()) return;
    }
    CollectMoney(customer);
}

// Returns the first active customer at a station in any state from kArrived through kWaiting, in
// the shop's list order.
std::shared_ptr<VCustomer> FloorPlayer::NextCustomer() {
    ShopWindow* shop = Shop();
    if (!shop) return nullptr;
    for (const std::shared_ptr<VCustomer>& customer : shop->GetActiveCustomers()) {
        int state = customer->GetState();
        if (customer->GetStation() && state >= VCustomer::kArrived && state <= VCustomer::kWaiting) return customer;
    }
    return nullptr;
}

// Takes orders from every arrived customer at a station without serving any of them.
void FloorPlayer::VisitTheArrived() {
    // A copy: customers come and go while the player visits.
    for (const std::shared_ptr<VCustomer>& customer : ShopWindow::CustomerList(Shop()->GetActiveCustomers())) {
        if (customer->GetStation() && customer->GetState() == VCustomer::kArrived) {
            ASSERT_TRUE(Click(customer, "the customer"));
            ExpectTheOrder(customer);
        }
    }
}

// Like NextCustomer, but a waiting customer is chosen only when CanMake accepts their order.
std::shared_ptr<VCustomer> FloorPlayer::ServableCustomer() {
    for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
        int state = customer->GetState();
        bool toVisit = state == VCustomer::kArrived || state == VCustomer::kOrdering;
        bool makeable = state == VCustomer::kWaiting && CanMake(customer->GetCurrentItem());
        if (customer->GetStation() && (toVisit || makeable)) return customer;
    }
    return nullptr;
}

std::shared_ptr<VDisplay> FloorPlayer::Shelf() { return std::dynamic_pointer_cast<VDisplay>(Station("station17")); }

// Waits until the item leaves the hands or the end-of-level window shows, then records in mBinned
// that the bin was used.
void FloorPlayer::ThrowAway(const std::shared_ptr<VCarriable>& item) {
    ASSERT_TRUE(Click(Station("station15"), "the bin"));
    ASSERT_TRUE(Await([&] { return !Holds(item) || FindWindow("endlevel"); }, kWork))
        << "the click on the bin at " << Describe(ScreenRect(Station("station15"), 0))
        << " did not take " << Named(item) << "; " << Situation();
    mBinned = true;
}

// Makes the airship's order with no customer, so only the day's end stops it early. The level
// total is read before the click, and the delivery must then hold exactly the made piece and raise
// that total.
void FloorPlayer::Deliver(const std::shared_ptr<VDelivery>& delivery) {
    std::shared_ptr<VChocolate> order = delivery->GetOrder();
    Make(RecipeOf(order));
    if (HasFatalFailure()) return;
    std::shared_ptr<VCarriable> made = HeldItem();
    int before = VValueManager::Get()->GetInt("current_level_total", 0);
    ASSERT_TRUE(Click(delivery, "the delivery station"));
    ASSERT_TRUE(Await([&] { return !Holds(made) && delivery->GetItem() == made; }, kWork))
        << "the click on the delivery station at " << Describe(ScreenRect(delivery, 0))
        << " did not box the airship's order " << Named(order) << " (the player "
        << (Holds(made) ? "still holds it" : "holds it no more") << ", the station in state "
        << delivery->GetDeliveryState() << (delivery->IsSuspended() ? ", held" : "") << ", the player at "
        << Describe(ScreenRect(Player(), 0)) << "); " << Situation();
    EXPECT_GT(VValueManager::Get()->GetInt("current_level_total", 0), before) << "the delivery booked nothing";
    mDelivered = true;
}

// Null unless the "prelevel" window is open and is a VPrelevelWindow.
VUpgradeList* FloorPlayer::UpgradeList() const {
    auto* shop = dynamic_cast<VPrelevelWindow*>(FindWindow("prelevel"));
    return shop ? shop->GetList() : nullptr;
}

// At rest means: the list is not settling, no tab shows its bought layer, and the tabs stack from
// 0 without gaps. With heights 40 and 60, the tabs must start at 0 and 40.
bool FloorPlayer::ListAtRest() const {
    VUpgradeList* list = UpgradeList();
    if (!list || list->IsSettling()) return false;
    int top = 0;
    for (const VUpgradeTab* tab : list->GetTabs()) {
        if (tab->GetShownLayer() == VUpgradeTab::kBoughtLayer || tab->GetRect().top != top) return false;
        top += tab->GetHeight();
    }
    return true;
}

// Scans the shelf rectangle on a kShelfScanStep grid. It skips points inside a shelved chocolate's
// rectangle and points the shelf's hit test rejects, and keeps the one nearest the centre by x
// plus y distance. With the centre at (100, 50), point (96, 52) is 6 away. A tie keeps the earlier
// point in row order. Returns false when no point qualifies.
bool FloorPlayer::FreePlaceOn(const std::shared_ptr<VDisplay>& shelf, TPoint& place) const {
    const TRect rect = ScreenRect(shelf, 0);
    std::shared_ptr<VSpriteManager> manager = shelf->GetRoot()->GetManager();
    if (!manager || IsEmpty(rect)) return false;
    std::vector<TRect> shelved;
    for (const std::shared_ptr<VChocolate>& chocolate : shelf->GetSlots()) {
        if (chocolate) shelved.push_back(ScreenRect(chocolate, -1));
    }
    const TPoint middle = Centre(rect);
    int nearest = INT_MAX;
    for (int y = rect.top; y < rect.bottom; y += kShelfScanStep) {
        for (int x = rect.left; x < rect.right; x += kShelfScanStep) {
            const TPoint point(x, y);
            bool covered = std::any_of(shelved.begin(), shelved.end(), [&](const TRect& r) { return r.Contains(point); });
            int distance = std::abs(x - middle.x) + std::abs(y - middle.y);
            // The distance test comes before HitTest, so the hit test runs only for points nearer
            // than the best so far.
            if (covered || distance >= nearest || !shelf->HitTest(point, manager->GetDrawState(), 1, 0)) continue;
            nearest = distance;
            place = point;
        }
    }
    return nearest != INT_MAX;
}

// Finds the place before reading on past tips, then clicks there. It waits until the very item is
// in a slot and out of the hands, has expired out of the hands, or the day is over.
void FloorPlayer::Shelve(const std::shared_ptr<VCarriable>& item) {
    std::shared_ptr<VDisplay> shelf = Shelf();
    ASSERT_NE(shelf, nullptr);
    BeforeAPlannedClick();
    TPoint place;
    ASSERT_TRUE(FreePlaceOn(shelf, place)) << "the shelf shows no place clear of its chocolates; " << Situation();
    if (!ReadOnPastAComingTip()) return;
    OnTheFloor([&] {
        ClickAt(ToWindow(place));
        return true;
    });
    // One that goes off on the way leaves the hands unshelved. The piece
    // itself is looked for: another going off meanwhile leaves the count.
    auto wentOff = [&] { return item->IsExpired() && !Holds(item); };
    auto onTheShelf = [&] {
        const auto& slots = shelf->GetSlots();
        return std::any_of(slots.begin(), slots.end(), [&](const auto& slot) { return slot == item; });
    };
    ASSERT_TRUE(Await([&] { return (onTheShelf() && !Holds(item)) || wentOff() || DayIsOver(); }, kWork))
        << "the click on the shelf at " << Describe(ScreenRect(shelf, 0)) << " did not shelve " << Named(item) << " ("
        << (Holds(item) ? "still held" : "held no more") << ", the shelf holding " << shelf->GetCount() << " of "
        << shelf->GetCapacity() << "); " << Situation();
}

// A chocolate whose freshness has reached 0 ends the wait unheld. mShelved stays true once any
// piece has come back into the hands.
void FloorPlayer::TakeFromTheShelf(const std::shared_ptr<VCarriable>& item) {
    ASSERT_TRUE(Click(item, "the shelved " + Named(item)));
    auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
    auto gone = [&] { return chocolate && chocolate->GetFreshness() <= 0; };
    ASSERT_TRUE(Await([&] { return Holds(item) || gone() || DayIsOver(); }, kWork))
        << "the click on the shelved " << Named(item) << " at " << Describe(ScreenRect(item, 0))
        << " did not give it back; " << Situation();
    mShelved = mShelved || Holds(item);
}

// Clicks the belt where it is drawn, then waits until the hands no longer hold the item and the
// belt carries something, or the day is over.
void FloorPlayer::PutOnTheBelt(const std::shared_ptr<VCarriable>& item) {
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    ASSERT_NE(belt, nullptr);
    BeforeAPlannedClick();
    if (!ReadOnPastAComingTip()) return;
    ASSERT_TRUE(OnTheFloor([&] { return ClickSpriteWhereDrawn(belt, "the belt"); }));
    ASSERT_TRUE(Await([&] { return (!Holds(item) && !belt->GetBelt().empty()) || DayIsOver(); }, kWork))
        << "the click on the belt at " << Describe(ScreenRect(belt, 0)) << " put nothing on it; " << Situation();
}
