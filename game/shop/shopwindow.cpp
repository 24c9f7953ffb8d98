/*
 * Runs a shop level on a sprite window. PostInit keeps the location, tutorial and posse
 * descriptions; LevelSetup, called from the script, builds the floor from the level file and its
 * location, and any failed step abandons the level with a notice. Each Animate frame then counts
 * down the start hold, brings and retires customers, fires tips and decides the end: time up or an
 * empty queue for a story level, too many angry customers in endless play, with EndLevel about two
 * seconds later. Payments and combos add to managed values that the goal check reads, and one
 * window at a time is current in a file-local global.
 */
#include "game/shop/shopwindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "core/app/gamestate.h"
#include "core/scripting/luaobject.h"
#include "core/windows/windowstyle.h"
#include "foundation/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/floor/player.h"
#include "game/floor/zonecontroller.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machine.h"
#include "game/machines/station.h"
#include "game/objects/objectdescription.h"
#include "game/progression/story/plotmanager.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/quests/questwindow.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/global/game.h"
#include "game/assets/gameassetmanager.h"
#include "game/audio/gamesoundmanager.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/shop/contentnotice.h"
#include "game/shop/levelend.h"
#include "game/shop/orderneeds.h"
#include "game/shop/floatingtexts.h"
#include "game/shop/shophud.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/activetext.h"
#include "game/texts/timer.h"
#include "game/widgets/findchild.h"
#include "game/random/gamerandom.h"
#include "game/scripting/localised.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/widgetclass.h"
#include "lua/numbercast.h"

namespace {

const char kZonesFile[] = "zones/zones.xml";
const char kAssetList[] = "assets.xml";
const char kQuestsFile[] = "locations/quests.lua";
const char kArrivalSound[] = "audio/sfx/customer_arrives.ogg";
const char kPrelevelCommand[] = "DoModal ( 'scripts/prelevel.lua' );";
const char kPlayerName[] = "player_character";
// The event of a machine on the floor, named by its kind, for its tip.
const char kFloorMachineTrigger[] = "floor_machine";
const int kPlayerLayer = 0;
const int kCustomerStations = 6;
const float kArrivalPatience = 100.0f;
// Counted down by UpdateStart from the clock time between frames before the level may start.
const int32_t kSetupHoldTime = 1000;
// Level-timer time of the first endless arrival; the timer counts milliseconds, as
// NextArrivalTime's division by 1000 gives seconds.
const uint32_t kFirstEndlessArrival = 3000;
// Animate runs EndLevel once the timer is this far past mEndTime, so the floor stays a little over
// two seconds after the end is decided.
const int64_t kEndWait = 2001;
// StepEndlessDifficulty checks its thresholds at most once per this much level time.
const uint32_t kEndlessStepPeriod = 250;
const char kLevelTotal[] = "current_level_total";

// Location descriptions by their field in the screen's description.
const struct {
    const char* field;
    const char* name;
} kLocations[] = {
    {"location_grytviken", "grytviken"}, {"location_gaberoun", "gaberoun"}, {"location_iquitos", "iquitos"},
    {"location_krakatoa", "krakatoa"},   {"location_namche", "namche"},     {"location_kamchatka", "kamchatka"},
};

// Counters of a level, as the statistics reset and the metrics name them.
const char* const kLevelCounters[] = {
    "TotalCustomers", "TotalCustomersLost", "OrderCompleted", "MenuDeliveryChainPointsEarned",
    "ServiceChainPointsEarned", "CashPickupChainPointsEarned", "DisplayUsed", "TrashUsed",
};

// Set in PostInit and cleared only by the destructor of the window it points to.
ShopWindow* gCurrent = nullptr;
// Raised once per level that gets through set-up; PlayKey appends it, so the third such level
// writes "PlayTime_3".
int gPlayNumber = 0;

void SetStat(const TString& key, const TString& value) {
    if (TGameState* state = TGameState::Get()) state->SetState(key, value);
}

void SetStatInt(const TString& key, int value) {
    if (TGameState* state = TGameState::Get()) state->SetStateInt(key, value);
}

TString PlayKey(const char* prefix) {
    return TString::Format("%s_%i", prefix, gPlayNumber);
}

// The location's sub-table as a description; null, logged, when it has none.
std::shared_ptr<VLuaStyle> LocationPart(const std::shared_ptr<VLuaStyle>& location, const char* field) {
    std::shared_ptr<VLuaStyle> part = location ? location->GetSubStyle(field) : nullptr;
    if (part && part->IsValid()) return part;
    if (location) DebugLog("ShopWindow: the location has no \"%s\" table", field);
    return nullptr;
}

// The named value of a combo kind's bonus, its label, the best chain of the
// level and the statistics key of the points it earned; kinds without a
// record of their own pay and show as the menu combo.
struct ComboNames {
    const char* bonus;
    const char* label;
    const char* record;
    const char* statistic;
};

// kOther pays the menu bonus under the menu label, but its null record makes Combo stop after the
// text and goal check.
const ComboNames& NamesOf(int kind) {
    static const ComboNames kMenu = {"menu_combobonus", "combo_menu", "menu_multiplier_this_level",
                                     "MenuDeliveryChainPointsEarned"};
    static const ComboNames kService = {"service_combobonus", "combo_service", "service_multiplier_this_level",
                                        "ServiceChainPointsEarned"};
    static const ComboNames kPayout = {"payout_combobonus", "combo_payment", "payment_multiplier_this_level",
                                       "CashPickupChainPointsEarned"};
    static const ComboNames kOther = {kMenu.bonus, kMenu.label, nullptr, nullptr};
    switch (kind) {
    case ShopWindow::kMenuCombo:
        return kMenu;
    case ShopWindow::kServiceCombo:
        return kService;
    case ShopWindow::kPayoutCombo:
        return kPayout;
    default:
        return kOther;
    }
}

void PlaySound(const char* name) {
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PlaySFX(name);
}

// Truncates toward zero, holding values beyond int at its nearest limit.
int WholeNumber(float value) { return script::truncateNumber<int>(value); }

// The customer wants a chocolate of the item's type with the option in the stage's slot.
bool IsWantedWith(const VChocolate& wanted, const std::shared_ptr<VChocolate>& item, int option, int stage) {
    // A null item, a different chocolate type or a missing layer at stage never matches.
    if (!item || item->GetChocolateType() != wanted.GetChocolateType()) return false;
    std::shared_ptr<VChocolateLayer> layer = wanted.GetSlot(stage);
    return layer && layer->GetOption() == option;
}


}  // namespace

