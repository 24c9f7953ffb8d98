// What a player does on the shop floor, by input only: visit a customer,
// make the order on the floor's machines, hand it over, collect the money,
// throw away, shelve, put on the belt and box the airship's order. Each
// click aims at the thing on the screen and waits for the game to answer;
// a tip that comes up meanwhile is read on when tips go by.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/playthrough/playthrough.h"

class VChocolate;
class VCounter;
class VDelivery;
class VDisplay;
class VUpgradeList;

class FloorPlayer : public PlayThrough {
protected:
    // A machine's work, a walk across the floor.
    static constexpr uint32_t kWork = 20000;

    static std::shared_ptr<VChocolate> OrderOf(const std::shared_ptr<VCustomer>& customer);

    // The wanted item is drawn inside the cloud of the bubble it hangs in.
    void ExpectOrderInItsCloud(const std::shared_ptr<VCustomer>& customer);
    // The carried item is drawn at the player.
    void ExpectCarried(const std::shared_ptr<VCarriable>& item);
    // The counter as it shows: its top and the piece of the counter row
    // behind it.
    TRect CounterRect(const std::shared_ptr<VCounter>& station) const;

    // Where tips go by, the tips coming up are read on before a click, one
    // after another: each takes the input while it shows. False, with a
    // failure, when a tip shows no Next to read on or they never end.
    bool ReadOnPastAComingTip();
    // The clicks the floor took so far.
    static int TakenClicks();
    // Before each click the player planned on the floor; nothing unless
    // overridden.
    virtual void BeforeAPlannedClick() {}
    // Where tips go by, a tip that comes up as the hand clicks (an
    // airship's) takes the click: once it is read on, the player clicks
    // again.
    bool Click(const std::shared_ptr<VSprite>& sprite, const std::string& what);
    // A click on the floor is held back once the end dialog shows: it
    // would land on the dialog's buttons.
    bool StillWanted() const override;
    // The click aimed at a thing on the floor: held back once the day is
    // over.
    bool OnTheFloor(const std::function<bool()>& click);
    // Waits on the game; where tips go by, a tip that comes meanwhile is
    // read on first, as a player reads on past it.
    bool Await(const std::function<bool()>& condition, uint32_t limit);

    // The customer orders once visited; the order shows in the bubble.
    void ExpectTheOrder(const std::shared_ptr<VCustomer>& customer);
    static bool Holds(const std::shared_ptr<VCarriable>& item);
    // The player has walked to the floor's point of that name and stands
    // there idle, turned to face the room.
    static bool RestsAt(const char* point);
    // The item hangs from the player's arms, where the hands carry it.
    static bool HangsOnThePlayer(const std::shared_ptr<VCarriable>& item);
    // The option's button: the player goes over and the machine starts.
    void ChooseOption(const std::shared_ptr<VMachine>& machine, int option);
    // The machine's work, then the product waiting in it; the player runs
    // its errands meanwhile.
    void WaitForWork(const std::shared_ptr<VMachine>& machine);
    // What a player does while the machine works; nothing unless overridden.
    virtual void RunErrands(const std::shared_ptr<VMachine>& /*working*/) {}
    // The finished piece stands on the machine, clear of its option buttons.
    void ExpectThePieceOnThePlate(const std::shared_ptr<VMachine>& machine);
    // A click on the machine: the player takes its product (what it holds,
    // or the given one) into the hands.
    void TakeFrom(const std::shared_ptr<VMachine>& machine, std::shared_ptr<VCarriable> product = nullptr);
    // The held item the customer wants now; empty when none.
    static std::shared_ptr<VCarriable> HeldFor(const std::shared_ptr<VCustomer>& customer);
    static std::string Named(const std::shared_ptr<VCarriable>& item);
    // A click on the target (the customer or the counter) hands the wanted
    // item over; once the order is whole the customer pays, and the coins
    // lie on the counter.
    void HandOver(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VSprite>& target,
                  const std::string& what);
    // The level has ended and its end dialog shows or is coming: the floor
    // takes no more clicks, and what was under way stays undone.
    bool DayIsOver() const;
    // Taken already: by the shop after closing time, or by the player on
    // a visit to the counter for another customer's sake.
    static bool Collected(const std::shared_ptr<VCustomer>& customer);
    void CollectMoney(const std::shared_ptr<VCustomer>& customer);

