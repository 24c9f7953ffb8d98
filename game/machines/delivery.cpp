/*
 * Runs the airship delivery bench. ApplyUpgrades resets the bench and, outside endless mode,
 * queues the level's airship orders. GoIdle draws a random wait; when it runs out, Update makes an
 * order and fades in the order bubble, whose patience then drains until the order is lost. A
 * matching chocolate handed over in Interact is boxed and paid for at once. When the boxing ends,
 * ContinueWork takes the box off the bench and gives it to the zeppelin for pickup. mDeliveryState
 * moves from kWaiting to kOrderShown, then kBoxing, then kAwaitingPickup.
 */
#include "game/machines/delivery.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/player.h"
#include "game/floor/thoughtbubble.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/machines/machineparts.h"
#include "game/machines/zeppelin.h"
#include "game/floor/floortutorials.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/machines/machinescreen.h"
#include "game/floor/floatingtexts.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/spritelistener.h"
#include "game/sprites/spritemove.h"
#include "game/random/gamerandom.h"
#include "lua/numbercast.h"

namespace {

// Patience starts here and drains by 0.001 per unit of frame time while the order is shown.
constexpr float kFullPatience = 100.0f;
constexpr int kOrderBubbleFadeTime = 300;
// Bars and novelties fit the box only a little smaller; whatever is wider
// than the box's inside shrinks to it.
constexpr float kBoxedScale = 0.8f;
constexpr float kBoxInsideWidth = 28.0f;
// The money of a delivery rises over the bench, and so does an order lost.
const TVec2 kOverTheBench(0.0f, -50.0f);
// The chocolate stands in the box, between its back and its front flaps,
// and glides there from the hand.
const TVec2 kInTheBox(0.0f, -4.0f);
constexpr int kInTheBoxLayer = 1;
constexpr uint32_t kIntoTheBoxTime = 300;
// Where the closed box stands on the bench.
const TVec2 kBoxOnBench(-1.0f, -3.0f);
const char kLostOrderText[] = "delivery_order_lost";
const char kLostOrderSound[] = "audio/sfx/customer_leaves.ogg";
// On the level screen the order bubble is drawn with the wall, before all
// that stands on the floor: the chocolatier at the bench or passing it stays
// in front of it.
constexpr int kOrderBubbleLayer = -1;
// The boxing's back part has closed the box by this frame.
constexpr int kBoxClosedFrame = 58;
// The station's own frames: idle, and a box ready.
constexpr int kIdleFrame = 1;
constexpr int kBoxedFrame = 2;

// The random offset's range; at least 1, as it divides.
uint32_t Variance() {
    int variance = VValueManager::Get()->GetInt("delivery_variance", 2);
    if (variance > 0) return static_cast<uint32_t>(variance);
    // Logged only once, so a bad value does not repeat in the log on every idle.
    static bool logged = false;
    if (!logged) {
        logged = true;
        DebugLog("VDelivery: \"delivery_variance\" %i is not positive; 1 is used", variance);
    }
    return 1;
}

int MoodFor(float patience) {
    // Five moods, from 1 above 80 down to 5 at 20 or less; for example 61 gives 2 and 60 gives 3.
    return patience > 80.0f ? 1 : patience > 60.0f ? 2 : patience > 40.0f ? 3 : patience > 20.0f ? 4 : 5;
}

// The order's bubble stands for the bench, as a customer's bubble stands
// for her counter: it is what a person aims at, and on a later floor the
// display shelf stands right beside it. A click on it is a click on the
// bench, and pointing at it lights the bench.
class BenchBubbleListener : public VSpriteListener {
public:
    explicit BenchBubbleListener(const std::weak_ptr<VDelivery>& bench) : mBench(bench) {}

    void OnClick(const std::shared_ptr<VSprite>&) override { TellTheBench(VSprite::kEventClick); }
    void OnMouseEnter(const std::shared_ptr<VSprite>&) override { TellTheBench(VSprite::kEventEnter); }
    void OnMouseLeave(const std::shared_ptr<VSprite>&) override { TellTheBench(VSprite::kEventLeave); }

private:
    void TellTheBench(int kind) const {
        // The bench is held weakly. The event reaches it at its own draw state, with no point.
        if (std::shared_ptr<VDelivery> bench = mBench.lock()) bench->SendEvent(kind, TPoint(), bench->GetDrawState(), 0);
    }

    std::weak_ptr<VDelivery> mBench;
};

}  // namespace

std::shared_ptr<VDelivery> VDelivery::Create() {
    auto delivery = std::make_shared<VDelivery>();
    Adopt(delivery);
    return delivery;
}

