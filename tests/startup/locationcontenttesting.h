// The shipped story's levels and locations on the game screen, read from
// the build's assets: their files, catalogues, floors and tutorials.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scripting/luaobject.h"
#include "foundation/text/stringtable.h"
#include "foundation/xml/xmlnode.h"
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
#include "game/progression/plot/plotmanager.h"
#include "game/progression/quests/quest.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/assets/gameassetmanager.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/orderneeds.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/levelscreen/shopwindow.h"
#include "game/scripting/localised.h"
#include "game/scripting/luacommand.h"
#include "widgets/text.h"
#include "tests/chocolates/chocolatetesting.h"
#include "tests/level/leveltesting.h"
#include "tests/startup/gamescreentesting.h"

const char* const kShippedLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};
constexpr int kLevels = 60;
constexpr int kLevelsPerLocation = 10;
// The bytes of a location's "plot_" record.
constexpr size_t kPlotRecord = 60;
// The counters, the machine places, the island, the bin, the shelf, the belt.
constexpr int kFloorStations = 18;

inline std::string ShippedLevelFile(int level) {
    return TString::Format("levels/level%02d.xml", level).c_str();
}

inline std::string Catalogue(const std::string& location) {
    return "locations/" + location + "/upgrades.xml";
}

// A level of the first location, one layer, with the elements given.
inline std::string LevelOf(const std::string& elements) {
    return "<level><location>grytviken</location><minutes>2</minutes><maxlayers>1</maxlayers>" + elements +
           "</level>";
}

inline std::string LocationOf(int level) {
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
                    int first = FirstLevelIn(*upgrade);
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

    // The first level on which its catalogue gives the upgrade or sells it.
    static int FirstLevelIn(const VUpgrade& upgrade) {
        return std::min(upgrade.GetEnabled(), upgrade.GetCost() > 0 ? upgrade.GetMinLevel() : VUpgrade::kNever);
    }

    // The first level of the story on which a catalogue gives the upgrade
    // or sells it; kNever when none has it.
    static int FirstLevelOf(const char* upgrade, const char* category) {
        int first = VUpgrade::kNever;
        for (const char* location : kShippedLocations) {
            VUpgradeManager::Get()->LoadCatalogue(Catalogue(location).c_str());
            std::shared_ptr<VUpgrade> found = VUpgradeManager::Get()->GetUpgrade(upgrade, category);
            if (found) first = std::min(first, FirstLevelIn(*found));
        }
        return first;
    }

    // A tutorial of the game mode (the story unless given) that may show on
    // the level: started by the event of that kind pointing at the event's
    // object, or naming one of the objects in a step.
    static bool HasTip(int level, const char* trigger, const std::string& kind, const std::set<TString>& names,
                       int mode = 0) {
        for (const auto& [name, tutorial] : VTutorialManager::Get()->GetTutorials()) {
            if (!tutorial->HasMode(mode) || !tutorial->IsLevelInRange(level)) continue;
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
