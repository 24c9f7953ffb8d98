// The shipped levels of the first location, the goals of all sixty and the
// location's upgrade catalogue, as the build leaves them in its assets: the
// story opens orders level by level without the shop, and every fixed order
// can be made with what its level owns.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "game/chocolates/chocolatevendor.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/values/valuemanager.h"
#include "tests/chocolates/chocolatetesting.h"
#include "tests/level/leveltesting.h"

namespace {

// The first location's upgrade catalogue, shipped in SetUp and loaded by the story and catalogue
// tests.
const char kGrytvikenCatalogue[] = "locations/grytviken/upgrades.xml";

// Reads the whole file below the build's asset directory. A missing file yields an empty string,
// which every caller treats as a failure.
std::string ReadAsset(const std::string& name) {
    std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class LevelContentTest : public LevelTestBase {
protected:
    // Copies the first location's ten levels, the goals, the catalogue, the values and the English
    // strings into the test files. It registers the strings so labels can be looked up.
    void SetUp() override {
        LevelTestBase::SetUp();
        for (int level = 1; level <= 10; ++level) Ship(LevelFile(level));
        for (const char* name : {"levels/goals.xml", kGrytvikenCatalogue, "values.xml"}) Ship(name);
        Ship("strings/en/strings.xml");
        ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    }

    // Asserts before AddFile, so a missing asset stops the test instead of adding an empty file.
    void Ship(const std::string& name) {
        std::string bytes = ReadAsset(name);
        ASSERT_FALSE(bytes.empty()) << name;
        AddFile(name, bytes);
    }

    // Two digits, so level 7 reads "levels/level07.xml".
    static std::string LevelFile(int level) {
        return TString::Format("levels/level%02d.xml", level).c_str();
    }

    // The station upgrades owned on the level, as the story sets it up.
    std::set<std::string> OwnedOn(int level) {
        auto upgrades = VUpgradeManager::Get();
        // Selecting the location for the level applies that level's story grants. Owned names are
        // read back in lower case, such as "kmixer1".
        upgrades->SelectLocation(level, kGrytvikenCatalogue, -1, level, nullptr);
        std::set<std::string> owned;
        for (const auto& [name, upgrade] : upgrades->GetCategory("station")) {
            if (upgrade->IsOwned()) owned.insert(name.c_str());
        }
        return owned;
    }
};

// Each location opens a new floor and a bank of its own, so its first goal
// may ask less than the last location's last.
TEST_F(LevelContentTest, SixtyLevelsHaveGoalsRisingThroughEachLocationBelowTheirMastery) {
    auto levels = VLevelManager::Get();
    for (int level = 1; level <= VLevelManager::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // Levels 1, 1 + kLevelsPerLocation and so on start a location and need only a positive
        // goal. Every other goal must exceed the one before it.
        bool opensLocation = (level - 1) % VLevelManager::kLevelsPerLocation == 0;
        EXPECT_GT(levels->GetGoalScore(level), opensLocation ? 0 : levels->GetGoalScore(level - 1));
        EXPECT_GT(levels->GetMasteryScore(level), levels->GetGoalScore(level));
    }
    // A level past the last has no goal.
    EXPECT_EQ(levels->GetGoalScore(61), 0);
}

// A level file's customer decay from which the level drains patience
// faster than the customers' kinds do.
constexpr float kPatienceDrainingDecay = 0.1f;

TEST_F(LevelContentTest, TheFirstLocationsLevelsAreWhole) {
    auto levels = VLevelManager::Get();
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE(number);
        auto level = ZqLevel::Create(number, LevelFile(number).c_str());
        EXPECT_STREQ(level->GetLocation().c_str(), "grytviken");
        EXPECT_GT(level->GetName().Length(), 0);
        EXPECT_EQ(level->GetName().Find("#####"), -1) << level->GetName().c_str();
        EXPECT_GE(level->GetMinutes(), 2);
        // Long enough for a newcomer, and within six minutes.
        EXPECT_LE(level->GetMinutes() * 60 + level->GetSeconds(), 6 * 60);
        EXPECT_EQ(level->GetGoal(), static_cast<float>(levels->GetGoalScore(number)));
        EXPECT_EQ(level->GetMastery(), static_cast<float>(levels->GetMasteryScore(number)));
        // Only levels 1 to 3 hold one layer, and chocolate decays from level 6 onward.
        EXPECT_EQ(level->GetMaxLayers() == 1, number <= 3);
        EXPECT_EQ(level->GetChocolateDecay() > 0, number >= 6);
        // The first five drain patience at the kinds' own pace; each sets
        // the level's decay all the same, so none keeps a later level's.
        EXPECT_GT(level->GetCustomerDecay(), 0.0f);
        EXPECT_EQ(level->GetCustomerDecay() >= kPatienceDrainingDecay, number >= 6);

        const auto& customers = level->GetCustomers();
        EXPECT_GE(customers.size(), 4u);
        EXPECT_LE(customers.size(), 12u);
        int withStation = 0;
        int withOrder = 0;
        for (const auto& customer : customers) {
            EXPECT_GT(customer->GetType().Length(), 0);
            EXPECT_GE(customer->GetStart(), 0.0f);
            EXPECT_LE(customer->GetStart(), 100.0f);
            // Counts customers sent to a station and customers with at least one fixed order. Each
            // level needs at least one of both.
            withStation += customer->GetStation().Length() > 0;
            withOrder += !customer->GetOrders().empty();
        }
        EXPECT_GT(withStation, 0);
        EXPECT_GT(withOrder, 0);
    }
}

TEST_F(LevelContentTest, TheStoryOpensOrdersStepByStepWithoutTheShop) {
    std::set<std::string> before;
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE(number);
        std::set<std::string> owned = OwnedOn(number);
        if (number == 1) {
            // The bin comes first: it frees full hands.
            EXPECT_EQ(owned, (std::set<std::string>{"kdisposal", "kmixer1", "kpress1"}));
        }
        // Each level's set must contain the previous one and be strictly larger, so every level
        // adds at least one upgrade.
        EXPECT_TRUE(std::includes(owned.begin(), owned.end(), before.begin(), before.end()));
        EXPECT_GT(owned.size(), before.size());
        before = owned;
        // What the shop offers has a price.
        for (const char* category : {"station", "aesthetic"}) {
            for (const auto& [name, upgrade] : VUpgradeManager::Get()->GetCategory(category)) {
                if (upgrade->GetState() == VUpgrade::kAvailable) {
                    EXPECT_GT(upgrade->GetCost(), 0.0f) << name.c_str();
                }
            }
        }

        // A fresh vendor picks up the ownership the story just set. Each fixed order is then
        // checked against it and the level's layer limit.
        auto vendor = VChocolateVendor::Create();
        vendor->UpdateAvailability();
        auto level = ZqLevel::Create(number, LevelFile(number).c_str());
        for (const auto& customer : level->GetCustomers()) {
            for (const VChocolateSpec& order : customer->GetOrders()) ExpectMakeable(*vendor, owned, order, level->GetMaxLayers());
        }
    }
}