VDelivery::VDelivery() = default;

VDelivery::~VDelivery() = default;

void VDelivery::Load(const std::shared_ptr<VLuaStyle>& description) {
    // The zeppelin and the bubble are made only once, but the zeppelin is added to the current
    // floor on every Load.
    if (!mZeppelin) mZeppelin = BZeppelin::Create("zeppelin");
    if (VMachineScreen* shop = VMachineScreen::GetCurrent()) shop->AddToFloor(mZeppelin);
    if (!mOrderBubble) {
        mOrderBubble = VThoughtBubble::Create();
        std::shared_ptr<VLuaStyle> bubble = description ? description->GetSubStyle("bubble") : nullptr;
        if (bubble) mOrderBubble->Load(bubble);
        // The bubble's loaded position becomes its offset from the bench, which FollowTheBench
        // adds to the bench's world position.
        mBubbleOffset = mOrderBubble->GetPosition();
        PlaceBubble();
    }
    VMachine::Load(description);
}

void VDelivery::PlaceBubble() {
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    // Without a current shop, the bubble becomes a child of the bench and is drawn as part of it.
    if (!shop) {
        AddChild(mOrderBubble);
        return;
    }
    mOrderBubble->SetSpriteLayer(kOrderBubbleLayer);
    mOrderBubble->SetClickable(true);
    mOrderBubble->SetMouseEnabled(true);
    mOrderBubble->AddListener(std::make_shared<BenchBubbleListener>(GetSharedAs<VDelivery>()));
    shop->AddToFloor(mOrderBubble);
    FollowTheBench();
}

void VDelivery::FollowTheBench() {
    // A bubble that has an owner is left where it is; only a free bubble on the floor is placed
    // each frame.
    if (mOrderBubble && !mOrderBubble->GetOwner()) mOrderBubble->SetPosition(GetWorldPosition() + mBubbleOffset);
}

void VDelivery::ApplyUpgrades() {
    bool enabled = VUpgradeManager::Get()->IsUpgradeOwned("kDelivery1", "station");
    SetEnabled(enabled);
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    bool endless = shop && shop->IsEndlessMode();
    // In endless mode a bench that is not owned is still reset and still applies upgrades, yet it
    // stays disabled and hidden.
    if (enabled || endless) {
        // While IsUpgradesApplied is false, queued orders, the current order, a running fade, the
        // zeppelin and the bubble are all reset first.
        if (!IsUpgradesApplied()) {
            mOrderQueue.clear();
            mOrder.reset();
            if (mFadeEffect) {
                mFadeEffect->Finish();
                mFadeEffect.reset();
            }
            if (mZeppelin) mZeppelin->Reset();
            if (mOrderBubble) mOrderBubble->Reset();
            if (!endless) QueueLevelOrders();
        }
        VMachine::ApplyUpgrades();
    }
    SetVisible(enabled);
}

void VDelivery::QueueLevelOrders() {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    auto level = std::dynamic_pointer_cast<ZqLevel>(levels->GetCurrentLevelObject());
    // Orders are queued once per level number, so applying upgrades again in the same level does
    // not queue them twice.
    if (!level || (mLevel && mLevel->GetNumber() == level->GetNumber())) return;
    mLevel = level;
    const std::vector<VChocolateSpec>& orders = level->GetAirshipOrders();
    mOrderQueue.insert(mOrderQueue.end(), orders.begin(), orders.end());
}

void VDelivery::GoIdle() {
    VMachine::GoIdle();
    SetFrame(kIdleFrame);
    // A bubble still fading out is put away when its fade ends.
    if (!IsFading()) PutBubbleAway();
    mOrder.reset();
    mPatience = kFullPatience;
    SetMood(1);
    mDeliveryState = kWaiting;
    auto variance = Variance();
    // The offset is centred on zero: a variance of 2 gives -1 or 0, and a variance of 5 gives -2
    // to 2.
    float offset = static_cast<float>(static_cast<int>(PlatformRandom() % variance) - static_cast<int>(variance / 2));
    mOrderInterval = script::truncateNumber<int>(
        VValueManager::Get()->OffsetWithinLimits("delivery_interval", offset, true));
}

bool VDelivery::IsFading() const {
    return mFadeEffect && mFadeEffect->IsActive();
}

void VDelivery::PutBubbleAway() {
    if (!mOrderBubble) return;
    mOrderBubble->SetVisible(false);
    mOrderBubble->Clear();
}

