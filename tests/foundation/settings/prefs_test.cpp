#include "foundation/settings/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/crypto/crc32.h"
#include "foundation/crypto/cryptcodec.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "foundation/xml/xmlnode.h"
#include "tests/foundation/settings/legacyprefs.h"
#include "tests/support/damagedfiles.h"
#include "tests/support/filebytes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;

namespace {

const char kKey[] = "QmVyZ2FtbzEy";

// Builds prefs files block by block, encrypted as the game writes them.
class BlockWriter {
public:
    BlockWriter& Raw(const std::string& tag, const std::string& payload) {
        uint32_t length = static_cast<uint32_t>(payload.size());
        mBytes += tag;
        for (int shift = 0; shift < 32; shift += 8) {
            mBytes += static_cast<char>(length >> shift);
        }
        mBytes += payload;
        return *this;
    }
    BlockWriter& Encrypted(const std::string& tag, const std::string& plain) {
        TCryptCodec codec(kKey);
        std::vector<uint8_t> out(plain.size() + 8);
        codec.Encrypt(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()), out.data(),
                      static_cast<int>(out.size()), false);
        return Raw(tag, std::string(out.begin(), out.begin() + codec.GetLastLength()));
    }
    BlockWriter& Install(const std::string& key) { return Encrypted("IKEY", key + '\0'); }
    // The first block of a file that ends in its check.
    BlockWriter& MarkedInstall(const std::string& key) { return Encrypted("ICRC", key + '\0'); }
    BlockWriter& User(unsigned index) {
        return Raw("USER", std::string{static_cast<char>(index & 0xFF), static_cast<char>(index >> 8)});
    }
    BlockWriter& Pair(const std::string& key, const std::string& value) {
        size_t n = key.size() + 1;
        std::string plain{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
        return Encrypted("KVPR", plain + key + '\0' + value);
    }
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

class TPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mRoot.Path().empty());
        mUser = mRoot / "user";
        fs::create_directories(mUser);
        fs::create_directories(mRoot / "log");
        mPrefsFile = mUser / "prefs.dat";
        SetDataFolders(mUser.c_str(), (mRoot / "common").c_str(), (mRoot / "desktop").c_str());
        SetSetting(kSettingEncryptionKey, kKey);
        SetSetting(kSettingInstallKey, "Install-A");
        SetLogFolder((mRoot / "log").c_str());
    }
    void TearDown() override {
        SetLogFolder(nullptr);
        ClearSettings();
        SetDataFolders("", "", "");
        // Also forgets the rooted names resolved into this test's folders.
        ClearVirtualFiles();
    }
    void SetInstallFile(const std::string& text) {
        mInstallText = text;
        RegisterMemoryFile("install.txt", mInstallText.empty() ? "" : mInstallText.data(), mInstallText.size());
    }
    std::string Log() const { return mRoot.Read("log/logfile.txt"); }

    TempFolder mRoot;
    fs::path mUser;
    fs::path mPrefsFile;
    std::string mInstallText;
};

TEST_F(TPrefsTest, RoundTripOfUsersAndRawData) {
    const std::string raw("r\0a\xffw", 5);
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 0);
        prefs.SetString(TPrefs::kGlobal, "curuser", "1", false);
        prefs.SetString(0, "name", "Ann", false);
        prefs.SetInt(1, "level", 12, false);
        prefs.SetData(1, "blob", raw.data(), static_cast<int>(raw.size()), false);
        prefs.SetData(2, "empty", nullptr, 0, false);
        EXPECT_EQ(prefs.GetNumUsers(), 3);
    }
    EXPECT_TRUE(fs::exists(mPrefsFile));
    TPrefs prefs(false);
    EXPECT_EQ(prefs.GetNumUsers(), 3);
    EXPECT_STREQ(prefs.GetString(TPrefs::kGlobal, "curuser", "").c_str(), "1");
    EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "Ann");
    EXPECT_EQ(prefs.GetInt(1, "level", 0), 12);
    EXPECT_EQ(prefs.GetInt(1, "missing", 7), 7);
    char buffer[5];
    ASSERT_EQ(prefs.GetData(1, "blob", nullptr, 0), 5);
    ASSERT_EQ(prefs.GetData(1, "blob", buffer, 5), 0);
    EXPECT_EQ(std::string(buffer, 5), raw);
    EXPECT_EQ(prefs.GetData(2, "empty", nullptr, 0), 0);
    EXPECT_STREQ(prefs.GetString(2, "empty", "fallback").c_str(), "");
    EXPECT_STREQ(prefs.GetString(0, "curuser", "fallback").c_str(), "fallback");
}

