// A customer's order: taking it, drawing its items, showing them in the
// bubble, and being served them one by one.
#include "game/floor/customer.h"

#include <algorithm>

#include "core/app/gamestate.h"
#include "foundation/log/debuglog.h"
#include "game/audio/gamesoundmanager.h"
#include "game/chocolates/chocolate.h"
#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/player.h"
#include "game/floor/thoughtbubble.h"
#include "game/level/customerdata.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/objects/carriable.h"
#include "game/random/gamerandom.h"
#include "game/floor/floatingtexts.h"
#include "game/floor/refusal.h"
#include "game/floor/floorscreen.h"
#include "game/texts/timertext.h"
#include "game/values/valuemanager.h"
#include "lua/numbercast.h"

namespace {

// Order items: a chocolate by its class, the others by name.
const char kChocolateName[] = "chocolate";
const char kSauceName[] = "sauce";
const char kDrinkName[] = "drink";
// Offered nothing that is wanted now: what the bubble shows.
const char kRefusedTip[] = "refused_customer";
// Visited with empty hands.
const char kEmptyHandsTip[] = "refused_customer_empty";
// Visited with empty hands while she still chooses.
const char kChoosingTip[] = "refused_customer_choosing";
// Kinds of an order record.
enum { kOrderChocolate = 0, kOrderSauce = 1, kOrderDrink = 2 };

bool IsStationOwned(const char* upgrade) { return VUpgradeManager::Get()->IsUpgradeOwned(upgrade, "station"); }

// The current level's chocolate vendor; none outside a level.
std::shared_ptr<VChocolateVendor> LevelChocolates() {
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    return screen ? screen->GetChocolateVendor() : nullptr;
}

}  // namespace

// Taking the order

void VCustomer::Interact(const std::shared_ptr<VPlayer>& player) {
    switch (mState) {
    case kArrived:
        TakeOrder();
        break;
    case kOrdering:
        // With something in the hands her counter keeps the player until
        // the order shows.
        Refuse(GetShared(), kChoosingTip);
        break;
    case kWaiting:
        Serve(player);
        break;
    case kMoneyPlaced:
        CollectMoney();
        break;
    default:
        break;
    }
}

void VCustomer::TakeOrder() {
    mState = kOrdering;
    SetMood(mMood);
    if (mBubble) mBubble->Advance();
    VSoundManager::PlayEffect("audio/sfx/menu.ogg");
    // A hold of 0 would wait for ever: a customer thinks for 1 ms at least.
    Suspend(static_cast<uint32_t>(std::max(mOrderDelay, 1)));
    if (VFloorScreen* screen = VFloorScreen::GetCurrent()) screen->Combo(VFloorScreen::kMenuCombo);
}

void VCustomer::GenerateOrder() {
    mOrder.clear();
    if (mDefinition && !mDefinition->GetOrders().empty()) {
        for (const VChocolateSpec& spec : mDefinition->GetOrders()) AddOrderItem(spec);
        return;
    }
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    std::shared_ptr<VChocolateVendor> chocolates = screen ? screen->GetChocolateVendor() : nullptr;
    if (!chocolates) return;
    int count = DrawItemCount(*screen);
    bool unavailable = false;
    bool moveFirst = false;
    for (int index = 0; index < count; ++index) {
        if (int extra = DrawExtraKind()) {
            AddOrderItem(VChocolateSpec::Init(extra));
            continue;
        }
        std::shared_ptr<VChocolate> chocolate = chocolates->CreateOrderChocolate(VChocolateSpec::Init(kOrderChocolate));
        if (!chocolate) continue;
        unavailable = unavailable || !chocolates->IsOrderable(chocolate);
        // One that cannot be made brings a second, which is wanted first.
        if (unavailable) {
            count = std::max(count, 2);
            if (index == 0) moveFirst = true;
        }
        mOrder.push_back(chocolate);
    }
    if (moveFirst && mOrder.size() >= 2) mOrder.splice(mOrder.end(), mOrder, mOrder.begin());
}

