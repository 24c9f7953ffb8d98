// The shipped story across its six locations, read from the build's assets:
// every file the loaders read loads whole without a log line, every level
// file belongs to its location and carries the goals of
// "levels/goals.xml", every fixed order can be made with what its level
// owns, every catalogue holds the keys the floor asks within the saved
// block, and every plot table loads and holds the episodes its levels name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/startup/locationcontenttesting.h"

namespace {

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

// The count words of the plot's episodes, from none to twenty.
const char* const kCountWords[] = {"none",    "one",     "two",       "three",    "four",    "five",    "six",
                                   "seven",   "eight",   "nine",      "ten",      "eleven",  "twelve",  "thirteen",
                                   "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen", "twenty"};

// The lower-case words of the text.
std::set<std::string> WordsOf(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

// A plot goal that counts the day's customers asks a little fewer than the
// level that tells it brings: one may leave, but not a quarter of them.
// Its episode says the count it asks.
TEST_F(LocationContentTest, EveryPlotGoalThatCountsCustomersAsksALittleBelowItsLevelsAndSaysItsCount) {
    ASSERT_TRUE(mPlatform->GetData().GetStringTable()->AddFile("strings/en/strings.xml"));
    int goals = 0;
    for (int index = 0; index < 6; ++index) {
        const std::string location = kShippedLocations[index];
        std::map<std::string, int> customers;
        for (int number = index * kLevelsPerLocation + 1; number <= (index + 1) * kLevelsPerLocation; ++number) {
            auto level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
            for (const TString& plot : level->GetPlots()) {
                customers[plot.c_str()] = static_cast<int>(level->GetCustomers().size());
            }
        }
        ASSERT_EQ(Run("story = ReadFile('locations/" + location + "/plot.lua') out = '' "
                      "for key, item in pairs(story) do if item.compValue == 'served_this_level' then "
                      "  out = out .. key .. ' ' .. item.threshold .. '\\n' end end"),
                  "");
        std::istringstream lines(Eval("out"));
        std::string key;
        int threshold = 0;
        while (lines >> key >> threshold) {
            SCOPED_TRACE(location + " " + key);
            ++goals;
            ASSERT_EQ(customers.count(key), 1u) << "no level tells it";
            EXPECT_LE(threshold, customers[key] - 1) << "of " << customers[key] << " customers";
            EXPECT_GE(threshold, 0.75 * customers[key]) << "of " << customers[key] << " customers";
            ASSERT_LT(threshold, static_cast<int>(std::size(kCountWords)));
            std::set<std::string> said;
            for (const std::string& label : Fields("story." + key, "label")) {
                said.merge(WordsOf(Localised(label.c_str()).c_str()));
            }
            EXPECT_EQ(said.count(kCountWords[threshold]), 1u) << "its episode does not say " << kCountWords[threshold];
        }
    }
    EXPECT_GT(goals, 0);
}

// Every achievement can be earned on one first run of the story and some
// endless play: what it counts reaches its threshold there. Only the
// story's customers count as served, and some of them leave.
TEST_F(LocationContentTest, EveryAchievementCanBeEarnedOnAFirstRunAndEndlessPlay) {
    AddFile("achievements.xml", ReadAsset("achievements.xml"));
    int storyCustomers = 0;
    for (int number = 1; number <= kLevels; ++number) {
        auto level = ZqLevel::Create(number, ShippedLevelFile(number).c_str());
        storyCustomers += static_cast<int>(level->GetCustomers().size());
    }
    std::map<std::string, float> reached = {
        {"num_served", 0.8f * static_cast<float>(storyCustomers)},
        {"num_levels_mastered", static_cast<float>(kLevels)},
        // An hour of endless play.
        {"endless_time", 3600.0f},
    };
    for (const char* location : kShippedLocations) {
        reached[std::string("completed_") + location] = static_cast<float>(kLevelsPerLocation);
    }
    std::shared_ptr<VAchievementManager> achievements = VAchievementManager::Get();
    achievements->Load("achievements.xml");
    VAchievementManager::AchievementList all;
    achievements->ListAll(all);
    EXPECT_FALSE(all.empty());
    for (const auto& achievement : all) {
        SCOPED_TRACE(achievement->GetName().c_str());
        auto most = reached.find(achievement->GetValueName().c_str());
        ASSERT_NE(most, reached.end()) << "counts " << achievement->GetValueName().c_str()
                                       << ", which no first run is known to reach";
        EXPECT_TRUE(achievement->Evaluate(most->second))
            << "asks " << achievement->GetThreshold() << " of " << most->first << ", a first run reaches "
            << most->second;
    }
}

// The shop sells the upgrade on the level: in its window, not yet free, not
// hidden, to a player who owns what it requires.
bool IsSoldOn(const VUpgrade& upgrade, int level) {
    return upgrade.GetCost() > 0 && !upgrade.IsHidden() && upgrade.GetMinLevel() <= level &&
           level <= upgrade.GetMaxLevel() && level < upgrade.GetEnabled();
}

// An option that adds a layer beside the chocolate's own is of use only to
// the orders of a level of two layers or more: no shop sells it earlier.
TEST_F(LocationContentTest, NoShopSellsALayerBeforeItsLevelsOrdersCanHaveOne) {
    int sold = 0;
    for (int number = 1; number <= kLevels; ++number) {
        SCOPED_TRACE(number);
        int layers = ZqLevel::Create(number, ShippedLevelFile(number).c_str())->GetMaxLayers();
        ASSERT_TRUE(VUpgradeManager::Get()->LoadCatalogue(Catalogue(LocationOf(number)).c_str()));
        for (const auto& [name, upgrade] : VUpgradeManager::Get()->GetCategory("station")) {
            bool addsALayer = false;
            for (const char* layer : {"kingredient", "ktopping", "kinfusion"}) {
                addsALayer = addsALayer || std::string(name.c_str()).rfind(layer, 0) == 0;
            }
            if (!addsALayer || !IsSoldOn(*upgrade, number)) continue;
            ++sold;
            EXPECT_GE(layers, 2) << name.c_str() << " is sold to a level of " << layers << " layer";
        }
    }
    EXPECT_GT(sold, 0);
}

// The second sauce machine stands in the drink machine's place, and only
// while the shop serves no drinks: a location whose drinks come free
// neither sells it nor gives it.
TEST_F(LocationContentTest, TheSecondSauceIsHadOnlyWhereNoDrinksComeFree) {
    for (int index = 0; index < 6; ++index) {
        const std::string location = kShippedLocations[index];
        SCOPED_TRACE(location);
        ASSERT_TRUE(VUpgradeManager::Get()->LoadCatalogue(Catalogue(location).c_str()));
        std::shared_ptr<VUpgrade> second = VUpgradeManager::Get()->GetUpgrade("ksauce3", "station");
        std::shared_ptr<VUpgrade> drinks = VUpgradeManager::Get()->GetUpgrade("kdrink1", "station");
        ASSERT_NE(second, nullptr);
        ASSERT_NE(drinks, nullptr);
        const int last = (index + 1) * kLevelsPerLocation;
        for (int number = index * kLevelsPerLocation + 1; number <= last; ++number) {
            if (IsSoldOn(*second, number) || second->GetEnabled() <= number) {
                EXPECT_GT(drinks->GetEnabled(), last) << "had on level " << number << ", drinks free from level "
                                                      << drinks->GetEnabled();
            }
        }
    }
}

}  // namespace
