/*
 * Runs the shop screen one level at a time. It publishes its set-up, metrics and console functions
 * to scripts, becomes the current floor screen in PostInit and keeps the location descriptions
 * from its style. On each Animate frame it counts down the start hold and starts the level once
 * nothing holds it. It then moves customers, fires tutorial triggers and feeds the HUD. Endless
 * levels end on anger, story levels on time and customers. Once mEndTime is set the floor runs on
 * for kEndWait milliseconds before EndLevel settles the level. The level timer is reached through
 * the HUD found by name, so it may be absent.
 */
#include "game/levelscreen/shopwindow.h"

#include <algorithm>
#include <cfloat>

#include "core/app/gamestate.h"
#include "core/windows/windowstyle.h"
#include "game/assets/gameassetmanager.h"
#include "game/audio/gamesoundmanager.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/zonecontroller.h"
#include "game/global/game.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machine.h"
#include "game/machines/station.h"
#include "game/floor/floortutorials.h"
#include "game/scripting/localised.h"
#include "game/scripting/luacommand.h"
#include "game/scripting/luastyle.h"
#include "game/levelscreen/levelend.h"
#include "game/floor/floatingtexts.h"
#include "game/levelscreen/levelstory.h"
#include "game/levelscreen/shophud.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/activetext.h"
#include "game/texts/timertext.h"
#include "game/values/valuemanager.h"
#include "game/widgets/findchild.h"
#include "game/widgets/widgetclass.h"
#include "lua/numbercast.h"

namespace {

const char kPrelevelCommand[] = "DoModal ( 'scripts/prelevel.lua' );";
// The event of a machine on the floor, named by its kind, for its tip.
const char kFloorMachineTrigger[] = "floor_machine";
// Endless difficulty is checked at most every 250 ms of level time.
const uint32_t kEndlessStepPeriod = 250;
// Milliseconds the floor runs on after mEndTime before the level ends.
const int64_t kEndWait = 2001;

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
    "TotalCustomers",           "TotalCustomersLost",          "OrderCompleted", "MenuDeliveryChainPointsEarned",
    "ServiceChainPointsEarned", "CashPickupChainPointsEarned", "DisplayUsed",    "TrashUsed",
};

// Set in PostInit and cleared only by the destructor of the same window.
ShopWindow* gCurrent = nullptr;
// Raised by each level set-up. PlayKey appends it, so the third play's timer key is "PlayTime_3".
int gPlayNumber = 0;

// Statistics writes are skipped when there is no game state.
void SetStat(const TString& key, const TString& value) {
    if (TGameState* state = TGameState::Get()) state->SetState(key, value);
}

void SetStatInt(const TString& key, int value) {
    if (TGameState* state = TGameState::Get()) state->SetStateInt(key, value);
}

