// The shop screen's payments, tips and combos, and the goal they reach.
#include "game/levelscreen/shopwindow.h"

#include <cmath>

#include "core/app/gamestate.h"
#include "game/audio/gamesoundmanager.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/level/levelmanager.h"
#include "game/scripting/localised.h"
#include "game/floor/floatingtexts.h"
#include "game/values/valuemanager.h"

namespace {

// A combo's words stand beside the chocolatier, towards the middle of the
// floor, below the faces over the counters and clear of his own.
constexpr float kFloorMiddle = 400.0f;
// Combo words go 100 pixels from the chocolatier towards x = 400, at his y minus 45. Standing at x
// = 250 they show at x = 350; standing at x = 600 they show at x = 500.
constexpr float kComboSide = 100.0f;
constexpr float kComboHeight = -45.0f;

// The named value of a combo kind's bonus, its label, the best chain of the
// level and the statistics key of the points it earned; kinds without a
// record of their own pay and show as the menu combo.
struct ComboNames {
    const char* bonus;
    const char* label;
    const char* record;
    const char* statistic;
};

// The records are function-local statics, so the returned reference and its strings last for the
// whole program. Any other kind gets the menu bonus and label with a null record and statistic,
// and those nulls make Combo stop after paying and showing.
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

// Every amount and position shown on screen goes through this truncation to a whole number.
int WholeNumber(float value) {
    return script::truncateNumber<int>(value);
}

}  // namespace

// The payment is booked before it counts as a payout in the combo chain, so its own takings are in
// before any chain bonus.
void ShopWindow::AddPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) {
    BookPayment(amount, point, customer);
    Combo(kPayoutCombo);
}

// Sale and tip are scaled separately. The tip is the customer's tip weighted by patience as a
// percent: patience 50 and tip 4 give 2 before "tipmodifier" scales it. With no customer only the
// sale counts.
float ShopWindow::PaymentFor(float amount, const VCustomer* customer) {
    VValueManager* values = VValueManager::Get().get();
    float total = values->ScaleWithinLimits("salemodifier", amount, true);
    if (customer) {
        total += values->ScaleWithinLimits("tipmodifier", customer->GetPatience() / 100.0f * customer->GetTip(), true);
    }
    return total;
}

// Waiting money is priced the way BookPayment prices it, so this sum matches what collecting it
// would pay under the same modifiers.
float ShopWindow::GetMoneyOnTheCounters() const {
    float waiting = 0.0f;
    for (const std::shared_ptr<VCustomer>& customer : mActiveCustomers) {
        if (customer->GetState() == VCustomer::kMoneyPlaced) {
            waiting += PaymentFor(customer->GetMoneyOwed(), customer.get());
        }
    }
    return waiting;
}

void ShopWindow::BookPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) {
    float total = PaymentFor(amount, customer.get());
    float levelTotal = AddTakings(total);
    ShowWords(
        std::make_unique<VPaymentText>(WholeNumber(std::floor(total)), WholeNumber(point.x), WholeNumber(point.y)));
    if (!mEndless) CheckGoal(levelTotal);
}

// A different kind only starts a new chain and pays nothing; each repeat raises the count and pays
// a bonus scaled from it. With three payouts in a row, the first starts the chain, the second pays
// for count 1 and shows a chain of 2, and the third pays for count 2 and shows 3.
void ShopWindow::Combo(int kind) {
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
    // Without a player the words show at (400, 300).
    TVec2 at(kFloorMiddle, 300);
    if (mPlayer) {
        const TVec2 stands = mPlayer->GetPosition();
        at = stands + TVec2(stands.x < kFloorMiddle ? kComboSide : -kComboSide, kComboHeight);
    }
    ShowWords(std::make_unique<VComboText>(Localised(names.label), count + 1, WholeNumber(bonus), WholeNumber(at.x),
                                           WholeNumber(at.y)));
    if (!mEndless) CheckGoal(levelTotal);
    if (!names.record) return;
    // The record keeps the longest chain, count + 1, and only ever grows.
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
    float levelTotal = values->AddToValue(kLevelTotal, amount, 0, false);
    if (mEndless) {
        values->AddToValue("current_worth", amount, 0, false);
        values->AddToValue("endless_level_counter", amount, 0, false);
    }
    return levelTotal;
}

// Mastery is tested first and from either earlier stage, so takings that pass goal and mastery at
// once go straight to mastery, with only its sound and words. The stage test is <= kGoalReached,
// so once the stage is mastery both branches fail and nothing repeats.
void ShopWindow::CheckGoal(float levelTotal) {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int reached = kNothingReached;
    if (mGoalStage <= kGoalReached && static_cast<float>(levels->GetCurrentMastery()) <= levelTotal) {
        reached = kMasteryReached;
        VSoundManager::PlayEffect("audio/sfx/master.ogg");
        VValueManager::Get()->SetValue("mastery_this_level", 1.0f, false);
    } else if (mGoalStage == kNothingReached && static_cast<float>(levels->GetCurrentGoal()) <= levelTotal) {
        reached = kGoalReached;
        VSoundManager::PlayEffect("audio/sfx/goal.ogg");
    } else {
        return;
    }
    mGoalStage = reached;
    const char* label = reached == kMasteryReached ? "reached_master" : "reached_goal";
    ShowWords(std::make_unique<VGoalText>(Localised(label), reached));
}