TWindow* ShopWindow::Create() {
    return new ShopWindow();
}

ShopWindow* ShopWindow::GetCurrent() {
    return gCurrent;
}

int ShopWindow::GetPlayNumber() {
    return gPlayNumber;
}

// Each name is withdrawn through mFunctions when this window goes, unless a newer screen has
// published it since.
ShopWindow::ShopWindow() {
    mFunctions.Publish("DoDebug", this, &ShopWindow::LoadZones);
    mFunctions.Publish("LevelSetup", this, &ShopWindow::LevelSetup);
    mFunctions.Publish("ReadyForPrelevel", this, &ShopWindow::ReadyForPrelevel);
    mFunctions.Publish("GetEndlevelText", this, &ShopWindow::GetEndlevelText);
    mFunctions.Publish("DoMetrics", this, &ShopWindow::DoMetrics);
    mFunctions.Publish("DoCommand", &mConsole, &VShopConsole::DoCommand);
    mFunctions.Publish("DoCheatGame", &mConsole, &VShopConsole::DoCheatGame);
    VPlotManager::Get()->Clear();
}

ShopWindow::~ShopWindow() {
    // A newer screen made meanwhile stays current, with its level.
    if (gCurrent != this) return;
    gCurrent = nullptr;
    if (VGame* game = VGame::Get()) game->SetGameLoaded(false);
    VAssetManager::Get()->ReleaseAll();
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PurgeSounds();
    // Managers already released at shutdown are not made again.
    if (auto upgrades = VUpgradeManager::GetIfCreated()) upgrades->Clear();
    if (auto tutorials = VTutorialManager::GetIfCreated()) tutorials->Clear();
    if (auto plots = VPlotManager::GetIfCreated()) plots->Clear();
    if (auto quests = VQuestManager::GetIfCreated()) quests->Clear();
}

const char* ShopWindow::GetClassName() const {
    return "ShopWindow";
}

