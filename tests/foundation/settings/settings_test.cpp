/*
 * Exercises a process-wide string settings store: lookups that fall back to a caller's default,
 * switches read as integers, a change handler, loading entries from an XML file, and a cheat mode
 * the store derives from a machine id, an encrypted code and a key. The store and its handler
 * outlive each test, so the fixture empties both before and after every test and resets the list
 * the recording handler fills. File tests write settings.xml into a temporary folder and pass its
 * path prefixed with "::".
 */
#include "foundation/settings/settings.h"

#include "foundation/crypto/cryptcodec.h"
#include "tests/support/luatesting.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every (key, value) pair the recording handler receives, in call order, kept as std::string so
// the expected vectors can be written as literals.
std::vector<std::pair<std::string, std::string>> gHeard;

// Change handler installed by the tests; it copies each notification into gHeard.
void RecordChange(const TString& key, const TString& value)
{
    gHeard.emplace_back(key.c_str(), value.c_str());
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is cleared first, then the handler, then the record, so nothing a previous
        // test set or heard can show up here.
        ClearSettings();
        SetSettingChangeHandler(nullptr);
        gHeard.clear();
        // An empty path means the temporary folder was not made, and every file test would then
        // load from nowhere.
        ASSERT_FALSE(mFolder.Path().empty());
    }
    void TearDown() override
    {
        ClearSettings();
        SetSettingChangeHandler(nullptr);
    }

    // Each call overwrites the same settings.xml, so one test can load several contents in turn.
    TString WriteFile(const std::string& content)
    {
        mFolder.Write("settings.xml", content);
        return ("::" + (mFolder / "settings.xml")).c_str();
    }

    // The sentinel default "<default>" tells an absent key apart from one stored as an empty
    // string.
    static std::string Get(const char* key) { return GetSetting(key, "<default>").c_str(); }

    TempFolder mFolder;
};

TEST_F(SettingsTest, DefaultsAndPrecedence)
{
    EXPECT_EQ(Get("absent"), "<default>");
    EXPECT_EQ(Get("absent"), "<default>") << "a lookup must not insert the key";
    SetSetting("empty", "");
    EXPECT_EQ(Get("empty"), "") << "an empty stored value beats the default";
    SetSetting("k", "1");
    SetSetting("k", "2");
    EXPECT_EQ(Get("k"), "2");
    SetSetting("K", "upper");
    EXPECT_EQ(Get("k"), "2") << "keys are case-sensitive";
    EXPECT_EQ(Get("K"), "upper");
}

