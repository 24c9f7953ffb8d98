// The shipped story across its six locations, read from the build's assets:
// every file the loaders read loads whole without a log line, every level
// file belongs to its location and carries the goals of
// "levels/goals.xml", every fixed order can be made with what its level
// owns, every catalogue holds the keys the floor asks within the saved
// block, every plot table loads and holds the episodes its levels name, the
// first and the last level set up on the level screen without a missing
// piece when the map plays them, and the end dialog leads on through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scripting/luaobject.h"
#include "foundation/stringtable.h"
#include "foundation/xmlnode.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrade.h"
#include "game/floor/customervendor.h"
#include "game/floor/zonecontroller.h"
#include "game/level/datafile.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machine.h"
#include "game/machines/station.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/story/plotmanager.h"
#include "game/progression/quests/quest.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/assets/gameassetmanager.h"
#include "game/values/valuemanager.h"
#include "game/shop/orderneeds.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/shop/shopwindow.h"
#include "game/scripting/localised.h"
#include "game/scripting/luacommand.h"
#include "widgets/text.h"
#include "tests/level/leveltesting.h"
#include "tests/startup/gamescreentesting.h"

namespace {

const char* const kShippedLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};
constexpr int kLevels = 60;
constexpr int kLevelsPerLocation = 10;
// The bytes of a location's "plot_" record.
constexpr size_t kPlotRecord = 60;
// The counters, the machine places, the island, the bin, the shelf, the belt.
constexpr int kFloorStations = 18;

std::string ShippedLevelFile(int level) {
    return TString::Format("levels/level%02d.xml", level).c_str();
}

std::string Catalogue(const std::string& location) {
    return "locations/" + location + "/upgrades.xml";
}

// A level of the first location, one layer, with the elements given.
std::string LevelOf(const std::string& elements) {
    return "<level><location>grytviken</location><minutes>2</minutes><maxlayers>1</maxlayers>" + elements +
           "</level>";
}

std::string LocationOf(int level) {
    return kShippedLocations[(level - 1) / kLevelsPerLocation];
}

class LocationContentTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        for (const char* folder : {"levels", "locations", "scripts/shop"}) AddBothWays(folder);
        for (const char* folder : {"shop", "zones", "audio", "anim", "ui", "fonts"}) AddAssetTree(folder);
        for (const char* name : {"assets.xml", "values.xml"}) AddFile(name, ReadAsset(name));
    }

    // Under the asset name, and under the working folder where scripts
    // read each other.
    void AddBothWays(const std::string& folder) {
        AddAssetTree(folder);
        std::string root = std::string(VANDERMOOT_ASSETS) + "/";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + folder)) {
            if (!entry.is_regular_file()) continue;
            std::string name = entry.path().string().substr(root.size());
            AddFile("assets/" + name, ReadAsset(name));
        }
    }

    bool HasText(const TString& label) const {
        return label.Length() > 0 &&
               std::string(mPlatform->GetData().GetStringTable()->GetString(label).c_str()) != "#####";
    }

    // The upgrades of a category owned on the level, as the story sets it up.
    static std::set<std::string> OwnedOn(int level) {
        std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
        upgrades->SelectLocation(level, Catalogue(LocationOf(level)).c_str(), -1, level, nullptr);
        std::set<std::string> owned;
        for (const auto& [name, upgrade] : upgrades->GetCategory("station")) {
            if (upgrade->IsOwned()) owned.insert(name.c_str());
        }
        return owned;
    }

    // Every (category, name) of a location's catalogue with its cost.
    static std::map<std::pair<std::string, std::string>, float> Upgrades(const std::string& location) {
        std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
        upgrades->LoadCatalogue(Catalogue(location).c_str());
        std::map<std::pair<std::string, std::string>, float> all;
        for (const auto& [category, byName] : upgrades->GetCatalogue()) {
            for (const auto& [name, upgrade] : byName) all[{category.c_str(), name.c_str()}] = upgrade->GetCost();
        }
        return all;
    }

    // The level screen of the level from the main menu's Play and the map;
    // null when it does not open.
    ShopWindow* OpenFromTheMap(int number) {
        Click(FindInTop("play"));
        if (!RunUntilShown("world_map")) return nullptr;
        // The map's developer cheat plays any level, reached or not.
        auto* map = dynamic_cast<VWorldMap*>(FindInTop("world_map"));
        if (!map) return nullptr;
        EXPECT_STREQ(map->DoCheatMap(4, number).c_str(), "");
        // Later levels open on the upgrade shop first.
        for (int i = 0; i < 100 && !FindInTop("shop") && !FindInTop("prelevel"); ++i) RunFor(20);
        if (FindInTop("prelevel")) Click(FindInTop("done"));
        return RunUntilShown("shop") ? dynamic_cast<ShopWindow*>(FindInTop("shop")) : nullptr;
    }

    // A machine, or a station that works without one, of the floor: its
    // kind's name, its own and its station's names, and the first level of
    // the story whose floor may show it.
    struct FloorObject {
        std::string kind;
        std::set<TString> names;
        int firstLevel = VUpgrade::kNever;
    };

    // Every machine and machineless station of a kind on the level screen's
    // floor, first shown where a catalogue gives it or sells it first; on
    // level 1 when no upgrade brings it.
    static std::map<std::string, FloorObject> FloorObjects(const ShopWindow& shop) {
        std::map<std::string, FloorObject> objects;
        for (int number = 1; number <= kFloorStations; ++number) {
            std::shared_ptr<VStation> station = shop.FindStationByNumber(number);
            if (!station) continue;
            if (station->GetMachines().empty() && *StationKindName(station->GetKind())) {
                objects[station->GetName().c_str()] = {StationKindName(station->GetKind()), {station->GetName()}};
            }
            for (const auto& [key, machine] : station->GetMachines()) {
                objects[machine->GetName().c_str()] = {StationKindName(machine->GetKind()),
                                                       {machine->GetName(), station->GetName()}};
            }
        }
        for (const char* location : kShippedLocations) {
            VUpgradeManager::Get()->LoadCatalogue(Catalogue(location).c_str());
            for (const auto& [category, byName] : VUpgradeManager::Get()->GetCatalogue()) {
                for (const auto& [name, upgrade] : byName) {
                    int first = std::min(upgrade->GetEnabled(), upgrade->GetCost() > 0 ? upgrade->GetMinLevel()
                                                                                       : VUpgrade::kNever);
                    for (const auto& [target, effect] : upgrade->GetEffects()) {
                        auto found = objects.find(target.c_str());
                        if (found == objects.end()) continue;
                        found->second.firstLevel = std::min(found->second.firstLevel, first);
                    }
                }
            }
        }
        for (auto& [name, object] : objects) {
            if (object.firstLevel == VUpgrade::kNever) object.firstLevel = 1;
        }
        return objects;
    }

    // A story tutorial that may show on the level: started by the event of
    // that kind pointing at the event's object, or naming one of the
    // objects in a step.
    static bool HasTip(int level, const char* trigger, const std::string& kind, const std::set<TString>& names) {
        for (const auto& [name, tutorial] : VTutorialManager::Get()->GetTutorials()) {
            if (!tutorial->HasMode(0) || !tutorial->IsLevelInRange(level)) continue;
            bool triggered = tutorial->GetProperty("trigger_type", TString()) == trigger &&
                             tutorial->GetProperty("trigger_object", TString()) == kind.c_str();
            for (int number = 1; number <= tutorial->GetStepCount(); ++number) {
                std::shared_ptr<VTutorialStep> step = tutorial->GetStep(number);
                for (const TString& shown : step->GetHighlightNames()) {
                    if ((triggered && shown == VTutorial::kTriggerSprite) || names.count(shown)) return true;
                }
            }
        }
        return false;
    }

    // The level screen of the first location's last level, whose floor
    // holds every station and machine, with the shipped tutorials.
    ShopWindow* OpenTheFloorWithItsTips() {
        GameMainSetUp(mPlatform.get(), mSession);
        if (!RunUntilShown("play")) return nullptr;
        static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
        VLevelManager::Get()->SetCurrentLevel(kLevelsPerLocation);
        return OpenFromTheMap(kLevelsPerLocation);
    }

    // The strings of the fields of that name anywhere in the global table.
    std::vector<std::string> Fields(const std::string& global, const std::string& field) {
        EXPECT_EQ(Run("found = {} "
                      "local function Collect(t) for k, v in pairs(t) do "
                      "  if k == '" + field + "' and type(v) == 'string' then table.insert(found, v) "
                      "  elseif type(v) == 'table' then Collect(v) end end end "
                      "Collect(" + global + ")"),
                  "");
        std::vector<std::string> found;
        int count = std::stoi(Eval("table.getn(found)"));
        for (int i = 1; i <= count; ++i) found.push_back(Eval("found[" + std::to_string(i) + "]"));
        return found;
    }
};