int VCustomer::DrawItemCount(VFloorScreen& screen) {
    VValueManager* values = VValueManager::Get().get();
    if (!screen.IsEndlessMode()) {
        // A percentage for each level of the location past the minimum;
        // the location's levels count 1 to 10, its last the tenth.
        int level = (VLevelManager::Get()->GetCurrentLevel() - 1) % VLevelManager::kLevelsPerLocation + 1;
        int minimum = values->GetInt("multi_order_min_level", 0);
        if (level < minimum) return 1;
        float chance = values->ScaleWithinLimits("multi_order_chance", static_cast<float>(level - minimum + 1), false);
        return chance > static_cast<float>(PlatformRandom() % 100) ? 2 : 1;
    }
    RTimer* timer = screen.GetLevelTimer();
    if (!timer) return 1;
    // A probability that grows with the seconds played.
    float seconds = static_cast<float>(timer->GetElapsedTime() / 1000);
    float steps = seconds / (values->GetReal("endless_diff_modifier", 0) + 1.0f);
    float chance = values->ScaleWithinLimits("endless_multi_chance", steps, true);
    return chance > static_cast<float>(PlatformRandom() / 4294967296.0) ? 2 : 1;
}

int VCustomer::DrawExtraKind() const {
    bool sauce = CanOrderExtra("kSauce1", kSauceName);
    bool drink = CanOrderExtra("kDrink1", kDrinkName);
    if (!(sauce || drink) || PlatformRandom() % 6 != 0) return 0;
    // A sauce also when only drinks are made and the draw is odd: it shows
    // as one that cannot be had.
    return drink && PlatformRandom() % 2 == 0 ? kOrderDrink : kOrderSauce;
}

bool VCustomer::CanOrderExtra(const char* upgrade, const char* asset) const {
    return mOrderables && IsStationOwned(upgrade) && mOrderables->HasAsset(asset);
}

void VCustomer::AddOrderItem(const VChocolateSpec& spec) {
    if (spec.kind < kOrderSauce) {
        std::shared_ptr<VChocolateVendor> chocolates = LevelChocolates();
        std::shared_ptr<VChocolate> chocolate = chocolates ? chocolates->CreateOrderChocolate(spec) : nullptr;
        if (chocolate) mOrder.push_back(chocolate);
        return;
    }
    if (spec.kind > kOrderDrink || !mOrderables) return;
    const char* name = spec.kind == kOrderSauce ? kSauceName : kDrinkName;
    if (!mOrderables->HasAsset(name)) DebugLog("VCustomer::AddOrderItem: the orderables have no \"%s\"", name);
    auto item = VCarriable::Create(mOrderables->GetKind());
    mOrderables->CopyObjectTo(item);
    item->Reset();
    item->SetName(name);
    item->SetAsset(name, "default", "default");
    if (spec.kind == kOrderSauce) item->SetScale(0.8f, 0.8f);
    mOrder.push_back(item);
}

void VCustomer::ShowOrder() {
    if (!HasOutstandingOrder()) return;
    // Without a bubble the order is only not shown: it is still wanted.
    if (mBubble) {
        DetachBubble();
        AddChild(mBubble);
        mBubble->SetAnchor("bubble_single");
        for (const std::shared_ptr<VCarriable>& item : mOrder) ShowItem(item);
    }
    NextItem();
    if (mBubble) mBubble->SetMood(mMood);
}

void VCustomer::ShowItem(const std::shared_ptr<VCarriable>& item) {
    TString name = ItemName(item);
    if (name == kChocolateName) {
        std::shared_ptr<VChocolateVendor> chocolates = LevelChocolates();
        bool available = chocolates && chocolates->IsOrderable(std::dynamic_pointer_cast<VChocolate>(item));
        mBubble->Show(item, kChocolateName, available);
    } else if (name == kSauceName) {
        mBubble->Show(item, kSauceName, IsStationOwned("kSauce1"));
    } else if (name == kDrinkName) {
        // A drink stands where a chocolate would.
        mBubble->Show(item, kChocolateName, IsStationOwned("kDrink1"));
    }
}

