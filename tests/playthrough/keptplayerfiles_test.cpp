// The test player's kept files stand for the player the current content
// makes: each was kept on the content the tests play it on, and the digest
// that says so changes with every byte of what a day can play and with nothing
// else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/playthrough/contentdigest.h"
#include "tests/playthrough/levelplayer.h"

namespace {

const PlayStyle kKeptStyles[] = {kPerson, kRelaxed, kSteady, kQuick, kSteadyCareless, kSlow, kSlips, kNewcomer};

TEST(KeptPlayerFileTest, EveryKeptFileWasKeptOnTheContentItIsPlayedOn) {
    const std::string digest = ContentDigest(ContentFolder(), BuiltContentFolder());
    for (const PlayStyle& style : kKeptStyles) {
        for (int level : PlayerFileLevels()) {
            const std::filesystem::path kept = PlayerFileBefore(level, style);
            EXPECT_TRUE(std::filesystem::exists(kept)) << kept << " is missing";
            EXPECT_EQ(RecordedDigest(kept), digest)
                << kept << " was kept on other content than the tests play it on: keep the files again with "
                << "bench/keep-player-files.sh";
        }
    }
}

class ContentDigestTest : public testing::Test {
protected:
    void SetUp() override {
        mRoot = std::filesystem::temp_directory_path() /
                ("vandermoot-digest-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(mRoot);
        mFolder = mRoot / "content";
        mBuilt = mRoot / "built";
        Write("levels/level01.xml", "<level><goal>100</goal></level>");
        Write("levels/goals.xml", "<levelgoals/>");
        Write("locations/namche/upgrades.xml", "<upgrades/>");
        Write("scripts/shop/posse.lua", "posse = {}");
        Write("values.xml", "<values/>");
        Write("strings/en/strings.xml", "<Workbook/>");
        Write("scripts/prelevel.lua", "-- the shop's window");
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    void Write(const std::string& name, const std::string& bytes) { WriteUnder(mFolder, name, bytes); }
    // A file as the build writes it: a copy of the content's, or a generator's.
    void Build(const std::string& name, const std::string& bytes) { WriteUnder(mBuilt, name, bytes); }

    std::string Digest() const { return ContentDigest(mFolder, mBuilt); }

    std::filesystem::path mFolder;
    std::filesystem::path mBuilt;

private:
    static void WriteUnder(const std::filesystem::path& root, const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path mRoot;
};

TEST_F(ContentDigestTest, EveryChangeToWhatADayPlaysChangesTheDigestAndNothingElseDoes) {
    struct Case {
        const char* file;
        const char* bytes;
        bool changes;
    };
    const Case cases[] = {
        {"levels/level01.xml", "<level><goal>101</goal></level>", true},
        {"levels/level02.xml", "<level/>", true},
        {"locations/namche/upgrades.xml", "<upgrades> </upgrades>", true},
        {"scripts/shop/posse.lua", "posse = {1}", true},
        {"values.xml", "<values></values>", true},
        {"scripts/prelevel.lua", "-- another shop", true},
        {"shop/machines/press_weight.xml", "<animation frames='12'/>", true},
        {"shop/stations/display_base.xml", "<animation/>", true},
        {"anim/machines/delivery/zepp_pickup.xml", "<animation/>", true},
        {"settings.xml", "<settings/>", true},
        {"strings/en/strings.xml", "<Workbook></Workbook>", false},
        {"shop/machines/press_weight.png", "pixels", false},
        {"audio/sfx/bell.ogg", "sound", false},
        {"fonts/game.mvec", "glyphs", false},
        {"credits.txt", "thanks", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = Digest();
        EXPECT_EQ(before.size(), 16u);
        Write(c.file, c.bytes);
        EXPECT_EQ(Digest() != before, c.changes);
    }
    // Bytes moved from the end of one file to the start of the next count.
    Write("levels/level01.xml", "<level/>>");
    Write("levels/level02.xml", "<level/>");
    const std::string before = Digest();
    Write("levels/level01.xml", "<level/>");
    Write("levels/level02.xml", "><level/>");
    EXPECT_NE(Digest(), before);
}

// What the build writes counts as the game reads it: a content file a
// generator wrote over, and the generated animations that set how long a
// machine works or when the next idle's wait is drawn; generated looks and
// copies of files since taken out of the content do not.
TEST_F(ContentDigestTest, TheBuiltFilesThatPlayCountAsBuiltAndNoOthers) {
    Write("shop/machines/press_base.xml", "<sequence/>");
    Build("shop/machines/press_base.xml", "<sequence/>");
    Build("levels/level01.xml", "<level><goal>100</goal></level>");
    struct Case {
        const char* file;
        const char* bytes;
        bool changes;
    };
    const Case cases[] = {
        {"shop/machines/press_base.xml", "<sequence><anchor/></sequence>", true},
        {"shop/machines/topping_base.xml", "<sequence/>", true},
        {"shop/stations/conveyor_base.xml", "<sequence/>", true},
        {"anim/machines/delivery/zepp_pickup.xml", "<sequence/>", true},
        {"shop/customers/baker_idle_angry.xml", "<sequence/>", true},
        {"shop/player/idle_wave.xml", "<sequence/>", true},
        {"shop/player/idle_wave.xml", "<sequence> </sequence>", true},
        {"shop/player/walkfront.xml", "<sequence/>", false},
        {"shop/customers/bubble_angry.xml", "<sequence/>", false},
        {"shop/customers/customer_base.xml", "<sequence/>", false},
        {"shop/background/clock.xml", "<sequence/>", false},
        {"shop/customers/baker_idle_angry.png", "pixels", false},
        {"levels/level09.xml", "<level/>", false},
        {"strings/en/strings.xml", "<Workbook></Workbook>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = Digest();
        Build(c.file, c.bytes);
        EXPECT_EQ(Digest() != before, c.changes);
    }
}

TEST_F(ContentDigestTest, TheDigestRecordedBesideAKeptFileReadsBack) {
    const std::filesystem::path kept = mFolder / "players/person/before-level-12.dat";
    std::filesystem::create_directories(kept.parent_path());
    EXPECT_EQ(RecordedDigest(kept), "");
    std::string error;
    const std::string digest = Digest();
    ASSERT_TRUE(RecordDigest(kept, digest, error)) << error;
    EXPECT_EQ(DigestFileOf(kept).filename(), "before-level-12.digest");
    EXPECT_EQ(RecordedDigest(kept), digest);
    // A folder that is not there takes no record.
    EXPECT_FALSE(RecordDigest(mFolder / "nowhere/before-level-12.dat", "0123456789abcdef", error));
    EXPECT_NE(error, "");
}

}  // namespace