TEST_F(TPrefsTest, GetDataSizesAndFailures) {
    TPrefs prefs(false);
    prefs.SetString(0, "word", "abc", false);
    char buffer[8] = {};
    EXPECT_EQ(prefs.GetData(0, "word", nullptr, 0), 4);  // the zero is stored too
    EXPECT_EQ(prefs.GetData(0, "word", buffer, 3), 4);
    EXPECT_EQ(prefs.GetData(0, "word", buffer, 4), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(prefs.GetData(0, "other", buffer, 8), -1);
    EXPECT_EQ(prefs.GetData(5, "word", buffer, 8), -1);   // user without a table
    EXPECT_EQ(prefs.GetData(-2, "word", buffer, 8), -1);  // no such user number
    EXPECT_STREQ(prefs.GetString(-2, "word", "none").c_str(), "none");
}

TEST_F(TPrefsTest, UsersGrowAndRemovalShiftsLaterUsers) {
    TPrefs prefs(false);
    prefs.SetString(2, "name", "Cy", false);
    EXPECT_EQ(prefs.GetNumUsers(), 3);
    prefs.SetString(0, "name", "Ann", false);
    prefs.SetString(1, "name", "Bo", false);
    prefs.RemoveUser(3);
    prefs.RemoveUser(-1);
    EXPECT_EQ(prefs.GetNumUsers(), 3);
    prefs.RemoveUser(1);
    EXPECT_EQ(prefs.GetNumUsers(), 2);
    EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "Ann");
    EXPECT_STREQ(prefs.GetString(1, "name", "").c_str(), "Cy");
    EXPECT_STREQ(prefs.GetString(2, "name", "gone").c_str(), "gone");
}

TEST_F(TPrefsTest, OutOfRangeUsersKeysAndValuesAreRefused) {
    TPrefs prefs(true);
    EXPECT_FALSE(prefs.SetString(-2, "k", "v", false));
    EXPECT_FALSE(prefs.SetString(1024, "k", "v", false));
    EXPECT_EQ(prefs.GetNumUsers(), 0);
    EXPECT_FALSE(prefs.SetString(0, TString(std::string(65535, 'k').c_str()), "v", false));
    EXPECT_TRUE(prefs.SetString(0, TString(std::string(65534, 'k').c_str()), "v", false));
    // Key length, key, zero and value fill a plaintext of 4 MiB less one byte.
    const std::vector<char> largest(4194304 - 1 - 4);
    EXPECT_FALSE(prefs.SetData(1023, "k", largest.data(), static_cast<int>(largest.size()) + 1, false));
    EXPECT_TRUE(prefs.SetData(1023, "k", largest.data(), static_cast<int>(largest.size()), false));
    EXPECT_FALSE(prefs.SetData(0, "k", nullptr, 3, false));
    EXPECT_FALSE(prefs.SetData(0, "k", "x", -1, false));
    EXPECT_EQ(prefs.GetNumUsers(), 1024);
    ASSERT_TRUE(prefs.Save());
    EXPECT_NE(Log().find("ERROR: TPrefs::SetData: user 1024 out of range for key k"), std::string::npos);

    TPrefs loaded(false);
    EXPECT_EQ(loaded.GetNumUsers(), 1024);
    EXPECT_EQ(loaded.GetData(1023, "k", nullptr, 0), static_cast<int>(largest.size()));
    EXPECT_STREQ(loaded.GetString(0, TString(std::string(65534, 'k').c_str()), "").c_str(), "v");
}

TEST_F(TPrefsTest, InstallationsKeepSeparateTables) {
    {
        TPrefs a(true);
        a.SetString(0, "name", "from A", true);
    }
    SetSetting(kSettingInstallKey, "INSTALL-B");
    {
        TPrefs b(true);
        EXPECT_EQ(b.GetNumUsers(), 0);
        b.SetString(0, "name", "from B", false);
        b.SetString(1, "name", "B2", true);
    }
    // The first block names the installation that saved last.
    TCryptCodec codec(kKey);
    const std::string file = ReadFileBytes(mPrefsFile);
    ASSERT_EQ(file.substr(0, 4), "ICRC");
    std::vector<uint8_t> plain(16);
    ASSERT_EQ(codec.Decrypt(reinterpret_cast<const uint8_t*>(file.data()) + 8, 16, plain.data(), 16, false), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(plain.data()), "install-b");

    SetSetting(kSettingInstallKey, "install-a");
    TPrefs a(false);
    EXPECT_EQ(a.GetNumUsers(), 1);
    EXPECT_STREQ(a.GetString(0, "name", "").c_str(), "from A");
    SetSetting(kSettingInstallKey, "install-b");
    TPrefs b(false);
    EXPECT_EQ(b.GetNumUsers(), 2);
    EXPECT_STREQ(b.GetString(1, "name", "").c_str(), "B2");
}

TEST_F(TPrefsTest, InstallFileGivesTheKey) {
    SetInstallFile("Boxed-Copy");
    {
        TPrefs prefs(true);
        prefs.SetString(0, "name", "boxed", false);
    }
    RegisterMemoryFile("install.txt", nullptr, 0);
    SetSetting(kSettingInstallKey, "boxed-copy");
    {
        TPrefs prefs(false);
        EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "boxed");
    }
    // An empty install file takes the key from the first block of the prefs file.
    SetSetting(kSettingInstallKey, "other");
    SetInstallFile("");
    TPrefs prefs(false);
    EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "boxed");
}