TString PlayKey(const char* prefix) {
    return TString::Format("%s_%i", prefix, gPlayNumber);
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

// Scripts call these published names; DoCommand and DoCheatGame go to the console member, not to
// the window.
ShopWindow::ShopWindow() {
    mFunctions.Publish("DoDebug", this, &ShopWindow::LoadZones);
    mFunctions.Publish("LevelSetup", this, &ShopWindow::LevelSetup);
    mFunctions.Publish("ReadyForPrelevel", this, &ShopWindow::ReadyForPrelevel);
    mFunctions.Publish("GetEndlevelText", this, &ShopWindow::GetEndlevelText);
    mFunctions.Publish("DoMetrics", this, &ShopWindow::DoMetrics);
    mFunctions.Publish("KeepWordsClear", this, &ShopWindow::KeepWordsClear);
    mFunctions.Publish("DoCommand", &mConsole, &VShopConsole::DoCommand);
    mFunctions.Publish("DoCheatGame", &mConsole, &VShopConsole::DoCheatGame);
    VLevelStory::Get()->ClearPlot();
}

ShopWindow::~ShopWindow() {
    // A newer screen made meanwhile stays current, with its level.
    if (gCurrent != this) return;
    gCurrent = nullptr;
    VFloorScreen::SetCurrent(nullptr);
    if (VGame* game = VGame::Get()) game->SetGameLoaded(false);
    VAssetManager::Get()->ReleaseAll();
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PurgeSounds();
    // Managers already released at shutdown are not made again.
    if (auto upgrades = VUpgradeManager::GetIfCreated()) upgrades->Clear();
    if (auto tutorials = VFloorTutorials::GetIfCreated()) tutorials->Clear();
    VLevelStory::Get()->ReleaseLevel();
}

const char* ShopWindow::GetClassName() const {
    return "ShopWindow";
}

bool ShopWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(
        id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

// Only location fields present in the description enter mLocations, so GetLocation returns null
// for the others. The tutorials and posse styles are made even from a null table, and
// PrepareFirstSetup checks the posse's validity.
void ShopWindow::PostInit(const TWindowStyle& style) {
    VSpriteWindow::PostInit(style);
    gCurrent = this;
    VFloorScreen::SetCurrent(this);
    if (VGame* game = VGame::Get()) game->SetGameLoaded(true);
    TLuaTable* description = style.GetDescription();
    for (const auto& location : kLocations) {
        TLuaTable* table = description ? description->GetTable(location.field) : nullptr;
        if (table) mLocations[location.name] = VLuaStyle::Create(table, nullptr);
    }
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
    // Every mouse-down is recorded, whether or not anything handles it. Then the sprites, a
    // holding tip and an empty counter are asked in turn.
    SetStat("++TotalClicks", "");
    if (VSpriteWindow::OnMouseDown(point)) return true;
    // The floor held by a tip: the tip answers the click.
    return VFloorTutorials::Get()->AnswerHeldClick(LocalToGlobal(point)) || AnswerEmptyCounter(point);
}

bool ShopWindow::OnMessage(TMessage* message) {
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    // Tips see a message first only while they allow input.
    if (tutorials->IsInputAllowed() && tutorials->OfferMessage(message)) return true;
    return VSpriteWindow::OnMessage(message);
}

uint32_t ShopWindow::ClockTime() const {
    TClock* clock = GetSpriteManager()->GetClock();
    // Without a clock the time reads 0.
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

bool ShopWindow::Animate() {
    // Before "LevelSetup" the screen only shows its sprites.
    if (!mLevel) {
        Update();
        return true;
    }
    // Once the level has ended, here or in EndLevel below, the method returns false.
    if (mLevelEnded) return false;
    mConsole.KeepKeys();
    uint32_t now = ClockTime();
    // The hold counts the time since mLastTickTime, so the tick time is updated only after
    // UpdateStart.
    UpdateStart(now);
    mLastTickTime = now;
    UpdateCustomers();
    // Tips wait for the level's start, and for a tip on its first customer.
    if (!mStartPending) VFloorTutorials::Get()->FirePostedTriggers();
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
    // The floor runs on until kEndWait after the end: ended at 30000 ms, the level closes at 32001
    // ms. The difference is signed, so an elapsed time below mEndTime keeps waiting.
    if (!mEndTime || static_cast<int64_t>(elapsed) - *mEndTime < kEndWait) {
        Update();
        KeepWordsClear();
        return true;
    }
    EndLevel();
    return false;
}

bool ShopWindow::OnKeyDown(int key, int modifiers) {
    // Ctrl with C toggles the console, with either case of the letter.
    if ((key == 'c' || key == 'C') && (modifiers & VSpriteManager::kCtrlFlag) != 0) return mConsole.Toggle();
    return VSpriteWindow::OnKeyDown(key, modifiers);
}

void ShopWindow::UpdateStart(uint32_t now) {
    if (mHoldTime > 0) {
        // Unsigned subtraction gives the right gap across a clock wrap. A gap at least as long as
        // the hold ends it at 0 rather than going negative; a hold of 1000 after a 16 ms frame
        // becomes 984.
        uint32_t passed = now - mLastTickTime;
        mHoldTime = passed >= static_cast<uint32_t>(mHoldTime) ? 0 : mHoldTime - static_cast<int32_t>(passed);
        return;
    }
    const std::shared_ptr<VSpriteManager>& sprites = GetSpriteManager();
    // An endless level starts after the hold; a story level also waits until neither a prelevel
    // nor a plot request is pending.
    if (mStartPending && (mEndless || (!mPrelevelRequested && !mPlotPending))) {
        mStartPending = false;
        if (RTimer* timer = GetLevelTimer()) timer->Start();
        sprites->SetPaused(false);
        sprites->SetInputRestricted(false);
        PostFloorTips();
        if (mEndless) VFloorTutorials::Get()->StartTutorial("tutorial_endless_2");
        // The "endless_start" trigger fires in both modes.
        VFloorTutorials::Get()->FireTrigger("endless_start", "");
    } else if (!mStartPending && !mEndless && !VFloorTutorials::Get()->IsInputAllowed()) {
        bool shown = VFloorTutorials::Get()->AreTutorialsShown();
        sprites->SetInputRestricted(shown && GetLevelTimer() && mLevel->InLockdown(GetLevelProgress()));
    }
}

// A visible station without machines is taught by its own kind, when that kind has a name. Each
// enabled, visible machine on a visible station is taught by its kind.
void ShopWindow::PostFloorTips() {
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    for (const auto& [name, station] : mStations) {
        if (!station->IsVisible()) continue;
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
    // A prelevel request either queues the prelevel script once, clearing the level's need, or
    // becomes a plot request handled in the same frame. The plot shows only if the level needs it.
    if (mPrelevelRequested) {
        mPrelevelRequested = false;
        if (mLevel->NeedPrelevel()) {
            QueueLuaCommand(kPrelevelCommand);
            mLevel->SetNeedPrelevel(false);
        } else {
            mPlotPending = true;
        }
    }
    if (mPlotPending) {
        mPlotPending = false;
        if (mLevel->NeedPlot()) VLevelStory::Get()->ShowPlotWindow();
    }
}

// The end of the level.

void ShopWindow::UpdateStoryEnd(uint32_t elapsed) {
    // The end is taken only once, and never while a delivery is busy.
    if (mEndTime || mDeliveryBusy) return;
    RTimer* timer = GetLevelTimer();
    // The timer's start time is the limit: time is up once elapsed reaches it.
    bool timeUp = timer && static_cast<int64_t>(elapsed) >= timer->GetStartTime();
    // When the day is over nobody is left to fetch the money on the counters.
    if (timeUp) CollectLeftMoney();
    // Customers still on the floor delay the end even after time is up. With none left, the level
    // ends on time up or when no customer is still queued.
    if (!mActiveCustomers.empty()) return;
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
    // The end is taken once, when the angry count reaches the limit, which defaults to
    // kDefaultAngryLimit.
    if (!mEndTime &&
        values->GetInt("angry_this_level", 0) >= values->GetInt("angry_customer_limit", kDefaultAngryLimit)) {
        mEndTime = elapsed;
    }
}

// Each endless level of the block of ten lasts until the elapsed minutes
// reach its threshold; the tenth has none.
void ShopWindow::StepEndlessDifficulty(uint32_t elapsed) {
    // Being unsigned, the gap survives a clock wrap.
    if (elapsed - mLastEndlessStepTime < kEndlessStepPeriod) return;
    mLastEndlessStepTime = elapsed;
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int level = levels->GetCurrentLevel();
    int step = level % VLevelManager::kLevelsPerLocation;
    // Step 0, the last level of a block, never advances.
    if (step < 1) return;
    // Without a threshold the level stays.
    float threshold = VValueManager::Get()->GetReal(TString::Format("endless_threshold_%i", step), FLT_MAX);
    // Minutes count whole seconds: 95500 ms is 95 s, or 1.58 minutes, which is enough for a
    // threshold of 1.5.
    if (threshold > static_cast<float>(elapsed / 1000) / 60.0f) return;
    levels->SetCurrentLevel(level + 1);
    VUpgradeManager::Get()->SelectLocation(level + 1, TString(), -1, level + 1, nullptr);
    if (mChocolateVendor) {
        // Layers follow whole minutes of play: 95500 ms gives 1.
        mChocolateVendor->SetEndlessLayers(static_cast<float>(elapsed / 60000));
        // The floor shows what the level now gives before customers ask for it.
        ApplyFloorUpgrades();
    }
    VFloorTutorials::Get()->StartTutorial("tutorial_endless_2");
    // A machine the step brought is taught as the story's floor teaches it.
    PostFloorTips();
}

void ShopWindow::EndLevel() {
    // The level ends at most once, and not at all without a level.
    if (!mLevel || mLevelEnded) return;
    mLevelEnded = true;
    // Nothing of the console stays under the end dialog.
    mConsole.Close();
    if (mEndless) {
        EndEndlessLevel(GetLevelTimer());
        return;
    }
    int status = EndStoryLevel(*mLevel);
    // Reports a failure for an uncompleted level and mastery for a mastered one.
    DoMetrics(status == VLevelManager::kNotCompleted ? 1 : 0, status == VLevelManager::kMastered);
    // Settled: a pass put the takings into the worth, a failure earned
    // nothing, so the end dialog's worth does not count them twice.
    VValueManager::Get()->SetValue("current_level_total", 0, false);
}

// End of level texts and statistics.

TString ShopWindow::GetEndlevelText(int n) const {
    // Endless has a single blurb. For a story level the quest status wins over the blurbs; without
    // it, a nonzero n picks the first blurb.
    if (mEndless) return Localised("endlevel_endless_blurb_1");
    TString quests = VLevelStory::Get()->GetQuestStatusText();
    if (quests.Length() != 0) return quests;
    return Localised(n != 0 ? "endlevel_blurb_1" : "endlevel_blurb_2");
}

void ShopWindow::DoMetrics(int failed, bool mastered) const {
    const char kStatus[] = "LevelCompleteStory";
    // The play's PlayTime key, set to 1 at set-up, is set to 0 before the record names it as a
    // timer.
    SetStatInt(PlayKey("PlayTime"), 0);
    // The entries stand between begin-status and end-status under one status name, in the order
    // written here.
    SetStat("begin-status", kStatus);
    SetStat("add-state", "LevelNumber");
    SetStat("add-timer", PlayKey("PlayTime"));
    SetStatInt("add-value", failed != 0 ? 1 : 0);
    SetStat("add-timer", PlayKey("DiaryTime"));
    SetStat("add-timer", PlayKey("TutorialTime"));
    SetStat("add-state", "TutorialEnd");
    SetStatInt("add-value", VValueManager::Get()->GetInt(kLevelTotal, 0));
    SetStatInt("add-value", mastered ? 1 : 0);
    // This is the same list ResetLevelStatistics zeroes, so reset and report stay in step.
    for (const char* counter : kLevelCounters) SetStat("add-state", counter);
    for (const char* counter : {"TrashUsedItemID", "TotalClicks", "TotalValidClicks", "SweetRewardsEarnedID"}) {
        SetStat("add-state", counter);
    }
    SetStat("end-status", kStatus);
}

void ShopWindow::ResetLevelStatistics() {
    // Without a level the number stored is -1.
    int number = mLevel ? mLevel->GetNumber() : -1;
    SetStatInt("LevelNumber", number);
    SetStatInt("TutorialEnd", -1);
    for (const char* counter : kLevelCounters) SetStatInt(counter, 0);
    SetStatInt("TrashUsedItemID", -1);
    SetStatInt("TotalClicks", 0);
    SetStatInt("TotalValidClicks", 0);
    SetStatInt("SweetRewardsEarnedID", -1);
    SetStatInt("LatestLevelStory", number);
    // The play number rises before its PlayTime key is set, so each set-up writes a key of its
    // own.
    ++gPlayNumber;
    SetStatInt(PlayKey("PlayTime"), 1);
}

// Accessors.

bool ShopWindow::IsLevelClosing() {
    // A story level counts as closing once its timer passes the limit, even before the end time is
    // set while customers remain or a delivery is busy.
    if (mEndTime || mLevelEnded) return true;
    RTimer* timer = GetLevelTimer();
    return mLevel && !mEndless && timer && timer->GetElapsedTime() >= timer->GetStartTime();
}

VShopHud* ShopWindow::GetHud() {
    // The HUD is found by name on each call, so this is null once a script destroys it.
    return FindChildAs<VShopHud>(this, "shop_hud");
}

RTimer* ShopWindow::GetLevelTimer() {
    VShopHud* hud = GetHud();
    return hud ? hud->GetGameTimer() : nullptr;
}

RActiveTextLayer* ShopWindow::GetTextLayer() const {
    TWindow* parent = GetParent();
    // The text layer is a sibling under the same parent.
    return parent ? FindChildAs<RActiveTextLayer>(parent, "text_window") : nullptr;
}

void ShopWindow::ShowLoss(const TString& label, const TVec2& at) const {
    ShowWords(std::make_unique<VLossText>(label, script::truncateNumber<int32_t>(at.x),
                                          script::truncateNumber<int32_t>(at.y)));
}

float ShopWindow::GetLevelProgress() {
    RTimer* timer = GetLevelTimer();
    // No timer, or a limit that is not positive, reads 0. 45000 of 90000 ms reads 50, and past the
    // limit the value stays at 100.
    if (!timer || timer->GetStartTime() <= 0) return 0.0f;
    float percent = static_cast<float>(timer->GetElapsedTime()) / static_cast<float>(timer->GetStartTime()) * 100.0f;
    return std::min(percent, 100.0f);
}

bool ShopWindow::LevelNeedsPrelevel() const {
    return mLevel && mLevel->NeedPrelevel();
}

void ShopWindow::DrawWithLayers() {
    // Visible customers are hidden for one draw and only they are shown again, so customers
    // already hidden stay hidden.
    std::vector<std::shared_ptr<VCustomer>> shown;
    for (const std::shared_ptr<VCustomer>& customer : mActiveCustomers) {
        if (!customer->IsVisible()) continue;
        customer->SetVisible(false);
        shown.push_back(customer);
    }
    Draw();
    for (const std::shared_ptr<VCustomer>& customer : shown) customer->SetVisible(true);
}

void ShopWindow::RefreshAfterUpgrades() {
    // Without a chocolate vendor nothing is refreshed; otherwise the plot request is picked up by
    // UpdateStoryRequests on a story level's next frame.
    if (!mChocolateVendor) return;
    mPlotPending = true;
    VFloorTutorials::Get()->SetSpriteManager(GetSpriteManager());
    ApplyFloorUpgrades();
}

void ShopWindow::ApplyFloorUpgrades() {
    mChocolateVendor->UpdateAvailability();
    for (const auto& [name, station] : mStations) {
        // The machines first, so that the station counts the ones now enabled.
        for (const auto& [key, machine] : station->GetMachines()) machine->ApplyUpgrades();
        station->ApplyUpgrades();
    }
    // The background resets after every station has applied its upgrades.
    if (mBackground) mBackground->Reset();
}

std::shared_ptr<VLuaStyle> ShopWindow::GetLocation(const TString& name) const {
    auto found = mLocations.find(name);
    // Unknown names give null, which ReadLevel treats as a damaged level.
    return found == mLocations.end() ? nullptr : found->second;
}
