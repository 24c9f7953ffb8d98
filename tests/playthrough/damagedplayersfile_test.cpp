// A players file damaged with no save before it to go back to: every player
// whose name was read stays with what was read, the player hurt is told by
// name what could not be read, and the next save keeps them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/windows/window.h"
#include "foundation/settings/prefs.h"
#include "game/global/game.h"
#include "game/saves/playerstore.h"
#include "game/values/valuemanager.h"
#include "tests/playthrough/playthrough.h"

namespace {

const char kWorthKey[] = "current_worth";

// The file's blocks: a 4-byte tag, a 4-byte little-endian length, the payload.
struct FileBlock {
    size_t start;
    std::string tag;
    std::string payload;
};

std::vector<FileBlock> BlocksOf(const std::string& file) {
    std::vector<FileBlock> blocks;
    for (size_t at = 0; at + 8 <= file.size();) {
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(file[at + 4 + i]);
        blocks.push_back({at, file.substr(at, 4), file.substr(at + 8, length)});
        at += 8 + length;
    }
    return blocks;
}

// Cut where the last pair begins: its check goes with it.
std::string CutBeforeTheLastPair(const std::string& file) {
    const std::vector<FileBlock> blocks = BlocksOf(file);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        if (block->tag == "KVPR") return file.substr(0, block->start);
    }
    return file;
}

// The second player's fourth pair under a tag no reader knows: it and the
// player's pairs after it are not read.
std::string SecondPlayersFourthPairUnknown(const std::string& file) {
    std::string damaged = file;
    int pairs = -1;
    for (const FileBlock& block : BlocksOf(file)) {
        if (block.tag == "USER") pairs = block.payload == std::string("\2\0", 2) ? 0 : -1;
        if (block.tag == "KVPR" && pairs >= 0 && ++pairs == 4) damaged[block.start] = 'X';
    }
    return damaged;
}

struct DamagedFileCase {
    const char* name;
    std::string (*damage)(const std::string& file);
    const char* told;
    const char* hurt;
};

const DamagedFileCase kDamagedFileCases[] = {
    {"CutBeforeTheLastPair", CutBeforeTheLastPair,
     "Cy's saved game was damaged: whatever was saved of the upgrades bought, the tips read and the running totals "
     "could not be read, and starts again as in a new game.",
     "Cy"},
    {"SecondPlayersFourthPairUnknown", SecondPlayersFourthPairUnknown,
     "Bo's saved game was damaged: whatever was saved of the upgrades bought, the tips read, the running totals and "
     "the sound settings could not be read, and starts again as in a new game.",
     "Bo"},
};

class DamagedPlayersFilePlayTest : public PlayThrough, public testing::WithParamInterface<DamagedFileCase> {
protected:
    static std::filesystem::path KeptFile() {
        return std::filesystem::path(VANDERMOOT_PLAYER_FILES) / "steady" / "before-level-12.dat";
    }
    std::filesystem::path UserFile(const char* name) const { return std::filesystem::path(mTemp / "user") / name; }
    std::string Read(const char* name) const { return mTemp.Read("user/" + std::string(name)); }
    void Write(const char* name, const std::string& bytes) const { mTemp.Write("user/" + std::string(name), bytes); }

    // The kept player, Ada, then Bo and Cy, saved by the game's store. Bo's
    // pairs in the order they are stored: money, name, sound level, running
    // total, tips, upgrades and data version; Cy's those of a new player:
    // music level, name, sound level, sound off and data version.
    void SaveThreePlayers() {
        ASSERT_TRUE(UsePlayerFile(KeptFile()));
        TPrefs prefs(true, kUserVersionKey);
        ASSERT_EQ(prefs.GetNumUsers(), 1);
        prefs.SetString(1, "name", "Bo", false);
        prefs.SetInt(1, kWorthKey, 500, false);
        prefs.SetInt(1, "soundlevel", 300, false);
        prefs.SetInt(1, "total_worth", 900, false);
        prefs.SetString(1, "tutorials", "11", false);
        prefs.SetString(1, "upgrades_namche", "1", false);
        prefs.SetString(1, kUserVersionKey, "1.0", false);
        prefs.SetString(2, "name", "Cy", false);
        for (const char* sound : {"musiclevel", "soundlevel", "soundoff"}) prefs.SetInt(2, sound, 1, false);
        ASSERT_TRUE(prefs.SetString(2, kUserVersionKey, "1.0", true));
    }

