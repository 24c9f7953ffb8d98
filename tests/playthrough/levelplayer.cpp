/*
 * Plays the game through whole story levels and endless days the way a person would, and reports
 * each day as a DayResult. The public entry points set the play style, load a saved player file
 * (or save a returning player), start the game and click Play. Each day then resets the per-day
 * records in BeginTheDay, goes from the map to the floor (through the upgrade shop and any plot
 * episode), and runs rounds of serving customers, boxing airship orders or waiting. The day's
 * figures are finally read from the value, level and quest managers. Per-day maps keyed by
 * customer hold arrival numbers, patience sightings and checked orders, and mSlips counts the
 * deliberate mistakes the style asks for.
 */
#include "tests/playthrough/levelplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/app/gamestate.h"
#include "core/windows/windowmanager.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/decayeffect.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/machines/delivery.h"
#include "game/machines/display.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/station.h"
#include "game/progression/quests/quest.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/level/customerdata.h"
#include "game/level/upgrade.h"
#include "game/level/chocolatespec.h"
#include "game/widgets/disablebutton.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotmanager.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/timertext.h"
#include "game/transitions/transitionmanager.h"

namespace {

// The shop's categories, left to right: each toggle's window and the
// category its list shows.
struct ShopCategory {
    // The toggle window clicked to show this category.
    const char* toggle;
    // ShopAsAPersonDoes waits until the upgrade list's category equals this string; it need not
    // match the toggle's name.
    const char* category;
};
// Visited in this order; each toggle that is not disabled has its affordable tabs bought before
// the next toggle is clicked.
const ShopCategory kCategories[] = {{"toggle_upgrades_gameplay", "station"},
                                    {"toggle_upgrades_aesthetic", "aesthetic"},
                                    {"toggle_upgrades_player", "gameplay"}};
// Rounds of play in a day: each serves a customer, boxes an order or waits.
const int kMostDayRounds = 400;
// The longest a day lasts, the time after closing for the last customers
// included (ms).
const uint32_t kLongestDay = 30 * 60 * 1000;
// Game time per idle pass of a whole day, as a slow computer draws it: a
// frame per pass is drawn at most.
const uint32_t kPlayPass = 50;
// Stored in mWaitPass by SetUp, next to kPlayPass in mPass.
const uint32_t kPlayWaitPass = 250;
// The airship's order shows its patience in five moods, a fifth (20 s) each.
const int kAirshipMoods = 5;
// Five moods of 20000 ms make 100000 ms of patience; AirshipOrderToBox counts what is left by the
// mood shown.
const uint32_t kAirshipMoodSpan = 20000;
// The wheel scrolls the upgrade list a step a notch.
const int kMostWheelNotches = 40;
// The grid the eye looks for an empty spot of the floor by (pixels).
const int kFloorScanStep = 16;
// A machine's options, by their buttons.
const int kOptionsAMachine = 3;

}  // namespace

// Counts only the goals flagged met; a day with no side goals, such as an endless day, gives 0.
int SideGoalsMet(const DayResult& day) {
    return static_cast<int>(std::count_if(day.sideGoals.begin(), day.sideGoals.end(),
                                          [](const SideGoalDay& goal) { return goal.met; }));
}

// Every status besides kMastered and kPassed, kNotCompleted included, reads as "failed".
const char* ResultName(const DayResult& day) {
    switch (day.status) {
        case VLevelManager::kMastered: return "mastered";
        case VLevelManager::kPassed: return "passed";
        default: return "failed";
    }
}

// Scans the days in run order and returns the level of the first one on which the named goal was
// met. For example, open on level 3 and met on level 4 gives 4, and a goal never met gives 0.
int SideGoalMetAt(const std::vector<DayResult>& days, const std::string& name) {
    for (const DayResult& day : days) {
        for (const SideGoalDay& goal : day.sideGoals) {
            if (goal.name == name && goal.met) return day.level;
        }
    }
    return 0;
}

// Writes one line per day. The status is printed as its number rather than through ResultName, and
// each side goal is followed by "met" or "open" and its progress text.
std::string DescribeRun(const std::vector<DayResult>& days) {
    std::string text;
    for (const DayResult& day : days) {
        text += "level " + std::to_string(day.level) + ": " + std::to_string(day.served) + " served, " +
                std::to_string(day.lost) + " lost, $" + std::to_string(day.takings) + " of goal $" +
                std::to_string(day.goal) + ", status " + std::to_string(day.status) + ", bank $" +
                std::to_string(day.bank);
        for (const SideGoalDay& goal : day.sideGoals) {
            text += "; " + goal.name + (goal.met ? " met " : " open ") + goal.progress;
        }
        text += "\n";
    }
    return text;
}

