/*
 * Tests THiscoreData, the saved high-score store: score tables per mode, logins and medals. These
 * are written as XML, encrypted with the key and followed by one encrypted eight-byte checksum
 * block in user/hiscore.dat, with the previous save kept as hiscore.dat.1. Each test points the
 * data folders at its own temporary root and sets the version setting that new rows record.
 * AddLocalScore also saves, so tests read the file right after adding. Damaged, too short or too
 * large files load as empty with a log line, are set aside as hiscore.dat.bad, or give way to the
 * backup.
 */
#include "online/hiscoredata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/crypto/cryptcodec.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "online/hiscorefile.h"
#include "tests/support/damagedfiles.h"
#include "tests/support/fullmatch.h"
#include "tests/support/luatesting.h"
#include "tests/support/tempfolder.h"

namespace {

// The same key is handed to THiscoreData and to every codec made here, so the tests can open and
// seal files as the class does.
const char kKey[] = "SGlTY29yZXMx";
// The exact line logged whenever a file is rejected after reading; tests count how often it
// appears.
const char kChecksumLine[] = "HiScores: Checksum did not match! Ignoring saved score data.";

class HiscoreDataTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mRoot.Path().empty());
        std::filesystem::create_directories(mRoot / "user");
        // Only the user folder is created; the class saves hiscore.dat there.
        SetDataFolders((mRoot / "user").c_str(), (mRoot / "common").c_str(), "");
        // New rows record this version, which the tests check as "1.2".
        SetSetting(kSettingVersion, "1.2");
    }
    void TearDown() override {
        // Undoes the global settings, folders and virtual files, so no later test sees this root.
        ClearSettings();
        SetDataFolders("", "", "");
        ClearVirtualFiles();
    }

    std::string SavedFile() const { return mRoot.Read("user/hiscore.dat"); }
    void WriteSavedFile(const std::string& bytes) const { mRoot.Write("user/hiscore.dat", bytes); }
    // Builds file bytes from any text, so Load can be fed contents that the class itself would
    // never write.
    std::string Seal(const std::string& text) {
        TCryptCodec codec(kKey);
        return SealHiscoreFile(codec, text);
    }

    // Scores of the mode's rows, best first, and their ranks.
    std::vector<int> Scores(const TString& mode) {
        std::vector<int> scores;
        for (const THiscoreRow& row : mData.Tables()[mode].rows) scores.push_back(row.score);
        return scores;
    }
    std::vector<int> Ranks(const TString& mode) {
        std::vector<int> ranks;
        for (const THiscoreRow& row : mData.Tables()[mode].rows) ranks.push_back(row.rank);
        return ranks;
    }
    // Always mode "story", with game data "data" and no server data. Fails the test if the score
    // is refused.
    void Add(const char* player, int score, bool replaceLower = false) {
        ASSERT_TRUE(mData.AddLocalScore("story", player, score, replaceLower, "data", ""));
    }

    TestLog mLog;
    TempFolder mRoot;
    THiscoreData mData{kKey};
};

TEST_F(HiscoreDataTest, RoundTripKeepsEverythingInOrder) {
    // The password carries quotes and <&>, so the XML escaping must survive the round trip.
    mData.Logins()["ann"] = {"ann", "ann@host", "secret \"x\" <&>"};
    ASSERT_TRUE(mData.AddLocalScore("story", "ann", 90, false, "lvl=3", "<medal name=\"gold\"/>"));
    Add("bob", 120);
    // After bob's 120 is added, row 0 is bob. The extra Save writes this flag and the medals to
    // the file.
    mData.Tables()["story"].rows[0].submitted = true;
    mData.Medals()["ann"] = {{"gold", "bronze", "story", "g", true}, {"silver", "per", "endless", "", false}};
    ASSERT_TRUE(mData.Save());

    const std::string text = mData.WriteToString();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n", 0), 0u);
    const size_t user = text.find("<user");
    const size_t score = text.find("<score");
    const size_t medals = text.find("<medals");
    EXPECT_TRUE(user < score && score < medals) << text;
    // Each search starts at the previous match, so an attribute written out of this order is not
    // found and fails.
    const char* rowOrder[] = {"rank=", "score=", "submit=", "guid=", "name=", "gameData=", "serverData=", "version="};
    size_t at = text.find("<row");
    for (const char* attribute : rowOrder) {
        const size_t next = text.find(attribute, at);
        EXPECT_NE(next, std::string::npos) << attribute;
        at = next;
    }

    THiscoreData loaded(kKey);
    loaded.Load();
    const THiscoreLogin& login = loaded.Logins()["ann"];
    EXPECT_STREQ(login.account.c_str(), "ann@host");
    EXPECT_STREQ(login.password.c_str(), "secret \"x\" <&>");
    const std::vector<THiscoreRow>& rows = loaded.Tables()["story"].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].name.c_str(), "bob");
    EXPECT_TRUE(rows[0].submitted);
    EXPECT_EQ(rows[1].rank, 2);
    EXPECT_EQ(rows[1].score, 90);
    EXPECT_STREQ(rows[1].gameData.c_str(), "lvl=3");
    EXPECT_STREQ(rows[1].serverData.c_str(), "<medal name=\"gold\"/>");
    EXPECT_STREQ(rows[1].version.c_str(), "1.2");
    EXPECT_STREQ(rows[1].guid.c_str(), mData.Tables()["story"].rows[1].guid.c_str());
    // A guid is 32 lowercase hex digits. It is kept through the save and load, not made anew.
    EXPECT_TRUE(FullMatch(rows[1].guid.c_str(), "[0-9a-f]{32}"));
    const std::vector<THiscoreMedal>& medalList = loaded.Medals()["ann"];
    ASSERT_EQ(medalList.size(), 2u);
    EXPECT_STREQ(medalList[0].medalName.c_str(), "gold");
    EXPECT_STREQ(medalList[0].type.c_str(), "bronze");
    EXPECT_TRUE(medalList[0].submitted);
    EXPECT_STREQ(medalList[1].mode.c_str(), "endless");
    EXPECT_FALSE(medalList[1].submitted);
    // Writing the loaded data again gives byte-identical text.
    EXPECT_EQ(loaded.WriteToString(), text);
    EXPECT_FALSE(mLog.Contains("HiScores"));
}