bool ShopWindow::IsA(TWindowClassId id) const {
    // This class and each of its bases, so asking for any of them answers true.
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

void ShopWindow::PostInit(const TWindowStyle& style) {
    VSpriteWindow::PostInit(style);
    // Current only from here on: a window destroyed before PostInit finds gCurrent is not itself
    // and releases nothing.
    gCurrent = this;
    if (VGame* game = VGame::Get()) game->SetGameLoaded(true);
    TLuaTable* description = style.GetDescription();
    // Only fields holding a table are kept, under the short name that GetLocation is asked for
    // from the level file.
    for (const auto& location : kLocations) {
        TLuaTable* table = description ? description->GetTable(location.field) : nullptr;
        if (table) mLocations[location.name] = VLuaStyle::Create(table, nullptr);
    }
    // A missing table still gives a style, one without table, which PrepareFirstSetup checks
    // before reading the posse.
    mTutorials = VLuaStyle::Create(description ? description->GetTable("tutorials") : nullptr, nullptr);
    mPosse = VLuaStyle::Create(description ? description->GetTable("posse") : nullptr, nullptr);
    // Floating texts show over the floor.
    if (RActiveTextLayer* layer = GetTextLayer()) layer->MoveNextTo(this);
}

void ShopWindow::Draw() {
    VSpriteWindow::Draw();
    if (mZones) mZones->DrawDebug();
}

bool ShopWindow::OnMouseDown(const TPoint& point) {
    SetStat("++TotalClicks", "");
    return VSpriteWindow::OnMouseDown(point);
}

bool ShopWindow::OnMessage(TMessage* message) {
    // While tutorials allow input they see each message first, and one they take goes no further.
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    if (tutorials->IsInputAllowed() && tutorials->OfferMessage(message)) return true;
    return VSpriteWindow::OnMessage(message);
}

uint32_t ShopWindow::ClockTime() const {
    TClock* clock = GetSpriteManager()->GetClock();
    // 0 without a clock, so no time passes and the start hold stays as it is.
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

bool ShopWindow::Animate() {
    // Before "LevelSetup" the screen only shows its sprites.
    if (!mLevel) {
        Update();
        return true;
    }
    // No part of the level runs after EndLevel.
    if (mLevelEnded) return false;
    mConsole.KeepKeys();
    uint32_t now = ClockTime();
    UpdateStart(now);
    // Updated only after UpdateStart, which needs the previous frame's time to count the hold
    // down.
    mLastTickTime = now;
    UpdateCustomers();
    // Tips wait for the level's start, and for a tip on its first customer.
    if (!mStartPending) VTutorialManager::Get()->FirePostedTriggers();
    if (VShopHud* hud = GetHud()) hud->Update();
    RTimer* timer = GetLevelTimer();
    // Read unsigned, as the clock it follows wraps.
    uint32_t elapsed = timer ? static_cast<uint32_t>(timer->GetElapsedTime()) : 0;
    if (mEndless) {
        UpdateEndless(elapsed);
    } else {
        UpdateStoryRequests();
        UpdateStoryEnd(elapsed);
    }
    // Worked: with mEndTime 60000 the frame goes on at 62000, since 2000 < 2001, and the level
    // ends at 62001. The signed difference keeps an elapsed time below mEndTime from wrapping to a
    // large value.
    if (!mEndTime || static_cast<int64_t>(elapsed) - *mEndTime < kEndWait) {
        Update();
        return true;
    }
    EndLevel();
    return false;
}

bool ShopWindow::OnKeyDown(int key, int modifiers) {
    // Ctrl with c or C goes to the console toggle instead of the base window.
    if ((key == 'c' || key == 'C') && (modifiers & VSpriteManager::kCtrlFlag) != 0) return mConsole.Toggle();
    return VSpriteWindow::OnKeyDown(key, modifiers);
}

void ShopWindow::UpdateStart(uint32_t now) {
    if (mHoldTime > 0) {
        // Unsigned subtraction gives the right gap across a clock wrap. Worked: a hold of 1000
        // with 300 passed leaves 700; 1200 passed gives 0 instead of a negative hold.
        uint32_t passed = now - mLastTickTime;
        mHoldTime = passed >= static_cast<uint32_t>(mHoldTime) ? 0 : mHoldTime - static_cast<int32_t>(passed);
        return;
    }
    const std::shared_ptr<VSpriteManager>& sprites = GetSpriteManager();
    // Endless play starts as soon as the hold ends; a story level also waits until neither a
    // prelevel request nor a plot step is pending, both of which UpdateStoryRequests clears.
    if (mStartPending && (mEndless || (!mPrelevelRequested && !mPlotPending))) {
        mStartPending = false;
        if (RTimer* timer = GetLevelTimer()) timer->Start();
        sprites->SetPaused(false);
        sprites->SetInputRestricted(false);
        PostFloorTips();
        if (mEndless) VTutorialManager::Get()->StartTutorial("tutorial_endless_2");
        VTutorialManager::Get()->FireTrigger("endless_start", "");
    } else if (!mStartPending && !mEndless && !VTutorialManager::Get()->IsInputAllowed()) {
        bool shown = VTutorialManager::Get()->AreTutorialsShown();
        sprites->SetInputRestricted(shown && GetLevelTimer() && mLevel->InLockdown(GetLevelProgress()));
    }
}

void ShopWindow::PostFloorTips() {
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    for (const auto& [name, station] : mStations) {
        if (!station->IsVisible()) continue;
        // A station without machines tips its own kind, unless that kind's name is empty; one with
        // machines tips each enabled, visible machine instead.
        if (station->GetMachines().empty()) {
            const char* kind = StationKindName(station->GetKind());
            if (*kind) tutorials->PostTrigger(kFloorMachineTrigger, kind, station);
        }
        for (const auto& [key, machine] : station->GetMachines()) {
            if (machine->IsEnabled() && machine->IsVisible()) {
                tutorials->PostTrigger(kFloorMachineTrigger, StationKindName(machine->GetKind()), station);
            }
        }
    }
}

void ShopWindow::UpdateStoryRequests() {
    if (mPrelevelRequested) {
        mPrelevelRequested = false;
        // A level needing the prelevel dialog queues it and clears the need; one without goes on
        // to the plot step, which runs below in this same call.
        if (mLevel->NeedPrelevel()) {
            QueueLuaCommand(kPrelevelCommand);
            mLevel->SetNeedPrelevel(false);
        } else {
            mPlotPending = true;
        }
    }
    if (mPlotPending) {
        mPlotPending = false;
        if (mLevel->NeedPlot()) VPlotManager::Get()->ShowPlotWindow();
    }
}

// Level set-up.

// The last level's assets are retired while the new one is set up and go
// after it, however it ends: what the new level names again stays loaded.
void ShopWindow::LevelSetup() {
    std::shared_ptr<VAssetManager> assets = VAssetManager::Get();
    assets->RetireCurrentAssets();
    SetUpLevel();
    assets->DropRetiredAssets();
}

// Each step that fails abandons the level itself.
void ShopWindow::SetUpLevel() {
    ClearFloor();
    std::shared_ptr<VLuaStyle> location = ReadLevel();
    // Every failed step has reset mLevel through AbandonLevel, so from then on Animate only shows
    // sprites and EndLevel does nothing.
    if (!location || !SetUpUpgrades()) return;
    PrepareLevelTutorials();
    LoadLocation(location);
    if (!FurnishFloor() || !QueueLevelCustomers()) return;
    ShowLevel(location);
    HoldForStart();
    // Reached only by a level that got through set-up, so gPlayNumber counts those alone.
    ResetLevelStatistics();
    StartAnimation();
}

// What the last level left: its sprites, customers, combos and end.
void ShopWindow::ClearFloor() {
    VGame* game = VGame::Get();
    // Any game mode other than 0 counts as endless; this is set first, as PrepareFirstSetup
    // chooses by it whether quests are loaded.
    mEndless = game && game->GetCurrentGameMode() != 0;
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PurgeSounds();
    ResetInput();
    // Done once per window, as the flag is set at its start.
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

void ShopWindow::SetEndlessDifficulty(int difficulty) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Difficulty 1 and 2 read their own modifier, with 0 when the value is missing; any other
    // difficulty sets 0.
    float modifier = difficulty == 1   ? values->GetReal("endless_medium_modifier", 0.0f)
                     : difficulty == 2 ? values->GetReal("endless_hard_modifier", 0.0f)
                                       : 0.0f;
    values->SetValue("endless_diff_modifier", modifier, false);
}

// The level's file and its location's description; null when either is
// damaged or missing.
std::shared_ptr<VLuaStyle> ShopWindow::ReadLevel() {
    int number = ChooseLevelNumber();
    VQuestManager::Get()->SetLevel(number);
    if (VQuestWindow* window = GetQuestWindow()) window->Refresh();
    // Worked: level 7 reads "levels/level07.xml", as %.2i pads to two digits; level 123 reads
    // "levels/level123.xml".
    std::shared_ptr<ZqLevel> level = ZqLevel::Create(number, TString::Format("levels/level%.2i.xml", number));
    std::shared_ptr<VLuaStyle> location = GetLocation(level->GetLocation());
    // The level is read even when damaged, so its file name can go into the notice.
    if (level->IsDamaged() || !location) {
        if (!location) DebugLog("ShopWindow: no description of the location \"%s\"", level->GetLocation().c_str());
        AbandonLevel(level->GetFileName());
        return nullptr;
    }
    LoadLevelDefinition(level);
    return location;
}

TString ShopWindow::UpgradeCatalogue() const {
    // Needs mLevel; both callers run after ReadLevel has set it. Worked: location "iquitos" gives
    // "locations/iquitos/upgrades.xml".
    return TString::Format("locations/%s/upgrades.xml", mLevel->GetLocation().c_str());
}

bool ShopWindow::SetUpUpgrades() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->SetEndlessMode(mEndless);
    // The level passed is never below 1, even while the manager reports 0.
    upgrades->SetupForLevel(mLevel, UpgradeCatalogue(), -1, std::max(1, VLevelManager::Get()->GetCurrentLevel()),
                            !mEndless, nullptr);
    if (upgrades->IsCatalogueDamaged()) {
        AbandonLevel(UpgradeCatalogue());
        return false;
    }
    // The set-up read the catalogue afresh, hiding what quests revealed.
    VQuestManager::Get()->ApplyReveals();
    return true;
}

void ShopWindow::PrepareLevelTutorials() {
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    tutorials->PrepareTutorials();
    tutorials->SetLevel(mLevel);
}

// The bought upgrades on the floor; false when the floor still cannot make
// an order of a story level.
bool ShopWindow::FurnishFloor() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->ApplyUpgradeEffects(*GetSpriteManager());
    VPlotManager::Get()->SetLevel(mEndless ? nullptr : mLevel);
    if (mChocolateVendor) mChocolateVendor->UpdateAvailability();
    // Only story levels with a chocolate vendor are checked; the result names an order the floor
    // can't make, and is empty when every order can be made.
    TString unmakeable = mChocolateVendor && !mEndless ? FindUnmakeableOrder(*mLevel, *mChocolateVendor, *upgrades)
                                                       : TString();
    if (unmakeable.Length() == 0) return true;
    DebugLog("ShopWindow: the floor of level %i cannot make %s", mLevel->GetNumber(), unmakeable.c_str());
    AbandonLevel(UpgradeCatalogue());
    return false;
}