// Turns dashes into underscores so the style's name can serve as a test name, e.g. "a-b" becomes
// "a_b".
std::string TestNameOf(const PlayStyle& style) {
    std::string name = style.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Gathers the levels a player file is kept before: days 0, 1, 4 and 7 of each location, the
// kLateNinthDays, and every level of the first location. Because locations start at 1, the first
// location alone gives 1, 2, 5 and 8 before all its levels are added. Sorting and then unique
// drops the duplicates.
std::vector<int> PlayerFileLevels() {
    std::vector<int> levels;
    for (int first = 1; first <= VLevelManager::kLevelCount; first += VLevelManager::kLevelsPerLocation) {
        for (int day : {0, 1, 4, 7}) levels.push_back(first + day);
    }
    levels.insert(levels.end(), std::begin(kLateNinthDays), std::end(kLateNinthDays));
    for (int level = 1; level <= VLevelManager::kLevelsPerLocation; ++level) levels.push_back(level);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

// %02d pads the level to two digits, so level 7 becomes <VANDERMOOT_PLAYER_FILES>/<style
// name>/before-level-07.dat; the 32-byte buffer holds this name.
std::filesystem::path PlayerFileBefore(int level, const PlayStyle& style) {
    char name[32];
    std::snprintf(name, sizeof name, "before-level-%02d.dat", level);
    return std::filesystem::path(VANDERMOOT_PLAYER_FILES) / style.name / name;
}

// Frames are neither checked nor drawn, and tips and patience run on. All of these are set before
// FloorPlayer::SetUp runs.
void LevelPlayer::SetUp() {
    mCheckFrames = false;
    mDrawFrames = false;
    mPass = kPlayPass;
    mWaitPass = kPlayWaitPass;
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    FloorPlayer::SetUp();
}

// Returns an empty DayResult when the player file cannot be used or Play cannot be clicked. If
// Play never shows, only a non-fatal expectation fails.
DayResult LevelPlayer::PlayStoryLevel(int level, const PlayStyle& style) {
    mStyle = style;
    mReaction = style.reaction;
    if (!UsePlayerFile(PlayerFileBefore(level, style))) return {};
    StartGame();
    EXPECT_TRUE(RunUntilShown("play")) << Situation() << Log();
    if (!ClickWindow("play")) return {};
    return PlayTheLevelFromTheMap(level);
}

// Starts from a saved returning player at the first level instead of a player file, then plays on
// as PlayTheStoryOn does.
std::vector<DayResult> LevelPlayer::PlayFirstRun(int first, int last, const PlayStyle& style,
                                                 const std::function<bool(const std::vector<DayResult>&)>& done) {
    mStyle = style;
    mReaction = style.reaction;
    SaveReturningPlayer(first, 0, true);
    return PlayTheStoryOn(first, last, done);
}

// Picks up the story from the player file kept before the given level.
std::vector<DayResult> LevelPlayer::PlayOnFrom(int level, int last, const PlayStyle& style,
                                               const std::function<bool(const std::vector<DayResult>&)>& done) {
    mStyle = style;
    mReaction = style.reaction;
    if (!UsePlayerFile(PlayerFileBefore(level, style))) return {};
    return PlayTheStoryOn(level, last, done);
}

// The level comes from the level manager each time rather than from a counter, so a failed level
// is played again. The loop stops after a fatal failure, once the last level is completed, at the
// day cap, or when done returns true.
std::vector<DayResult> LevelPlayer::PlayTheStoryOn(int first, int last,
                                                   const std::function<bool(const std::vector<DayResult>&)>& done) {
    StartGame();
    EXPECT_TRUE(RunUntilShown("play")) << Situation() << Log();
    if (!ClickWindow("play")) return {};
    std::vector<DayResult> days;
    // Each level once, and as many again for the failed ones.
    const size_t mostDays = 2 * static_cast<size_t>(last - first + 1);
    while (!HasFatalFailure()) {
        const int level = VLevelManager::Get()->GetCurrentLevel();
        BeforeTheDay(level);
        days.push_back(PlayTheLevelFromTheMap(level));
        const DayResult& day = days.back();
        AfterTheDay(day);
        // Any status other than kNotCompleted on the last level, or a later one, ends the run.
        bool lastPassed = day.level >= last && day.status != VLevelManager::kNotCompleted;
        if (HasFatalFailure() || lastPassed || days.size() >= mostDays || done(days)) break;
        // Next is clicked only after the end dialog's transition settles, with up to 5000 ms
        // allowed.
        if (!RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000)) {
            ADD_FAILURE() << "the end dialog stays in its transition; " << Situation();
            break;
        }
        if (!ClickWindow("next")) break;
        EXPECT_TRUE(RunUntilShown("world_map", kWork)) << "Next did not go back to the map; " << Situation();
    }
    return days;
}

// mLevel is set before BeginTheDay, which reads it for the bank. The side goals are taken once the
// floor is reached, after BeginTheDay has cleared the old list.
DayResult LevelPlayer::PlayTheLevelFromTheMap(int level) {
    mLevel = level;
    BeginTheDay();
    PlayLevelFromTheMap(level);
    if (HasFatalFailure()) return {};
    ReachTheFloor();
    if (HasFatalFailure()) return {};
    mSideGoals = VQuestManager::Get()->GetActiveQuests();
    PlayTheDay(kLongestDay);
    // Result is still built if the end dialog never shows; only the expectation fails.
    EXPECT_TRUE(RunUntilShown("endlevel", kLongestDay)) << "the level did not end; " << Situation();
    return Result();
}

// mLevel 0 marks an endless day: BeginTheDay takes the bank as 0, and Result reads the takings
// from current_level_total and leaves the level, goal, status and side goals unset. The day is
// played up to limit, with no wait for an end dialog.
DayResult LevelPlayer::PlayEndless(const char* difficulty, const PlayStyle& style, uint32_t limit) {
    mStyle = style;
    mReaction = style.reaction;
    mLevel = 0;
    BeginTheDay();
    OpenTheFirstEndlessLocation(difficulty);
    if (HasFatalFailure()) return {};
    ReachTheFloor();
    if (HasFatalFailure()) return {};
    PlayTheDay(limit);
    return Result();
}

// Clears every per-day record so that customers, sightings and counts from the day before carry
// nothing over.
void LevelPlayer::BeginTheDay() {
    mArrivals.clear();
    mOrdersChecked.clear();
    mSightings.clear();
    mServing.reset();
    mUnfitOrders.clear();
    mOrdersSeen = {};
    mSideGoals.clear();
    mStarted.clear();
    // For a story level, the bank at the start is the location's score; the shop may spend from it
    // afterwards.
    mBankBeforeShop = mLevel > 0 ? VLevelManager::Get()->GetLocationScore(mLevel) : 0;
    mBankAfterShop = mBankBeforeShop;
    mMostAtCounters = 0;
    mSlips = 0;
}

namespace {

// The upgrade names a fixed order asks the floor for: its chocolate, its
// shape or infusion, its layers' options, its sauce or drink machine.
std::set<std::string> UpgradesAskedFor(const VChocolateSpec& order) {
    // A kind-1 or kind-2 order asks only for the first sauce or drink machine, whatever its other
    // fields.
    if (order.kind == 1) return {"kSauce1"};
    if (order.kind == 2) return {"kDrink1"};
    std::set<std::string> asked;
    // Options are zero-based and the upgrade names one-based; a negative option counts as the
    // first. For example, mix 2 gives "kMixer3" and mix -1 would give "kMixer1".
    auto numbered = [&](const char* name, int option) { asked.insert(name + std::to_string(std::max(option, 0) + 1)); };
    if (order.mix >= 0) numbered("kMixer", order.mix);
    // Shapes from kInfusionShape upward ask for no press.
    if (order.shape >= 0 && order.shape < kInfusionShape) numbered("kPress", order.shape);
    const std::pair<int, const char*> layers[] = {
        {kIngredientLayer, "kIngredient"}, {kInfusionLayer, "kInfusion"}, {kToppingLayer, "kTopping"}};
    for (const auto& [type, name] : layers) {
        // A layer the order leaves unmentioned asks for nothing.
        if (order.options[type] != VChocolateSpec::kNotMentioned) numbered(name, order.options[type]);
    }
    return asked;
}

// The union over the airship orders and every customer's orders; merge adds only the names not yet
// in the set.
std::set<std::string> UpgradesTheLevelAsksFor(const ZqLevel& level) {
    std::set<std::string> asked;
    for (const VChocolateSpec& order : level.GetAirshipOrders()) asked.merge(UpgradesAskedFor(order));
    for (const auto& customer : level.GetCustomers()) {
        for (const VChocolateSpec& order : customer->GetOrders()) asked.merge(UpgradesAskedFor(order));
    }
    return asked;
}

// A layer beside the chocolate's own comes only to a level of two layers
// or more; everything else on sale some order of the level can use.
bool SomeOrderCanUse(const std::string& upgrade, const ZqLevel& level) {
    // rfind with position 0 is a prefix test, so "kTopping2" counts as a layer and is usable only
    // when the level allows two or more layers.
    for (const char* layer : {"kIngredient", "kInfusion", "kTopping"}) {
        if (upgrade.rfind(layer, 0) == 0) return level.GetMaxLayers() >= 2;
    }
    return true;
}

}  // namespace

// Puts the affordable, usable tabs that some order asks for first, and the rest after, each group
// keeping the list's order. Affordability is checked only once here, so BuyTab checks it again as
// the bank drops with each purchase.
std::vector<TString> LevelPlayer::TabsToBuy() const {
    const std::shared_ptr<ZqLevel>& level = Shop()->GetLevel();
    const std::set<std::string> asked = UpgradesTheLevelAsksFor(*level);
    std::vector<TString> first;
    std::vector<TString> then;
    for (const VUpgradeTab* tab : UpgradeList()->GetTabs()) {
        // The tab is named for the window list; its upgrade by the catalogue.
        const std::string name = tab->GetUpgrade()->GetName().c_str();
        if (!tab->CanAfford() || !SomeOrderCanUse(name, *level)) continue;
        (asked.count(name) ? first : then).push_back(tab->GetName());
    }
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Tabs move as bought ones leave, so the tab is looked up by name again after each notch. It
// returns quietly once the tab is no longer affordable, clicks Buy only when the whole button lies
// between the view's top and bottom, and otherwise turns the wheel toward the button. After
// kMostWheelNotches turns the purchase counts as failed.
void LevelPlayer::BuyTab(const TString& name) {
    auto tabNamed = [&]() -> VUpgradeTab* {
        for (VUpgradeTab* tab : UpgradeList()->GetTabs()) {
            if (tab->GetName() == name) return tab;
        }
        return nullptr;
    };
    const TRect view = UpgradeList()->GetGlobalRect();
    for (int notch = 0; notch < kMostWheelNotches; ++notch) {
        // A person aims once the tabs stop sliding into a bought one's place.
        ASSERT_TRUE(RunUntil([&] { return ListAtRest(); }, kWork)) << "the upgrade list never came to rest";
        // Fatal if the tab has gone, since TabsToBuy listed it moments earlier.
        VUpgradeTab* tab = tabNamed();
        ASSERT_NE(tab, nullptr) << name.c_str() << " left the list before it was bought";
        if (!tab->CanAfford()) return;
        const TRect button = tab->GetBuyButton()->GetGlobalRect();
        if (button.top >= view.top && button.bottom <= view.bottom) {
            // The tab leaves the list once bought: the upgrade is kept.
            std::shared_ptr<VUpgrade> upgrade = tab->GetUpgrade();
            ClickAt(ToWindow(Centre(button)));
            ASSERT_TRUE(RunUntil([&] { return upgrade->IsOwned(); }, kWork))
                << "Buy on " << name.c_str() << " at " << Describe(button) << " bought nothing; " << Situation();
            return;
        }
        // The second argument is true when the button is above the view, and so picks the
        // direction toward it.
        TurnTheWheelAt(ToWindow(Centre(view)), button.top < view.top);
    }
    ADD_FAILURE() << "the wheel never brought " << name.c_str() << "'s Buy into the list's view";
}

// If a toggle cannot be clicked, the shop is left without Done, and the bank after the shop keeps
// its value from the start of the day.
void LevelPlayer::ShopAsAPersonDoes() {
    ASSERT_TRUE(RunUntil([this] { return ShopAtRest(); }, kWork))
        << "the upgrade shop never came to rest; " << Situation();
    for (const ShopCategory& category : kCategories) {
        if (!ClickWindow(category.toggle)) return;
        // A toggle with nothing left to buy in its category is disabled.
        auto* toggle = dynamic_cast<RDisableButton*>(FindWindow(category.toggle));
        ASSERT_NE(toggle, nullptr) << category.toggle << " is no toggle";
        if (toggle->IsDisabled()) continue;
        ASSERT_TRUE(RunUntil([&] { return UpgradeList()->GetCategory() == TString(category.category); }, kWork))
            << category.toggle << " did not show the " << category.category << " upgrades; " << Situation();
        for (const TString& name : TabsToBuy()) {
            BuyTab(name);
            if (HasFatalFailure()) return;
        }
    }
    // Read once every category is bought, and before Done, so Result can show what the shop cost.
    mBankAfterShop = VValueManager::Get()->GetInt("current_worth", 0);
    ASSERT_TRUE(ClickWindow("done"));
    ASSERT_TRUE(RunUntil([this] { return FindWindow("prelevel") == nullptr; }, 5000)) << "Done left the shop open";
}

// Allows up to 8 screens between the map and the floor. The shop is worked through, the plot
// window is passed by its level's first unfinished episode, and any other screen is simply waited
// out. The floor counts as reached only once the level timer has started.
void LevelPlayer::ReachTheFloor() {
    auto onTheFloor = [this] {
        return Shop() && !FindWindow("prelevel") && !FindWindow("plot_window") && Shop()->GetLevelTimer() &&
               Shop()->GetLevelTimer()->GetElapsedTime() > 0;
    };
    for (int screen = 0; screen < 8 && !onTheFloor() && !HasFatalFailure(); ++screen) {
        Await([&] { return onTheFloor() || FindWindow("prelevel") || FindWindow("plot_window"); }, kWork);
        if (FindWindow("prelevel")) {
            ShopAsAPersonDoes();
            continue;
        }
        if (!FindWindow("plot_window")) continue;
        for (const TString& name : Shop()->GetLevel()->GetPlots()) {
            std::shared_ptr<VPlotItem> episode = VPlotManager::Get()->FindItem(name);
            if (episode && !episode->IsDone()) {
                PassTheEpisode(name.c_str());
                break;
            }
        }
    }
    ASSERT_TRUE(onTheFloor()) << "the level's day did not begin; " << Situation() << Log();
    // The day's own time is measured from here, so time spent in the shop and the plot is left out
    // of played and lasted.
    mLevelStart = Shop()->GetLevelTimer()->GetElapsedTime();
}

// Each round first reads past a tip, records new orders and frees the hands, and only then picks a
// customer, an airship order or a wait. The loop ends when the day is over, after kMostDayRounds
// rounds, or once limit ms of the day's time have passed.
void LevelPlayer::PlayTheDay(uint32_t limit) {
    auto delivery = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
    auto airshipOrder = [&] { return AirshipOrderToBox(delivery); };
    auto played = [&] { return static_cast<uint32_t>(Shop()->GetLevelTimer()->GetElapsedTime()) - mLevelStart; };
    for (int round = 0; round < kMostDayRounds && !DayOver() && played() < limit; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", " + Situation());
        ReadOnPastTheTip();
        CheckTheOrders();
        PutAwayTheHeld();
        if (DayOver()) break;
        std::shared_ptr<VCustomer> customer = FirstToServe();
        if (customer) {
            Serve(customer);
        } else if (airshipOrder()) {
            Box(delivery);
        } else {
            Await([&] { return FirstToServe() || airshipOrder() || DayOver() || played() >= limit; }, kWork);
        }
        ASSERT_FALSE(HasFatalFailure());
    }
    // Records orders placed during the last round.
    CheckTheOrders();
}

// Boxes only an order that can be made in the patience its mood still shows. For example, mood 2
// leaves (5 - 2) * 20000 = 60000 ms; a three-step recipe at reaction 0 needs 3 * 4500 = 13500 ms,
// so it is boxed. Mood 5 leaves 0 and is never boxed.
bool LevelPlayer::AirshipOrderToBox(const std::shared_ptr<VDelivery>& delivery) const {
    if (!delivery || !delivery->IsVisible() || delivery->GetDeliveryState() != VDelivery::kOrderShown) return false;
    std::shared_ptr<VChocolate> order = delivery->GetOrder();
    if (!CanMake(order)) return false;
    // Each mood after the first shows a fifth of the order's patience gone.
    const uint32_t shownLeft = static_cast<uint32_t>(kAirshipMoods - delivery->GetMood()) * kAirshipMoodSpan;
    return shownLeft >= TimeToMake(order);
}

// The made piece is delivered only if the day goes on and the same order still waits and is not
// suspended; otherwise PutAwayTheHeld deals with it next round.
void LevelPlayer::Box(const std::shared_ptr<VDelivery>& delivery) {
    std::shared_ptr<VChocolate> order = delivery->GetOrder();
    Make(RecipeOf(order));
    std::shared_ptr<VCarriable> made = HeldItem();
    if (HasFatalFailure() || DayOver() || delivery->GetOrder() != order || delivery->IsSuspended()) return;
    ASSERT_TRUE(Click(delivery, "the delivery station"));
    // The airship may leave before the player reaches the bench.
    Await([&] { return !Holds(made) || delivery->GetOrder() != order || DayOver(); }, kWork);
}

// Works on one item after another while the customer waits, fetching a match from the shelf before
// making a new one. It leaves the customer as soon as an item cannot be made. Money is collected
// for states from kServed upward, except kAngry.
void LevelPlayer::Serve(const std::shared_ptr<VCustomer>& customer) {
    mServing = customer;
    if (customer->GetState() == VCustomer::kArrived) {
        ASSERT_TRUE(Click(customer, "the customer"));
    }
    ExpectTheOrder(customer);
    CheckTheOrders();
    // Once the day is over the floor takes no clicks: a hand-over would
    // be tried for ever.
    while (customer->GetState() == VCustomer::kWaiting && customer->GetCurrentItem() && !DayOver()) {
        if (!HeldFor(customer)) {
            if (std::shared_ptr<VCarriable> shelved = ShelvedFor(customer)) {
                TakeFromTheShelf(shelved);
            } else if (CanMake(customer->GetCurrentItem())) {
                MakeFor(customer);
            } else {
                return;
            }
        }
        // What was fetched may have gone off on the way, or the order moved on.
        if (HasFatalFailure() || customer->GetState() != VCustomer::kWaiting || !HeldFor(customer)) return;
        HandOver(customer, customer, "the customer");
        if (HasFatalFailure()) return;
    }
    if (customer->GetState() >= VCustomer::kServed && customer->GetState() != VCustomer::kAngry && !DayOver()) {
        CollectMoney(customer);
    }
}

// Every Nth piece made for a customer is made wrong. For example, with every at 4, the 4th and 8th
// pieces are. The counter advances only when there is an order and every is non-zero. When no step
// can be misread, the right piece is made and no slip is counted.
void LevelPlayer::MakeFor(const std::shared_ptr<VCustomer>& customer) {
    std::shared_ptr<VChocolate> order = OrderOf(customer);
    const int every = mStyle.makesAWrongPieceEvery;
    if (!order || every == 0 || ++mPiecesForCustomers % every != 0) {
        MakeTheWanted(customer);
        return;
    }
    Recipe steps = RecipeOf(order);
    if (!MisreadAStep(steps)) {
        MakeTheWanted(customer);
        return;
    }
    ++mSlips;
    Make(steps, customer);
}

// Goes from the last step back and, on the first machine found with a visible other option,
// rewrites that step in place. It tries option + 1 and then option + 2, modulo 3; for example,
// option 2 tries 0 and then 1.
bool LevelPlayer::MisreadAStep(Recipe& steps) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        std::shared_ptr<VMachine> machine = FindMachine(step->first.c_str());
        for (int next = 1; machine && next < kOptionsAMachine; ++next) {
            const int other = (step->second + next) % kOptionsAMachine;
            std::shared_ptr<VMachineButton> button = OptionButton(machine, other);
            if (!button || !button->IsVisible()) continue;
            step->second = other;
            return true;
        }
    }
    return false;
}