TEST_F(TPrefsTest, MissingInstallKeyIsUnknown) {
    SetSetting(kSettingInstallKey, "");
    {
        TPrefs prefs(true);
        prefs.SetString(0, "name", "x", false);
    }
    BlockWriter expected;
    expected.MarkedInstall("unknown");
    EXPECT_EQ(ReadFileBytes(mPrefsFile).substr(0, expected.Bytes().size()), expected.Bytes());
}

struct CorruptCase {
    const char* name;
    std::string file;
    const char* globalValue;  // what the global key "a" reads afterwards
    const char* userValue;    // what user 0's key "b" reads afterwards
};

TEST_F(TPrefsTest, CorruptFilesKeepWhatPrecedesTheFault) {
    auto good = [] { return BlockWriter().Install("install-a").User(0).Pair("a", std::string("A", 2)); };
    std::string cut = good().User(1).Pair("b", std::string("B", 2)).Bytes();
    cut.resize(cut.size() - 3);
    const std::vector<CorruptCase> cases = {
        {"whole", good().User(1).Pair("b", std::string("B", 2)).Bytes(), "A", "B"},
        {"first block not a key", BlockWriter().User(0).Install("install-a").User(0).Pair("a", "A").Bytes(), "-", "-"},
        {"cut in the last block", cut, "A", "-"},
        {"user index 1025", good().User(1025).Pair("b", "B").Bytes(), "A", "-"},
        {"short user block", good().Raw("USER", std::string(1, '\1')).Pair("b", "B").Bytes(), "A", "-"},
        {"user block longer than its index", good().Raw("USER", std::string("\1\0\0\0", 4)).Pair("b", "B").Bytes(), "A",
         "-"},
        {"zero length", good().Raw("USER", "").User(1).Pair("b", "B").Bytes(), "A", "-"},
        // A damaged block whose length is sound is skipped, and the blocks after it load.
        {"unknown tag", good().Encrypted("XXXX", "xx").User(1).Pair("b", "B").Bytes(), "A", "B"},
        {"unknown tag hides the pair's user", good().Raw("XSER", "\1\0").Pair("b", "B").Bytes(), "A", "-"},
        {"undecryptable key block hides its pairs",
         good().Raw("IKEY", std::string(8, '\x55')).User(1).Pair("b", "B").Bytes(), "A", "-"},
        {"pair shorter than its key", good().User(1).Encrypted("KVPR", std::string("\x09\0b\0", 4)).Bytes(), "A", "-"},
        {"pair without table", BlockWriter().Install("install-a").Install("other").Pair("a", "A").Bytes(), "-", "-"},
        {"bad cipher text", good().User(1).Raw("KVPR", std::string(8, '\x55')).Pair("b", "B").Bytes(), "A", "B"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(mPrefsFile, c.file);
        TPrefs prefs(false);
        EXPECT_STREQ(prefs.GetString(TPrefs::kGlobal, "a", "-").c_str(), c.globalValue);
        EXPECT_STREQ(prefs.GetString(0, "b", "-").c_str(), c.userValue);
    }
}

// Three users, the middle one's "USER" block damaged: the others load, the
// first save sets the damaged file aside as "prefs.dat.bad" and later saves
// leave that copy alone.
TEST_F(TPrefsTest, DamagedMiddleBlockKeepsTheOtherUsersAndTheDamagedFile) {
    const std::string damaged = BlockWriter()
                                    .Install("install-a")
                                    .User(1).Pair("name", "first")
                                    .Raw("U\xff" "ER", "\2\0").Pair("name", "middle")
                                    .User(3).Pair("name", "last")
                                    .Bytes();
    WriteFileBytes(mPrefsFile, damaged);
    const fs::path bad = mUser / "prefs.dat.bad";
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 3);
        EXPECT_STREQ(prefs.GetString(0, "name", "-").c_str(), "first");
        EXPECT_STREQ(prefs.GetString(1, "name", "-").c_str(), "-");
        EXPECT_STREQ(prefs.GetString(2, "name", "-").c_str(), "last");
        EXPECT_NE(Log().find("skipped block"), std::string::npos) << Log();
        EXPECT_FALSE(fs::exists(bad));
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFileBytes(bad), damaged);
        ASSERT_TRUE(prefs.SetString(0, "name", "renamed", true));
    }
    EXPECT_EQ(ReadFileBytes(bad), damaged);
    TPrefs reloaded(true);
    EXPECT_STREQ(reloaded.GetString(0, "name", "-").c_str(), "renamed");
    EXPECT_STREQ(reloaded.GetString(2, "name", "-").c_str(), "last");
}