TEST_F(LevelContentTest, TheCatalogueHoldsEveryKindWithinTheBlock) {
    auto upgrades = VUpgradeManager::Get();
    upgrades->LoadCatalogue(kGrytvikenCatalogue);
    std::vector<std::string> station;
    for (const char* kind : {"kmixer", "kingredient", "ktopping", "kpress", "kinfusion"}) {
        for (int n = 1; n <= 3; ++n) station.push_back(kind + std::to_string(n));
    }
    for (const char* kind : {"kmixerq", "kingredientq", "ktoppingq", "kinfusionq"}) {
        for (int n = 1; n <= 3; ++n) station.push_back(kind + std::to_string(n));
    }
    for (const char* machine : {"ksauce1", "kdrink1", "kconveyor1", "ksauce3", "kdelivery1"}) station.push_back(machine);
    for (const char* special : {"kdisposal", "kdisplay1", "kdisplay2"}) station.push_back(special);
    // 15 machine options, 12 quality options, 5 machines and 3 specials make 35 station upgrades.
    for (const std::string& name : station) EXPECT_NE(upgrades->GetUpgrade(name.c_str(), "station"), nullptr) << name;
    for (const char* name : {"kstation1", "kstation2"}) EXPECT_NE(upgrades->GetUpgrade(name, "aesthetic"), nullptr);
    for (const char* name : {"kbackground1", "kbackground2"}) {
        std::shared_ptr<VUpgrade> upgrade = upgrades->GetUpgrade(name, "aesthetic");
        ASSERT_NE(upgrade, nullptr) << name;
        ASSERT_EQ(upgrade->GetEffects().count("background"), 1u) << name;
        const VUpgradeEffect& effect = upgrade->GetEffects().at("background");
        // Both backgrounds carry a background effect with an empty asset and an empty state.
        EXPECT_EQ(effect.asset.Length() + effect.state.Length(), 0) << name;
    }
    int count = 0;
    for (const char* category : {"station", "aesthetic"}) {
        for (const auto& [name, upgrade] : upgrades->GetCategory(category)) {
            EXPECT_LT(upgrade->GetIndex(), VUpgradeManager::kSavedUpgrades) << name.c_str();
            ++count;
        }
    }
    // The exact total, 35 station plus 4 aesthetic, rules out any extra upgrade. Each index must
    // stay below the saved range.
    EXPECT_EQ(count, static_cast<int>(station.size()) + 4);
}