TEST_F(LocationContentTest, EveryLevelBelongsToItsLocationWithTheGoalsOfTheGoalsFileAndItsName) {
    ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    for (int number = 1; number <= kLevels; ++number) {
        SCOPED_TRACE(number);
        ASSERT_FALSE(ReadAsset(ShippedLevelFile(number)).empty());
        auto level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        EXPECT_EQ(level->GetLocation().c_str(), LocationOf(number));
        EXPECT_GT(levels->GetGoalScore(number), 0);
        EXPECT_EQ(level->GetGoal(), static_cast<float>(levels->GetGoalScore(number)));
        EXPECT_EQ(level->GetMastery(), static_cast<float>(levels->GetMasteryScore(number)));
        EXPECT_GT(level->GetName().Length(), 0);
        EXPECT_STRNE(level->GetName().c_str(), "#####");
        EXPECT_GT(level->GetMinutes() * 60 + level->GetSeconds(), 0);
        // The milliseconds a shaped chocolate keeps, when it goes stale at all.
        if (level->GetChocolateDecay() != 0) {
            EXPECT_GE(level->GetChocolateDecay(), 30000);
        }
        EXPECT_FALSE(level->GetCustomers().empty());
    }
    for (const char* location : kShippedLocations) {
        EXPECT_TRUE(HasText(TString::Format("location_name_%s", location))) << location;
    }
}

// Every file a loader reads, as the game reads it: nothing is skipped,
// logged or damaged, and every label shown has its text.
TEST_F(LocationContentTest, EveryShippedFileTheLoadersReadLoadsWholeWithoutALogLine) {
    ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    AddFile("achievements.xml", ReadAsset("achievements.xml"));
    size_t logged = mLog.Text().size();
    for (int number = 1; number <= kLevels; ++number) {
        EXPECT_FALSE(ZqLevel::Create(number, ShippedLevelFile(number).c_str())->IsDamaged()) << number;
    }
    EXPECT_TRUE(ReadDataFile("levels/goals.xml", "levelgoals", "goals", [](TXmlNode&) {}));
    for (const char* location : kShippedLocations) {
        EXPECT_TRUE(VUpgradeManager::Get()->LoadCatalogue(Catalogue(location).c_str())) << location;
        ASSERT_EQ(Run("story = ReadFile('locations/" + std::string(location) + "/plot.lua')"), "");
        VPlotManager::Get()->LoadPlotItems(
            std::shared_ptr<TLuaTable>(TWindowManager::GetInstance()->GetScript()->GetGlobalTable("story")));
    }
    VPlotManager::Get()->Clear();
    ZoneController::Create("zones/zones.xml");
    VValueManager::Get()->Load("values.xml");
    VAssetManager::Get()->LoadAssetList("assets.xml", false);
    std::shared_ptr<VAchievementManager> achievements = VAchievementManager::Get();
    achievements->Load("achievements.xml");
    std::shared_ptr<VQuestManager> quests = VQuestManager::Get();
    quests->LoadQuests("locations/quests.lua");
    EXPECT_EQ(mLog.Text().substr(logged), "");

    ASSERT_NE(achievements->GetAchievement("adventure", "first_sale"), nullptr);

    // The labels the achievements and the quests show.
    std::vector<std::string> labels;
    TXmlNode document;
    ASSERT_TRUE(document.LoadFile("achievements.xml"));
    TString name;
    TXmlNode* category = nullptr;
    TXmlNode* top = document.FindChild("achievements");
    ASSERT_NE(top, nullptr);
    for (top->ResetChildIterator(); top->NextChild(name, category);) {
        TXmlNode* achievement = nullptr;
        for (category->ResetChildIterator(); category->NextChild(name, achievement);) {
            for (const char* field : {"title", "description"}) {
                TXmlNode* text = achievement->FindChild(field);
                labels.push_back(text ? text->GetText().c_str() : "(no " + std::string(field) + ")");
            }
        }
    }
    ASSERT_EQ(Run("ReadFile('locations/quests.lua')"), "");
    for (const char* field : {"name", "units"}) {
        for (const std::string& label : Fields("quests", field)) labels.push_back(label);
    }
    EXPECT_GT(labels.size(), 0u);
    for (const std::string& label : labels) EXPECT_TRUE(HasText(label.c_str())) << label;
}

