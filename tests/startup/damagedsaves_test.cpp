// The player's saved files on the first screens when they do not load or
// cannot be written: what the player is told, with the damaged copy's
// place, what is loaded instead, and that nothing good is overwritten.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/values/valuemanager.h"
#include "online/qmhiscores.h"
#include "widgets/text.h"
#include "tests/graphics/text/textlayouttesting.h"
#include "tests/startup/firstscreentesting.h"
#include "tests/support/filesizelimit.h"

namespace {

// The notice's lines: each but the last ends at a space or right after a
// path separator, never inside a word or a folder's name.
void ExpectLinesBreakBetweenWords(TText* message) {
    ASSERT_NE(message, nullptr);
    const TString text = message->GetLayout()->GetText();
    const auto& lines = message->GetLayout()->GetLines();
    ASSERT_GT(lines.size(), 1u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string line = LineText(text, *lines[i]);
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(line.back() == ' ' || line.back() == '/') << "line " << i << ": " << line;
    }
}

// The path as the player reads it, without the breaks offered after its separators.
std::string WithoutBreaks(std::string text) {
    for (size_t at = text.find("\u200b"); at != std::string::npos; at = text.find("\u200b")) text.erase(at, 3);
    return text;
}

// How a notice names a damaged file set aside: by its name, then its folder.
std::string KeptIn(const std::string& name, const std::string& folder) {
    return "The damaged file was kept as " + name + ", in the folder " + folder;
}

// A players file that does not load, with no save before it to go back to,
// is set aside, and the player hears of it, with the copy's place, before
// being asked for a first name.
TEST_F(FirstScreenTest, ADamagedPlayersFileIsToldOfBeforeTheFirstName) {
    VGame::Destroy();
    const std::string damaged = "not a players file";
    mTemp.Write("user/prefs.dat", damaged);
    std::filesystem::remove(mTemp / "user/prefs.dat.1");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    EXPECT_EQ(mTemp.Read("user/prefs.dat.bad"), damaged);
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_EQ(text.rfind("The saved players could not be read", 0), 0u) << text;
    EXPECT_NE(text.find(KeptIn("prefs.dat.bad", mTemp / "user")), std::string::npos) << text;
    EXPECT_NE(FindInTop("backdrop"), nullptr);
    Click(FindInTop("ok"));
    EXPECT_TRUE(RunUntilShown("name_edit"));
    EXPECT_EQ(FindInTop("notice"), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Ways a players file can be damaged so that part of it is read but no
// player comes back.
struct DamagedPlayersCase {
    const char* name;
    std::string (*damage)(const std::string& file);
};

void PrintTo(const DamagedPlayersCase& c, std::ostream* out) { *out << c.name; }

std::string CutInHalf(const std::string& file) { return file.substr(0, file.size() / 2); }

// The tag of the first player's table with one bit changed: the options
// before it are read, the player's pairs have no table to go to.
std::string PlayersTableTagFlipped(const std::string& file) {
    std::string damaged = file;
    const size_t at = damaged.find(std::string("USER\x02\0\0\0\x01\0", 10));
    if (at != std::string::npos) damaged[at] ^= 0x01;
    return damaged;
}

const DamagedPlayersCase kDamagedPlayersCases[] = {
    {"CutInHalf", CutInHalf},
    {"PlayersTableTagFlipped", PlayersTableTagFlipped},
};

class DamagedPlayersFileTest : public FirstScreenTest, public testing::WithParamInterface<DamagedPlayersCase> {};

// A players file that gives no player back, with no save before it, is
// told as not read, whatever else of it was; the first name is asked next.
TEST_P(DamagedPlayersFileTest, GivingNoPlayerBackIsToldAsNotRead) {
    VGame::Destroy();
    const std::string whole = mTemp.Read("user/prefs.dat");
    const std::string damaged = GetParam().damage(whole);
    ASSERT_NE(damaged, whole);
    mTemp.Write("user/prefs.dat", damaged);
    std::filesystem::remove(mTemp / "user/prefs.dat.1");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    EXPECT_EQ(VGame::Get()->GetPrefs()->GetLoadResult(), TUserFileLoad::kPart);
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_EQ(text.rfind("The saved players could not be read, so the game starts without them.", 0), 0u) << text;
    EXPECT_NE(text.find(KeptIn("prefs.dat.bad", mTemp / "user")), std::string::npos) << text;
    EXPECT_EQ(mTemp.Read("user/prefs.dat.bad"), damaged);
    Press(kEnter);
    EXPECT_TRUE(RunUntilShown("name_edit"));
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 0);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedPlayersFileTest, testing::ValuesIn(kDamagedPlayersCases),
                         [](const testing::TestParamInfo<DamagedPlayersCase>& info) { return info.param.name; });

// Saves that fail leave the players file as it was; the first one is told
// on screen and on standard error, the later ones are not told again.
TEST_F(FirstScreenTest, AFailedSaveIsToldOnceAndKeepsTheOldFile) {
    // A file larger than anything else the test writes meanwhile.
    ASSERT_TRUE(Prefs().SetString(0, "notes", std::string(4096, 'x').c_str(), true));
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    const std::string before = mTemp.Read("user/prefs.dat");
    testing::internal::CaptureStderr();
    auto failingSave = [&] {
        // The disk fills up: no file may grow to the size of the players file.
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.Ok());
        VGame::Get()->ToggleSoundMute();
    };
    failingSave();
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_NE(text.find(mTemp / "user/prefs.dat"), std::string::npos) << text;
    Click(FindInTop("ok"));
    ASSERT_TRUE(RunUntilShown("play"));
    failingSave();
    // A while on the menu, the time a second notice would take to come.
    RunFor(500);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FindInTop("notice"), nullptr);
    EXPECT_EQ(error.rfind("ERROR: TPrefs::Save: cannot write", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(mTemp.Read("user/prefs.dat"), before);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Enter closes the notice of a damaged players file as its OK does.
TEST_F(FirstScreenTest, EnterClosesTheNoticeOfADamagedPlayersFile) {
    VGame::Destroy();
    mTemp.Write("user/prefs.dat", "not a players file");
    std::filesystem::remove(mTemp / "user/prefs.dat.1");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    Press(kEnter);
    EXPECT_TRUE(RunUntilShown("name_edit"));
    EXPECT_EQ(FindInTop("notice"), nullptr);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// A damaged last save goes back to the save before it, and the notice says
// that only the last save was lost, naming the copy and its folder apart;
// with the user folder where it lies on a player's machine, it fits its
// dialog in the game's own font. Return presses its OK.
TEST_F(FirstScreenTest, ADamagedLastSaveLoadsTheOneBeforeAndSaysSo) {
    AddAssetFolder("fonts");
    VGame::Destroy();
    const std::string user = "home/a-player/.local/share/Quenmarth/vandermoot";
    const std::string before = mTemp.Read("user/prefs.dat");
    mTemp.Write(user + "/prefs.dat.1", before);
    mTemp.Write(user + "/prefs.dat", before.substr(0, before.size() / 2));
    SetDataFolders((mTemp / user).c_str(), (mTemp / "common").c_str(), (mTemp / "desktop").c_str());
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    TText* message = CastToTText(FindInTop("message"));
    const std::string text = WithoutBreaks(message->GetText().c_str());
    EXPECT_EQ(text.rfind("Your last save could not be read, so the game went back to the save before it", 0), 0u)
        << text;
    EXPECT_NE(text.find(KeptIn("prefs.dat.bad", mTemp / user)), std::string::npos) << text;
    ExpectLinesBreakBetweenWords(message);
    EXPECT_EQ(message->GetLayout()->CountLinesFitting(1.0f, message->GetPadding()), 0) << text;
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(FindInTop("notice"), nullptr);
    EXPECT_EQ(TextOf("txt_user"), "Ada!");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Whether the save before a players file whose player has no data version
// is sound, and what the player is told.
struct VersionlessPlayerCase {
    const char* name;
    bool backup;
    const char* told;
    int players;
};

void PrintTo(const VersionlessPlayerCase& c, std::ostream* out) { *out << c.name; }

const VersionlessPlayerCase kVersionlessPlayerCases[] = {
    {"SoundSaveBefore", true, "Your last save could not be read, so the game went back to the save before it", 1},
    {"NoSaveBefore", false, "Bo's saved game was damaged: ", 2},
};

class VersionlessPlayerTest : public FirstScreenTest, public testing::WithParamInterface<VersionlessPlayerCase> {};

// A player without his data version lost pairs, as a file cut at a block's
// end before files were marked does: he is never dropped. The save before
// loads, or without a sound one the rest of the file, where he stays and is
// told by name; the file is kept aside.
TEST_P(VersionlessPlayerTest, IsToldOfAndTheFileKept) {
    VGame::Destroy();
    // Bo joins Ada without a version; the save before holds Ada alone.
    const std::string before = mTemp.Read("user/prefs.dat");
    TPrefs(true).SetString(1, "name", "Bo", true);
    const std::string damaged = mTemp.Read("user/prefs.dat");
    std::filesystem::remove(mTemp / "user/prefs.dat.1");
    if (GetParam().backup) mTemp.Write("user/prefs.dat.1", before);
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_EQ(text.rfind(GetParam().told, 0), 0u) << text;
    EXPECT_NE(text.find(KeptIn("prefs.dat.bad", mTemp / "user")), std::string::npos) << text;
    EXPECT_EQ(mTemp.Read("user/prefs.dat.bad"), damaged);
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(TextOf("txt_user"), "Ada!");
    EXPECT_EQ(VGame::Get()->GetNumUsers(), GetParam().players);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

INSTANTIATE_TEST_SUITE_P(Saves, VersionlessPlayerTest, testing::ValuesIn(kVersionlessPlayerCases),
                         [](const testing::TestParamInfo<VersionlessPlayerCase>& info) { return info.param.name; });

// Damaged saved scores go back to the scores saved before them, which the
// player is told, with where the damaged file was kept.
TEST_F(FirstScreenTest, DamagedSavedScoresLoadTheOnesBeforeAndSaySo) {
    TQmHiscores* hiscores = VGame::Get()->GetHiscores();
    ASSERT_TRUE(hiscores->AddLocalScore(100, false, "", ""));
    ASSERT_TRUE(hiscores->AddLocalScore(200, false, "", ""));
    VGame::Destroy();
    const std::string last = mTemp.Read("user/hiscore.dat");
    mTemp.Write("user/hiscore.dat", last + "12345");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_EQ(text.rfind("The last saved scores could not be read, so the game went back to the scores saved before "
                         "them", 0),
              0u)
        << text;
    EXPECT_NE(text.find(KeptIn("hiscore.dat.bad", mTemp / "user")), std::string::npos) << text;
    EXPECT_EQ(mTemp.Read("user/hiscore.dat.bad"), last + "12345");
    const auto& rows = VGame::Get()->GetHiscores()->GetSavedData().Tables();
    size_t count = 0;
    for (const auto& [mode, table] : rows) count += table.rows.size();
    EXPECT_EQ(count, 1u);
    Press(kEnter);
    EXPECT_TRUE(RunUntilShown("play"));
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Without a user folder the player hears once where it was looked for, and
// plays on: the first name is asked and taken, and nothing is written.
TEST_F(FirstScreenTest, AnUnusableUserFolderIsToldOnceAndThePlayPlaysOnWithoutSaving) {
    VGame::Destroy();
    const std::string looked = mTemp / "a-home-folder-whose-name-runs-on-and-on/.local/share/Quenmarth/vandermoot";
    SetDataFolders("", "", "");
    SetUnusableUserFolder(looked.c_str());
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mTemp.Path())) {
            names.push_back(entry.path().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    TText* message = CastToTText(FindInTop("message"));
    const std::string text = WithoutBreaks(message->GetText().c_str());
    EXPECT_EQ(text.rfind("Your progress cannot be saved: the folder " + looked, 0), 0u) << text;
    ExpectLinesBreakBetweenWords(message);
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("name_edit"));
    Type("Bea");
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(TextOf("txt_user"), "Bea!");
    VGame::Get()->ToggleSoundMute();
    // A while on the menu, the time a notice of the failed save would take.
    RunFor(500);
    EXPECT_EQ(FindInTop("notice"), nullptr);
    SetUnusableUserFolder("");
    EXPECT_EQ(entries(), before);
}

// A user folder that can be read but not written (read-only, another
// owner's) gives the player's progress back: the player hears once that
// nothing will be saved, is greeted by name, and nothing in the folder
// changes, not even at the game's end.
TEST_F(FirstScreenTest, AUserFolderThatCannotBeWrittenGivesTheProgressBackAndSavesNothing) {
    VGame::Destroy();
    const std::string folder = mTemp / "user";
    const auto files = [&] {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            contents[entry.path().string()] = mTemp.Read(entry.path().lexically_relative(mTemp.Path()).string());
        }
        return contents;
    };
    const auto before = files();
    SetUnusableUserFolder(folder.c_str());
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = WithoutBreaks(CastToTText(FindInTop("message"))->GetText().c_str());
    EXPECT_EQ(text.rfind("Your progress cannot be saved: the folder " + folder, 0), 0u) << text;
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(TextOf("txt_user"), "Ada!");
    VGame::Get()->ToggleSoundMute();
    // A while on the menu, the time a notice of the failed save would take.
    RunFor(500);
    EXPECT_EQ(FindInTop("notice"), nullptr);
    VGame::Destroy();
    SetUnusableUserFolder("");
    const auto after = files();
    for (const auto& [path, bytes] : before) EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path;
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

}  // namespace