// Every Nth planned click is preceded by a click on empty floor.
void LevelPlayer::BeforeAPlannedClick() {
    const int every = mStyle.wastesAClickEvery;
    // The wasted click is no planned one.
    if (every == 0 || mWastedSpot || ++mPlannedClicks % every != 0) return;
    ++mSlips;
    WasteAClick();
}

// When there is no empty floor, or the day is over, the player loses a reaction's time instead.
void LevelPlayer::WasteAClick() {
    TPoint spot;
    if (DayOver() || !EmptySpotOfTheFloor(spot)) {
        RunFor(mStyle.reaction);
        return;
    }
    // Held while the click is made so that StillWanted can keep checking that the spot is still
    // empty.
    mWastedSpot = spot;
    ClickAt(ToWindow(spot));
    mWastedSpot.reset();
}

// Lays a 16-pixel grid over the shop and tries the spots nearest the player first, by walking
// (Manhattan) distance. The stable sort keeps equally near spots in row order, top left first.
bool LevelPlayer::EmptySpotOfTheFloor(TPoint& spot) const {
    ShopWindow* shop = Shop();
    std::shared_ptr<VPlayer> player = Player();
    if (!shop || !player) return false;
    const TRect floor = shop->GetGlobalRect();
    const TPoint standing = Centre(ScreenRect(player, 0));
    std::vector<std::pair<int, TPoint>> spots;
    for (int y = floor.top; y < floor.bottom; y += kFloorScanStep) {
        for (int x = floor.left; x < floor.right; x += kFloorScanStep) {
            spots.emplace_back(std::abs(x - standing.x) + std::abs(y - standing.y), TPoint(x, y));
        }
    }
    std::stable_sort(spots.begin(), spots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, point] : spots) {
        if (!EmptyFloorAt(point)) continue;
        spot = point;
        return true;
    }
    return false;
}