TEST_F(HiscoreDataTest, FileIsEncryptedTextThenItsChecksumBlock) {
    Add("ann", 10);
    const std::string file = SavedFile();
    ASSERT_GT(file.size(), 8u);
    // The file is whole eight-byte blocks: the sealed text, then one block holding the checksum.
    ASSERT_EQ(file.size() % 8, 0u);
    const std::string sealed = file.substr(0, file.size() - 8);
    TCryptCodec codec(kKey);
    std::vector<uint8_t> plain(8);
    ASSERT_EQ(codec.Decrypt(reinterpret_cast<const uint8_t*>(file.data()) + sealed.size(), 8, plain.data(), 8, false), 0);
    // The last block decrypts to 4 bytes, a checksum read little-endian on the next line.
    ASSERT_EQ(codec.GetLastLength(), 4);
    const uint32_t stored = plain[0] | plain[1] << 8 | plain[2] << 16 | uint32_t(plain[3]) << 24;
    EXPECT_EQ(stored, HiscoreChecksum(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size()));
    // Pins the checksum function to a fixed worked value over five bytes, so any change to it
    // shows here.
    EXPECT_EQ(HiscoreChecksum(reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04\x10"), 5), 0x04030211u);
}

TEST_F(HiscoreDataTest, DamagedFilesAreIgnoredWithTheLogLine) {
    Add("ann", 10);
    const std::string good = SavedFile();
    std::string flipped = good;
    // Each case is rejected: a flipped bit, a deleted byte that shifts everything after it,
    // well-sealed text that is not score XML, and sealed empty text. Each rejection logs the
    // checksum line exactly once.
    flipped[3] ^= 0x20;
    std::string shortened = good;
    shortened.erase(5, 1);
    const std::string notXml = Seal("just some text");
    const std::string cases[] = {flipped, shortened, notXml, Seal("")};
    for (const std::string& bytes : cases) {
        const size_t before = mLog.Count(kChecksumLine);
        WriteSavedFile(bytes);
        mData.Load();
        EXPECT_TRUE(mData.Tables().empty());
        EXPECT_EQ(mLog.Count(kChecksumLine), before + 1);
    }
}

// A damaged file's scores and logins are lost to this run only: the save
// after it sets its bytes aside as "hiscore.dat.bad" before the new file
// takes its place, and later saves leave that copy alone.
TEST_F(HiscoreDataTest, DamagedFileIsKeptBesideTheNewOne) {
    mData.Logins()["ann"] = {"ann", "acct", "pw"};
    Add("ann", 10);
    const std::string good = SavedFile();
    std::string flipped = good;
    flipped[3] ^= 0x20;
    // Bits flipped in two different blocks.
    flipped[20] ^= 0x01;
    const struct {
        const char* name;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"two flipped bytes", flipped, true},
        {"one byte cut", good.substr(0, good.size() - 1), true},
        {"five appended", good + "12345", true},
        {"sound file", good, false},
    };
    const std::filesystem::path copy = mRoot / "user/hiscore.dat.bad";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the set-aside copy and the backup left by the previous case, so each case starts
        // from just the written file.
        std::filesystem::remove(copy);
        std::filesystem::remove(mRoot / "user/hiscore.dat.1");
        WriteSavedFile(c.bytes);
        THiscoreData data(kKey);
        data.Load();
        // The first save after a rejected load moves the rejected bytes aside. A good file leaves
        // no copy.
        ASSERT_TRUE(data.AddLocalScore("story", "bob", 20, false, "", ""));
        if (!c.damaged) {
            EXPECT_FALSE(std::filesystem::exists(copy));
            continue;
        }
        EXPECT_EQ(mRoot.Read("user/hiscore.dat.bad"), c.bytes);
        THiscoreData reloaded(kKey);
        reloaded.Load();
        // Only bob remains: ann's score, and the rest of the damaged file, are gone from the new
        // save.
        ASSERT_EQ(reloaded.Tables()["story"].rows.size(), 1u);
        EXPECT_STREQ(reloaded.Tables()["story"].rows[0].name.c_str(), "bob");
        // A second save leaves the set-aside copy as it was.
        ASSERT_TRUE(data.AddLocalScore("story", "cid", 30, false, "", ""));
        EXPECT_EQ(mRoot.Read("user/hiscore.dat.bad"), c.bytes);
    }
}