void ShopWindow::ShowLevel(const std::shared_ptr<VLuaStyle>& location) {
    if (VShopHud* hud = GetHud()) hud->Setup();
    if (RActiveTextLayer* layer = GetTextLayer()) layer->Clear();
    PlayLevelMusic(location);
    Update();
}

// The floor waits, paused and closed to input, until the level starts.
void ShopWindow::HoldForStart() {
    // UpdateStart counts mHoldTime down from mLastTickTime, so both are set together.
    mHoldTime = kSetupHoldTime;
    mLastTickTime = ClockTime();
    mStartPending = true;
    if (RTimer* timer = GetLevelTimer()) timer->SetRunning(false);
    const std::shared_ptr<VSpriteManager>& sprites = GetSpriteManager();
    sprites->SetInputRestricted(true);
    sprites->SetPaused(true);
    // UpdateStoryEnd decides nothing while mDeliveryBusy is set, so each level starts with it
    // clear.
    mDeliveryBusy = false;
}

void ShopWindow::PrepareFirstSetup() {
    mZonesLoaded = true;
    LoadZones();
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    tutorials->LoadTutorials(mTutorials ? mTutorials->GetLuaTable() : nullptr, mTutorials);
    tutorials->SetSpriteManager(GetSpriteManager());
    mCustomerVendor = VCustomerVendor::Create();
    if (mPosse && mPosse->IsValid()) mCustomerVendor->LoadCommonTypes(mPosse);
    std::shared_ptr<VQuestManager> quests = VQuestManager::Get();
    // As this runs once per window, a window whose first level is endless clears quests and never
    // loads them later.
    if (mEndless) {
        quests->Clear();
    } else {
        quests->LoadQuests(kQuestsFile);
        quests->LoadQuestStates();
    }
}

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

void ShopWindow::AbandonLevel(const TString& fileName) {
    DebugLog("ShopWindow: level %i is not played, as %s is damaged; back to the map",
             VLevelManager::Get()->GetCurrentLevel(), fileName.c_str());
    // With mLevel null, Animate only shows sprites and EndLevel does nothing; the notice is queued
    // for the main script.
    mLevel.reset();
    NoticeDamagedLevel(fileName);
}

void ShopWindow::LoadLevelDefinition(const std::shared_ptr<ZqLevel>& level) {
    mLevel = level;
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    levels->SetCurrentLevelObject(mLevel);
    // Endless play writes none of the story values below.
    if (mEndless) return;
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    values->SetValue("current_worth", static_cast<float>(levels->GetCurrentLocationScore()), false);
    // A decay of 0 leaves the rate as it was instead of dividing by zero. Worked: a decay of 50
    // gives a rate of 2.
    if (mLevel->GetChocolateDecay() != 0) {
        values->SetValue("chocolate_decay_rate", 100.0f / static_cast<float>(mLevel->GetChocolateDecay()), false);
    }
    // Worked: a customer decay of 4 is stored as 5; 0 or less stores nothing.
    if (mLevel->GetCustomerDecay() > 0) values->SetValue("level_customer_decay", mLevel->GetCustomerDecay() + 1, false);
}

void ShopWindow::LoadLocation(const std::shared_ptr<VLuaStyle>& location) {
    if (!location) return;
    LoadChocolates(location);
    if (std::shared_ptr<VLuaStyle> stations = LocationPart(location, "stations")) {
        LoadStations(stations);
    }
    LoadCustomerArt(location);
    // The player is built on mZones, which PrepareFirstSetup loaded on the first set-up.
    if (std::shared_ptr<VLuaStyle> player = LocationPart(location, "player")) LoadPlayer(player);
    LoadBackground(location);
    LoadPlot(location);
}

void ShopWindow::LoadChocolates(const std::shared_ptr<VLuaStyle>& location) {
    std::shared_ptr<VLuaStyle> chocolates = LocationPart(location, "chocolates");
    if (!chocolates) return;
    // The vendor is kept across levels and reloaded from each location.
    if (!mChocolateVendor) mChocolateVendor = VChocolateVendor::Create();
    mChocolateVendor->Load(chocolates->GetLuaTable());
}

void ShopWindow::LoadCustomerArt(const std::shared_ptr<VLuaStyle>& location) {
    if (!mCustomerVendor) return;
    if (std::shared_ptr<VLuaStyle> objects = LocationPart(location, "objects")) mCustomerVendor->SetUpAssets(objects);
    if (std::shared_ptr<VLuaStyle> customers = LocationPart(location, "customers")) {
        mCustomerVendor->LoadLevelTypes(customers);
    }
}

void ShopWindow::LoadBackground(const std::shared_ptr<VLuaStyle>& location) {
    std::shared_ptr<VLuaStyle> background = LocationPart(location, "background");
    if (!background) return;
    mBackground = VBackground::Create();
    AddSprite(mBackground);
    mBackground->Load(background);
    mBackground->Reset();
}

