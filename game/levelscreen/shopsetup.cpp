// The shop screen's level set-up: the level, its location, upgrades,
// tutorials and customers, up to the hold before the start.
#include "game/levelscreen/shopwindow.h"

#include <algorithm>

#include "foundation/log/debuglog.h"
#include "game/assets/gameassetmanager.h"
#include "game/audio/gamesoundmanager.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/global/game.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/machines/station.h"
#include "game/floor/floortutorials.h"
#include "game/scripting/luastyle.h"
#include "game/levelscreen/contentnotice.h"
#include "game/levelscreen/levelstory.h"
#include "game/levelscreen/orderneeds.h"
#include "game/levelscreen/shophud.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/activetext.h"
#include "game/texts/timertext.h"
#include "game/values/valuemanager.h"

namespace {

const char kAssetList[] = "assets.xml";
const char kQuestsFile[] = "locations/quests.lua";
// The set-up hold in milliseconds, which UpdateStart counts down before the level may start.
const int32_t kSetupHoldTime = 1000;
// Milliseconds before the first endless customer arrives.
const uint32_t kFirstEndlessArrival = 3000;

// The location's sub-table as a description; null, logged, when it has none.
std::shared_ptr<VLuaStyle> LocationPart(const std::shared_ptr<VLuaStyle>& location, const char* field) {
    // A missing location yields null silently; an absent or invalid part of a present location
    // logs its field name.
    std::shared_ptr<VLuaStyle> part = location ? location->GetSubStyle(field) : nullptr;
    if (part && part->IsValid()) return part;
    if (location) DebugLog("ShopWindow: the location has no \"%s\" table", field);
    return nullptr;
}

}  // namespace

// The last level's assets are retired while the new one is set up and go
// after it, however it ends: what the new level names again stays loaded.
void ShopWindow::LevelSetup() {
    // SetUpLevel returns early on failure, yet the drop still runs, so a failed set-up also
    // releases the retired assets.
    std::shared_ptr<VAssetManager> assets = VAssetManager::Get();
    assets->RetireCurrentAssets();
    SetUpLevel();
    assets->DropRetiredAssets();
}

// Each step that fails abandons the level itself.
void ShopWindow::SetUpLevel() {
    // ClearFloor runs first because it settles mEndless, which the level number and the level
    // definition read. The location loads before FurnishFloor, which needs its stations and
    // chocolates. Statistics reset only for a level that was fully set up.
    ClearFloor();
    std::shared_ptr<VLuaStyle> location = ReadLevel();
    // A failing step has already called AbandonLevel, so returning is all that is left.
    if (!location || !SetUpUpgrades()) return;
    PrepareLevelTutorials();
    LoadLocation(location);
    if (!FurnishFloor() || !QueueLevelCustomers()) return;
    ShowLevel(location);
    HoldForStart();
    ResetLevelStatistics();
    StartAnimation();
}

// What the last level left: its sprites, customers, combos and end.
void ShopWindow::ClearFloor() {
    VGame* game = VGame::Get();
    // Any nonzero game mode counts as endless; without a game the level is a story one.
    mEndless = game && game->GetCurrentGameMode() != 0;
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PurgeSounds();
    ResetInput();
    // This runs once per window, as PrepareFirstSetup sets mZonesLoaded. The mode of that first
    // level decides whether quests are loaded or cleared.
    if (!mZonesLoaded) PrepareFirstSetup();
    VAssetManager::Get()->LoadAssetList(kAssetList, false);

    RemoveAllSprites();
    mStations.clear();
    mPlayer.reset();
    mBackground.reset();
    mPendingCustomers.clear();
    mActiveCustomers.clear();
    mLastComboKind = 0;
    mComboCount = 0;
    mEndTime.reset();
    mLevelEnded = false;
    mGoalStage = 0;
    LoadManagedValues();
    if (mEndless) SetEndlessDifficulty(game->GetCurrentDifficulty());
}