// No save is this short: such a file is damaged.
TEST_F(HiscoreDataTest, ShortFilesAreDamagedAndAMissingOneIsSilent) {
    // An eight-byte file (a checksum block with no text) and an empty file are both lost, with a
    // "too short" line.
    for (const std::string& bytes : {std::string("12345678"), std::string()}) {
        WriteSavedFile(bytes);
        EXPECT_EQ(mData.Load(), TUserFileLoad::kLost);
        EXPECT_TRUE(mData.Tables().empty());
        EXPECT_TRUE(mLog.Contains("too short")) << mLog.Text();
    }
    const std::string logged = mLog.Text();
    std::filesystem::remove(mRoot / "user/hiscore.dat");
    // A missing file gives kNone and adds nothing to the log.
    EXPECT_EQ(mData.Load(), TUserFileLoad::kNone);
    EXPECT_TRUE(mData.Tables().empty());
    EXPECT_EQ(mLog.Text(), logged);
}

// Each damage of the last save loads the save before it, kept as
// "hiscore.dat.1"; the damaged file is set aside and the backup stays.
TEST_F(HiscoreDataTest, ADamagedFileLoadsTheSaveBeforeIt) {
    Add("ann", 10);
    // Saving bob keeps the save holding only ann as hiscore.dat.1.
    Add("bob", 20);
    const std::string last = SavedFile();
    const std::string backup = mRoot.Read("user/hiscore.dat.1");
    for (const DamagedFile& damage : DamagedVersionsOf(last)) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(mRoot / "user/hiscore.dat.bad");
        damage.WriteAt(mRoot / "user/hiscore.dat");
        // The backup is written back before each damage, so every case loads the same one-row
        // save.
        mRoot.Write("user/hiscore.dat.1", backup);
        THiscoreData data(kKey);
        EXPECT_EQ(data.Load(), TUserFileLoad::kBackup);
        ASSERT_EQ(data.Tables()["story"].rows.size(), 1u);
        EXPECT_STREQ(data.Tables()["story"].rows[0].name.c_str(), "ann");
        ASSERT_TRUE(data.AddLocalScore("story", "cid", 30, false, "", ""));
        EXPECT_TRUE(damage.IsAt(mRoot / "user/hiscore.dat.bad"));
        // Saving after loading from the backup does not overwrite it.
        EXPECT_EQ(mRoot.Read("user/hiscore.dat.1"), backup);
    }
}

TEST_F(HiscoreDataTest, OversizedFileIsIgnoredWithALine) {
    // 4 MiB plus one block is refused by size alone: the checksum line must not appear.
    WriteSavedFile(std::string(4 * 1024 * 1024 + 8, 'z'));
    mData.Load();
    EXPECT_TRUE(mData.Tables().empty());
    EXPECT_TRUE(mLog.Contains("too large")) << mLog.Text();
    EXPECT_FALSE(mLog.Contains(kChecksumLine));
}

TEST_F(HiscoreDataTest, ReadingKeepsFiveHundredRowsAndReadsNumbersAsAtoi) {
    std::string text = "<?xml version=\"1.0\"?>\n<score name=\"story\">";
    // Numbers parse like atoi: "7x" gives 7 and "-12abc" gives -12. submit="yes" does not count as
    // submitted. Of the 601 rows, only the first 500 are kept.
    text += "<row rank=\"7x\" score=\"-12abc\" submit=\"yes\" name=\"a\"/>";
    for (int i = 0; i < 600; ++i) text += "<row rank=\"1\" score=\"5\" name=\"r\"/>";
    text += "</score>";
    WriteSavedFile(Seal(text));
    mData.Load();
    const std::vector<THiscoreRow>& rows = mData.Tables()["story"].rows;
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows[0].rank, 7);
    EXPECT_EQ(rows[0].score, -12);
    EXPECT_FALSE(rows[0].submitted);
}