TEST_F(TPrefsTest, SoundFilesLeaveNoDamagedCopy) {
    WriteFileBytes(mPrefsFile, BlockWriter().Install("install-a").User(0).Pair("a", "A").Bytes());
    TPrefs prefs(true);
    EXPECT_EQ(prefs.GetLoadResult(), TUserFileLoad::kWhole);
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(mUser / "prefs.dat.bad"));
}

// A setter that stores what is held already writes nothing; a change, a
// removed user or a file that loaded damaged is written by the next save.
TEST_F(TPrefsTest, SettersSaveOnlyWhatChanged) {
    const fs::path backupFile = mUser / "prefs.dat.1";
    {
        TPrefs first(true);
        ASSERT_TRUE(first.SetString(0, "name", "Ann", false));
        ASSERT_TRUE(first.SetInt(0, "level", 5, true));
    }
    fs::remove(backupFile);
    const std::string sound = ReadFileBytes(mPrefsFile);
    TPrefs prefs(true);
    ASSERT_EQ(prefs.GetLoadResult(), TUserFileLoad::kWhole);
    ASSERT_TRUE(prefs.SetString(0, "name", "Ann", true));
    ASSERT_TRUE(prefs.SetInt(0, "level", 5, true));
    EXPECT_EQ(ReadFileBytes(mPrefsFile), sound);
    EXPECT_FALSE(fs::exists(backupFile));

    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(TPrefs&)> expect;
    } cases[] = {
        {"a new key", [&] { prefs.SetString(-1, "mode", "", false); },
         [](TPrefs& loaded) { EXPECT_EQ(loaded.GetData(-1, "mode", nullptr, 0), 1); }},
        {"a new value", [&] { prefs.SetInt(0, "level", 6, false); },
         [](TPrefs& loaded) { EXPECT_EQ(loaded.GetInt(0, "level", 0), 6); }},
        {"a removed user", [&] { prefs.RemoveUser(0); },
         [](TPrefs& loaded) { EXPECT_EQ(loaded.GetNumUsers(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadFileBytes(mPrefsFile);
        c.change();
        // An unchanged value saved at once writes what changed before it.
        ASSERT_TRUE(prefs.SetString(-1, "mode", "", true));
        EXPECT_NE(ReadFileBytes(mPrefsFile), before);
        EXPECT_EQ(ReadFileBytes(backupFile), before);
        TPrefs loaded(true);
        c.expect(loaded);
    }

    // Damaged, the file is rewritten by the first setter even when it changes nothing.
    WriteFileBytes(mPrefsFile, sound.substr(0, sound.size() - 3));
    WriteFileBytes(backupFile, sound);
    TPrefs restored(true);
    ASSERT_EQ(restored.GetLoadResult(), TUserFileLoad::kBackup);
    ASSERT_TRUE(restored.SetString(0, "name", "Ann", true));
    EXPECT_TRUE(fs::exists(mUser / "prefs.dat.bad"));
    EXPECT_EQ(TPrefs(true).GetLoadResult(), TUserFileLoad::kWhole);
}

// Each damage of the last save loads the save before it, kept as
// "prefs.dat.1"; the damaged file is set aside and the backup stays.
TEST_F(TPrefsTest, ADamagedFileLoadsTheSaveBeforeIt) {
    // Table 1 is user 0's.
    const auto before = [] { return BlockWriter().Install("install-a").User(1).Pair("name", "Ann"); };
    const std::string backup = before().Bytes();
    const std::string last = before().Pair("level", "5").Bytes();
    const fs::path backupFile = mUser / "prefs.dat.1";
    for (const DamagedFile& damage : DamagedVersionsOf(last)) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(mUser / "prefs.dat.bad");
        damage.WriteAt(mPrefsFile);
        WriteFileBytes(backupFile, backup);
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetLoadResult(), TUserFileLoad::kBackup);
        EXPECT_EQ(prefs.GetNumUsers(), 1);
        EXPECT_STREQ(prefs.GetString(0, "name", "-").c_str(), "Ann");
        EXPECT_STREQ(prefs.GetString(0, "level", "-").c_str(), "-");
        ASSERT_TRUE(prefs.SetString(0, "level", "6", true));
        EXPECT_TRUE(damage.IsAt(mUser / "prefs.dat.bad"));
        EXPECT_EQ(ReadFileBytes(backupFile), backup);
        EXPECT_EQ(prefs.GetDamagedCopyPath().c_str(), (mUser / "prefs.dat.bad").string());
    }
}

// The check block a saved file ends in: the CRC-32 of the bytes before it.
std::string PrefsCheckBlockOf(const std::string& blocks) {
    const uint32_t crc = Crc32(blocks.data(), blocks.size());
    std::string check("CSUM\4\0\0\0", 8);
    for (int shift = 0; shift < 32; shift += 8) check += static_cast<char>(crc >> shift);
    return check;
}

// A saved file is the block form that files had before, its first block
// marked as a file's that ends in its check, then one check block: a reader
// that stops at the first block it does not know has read every pair by
// then. Files without the mark load whole, with the check or without it;
// a marked one without its check was cut short at a block's end.
TEST_F(TPrefsTest, ASavedFileIsTheMarkedBlockFormEndedByItsCheck) {
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.SetString(0, "name", "Ann", true));
    }
    const std::string saved = ReadFileBytes(mPrefsFile);
    // The current installation's key, then its partition: the global table 0, user 0's table 1.
    const auto withPartition = [](BlockWriter first) {
        return first.Install("install-a").User(0).User(1).Pair("name", std::string("Ann", 4)).Bytes();
    };
    const std::string blocks = withPartition(BlockWriter().MarkedInstall("install-a"));
    ASSERT_EQ(saved.size(), blocks.size() + 12);
    EXPECT_EQ(saved.substr(0, blocks.size()), blocks);
    EXPECT_EQ(saved.substr(blocks.size()), PrefsCheckBlockOf(blocks));

    const std::string unmarked = withPartition(BlockWriter().Install("install-a"));
    const struct {
        const char* what;
        std::string file;
        TUserFileLoad result;
    } cases[] = {
        {"written before the check", unmarked, TUserFileLoad::kWhole},
        {"written with the check, before the mark", unmarked + PrefsCheckBlockOf(unmarked), TUserFileLoad::kWhole},
        {"marked, without its check", blocks, TUserFileLoad::kPart},
    };
    fs::remove(mUser / "prefs.dat.1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(mPrefsFile, c.file);
        TPrefs loaded(false);
        EXPECT_EQ(loaded.GetLoadResult(), c.result);
        EXPECT_STREQ(loaded.GetString(0, "name", "-").c_str(), "Ann");
    }
}