// Floor counts as empty only while no tip waits, when the topmost window at the point covers
// exactly the shop's rectangle, and when the floor's sprites offer no hover target there.
bool LevelPlayer::EmptyFloorAt(const TPoint& point) {
    TWindow* root = TWindowManager::GetInstance()->GetRootWindow();
    ShopWindow* shop = Shop();
    if (!root || !shop || WaitingTip()) return false;
    // The layers over the floor as large as it let a click through; a
    // smaller window there (a button, a panel) takes it.
    TWindow* over = root->FindWindowAtPoint(point, -1);
    if (!over || over->GetGlobalRect() != shop->GetGlobalRect()) return false;
    // As the floor picks what a click lands on: the belt, for one, takes
    // clicks a little below its picture.
    return shop->GetSpriteManager()->FindHoverTarget(point) == nullptr;
}

// During a wasted click, the click stays wanted only while the day goes on and its spot is still
// empty floor.
bool LevelPlayer::StillWanted() const {
    return FloorPlayer::StillWanted() && (!mWastedSpot || (!DayOver() && EmptyFloorAt(*mWastedSpot)));
}

// Each finished piece goes to the shelf while there is room, and otherwise to the belt at
// station18. Unshaped pieces, pieces at the last decay stage, and anything that is not a chocolate
// are thrown away.
void LevelPlayer::PutAwayTheHeld() {
    std::shared_ptr<VDisplay> shelf = Shelf();
    auto belt = Station("station18");
    while (std::shared_ptr<VCarriable> held = HeldItem()) {
        if (DayOver() || HasFatalFailure()) return;
        auto chocolate = std::dynamic_pointer_cast<VChocolate>(held);
        // The shelf and the belt refuse one about to go off.
        bool finished = chocolate && !chocolate->IsUnshaped() && chocolate->GetDecayStage() < VDecayEffect::kLastStage;
        if (finished && shelf && shelf->IsVisible() && shelf->GetCount() < shelf->GetCapacity()) {
            Shelve(held);
        } else if (finished && belt && belt->IsVisible()) {
            PutOnTheBelt(held);
        } else {
            ThrowAway(held);
        }
    }
}