TEST_F(HiscoreDataTest, AddLocalScoreRanksEqualScoresBehind) {
    Add("ann", 90);
    EXPECT_EQ(Scores("story"), (std::vector<int>{90}));
    EXPECT_EQ(Ranks("story"), (std::vector<int>{1}));
    Add("bob", 90);
    Add("cid", 80);
    Add("dan", 95);
    EXPECT_EQ(Scores("story"), (std::vector<int>{95, 90, 90, 80}));
    // Equal scores share a rank and the next rank skips: 95, 90, 90, 80 rank 1, 2, 2, 4. The newer
    // equal score goes behind the older one.
    EXPECT_EQ(Ranks("story"), (std::vector<int>{1, 2, 2, 4}));
    EXPECT_STREQ(mData.Tables()["story"].rows[1].name.c_str(), "ann");
    EXPECT_STREQ(mData.Tables()["story"].rows[2].name.c_str(), "bob");
    EXPECT_STREQ(mData.Tables()["story"].rows[2].version.c_str(), "1.2");
}

TEST_F(HiscoreDataTest, TiedLeadersShareTheFirstRank) {
    Add("ann", 90);
    Add("bob", 90);
    Add("cid", 80);
    EXPECT_EQ(Ranks("story"), (std::vector<int>{1, 1, 3}));
}

TEST_F(HiscoreDataTest, ReplaceLowerKeepsTheBestScoreAndItsGuid) {
    Add("ann", 50);
    Add("bob", 70);
    const TString guid = mData.Tables()["story"].rows[1].guid;
    struct Case {
        int score;
        std::vector<int> expected;
    } cases[] = {{40, {70, 50}}, {50, {70, 50}}, {80, {80, 70}}};
    for (const Case& c : cases) {
        // Deleting the file first shows that each call writes it again.
        std::filesystem::remove(mRoot / "user/hiscore.dat");
        Add("ann", c.score, true);
        EXPECT_EQ(Scores("story"), c.expected) << c.score;
        EXPECT_FALSE(SavedFile().empty()) << "the file is written even when nothing changed";
    }
    EXPECT_STREQ(mData.Tables()["story"].rows[0].guid.c_str(), guid.c_str());
    EXPECT_EQ(mData.Tables()["story"].rows.size(), 2u);
}

TEST_F(HiscoreDataTest, FullTableDropsAScoreBelowEveryRow) {
    for (int i = 0; i < THiscoreData::kMaxRows; ++i) {
        // Rows are pushed in directly with scores 1000 down to 501, filling the table.
        mData.Tables()["story"].rows.push_back(THiscoreRow{});
        mData.Tables()["story"].rows.back().score = 1000 - i;
    }
    mData.Tables()["story"].mode = "story";
    // A 1 falls below every row, so the table keeps its 500 rows. The file is still written.
    Add("low", 1);
    EXPECT_EQ(mData.Tables()["story"].rows.size(), 500u);
    EXPECT_EQ(mData.Tables()["story"].rows.back().score, 501);
    EXPECT_FALSE(SavedFile().empty());

    Add("mid", 700);
    const std::vector<THiscoreRow>& rows = mData.Tables()["story"].rows;
    ASSERT_EQ(rows.size(), 500u);
    // Behind the row that already holds 700.
    EXPECT_EQ(rows[301].score, 700);
    EXPECT_STREQ(rows[301].name.c_str(), "mid");
    EXPECT_EQ(rows[301].rank, 301);
    EXPECT_EQ(rows.back().score, 502);
    EXPECT_EQ(rows.back().rank, 500);
}

TEST_F(HiscoreDataTest, SaveReplacesTheFileWhole) {
    Add("ann", 10);
    const std::string first = SavedFile();
    Add("bob", 20);
    EXPECT_NE(SavedFile(), first);
    // No temporary file is left: only the file and the one it replaced.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(mRoot / "user")) {
        files.insert(entry.path().filename());
    }
    // Exactly two files remain: no temporary file is left beside them, and .1 holds the save
    // before.
    EXPECT_EQ(files, (std::set<std::string>{"hiscore.dat", "hiscore.dat.1"}));
    EXPECT_EQ(mRoot.Read("user/hiscore.dat.1"), first);
    // With no data folder there is nowhere to write, so Save returns false and logs "no folder".
    SetDataFolders("", "", "");
    EXPECT_FALSE(mData.Save());
    EXPECT_TRUE(mLog.Contains("no folder")) << mLog.Text();
}

}  // namespace