// Difficulty 1 takes the medium modifier, 2 the hard one, and any other value 0. A missing named
// value also gives 0.
void ShopWindow::SetEndlessDifficulty(int difficulty) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    float modifier = difficulty == 1   ? values->GetReal("endless_medium_modifier", 0.0f)
                     : difficulty == 2 ? values->GetReal("endless_hard_modifier", 0.0f)
                                       : 0.0f;
    values->SetValue("endless_diff_modifier", modifier, false);
}

// The level's file and its location's description; null when either is
// damaged or missing.
std::shared_ptr<VLuaStyle> ShopWindow::ReadLevel() {
    // The number names the file with at least two digits: level 7 reads levels/level07.xml.
    int number = ChooseLevelNumber();
    VLevelStory::Get()->SetQuestLevel(number, this);
    std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, TString::Format("levels/level%.2i.xml", number));
    std::shared_ptr<VLuaStyle> location = GetLocation(level->GetLocation());
    // A missing location also abandons under the level's file name; only the log tells the two
    // cases apart.
    if (level->IsDamaged() || !location) {
        if (!location) DebugLog("ShopWindow: no description of the location \"%s\"", level->GetLocation().c_str());
        AbandonLevel(level->GetFileName());
        return nullptr;
    }
    LoadLevelDefinition(level);
    return location;
}

TString ShopWindow::UpgradeCatalogue() const {
    return TString::Format("locations/%s/upgrades.xml", mLevel->GetLocation().c_str());
}

bool ShopWindow::SetUpUpgrades() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->SetEndlessMode(mEndless);
    // The level number passed is at least 1.
    upgrades->SetupForLevel(mLevel, UpgradeCatalogue(), -1, std::max(1, VLevelManager::Get()->GetCurrentLevel()),
                            !mEndless, nullptr);
    if (upgrades->IsCatalogueDamaged()) {
        AbandonLevel(UpgradeCatalogue());
        return false;
    }
    // The set-up read the catalogue afresh, hiding what quests revealed.
    VLevelStory::Get()->ApplyQuestReveals();
    return true;
}

void ShopWindow::PrepareLevelTutorials() {
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    tutorials->PrepareTutorials();
    tutorials->SetLevel(mLevel);
}

// The bought upgrades on the floor; false when the floor still cannot make
// an order of a story level.
bool ShopWindow::FurnishFloor() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->ApplyUpgradeEffects(*GetSpriteManager());
    // Endless levels clear the plot level, and only story levels are checked for orders the floor
    // cannot make.
    VLevelStory::Get()->SetPlotLevel(mEndless ? nullptr : mLevel);
    if (mChocolateVendor) mChocolateVendor->UpdateAvailability();
    TString unmakeable =
        mChocolateVendor && !mEndless ? FindUnmakeableOrder(*mLevel, *mChocolateVendor, *upgrades) : TString();
    if (unmakeable.Length() == 0) return true;
    // The order is the level's: the location's catalogue offers what it offers.
    DebugLog("ShopWindow: the floor of level %i cannot make %s", mLevel->GetNumber(), unmakeable.c_str());
    AbandonLevel(mLevel->GetFileName());
    return false;
}

void ShopWindow::ShowLevel(const std::shared_ptr<VLuaStyle>& location) {
    if (VShopHud* hud = GetHud()) hud->Setup();
    // Clearing the text layer drops words still floating from the last level.
    if (RActiveTextLayer* layer = GetTextLayer()) layer->Clear();
    PlayLevelMusic(location);
    Update();
}

// The floor waits, paused and closed to input, until the level starts.
void ShopWindow::HoldForStart() {
    mHoldTime = kSetupHoldTime;
    // Taking the tick time now makes the first UpdateStart count the hold from this moment.
    mLastTickTime = ClockTime();
    mStartPending = true;
    if (RTimer* timer = GetLevelTimer()) timer->SetRunning(false);
    const std::shared_ptr<VSpriteManager>& sprites = GetSpriteManager();
    sprites->SetInputRestricted(true);
    sprites->SetPaused(true);
    // UpdateStoryEnd waits while a delivery is busy, so a flag left over from the last level would
    // keep this one from ending.
    mDeliveryBusy = false;
}

