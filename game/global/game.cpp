#include "game/global/game.h"

#include <cmath>
#include <cstdlib>

#include "core/app/gamestate.h"
#include "runtime/platform.h"
#include "runtime/platformdata.h"
#include "core/windows/windowmanager.h"
#include "foundation/files/virtualfiles.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/prefs.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/userfile.h"
#include "game/global/earnedmedals.h"
#include "game/global/progresspart.h"
#include "game/global/savedparts.h"
#include "game/managers/registry.h"
#include "game/saves/blockstore.h"
#include "game/saves/playerstore.h"
#include "game/audio/gamesoundmanager.h"
#include "game/saves/savenotice.h"
#include "game/values/valuemanager.h"
#include "game/scripting/luacommand.h"
#include "lua/numbercast.h"
#include "online/qmhiscores.h"
#include "sound/soundmanager.h"

namespace {

VGame* gGame = nullptr;

const char* const kModeNames[VGame::kNumGameModes] = {"vandermoot_storymode", "vandermoot_endlesseasy",
                                                      "vandermoot_endlessmedium", "vandermoot_endlesshard"};
const char kUserVersionNumber[] = "1.0";
const char kPauseCommand[] = "DoModal( 'scripts/pause.lua' );";
const char kLanguage[] = "en";

const char kGameModeKey[] = "gamemode";
const char kFullScreenKey[] = "fullscreen";
const char kNameKey[] = "name";
const char kSoundLevelKey[] = "soundlevel";
const char kMusicLevelKey[] = "musiclevel";
const int kDefaultLevel = 750;
// GetUserEntry's data text holds at most 100 bytes.
const int kEntryDataSize = 101;

struct TBinaryBlockSpec {
    const char* name;
    int size;
    char fill;
};

void SetState(const char* key, int value) {
    if (TGameState* state = TGameState::Get()) state->SetStateInt(key, value);
}

TSoundManager* GetEngineSound() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetSoundManager() : nullptr;
}

// Integer blocks are added with their default, binary ones sized and filled.
void AddIntBlock(VBlockStore& blocks, const char* name, int defaultValue) {
    blocks.Add(RIntBlock::Create(name, defaultValue, false));
}

void AddBinaryBlock(VBlockStore& blocks, const TBinaryBlockSpec& spec) {
    blocks.Add(VBinaryBlock::Create(spec.name, spec.size, spec.fill, false));
}

// One binary block per location, named prefix + location.
void AddLocationBlocks(VBlockStore& blocks, const char* prefix, int size, char fill) {
    for (const char* location : kLocationNames) {
        TString name = TString::Format("%s%s", prefix, location);
        AddBinaryBlock(blocks, {name.c_str(), size, fill});
    }
}

}  // namespace

VGame::VGame(TSaving saving)
    : mPrefs(std::make_unique<TPrefs>(saving == TSaving::kToFile, kUserVersionKey)),
      mHiscores(std::make_unique<TQmHiscores>()) {}

// Runs once the instance is reachable: the blocks and managers that the
// user's progress loads find the game through VGame::Get.
void VGame::Start() {
    PublishFunctions();
    std::vector<TDamagedPlayer> damaged;
    if (mPrefs->GetLoadResult() == TUserFileLoad::kPart) {
        damaged = KeepDamagedUsers();
    } else {
        RemoveStaleUsers();
    }
    SetCurrentGameMode(mPrefs->GetInt(TPrefs::kGlobal, kGameModeKey, 0));
    SetCurrentUser(StoredCurrentUser());
    // Choosing the user saved, which set a damaged players file aside.
    const TString damagedCopy = mPrefs->GetDamagedCopyPath();
    if (damagedCopy.Length() > 0 && !damaged.empty()) {
        NoticeDamagedPlayers(damaged, damagedCopy);
    } else if (damagedCopy.Length() > 0) {
        NoticeDamagedFile(TSavedData::kPlayers, PlayersLoadResult(), damagedCopy);
    }
    NoticeDamagedScores();
    const TString& unusable = GetUnusableUserFolder();
    if (unusable.Length() > 0) NoticeNoSaving(unusable);
}

// A stored user that no longer exists would take the saves of nobody, and
// none where players are (a save ended before it named one, or a damaged
// file) would open on a nameless player. A lone player is taken then; of
// several, none is, and the main script asks who plays: on a shared
// computer the next person would play on another's saves.
int VGame::StoredCurrentUser() const {
    const int user = mPrefs->GetInt(TPrefs::kGlobal, kCurrentUserKey, -1);
    if (user >= 0 && user < GetNumUsers()) return user;
    if (GetNumUsers() != 1) return -1;
    DebugLog("VGame: no current player stored; %s, the only one, is taken", GetUserName(0).c_str());
    return 0;
}

