// A player who plays a whole level, by input
// only: before a story level it shops as a person does (what the level's
// own orders need first, then the rest while the money lasts, never what
// no order of the level can use), then it takes the customers in the order they came, makes each
// order on the floor's machines, serves and collects; it boxes the
// airship's orders when nobody waits, keeps what was made for one who left
// on the shelf for a later order, and puts on the belt what the shelf has
// no room for. Its pace is the level time between its clicks; a careless
// player lets every third customer go, and one who slips now and then
// wastes a click on an empty spot of the floor or makes the wrong piece.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/playthrough/player.h"

class VDelivery;
class VQuest;

struct PlayStyle {
    const char* name;
    // Level time between two clicks (ms).
    uint32_t reaction;
    // Every third customer to come is left to go.
    bool letsEveryThirdGo;
    // Before every so many clicks it planned on the floor, one click is
    // wasted on an empty spot of it; 0 for never.
    int wastesAClickEvery = 0;
    // Every so many pieces made for customers, one is made wrong; 0 for
    // never.
    int makesAWrongPieceEvery = 0;
};

inline constexpr PlayStyle kRelaxed{"relaxed", 2500, false};
inline constexpr PlayStyle kSteady{"steady", 1500, false};
inline constexpr PlayStyle kSteadyCareless{"steady-careless", 1500, true};
inline constexpr PlayStyle kQuick{"quick", 600, false};
// A person's pace: slower than a program that plans every move.
inline constexpr PlayStyle kPerson{"person", 3500, false};
// A slower person.
inline constexpr PlayStyle kSlow{"slow", 4000, false};
// A person who slips now and then, as people do.
inline constexpr PlayStyle kSlips{"slips", 3500, false, 8, 15};
// A newcomer meeting each machine as it comes: the slow pace, and the slips.
inline constexpr PlayStyle kNewcomer{"newcomer", 4000, false, 8, 15};

// The style's name as a test's name may spell it ("steady_careless").
std::string TestNameOf(const PlayStyle& style);

// The ninth days of the last two locations: full floors the balance cases
// play besides each location's second and eighth level.
inline constexpr int kLateNinthDays[] = {49, 59};

// The levels before which the campaign keeps its player's file: each
// location's first, second, fifth and eighth, the last two locations'
// ninth, and every level of the first location, where a newcomer meets each
// machine as it comes.
std::vector<int> PlayerFileLevels();
// The player's file the campaign's run of that style kept before the level:
// the run's bank, purchases, side goals, episodes and tips as they stood.
std::filesystem::path PlayerFileBefore(int level, const PlayStyle& style);

// A side goal running in a day.
struct SideGoalDay {
    // The quest's name label ("quest_regulars").
    std::string name;
    bool met = false;
    // What the quest board shows at the day's end; a worth holds the day's
    // takings and the rewards, banked.
    std::string progress;
};

// What a day's play came to.
struct DayResult {
    int level = 0;
    int served = 0;
    int lost = 0;
    int takings = 0;
    // The location's bank at the day's end: a pass banked the takings.
    int bank = 0;
    // The location's bank as the day's shop opened, and once it was left.
    int bankBeforeShop = 0;
    int bankAfterShop = 0;
    // The part of the takings the combos paid.
    int combos = 0;
    // The airship's orders boxed.
    int boxes = 0;
    int goal = 0;
    int mastery = 0;
    // Not completed, passed or mastered, as the level manager records it.
    int status = 0;
    std::vector<SideGoalDay> sideGoals;
    // The orders customers showed that the floor had no machine or option
    // for, each followed by "; ".
    std::string unfitOrders;
    // Level time played (ms).
    uint32_t lasted = 0;
    // The most customers who stood at the counters at once.
    int mostAtCounters = 0;
    // The orders the player saw: the customers who ordered, those who
    // ordered two items or more, the chocolates ordered and their layers.
    int orders = 0;
    int twoItemOrders = 0;
    int chocolates = 0;
    int layers = 0;
    // The clicks the player wasted and the wrong pieces it made.
    int slips = 0;
};