// A saved file cut at every length, beside the sound save before it: none
// loads whole, each loads that save.
TEST_F(TPrefsTest, EveryCutOfASavedFileLoadsTheSaveBeforeIt) {
    std::string backup;
    std::string saved;
    {
        TPrefs prefs(true);
        prefs.SetString(TPrefs::kGlobal, "mode", "2", false);
        prefs.SetString(0, "name", "Ann", false);
        ASSERT_TRUE(prefs.SetString(1, "name", "Bo", true));
        backup = ReadFileBytes(mPrefsFile);
        prefs.SetString(0, "level", "5", false);
        ASSERT_TRUE(prefs.SetString(1, "level", "7", true));
        saved = ReadFileBytes(mPrefsFile);
    }
    WriteFileBytes(mUser / "prefs.dat.1", backup);
    std::vector<size_t> misread;
    for (size_t length = 0; length < saved.size(); ++length) {
        WriteFileBytes(mPrefsFile, saved.substr(0, length));
        TPrefs prefs(false);
        const bool backupLoaded = prefs.GetLoadResult() == TUserFileLoad::kBackup && prefs.GetNumUsers() == 2 &&
                                  prefs.GetString(TPrefs::kGlobal, "mode", "-") == "2" &&
                                  prefs.GetString(1, "name", "-") == "Bo" && prefs.GetString(1, "level", "-") == "-";
        if (!backupLoaded) misread.push_back(length);
    }
    EXPECT_EQ(misread, std::vector<size_t>{}) << "of " << saved.size() << " bytes";
}

// A user's table without the key that every user's holds lost pairs, as a
// file cut at a block's end before files were marked does: the save before
// loads, or without a sound one the file loads in part.
TEST_F(TPrefsTest, AUserWithoutTheUserKeyLoadsAsDamaged) {
    {
        TPrefs prefs(true);
        prefs.SetString(0, "name", "Ann", false);
        ASSERT_TRUE(prefs.SetString(0, "version", "1", true));
    }
    const std::string before = ReadFileBytes(mPrefsFile);
    {
        TPrefs prefs(true);
        ASSERT_TRUE(prefs.SetString(1, "name", "Bo", true));
    }
    WriteFileBytes(mUser / "prefs.dat.1", before);
    {
        TPrefs prefs(false, "version");
        EXPECT_EQ(prefs.GetLoadResult(), TUserFileLoad::kBackup);
        EXPECT_EQ(prefs.GetNumUsers(), 1);
    }
    fs::remove(mUser / "prefs.dat.1");
    {
        TPrefs prefs(false, "version");
        EXPECT_EQ(prefs.GetLoadResult(), TUserFileLoad::kPart);
        EXPECT_EQ(prefs.GetNumUsers(), 2);
        EXPECT_NE(Log().find("user 1 of user:prefs.dat has no \"version\""), std::string::npos) << Log();
    }
    EXPECT_EQ(TPrefs(false).GetLoadResult(), TUserFileLoad::kWhole);
}