// A file of which only options came back gave no player back: it is told
// as not read.
TUserFileLoad VGame::PlayersLoadResult() const {
    const TUserFileLoad result = mPrefs->GetLoadResult();
    return result == TUserFileLoad::kPart && GetNumUsers() == 0 ? TUserFileLoad::kLost : result;
}

// Saving at once sets a damaged file aside, so the notice can say where.
void VGame::NoticeDamagedScores() {
    THiscoreData& scores = mHiscores->GetSavedData();
    const TUserFileLoad result = scores.GetLoadResult();
    if (result == TUserFileLoad::kNone || result == TUserFileLoad::kWhole || !scores.Save()) return;
    NoticeDamagedFile(TSavedData::kScores, result, scores.GetDamagedCopyPath());
}

// The preferences go first: their destructor writes the file a last time.
VGame::~VGame() {
    WithdrawFunctions();
    mPrefs.reset();
    mHiscores.reset();
    mBlocks.reset();
}

VGame* VGame::Create(TSaving saving) {
    Destroy();
    // Before the preferences load: converting an old file saves at once.
    SetSaveFailureHandler(NoticeFailedSave);
    gGame = new VGame(saving);
    SetGamePrefs(gGame->GetPrefs());
    gGame->Start();
    return gGame;
}

// Readers reached from the teardown find no half-deleted game.
void VGame::Destroy() {
    VGame* game = gGame;
    gGame = nullptr;
    SetGamePrefs(nullptr);
    delete game;
    SetSaveFailureHandler(nullptr);
}

VGame* VGame::Get() {
    return gGame;
}

void VGame::StoreGlobal(const char* key, int value) {
    mPrefs->SetInt(TPrefs::kGlobal, key, value, true);
}

// --- Options ---

bool VGame::IsFullScreen() const {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->IsFullScreen();
}

bool VGame::ToggleFullScreen() {
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform || !platform->SetFullScreen(!platform->IsFullScreen())) return false;
    RecordFullScreen();
    return true;
}

void VGame::RecordFullScreen() {
    StoreGlobal(kFullScreenKey, IsFullScreen() ? 1 : 0);
}

void VGame::ToggleSoundMute() {
    int user = GetCurrentUser();
    int off = mPrefs->GetInt(user, VSoundManager::kSoundOffKey, 0) != 1 ? 1 : 0;
    mPrefs->SetInt(user, VSoundManager::kSoundOffKey, off, true);
    if (TSoundManager* sound = GetEngineSound()) sound->SetMasterVolume(off == 1 ? 0.0f : 1.0f);
}

void VGame::ApplyDisplayMode() {
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->SetDisplay(800, 600, mPrefs->GetInt(TPrefs::kGlobal, kFullScreenKey, 1) == 1);
    }
}

void VGame::ApplySoundLevels() {
    TSoundManager* sound = GetEngineSound();
    if (!sound) return;
    int user = GetCurrentUser();
    float effects = static_cast<float>(mPrefs->GetInt(user, kSoundLevelKey, kDefaultLevel)) / 1000.0f;
    float music = static_cast<float>(mPrefs->GetInt(user, kMusicLevelKey, kDefaultLevel)) / 1000.0f;
    sound->SetGroupVolume(VSoundManager::kEffectGroup, effects);
    sound->SetGroupVolume(0, effects);
    sound->SetGroupVolume(VSoundManager::kMusicGroup, music);
    sound->SetMasterVolume(mPrefs->GetInt(user, VSoundManager::kSoundOffKey, 0) == 0 ? 1.0f : 0.0f);
}

void VGame::ApplyUserOptions() {
    ApplyDisplayMode();
    ApplySoundLevels();
    LoadUserProgress();
}

// --- Modes ---

void VGame::SetCurrentGameMode(int mode) {
    if (mode < 0 || mode >= kNumGameModes) return;
    mGameMode = mode;
    mDifficulty = 0;
    mHiscores->SetSessionValue(TQmHiscores::kGameMode, kModeNames[mode]);
    StoreGlobal(kGameModeKey, mode);
    SetState("StoryModeSessionTime", mode == 0 ? 1 : 0);
}

void VGame::SetCurrentDifficulty(int difficulty) {
    if (difficulty < 0 || difficulty >= kNumDifficulties) return;
    // The endless modes follow the difficulty.
    if (mGameMode >= 1) SetCurrentGameMode(difficulty + 1);
    mDifficulty = difficulty;
}

// --- Users ---

int VGame::GetNumUsers() const {
    return mPrefs->GetNumUsers();
}