void VDelivery::Update(bool paused) {
    if (!IsEnabled()) {
        VMachine::Update(paused);
        return;
    }
    FollowTheBench();
    const std::shared_ptr<VCarriable>& item = GetItem();
    // In phase 1 the chocolate is hidden once the back boxing animation reaches kBoxClosedFrame,
    // so it looks shut in the box.
    if (GetPhase() == 1 && item && item->IsVisible()) {
        std::shared_ptr<VObject> back = GetChildObject("anim_boxing_back");
        if (back && back->GetCurrentFrame() >= kBoxClosedFrame) item->SetVisible(false);
    }
    if (CountInterval(paused)) {
        VMachineScreen* shop = VMachineScreen::GetCurrent();
        // No order is made while the level closes. Without an order or a bubble, the bench goes
        // idle again and draws a new interval.
        if (shop && !shop->IsLevelClosing()) MakeOrder();
        if (shop && !shop->IsLevelClosing() && mOrder && mOrderBubble) {
            ShowOrder(true);
            SetMood(1);
            mDeliveryState = kOrderShown;
        } else {
            GoIdle();
        }
    }
    // A finished fade-out hides and clears the bubble; a finished fade-in only drops the effect.
    if (mFadeEffect && !mFadeEffect->IsActive()) {
        if (!mFadeEffect->IsFadeIn()) PutBubbleAway();
        mFadeEffect.reset();
    }
    if (mDeliveryState == kOrderShown) UpdatePatience();
    if (VMachineScreen* shop = VMachineScreen::GetCurrent()) {
        // The bench counts as busy while the zeppelin is in any phase or an order is anywhere past
        // waiting.
        shop->SetDeliveryBusy((mZeppelin && mZeppelin->GetPhase() != BZeppelin::kNone) ||
                              mDeliveryState != kWaiting);
    }
    VMachine::Update(paused);
}

bool VDelivery::CountInterval(bool paused) {
    if (paused || mDeliveryState != kWaiting || mOrderInterval <= 0) return false;
    // Clamped so the interval stops at zero: with 10 left and a frame of 16, it becomes 0.
    mOrderInterval -= static_cast<int>(std::min<uint32_t>(GetFrameTime(), static_cast<uint32_t>(mOrderInterval)));
    return mOrderInterval <= 0;
}

void VDelivery::UpdatePatience() {
    mPatience = std::max(0.0f, mPatience - static_cast<float>(GetFrameTime()) * 0.001f);
    if (mPatience <= 0.0f) {
        // The fade-out starts before GoIdle, so GoIdle sees the fade and leaves the bubble to be
        // put away when the fade ends.
        ShowOrder(false);
        GoIdle();
        TellOrderLost();
        return;
    }
    int mood = MoodFor(mPatience);
    if (mood != mMood) SetMood(mood);
}

void VDelivery::TellOrderLost() {
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    if (shop) {
        TVec2 at = GetWorldPosition() + kOverTheBench;
        shop->ShowWords(std::make_unique<VLossText>(kLostOrderText, script::truncateNumber<int>(at.x),
                                                    script::truncateNumber<int>(at.y)));
    }
    PlayMachineSound(kLostOrderSound);
}

void VDelivery::MakeOrder() {
    VMachineScreen* shop = VMachineScreen::GetCurrent();
    std::shared_ptr<VChocolateVendor> vendor = shop ? shop->GetChocolateVendor() : nullptr;
    if (mOrder || !vendor) return;
    if (mOrderQueue.empty()) {
        // An empty queue gives an order from VChocolateSpec::Init(0), so endless mode and levels
        // whose list has run out still get orders.
        mOrder = vendor->CreateOrderChocolate(VChocolateSpec::Init(0));
        return;
    }
    mOrder = vendor->CreateOrderChocolate(mOrderQueue.front());
    mOrderQueue.pop_front();
}

void VDelivery::ShowOrder(bool show) {
    if (!mOrderBubble) return;
    float start = show ? 0.0f : 1.0f;
    // A fade that starts while another is running begins at that fade's current alpha, so the
    // bubble does not jump.
    if (IsFading()) start = mFadeEffect->GetAlpha();
    mFadeEffect = VAlphaEffect::Create(show, 1.0f, kOrderBubbleFadeTime, start, 0);
    if (show) {
        mOrderBubble->SetVisible(true);
        mOrderBubble->Clear();
        if (mOrder) {
            mOrder->SetFlip(true, false);
            mOrderBubble->Show(mOrder, "chocolate", true);
        }
        VFloorTutorials::Get()->StartTutorial("tutorial_zepplin");
    }
    // Earlier effects are detached, so only the new fade acts on the bubble.
    mOrderBubble->DetachEffects();
    mOrderBubble->AddEffect(mFadeEffect);
}

