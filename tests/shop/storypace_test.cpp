// The story's pace: a customer left alone waits long enough for a person to
// come, and later locations ask more through a fuller floor, not through
// less patience. Each location's floor is set up from the map, and every
// level of it read from its shipped file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/level/customerdata.h"
#include "game/values/valuemanager.h"
#include "tests/shop/locationcontenttesting.h"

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

TEST_F(LocationContentTest, NoStoryCustomerLeavesSoonerThanFiftySecondsAfterArrivingAndLaterLocationsAreBusier) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    std::vector<double> arrivalsPerMinute;
    for (int last = kLevelsPerLocation; last <= kLevels; last += kLevelsPerLocation) {
        VLevelManager::Get()->SetCurrentLevel(last);
        ShopWindow* shop = OpenFromTheMap(last);
        ASSERT_NE(shop, nullptr) << mLog.Text();
        double arrivals = 0.0;
        for (int number = last - kLevelsPerLocation + 1; number <= last; ++number) {
            std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            for (const auto& customer : level->GetCustomers()) {
                EXPECT_GE(UnattendedWait(*shop->GetCustomerVendor(), *level, customer), kLeastUnattendedWait)
                    << "level " << number << ", a " << customer->GetType().c_str();
            }
            double minutes = level->GetMinutes() + level->GetSeconds() / 60.0;
            arrivals += level->GetCustomers().size() / minutes / kLevelsPerLocation;
        }
        arrivalsPerMinute.push_back(arrivals);
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
    // The first location teaches; from the second on each is busier.
    for (size_t location = 2; location < arrivalsPerMinute.size(); ++location) {
        EXPECT_GT(arrivalsPerMinute[location], arrivalsPerMinute[location - 1])
            << "customers a minute, location " << location + 1 << " against the one before";
    }
}

}  // namespace