void VCustomer::NextItem() {
    if (mOrder.empty()) {
        mCurrentItem.reset();
        return;
    }
    mCurrentItem = mOrder.front();
    mOrder.pop_front();
}

bool VCustomer::HasOutstandingOrder() const { return mCurrentItem || !mOrder.empty(); }

bool VCustomer::IsAttendable() const {
    return (mState >= kArrived && mState <= kWaiting) || mState == kMoneyPlaced;
}

TString VCustomer::ItemName(const std::shared_ptr<VCarriable>& item) {
    if (std::dynamic_pointer_cast<VChocolate>(item)) return kChocolateName;
    return item ? item->GetName() : TString();
}

// Serving

void VCustomer::Serve(const std::shared_ptr<VPlayer>& player) {
    if (!player) return;
    // One item each time, the right hand's first.
    bool taken = false;
    for (int hand : {VPlayer::kRightHand, VPlayer::kLeftHand}) {
        taken = OfferItem(player->GetHeldItem(hand, nullptr));
        if (taken) {
            player->TakeItemFromHand(hand);
            break;
        }
    }
    if (!taken) Refuse(GetShared(), !player->GetRightHand() && !player->GetLeftHand() ? kEmptyHandsTip : kRefusedTip);
    if (!HasOutstandingOrder()) {
        mState = kServed;
        Leave();
    }
}

bool VCustomer::Wants(const std::shared_ptr<VCarriable>& item) const {
    if (!item || !mCurrentItem) return false;
    const TString wanted = ItemName(mCurrentItem);
    if (ItemName(item) != wanted) return false;
    if (wanted == kChocolateName) {
        auto order = std::dynamic_pointer_cast<VChocolate>(mCurrentItem);
        auto offered = std::dynamic_pointer_cast<VChocolate>(item);
        return order && offered && order->SameLayers(offered);
    }
    return wanted == kSauceName || wanted == kDrinkName;
}

bool VCustomer::OfferItem(const std::shared_ptr<VCarriable>& item) {
    if (!Wants(item)) return false;
    Charge();
    if (VFloorScreen* screen = VFloorScreen::GetCurrent()) screen->Combo(VFloorScreen::kServiceCombo);
    mPatience += VValueManager::Get()->GetReal("order_patience_bonus", 0);
    NextItem();
    if (mBubble) mBubble->Advance();
    VSoundManager::PlayEffect("audio/sfx/customer_leaves.ogg");
    CountStatistic("++OrderCompleted");
    return true;
}

void VCustomer::Charge() {
    VValueManager* values = VValueManager::Get().get();
    const TString wanted = ItemName(mCurrentItem);
    if (wanted == kChocolateName) {
        mMoneyOwed += std::static_pointer_cast<VChocolate>(mCurrentItem)->GetPrice();
    } else if (wanted == kSauceName) {
        values->AddToValue("num_sauce_sold", 1, 0, true);
        mMoneyOwed += values->GetReal("sauce_price", 0);
    } else if (wanted == kDrinkName) {
        mMoneyOwed += values->GetReal("drink_price", 0);
    }
}

bool VCustomer::OfferComplimentary(const std::shared_ptr<VCarriable>& item) {
    if (!item || mState < kArrived || mState > kWaiting) return false;
    float bonus = VValueManager::Get()->GetReal("complimentary_patience_bonus", 0);
    mPatience += bonus;
    // The face and the bubble show the patience gained at once.
    UpdateMood();
    VSoundManager::PlayEffect("audio/sfx/chomp.ogg");
    ThankForGift(*item, bonus);
    return true;
}

void VCustomer::ThankForGift(const VCarriable& gift, float bonus) const {
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    if (!screen) return;
    TVec2 at = gift.GetWorldPosition();
    screen->ShowWords(std::make_unique<VGiftText>(script::truncateNumber<int32_t>(bonus),
                                                  script::truncateNumber<int32_t>(at.x),
                                                  script::truncateNumber<int32_t>(at.y)));
}
