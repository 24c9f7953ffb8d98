// Each shipped location's table, as the build leaves it in its assets: the
// shared floor with its own counters, backdrop, customers and music.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/files/file.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/floor/player.h"
#include "game/machines/station.h"
#include "tests/levelscreen/floorscreentesting.h"
#include "tests/levelscreen/shoptesting.h"

namespace {

// The six locations in the order both tests walk them; the closing pairwise loop labels its
// failures by indexing this array, so its order must match the order in which counters and
// backdrops are pushed.
const char* const kLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};

// Reads a whole asset under the build's asset folder in binary mode; a file that cannot be opened
// gives an empty string, which the uniqueness test rejects before comparing.
std::string AssetBytes(const std::string& name) {
    std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class LocationTableTest : public FloorScreenTest {
protected:
    // The base fixture's setup runs first, then the shipped asset folder is scanned, so the
    // location tables below can resolve the real files.
    void SetUp() override {
        FloorScreenTest::SetUp();
        ScanFolder(VANDERMOOT_ASSETS, ".");
    }
};

TEST_F(LocationTableTest, EveryLocationBuildsTheSharedFloorWithItsOwnCountersCustomersBackdropAndPlot) {
    // Held, so that each location's pictures stay loaded beside the others'.
    std::vector<std::shared_ptr<VObject>> counters;
    std::vector<std::shared_ptr<VBackground>> backdrops;
    for (const char* location : kLocations) {
        SCOPED_TRACE(location);
        // The location is defined before the screen is made, and a fresh screen is built for each
        // location.
        DefineShippedLocation(location);
        std::unique_ptr<ShopWindow> screen = CurrentScreen(clock);
        // Zones load before stations and the player; the player is then expected at (400, 330) in
        // every location.
        screen->LoadZones();
        screen->LoadStations(Describe("stations"));
        screen->LoadPlayer(Describe("player"));
        // All eighteen stations must exist with at least one player point; the ASSERT ends the
        // test at the first missing station, since the next line would use it.
        for (int n = 1; n <= 18; ++n) {
            std::shared_ptr<VStation> station = screen->FindStationByNumber(n);
            ASSERT_NE(station, nullptr) << n;
            EXPECT_FALSE(station->GetPlayerPoints().empty()) << n;
        }
        // Only the first six stations are checked for a textured counter child, and station 1's
        // counter is the one kept for the comparison across locations.
        for (int n = 1; n <= 6; ++n) {
            std::shared_ptr<VObject> counter = screen->FindStationByNumber(n)->GetChildObject("counter");
            ASSERT_NE(counter, nullptr) << n;
            ASSERT_NE(counter->GetTexture(), nullptr) << n;
        }
        counters.push_back(screen->FindStationByNumber(1)->GetChildObject("counter"));
        ASSERT_NE(screen->GetPlayer(), nullptr);
        EXPECT_EQ(screen->GetPlayer()->GetPosition(), TVec2(400, 330));
        EXPECT_NE(screen->FindStationByNumber(7)->GetMachine("mixer"), nullptr);

        // The vendor takes common types from "posse", assets from "objects", then the level's own
        // types from "customers"; each level type must produce a customer with at least one static
        // child.
        std::shared_ptr<VCustomerVendor> vendor = VCustomerVendor::Create();
        vendor->LoadCommonTypes(Describe("posse"));
        vendor->SetUpAssets(Describe("objects"));
        vendor->LoadLevelTypes(Describe("customers"));
        EXPECT_FALSE(vendor->GetLevelTypes().empty());
        for (const auto& [kind, pattern] : vendor->GetLevelTypes()) {
            std::shared_ptr<VCustomer> customer = vendor->CreateCustomer(kind);
            ASSERT_NE(customer, nullptr) << kind.c_str();
            EXPECT_FALSE(customer->GetStaticChildren().empty()) << kind.c_str();
        }

        std::shared_ptr<VBackground> backdrop = VBackground::Create();
        backdrop->Load(Describe("background"));
        // Each of the three backdrop states is switched to in turn and must become current with a
        // texture.
        for (const char* state : {"default", "upgrade1", "upgrade2"}) {
            backdrop->SetAsset("background", state, "none");
            EXPECT_STREQ(backdrop->GetCurrentState().c_str(), state);
            EXPECT_NE(backdrop->GetTexture(), nullptr) << state;
        }
        // The backdrop is set back to "default" before its statics are counted; exactly two are
        // expected there.
        backdrop->SetAsset("background", "default", "none");
        EXPECT_EQ(backdrop->GetStatics().size(), 2u);
        backdrops.push_back(backdrop);

        std::shared_ptr<VLuaStyle> table = Describe("location");
        // The music path is built from the location name, so "namche" must give
        // "audio/music/namche.ogg", and that file must exist.
        EXPECT_STREQ(table->GetString("music_01", "").c_str(), ("audio/music/" + std::string(location) + ".ogg").c_str());
        EXPECT_TRUE(FileExists(table->GetString("music_01", "").c_str()));
        // The digit sub-style must have a positive width "w"; "chocolates" and "plot" only need to
        // be present and valid.
        std::shared_ptr<VLuaStyle> digit = table->GetSubStyle("digit");
        ASSERT_TRUE(digit && digit->IsValid());
        EXPECT_GT(digit->GetInt("w", 0), 0);
        for (const char* part : {"chocolates", "plot"}) {
            std::shared_ptr<VLuaStyle> shared = table->GetSubStyle(part);
            EXPECT_TRUE(shared && shared->IsValid()) << part;
        }
    }
    // No two locations show the same counter or wall.
    for (size_t a = 0; a < backdrops.size(); ++a) {
        // Each unordered pair is compared once (15 pairs for six locations), and the textures are
        // compared by pointer. Both vectors grow together, one entry per location that reaches the
        // end of the loop.
        for (size_t b = a + 1; b < backdrops.size(); ++b) {
            EXPECT_NE(counters[a]->GetTexture(), counters[b]->GetTexture()) << kLocations[a] << " " << kLocations[b];
            EXPECT_NE(backdrops[a]->GetTexture(), backdrops[b]->GetTexture()) << kLocations[a] << " " << kLocations[b];
        }
    }
}

TEST_F(LocationTableTest, EachLocationsPicturesAndMusicAreItsOwn) {
    // Drawn and synthesised for each location, not copies of another's.
    std::map<std::string, std::string> owners;
    // Five files per location: the three wall images, the counter image and the music track.
    for (const char* location : kLocations) {
        const std::string folder = std::string("shop/background/") + location + "/";
        for (const std::string& name : {folder + "wall.png", folder + "wall_upgrade1.png", folder + "wall_upgrade2.png",
                                        folder + "counter.png", "audio/music/" + std::string(location) + ".ogg"}) {
            std::string bytes = AssetBytes(name);
            // An empty result means the file was missing or unreadable, and it also keeps two
            // missing files from looking like duplicates.
            ASSERT_FALSE(bytes.empty()) << name;
            // owners maps file contents to the first path that had them; when identical bytes were
            // already seen, emplace adds nothing and returns the earlier entry, so the message
            // names both files, e.g. a second location's counter.png repeating the first's.
            auto [owner, added] = owners.emplace(bytes, name);
            EXPECT_TRUE(added) << name << " repeats " << owner->second;
        }
    }
}

}  // namespace
