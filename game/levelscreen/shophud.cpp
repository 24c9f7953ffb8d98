/*
 * Heads-up display of the level screen: the level clock, the sweep and power dials, the progress
 * gauge, and the score texts. Each child is found by name whenever it is needed, so any one may be
 * missing and is then skipped. Setup resets them all for a new level from the level manager and
 * the named values. Update, run after it, starts or stops the clock by the screen's pause state
 * and the floor tutorials, moves the sweep, and shows either the anger count (endless) or the goal
 * and mastery readout. PostInit rearranges the layout when the game mode is not 0.
 */
#include "game/levelscreen/shophud.h"

#include <algorithm>
#include <limits>

#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/widgets/layeredwindow.h"
#include "game/floor/floortutorials.h"
#include "game/global/game.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/timertext.h"
#include "game/widgets/findchild.h"
#include "game/scripting/localised.h"
#include "game/widgets/dial.h"
#include "game/widgets/sweepdial.h"
#include "game/widgets/widgetclass.h"
#include "lua/numbercast.h"
#include "widgets/text.h"

namespace {

// The gauge's layers: short of the goal, past it, and the anger of endless mode.
enum { kBelowGoalLayer = 0, kPastGoalLayer = 1, kAngerLayer = 2 };
const int kEndlessTimerRaise = 10;

bool IsEndless() {
    ShopWindow* screen = ShopWindow::GetCurrent();
    return screen && screen->IsEndlessMode();
}

// A share that cannot be taken of nothing reads full.
float Share(float part, float whole) {
    return whole > 0 ? part / whole : 1.0f;
}

int32_t LevelTimeOf(const VLevel& level) {
    // Example: 2 minutes 30 seconds give 150000 ms; a negative time gives 0, and a huge one is
    // capped at INT32_MAX.
    int64_t time = static_cast<int64_t>(level.GetMinutes()) * 60000 + static_cast<int64_t>(level.GetSeconds()) * 1000;
    if (time < 0) return 0;
    return time > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(time);
}

void SetTextOf(TText* text, const TString& value) {
    // A missing text is skipped.
    if (text) text->SetText(value);
}

}  // namespace

TWindow* VShopHud::Create() {
    return new VShopHud();
}

const char* VShopHud::GetClassName() const {
    return "VShopHud";
}

bool VShopHud::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

RTimer* VShopHud::GetGameTimer() {
    return FindChildAs<RTimer>(this, "game_timer");
}

KDial* VShopHud::GetPowerDial() {
    return FindChildAs<KDial>(this, "dialPower");
}

KSweepDial* VShopHud::GetTimerSweep() {
    return FindChildAs<KSweepDial>(this, "timer_sweep");
}

BLayeredWindow* VShopHud::GetProgressGauge() {
    return FindChildAs<BLayeredWindow>(this, "progress_gauge");
}

TWindow* VShopHud::GetMasteredSign() {
    return FindChildWindow("gauge_mastered", -1);
}

void VShopHud::ShowMasteredSign(bool shown) {
    TWindow* sign = GetMasteredSign();
    // Nothing is set when the sign already matches, and only its visible flag changes.
    if (!sign || sign->IsVisible() == shown) return;
    const uint32_t flags = sign->GetFlags();
    sign->SetFlags(shown ? flags | kVisible : flags & ~static_cast<uint32_t>(kVisible));
}

TText* VShopHud::GetMasteryText() {
    return FindChildAs<TText>(this, "mastery_score");
}

TText* VShopHud::GetGoalText() {
    return FindChildAs<TText>(this, "goal_score");
}

TText* VShopHud::GetAngerText() {
    return FindChildAs<TText>(this, "anger_score");
}

TText* VShopHud::GetLevelName() {
    return FindChildAs<TText>(this, "level_name");
}

TText* VShopHud::GetTakingsText() {
    return FindChildAs<TText>(this, "takings_score");
}

TText* VShopHud::GetOnTheCountersText() {
    return FindChildAs<TText>(this, "takings_on_counters");
}

void VShopHud::PostInit(const TWindowStyle& style) {
    TWindow::PostInit(style);
    ShowMasteredSign(false);
    VGame* game = VGame::Get();
    // Mode 0 keeps the layout as styled; any other mode gets the anger layer, a level name with no
    // flags, and a timer raised by kEndlessTimerRaise.
    if (!game || game->GetCurrentGameMode() == 0) return;
    if (BLayeredWindow* gauge = GetProgressGauge()) gauge->SetLayer(kAngerLayer);
    if (TText* name = GetLevelName()) name->SetFlags(0);
    if (RTimer* timer = GetGameTimer()) {
        timer->SetPosition(timer->GetRect().left, timer->GetRect().top - kEndlessTimerRaise);
    }
}