// A side goal that counts customers served or chocolates made asks at most
// four in five of what its levels bring (each customer orders at least one
// chocolate): one day's count of the busiest level in its range, or every
// customer of the story up to its last level for a running count. A quick
// player can meet it; one that asked more could not be met, or only by
// making chocolates to throw away.
TEST_F(LocationContentTest, EverySideGoalThatCountsCustomersCanBeMetWhereItRuns) {
    std::map<int, int> customers;
    for (int number = 1; number <= kLevels; ++number) {
        customers[number] = static_cast<int>(ZqLevel::Create(number, ShippedLevelFile(number).c_str())->GetCustomers().size());
    }
    ASSERT_EQ(Run("ReadFile('locations/quests.lua') out = '' "
                  "for key, q in pairs(quests) do out = out .. key .. ' ' .. q.minlevel .. ' ' .. q.maxlevel .. ' ' "
                  "  .. q.compvalue .. ' ' .. q.threshold .. '\\n' end"),
              "");
    std::istringstream lines(Eval("out"));
    std::string key, value;
    int first = 0, last = 0, counted = 0;
    double threshold = 0;
    while (lines >> key >> first >> last >> value >> threshold) {
        SCOPED_TRACE(key);
        int most = 0;
        if (value == "served_this_level" || value == "chocolates_made_this_level") {
            for (int number = first; number <= last; ++number) most = std::max(most, customers[number]);
        } else if (value == "num_served") {
            first = 1;
            for (int number = first; number <= last; ++number) most += customers[number];
        } else {
            continue;
        }
        ++counted;
        EXPECT_LE(threshold, 0.8 * most) << "levels " << first << " to " << last << " count " << most;
    }
    EXPECT_GT(counted, 0);
}

// What an endless game asks at a moment of a difficulty, from the shipped
// values as the level screen sets them: the difficulty's modifier in
// "endless_diff_modifier", none on Easy.
struct EndlessPace {
    // The milliseconds between customers with no spread, patience's drain
    // rate, and the chance that an order is of two items.
    float arrivalDelay;
    float patienceDrain;
    float twoItemChance;
};

EndlessPace PaceOf(const char* difficultyModifier, float seconds) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    values->Load("values.xml");
    float modifier = *difficultyModifier ? values->GetReal(difficultyModifier, 0.0f) : 0.0f;
    values->SetValue("endless_diff_modifier", modifier, false);
    float shortening = values->ScaleWithinLimits("customer_delay_modifier", seconds, true);
    return {values->GetReal("customer_delay", 0.0f) * (1.0f - shortening),
            values->GetReal("patience_decay_modifier", 0.0f),
            values->ScaleWithinLimits("endless_multi_chance", seconds / (modifier + 1.0f), true)};
}

const char* const kEndlessDifficulties[] = {"", "endless_medium_modifier", "endless_hard_modifier"};

// Two-item orders grow over minutes, not making every order double within
// seconds, on every difficulty.
TEST_F(LocationContentTest, EndlessTwoItemOrdersComeOverMinutesOnEveryDifficulty) {
    for (const char* modifier : kEndlessDifficulties) {
        SCOPED_TRACE(modifier);
        EXPECT_LE(PaceOf(modifier, 60).twoItemChance, 0.1f) << "after a minute";
        EXPECT_GE(PaceOf(modifier, 600).twoItemChance, 0.25f) << "after ten minutes";
    }
}

// Each difficulty is harder than the one before from the start: customers
// lose patience faster and, after the first seconds, come more often and
// ask for two items more often.
TEST_F(LocationContentTest, EndlessDifficultiesDifferFromTheFirstMinute) {
    for (float seconds : {0.0f, 30.0f, 60.0f, 90.0f}) {
        SCOPED_TRACE(seconds);
        for (size_t harder = 1; harder < std::size(kEndlessDifficulties); ++harder) {
            SCOPED_TRACE(kEndlessDifficulties[harder]);
            EndlessPace easier = PaceOf(kEndlessDifficulties[harder - 1], seconds);
            EndlessPace pace = PaceOf(kEndlessDifficulties[harder], seconds);
            EXPECT_GE(pace.patienceDrain, 1.15f * easier.patienceDrain);
            if (seconds > 0) {
                EXPECT_LE(pace.arrivalDelay, 0.95f * easier.arrivalDelay);
                EXPECT_GT(pace.twoItemChance, easier.twoItemChance);
            }
        }
    }
}

// A side goal's money lands in its location's bank, which the next location
// does not keep: it is paid by a level that still has one of its location
// after it, whose shop can spend it.
TEST_F(LocationContentTest, EverySideGoalsMoneyCanBeSpentInItsLocation) {
    ASSERT_EQ(Run("ReadFile('locations/quests.lua') out = '' "
                  "for key, q in pairs(quests) do if q.rewardtype == 'money' then "
                  "  out = out .. key .. ' ' .. q.maxlevel .. '\\n' end end"),
              "");
    std::istringstream lines(Eval("out"));
    std::string key;
    int last = 0, paying = 0;
    while (lines >> key >> last) {
        ++paying;
        EXPECT_NE(last % VLevelManager::kLevelsPerLocation, 0) << key << " runs to level " << last;
    }
    EXPECT_GT(paying, 0);
}