// Returns the first fresh slot with the same layers as the customer's current item, or nullptr
// when the item is not a chocolate or there is no shelf.
std::shared_ptr<VCarriable> LevelPlayer::ShelvedFor(const std::shared_ptr<VCustomer>& customer) {
    std::shared_ptr<VDisplay> shelf = Shelf();
    auto order = std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
    if (!shelf || !order) return nullptr;
    for (const std::shared_ptr<VChocolate>& shelved : shelf->GetSlots()) {
        // One going off may fade before the player reaches it.
        bool fresh = shelved && shelved->GetDecayStage() < VDecayEffect::kLastStage;
        if (fresh && shelved->SameLayers(order)) return shelved;
    }
    return nullptr;
}

// Numbers customers 1, 2, 3, and so on in the order first seen here. emplace keeps the first
// number on later calls, so a customer keeps one number all day. With letsEveryThirdGo, numbers 3,
// 6, 9 and so on are never served or greeted.
bool LevelPlayer::Cared(const std::shared_ptr<VCustomer>& customer) {
    auto [entry, first] = mArrivals.emplace(customer, static_cast<int>(mArrivals.size()) + 1);
    return !mStyle.letsEveryThirdGo || entry->second % 3 != 0;
}

// Among cared-for customers at a counter, other than besides, who have not ordered yet or whose
// item can be made or is on the shelf, it picks the earliest arrival whose time left covers the
// time needed. When none has enough time, it picks the one with the most time left.
std::shared_ptr<VCustomer> LevelPlayer::FirstToServe(const std::shared_ptr<VCustomer>& besides) {
    ShopWindow* shop = Shop();
    if (!shop) return nullptr;
    std::shared_ptr<VCustomer> first;
    std::shared_ptr<VCustomer> mostPatient;
    uint32_t mostLeft = 0;
    for (const std::shared_ptr<VCustomer>& customer : shop->GetActiveCustomers()) {
        int state = customer->GetState();
        bool atCounter = customer->GetStation() && state >= VCustomer::kArrived && state <= VCustomer::kWaiting;
        if (!atCounter || !Cared(customer) || customer == besides) continue;
        bool servable = state != VCustomer::kWaiting || CanMake(customer->GetCurrentItem()) || ShelvedFor(customer);
        if (!servable) continue;
        uint32_t left = TimeLeft(customer);
        // Both customers were numbered by Cared above, so operator[] adds no entry here.
        bool earlier = !first || mArrivals[customer] < mArrivals[first];
        if (left >= TimeNeeded(customer) && earlier) first = customer;
        if (!mostPatient || left > mostLeft) {
            mostPatient = customer;
            mostLeft = left;
        }
    }
    return first ? first : mostPatient;
}