void VShopHud::Setup() {
    bool endless = IsEndless();
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    if (RTimer* timer = GetGameTimer()) {
        timer->Reset();
        // The clock counts up only in endless mode.
        timer->SetIncrementing(endless);
        // Stays 0 in endless mode or without a level object; the sweep of a story level then reads
        // 0.
        mLevelTime = 0;
        const std::shared_ptr<VLevel>& level = levels->GetCurrentLevelObject();
        if (!endless && level) {
            mLevelTime = LevelTimeOf(*level);
            timer->SetStartTime(mLevelTime);
        }
        timer->UpdateText();
    }
    if (KSweepDial* sweep = GetTimerSweep()) sweep->SetValue(1.0f);
    if (KDial* dial = GetPowerDial()) dial->SetValue(0.0f);
    if (!endless) {
        SetTextOf(GetGoalText(), TString::Format("$%i", levels->GetCurrentGoal()));
        SetTextOf(GetMasteryText(), TString::Format("$%i", levels->GetCurrentMastery()));
    } else {
        int limit = values->GetInt("angry_customer_limit", ShopWindow::kDefaultAngryLimit);
        SetTextOf(GetAngerText(), TString::Format("0/%i", limit));
    }
    SetTextOf(GetLevelName(), TString::Format("%s  %i", Localised("level_abbreviation").c_str(),
                                              values->GetInt("current_level", 0)));
    // Forgets what was shown, so the first UpdateTakings writes both texts even if the values
    // match.
    mShownTakings.reset();
}

void VShopHud::Update() {
    bool endless = IsEndless();
    UpdateClock();
    UpdateSweep(endless);
    if (endless) {
        UpdateAnger();
    } else {
        UpdateScores();
    }
}

void VShopHud::UpdateClock() {
    RTimer* timer = GetGameTimer();
    if (!timer) return;
    ShopWindow* screen = ShopWindow::GetCurrent();
    bool paused = !screen || screen->GetSpriteManager()->IsPaused();
    bool held = VFloorTutorials::Get()->IsInputAllowed();
    if (!paused && !held) {
        if (!timer->IsRunning()) timer->Start();
    } else if (timer->IsRunning()) {
        timer->SetRunning(false);
    }
}

void VShopHud::UpdateSweep(bool endless) {
    KSweepDial* sweep = GetTimerSweep();
    RTimer* timer = GetGameTimer();
    if (!sweep || !timer) return;
    float value = 1.0f;
    if (!endless) {
        // The elapsed time is read unsigned, as the clock it follows wraps.
        float elapsed = static_cast<float>(static_cast<uint32_t>(timer->GetElapsedTime()));
        // Example: 30000 of 120000 ms gone gives 0.75.
        value = mLevelTime > 0 ? 1.0f - elapsed / static_cast<float>(mLevelTime) : 0.0f;
    }
    if (value != sweep->GetValue()) sweep->SetValue(value);
}

void VShopHud::UpdateScores() {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    float goal = static_cast<float>(levels->GetCurrentGoal());
    float mastery = static_cast<float>(levels->GetCurrentMastery());
    float total = VValueManager::Get()->GetReal("current_level_total", 0.0f);
    // The past-goal layer shows once the takings reach the goal.
    if (BLayeredWindow* gauge = GetProgressGauge()) gauge->SetLayer(total >= goal ? kPastGoalLayer : kBelowGoalLayer);
    ShowMasteredSign(total >= mastery);
    // Below the goal the dial fills towards it, then starts again towards mastery: goal 500,
    // mastery 800 and takings 650 give 150/300 = 0.5. Mastery equal to the goal reads full through
    // Share.
    if (KDial* dial = GetPowerDial()) dial->SetValue(total < goal ? Share(total, goal) : Share(total - goal, mastery - goal));
    UpdateTakings(total);
}

void VShopHud::UpdateTakings(float total) {
    ShopWindow* screen = ShopWindow::GetCurrent();
    // In whole dollars, as the goal and mastery scores show.
    const int takings = script::truncateNumber<int>(total);
    const int waiting = screen ? script::truncateNumber<int>(screen->GetMoneyOnTheCounters()) : 0;
    // Both texts are rewritten only when either whole amount changes.
    if (mShownTakings == std::pair(takings, waiting)) return;
    mShownTakings = std::pair(takings, waiting);
    SetTextOf(GetTakingsText(), TString::Format("$%i", takings));
    SetTextOf(GetOnTheCountersText(),
              waiting > 0 ? Localised("hud_on_counters", TString::Format("$%i", waiting)) : TString());
}

void VShopHud::UpdateAnger() {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    float angry = values->GetReal("angry_this_level", 0.0f);
    float limit = values->GetReal("angry_customer_limit", static_cast<float>(ShopWindow::kDefaultAngryLimit));
    // The dial gets the share without the clamp below.
    if (KDial* dial = GetPowerDial()) dial->SetValue(Share(angry, limit));
    // Customers leaving together may pass the limit that ends the day.
    angry = std::min(angry, limit);
    // Example: 7 angry customers with a limit of 5 show "5/5".
    SetTextOf(GetAngerText(), TString::Format("%i/%i", script::truncateNumber<int>(angry),
                                              script::truncateNumber<int>(limit)));
}