// A damaged file tells, of each user's table, which keys may have lost their
// pairs: those between the last pair read before the damage and the first
// read after it (the table's pairs are stored in key order). The user before
// the damaged one lost nothing; removing a user moves what a later one lost
// down with it.
TEST_F(TPrefsTest, ADamagedTableLostTheKeysBetweenThePairsReadAroundTheDamage) {
    const auto firstUser = [](BlockWriter first) {
        return first.Install("install-a").User(0).User(1).Pair("b", "1").Pair("v", "1").User(2).Pair("b", "1");
    };
    const std::string whole = firstUser(BlockWriter()).Pair("d", "1").Pair("f", "1").Pair("v", "1").Bytes();
    std::string cutInside = whole;
    cutInside.resize(cutInside.size() - 3);
    const struct {
        const char* what;
        std::string file;
        const char* lost;  // of the keys absent from the second user: a, c, e, g, w
    } cases[] = {
        {"whole", whole, ""},
        {"a pair that does not decrypt",
         firstUser(BlockWriter()).Raw("KVPR", std::string(8, '\x55')).Pair("f", "1").Pair("v", "1").Bytes(), "ce"},
        {"a pair under an unknown tag",
         firstUser(BlockWriter()).Encrypted("XVPR", std::string("\2\0d\0" "1", 5)).Pair("f", "1").Pair("v", "1").Bytes(),
         "cegw"},
        {"cut inside the last pair", cutInside, "gw"},
        {"marked, cut at a block's end", firstUser(BlockWriter().MarkedInstall("install-a")).Pair("d", "1").Pair("f", "1").Bytes(),
         "gw"},
        {"without the user key", firstUser(BlockWriter()).Pair("d", "1").Pair("f", "1").Bytes(), "gw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(mPrefsFile, c.file);
        TPrefs prefs(false, "v");
        ASSERT_EQ(prefs.GetNumUsers(), 2);
        EXPECT_FALSE(prefs.LostPairs(0));
        EXPECT_EQ(prefs.LostPairs(1), std::string(c.lost).size() > 0);
        std::string lost;
        for (const char* key : {"a", "c", "e", "g", "w"}) {
            EXPECT_FALSE(prefs.WasLost(0, key)) << key;
            if (prefs.WasLost(1, key)) lost += key;
        }
        EXPECT_EQ(lost, c.lost);
        EXPECT_FALSE(prefs.WasLost(1, "b")) << "a pair read is not lost";
        prefs.RemoveUser(0);
        EXPECT_EQ(prefs.LostPairs(0), std::string(c.lost).size() > 0);
        EXPECT_FALSE(prefs.LostPairs(1));
    }
}

// Each byte of a saved file changed in turn, in several ways (its check
// block's included): the file either loads exactly what was saved (the
// next save writes it again byte for byte) or is told as damaged, and the
// save before it, kept as the backup, loads instead.
TEST_F(TPrefsTest, EveryChangedByteOfASavedFileIsSeen) {
    const fs::path backupFile = mUser / "prefs.dat.1";
    std::string backup;
    std::string saved;
    {
        TPrefs prefs(true);
        prefs.SetString(TPrefs::kGlobal, "mode", "2", false);
        ASSERT_TRUE(prefs.SetString(0, "name", "Ann", true));
        backup = ReadFileBytes(mPrefsFile);
        ASSERT_TRUE(prefs.SetString(0, "level", "5", true));
        saved = ReadFileBytes(mPrefsFile);
    }
    ASSERT_NE(saved, backup);
    // Bits low and high, a whole byte, and the first letters of the block tags.
    const std::function<char(char)> changes[] = {
        [](char c) { return static_cast<char>(c ^ 0x01); },
        [](char c) { return static_cast<char>(c ^ 0x80); },
        [](char c) { return static_cast<char>(~c); },
        [](char) { return 'I'; },
        [](char) { return 'U'; },
        [](char) { return 'K'; },
    };
    std::vector<std::string> misread;
    WriteFileBytes(backupFile, backup);
    for (size_t at = 0; at < saved.size(); ++at) {
        for (const auto& change : changes) {
            std::string changed = saved;
            changed[at] = change(saved[at]);
            if (changed == saved) continue;
            WriteFileBytes(mPrefsFile, changed);
            const std::string what = "byte " + std::to_string(at) + " as " + std::to_string(changed[at] & 0xFF);
            TPrefs prefs(false);
            if (prefs.GetLoadResult() == TUserFileLoad::kWhole) {
                TPrefs(true).Save();
                if (ReadFileBytes(mPrefsFile) != saved) misread.push_back(what + ": loaded whole, but changed");
                WriteFileBytes(backupFile, backup);
            } else if (prefs.GetLoadResult() != TUserFileLoad::kBackup || prefs.GetNumUsers() != 1 ||
                       prefs.GetString(TPrefs::kGlobal, "mode", "-") != "2" ||
                       prefs.GetString(0, "name", "-") != "Ann" || prefs.GetString(0, "level", "-") != "-") {
                misread.push_back(what + ": damaged, but the backup did not load");
            }
        }
    }
    EXPECT_EQ(misread, std::vector<std::string>{});
}

// Without a sound backup, what can be read of the damaged file is kept,
// and the load says whether that was anything.
TEST_F(TPrefsTest, WithoutASoundBackupTheLoadSaysWhatCameBack) {
    const std::string good = BlockWriter().Install("install-a").User(1).Pair("name", "Ann").Bytes();
    const struct {
        const char* name;
        std::string file;
        TUserFileLoad result;
        const char* loaded;
    } cases[] = {
        {"cut after the first pair", good + "KVPR", TUserFileLoad::kPart, "Ann"},
        {"first block damaged", good.substr(1), TUserFileLoad::kLost, "-"},
    };
    WriteFileBytes(mUser / "prefs.dat.1", "damaged too");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(mPrefsFile, c.file);
        TPrefs prefs(false);
        EXPECT_EQ(prefs.GetLoadResult(), c.result);
        EXPECT_STREQ(prefs.GetString(0, "name", "-").c_str(), c.loaded);
    }
}