void ShopWindow::LoadPlot(const std::shared_ptr<VLuaStyle>& location) {
    std::shared_ptr<VLuaStyle> plot = LocationPart(location, "plot");
    if (!plot) return;
    std::shared_ptr<VPlotManager> plots = VPlotManager::Get();
    plots->Clear();
    // The plot table is fetched again as an owned table for the plot manager to share; the style
    // from LocationPart only showed that it is there.
    plots->LoadPlotItems(std::shared_ptr<TLuaTable>(location->GetSubTable("plot")));
    plots->UpdateItemsForLevel();
}

bool ShopWindow::QueueLevelCustomers() {
    if (mEndless) {
        RTimer* timer = GetLevelTimer();
        // Endless customers are made as they arrive, so nothing is queued; the difficulty step
        // counts from the timer's present time.
        mLastEndlessStepTime = timer ? static_cast<uint32_t>(timer->GetElapsedTime()) : 0;
        mNextArrivalTime = kFirstEndlessArrival;
        return true;
    }
    if (mChocolateVendor) mChocolateVendor->SetMaxLayers(mLevel->GetMaxLayers());
    if (!mCustomerVendor) return true;
    for (const std::shared_ptr<VCustomerData>& definition : mLevel->GetCustomers()) {
        std::shared_ptr<VCustomer> customer = QueueCustomer(definition);
        if (!customer) {
            // One customer the floor can't take abandons the whole level, and those already queued
            // are dropped with it.
            mPendingCustomers.clear();
            AbandonLevel(mLevel->GetFileName());
            return false;
        }
    }
    return true;
}

// Null, logged, when the level names a customer or station the floor lacks.
std::shared_ptr<VCustomer> ShopWindow::QueueCustomer(const std::shared_ptr<VCustomerData>& definition) {
    std::shared_ptr<VCustomer> customer = mCustomerVendor->CreateCustomer(definition->GetType());
    if (!customer) {
        DebugLog("ShopWindow: level %i names the customer type \"%s\", which has no template", mLevel->GetNumber(),
                 definition->GetType().c_str());
        return nullptr;
    }
    const TString& station = definition->GetStation();
    // An empty station name passes, and ChooseStation then picks a free counter on arrival.
    if (station.Length() > 0 && !FindStation(station)) {
        DebugLog("ShopWindow: level %i sends a customer to the station \"%s\", which the floor lacks",
                 mLevel->GetNumber(), station.c_str());
        return nullptr;
    }
    customer->SetDefinition(definition);
    mPendingCustomers.push_back(customer);
    return customer;
}

void ShopWindow::PlayLevelMusic(const std::shared_ptr<VLuaStyle>& location) {
    TString music = location ? location->GetString("music_01", "") : TString();
    VSoundManager* sounds = VSoundManager::Get();
    if (music.Length() == 0) {
        DebugLog("ShopWindow: the location names no \"music_01\"; the level plays without music");
    } else if (sounds) {
        sounds->PlayMusic(music, nullptr, true);
    }
}

void ShopWindow::ResetLevelStatistics() {
    int number = mLevel ? mLevel->GetNumber() : -1;
    SetStatInt("LevelNumber", number);
    SetStatInt("TutorialEnd", -1);
    for (const char* counter : kLevelCounters) SetStatInt(counter, 0);
    SetStatInt("TrashUsedItemID", -1);
    SetStatInt("TotalClicks", 0);
    SetStatInt("TotalValidClicks", 0);
    SetStatInt("SweetRewardsEarnedID", -1);
    SetStatInt("LatestLevelStory", number);
    // Raised before the key is made, so the first level set up writes "PlayTime_1".
    ++gPlayNumber;
    SetStatInt(PlayKey("PlayTime"), 1);
}

// Arrivals and departures.

void ShopWindow::UpdateCustomers() {
    // No arrivals while the floor is paused, as during the start hold; departures still update,
    // told whether the floor is paused.
    if (!GetSpriteManager()->IsPaused()) {
        RTimer* timer = GetLevelTimer();
        if (mEndless) {
            if (timer) ArriveEndless(static_cast<uint32_t>(timer->GetElapsedTime()));
        } else if (timer && timer->IsRunning() && timer->GetElapsedTime() < timer->GetStartTime()) {
            ArriveStory();
        }
    }
    UpdateDepartures();
}

std::shared_ptr<VStation> ShopWindow::ChooseStation(const TString& name) const {
    // A named station is used as it is; with no name or an unknown one, a random free plain
    // counter among station01 to station06 is taken.
    std::shared_ptr<VStation> candidate = name.Length() == 0 ? nullptr : FindStation(name);
    if (!candidate) {
        std::vector<std::shared_ptr<VStation>> free;
        for (int number = 1; number <= kCustomerStations; ++number) {
            std::shared_ptr<VStation> station = FindStationByNumber(number);
            if (station && station->GetKind() == VStation::kPlainStation && !station->GetCustomer()) {
                free.push_back(station);
            }
        }
        if (!free.empty()) candidate = free[PlatformRandom() % free.size()];
    }
    // Only a named station can be occupied here; it gives null, and the customer waits.
    if (candidate && candidate->GetCustomer()) return nullptr;
    return candidate;
}

void ShopWindow::SendToStation(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VStation>& station) {
    AddSprite(customer);
    mActiveCustomers.push_back(customer);
    customer->Arrive(station, kArrivalPatience);
}

void ShopWindow::ArriveEndless(uint32_t elapsed) {
    if (elapsed < mNextArrivalTime) return;
    std::shared_ptr<VStation> station = ChooseStation("");
    if (station && mCustomerVendor) {
        if (std::shared_ptr<VCustomer> customer = mCustomerVendor->CreateRandomCustomer()) {
            SendToStation(customer, station);
        }
    }
    mNextArrivalTime = NextArrivalTime(elapsed);
}

uint32_t ShopWindow::NextArrivalTime(uint32_t elapsed) const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Whole seconds of level time drive the delay modifier.
    float seconds = static_cast<float>(elapsed / 1000);
    double modifier = values->ScaleWithinLimits("customer_delay_modifier", seconds, true);
    int64_t delay = values->GetUint("customer_delay", 10000);
    int64_t variance = values->GetUint("customer_delay_variance", 500);
    // No variance is no random part; a spread wider than the delay stops at 0.
    if (variance > 0) delay += static_cast<int64_t>(PlatformRandom() % static_cast<uint64_t>(variance)) - variance / 2;
    delay = std::max<int64_t>(delay, 0);
    // Worked: a modifier of 0.2 shortens a delay of 10000 to 8000; a result before elapsed is held
    // at elapsed by the max below.
    double next = static_cast<double>(elapsed) + static_cast<double>(delay) * (1.0 - modifier);
    return std::max(elapsed, script::truncateNumber<uint32_t>(next));
}