// Estimates the time left from the rate the patience falls. The first sighting records a baseline
// and gives UINT32_MAX, and the rate is measured again at most once a second. For example, a fall
// from 80 to 70 over 2000 ms is a drain of 0.005 a ms, and 70 / 0.005 gives 14000 ms. The result
// is capped at 4.0e9 to fit the uint32_t.
uint32_t LevelPlayer::TimeLeft(const std::shared_ptr<VCustomer>& customer) {
    const uint32_t now = mTimer.Milliseconds();
    const float patience = customer->GetPatience();
    auto [seen, first] = mSightings.emplace(customer, Sighting{now, patience, 0.0f});
    Sighting& sighting = seen->second;
    // An order or a gift raises the patience: the drain is measured anew.
    if (!first && now > sighting.time + 1000) {
        // A rise keeps the old drain but moves the baseline.
        if (patience < sighting.patience) sighting.drain = (sighting.patience - patience) / static_cast<float>(now - sighting.time);
        sighting.time = now;
        sighting.patience = patience;
    }
    if (sighting.drain <= 0) return UINT32_MAX;
    return static_cast<uint32_t>(std::min(patience / sighting.drain, 4.0e9f));
}

// The current item first, followed by the rest of the order.
std::vector<std::shared_ptr<VCarriable>> LevelPlayer::ItemsWanted(const std::shared_ptr<VCustomer>& customer) {
    std::vector<std::shared_ptr<VCarriable>> items;
    if (customer->GetCurrentItem()) items.push_back(customer->GetCurrentItem());
    items.insert(items.end(), customer->GetOrder().begin(), customer->GetOrder().end());
    return items;
}

