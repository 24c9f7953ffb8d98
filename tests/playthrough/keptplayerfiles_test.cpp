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
    const std::string digest = ContentDigest(ContentFolder());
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
        mFolder = std::filesystem::temp_directory_path() /
                  ("vandermoot-digest-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(mFolder);
        Write("levels/level01.xml", "<level><goal>100</goal></level>");
        Write("levels/goals.xml", "<levelgoals/>");
        Write("locations/namche/upgrades.xml", "<upgrades/>");
        Write("scripts/shop/posse.lua", "posse = {}");
        Write("values.xml", "<values/>");
        Write("strings/en/strings.xml", "<Workbook/>");
        Write("scripts/prelevel.lua", "-- the shop's window");
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((mFolder / name).parent_path());
        std::ofstream(mFolder / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path mFolder;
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
        const std::string before = ContentDigest(mFolder);
        EXPECT_EQ(before.size(), 16u);
        Write(c.file, c.bytes);
        EXPECT_EQ(ContentDigest(mFolder) != before, c.changes);
    }
    // Bytes moved from the end of one file to the start of the next count.
    Write("levels/level01.xml", "<level/>>");
    Write("levels/level02.xml", "<level/>");
    const std::string before = ContentDigest(mFolder);
    Write("levels/level01.xml", "<level/>");
    Write("levels/level02.xml", "><level/>");
    EXPECT_NE(ContentDigest(mFolder), before);
}

TEST_F(ContentDigestTest, TheDigestRecordedBesideAKeptFileReadsBack) {
    const std::filesystem::path kept = mFolder / "players/person/before-level-12.dat";
    std::filesystem::create_directories(kept.parent_path());
    EXPECT_EQ(RecordedDigest(kept), "");
    std::string error;
    const std::string digest = ContentDigest(mFolder);
    ASSERT_TRUE(RecordDigest(kept, digest, error)) << error;
    EXPECT_EQ(DigestFileOf(kept).filename(), "before-level-12.digest");
    EXPECT_EQ(RecordedDigest(kept), digest);
    // A folder that is not there takes no record.
    EXPECT_FALSE(RecordDigest(mFolder / "nowhere/before-level-12.dat", "0123456789abcdef", error));
    EXPECT_NE(error, "");
}

}  // namespace