TEST_F(LevelContentTest, EveryUpgradeHasItsShopTextsThumbnailAndChime) {
    auto upgrades = VUpgradeManager::Get();
    upgrades->LoadCatalogue(kGrytvikenCatalogue);
    const TStringTable* strings = mPlatform->GetData().GetStringTable();
    for (const auto& [category, upgradesOfCategory] : upgrades->GetCatalogue()) {
        for (const auto& [name, upgrade] : upgradesOfCategory) {
            SCOPED_TRACE(name.c_str());
            for (const char* property : {"header", "content"}) {
                TString label = upgrade->GetProperty(property);
                EXPECT_GT(label.Length(), 0) << property;
                // A label that does not resolve comes back containing "Missing string".
                EXPECT_EQ(strings->GetString(label).Find("Missing string"), -1) << label.c_str();
            }
            // The image property names a file read straight from the asset directory.
            EXPECT_FALSE(ReadAsset(upgrade->GetProperty("image").c_str()).empty());
        }
    }
    for (const char* asset : {"audio/sfx/purchase_upgrade_button.ogg", "scripts/upgrade.lua", "scripts/prelevel.lua",
                              "ui/upgrades/tab_offered.png", "ui/upgrades/tab_bought.png"}) {
        EXPECT_FALSE(ReadAsset(asset).empty()) << asset;
    }
    // The count must exist in values.xml and be saved with the game.
    VValueManager::Get()->Load("values.xml");
    std::shared_ptr<VValue> count = VValueManager::Get()->Find("num_char_upgrades");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsSaved());
}

// A level's goal, as the goals file sets it, shows as money.
TEST_F(LevelContentTest, MoneyShowsDollarsInGroupsOfThousands) {
    // Commas group every three digits from the right, and there is no decimal part.
    EXPECT_STREQ(FormatMoney(42).c_str(), "$42");
    EXPECT_STREQ(FormatMoney(2700).c_str(), "$2,700");
    EXPECT_STREQ(FormatMoney(1234567).c_str(), "$1,234,567");
    const int goal = VLevelManager::Get()->GetGoalScore(8);
    // Level 8's goal text must match the goals file's score formatted the same way.
    EXPECT_STREQ(ZqLevel::Create(8, LevelFile(8).c_str())->GetGoalText().c_str(), FormatMoney(goal).c_str());
}

}  // namespace
