// The story's pace: a customer left alone waits long enough for a person to
// come, and later locations ask more through richer orders, not through a
// fuller floor or less patience: the orders of each location from the third
// on take more machine steps than the one before, and a steady player who
// serves the customers one after another as they came never finds more than
// four at the counters (the person's own count is the campaign's). Each location's floor is set
// up from the map, and every level of it read from its shipped file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/level/customerdata.h"
#include "game/values/valuemanager.h"
#include "tests/startup/locationcontenttesting.h"

namespace {

// A customer nobody attends to waits at least this long (ms).
const float kLeastUnattendedWait = 50000.0f;
const float kFullPatience = 100.0f;

// The time a full patience lasts the level's customer of that definition
// on the floor set up now: its kind's drain, or the level's own for it,
// times the player's modifier and the level's, which a level load sets to
// the level file's customer decay plus one (ms).
float UnattendedWait(VCustomerVendor& vendor, const ZqLevel& level, const std::shared_ptr<VCustomerData>& data) {
    std::shared_ptr<VCustomer> customer = vendor.CreateCustomer(data->GetType());
    if (!customer) return 0.0f;
    customer->SetDefinition(data);
    float levelDecay = level.GetCustomerDecay() > 0 ? level.GetCustomerDecay() + 1 : 1.0f;
    float drain = customer->GetDecayRate() * VValueManager::Get()->GetReal("patience_decay_modifier", 1.0f) * levelDecay;
    return kFullPatience / drain;
}

// A player's time at the counters (ms): the visit for the order, each
// machine's step with the walks, the hand-over and the money, as the
// campaign's steady player (a click every 1.5 s) takes it.
struct Pace {
    float visit;
    float step;
    float handOver;
};
const Pace kSteadyPace{5000.0f, 6000.0f, 4000.0f};
const size_t kCounters = 6;
// The most customers at the counters at once on any day.
const int kFullest = 4;

// The machine steps of an order: the mixer, the press and one for each
// further layer; a sauce or a drink is one. A customer who comes without
// an order gets one of one to the level's most layers, evenly.
float StepsOfTheOrders(const VCustomerData& customer, int levelLayers) {
    if (customer.GetOrders().empty()) return 1.0f + (1.0f + static_cast<float>(levelLayers)) / 2.0f;
    float steps = 0.0f;
    for (const VChocolateSpec& order : customer.GetOrders()) {
        const bool chocolate = order.kind != 1 && order.kind != 2;
        steps += chocolate ? 1.0f + static_cast<float>(order.layers > 0 ? order.layers : levelLayers) : 1.0f;
    }
    return steps;
}

// When a customer of the level comes to the counters (ms): the middle of
// its arrival window.
float ArrivalOf(const VCustomerData& customer, float levelTime) {
    const float end = customer.GetEnd() < 100.0f ? customer.GetEnd() : customer.GetStart();
    return (customer.GetStart() + end) / 2.0f / 100.0f * levelTime;
}

// The most customers at the counters at once when a player of that pace
// serves them one after another as they came, each its order's time; one
// the player reaches no sooner than its patience lasts has left by then.
// waits: each customer's unattended wait (ms), in the level's order.
int MostAtTheCounters(const ZqLevel& level, const std::vector<float>& waits, const Pace& pace) {
    const float levelTime = 1000.0f * static_cast<float>(level.GetMinutes() * 60 + level.GetSeconds());
    std::vector<std::pair<float, size_t>> arrivals;
    for (size_t i = 0; i < level.GetCustomers().size(); ++i) {
        arrivals.emplace_back(ArrivalOf(*level.GetCustomers()[i], levelTime), i);
    }
    std::sort(arrivals.begin(), arrivals.end());
    // +1 as a customer comes, -1 as one goes; a going sorts first at a tie.
    std::vector<std::pair<float, int>> moves;
    float playerFree = 0.0f;
    for (const auto& [arrival, i] : arrivals) {
        const float service = std::max(arrival, playerFree);
        float leaving = arrival + waits[i];
        if (service < leaving) {
            const float steps = StepsOfTheOrders(*level.GetCustomers()[i], level.GetMaxLayers());
            leaving = service + pace.visit + steps * pace.step + pace.handOver;
            playerFree = leaving;
        }
        moves.emplace_back(arrival, 1);
        moves.emplace_back(leaving, -1);
    }
    std::sort(moves.begin(), moves.end());
    int standing = 0;
    int most = 0;
    for (const auto& move : moves) {
        standing += move.second;
        most = std::max(most, standing);
    }
    return std::min(most, static_cast<int>(kCounters));
}

// The machine steps of the level's orders, each customer's as
// StepsOfTheOrders counts them.
float StepsOfTheLevel(const ZqLevel& level) {
    float steps = 0.0f;
    for (const auto& customer : level.GetCustomers()) steps += StepsOfTheOrders(*customer, level.GetMaxLayers());
    return steps;
}

TEST_F(LocationContentTest, NoStoryCustomerLeavesSoonerThanFiftySecondsAndLaterLocationsAskRicherOrdersNotAFullerFloor) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    std::vector<double> stepsPerOrder;
    for (int last = kLevelsPerLocation; last <= kLevels; last += kLevelsPerLocation) {
        VLevelManager::Get()->SetCurrentLevel(last);
        ShopWindow* shop = OpenFromTheMap(last);
        ASSERT_NE(shop, nullptr) << mLog.Text();
        double steps = 0.0;
        size_t customers = 0;
        for (int number = last - kLevelsPerLocation + 1; number <= last; ++number) {
            std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            std::vector<float> waits;
            for (const auto& customer : level->GetCustomers()) {
                waits.push_back(UnattendedWait(*shop->GetCustomerVendor(), *level, customer));
                EXPECT_GE(waits.back(), kLeastUnattendedWait)
                    << "level " << number << ", a " << customer->GetType().c_str();
            }
            EXPECT_LE(MostAtTheCounters(*level, waits, kSteadyPace), kFullest)
                << "customers at the counters at once on level " << number;
            steps += StepsOfTheLevel(*level);
            customers += level->GetCustomers().size();
        }
        stepsPerOrder.push_back(steps / static_cast<double>(customers));
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
    // The first location teaches; from the second on each asks more.
    for (size_t location = 2; location < stepsPerOrder.size(); ++location) {
        EXPECT_GT(stepsPerOrder[location], stepsPerOrder[location - 1])
            << "machine steps a customer, location " << location + 1 << " against the one before";
    }
}

}  // namespace