void VDelivery::SetMood(int mood) {
    mMood = mood;
    if (mOrderBubble) mOrderBubble->SetMood(mood);
}

void VDelivery::Interact(const std::shared_ptr<VPlayer>& player) {
    // Only one box at a time, and only while an order is shown and the bench holds nothing.
    if (!player || IsSuspended() || GetItem() || mDeliveryState != kOrderShown || !mOrder) return;
    std::shared_ptr<VChocolate> chocolate;
    TVec2 inHand;
    for (int hand : {VPlayer::kRightHand, VPlayer::kLeftHand}) {
        auto held = std::dynamic_pointer_cast<VChocolate>(player->GetHeldItem(hand, nullptr));
        if (held && mOrder->SameLayers(held)) {
            // The world position is read before the chocolate leaves the hand, because the glide
            // into the box starts from it.
            inHand = held->GetWorldPosition();
            player->TakeItemFromHand(hand);
            chocolate = held;
            break;
        }
    }
    if (!chocolate) return;
    VValueManager::Get()->AddToValue("zeppelin_served_this_level", 1.0f, 0.0f, false);
    FitIntoTheBox(*chocolate);
    PutItem(chocolate, kInTheBoxLayer, true);
    chocolate->SetPosition(kInTheBox);
    VSpriteMove::Carry(chocolate, inHand, kInTheBox, kIntoTheBoxTime, 0);
    mDeliveryState = kBoxing;
    ShowOrder(false);
    StartWork();
    // Paid in full now, with no tip and no payout combo.
    if (VMachineScreen* shop = VMachineScreen::GetCurrent()) {
        shop->BookPayment(chocolate->GetPrice(), GetWorldPosition() + kOverTheBench, nullptr);
    }
}

void VDelivery::FitIntoTheBox(VChocolate& chocolate) {
    // The scale is reset to 1 first, so the measured bounds are the chocolate's own size.
    chocolate.SetScale(1.0f, 1.0f);
    float scale = chocolate.GetShape() == kTruffleShape ? 1.0f : kBoxedScale;
    TRect bounds = chocolate.GetBounds(TDrawState::Identity(), -1);
    float width = static_cast<float>(bounds.right - bounds.left);
    // For example, a bar 40 wide would be 32 at 0.8, which is more than 28, so it is scaled to 28
    // / 40 = 0.7 instead.
    if (width * scale > kBoxInsideWidth) scale = kBoxInsideWidth / width;
    chocolate.SetScale(scale, scale);
}

const char* VDelivery::GetRefusalTip(const VPlayer& player) const {
    // Empty hands while an order is shown get their own tip; every other case uses the base tip.
    const bool emptyHanded = !player.GetRightHand() && !player.GetLeftHand();
    if (mDeliveryState == kOrderShown && emptyHanded) return "refused_delivery_empty";
    return VMachine::GetRefusalTip(player);
}

const char* VDelivery::GetWantedTip() const {
    return mDeliveryState == kOrderShown ? "refused_delivery" : "refused_delivery_no_order";
}

void VDelivery::StartWork() {
    VMachine::StartWork();
    PlayPart(*this, "anim_boxing_front", "DoFront");
    PlayPart(*this, "anim_boxing_back", "DoAnim");
    // The machine waits for the back boxing animation, while the zeppelin is sent to where the
    // closed box will stand.
    SuspendUntilAsset("anim_boxing_back");
    if (mZeppelin) mZeppelin->Arrive(GetWorldPosition() + kBoxOnBench);
    PlayMachineSound("audio/sfx/box_station.ogg");
}

bool VDelivery::ContinueWork() {
    // There is nothing to finish at phase 0 or below.
    if (GetPhase() <= 0) return true;
    SetFrame(kBoxedFrame);
    ShowPart(*this, "anim_boxing_front", false);
    ShowPart(*this, "anim_boxing_back", false);
    TakeItem(true);
    // Without a zeppelin the bench goes idle at once, and "num_deliveries" is counted only when a
    // zeppelin is given the pickup.
    if (!mZeppelin) {
        GoIdle();
        return true;
    }
    mZeppelin->SetPickup(GetSharedAs<VDelivery>());
    mDeliveryState = kAwaitingPickup;
    VValueManager::Get()->AddToValue("num_deliveries", 1.0f, 0.0f, true);
    return true;
}