TString VGame::GetUserName(int index) const {
    return mPrefs->GetString(index, kNameKey, "");
}

int VGame::GetCurrentUser() const {
    return mPrefs->GetInt(TPrefs::kGlobal, kCurrentUserKey, -1);
}

TString VGame::GetCurrentUserName() const {
    int user = GetCurrentUser();
    return user < 0 ? TString() : GetUserName(user);
}

bool VGame::IsNameInUse(const TString& name) const {
    for (int i = 0; i < GetNumUsers(); ++i) {
        if (GetUserName(i) == name) return true;
    }
    return false;
}

// One save writes the new player and makes them current: a run ended
// between two saves would leave a player that none is.
void VGame::CreateNewUser(const TString& name) {
    int user = GetNumUsers();
    int current = GetCurrentUser();
    mPrefs->SetString(user, kNameKey, name, false);
    for (const char* key : {kSoundLevelKey, kMusicLevelKey}) {
        mPrefs->SetInt(user, key, mPrefs->GetInt(current, key, kDefaultLevel), false);
    }
    mPrefs->SetInt(user, VSoundManager::kSoundOffKey, mPrefs->GetInt(current, VSoundManager::kSoundOffKey, 0), false);
    mPrefs->SetString(user, kUserVersionKey, kUserVersionNumber, false);
    SetCurrentUser(user);
}

void VGame::SetCurrentUser(int index) {
    if (index >= GetNumUsers()) return;
    // Every negative index is the one "none".
    if (index < 0) index = -1;
    StoreGlobal(kCurrentUserKey, index);
    if (index < 0) return;
    mHiscores->SetSessionValue(TQmHiscores::kPlayerName, GetUserName(index));
    ApplySoundLevels();
    LoadUserProgress();
}

void VGame::DeleteUser(int index) {
    // The prefs' user -1 is their global table.
    if (index < 0 || index >= GetNumUsers()) {
        DebugLog("VGame::DeleteUser: no user %d", index);
        return;
    }
    mPrefs->RemoveUser(index);
    SetCurrentUser(index - 1 >= 0 ? index - 1 : GetNumUsers() - 1);
}

void VGame::ChangeCurrentUserName(const TString& name) {
    int user = GetCurrentUser();
    if (user < 0) return;
    RenameLocalScores(GetUserName(user), name);
    mPrefs->SetString(user, kNameKey, name, true);
}

// The player's unsubmitted local scores move to the new name, mode by mode.
void VGame::RenameLocalScores(const TString& oldName, const TString& newName) {
    const TString medals = VRegistry<VEarnedMedals>::Get(VEarnedMedals::kEntry)->GetMedalsXml();
    for (const char* mode : kModeNames) {
        mHiscores->SetSessionValue(TQmHiscores::kGameMode, mode);
        int score = 0;
        int rank = 0;
        char data[kEntryDataSize] = {};
        if (!mHiscores->GetUserEntry(0, &score, &rank, data, sizeof data)) continue;
        mHiscores->SetSessionValue(TQmHiscores::kPlayerName, newName);
        mHiscores->AddLocalScore(score, true, data, medals);
        mHiscores->SetSessionValue(TQmHiscores::kPlayerName, oldName);
    }
    mHiscores->SetSessionValue(TQmHiscores::kPlayerName, newName);
    mHiscores->SetSessionValue(TQmHiscores::kGameMode, kModeNames[mGameMode]);
}

// Only a file that read whole tells a stale player: in a damaged one, a
// player without a version lost pairs (KeepDamagedUsers).
void VGame::RemoveStaleUsers() {
    int count = GetNumUsers();
    int index = 0;
    for (int examined = 0; examined < count; ++examined) {
        const TString version = mPrefs->GetString(index, kUserVersionKey, "0");
        if (version != kUserVersionNumber) {
            DebugLog("VGame: player %d (\"%s\") has data version \"%s\", not \"%s\", and is removed", examined,
                     GetUserName(index).c_str(), version.c_str(), kUserVersionNumber);
            mPrefs->RemoveUser(index);
        } else {
            ++index;
        }
    }
}

// A player whose name was read stays with what was read: each pair lost
// takes its default, the data version the current one. A table without a
// name is no player anyone could choose. Returns the players who lost
// pairs, to be told.
std::vector<TDamagedPlayer> VGame::KeepDamagedUsers() {
    std::vector<TDamagedPlayer> damaged;
    const int count = GetNumUsers();
    int index = 0;
    for (int examined = 0; examined < count; ++examined) {
        const TString name = GetUserName(index);
        if (name.Length() == 0) {
            DebugLog("VGame: player %d of the damaged players file has no name, and is removed", examined);
            mPrefs->RemoveUser(index);
            continue;
        }
        if (mPrefs->LostPairs(index)) damaged.push_back({name, LostSavedParts(*mPrefs, index)});
        if (mPrefs->GetString(index, kUserVersionKey, "").Length() == 0) {
            mPrefs->SetString(index, kUserVersionKey, kUserVersionNumber, false);
        }
        ++index;
    }
    return damaged;
}