TEST_F(TPrefsTest, SaveRemovesTemporaryFilesOfAnInterruptedSave) {
    const fs::path stale = mUser / "prefs.dat.x7Yq2Z";
    WriteFileBytes(stale, "half written");
    TPrefs prefs(true);
    ASSERT_TRUE(prefs.SetString(0, "name", "x", true));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(mPrefsFile));
}

// Names of the player's files in the assets (a pack entry or a loose file)
// never stand in for the real ones; a write to a memory block is refused.
TEST_F(TPrefsTest, AssetsNeverShadowThePlayersFile) {
    const fs::path work = mRoot / "work";
    fs::create_directories(work / "assets");
    const std::string pack = std::string("QMPK\1\0\0\0\x0euser:prefs.dat", 23) + std::string("\x1f\0\0\0\x05\0\0\0", 8) + "bogus";
    WriteFileBytes(work / "assets/data.qmp", pack);
    WriteFileBytes(work / "assets/common:prefs.dat", "loose");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    LoadAssetManifest();
    fs::current_path(previous);
    EXPECT_EQ(std::string(ResolvePath("common:prefs.dat", true).c_str()), "");
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 0);
        EXPECT_TRUE(prefs.SetString(0, "name", "saved", true));
    }
    // Nothing was written under a pack target's name in the working folder.
    for (const auto& entry : fs::directory_iterator(work)) EXPECT_EQ(entry.path().filename(), "assets");
    TPrefs reloaded(false);
    EXPECT_STREQ(reloaded.GetString(0, "name", "-").c_str(), "saved");

    static const char kBlock[] = "memory";
    RegisterMemoryFile("user:prefs.dat", kBlock, sizeof kBlock);
    TPrefs shadowed(true);
    EXPECT_FALSE(shadowed.Save());
    EXPECT_NE(Log().find("user:prefs.dat names a read-only memory block"), std::string::npos) << Log();
}

TEST_F(TPrefsTest, BlockLengthLimitAndUnterminatedTexts) {
    // A length field above 4 MiB ends the load.
    std::string big = BlockWriter().Install("install-a").User(0).Pair("a", "A").Bytes();
    big += std::string("USER\x01\x00\x40\x00", 8) + std::string(4194305, '\0');
    WriteFileBytes(mPrefsFile, big);
    {
        TPrefs prefs(false);
        EXPECT_STREQ(prefs.GetString(TPrefs::kGlobal, "a", "-").c_str(), "A");
        EXPECT_EQ(prefs.GetNumUsers(), 0);
    }
    // Texts that lack their zero are read up to the end of their payload.
    std::string pair = std::string("\x03\0", 2) + "key" + "value";
    WriteFileBytes(mPrefsFile, BlockWriter().Encrypted("IKEY", "install-a").User(1).Encrypted("KVPR", pair).Bytes());
    TPrefs prefs(false);
    EXPECT_STREQ(prefs.GetString(0, "key", "-").c_str(), "value");
}

TEST_F(TPrefsTest, UserIndex1024IsAccepted) {
    WriteFileBytes(mPrefsFile, BlockWriter().Install("install-a").User(1024).Pair("b", "B").Bytes());
    TPrefs prefs(false);
    EXPECT_EQ(prefs.GetNumUsers(), 1024);
    EXPECT_STREQ(prefs.GetString(1023, "b", "-").c_str(), "B");
}