void ShopWindow::PrepareFirstSetup() {
    mZonesLoaded = true;
    LoadZones();
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    // With no tutorial description the loader gets a null table.
    tutorials->LoadTutorials(mTutorials ? mTutorials->GetLuaTable() : nullptr, mTutorials);
    tutorials->SetSpriteManager(GetSpriteManager());
    mCustomerVendor = VCustomerVendor::Create();
    // Common customer types load only from a valid posse description.
    if (mPosse && mPosse->IsValid()) mCustomerVendor->LoadCommonTypes(mPosse);
    std::shared_ptr<VLevelStory> story = VLevelStory::Get();
    if (mEndless) {
        story->ClearQuests();
    } else {
        story->LoadQuests(kQuestsFile);
    }
}

// Level 0 becomes 1. In endless mode any other level goes back to the first of its ten: 17 gives
// 10 * 1 + 1 = 11, 20 gives 11, and 10 gives 1.
int ShopWindow::ChooseLevelNumber() {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int number = levels->GetCurrentLevel();
    if (number == 0) {
        number = 1;
        levels->SetCurrentLevel(number);
    } else if (mEndless && number % 10 != 1) {
        // The first level of its block of ten.
        number = 10 * ((number - 1) / 10) + 1;
        levels->SetCurrentLevel(number);
    }
    return number;
}

void ShopWindow::AbandonLevel(TString fileName) {
    DebugLog("ShopWindow: level %i is not played, as %s is damaged; back to the map",
             VLevelManager::Get()->GetCurrentLevel(), fileName.c_str());
    // With mLevel reset, Animate only redraws the sprites, and EndLevel does nothing.
    mLevel.reset();
    NoticeDamagedLevel(fileName);
}

void ShopWindow::LoadLevelDefinition(const std::shared_ptr<ZqLevel>& level) {
    mLevel = level;
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    levels->SetCurrentLevelObject(mLevel);
    if (mEndless) return;
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Endless keeps its running worth; a story level starts from the location's score.
    values->SetValue("current_worth", static_cast<float>(levels->GetCurrentLocationScore()), false);
    // A nonzero decay sets the rate to 100 over it: decay 50 gives 2.
    if (mLevel->GetChocolateDecay() != 0) {
        values->SetValue("chocolate_decay_rate", 100.0f / static_cast<float>(mLevel->GetChocolateDecay()), false);
    }
    // A positive customer decay is stored one higher: 3 becomes 4.
    if (mLevel->GetCustomerDecay() > 0) values->SetValue("level_customer_decay", mLevel->GetCustomerDecay() + 1, false);
}

void ShopWindow::LoadLocation(const std::shared_ptr<VLuaStyle>& location) {
    if (!location) return;
    // Each part the location lacks is skipped after LocationPart logs it; the rest still load.
    LoadChocolates(location);
    if (std::shared_ptr<VLuaStyle> stations = LocationPart(location, "stations")) {
        LoadStations(stations);
    }
    LoadCustomerArt(location);
    if (std::shared_ptr<VLuaStyle> player = LocationPart(location, "player")) LoadPlayer(player);
    LoadBackground(location);
    LoadPlot(location);
}

void ShopWindow::LoadChocolates(const std::shared_ptr<VLuaStyle>& location) {
    std::shared_ptr<VLuaStyle> chocolates = LocationPart(location, "chocolates");
    if (!chocolates) return;
    // The chocolate vendor is made once and reloaded by each level that names chocolates.
    if (!mChocolateVendor) mChocolateVendor = VChocolateVendor::Create();
    mChocolateVendor->Load(chocolates->GetLuaTable());
}