    // The main menu, the notice read, shows the stored current player; the
    // pointer rests on Play, which lights.
    void ReadTheNoticeToTheMenu() {
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntilShown("play"));
        EXPECT_EQ(TextOf("txt_user"), "Ada!");
        const TRect play = FindWindow("play")->GetGlobalRect();
        Hover(ToWindow(TPoint((play.left + play.right) / 2, (play.top + play.bottom) / 2)), 500);
        EXPECT_TRUE(RunUntil([this] { return FramesChecked() > 0; }, 5000));
    }

    // The players as the store holds them: names and data versions.
    static std::vector<std::string> Players(const TPrefs& prefs) {
        std::vector<std::string> players;
        for (int user = 0; user < prefs.GetNumUsers(); ++user) {
            players.push_back(std::string(prefs.GetString(user, "name", "-").c_str()) + " " +
                              prefs.GetString(user, kUserVersionKey, "-").c_str());
        }
        return players;
    }
};

// The notice's text as the player reads it, without the breaks offered after
// a path's separators.
std::string Readable(const std::string& text) {
    std::string readable = text;
    for (size_t at = readable.find("\u200b"); at != std::string::npos; at = readable.find("\u200b")) {
        readable.erase(at, 3);
    }
    return readable;
}

// The kept player file cut before its last pair (its data version), with no
// save before it: Ada stays with her levels and money, is told that her
// saved game was damaged, and the next save keeps her.
TEST_F(DamagedPlayersFilePlayTest, AKeptPlayerFileCutBeforeItsLastPairKeepsItsPlayer) {
    ASSERT_TRUE(UsePlayerFile(KeptFile()));
    const std::string whole = Read("prefs.dat");
    const std::string cut = CutBeforeTheLastPair(whole);
    ASSERT_LT(cut.size(), whole.size());
    Write("prefs.dat", cut);
    std::filesystem::remove(UserFile("prefs.dat.1"));

    StartGame();
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = Readable(TextOf("message"));
    EXPECT_EQ(text.rfind("Ada's saved game was damaged, but all of Ada's progress came back. The damaged file was "
                         "kept as prefs.dat.bad",
                         0),
              0u)
        << text;
    ReadTheNoticeToTheMenu();
    EXPECT_EQ(Read("prefs.dat.bad"), cut);
    EXPECT_GT(VGame::Get()->GetLastLevelCompleted(), 0);
    const int worth = VValueManager::Get()->GetInt(kWorthKey, -1);
    EXPECT_GT(worth, 0);
    EndTheGame();

    // Read whole, as the kept file had her.
    TPrefs saved(false, kUserVersionKey);
    EXPECT_EQ(saved.GetLoadResult(), TUserFileLoad::kWhole);
    EXPECT_EQ(Players(saved), std::vector<std::string>{"Ada 1.0"});
    Write("prefs.dat", whole);
    TPrefs before(false, kUserVersionKey);
    EXPECT_EQ(saved.GetInt(0, VGame::kHighestLevelKey, -1), before.GetInt(0, VGame::kHighestLevelKey, -2));
    EXPECT_EQ(saved.GetInt(0, kWorthKey, -1), before.GetInt(0, kWorthKey, -2));
    EXPECT_EQ(worth, before.GetInt(0, kWorthKey, -2));
    ExpectNoScriptError();
}

// Of three players, the one the damage reached is named with what could not
// be read; the others are not named. All three stay, each with what was
// read, and the next save keeps them.
TEST_P(DamagedPlayersFilePlayTest, OfThreePlayersTheOneHurtIsNamedAndAllStay) {
    SaveThreePlayers();
    const std::string damaged = GetParam().damage(Read("prefs.dat"));
    ASSERT_NE(damaged, Read("prefs.dat"));
    Write("prefs.dat", damaged);
    std::filesystem::remove(UserFile("prefs.dat.1"));

    StartGame();
    ASSERT_TRUE(RunUntilShown("notice"));
    const std::string text = Readable(TextOf("message"));
    EXPECT_EQ(text.rfind(std::string(GetParam().told) + " The damaged file was kept as prefs.dat.bad", 0), 0u)
        << text;
    for (const char* name : {"Ada", "Bo", "Cy"}) {
        if (name != std::string(GetParam().hurt)) {
            EXPECT_EQ(text.find(name), std::string::npos) << name;
        }
    }
    ReadTheNoticeToTheMenu();
    EndTheGame();

    TPrefs saved(false, kUserVersionKey);
    EXPECT_EQ(saved.GetLoadResult(), TUserFileLoad::kWhole);
    EXPECT_EQ(Players(saved), (std::vector<std::string>{"Ada 1.0", "Bo 1.0", "Cy 1.0"}));
    EXPECT_EQ(saved.GetInt(1, kWorthKey, -1), 500);
    EXPECT_EQ(saved.GetInt(1, "soundlevel", -1), 300);
    EXPECT_GT(saved.GetInt(0, VGame::kHighestLevelKey, -1), 0);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedPlayersFilePlayTest, testing::ValuesIn(kDamagedFileCases),
                         [](const testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });

}  // namespace
