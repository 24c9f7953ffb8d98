// A player who plays a whole level, by input
// only: before a story level it buys what its savings afford in the shop's
// order, then it takes the customers in the order they came, makes each
// order on the floor's machines, serves and collects; it boxes the
// airship's orders when nobody waits, keeps what was made for one who left
// on the shelf for a later order, and puts on the belt what the shelf has
// no room for. Its pace is the level time between its clicks; a careless
// player lets every third customer go.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
};

inline constexpr PlayStyle kSteady{"steady", 1500, false};
inline constexpr PlayStyle kSteadyCareless{"steady-careless", 1500, true};
inline constexpr PlayStyle kQuick{"quick", 600, false};

// The style's name as a test's name may spell it ("steady_careless").
std::string TestNameOf(const PlayStyle& style);

// What a day's play came to.
struct DayResult {
    int served = 0;
    int lost = 0;
    int takings = 0;
    // The part of the takings the combos paid.
    int combos = 0;
    // The airship's orders boxed.
    int boxes = 0;
    int goal = 0;
    int mastery = 0;
    // Not completed, passed or mastered, as the level manager records it.
    int status = 0;
    int sideGoals = 0;
    int sideGoalsMet = 0;
    // The orders customers showed that the floor had no machine or option
    // for, each followed by "; ".
    std::string unfitOrders;
    // Level time played (ms).
    uint32_t lasted = 0;
};

class LevelPlayer : public FloorPlayer {
protected:
    void SetUp() override;

    // A returning player who passed the levels before, each at its goal,
    // plays the level from the map.
    DayResult PlayStoryLevel(int level, const PlayStyle& style);
    // A new player plays the first location of the endless mode of that
    // difficulty until it ends or the level time runs past the limit.
    DayResult PlayEndless(const char* difficulty, const PlayStyle& style, uint32_t limit);

private:
    // Each category of the shop in its order, everything affordable bought.
    void BuyWhatTheSavingsAfford();
    // The shop before the level and the level's episodes, up to its floor.
    void ReachTheFloor();
    // Until the end dialog or the level time limit.
    void PlayTheDay(uint32_t limit);
    // The customer's order, item by item, from the shelf or the machines.
    void Serve(const std::shared_ptr<VCustomer>& customer);
    // What the hands hold for nobody: on the shelf while it has room, else
    // onto the belt when it is a chocolate, else into the bin.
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
    // The level time serving the customer takes the player (ms).
    uint32_t TimeNeeded(const std::shared_ptr<VCustomer>& customer) const;
    // Counts the orders the floor cannot make, once per customer.
    void CheckTheOrders();
    bool DayOver() const { return DayIsOver() || mQuit; }
    // The airship's order waits in its bubble, and its mood shows time
    // enough left to make it; not while one is boxed.
    bool AirshipOrderToBox(const std::shared_ptr<VDelivery>& delivery) const;
    // The level time a machine's step takes the player, the walks included,
    // and making the chocolate takes (ms).
    uint32_t Step() const;
    uint32_t TimeToMake(const std::shared_ptr<VChocolate>& chocolate) const;
    // The airship's order made and brought to the bench while it waits.
    void Box(const std::shared_ptr<VDelivery>& delivery);
    DayResult Result() const;

    PlayStyle mStyle = kSteady;
    std::map<const VCustomer*, int> mArrivals;
    std::map<const VCustomer*, bool> mOrdersChecked;
    // A customer's patience as last seen and how fast it drains.
    struct Sighting {
        uint32_t time;
        float patience;
        float drain;
    };
    std::map<const VCustomer*, Sighting> mSightings;
    bool mOnErrands = false;
    std::shared_ptr<VCustomer> mServing;
    std::string mUnfitOrders;
    // The side goals running in the level.
    std::vector<std::shared_ptr<VQuest>> mSideGoals;
    int mLevel = 0;
    uint32_t mLevelStart = 0;
};