void ShopWindow::LoadCustomerArt(const std::shared_ptr<VLuaStyle>& location) {
    // The customer vendor exists from the first set-up onwards; before that, customer art is
    // skipped.
    if (!mCustomerVendor) return;
    if (std::shared_ptr<VLuaStyle> objects = LocationPart(location, "objects")) mCustomerVendor->SetUpAssets(objects);
    if (std::shared_ptr<VLuaStyle> customers = LocationPart(location, "customers")) {
        mCustomerVendor->LoadLevelTypes(customers);
    }
}

void ShopWindow::LoadBackground(const std::shared_ptr<VLuaStyle>& location) {
    std::shared_ptr<VLuaStyle> background = LocationPart(location, "background");
    if (!background) return;
    // Each level makes a fresh background; ClearFloor dropped the last one.
    mBackground = VBackground::Create();
    AddSprite(mBackground);
    mBackground->Load(background);
    mBackground->Reset();
}

void ShopWindow::LoadPlot(const std::shared_ptr<VLuaStyle>& location) {
    // The plot part goes through LocationPart only to be tested and logged; the story gets the
    // location's raw sub-table.
    std::shared_ptr<VLuaStyle> plot = LocationPart(location, "plot");
    if (!plot) return;
    VLevelStory::Get()->LoadPlot(std::shared_ptr<TLuaTable>(location->GetSubTable("plot")));
}

bool ShopWindow::QueueLevelCustomers() {
    if (mEndless) {
        RTimer* timer = GetLevelTimer();
        // Endless mode queues no level customers. It measures its difficulty steps from the
        // timer's present elapsed time and schedules its first arrival at 3000 ms.
        mLastEndlessStepTime = timer ? static_cast<uint32_t>(timer->GetElapsedTime()) : 0;
        mNextArrivalTime = kFirstEndlessArrival;
        return true;
    }
    if (mChocolateVendor) mChocolateVendor->SetMaxLayers(mLevel->GetMaxLayers());
    if (!mCustomerVendor) return true;
    // A single bad definition clears every queued customer and abandons the level.
    for (const std::shared_ptr<VCustomerData>& definition : mLevel->GetCustomers()) {
        if (!QueueCustomer(definition)) {
            mPendingCustomers.clear();
            AbandonLevel(mLevel->GetFileName());
            return false;
        }
    }
    // Stable: customers of one start keep the level's order.
    mPendingCustomers.sort([](const auto& a, const auto& b) { return a->GetStart() < b->GetStart(); });
    return true;
}

// False, logged, when the level names a customer or station the floor lacks.
bool ShopWindow::QueueCustomer(const std::shared_ptr<VCustomerData>& definition) {
    if (!mCustomerVendor->HasKind(definition->GetType())) {
        DebugLog(
            "ShopWindow: level %i names the customer type \"%s\", which has "
            "no template",
            mLevel->GetNumber(), definition->GetType().c_str());
        return false;
    }
    // A customer waits only at a counter: one sent elsewhere would stand
    // where no counter shows it.
    const TString& station = definition->GetStation();
    // A customer with no station passes; a named station must exist and be a plain station.
    std::shared_ptr<VStation> counter = station.Length() > 0 ? FindStation(station) : nullptr;
    if (station.Length() > 0 && (!counter || counter->GetKind() != VStation::kPlainStation)) {
        DebugLog("ShopWindow: level %i sends a customer to the station \"%s\", which %s", mLevel->GetNumber(),
                 station.c_str(), counter ? "is no counter" : "the floor lacks");
        return false;
    }
    mPendingCustomers.push_back(definition);
    return true;
}

void ShopWindow::PlayLevelMusic(const std::shared_ptr<VLuaStyle>& location) {
    // With no location, or no "music_01" in it, the level plays silently after a log line.
    TString music = location ? location->GetString("music_01", "") : TString();
    VSoundManager* sounds = VSoundManager::Get();
    if (music.Length() == 0) {
        DebugLog(
            "ShopWindow: the location names no \"music_01\"; the level plays "
            "without music");
    } else if (sounds) {
        sounds->PlayMusic(music, nullptr, true);
    }
}