int SideGoalsMet(const DayResult& day);
// "mastered", "passed" or "failed".
const char* ResultName(const DayResult& day);
// The level of the first day that met the named side goal; 0 when none did.
int SideGoalMetAt(const std::vector<DayResult>& days, const std::string& name);
// A line a day: the level, its customers, takings and result, and the
// progress of each side goal running.
std::string DescribeRun(const std::vector<DayResult>& days);

class LevelPlayer : public FloorPlayer {
protected:
    void SetUp() override;

    // The player of that style, set up by the file the campaign's run kept
    // before the level, plays the level from the map.
    DayResult PlayStoryLevel(int level, const PlayStyle& style);
    // A first run from a location's first level with an empty bank, by a
    // player who read the tips: day after day as the story leads, Next on
    // the end dialog and the map's next globe, a failed level played again,
    // until the last level is passed or the days so far answer true to done.
    // Before each day, BeforeTheDay; after it, AfterTheDay.
    std::vector<DayResult> PlayFirstRun(int first, int last, const PlayStyle& style,
                                        const std::function<bool(const std::vector<DayResult>&)>& done);
    // The same run from the player's file the campaign's run of that style
    // kept before the level.
    std::vector<DayResult> PlayOnFrom(int level, int last, const PlayStyle& style,
                                      const std::function<bool(const std::vector<DayResult>&)>& done);
    // A new player plays the first location of the endless mode of that
    // difficulty until it ends or the level time runs past the limit.
    DayResult PlayEndless(const char* difficulty, const PlayStyle& style, uint32_t limit);