// The mixer's options make dark, milk and white chocolate: the upgrade that
// opens an option and the one that raises its price name that chocolate.
TEST_F(LocationContentTest, TheMixerUpgradesNameTheChocolateOfTheirOption) {
    ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    const char* const kChocolates[] = {"dark", "milk", "white"};
    for (int option = 0; option < 3; ++option) {
        for (const char* upgrade : {"kmixer%i", "kmixerq%i"}) {
            TString name = TString::Format(upgrade, option + 1);
            for (const char* part : {"_header", "_content"}) {
                std::string text = Localised(("upgrade_" + std::string(name.c_str()) + part).c_str()).c_str();
                std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
                EXPECT_NE(text.find(kChocolates[option]), std::string::npos) << name.c_str() << part << ": " << text;
            }
        }
    }
}

// An upgrade is bought, or given on a level: one with neither a price nor
// a level that gives it could never be had.
TEST_F(LocationContentTest, EveryUpgradeHasAPriceOrALevelThatGivesIt) {
    for (const char* location : kShippedLocations) {
        ASSERT_TRUE(VUpgradeManager::Get()->LoadCatalogue(Catalogue(location).c_str())) << location;
        for (const auto& [category, byName] : VUpgradeManager::Get()->GetCatalogue()) {
            for (const auto& [name, upgrade] : byName) {
                EXPECT_TRUE(upgrade->GetCost() > 0 || upgrade->GetEnabled() != VUpgrade::kNever)
                    << location << " " << name.c_str();
            }
        }
    }
}

// What a level's customers and airship ask for by name can be made with the
// machines its location has given by then, without the shop.
TEST_F(LocationContentTest, EveryFixedOrderUsesOnlyWhatItsLevelOwns) {
    for (int number = 1; number <= kLevels; ++number) {
        SCOPED_TRACE(number);
        std::set<std::string> owned = OwnedOn(number);
        auto vendor = VChocolateVendor::Create();
        vendor->UpdateAvailability();
        auto level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        std::vector<VChocolateSpec> orders = level->GetAirshipOrders();
        if (!orders.empty()) {
            EXPECT_EQ(owned.count("kdelivery1"), 1u) << "the airship orders need the delivery station";
        }
        for (const auto& customer : level->GetCustomers()) {
            orders.insert(orders.end(), customer->GetOrders().begin(), customer->GetOrders().end());
        }
        for (const VChocolateSpec& order : orders) ExpectMakeable(*vendor, owned, order, level->GetMaxLayers());
    }
}