// Each value is read the way atoi reads it, but only within int range: leading spaces are skipped
// and trailing junk is ignored, so " 7x" is 7 and on, while words read as 0 and off. Values
// outside int read off rather than wrapping: " 4294967297x" is 2^32 + 1, which cut to 32 bits
// would be 1, yet it is expected off.
TEST_F(SettingsTest, BooleansReadAsAtoi)
{
    const struct
    {
        const char* value;
        bool expected;
    } cases[] = {{"1", true}, {"2", true}, {"-1", true}, {" 7x", true}, {"0", false},
                 {"", false}, {"true", false}, {"yes", false}, {"abc", false},
                 {"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false},
                 {"99999999999999999999", false}, {"-99999999999999999999", false}, {" 4294967297x", false}};
    for (const auto& c : cases) {
        SetSetting("flag", c.value);
        EXPECT_EQ(GetSettingBool("flag"), c.expected) << '"' << c.value << '"';
    }
    // A key that was never set reads off.
    EXPECT_FALSE(GetSettingBool("never-set"));
}

TEST_F(SettingsTest, LegacyLineWrapSwitchesOnWhateverTheValue)
{
    // Even "0" turns it on, so this switch does not read its value as a number.
    SetSetting("legacylinewrap", "0");
    EXPECT_TRUE(GetLegacyLineWrap());
}

TEST_F(SettingsTest, ChangeHandlerHearsChangesOnceInstalled)
{
    // Set before the handler exists, so it must not reach gHeard; the later changes arrive once
    // each, in the order they were made.
    SetSetting("before", "x");
    SetSettingChangeHandler(RecordChange);
    SetSetting("vsync", "1");
    SetSetting("memorymax", "5");
    EXPECT_EQ(gHeard, (std::vector<std::pair<std::string, std::string>>{{"vsync", "1"}, {"memorymax", "5"}}));
}

TEST_F(SettingsTest, FileEntriesOverrideEarlierValues)
{
    // Set before loading so the file's value can be seen replacing it.
    SetSetting("memorymax", "100000000");
    // The file holds a repeated element, an attribute, a value padded with spaces and a second
    // root after </settings>; only children of <settings> become entries, with their text trimmed.
    LoadSettingsFile(WriteFile("<?xml version=\"1.0\"?>\n"
                               "<settings>\n"
                               "  <vsync>1</vsync>\n"
                               "  <verbosedebug enabled=\"yes\">0</verbosedebug>\n"
                               "  <memorymax> 5000 </memorymax>\n"
                               "  <vsync>2</vsync>\n"
                               "</settings>\n"
                               "<other><ignored>1</ignored></other>\n"));
    EXPECT_EQ(Get("memorymax"), "5000");
    EXPECT_EQ(Get("vsync"), "2") << "a later element replaces an earlier one";
    EXPECT_EQ(Get("verbosedebug"), "0");
    EXPECT_EQ(Get("enabled"), "<default>") << "attributes are ignored";
    EXPECT_EQ(Get("ignored"), "<default>");
}

TEST_F(SettingsTest, MissingFileOrElementIsSilent)
{
    // A path to a file that does not exist loads nothing and raises no error.
    LoadSettingsFile(("::" + (mFolder / "absent.xml")).c_str());
    // The root must be spelled <settings> exactly; <Settings> is not read, so vsync stays unset.
    LoadSettingsFile(WriteFile("<Settings><vsync>1</vsync></Settings>"));
    EXPECT_EQ(Get("vsync"), "<default>");
}

// A switch of the frame drawing that is no number (a word) or out of range
// (a number no int holds), and a file cut short, are read as far as they go
// with a line naming what was not understood; numbers and a whole file say
// nothing.
// The switch reads as the line says.
TEST_F(SettingsTest, ASwitchThatIsNoNumberOrOutOfRangeOrACutFileIsLogged)
{
    // Each case loads one file into a fresh log; logged is the one line expected, and key is the
    // switch then read back through GetSettingBool.
    const struct {
        const char* what;
        std::string file;
        const char* logged;  // null: nothing
        const char* key;     // the switch the file sets, null for none
        bool on;
    } cases[] = {
        {"numbers", "<settings><wholeframes>1</wholeframes><checkframes> 0 </checkframes></settings>", nullptr,
         kSettingWholeFrames, true},
        {"a word for whole frames", "<settings><wholeframes>yes</wholeframes></settings>",
         "the setting \"wholeframes\" is \"yes\", which is no number: it is off", kSettingWholeFrames, false},
        {"a word for the frame check", "<settings><checkframes>on</checkframes></settings>",
         "the setting \"checkframes\" is \"on\", which is no number: it is off", kSettingCheckFrames, false},
        {"the largest number", "<settings><wholeframes>2147483647</wholeframes></settings>", nullptr,
         kSettingWholeFrames, true},
        {"the smallest number", "<settings><checkframes>-2147483648</checkframes></settings>", nullptr,
         kSettingCheckFrames, true},
        {"a number past the largest", "<settings><wholeframes>99999999999999999999</wholeframes></settings>",
         "the setting \"wholeframes\" is \"99999999999999999999\", which is out of range: it is off",
         kSettingWholeFrames, false},
        {"a number past the smallest", "<settings><checkframes>-99999999999999999999</checkframes></settings>",
         "the setting \"checkframes\" is \"-99999999999999999999\", which is out of range: it is off",
         kSettingCheckFrames, false},
        {"one past an int", "<settings><checkframes>2147483648</checkframes></settings>",
         "the setting \"checkframes\" is \"2147483648\", which is out of range: it is off", kSettingCheckFrames,
         false},
        {"a number past the largest and a word", "<settings><wholeframes>99999999999999999999 on</wholeframes></settings>",
         "the setting \"wholeframes\" is \"99999999999999999999 on\", which is no number: it is off",
         kSettingWholeFrames, false},
        {"a file cut short", "<settings><vsync>1</vsync><checkfr", "settings.xml is cut short or damaged", nullptr,
         false},
    };
    // The overlong number followed by a word is reported as no number rather than out of range, so
    // trailing text decides which message appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new TestLog per case, so lines from earlier files are not counted.
        TestLog log;
        LoadSettingsFile(WriteFile(c.file));
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
        if (c.key) {
            EXPECT_EQ(GetSettingBool(c.key), c.on);
        }
    }
    // The loop ends with the cut file, the only case that sets vsync, so its value shows entries
    // before the cut were stored.
    EXPECT_EQ(Get("vsync"), "1") << "what came before the cut is read";
}