// The legacy file: an encrypted inner document and its checksum, in XML.
std::string LegacyFile(const char* key, bool rightChecksum) {
    TXmlNode inner;
    TXmlNode* install = inner.AddChild("install");
    install->SetAttribute("qminstallkey", "Install-A");
    TXmlNode* global = install->AddChild("global");
    global->SetAttribute("curuser", "0");
    TXmlNode* user = install->AddChild("user");
    user->SetAttribute("name", "Öld");
    TXmlNode* other = inner.AddChild("install");
    other->SetAttribute("qminstallkey", "elsewhere");
    other->AddChild("global")->SetAttribute("curuser", "5");
    TString text;
    inner.WriteToString(text);
    if (!*key) {
        return text.c_str();
    }
    return LegacyPrefsFile(text, key, rightChecksum);
}

TEST_F(TPrefsTest, LegacyFileIsConvertedOnLoad) {
    WriteFileBytes(mPrefsFile, LegacyFile(kKey, true));
    ASSERT_EQ(ReadFileBytes(mPrefsFile).substr(0, 2), "<>");
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 1);
        EXPECT_STREQ(prefs.GetString(TPrefs::kGlobal, "curuser", "").c_str(), "0");
        EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "Öld");
        EXPECT_EQ(prefs.GetData(0, "name", nullptr, 0), 5);
    }
    EXPECT_EQ(ReadFileBytes(mPrefsFile).substr(0, 4), "ICRC");
    SetSetting(kSettingInstallKey, "elsewhere");
    TPrefs other(false);
    EXPECT_STREQ(other.GetString(TPrefs::kGlobal, "curuser", "").c_str(), "5");
}

TEST_F(TPrefsTest, LegacyFileWithWrongChecksumGivesEmptyTables) {
    WriteFileBytes(mPrefsFile, LegacyFile(kKey, false));
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 0);
        EXPECT_STREQ(prefs.GetString(TPrefs::kGlobal, "curuser", "-").c_str(), "-");
    }
    EXPECT_EQ(ReadFileBytes(mPrefsFile).substr(0, 4), "ICRC");
}

TEST_F(TPrefsTest, LegacyFileWithoutKeyIsPlainAndGivesTheInstallKey) {
    SetSetting(kSettingEncryptionKey, "");
    SetSetting(kSettingInstallKey, "ignored");
    SetInstallFile("");
    WriteFileBytes(mPrefsFile, LegacyFile("", true));
    TPrefs prefs(false);
    EXPECT_STREQ(prefs.GetString(0, "name", "").c_str(), "Öld");
    EXPECT_NE(Log().find("ERROR: No encryption key set before TPrefs construction!"), std::string::npos);
}

TEST_F(TPrefsTest, LegacyTablesBeyondTheUserLimitAreDroppedSoTheSavedFileReloads) {
    SetSetting(kSettingEncryptionKey, "");
    SetSetting(kSettingInstallKey, "a");
    TXmlNode document;
    TXmlNode* install = document.AddChild("install");
    install->SetAttribute("qminstallkey", "a");
    install->AddChild("global")->SetAttribute("curuser", "0");
    for (int user = 0; user < 1100; ++user) {
        install->AddChild("user")->SetAttributeInt("number", user);
    }
    TString text;
    document.WriteToString(text);
    WriteFileBytes(mPrefsFile, text.c_str());
    {
        TPrefs prefs(true);
        EXPECT_EQ(prefs.GetNumUsers(), 1024);
    }
    EXPECT_NE(Log().find("legacy file has more tables than can be saved"), std::string::npos);
    TPrefs reloaded(false);
    EXPECT_EQ(reloaded.GetNumUsers(), 1024);
    EXPECT_EQ(reloaded.GetInt(1023, "number", -1), 1023);
}

TEST_F(TPrefsTest, FailedSaveKeepsTheOldFile) {
    const std::vector<char> bulk(200 * 1024, 'x');
    {
        TPrefs prefs(true);
        prefs.SetString(0, "name", "kept", false);
        ASSERT_TRUE(prefs.SetData(0, "bulk", bulk.data(), static_cast<int>(bulk.size()), true));
    }
    const std::string before = ReadFileBytes(mPrefsFile);
    TPrefs prefs(true);
    prefs.SetString(0, "name", "changed", false);
    bool savedOk = true;
    {
        // The save fails part of the way through.
        FileSizeLimit limit(100 * 1024);
        ASSERT_TRUE(limit.Ok());
        savedOk = prefs.Save();
    }
    EXPECT_FALSE(savedOk);
    EXPECT_EQ(ReadFileBytes(mPrefsFile), before);
    EXPECT_NE(Log().find("ERROR: TPrefs::Save: cannot write"), std::string::npos) << Log();
    // No temporary file is left behind, only the file and its backup.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(mUser)) files.insert(entry.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"prefs.dat", "prefs.dat.1"}));
}

TEST_F(TPrefsTest, SaveWithoutUserFolderIsLogged) {
    SetDataFolders("", "", "");
    TPrefs prefs(true);
    EXPECT_FALSE(prefs.SetString(0, "name", "x", true));
    EXPECT_NE(Log().find("ERROR: TPrefs::Save: no folder for user:prefs.dat"), std::string::npos) << Log();
}

}  // namespace