// A level's fixed orders need their machines by that level: the shipped
// ones are met, and the same orders a level earlier, or an order the
// location never makes, are found out.
TEST_F(LocationContentTest, ALevelWhoseFloorCannotMakeAFixedOrderIsFoundOut) {
    const struct {
        int owned;
        std::string level;
        bool makeable;
    } cases[] = {
        {10, ReadAsset(ShippedLevelFile(10)), true},
        {5, ReadAsset(ShippedLevelFile(10)), false},
        {6, LevelOf("<customer><type>sailor</type><order type=\"sauce\"/></customer>"), true},
        {5, LevelOf("<customer><type>sailor</type><order type=\"sauce\"/></customer>"), false},
        {7, LevelOf("<customer><type>sailor</type><order type=\"drink\"/></customer>"), false},
        {8, LevelOf("<customer><type>sailor</type><order type=\"drink\"/></customer>"), true},
        {1, LevelOf("<zeppelin><order type=\"chocolate\" shape=\"bar\" layers=\"1\"/></zeppelin>"), false},
        {1, LevelOf("<customer><order type=\"chocolate\" shape=\"bar\" mix=\"0\" layers=\"1\"/></customer>"),
         true},
        {1, LevelOf("<customer><order type=\"chocolate\" shape=\"infusion\" layers=\"2\"/></customer>"), false},
        {1, LevelOf("<customer><order type=\"chocolate\" shape=\"bar\" layers=\"3\"/></customer>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.substr(c.level.size() > 200 ? c.level.size() - 200 : 0));
        OwnedOn(c.owned);
        auto vendor = VChocolateVendor::Create();
        vendor->UpdateAvailability();
        AddFile("levels/test.xml", c.level);
        auto level = ZqLevel::Create(c.owned, "levels/test.xml");
        ASSERT_FALSE(level->IsDamaged());
        TString missing = FindUnmakeableOrder(*level, *vendor, *VUpgradeManager::Get());
        EXPECT_EQ(missing.Length() == 0, c.makeable) << missing.c_str();
    }
}

// Each location keeps its own ownership: its first level is given what it
// needs, and what the shop offers has a price, dearer than in the location
// before.
TEST_F(LocationContentTest, EveryCatalogueGrantsItsFirstLevelAndSellsTheRestDearerThanTheLast) {
    std::map<std::pair<std::string, std::string>, float> before;
    for (int index = 0; index < 6; ++index) {
        const std::string location = kShippedLocations[index];
        SCOPED_TRACE(location);
        int first = index * kLevelsPerLocation + 1;
        std::set<std::string> owned = OwnedOn(first);
        for (const char* needed : {"kmixer1", "kpress1", "kdisposal"}) EXPECT_EQ(owned.count(needed), 1u) << needed;
        int offered = 0;
        for (int number = first; number < first + kLevelsPerLocation; ++number) {
            OwnedOn(number);
            for (const auto& [category, byName] : VUpgradeManager::Get()->GetCatalogue()) {
                for (const auto& [name, upgrade] : byName) {
                    if (upgrade->GetState() != VUpgrade::kAvailable) continue;
                    EXPECT_GT(upgrade->GetCost(), 0.0f) << name.c_str() << " on " << number;
                    ++offered;
                }
            }
        }
        EXPECT_GT(offered, 0);
        std::map<std::pair<std::string, std::string>, float> costs = Upgrades(location);
        for (const auto& [key, cost] : costs) {
            auto earlier = before.find(key);
            if (earlier != before.end() && earlier->second > 0) {
                EXPECT_GT(cost, earlier->second) << key.second;
            }
        }
        before = costs;
    }
}

// The floor's machines, backdrop and counters ask the keys of the first
// catalogue; every catalogue has them, the hidden one a quest reveals, and
// fits the player's saved block of its location.
TEST_F(LocationContentTest, EveryCatalogueHoldsTheKeysTheFloorAsksWithinTheSavedBlock) {
    std::map<std::pair<std::string, std::string>, float> keys = Upgrades("grytviken");
    ASSERT_GT(keys.size(), 0u);
    TStringTable* strings = mPlatform->GetData().GetStringTable();
    ASSERT_TRUE(strings->AddFile("strings/en/strings.xml"));
    for (const char* location : kShippedLocations) {
        SCOPED_TRACE(location);
        std::map<std::pair<std::string, std::string>, float> upgrades = Upgrades(location);
        for (const auto& [key, cost] : keys) EXPECT_EQ(upgrades.count(key), 1u) << key.first << " " << key.second;
        std::shared_ptr<VUpgradeManager> manager = VUpgradeManager::Get();
        std::shared_ptr<VUpgrade> seats = manager->GetUpgrade("kcomfyseats", "gameplay");
        ASSERT_NE(seats, nullptr);
        EXPECT_TRUE(seats->IsHidden());
        EXPECT_LE(upgrades.size(), static_cast<size_t>(VUpgradeManager::kSavedUpgrades));
        for (const auto& [category, byName] : manager->GetCatalogue()) {
            for (const auto& [name, upgrade] : byName) {
                SCOPED_TRACE(name.c_str());
                EXPECT_LT(upgrade->GetIndex(), VUpgradeManager::kSavedUpgrades);
                for (const char* property : {"header", "content"}) {
                    EXPECT_TRUE(HasText(upgrade->GetProperty(property))) << property;
                }
                EXPECT_FALSE(ReadAsset(upgrade->GetProperty("image").c_str()).empty());
            }
        }
        // The upgrades the location's own table names, its backdrop's
        // decorations among them.
        ASSERT_EQ(Run("ReadFile('scripts/shop/posse.lua') location = ReadFile('scripts/shop/" + std::string(location) +
                      ".lua')"),
                  "");
        for (const std::string& name : Fields("location", "upgrade")) {
            EXPECT_TRUE(manager->GetUpgrade(name.c_str(), "aesthetic") || manager->GetUpgrade(name.c_str(), "station"))
                << name;
        }
    }
}

// Each location's plot table fits its record, holds every episode its level
// files name, and shows only labels with a text.
TEST_F(LocationContentTest, EveryPlotLoadsWithinItsRecordWithTheEpisodesItsLevelsName) {
    ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    std::shared_ptr<VPlotManager> plots = VPlotManager::Get();
    for (int index = 0; index < 6; ++index) {
        const std::string location = kShippedLocations[index];
        SCOPED_TRACE(location);
        ASSERT_EQ(Run("story = ReadFile('locations/" + location + "/plot.lua')"), "");
        ASSERT_EQ(Eval("type(story)"), "table");
        plots->Clear();
        plots->LoadPlotItems(std::shared_ptr<TLuaTable>(TWindowManager::GetInstance()->GetScript()->GetGlobalTable("story")));
        EXPECT_GT(plots->GetItems().size(), 0u);
        EXPECT_LE(plots->GetItems().size(), kPlotRecord);
        for (int number = index * kLevelsPerLocation + 1; number <= (index + 1) * kLevelsPerLocation; ++number) {
            auto level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            for (const TString& plot : level->GetPlots()) {
                EXPECT_NE(plots->FindItem(plot), nullptr) << plot.c_str() << " of level " << number;
            }
        }
        for (const std::string& label : Fields("story", "label")) EXPECT_TRUE(HasText(label.c_str())) << label;
    }
    plots->Clear();
}

// From the main menu's Play and the map, as a player reaches them.
TEST_F(LocationContentTest, TheFirstAndLastLevelsOfTheStorySetUpWithoutAMissingPiece) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    for (int number : {11, 60}) {
        SCOPED_TRACE(number);
        VLevelManager::Get()->SetCurrentLevel(number);
        size_t logged = mLog.Text().size();
        ShopWindow* shop = OpenFromTheMap(number);
        ASSERT_NE(shop, nullptr) << mLog.Text().substr(logged);
        ASSERT_NE(shop->GetLevel(), nullptr);
        EXPECT_EQ(shop->GetLevel()->GetNumber(), number);
        EXPECT_EQ(shop->GetLevel()->GetLocation().c_str(), LocationOf(number));
        // Every customer of the level file has its kind on this floor.
        EXPECT_EQ(shop->GetPendingCustomers().size(), shop->GetLevel()->GetCustomers().size());
        EXPECT_NE(shop->FindStation("station01"), nullptr);
        EXPECT_NE(shop->GetPlayer(), nullptr);
        std::string log = mLog.Text().substr(logged);
        for (const char* fault : {"Lua error", "Missing string", "cannot", "not found", "no template", "no \""}) {
            EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
        }
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
}

// The last level of each location set up from the map: every object its
// catalogue's upgrades act on is on the floor, and every customer type its
// levels send has a template there.
TEST_F(LocationContentTest, EveryLocationsFloorBuildsWhatItsCatalogueNamesAndMeetsEveryCustomerItsLevelsSend) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    for (int last = kLevelsPerLocation; last <= kLevels; last += kLevelsPerLocation) {
        SCOPED_TRACE(last);
        VLevelManager::Get()->SetCurrentLevel(last);
        ShopWindow* shop = OpenFromTheMap(last);
        ASSERT_NE(shop, nullptr) << mLog.Text();
        ASSERT_NE(shop->GetLevel(), nullptr);
        for (const auto& [category, byName] : VUpgradeManager::Get()->GetCatalogue()) {
            for (const auto& [name, upgrade] : byName) {
                for (const auto& [object, effect] : upgrade->GetEffects()) {
                    EXPECT_NE(effect.target, nullptr) << name.c_str() << " acts on " << object.c_str();
                }
            }
        }
        for (int number = last - kLevelsPerLocation + 1; number <= last; ++number) {
            std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            for (const auto& customer : level->GetCustomers()) {
                EXPECT_NE(shop->GetCustomerVendor()->CreateCustomer(customer->GetType()), nullptr)
                    << "level " << number << " sends " << customer->GetType().c_str();
            }
        }
        ASSERT_EQ(Run("PopModal('scripts/loading.lua')"), "");
        ASSERT_TRUE(RunUntilShown("play"));
    }
}

// The end dialog's Next leads on to the next level from every level of the
// story, and replays a failed one, until the last level is passed.
TEST_F(LocationContentTest, NextLeadsOnThroughTheStoryUntilTheLastLevelIsPassed) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    // The level screen has read the customers the floor's table uses; its
    // words for the result and the episode's are not asked here.
    ASSERT_EQ(Run("ReadFile('scripts/shop/posse.lua') "
                  "function GetEndlevelText() return '' end function GetPlotMessage() return '' end"),
              "");
    const struct {
        int level;
        int status;
        bool next;
    } cases[] = {{10, 1, true}, {11, 2, true}, {59, 1, true}, {60, 0, true}, {60, 1, false}, {60, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " status " + std::to_string(c.status));
        // Where the level's end has left the story: on past a passed level,
        // which the last one cannot go.
        VLevelManager::Get()->SetCurrentLevel(c.status > 0 ? c.level + 1 : c.level);
        QueueLuaCommand(TString::Format(
            "DisplayDialog { 'scripts/endlevel.lua', level_pass = 'endlevel_pass', level_num = %i, level_status = %i }",
            c.level, c.status));
        ASSERT_TRUE(RunUntilShown("endlevel")) << mLog.Text();
        EXPECT_EQ(FindInTop("next") != nullptr, c.next);
        EXPECT_NE(FindInTop("replay"), nullptr);
        ASSERT_EQ(Run("CloseWindow()"), "");
        ASSERT_TRUE(RunUntilGone("endlevel"));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The end dialog's words: a failure's way on says it is the map and its
// worth that nothing was banked; who served nobody gets no advice on tips.
TEST_F(LocationContentTest, TheEndDialogSaysWhatTheResultLeaves) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    ASSERT_EQ(Run("ReadFile('scripts/shop/posse.lua') "
                  "function GetEndlevelText() return 'the level' end function GetPlotMessage() return '' end"),
              "");
    const struct {
        int status;
        int served;
        const char* next;
        const char* worth;
        const char* blurb;  // a label, or the level's own text
    } cases[] = {
        {0, 0, "button_map", "endlevel_worth_kept", "endlevel_blurb_none"},
        {0, 4, "button_map", "endlevel_worth_kept", nullptr},
        {1, 0, "button_next", "endlevel_worth", nullptr},
        {2, 9, "button_next", "endlevel_worth", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " served " + std::to_string(c.served));
        VLevelManager::Get()->SetCurrentLevel(c.status > 0 ? 4 : 3);
        QueueLuaCommand(TString::Format("DisplayDialog { 'scripts/endlevel.lua', level_pass = 'endlevel_pass',"
                                        " level_num = 3, level_status = %i, served = %i }",
                                        c.status, c.served));
        ASSERT_TRUE(RunUntilShown("endlevel")) << mLog.Text();
        TWindow* next = FindInTop("next");
        ASSERT_NE(next, nullptr);
        TText* nextLabel = CastToTText(next->FindChildWindow("label", -1));
        ASSERT_NE(nextLabel, nullptr);
        EXPECT_STREQ(nextLabel->GetText().c_str(), Localised(c.next).c_str());
        EXPECT_EQ(TextOf("worth_label"), Localised(c.worth).c_str());
        EXPECT_EQ(TextOf("blurb"), c.blurb ? Localised(c.blurb).c_str() : "the level");
        ASSERT_EQ(Run("CloseWindow()"), "");
        ASSERT_TRUE(RunUntilGone("endlevel"));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// The first time the floor shows a machine (or a station that works by
// itself), a tip shows what it does and points at it: on the first level
// of the story that may show it, bought or given.
TEST_F(LocationContentTest, EveryMachineAFloorBringsHasATipPointingAtItByTheFirstLevelItMayStandThere) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::map<std::string, FloorObject> objects = FloorObjects(*shop);
    EXPECT_GE(objects.size(), 12u);
    for (const auto& [name, object] : objects) {
        EXPECT_TRUE(HasTip(object.firstLevel, "floor_machine", object.kind, object.names))
            << name << " (" << object.kind << "), first on level " << object.firstLevel << ", has no tip";
    }
}

// The first time a customer orders a kind of order (layers, two things, a
// sauce, a drink), a tip points at the customer: on the first level whose
// file asks for it.
TEST_F(LocationContentTest, EveryKindOfOrderTheLevelsAskForHasATipPointingAtTheCustomer) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::map<std::string, int> firstLevels;
    for (int number = kLevels; number >= 1; --number) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        for (const auto& customer : level->GetCustomers()) {
            const std::vector<VChocolateSpec>& orders = customer->GetOrders();
            if (orders.size() > 1) firstLevels["two_items"] = number;
            for (const VChocolateSpec& order : orders) {
                if (order.kind == 1) firstLevels["sauce"] = number;
                if (order.kind == 2) firstLevels["drink"] = number;
                if (order.kind == 0 && order.layers > 1) firstLevels["layers"] = number;
            }
        }
    }
    EXPECT_EQ(firstLevels.size(), 4u);
    for (const auto& [kind, level] : firstLevels) {
        EXPECT_TRUE(HasTip(level, "order_kind", kind, {})) << "an order of " << kind << ", first on level " << level
                                                             << ", has no tip";
    }
}

// A level's lockdown window holds every click on the floor back while it
// lasts, whatever shows: it stands only in a level whose floor first brings
// a machine, where a tip shows.
TEST_F(LocationContentTest, ALockdownWindowStandsOnlyInALevelWhereATipShows) {
    ShopWindow* shop = OpenTheFloorWithItsTips();
    ASSERT_NE(shop, nullptr) << mLog.Text();
    std::set<int> tipLevels;
    for (const auto& [name, object] : FloorObjects(*shop)) tipLevels.insert(object.firstLevel);
    for (int number = 1; number <= kLevels; ++number) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        if (level->GetLockdownMin() < 0) continue;
        EXPECT_EQ(tipLevels.count(number), 1u) << "level " << number << " holds the floor from "
                                               << level->GetLockdownMin() << "% to " << level->GetLockdownMax()
                                               << "% of its time with no tip";
    }
}

}  // namespace
