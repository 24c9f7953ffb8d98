// A level whose file or catalogue is damaged never starts: the screen keeps
// no level, and the queued notice names the damaged file before the level
// screen goes back to the map.
#include <gtest/gtest.h>

#include <string>

#include "game/level/levelmanager.h"
#include "game/assets/gameassetmanager.h"
#include "tests/levelscreen/shoptesting.h"

namespace {

// Fixture for damaged levels: it rewrites the level script so the floor gains a drink station next
// to the first one. It then swaps in Lua stubs that store their arguments in globals, so each test
// can read back which notice, text and popped modal the screen asked for.
class DamagedLevelTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        // The floor also has the drink machine's place, and it sells no
        // chocolate.
        std::string script = kLevelScript;
        // This is the exact text of the first station entry and the brace that closes the station
        // table. The replacement keeps that entry, adds station_drink inside the same table, and
        // puts an empty chocolates list after it.
        const std::string counter = "station_one = { name = \"station01\", stationType = 1 } },";
        size_t at = script.find(counter);
        // If kLevelScript no longer contains that text, set-up stops here rather than calling
        // replace with npos.
        ASSERT_NE(at, std::string::npos);
        script.replace(at, counter.size(),
                       "station_one = { name = \"station01\", stationType = 1 },"
                       " station_drink = { name = \"station13\", stationType = 8 } }, chocolates = { },");
        AddFile("scripts/testlevel.lua", script);
        // GetString returns "label: argument", which is why the expected notice text reads
        // "notice_content_damaged: levels/level01.xml". PopModal keeps its file in popped. The
        // assertion requires Run to give back an empty string.
        ASSERT_EQ(Run("function InsideGame(inside) insideGame = inside end "
                      "function GetString(label, argument) return label .. ': ' .. argument end "
                      "function PopModal(file) popped = file end"),
                  "");
    }
};

TEST_F(DamagedLevelTest, TheNoticeNamesTheDamagedFileAndTheScreenGoesBackToTheMapWithoutALevel) {
    // Each case is a trace label, a body written as level 1, a catalogue, and the file the notice
    // must name. Faults in the level name levels/level01.xml; faults in the catalogue name the
    // catalogue's path.
    const struct {
        const char* what;
        std::string level;
        std::string catalogue;
        const char* named;
    } cases[] = {
        {"a customer of no type the floor has", "<customer><type>ghost</type><start>0</start></customer>", kCatalogue,
         "levels/level01.xml"},
        {"a customer at a station the floor lacks",
         "<customer><type>walker</type><start>0</start><station>station99</station></customer>", kCatalogue,
         "levels/level01.xml"},
        {"a customer at the drink machine's place",
         "<customer><type>walker</type><start>0</start><station>station13</station></customer>", kCatalogue,
         "levels/level01.xml"},
        {"an order of three layers where the level allows one",
         "<customer><type>walker</type><start>0</start><station>station01</station>"
         "<order type=\"chocolate\" shape=\"bar\" mix=\"0\" layers=\"3\"/></customer>",
         kCatalogue, "levels/level01.xml"},
        {"a drink where the floor has no drink machine",
         "<customer><type>walker</type><start>0</start><station>station01</station><order type=\"drink\"/></customer>",
         kCatalogue, "levels/level01.xml"},
        {"negative minutes", "<minutes>-1</minutes>", kCatalogue, "levels/level01.xml"},
        {"a location that is a path", "<location>../grytviken</location>", kCatalogue, "levels/level01.xml"},
        {"a catalogue cut short", Customer(), std::string(kCatalogue).substr(0, 80),
         "locations/grytviken/upgrades.xml"},
        {"a prerequisite the catalogue lacks", Customer(),
         "<upgrades><upgradetype type=\"station\"><upgrade name=\"a\"><requires>b</requires></upgrade>"
         "</upgradetype></upgrades>",
         "locations/grytviken/upgrades.xml"},
    };
    // Every case rewrites both files before the screen is built, so one case's damage cannot carry
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevel(1, c.level);
        AddFile("locations/grytviken/upgrades.xml", c.catalogue);
        // Clears the globals the stubs and the notice set, so each case's checks see only values
        // it produced.
        ASSERT_EQ(Run("modal = nil popped = nil gBackToMap = nil gNoticeText = nil"), "");
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        // The set-up has already failed by the time Screen returns: there is no level and no
        // customer queued yet.
        EXPECT_EQ(screen->GetLevel(), nullptr);
        EXPECT_TRUE(screen->GetPendingCustomers().empty());
        // The notice checks come after RunQueued, which runs the work the failed set-up queued.
        RunQueued();
        EXPECT_EQ(Eval("modal"), "scripts/notice.lua");
        EXPECT_EQ(Eval("gNoticeText"), std::string("notice_content_damaged: ") + c.named);
        EXPECT_EQ(Eval("tostring(gBackToMap)"), "true");
        EXPECT_EQ(Eval("popped"), "scripts/loading.lua");
        // Time passes, and no result is kept.
        Tick(200);
        // Even after 200 ms the screen never reports an ended level. Level 1 stays not completed
        // with a best score of 0.
        EXPECT_FALSE(screen->HasLevelEnded());
        EXPECT_EQ(VLevelManager::Get()->GetLevelStatus(1), VLevelManager::kNotCompleted);
        EXPECT_EQ(VLevelManager::Get()->GetBestScore(1), 0);
    }
    // Whole again, the level starts.
    WriteLevel(1, Customer());
    // The catalogue is restored too, since the last case left it broken.
    AddFile("locations/grytviken/upgrades.xml", kCatalogue);
    // Only modal is reset, so the final check shows that no notice opened for the sound level.
    ASSERT_EQ(Run("modal = nil"), "");
    ShopWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetLevel(), nullptr);
    EXPECT_EQ(screen->GetPendingCustomers().size(), 1u);
    RunQueued();
    // tostring turns a nil modal into the string "nil" for the comparison.
    EXPECT_EQ(Eval("tostring(modal)"), "nil");
}

// However the set-up gives up, the assets of the level before it are let go:
// none stays held as retired for the run.
TEST_F(DamagedLevelTest, ALevelGivenUpLetsTheAssetsOfTheLevelBeforeGo) {
    // There is one case per stage that can give up: the level file, the catalogue and the
    // customers.
    const struct {
        const char* what;
        std::string level;
        std::string catalogue;
    } cases[] = {
        {"the level's file", "<minutes>-1</minutes>", kCatalogue},
        {"the catalogue", Customer(), std::string(kCatalogue).substr(0, 80)},
        {"the customers", "<customer><type>ghost</type><start>0</start></customer>", kCatalogue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevel(1, c.level);
        AddFile("locations/grytviken/upgrades.xml", c.catalogue);
        // The asset is registered as the previous level's, and then the local strong reference is
        // dropped. The weak pointer can only expire if the screen's failed set-up lets the asset
        // go.
        auto before = std::make_shared<TAsset>();
        std::weak_ptr<TAsset> held = before;
        VAssetManager::Get()->RegisterAsset("art/level_before.png", before);
        before.reset();
        ShopWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        // This is asserted rather than expected, because the expiry check only means something if
        // set-up really gave up.
        ASSERT_EQ(screen->GetLevel(), nullptr);
        EXPECT_TRUE(held.expired());
        // Runs this case's queued notice before the next case writes its files.
        RunQueued();
    }
}

}  // namespace