// With reaction 500, a step is 5500 ms, a hand-over 2500 ms and a visit 4500 ms. A customer not
// yet waiting then needs 4500 + 3 * 5500 + 2500 = 23500 ms. A waiting one needs the hand-over plus
// each chocolate's recipe steps, and one step for each other item.
uint32_t LevelPlayer::TimeNeeded(const std::shared_ptr<VCustomer>& customer) const {
    // A machine's work and the walk with it, a hand-over, and the visit
    // and order of one who has not ordered yet.
    const uint32_t step = Step();
    const uint32_t handOver = 2000 + mStyle.reaction;
    const uint32_t visit = 4000 + mStyle.reaction;
    if (customer->GetState() != VCustomer::kWaiting) return visit + 3 * step + handOver;
    uint32_t needed = handOver;
    for (const std::shared_ptr<VCarriable>& item : ItemsWanted(customer)) {
        auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
        needed += chocolate ? TimeToMake(chocolate) : step;
    }
    return needed;
}

// 4500 ms plus two reactions, per machine.
uint32_t LevelPlayer::Step() const { return 4500 + 2 * mStyle.reaction; }

uint32_t LevelPlayer::TimeToMake(const std::shared_ptr<VChocolate>& chocolate) const {
    return static_cast<uint32_t>(RecipeOf(chocolate).size()) * Step();
}

// Runs during a machine's work: it greets arrived customers and collects money that has been
// placed, working on a copy of the customer list. The mOnErrands flag keeps the clicks inside from
// starting errands again. Afterwards, unless the mixer itself is working, the next mix is started.
void LevelPlayer::RunErrands(const std::shared_ptr<VMachine>& working) {
    ShopWindow* shop = Shop();
    if (!shop || mOnErrands) return;
    mOnErrands = true;
    // A copy: customers come and go meanwhile.
    for (const std::shared_ptr<VCustomer>& customer : ShopWindow::CustomerList(shop->GetActiveCustomers())) {
        if (DayOver() || HasFatalFailure()) break;
        int state = customer->GetState();
        if (customer->GetStation() && state == VCustomer::kArrived && Cared(customer)) {
            if (!Click(customer, "the customer")) break;
            Await([&] { return customer->GetState() != VCustomer::kArrived || DayOver(); }, kWork);
        } else if (state == VCustomer::kMoneyPlaced) {
            BeforeAPlannedClick();
            if (Collected(customer) || DayOver()) continue;
            // OnTheFloor wraps the money click; when it fails, the remaining errands are dropped.
            if (!OnTheFloor([&] { return ClickSprite(customer->GetMoneySprite(), "the money"); })) break;
            Await([&] { return Collected(customer) || DayOver(); }, kWork);
        }
    }
    if (working->GetName() != TString("mixer") && !DayOver() && !HasFatalFailure()) StartTheNextMix();
    mOnErrands = false;
}