    using Recipe = std::vector<std::pair<std::string, int>>;
    // The machines that build the ordered chocolate, in their order, each
    // with the option to choose: the mixer's chocolate type, the
    // ingredient, the press's shape or the infusion, the topping.
    static Recipe RecipeOf(const std::shared_ptr<VChocolate>& order);
    // Each machine of the steps in turn: its option, its work, its product
    // taken into the hands; no further once the customer it is for leaves.
    // A machine that already makes or holds the step's option is not
    // started again; one that holds another product is emptied first.
    void Make(const Recipe& steps, const std::shared_ptr<VCustomer>& forWhom = nullptr);
    // The bottle standing in the first of the machines that has one.
    void TakeBottle(const std::vector<const char*>& names);
    // The machines whose bottles the wanted item is.
    static std::vector<const char*> BottleMachines(const std::shared_ptr<VCarriable>& wanted);
    // The item the customer wants now, made and held.
    void MakeTheWanted(const std::shared_ptr<VCustomer>& customer);
    // The floor shows a machine for each step of the wanted item, with the
    // button of the step's option: a location's dearest options come only
    // with the next level.
    static bool CanMake(const std::shared_ptr<VCarriable>& wanted);
    // A customer out of patience while the order was made leaves: what was
    // made goes into the bin.
    bool StillWaits(const std::shared_ptr<VCustomer>& customer);
    // What the hands hold goes into the bin, unless the day ends first: the
    // level ends once the last customer has gone.
    void EmptyTheHands();
    // Visit, each item of the order made, served, and the money.
    void ServeByHand(const std::shared_ptr<VCustomer>& customer);
    // The customers at their counters who have not been served.
    static std::shared_ptr<VCustomer> NextCustomer();
    // Every customer who has arrived is visited, so the orders show.
    void VisitTheArrived();
    // A customer at a counter to visit, or one waiting for what the floor
    // can make.
    static std::shared_ptr<VCustomer> ServableCustomer();

    static std::shared_ptr<VDisplay> Shelf();
    // The point of the shelf's own image nearest its centre that no
    // shelved chocolate covers: a click on a shelved one would fetch it.
    // False when they cover it all.
    bool FreePlaceOn(const std::shared_ptr<VDisplay>& shelf, TPoint& place) const;
    // A click on a free place of the shelf puts the held item on it,
    // unless the day ends first.
    void Shelve(const std::shared_ptr<VCarriable>& item);
    // A click on the shelved item sends the player to fetch it, unless it
    // goes off or the day ends first.
    void TakeFromTheShelf(const std::shared_ptr<VCarriable>& item);
    // The held item thrown into the bin.
    void ThrowAway(const std::shared_ptr<VCarriable>& item);
    // The airship's order made and brought to the delivery station, which
    // boxes it.
    void Deliver(const std::shared_ptr<VDelivery>& delivery);
    // A click where the belt shows puts the held chocolate on it.
    void PutOnTheBelt(const std::shared_ptr<VCarriable>& item);

    // The upgrade shop's list before a level; empty when it is not shown.
    VUpgradeList* UpgradeList() const;
    // The list's tabs lie one under the other from its top, none bought
    // and waiting to leave, and its view has settled: nothing slides into a
    // bought one's place.
    bool ListAtRest() const;

    // Set by a case that reads on past the tips that come.
    bool mTipsGoBy = false;
    // Set by a case where customers may run out of patience before the
    // player comes to them.
    bool mPatienceRunsOut = false;
    // The option each machine was last started with.
    std::map<std::string, int> mStarted;
    // The machines whose products were taken.
    std::set<std::string> mUsed;
    bool mShelved = false;
    bool mBinned = false;
    bool mDelivered = false;

private:
    bool mClickingTheFloor = false;
};