void ShopWindow::ArriveStory() {
    float progress = GetLevelProgress();
    for (auto it = mPendingCustomers.begin(); it != mPendingCustomers.end();) {
        std::shared_ptr<VCustomer> customer = *it;
        const std::shared_ptr<VCustomerData>& definition = customer->GetDefinition();
        // A customer whose station is busy, or whose start percentage is not yet reached, stays
        // pending for a later frame.
        std::shared_ptr<VStation> station = ChooseStation(definition ? definition->GetStation() : TString());
        if (!station || !definition || definition->GetStart() > progress) {
            ++it;
            continue;
        }
        SendToStation(customer, station);
        PlaySound(kArrivalSound);
        it = mPendingCustomers.erase(it);
        SetStat("++TotalCustomers", "");
    }
}

void ShopWindow::UpdateDepartures() {
    bool paused = GetSpriteManager()->IsPaused();
    for (auto it = mActiveCustomers.begin(); it != mActiveCustomers.end();) {
        std::shared_ptr<VCustomer> customer = *it;
        customer->Update(paused);
        if (!customer->IsFinished()) {
            ++it;
            continue;
        }
        // The station is freed before the sprite goes; arrivals run before departures in
        // UpdateCustomers, so it can be taken from the next frame.
        if (std::shared_ptr<VStation> station = customer->GetStation()) station->DetachCustomer();
        RemoveSprite(customer);
        it = mActiveCustomers.erase(it);
    }
}

// The end of the level.

void ShopWindow::UpdateStoryEnd(uint32_t elapsed) {
    // The end is decided once, and not while a delivery is under way.
    if (mEndTime || mDeliveryBusy) return;
    RTimer* timer = GetLevelTimer();
    bool timeUp = timer && static_cast<int64_t>(elapsed) >= timer->GetStartTime();
    // When the day is over nobody is left to fetch the money on the counters.
    if (timeUp) CollectLeftMoney();
    if (!mActiveCustomers.empty()) return;
    // With time up the end waits only for the floor to empty; before that it also needs no
    // customer still to come.
    if (timeUp || mPendingCustomers.empty()) mEndTime = elapsed;
}

void ShopWindow::CollectLeftMoney() {
    for (const std::shared_ptr<VCustomer>& customer : CustomerList(mActiveCustomers)) {
        if (customer->GetState() == VCustomer::kMoneyPlaced) customer->CollectMoney();
    }
}

void ShopWindow::UpdateEndless(uint32_t elapsed) {
    StepEndlessDifficulty(elapsed);
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // The end time is set once the angry count reaches the limit, and later frames leave it.
    if (!mEndTime &&
        values->GetInt("angry_this_level", 0) >= values->GetInt("angry_customer_limit", kDefaultAngryLimit)) {
        mEndTime = elapsed;
    }
}

// Each endless level of the block of ten lasts until the elapsed minutes
// reach its threshold; the tenth has none.
void ShopWindow::StepEndlessDifficulty(uint32_t elapsed) {
    // Unsigned, so the gap stays right when elapsed wraps.
    if (elapsed - mLastEndlessStepTime < kEndlessStepPeriod) return;
    mLastEndlessStepTime = elapsed;
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int level = levels->GetCurrentLevel();
    // The level's place within its location; a remainder of 0 has no threshold and the level
    // stays.
    int step = level % VLevelManager::kLevelsPerLocation;
    if (step < 1) return;
    // Without a threshold the level stays.
    float threshold = VValueManager::Get()->GetReal(TString::Format("endless_threshold_%i", step), FLT_MAX);
    // Worked: with endless_threshold_3 at 4.5, a level at step 3 advances at elapsed 270000, as
    // 270 / 60 = 4.5; at 269999 only 269 whole seconds count, 4.48 minutes, and it stays.
    if (threshold > static_cast<float>(elapsed / 1000) / 60.0f) return;
    levels->SetCurrentLevel(level + 1);
    VUpgradeManager::Get()->SelectLocation(level + 1, TString(), -1, level + 1, nullptr);
    if (mChocolateVendor) {
        // Whole minutes of level time give the layers: 150000 ms gives 2.
        mChocolateVendor->SetEndlessLayers(static_cast<float>(elapsed / 60000));
        // The floor shows what the level now gives before customers ask for it.
        ApplyFloorUpgrades();
    }
    VTutorialManager::Get()->StartTutorial("tutorial_endless_2");
}

void ShopWindow::EndLevel() {
    // A second call, or one after an abandoned set-up, does nothing.
    if (!mLevel || mLevelEnded) return;
    mLevelEnded = true;
    // Nothing of the console stays under the end dialog.
    mConsole.Close();
    if (mEndless) {
        EndEndlessLevel(GetLevelTimer());
        return;
    }
    int status = EndStoryLevel(*mLevel);
    // Any status but not completed counts as a pass; mastery is reported on its own.
    DoMetrics(status == VLevelManager::kNotCompleted ? 1 : 0, status == VLevelManager::kMastered);
    // Settled: a pass put the takings into the worth, a failure earned
    // nothing, so the end dialog's worth does not count them twice.
    VValueManager::Get()->SetValue("current_level_total", 0, false);
}

// End of level texts and statistics.

TString ShopWindow::GetEndlevelText(int n) const {
    if (mEndless) return Localised("endlevel_endless_blurb_1");
    TString quests = VQuestManager::Get()->GetStatusText();
    // Quest status text, when there is any, takes the place of both story blurbs.
    if (quests.Length() != 0) return quests;
    return Localised(n != 0 ? "endlevel_blurb_1" : "endlevel_blurb_2");
}