// Prepares the mixer for the next customer besides the one being served, choosing the option of
// the first step of that customer's recipe. It does nothing when the mixer is busy or holds an
// item, or when a match is already on the shelf.
void LevelPlayer::StartTheNextMix() {
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    if (!mixer || !mixer->IsVisible() || mixer->IsBusy() || mixer->GetItem()) return;
    std::shared_ptr<VCustomer> next = FirstToServe(mServing);
    std::shared_ptr<VChocolate> order = next ? OrderOf(next) : nullptr;
    if (!order || next->GetState() != VCustomer::kWaiting || !CanMake(order) || ShelvedFor(next)) return;
    ChooseOption(mixer, RecipeOf(order).front().second);
}

// Each waiting customer's order is recorded once for the day's figures. Only that order's first
// item that cannot be made is added to mUnfitOrders.
void LevelPlayer::CheckTheOrders() {
    ShopWindow* shop = Shop();
    if (!shop) return;
    for (const std::shared_ptr<VCustomer>& customer : shop->GetActiveCustomers()) {
        if (customer->GetState() != VCustomer::kWaiting || mOrdersChecked.count(customer)) continue;
        mOrdersChecked[customer] = true;
        const std::vector<std::shared_ptr<VCarriable>> items = ItemsWanted(customer);
        ++mOrdersSeen.orders;
        mOrdersSeen.twoItemOrders += items.size() >= 2 ? 1 : 0;
        for (const std::shared_ptr<VCarriable>& item : items) {
            if (auto chocolate = std::dynamic_pointer_cast<VChocolate>(item)) {
                ++mOrdersSeen.chocolates;
                mOrdersSeen.layers += chocolate->CountLayers();
            }
        }
        for (const std::shared_ptr<VCarriable>& item : items) {
            if (!CanMake(item)) {
                mUnfitOrders += Named(item) + "; ";
                break;
            }
        }
    }
}

// Keeps the day's peak of customers at a counter, counting states from kArrived through kServed.
void LevelPlayer::Watch() {
    ShopWindow* shop = Shop();
    if (!shop) return;
    const auto& customers = shop->GetActiveCustomers();
    const int atCounters = static_cast<int>(std::count_if(customers.begin(), customers.end(), [](const auto& customer) {
        const int state = customer->GetState();
        return customer->GetStation() && state >= VCustomer::kArrived && state <= VCustomer::kServed;
    }));
    mMostAtCounters = std::max(mMostAtCounters, atCounters);
}

// A story day's takings are the level's best score, since they are banked at the end, while an
// endless day's come from current_level_total. Combos sum three chain state values. Side goals and
// level figures are filled only when mLevel is above 0.
DayResult LevelPlayer::Result() const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    DayResult result;
    result.served = values->GetInt("served_this_level", 0);
    result.lost = values->GetInt("angry_this_level", 0);
    // The day's takings are banked at its end.
    result.takings = mLevel > 0 ? levels->GetBestScore(mLevel) : values->GetInt("current_level_total", 0);
    result.bank = values->GetInt("current_worth", 0);
    result.bankBeforeShop = mBankBeforeShop;
    result.bankAfterShop = mBankAfterShop;
    result.unfitOrders = mUnfitOrders;
    result.mostAtCounters = mMostAtCounters;
    result.orders = mOrdersSeen.orders;
    result.twoItemOrders = mOrdersSeen.twoItemOrders;
    result.chocolates = mOrdersSeen.chocolates;
    result.layers = mOrdersSeen.layers;
    result.slips = mSlips;
    result.boxes = values->GetInt("zeppelin_served_this_level", 0);
    for (const char* chain : {"MenuDeliveryChainPointsEarned", "ServiceChainPointsEarned", "CashPickupChainPointsEarned"}) {
        result.combos += StateValueToInt(TGameState::Get()->GetState(chain).c_str());
    }
    // The day's length is left unset when the shop or its timer is gone.
    if (Shop() && Shop()->GetLevelTimer()) {
        result.lasted = static_cast<uint32_t>(Shop()->GetLevelTimer()->GetElapsedTime()) - mLevelStart;
    }
    if (mLevel > 0) {
        result.level = mLevel;
        result.goal = levels->GetGoalScore(mLevel);
        result.mastery = levels->GetMasteryScore(mLevel);
        result.status = levels->GetLevelStatus(mLevel);
        for (const std::shared_ptr<VQuest>& quest : mSideGoals) {
            result.sideGoals.push_back({quest->GetName().c_str(), quest->IsComplete(), quest->GetProgressText().c_str()});
        }
    }
    return result;
}