// Adds a helper that encrypts text with TCryptCodec, the form in which the tests store cheatcode.
class CheatModeTest : public SettingsTest
{
protected:
    static TString Encrypt(const char* key, const char* text)
    {
        TCryptCodec codec(key);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text);
        const int length = int(std::strlen(text));
        // The first pass, with no output buffer and zero size, returns the size needed; the second
        // fills that buffer and must return 0.
        std::vector<uint8_t> out(codec.Encrypt(bytes, length, nullptr, 0, true));
        EXPECT_EQ(codec.Encrypt(bytes, length, out.data(), int(out.size()), true), 0);
        return reinterpret_cast<const char*>(out.data());
    }

    // One key shared by the tests, set as encryptionkey and used to make the matching codes.
    static constexpr const char* kKey = "Qm9vbXNoYWth";
};

TEST_F(CheatModeTest, RightCodeForThisMachineTurnsItOn)
{
    // The id and a code made from that same id under kKey: the pair that should turn cheat mode
    // on.
    SetSetting("computerid", "@B@C@D@E@F@G@H@I");
    SetSetting("cheatcode", Encrypt(kKey, "@B@C@D@E@F@G@H@I"));
    EXPECT_EQ(Get("cheatmode"), "<default>") << "no key yet";
    SetSettingChangeHandler(RecordChange);
    // Storing the key is what makes the store compare the decrypted code with computerid and write
    // cheatmode.
    SetSetting("encryptionkey", kKey);
    EXPECT_EQ(Get("cheatmode"), "1");
    // Stored directly: the handler hears only the key.
    EXPECT_EQ(gHeard, (std::vector<std::pair<std::string, std::string>>{{"encryptionkey", kKey}}));
}

TEST_F(CheatModeTest, WrongCodeTurnsItOff)
{
    // With id and key in place, each new cheatcode is checked at once, and a mismatch stores "0"
    // rather than nothing.
    SetSetting("computerid", "@B@C@D@E@F@G@H@I");
    SetSetting("encryptionkey", kKey);
    const struct
    {
        const char* what;
        TString code;
    } cases[] = {
        {"another machine", Encrypt(kKey, "AB@C@D@E@F@G@HAI")},
        {"another key", Encrypt("c29tZXRoaW5n", "@B@C@D@E@F@G@H@I")},
        {"garbage", "not a code"},
    };
    // The other machine's id differs from computerid in two characters, the other key encrypts the
    // right id, and the last value is no code at all.
    for (const auto& c : cases) {
        SetSetting("cheatcode", c.code);
        EXPECT_EQ(Get("cheatmode"), "0") << c.what;
    }
}

TEST_F(CheatModeTest, EmptyDecryptionNeverMatchesAMissingId)
{
    // No computerid is set and the code decrypts to empty text; the result must still be "0", so a
    // missing id never counts as matching an empty one.
    SetSetting("encryptionkey", kKey);
    SetSetting("cheatcode", Encrypt(kKey, ""));
    EXPECT_EQ(Get("cheatmode"), "0");
}

TEST_F(CheatModeTest, KeyWithoutCodeStoresNothing)
{
    // Without a cheatcode the key alone writes no cheatmode, not even "0".
    SetSetting("encryptionkey", kKey);
    EXPECT_EQ(Get("cheatmode"), "<default>");
}

} // namespace