void ShopWindow::DoMetrics(int failed, bool mastered) const {
    const char kStatus[] = "LevelCompleteStory";
    // Entries go in a fixed order between begin-status and end-status, the level counters in
    // kLevelCounters order.
    SetStatInt(PlayKey("PlayTime"), 0);
    SetStat("begin-status", kStatus);
    SetStat("add-state", "LevelNumber");
    SetStat("add-timer", PlayKey("PlayTime"));
    SetStatInt("add-value", failed != 0 ? 1 : 0);
    SetStat("add-timer", PlayKey("DiaryTime"));
    SetStat("add-timer", PlayKey("TutorialTime"));
    SetStat("add-state", "TutorialEnd");
    // Read before EndLevel zeroes current_level_total, as EndLevel calls this first.
    SetStatInt("add-value", VValueManager::Get()->GetInt(kLevelTotal, 0));
    SetStatInt("add-value", mastered ? 1 : 0);
    for (const char* counter : kLevelCounters) SetStat("add-state", counter);
    for (const char* counter : {"TrashUsedItemID", "TotalClicks", "TotalValidClicks", "SweetRewardsEarnedID"}) {
        SetStat("add-state", counter);
    }
    SetStat("end-status", kStatus);
}

// Accessors.

bool ShopWindow::IsLevelClosing() {
    if (mEndTime || mLevelEnded) return true;
    RTimer* timer = GetLevelTimer();
    // Besides an end already decided, a story level counts as closing once its timer reaches the
    // start time, before UpdateStoryEnd sets the end.
    return mLevel && !mEndless && timer && timer->GetElapsedTime() >= timer->GetStartTime();
}

VShopHud* ShopWindow::GetHud() {
    return FindChildAs<VShopHud>(this, "shop_hud");
}

VQuestWindow* ShopWindow::GetQuestWindow() {
    return FindChildAs<VQuestWindow>(this, "quest_window");
}

RTimer* ShopWindow::GetLevelTimer() {
    VShopHud* hud = GetHud();
    return hud ? hud->GetGameTimer() : nullptr;
}

RActiveTextLayer* ShopWindow::GetTextLayer() const {
    TWindow* parent = GetParent();
    return parent ? FindChildAs<RActiveTextLayer>(parent, "text_window") : nullptr;
}

float ShopWindow::GetLevelProgress() {
    RTimer* timer = GetLevelTimer();
    // Worked: 30000 of a start time of 120000 gives 25; past the end it stays 100, and a start
    // time of 0 or less gives 0.
    if (!timer || timer->GetStartTime() <= 0) return 0.0f;
    float percent = static_cast<float>(timer->GetElapsedTime()) / static_cast<float>(timer->GetStartTime()) * 100.0f;
    return std::min(percent, 100.0f);
}

bool ShopWindow::LevelNeedsPrelevel() const {
    return mLevel && mLevel->NeedPrelevel();
}

void ShopWindow::DrawWithLayers() {
    std::vector<std::shared_ptr<VCustomer>> shown;
    // Only customers visible now are hidden for the one Draw and shown again; hidden ones stay
    // hidden.
    for (const std::shared_ptr<VCustomer>& customer : mActiveCustomers) {
        if (!customer->IsVisible()) continue;
        customer->SetVisible(false);
        shown.push_back(customer);
    }
    Draw();
    for (const std::shared_ptr<VCustomer>& customer : shown) customer->SetVisible(true);
}

void ShopWindow::RefreshAfterUpgrades() {
    if (!mChocolateVendor) return;
    // UpdateStoryRequests offers the plot again on the next story frame.
    mPlotPending = true;
    VTutorialManager::Get()->SetSpriteManager(GetSpriteManager());
    ApplyFloorUpgrades();
}

void ShopWindow::ApplyFloorUpgrades() {
    mChocolateVendor->UpdateAvailability();
    for (const auto& [name, station] : mStations) {
        // The machines first, so that the station counts the ones now enabled.
        for (const auto& [key, machine] : station->GetMachines()) machine->ApplyUpgrades();
        station->ApplyUpgrades();
    }
    if (mBackground) mBackground->Reset();
}

std::shared_ptr<VLuaStyle> ShopWindow::GetLocation(const TString& name) const {
    auto found = mLocations.find(name);
    return found == mLocations.end() ? nullptr : found->second;
}

// The floor.

void ShopWindow::LoadZones() {
    // Also published as "DoDebug", so a later call reads the file again into the same controller.
    if (mZones) {
        mZones->Load(kZonesFile);
    } else {
        mZones = ZoneController::Create(kZonesFile);
    }
}

void ShopWindow::LoadStations(const std::shared_ptr<VLuaStyle>& stations) {
    TLuaTable* table = stations ? stations->GetLuaTable() : nullptr;
    if (table) {
        ForEachTableEntry(*table, [&](const TString& key, const TLuaObjectWrapper& value) {
            // Only keys that begin "station_", eight characters, become stations.
            if (key.SubString(0, 8) != "station_") return;
            if (!value.IsTable()) {
                DebugLog("ShopWindow: the station entry \"%s\" is no table; skipped", key.c_str());
                return;
            }
            // The entry's parent is the stations style, so a station reads fields it lacks from
            // the stations table.
            std::shared_ptr<VLuaStyle> entry = VLuaStyle::CreateFromObject(stations, value);
            std::shared_ptr<VStation> station = VStation::Create(0, entry->GetInt("stationType", 0));
            station->Load(entry);
            station->ApplyUpgrades();
            AddStation(entry->GetString("name", ""), station);
        });
    }
    if (mZones) mZones->SetPointBlocked("middle_center", "avatar", true);
}

void ShopWindow::AddStation(const TString& name, const std::shared_ptr<VStation>& station) {
    // Keys are lowercased here and in FindStation, so names match in any case; a repeated name
    // replaces the earlier map entry.
    mStations[LowerCase(name)] = station;
    AddSprite(station);
}

void ShopWindow::LoadPlayer(const std::shared_ptr<VLuaStyle>& description) {
    if (mPlayer) RemoveSprite(mPlayer);
    mPlayer = VPlayer::Create(mZones, kPlayerName, kPlayerLayer);
    mPlayer->Load(description);
    mPlayer->Reset();
    AddSprite(mPlayer);
}

std::shared_ptr<VStation> ShopWindow::FindStation(const TString& name) const {
    auto found = mStations.find(LowerCase(name));
    return found == mStations.end() ? nullptr : found->second;
}

std::shared_ptr<VStation> ShopWindow::FindStationByNumber(int number) const {
    // Worked: 3 gives "station03".
    return FindStation(TString::Format("station%.2i", number));
}