// --- Progress ---

void VGame::RegisterProgressBlocks() {
    VBlockStore& blocks = *mBlocks;
    AddIntBlock(blocks, "score", 0);
    AddIntBlock(blocks, "level", 0);
    AddIntBlock(blocks, kHighestLevelKey, 0);
    AddBinaryBlock(blocks, {"level_status", 60, 0});
    AddBinaryBlock(blocks, {"level_best_score", 240, 0});
    AddBinaryBlock(blocks, {"level_score", 24, 0});
    AddIntBlock(blocks, "show_tutorials", 1);
    AddBinaryBlock(blocks, {"tutorials", 50, 0});
    AddBinaryBlock(blocks, {"achievements", 100, 0});
    AddLocationBlocks(blocks, "upgrades_", 75, static_cast<char>(0xFF));
    AddLocationBlocks(blocks, "plot_value_", 240, 0);
    AddLocationBlocks(blocks, "plot_", 60, 0);
}

void VGame::LoadUserProgress() {
    mBlocks = std::make_unique<VBlockStore>();
    RegisterProgressBlocks();
    mBlocks->LoadAll();
    LoadManagedValues();
    for (const char* part : VProgressPart::kLoadOrder) VRegistry<VProgressPart>::Get(part)->LoadProgress();
    LoadStringTable();
}

int VGame::GetScore() const {
    auto block = mBlocks ? mBlocks->GetIntBlock("score") : nullptr;
    return block ? block->GetValue() : 0;
}

int VGame::GetLastLevelCompleted() const {
    // The block shares its stored key with the named value, which the level
    // manager changes: the block would show what was loaded.
    return VValueManager::Get()->GetInt(kHighestLevelKey, 0);
}

// --- Run flags ---

void VGame::InsideGame(bool inside) {
    if (mGameMode == 0) SetState("StoryModePlayTime", inside ? 1 : 0);
    mInsideGame = inside;
    TPlatform* platform = TPlatform::GetInstance();
    if (inside && platform && !platform->IsActiveWindow()) QueueLuaCommand(kPauseCommand);
}

// --- Other ---

void VGame::QuitToMainMenu() {
    if (TWindowManager* manager = TWindowManager::GetInstance()) {
        TModalWindow* top = manager->GetTopModal();
        while (top && top->GetParent()) {
            manager->PopModal(top->GetIdString());
            TModalWindow* next = manager->GetTopModal();
            // A modal that will not go would hold the loop forever.
            if (next == top) {
                DebugLog("VGame::QuitToMainMenu: modal '%s' stays", top->GetIdString().c_str());
                break;
            }
            top = next;
        }
    }
    if (VSoundManager* sound = VSoundManager::Get()) sound->PurgeSounds();
}

bool VGame::LaunchURL(const TString& url) {
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->OpenBrowser(url);
}

int VGame::Random(int n) const {
    TPlatform* platform = TPlatform::GetInstance();
    if (n < 1 || !platform) {
        DebugLog("VGame::Random: no number from 1 to %d", n);
        return 0;
    }
    return static_cast<int>(platform->Rand() % static_cast<uint32_t>(n)) + 1;
}

int VGame::Rem(double a, double b) const {
    return script::truncateNumber<int>(a - b * std::floor(a / b));
}

void VGame::LoadStringTable() {
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform) return;
    TString file = TString::Format("strings/%s/strings.xml", kLanguage);
    if (TStringTable* strings = platform->GetData().GetStringTable()) {
        if (!strings->Load(file)) DebugLog("VGame::LoadStringTable: cannot read %s", file.c_str());
    }
    if (TWindowManager* manager = platform->GetWindowManager()) manager->SetUtf8Mode(true);
}

int GetIntSetting(const TString& key, int defaultValue) {
    TString value = GetSetting(key, "");
    return value.Length() == 0 ? defaultValue : std::atoi(value.c_str());
}

std::shared_ptr<VBinaryBlock> GetPlayerBinaryBlock(const TString& name) {
    VGame* game = VGame::Get();
    VBlockStore* blocks = game ? game->GetBlocks() : nullptr;
    return blocks ? blocks->GetBinaryBlock(name) : nullptr;
}