    // The level's globe is open on the map, its day next; the player's file
    // holds the run so far. Nothing unless overridden.
    virtual void BeforeTheDay(int /*level*/) {}
    // The day has ended, its dialog showing. Nothing unless overridden.
    virtual void AfterTheDay(const DayResult& /*day*/) {}
    // The shop before the level and the level's episodes, up to its floor.
    void ReachTheFloor();
    // The level time serving the customer takes the player (ms).
    uint32_t TimeNeeded(const std::shared_ptr<VCustomer>& customer) const;
    // The level time making the chocolate takes the player, the walks
    // included (ms).
    uint32_t TimeToMake(const std::shared_ptr<VChocolate>& chocolate) const;
    // The item the customer wants now made, every so many pieces wrongly
    // where the style slips.
    virtual void MakeFor(const std::shared_ptr<VCustomer>& customer);
    // Where the style slips, every so many planned clicks one is wasted
    // first.
    void BeforeAPlannedClick() override;

private:
    // The game started with the player's file in place: the days from the
    // map, each level as the story leads, until the last is passed or done.
    std::vector<DayResult> PlayTheStoryOn(int first, int last,
                                          const std::function<bool(const std::vector<DayResult>&)>& done);
    // The level's globe on the map open: the shop, the day played, the end
    // dialog.
    DayResult PlayTheLevelFromTheMap(int level);
    // Each category of the shop in its order: the upgrades the level's
    // orders ask for first, then the others in the list's order while the
    // money lasts; none that no order of the level can use.
    void ShopAsAPersonDoes();
    // The list's affordable tabs, in the order a person buys them.
    std::vector<TString> TabsToBuy() const;
    // The tab's buy button brought into the list's view by the wheel, then
    // pressed; the upgrade is owned.
    void BuyTab(const TString& name);
    // Until the end dialog or the level time limit.
    void PlayTheDay(uint32_t limit);
    // The customer's order, item by item, from the shelf or the machines.
    void Serve(const std::shared_ptr<VCustomer>& customer);
    // What the hands hold for nobody: on the shelf while it has room, else
    // onto the belt when it is a fresh chocolate, else into the bin.
    void PutAwayTheHeld();
    // The shelved item the customer wants now; empty when none.
    static std::shared_ptr<VCarriable> ShelvedFor(const std::shared_ptr<VCustomer>& customer);
    // Numbers the customers as they come; true for one the player serves.
    bool Cared(const std::shared_ptr<VCustomer>& customer);
    // The first customer to come who is at a counter to be served and
    // looks patient enough to wait for the order; else the most patient.
    std::shared_ptr<VCustomer> FirstToServe(const std::shared_ptr<VCustomer>& besides = nullptr);
    // While a machine works: the customers who came are visited, so they
    // order, the money left is collected, and the mixer starts on the next
    // customer's order once the one served no longer needs it.
    void RunErrands(const std::shared_ptr<VMachine>& working) override;
    void StartTheNextMix();
    // The level time the customer's face shows it will wait (ms), from how
    // fast its patience drained since it was first seen.
    uint32_t TimeLeft(const std::shared_ptr<VCustomer>& customer);
    // What the customer still wants: the item it shows and those after it.
    static std::vector<std::shared_ptr<VCarriable>> ItemsWanted(const std::shared_ptr<VCustomer>& customer);
    // Counts the orders, their items and layers, and those the floor cannot
    // make, once per customer.
    void CheckTheOrders();
    bool DayOver() const { return DayIsOver() || mQuit; }
    // The airship's order waits in its bubble, and its mood shows time
    // enough left to make it; not while one is boxed.
    bool AirshipOrderToBox(const std::shared_ptr<VDelivery>& delivery) const;
    // The level time a machine's step takes the player, the walks included
    // (ms).
    uint32_t Step() const;
    // The airship's order made and brought to the bench while it waits.
    void Box(const std::shared_ptr<VDelivery>& delivery);
    DayResult Result() const;
    // Counts the customers standing at the counters.
    void Watch() override;
    // One step of the recipe, from the last, given another option the
    // floor shows: a misread order. False when no step has another.
    static bool MisreadAStep(Recipe& steps);
    // A click on an empty spot of the floor near the player, or, where none
    // shows, the time one takes.
    void WasteAClick();
    // The point of the floor nearest the player where a click meets neither
    // a thing on the floor nor a window over it. False when none.
    bool EmptySpotOfTheFloor(TPoint& spot) const;
    static bool EmptyFloorAt(const TPoint& point);
    // A wasted click is held back once something comes onto its spot.
    bool StillWanted() const override;

    // What the player remembers of the days before is forgotten.
    void BeginTheDay();

    // What the player remembers of each customer, held by the customer
    // itself: one who left may leave its address to one who comes later.
    template <typename Memory>
    using PerCustomer = std::map<std::weak_ptr<VCustomer>, Memory, std::owner_less<std::weak_ptr<VCustomer>>>;

    PlayStyle mStyle = kSteady;
    PerCustomer<int> mArrivals;
    PerCustomer<bool> mOrdersChecked;
    // A customer's patience as last seen and how fast it drains.
    struct Sighting {
        uint32_t time;
        float patience;
        float drain;
    };
    PerCustomer<Sighting> mSightings;
    bool mOnErrands = false;
    std::shared_ptr<VCustomer> mServing;
    std::string mUnfitOrders;
    DayResult mOrdersSeen;
    // The side goals running in the level.
    std::vector<std::shared_ptr<VQuest>> mSideGoals;
    int mLevel = 0;
    uint32_t mLevelStart = 0;
    int mBankBeforeShop = 0;
    int mBankAfterShop = 0;
    int mMostAtCounters = 0;
    // Counted over the whole run, so that a replayed run slips alike: the
    // clicks planned on the floor and the pieces made for customers.
    int mPlannedClicks = 0;
    int mPiecesForCustomers = 0;
    int mSlips = 0;
    // The spot of the click being wasted; empty when none is.
    std::optional<TPoint> mWastedSpot;
};