std::shared_ptr<VStation> ShopWindow::FindStationAtPoint(const std::shared_ptr<ZonePoint>& point) const {
    if (!point) return nullptr;
    for (const auto& [name, station] : mStations) {
        if (station->HasPlayerPoint(point)) return station;
    }
    return nullptr;
}

std::shared_ptr<VStation> ShopWindow::FindStationHolding(const std::shared_ptr<VSprite>& sprite) const {
    // Walks from the sprite up its owners, so a sprite owned at any depth by a station finds it,
    // the nearest station first.
    for (std::shared_ptr<VSprite> member = sprite; member; member = member->GetOwner()) {
        for (const auto& [name, station] : mStations) {
            if (station == member) return station;
        }
    }
    return nullptr;
}

bool ShopWindow::IsStation16Active() const {
    std::shared_ptr<VStation> station = FindStation("station16");
    return station && station->IsVisible();
}

bool ShopWindow::PassItemToStation(const std::shared_ptr<VCarriable>& item) {
    // Counters are tried from 1 up to the first missing number, and the first plain-counter
    // customer that accepts the item ends the search.
    for (int number = 1;; ++number) {
        std::shared_ptr<VStation> station = FindStationByNumber(number);
        if (!station) return false;
        if (station->GetKind() != VStation::kPlainStation) continue;
        const std::shared_ptr<VCustomer>& customer = station->GetCustomer();
        if (customer && customer->OfferItem(item)) return true;
    }
}

std::shared_ptr<VChocolate> ShopWindow::PassItemToStation(const std::shared_ptr<VChocolate>& first,
                                                          const std::shared_ptr<VChocolate>& second, int selection,
                                                          int stage) const {
    // The counters are numbered from 1 without gaps.
    for (int number = 1; std::shared_ptr<VStation> station = FindStationByNumber(number); ++number) {
        const std::shared_ptr<VCustomer>& customer = station->GetCustomer();
        if (station->GetKind() != VStation::kPlainStation || !customer || customer->GetState() != VCustomer::kWaiting) continue;
        auto wanted = std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
        if (!wanted) continue;
        // first is checked before second, so when both fit, first is returned.
        for (const std::shared_ptr<VChocolate>& item : {first, second}) {
            if (IsWantedWith(*wanted, item, selection, stage)) return item;
        }
    }
    return nullptr;
}

// Payment, tips and combos

void ShopWindow::AddPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) {
    BookPayment(amount, point, customer);
    // Each payment is booked first, then counts toward a payout combo.
    Combo(kPayoutCombo);
}

void ShopWindow::BookPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) {
    VValueManager* values = VValueManager::Get().get();
    float total = values->ScaleWithinLimits("salemodifier", amount, true);
    if (customer) {
        // Worked: patience 80 and tip 10 give 8 before the tipmodifier scaling.
        total += values->ScaleWithinLimits("tipmodifier", customer->GetPatience() / 100.0f * customer->GetTip(), true);
    }
    float levelTotal = AddTakings(total);
    if (RActiveTextLayer* layer = GetTextLayer()) {
        layer->AddText(new VPaymentText(WholeNumber(std::floor(total)), WholeNumber(point.x), WholeNumber(point.y)));
    }
    if (!mEndless) CheckGoal(levelTotal);
}

void ShopWindow::Combo(int kind) {
    // A different kind starts a new run with no bonus; the first repeat makes count 1 and shows a
    // chain of 2.
    if (kind != mLastComboKind) {
        mLastComboKind = kind;
        mComboCount = 0;
        return;
    }
    int count = ++mComboCount;
    const ComboNames& names = NamesOf(kind);
    VValueManager* values = VValueManager::Get().get();
    float bonus = values->ScaleWithinLimits(names.bonus, static_cast<float>(count), true);
    float levelTotal = AddTakings(bonus);
    if (RActiveTextLayer* layer = GetTextLayer()) {
        TVec2 at = mPlayer ? mPlayer->GetPosition() + TVec2(0, -75) : TVec2(400, 300);
        layer->AddText(new VComboText(Localised(names.label), count + 1, WholeNumber(bonus), WholeNumber(at.x),
                                      WholeNumber(at.y)));
    }
    if (!mEndless) CheckGoal(levelTotal);
    if (!names.record) return;
    // The record keeps the longest chain: a chain of 4 replaces a record of 3.
    if (values->GetInt(names.record, 0) < count + 1) {
        values->SetValue(names.record, static_cast<float>(count + 1), false);
    }
    if (TGameState* state = TGameState::Get()) {
        double earned = StateValueToInt(state->GetState(names.statistic).c_str());
        // Held within the int range, however large the bonus.
        state->SetStateInt(names.statistic, script::truncateNumber<int>(earned + WholeNumber(bonus)));
    }
}

float ShopWindow::AddTakings(float amount) {
    VValueManager* values = VValueManager::Get().get();
    // The level total returned is what CheckGoal compares; endless play also raises the worth and
    // the endless counter by the same amount.
    float levelTotal = values->AddToValue(kLevelTotal, amount, 0, false);
    if (mEndless) {
        values->AddToValue("current_worth", amount, 0, false);
        values->AddToValue("endless_level_counter", amount, 0, false);
    }
    return levelTotal;
}

void ShopWindow::CheckGoal(float levelTotal) {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int reached = kNothingReached;
    // Mastery is tried first, while the stage is at most kGoalReached; the goal only while nothing
    // is reached.
    if (mGoalStage <= kGoalReached && static_cast<float>(levels->GetCurrentMastery()) <= levelTotal) {
        reached = kMasteryReached;
        PlaySound("audio/sfx/master.ogg");
        VValueManager::Get()->SetValue("mastery_this_level", 1.0f, false);
    } else if (mGoalStage == kNothingReached && static_cast<float>(levels->GetCurrentGoal()) <= levelTotal) {
        reached = kGoalReached;
        PlaySound("audio/sfx/goal.ogg");
    } else {
        return;
    }
    mGoalStage = reached;
    if (RActiveTextLayer* layer = GetTextLayer()) {
        const char* label = reached == kMasteryReached ? "reached_master" : "reached_goal";
        layer->AddText(new VGoalText(Localised(label), reached));
    }
}
