/*
 * Runs one shop customer from template to departure. Load builds the "static_" and "idle_" child
 * sprites from a description, reusing children whose key it already had, and CopyTo gives each
 * vendor-made customer fresh copies of them. Arrive resets the customer, attaches it to a counter,
 * fades it in and puts the menu in its bubble. Each Update drains patience into a mood while she
 * waits, runs idle animations under a limit shared by every customer through gIdleCount, lets
 * endless-mode money expire and keeps the station's pointer answer current. Leave either places
 * money, which CollectMoney or ExpireMoney later ends, or goes straight to kDone.
 */
#include "game/floor/customer.h"

#include <algorithm>
#include <vector>

#include "core/app/gamestate.h"
#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/chocolatespec.h"
#include "game/floor/customervendor.h"
#include "game/floor/thoughtbubble.h"
#include "game/floor/zonecontroller.h"
#include "game/level/customerdata.h"
#include "game/floor/counter.h"
#include "game/objects/carriable.h"
#include "game/objects/objectdescription.h"
#include "game/floor/floortutorials.h"
#include "game/audio/gamesoundmanager.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/floor/floorscreen.h"
#include "game/sprites/alphaeffect.h"
#include "game/random/gamerandom.h"
#include "lua/numbercast.h"

namespace {

const char kStaticPrefix[] = "static_";
const char kIdlePrefix[] = "idle_";
// Being 1 or more, this is read as milliseconds: 100 / 100000 gives 0.001 patience per
// millisecond, the header's default rate.
constexpr float kDefaultDecay = 100000.0f;
constexpr int kCustomerFadeTime = 500;
// The mark of a customer who walked out starts this far above where she
// stands.
constexpr float kWalkOutHeight = -60.0f;

// The customers playing an idle animation, across all levels.
int gIdleCount = 0;

// Only the start of the key is compared, so "idle_happy" matches "idle_" and so does "idle_"
// itself.
bool HasPrefix(const TString& key, const char* prefix) {
    TString text(prefix);
    return key.SubString(0, text.Length()) == text;
}

// Patience thresholds of the moods 1 to 5: above the first is mood 1.
constexpr float kMoodThresholds[] = {80.0f, 60.0f, 40.0f, 20.0f, 0.0f};

// "decay" is the rate itself below 1, else the milliseconds in which 100
// patience points drain.
float DecayRate(float decay) { return decay < 1.0f ? decay : 100.0f / decay; }

// A missing effect counts as ended, so IsFinished does not wait for fades that were never made.
bool IsRunning(const std::shared_ptr<VSpriteEffect>& effect) { return effect && effect->IsActive(); }

// The event of a kind of order a customer shows ("layers", "two_items",
// "sauce", "drink", and a chocolate's options: "chocolate_2", "shape_1",
// "ingredient_1" and the like), for its tip.
const char kOrderKindTrigger[] = "order_kind";

// The chocolate type, the shape and each layer's option of the chocolate,
// as kinds of order.
std::vector<TString> OptionKinds(const VChocolate& chocolate) {
    // A negative type or shape and an empty layer slot add nothing. A chocolate of type 2, shape 1
    // and ingredient option 3 gives "chocolate_2", "shape_1", "ingredient_3".
    std::vector<TString> kinds;
    if (chocolate.GetChocolateType() >= 0) kinds.push_back(TString::Format("chocolate_%i", chocolate.GetChocolateType()));
    if (chocolate.GetShape() >= 0) kinds.push_back(TString::Format("shape_%i", chocolate.GetShape()));
    const std::pair<int, const char*> layers[] = {
        {kIngredientLayer, "ingredient_%i"}, {kInfusionLayer, "filling_%i"}, {kToppingLayer, "topping_%i"}};
    for (const auto& [type, format] : layers) {
        if (std::shared_ptr<VChocolateLayer> layer = chocolate.GetSlot(type)) {
            kinds.push_back(TString::Format(format, layer->GetOption()));
        }
    }
    return kinds;
}

// The money on the counter: its asset, the state it shows and its coins.
const char kMoneyAsset[] = "money";
// Both the state the money sprite shows and the state of each coin child.
const char kDollar[] = "dollar";
constexpr int kMostCoins = 5;
constexpr int kCoinFadeTime = 300;
// Coin n starts n times this late, so the third coin appears 300 later than the first would at no
// delay.
constexpr int kCoinDelay = 100;
constexpr int kDefaultTransitionTime = 200;

// The named value from the value manager, or the fallback when it has none.
int FadeTime(const char* name, int fallback) { return VValueManager::Get()->GetInt(name, fallback); }

}  // namespace

void VCustomer::CountStatistic(const char* key) {
    if (TGameState* state = TGameState::Get()) state->SetState(key, "");
}

std::shared_ptr<VCustomer> VCustomer::Create(const std::shared_ptr<VCustomerVendor>& vendor) {
    auto customer = std::make_shared<VCustomer>(vendor);
    Adopt(customer);
    return customer;
}

VCustomer::VCustomer(const std::shared_ptr<VCustomerVendor>& vendor)
    : VCharacter(nullptr, TString(), 0), mVendor(vendor) {
    // A click on the customer or their bubble is a click on their counter.
    SetClickable(true);
    // Without a vendor there is no bubble, menu, money or orderables art; Arrive, PlaceMoney and
    // FadeMoney check for these before use.
    if (!vendor) return;
    mBubble = vendor->MakeBubble();
    mMenuSprite = vendor->MakeMenu();
    mMoneySprite = vendor->MakeMoney();
    mOrderables = vendor->MakeOrderables();
}

VCustomer::~VCustomer() {
    // First, so the count of idling customers stays right.
    StopIdle();
}

int VCustomer::GetIdleCount() { return gIdleCount; }

const char* VCustomer::MoodState(int mood) {
    // Moods 1 and 2 look alike on the customer.
    static const char* const kLooks[] = {"happy", "happy", "neutral", "annoyed", "angry"};
    // Mood 0, which a customer keeps until a threshold is first passed, and any value past 5 give
    // an empty state.
    return mood >= 1 && mood <= 5 ? kLooks[mood - 1] : "";
}

// Description

void VCustomer::Load(const std::shared_ptr<VLuaStyle>& description) {
    ChildMap oldStatics;
    ChildMap oldIdles;
    // The current children move into the old maps so LoadChildren can take back those whose key is
    // still described; whatever is left there is removed below. An invalid description therefore
    // removes them all.
    oldStatics.swap(mStaticChildren);
    oldIdles.swap(mIdleChildren);
    if (description && description->IsValid()) {
        // Worked through DecayRate: a "decay" of 5000 gives 100 / 5000 = 0.02 patience per
        // millisecond, a "decay" of 0.5 is used as the rate itself.
        mDecayRate = DecayRate(static_cast<float>(description->GetNumber("decay", kDefaultDecay)));
        mTip = static_cast<float>(description->GetNumber("tip", 100.0));
        mOrderDelay = description->GetInt("orderDelay", 5000);
        LoadChildren(*description, kStaticPrefix, "customer_static", oldStatics, mStaticChildren);
        LoadChildren(*description, kIdlePrefix, "customer_idle", oldIdles, mIdleChildren);
    }
    // Not the character's load: a customer has no start point and no idle
    // set of a walker.
    VObject::Load(description);
    for (const ChildMap* old : {&oldStatics, &oldIdles}) {
        for (const auto& [name, child] : *old) RemoveChild(std::shared_ptr<VSprite>(child));
    }
}

void VCustomer::LoadChildren(VLuaStyle& description, const char* prefix, const char* type, ChildMap& old,
                             ChildMap& into) {
    // Every entry of the description's table is seen; only keys with the prefix and table values
    // make children.
    ForEachTableEntry(*description.GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!HasPrefix(key, prefix)) return;
        if (!value.IsTable()) {
            DebugLog("VCustomer::Load: \"%s\" of \"%s\" is no table; skipped", key.c_str(), GetName().c_str());
            return;
        }
        std::shared_ptr<VObject> child;
        auto found = old.find(key);
        // A reused child is already attached, so only a new one is added as a child.
        if (found != old.end()) {
            child = found->second;
            old.erase(found);
        } else {
            child = VObject::Create(key, type, 0);
            AddChild(child);
        }
        // Without a parent: the customer's own keys are not the child's.
        child->Load(VLuaStyle::CreateFromObject(nullptr, value));
        child->PreloadAssets("all", "all", true);
        into[key] = child;
    });
}

void VCustomer::CopyTo(const std::shared_ptr<VCustomer>& target) {
    // A null target or the template itself is left alone.
    if (!target || target.get() == this) return;
    target->mDecayRate = mDecayRate;
    target->mTip = mTip;
    target->mOrderDelay = mOrderDelay;
    const std::pair<const ChildMap*, ChildMap*> maps[] = {{&mStaticChildren, &target->mStaticChildren},
                                                          {&mIdleChildren, &target->mIdleChildren}};
    for (const auto& [from, into] : maps) {
        for (const auto& [name, child] : *from) {
            // Each child is a new object copied from the template's, so customers never share the
            // template's sprites.
            std::shared_ptr<VObject> copy = VObject::Create(TString(), child->GetType(), 0);
            child->CopyObjectTo(copy);
            (*into)[name] = copy;
            target->AddChild(copy);
        }
    }
    // The object's own state is copied last, after the children are attached to the target.
    CopyObjectTo(target);
}

void VCustomer::SetDefinition(const std::shared_ptr<VCustomerData>& definition) {
    mDefinition = definition;
    // Only given values override: an empty name, or a negative tip or decay, keeps the template's.
    // A given decay is stored as the rate directly.
    if (!definition) return;
    if (definition->GetName().Length() > 0) SetName(definition->GetName());
    if (definition->GetTip() >= 0) mTip = definition->GetTip();
    if (definition->GetDecay() >= 0) mDecayRate = definition->GetDecay();
}

// Arrival and station

void VCustomer::Arrive(const std::shared_ptr<VCounter>& station, float patience) {
    if (!station) return;
    // Reset comes first so the old order, money and statics are cleared before the new patience
    // and state are set.
    Reset();
    mPatience = patience;
    mIdleCooldown = 0;
    mState = kArrived;
    mMoneyPlacedTime = 0;
    station->AttachCustomer(GetSharedAs<VCustomer>());
    // After attaching, so the customer moves to the station's customer point.
    SetStation(station);
    AddEffect(VAlphaEffect::Create(true, 1.0f, FadeTime("customer_fade_time", kCustomerFadeTime), -1.0f, 0));
    if (mBubble && mMenuSprite) {
        // Detaching first keeps the bubble from being added twice when a customer arrives again.
        DetachBubble();
        AddChild(mBubble);
        mBubble->SetAnchor("bubble_single");
        mMenuSprite->SetFrame(1);
        mBubble->Show(mMenuSprite, "menu", true);
        mBubble->SetMood(mMood);
    }
    VFloorTutorials::Get()->FireTrigger("customer_arrival", GetName());
}

void VCustomer::SetStation(const std::shared_ptr<VCounter>& station) {
    mStation = station;
    if (!station) return;
    // Without a customer point the position stays as it was.
    if (const std::shared_ptr<ZonePoint>& point = station->GetCustomerPoint()) {
        SetPosition(TVec2(static_cast<float>(point->GetX()), static_cast<float>(point->GetY())));
    }
}

void VCustomer::DetachBubble() {
    if (!mBubble) return;
    RemoveChild(std::shared_ptr<VSprite>(mBubble));
    mBubble->Clear();
}

bool VCustomer::IsFinished() const { return mState == kDone && !IsRunning(mFadeOut) && !IsRunning(mMoneyFade); }

// Per frame

void VCustomer::Update(bool paused) {
    uint32_t elapsed = GetFrameTime();
    // Patience drains only from arrival through waiting, and never while paused; served, angry and
    // paying customers keep theirs.
    if (!paused && mState >= kArrived && mState <= kWaiting) DecayPatience(elapsed);
    // The ended fade-out hides the customer and is dropped, so this runs once per leave.
    if (mFadeOut && !mFadeOut->IsActive()) {
        SetVisible(false);
        mFadeOut.reset();
    }
    if (mState == kArrived || mState == kWaiting) ScheduleIdle(elapsed);
    // The idle ends when its sprite is gone, stops playing or has finished.
    if (mIdlePlaying && !(mIdleSprite && mIdleSprite->IsPlaying(-1) && !mIdleSprite->IsFinished(-1))) StopIdle();
    ExpireMoney();
    // The pointer goes through the customer and the counter while a click
    // there would do nothing.
    AnswerPointer(IsAttendable());
    if (std::shared_ptr<VCounter> station = GetStation()) station->UpdatePointer();
    // Not the character's update: a customer does not walk.
    VSuspendable::Update(paused);
}

void VCustomer::DecayPatience(uint32_t elapsed) {
    VValueManager* values = VValueManager::Get().get();
    float modifier = values->GetReal("patience_decay_modifier", 1.0f) * values->GetReal("level_customer_decay", 1.0f);
    // At 16 ms with rate 0.001 and both modifiers 1 this takes 0.016 points; patience never goes
    // below 0.
    mPatience = std::max(0.0f, mPatience - static_cast<float>(elapsed) * mDecayRate * modifier);
    UpdateMood();
}

// The mood is the first threshold the patience exceeds: 65 passes 60 and gives mood 2. At 0 no
// threshold is exceeded, so the mood stays as it was.
void VCustomer::UpdateMood() {
    int mood = 0;
    for (int index = 0; index < static_cast<int>(std::size(kMoodThresholds)); ++index) {
        if (mPatience > kMoodThresholds[index]) {
            mood = index + 1;
            break;
        }
    }
    if (mood != 0 && mood != mMood) SetMood(mood);
    // Any state below kServed, kNotArrived included, turns angry and leaves once patience is
    // spent.
    if (mPatience <= 0 && mState < kServed) {
        mState = kAngry;
        Leave();
    }
}

void VCustomer::SetMood(int mood) {
    mMood = mood;
    if (mBubble) mBubble->SetMood(mood);
    // While she reads the menu the statics show "menu" whatever the mood.
    const char* state = mState == kOrdering ? "menu" : MoodState(mood);
    for (const auto& [name, child] : mStaticChildren) child->SetAssetState(state, "default");
}

// Idle animations

void VCustomer::ScheduleIdle(uint32_t elapsed) {
    if (mIdlePlaying) return;
    // The cooldown counts down by frame time; when it runs out an idle is tried (StartIdle may
    // refuse) and a new cooldown is drawn. Arrive sets it to 0, so the first call only draws one.
    if (mIdleCooldown > 0) {
        mIdleCooldown -= static_cast<int>(elapsed);
        if (mIdleCooldown > 0) return;
        mIdleCooldown = 0;
        StartIdle();
    }
    if (mIdleCooldown <= 0) DrawIdleCooldown();
}

void VCustomer::DrawIdleCooldown() {
    VValueManager* values = VValueManager::Get().get();
    int variance = values->GetInt("customer_idle_cooldown_var", 0);
    int base = values->GetInt("customer_idle_cooldown_base", 0);
    int half = variance / 2;
    // A variance of 1000 gives half 500, a draw from 0 to 1000, and a cooldown from base - 500 to
    // base + 500. A result of 0 or less starts an idle on the next frame.
    int drawn = half > 0 ? static_cast<int>(PlatformRandom() % static_cast<uint32_t>(2 * half + 1)) : 0;
    mIdleCooldown = base + drawn - half;
}

void VCustomer::StartIdle() {
    if (mIdlePlaying || gIdleCount >= kMaxIdling) return;
    // Moods 4 and 5 take "idle_angry". When that child is missing nothing plays, but ScheduleIdle
    // still draws the next cooldown.
    auto found = mIdleChildren.find(mMood > 3 ? "idle_angry" : "idle_happy");
    mIdleSprite = found == mIdleChildren.end() ? nullptr : found->second;
    if (!mIdleSprite) return;
    mIdleSprite->SetVisible(true);
    // Stopped first so the animation plays again from its start.
    mIdleSprite->StopAnimation(true);
    mIdleSprite->DoAnim("", false, true, 0);
    ShowStatics(false);
    mIdlePlaying = true;
    ++gIdleCount;
}

void VCustomer::StopIdle() {
    // The shared count falls only when this customer was playing, and never below 0; the sprite is
    // forgotten in every case.
    if (mIdlePlaying) {
        mIdlePlaying = false;
        for (const auto& [name, child] : mIdleChildren) {
            child->StopAnimation(true);
            child->SetVisible(false);
        }
        ShowStatics(true);
        gIdleCount = std::max(0, gIdleCount - 1);
    }
    mIdleSprite.reset();
}

void VCustomer::ShowStatics(bool visible) {
    for (const auto& [name, child] : mStaticChildren) child->SetVisible(visible);
}

void VCustomer::SetFacingAnimation(int /*index*/) {}

// Reset and resume

void VCustomer::Reset() {
    // The base asset goes back to its default state before the object's own reset.
    SetAsset("base", "default", "default");
    // Not the character's reset: a customer has no start point.
    VObject::Reset();
    for (const auto& [name, child] : mIdleChildren) {
        child->SetVisible(false);
        child->Reset();
    }
    for (const auto& [name, child] : mStaticChildren) {
        child->SetVisible(true);
        child->Reset();
    }
    UpdateMood();
    mOrder.clear();
    mCurrentItem.reset();
    mMoneyPlacedTime = 0;
    // A customer arriving again owes nothing.
    mMoneyOwed = 0;
}

bool VCustomer::OnResume() {
    // Only a customer in the ordering state makes and shows the order here; the result is true in
    // every case.
    if (mState != kOrdering) return true;
    GenerateOrder();
    mState = kWaiting;
    ShowOrder();
    SetMood(mMood);
    VFloorTutorials::Get()->FireTrigger("customer_order", GetName());
    PostOrderTips();
    return true;
}

void VCustomer::PostOrderTips() {
    std::vector<std::shared_ptr<VCarriable>> items(mOrder.begin(), mOrder.end());
    // The item wanted now is put first, so its kinds are posted first.
    if (mCurrentItem) items.insert(items.begin(), mCurrentItem);
    // The whole order's kind first, then its items' in their order.
    std::vector<TString> kinds;
    // Each kind is posted once. A two-layer chocolate and a drink give "two_items", "layers", then
    // the name of the drink item, then the chocolate's option kinds.
    auto add = [&kinds](const TString& kind) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    };
    if (items.size() > 1) add("two_items");
    for (const std::shared_ptr<VCarriable>& item : items) {
        auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
        if (!chocolate) {
            add(ItemName(item));
        } else if (chocolate->CountLayers() > 1) {
            add("layers");
        }
    }
    // Then each chocolate's options: the content has a tip for the new ones.
    for (const std::shared_ptr<VCarriable>& item : items) {
        if (auto chocolate = std::dynamic_pointer_cast<VChocolate>(item)) {
            for (const TString& kind : OptionKinds(*chocolate)) add(kind);
        }
    }
    std::shared_ptr<VFloorTutorials> tutorials = VFloorTutorials::Get();
    // Each tip is posted with this customer as what it points at.
    for (const TString& kind : kinds) tutorials->PostTrigger(kOrderKindTrigger, kind, GetShared());
}

// Pointer events

void VCustomer::OnMouseEnter() {
    VCharacter::OnMouseEnter();
    TellStation(kEventEnter);
}

void VCustomer::OnMouseLeave() {
    VCharacter::OnMouseLeave();
    TellStation(kEventLeave);
}

void VCustomer::OnClick() {
    VCharacter::OnClick();
    TellStation(kEventClick);
}

void VCustomer::TellStation(int kind) {
    std::shared_ptr<VCounter> station = GetStation();
    // No station, no event; the event carries an empty point and the station's own draw state.
    if (station) station->SendEvent(kind, TPoint(), station->GetDrawState(), 0);
}

// Leaving and paying

void VCustomer::Leave() {
    // Only a served or angry customer leaves, so a second call after the state has moved on does
    // nothing.
    if (mState != kServed && mState != kAngry) return;
    bool served = mState == kServed;
    // Money owed puts the money on the counter and stamps the time ExpireMoney measures from; with
    // nothing owed the customer is done at once.
    if (mMoneyOwed > 0) {
        PlaceMoney();
        mState = kMoneyPlaced;
        mMoneyPlacedTime = ClockNow();
    } else {
        mState = kDone;
    }
    // An existing fade-out is kept rather than restarted.
    if (!mFadeOut) {
        mFadeOut = VAlphaEffect::Create(false, 1.0f, FadeTime("customer_fade_time", kCustomerFadeTime), -1.0f, 0);
        AddEffect(mFadeOut);
    }
    VSoundManager::PlayEffect("audio/sfx/customer_leaves.ogg");
    if (!served) MarkWalkOut();
    CountDeparture(served);
}

void VCustomer::MarkWalkOut() const {
    if (VFloorScreen* screen = VFloorScreen::GetCurrent()) {
        screen->ShowLoss("customer_walked_out", GetWorldPosition() + TVec2(0, kWalkOutHeight));
    }
}

void VCustomer::PlaceMoney() {
    std::shared_ptr<VCounter> station = GetStation();
    if (!station || !mMoneySprite) return;
    // Coins from an earlier visit are removed first.
    mMoneySprite->RemoveAllChildren();
    mMoneySprite->SetAssetState(kDollar, "default");
    if (!mMoneySprite->HasAsset(kMoneyAsset)) {
        DebugLog("VCustomer::Leave: the money has no \"%s\" for coins", kMoneyAsset);
    }
    // A coin for every 8 owed, five at most.
    int coins = std::min(kMostCoins, script::truncateNumber<int>(mMoneyOwed) / 8);
    for (int index = 1; index <= coins; ++index) AddCoin(index);
    station->AddChild(mMoneySprite);
    mMoneySprite->SetPosition(station->GetMoneyPosition());
    mMoneySprite->DoAnim("", false, false, 0);
}

void VCustomer::AddCoin(int index) {
    std::shared_ptr<VObject> coin = mMoneySprite->AddChildObject(kMoneyAsset, kDollar, 0);
    if (!coin) return;
    coin->GetDrawState().color = mMoneySprite->GetDrawState().color;
    // Each coin sits 2 to 5 pixels left or right of the centre and one pixel higher per index, so
    // they stack.
    int spread = 2 + static_cast<int>(PlatformRandom() & 3);
    int side = PlatformRandom() % 2 == 0 ? -1 : 1;
    coin->SetPosition(TVec2(static_cast<float>(side * spread), static_cast<float>(-index)));
    coin->SetFlip(PlatformRandom() % 2 == 0, false);
    // The coins drop one after another.
    coin->AddEffect(VAlphaEffect::Create(true, 1.0f, kCoinFadeTime, -1.0f, kCoinDelay * index));
    coin->DoAnim("", false, false, kCoinDelay * index);
}

void VCustomer::CountDeparture(bool served) {
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    // Without a floor screen the departure counts as the story's.
    bool story = !(screen && screen->IsEndlessMode());
    VValueManager* values = VValueManager::Get().get();
    // The story's running count takes a day's served customers when the day
    // ends: a level left half played counts none of them.
    if (served) {
        values->AddToValue("served_this_level", 1, 0, false);
        if (story) values->AddToValue("served_to_bank", 1, 0, false);
        return;
    }
    values->AddToValue("angry_this_level", 1, 0, false);
    if (!story) return;
    // Unlike the level counts, this one is added with the last argument true.
    values->AddToValue("num_angry", 1, 0, true);
    CountStatistic("++TotalCustomersLost");
}

void VCustomer::CollectMoney() {
    std::shared_ptr<VCounter> station = GetStation();
    // On screen, over where the money lies.
    TVec2 point = station ? station->GetWorldPosition() + station->GetMoneyPosition() : GetWorldPosition();
    if (VFloorScreen* screen = VFloorScreen::GetCurrent()) {
        screen->AddPayment(mMoneyOwed, point + TVec2(0, -50), GetSharedAs<VCustomer>());
    }
    FadeMoney();
    VSoundManager::PlayEffect("audio/sfx/score_board.ogg");
    // Done straight away; IsFinished still waits for the money's fade to end.
    mState = kDone;
}

void VCustomer::FadeMoney() {
    if (!mMoneySprite) return;
    // The money's other effects are dropped so only this fade acts on it.
    mMoneySprite->DetachEffects();
    mMoneyFade = VAlphaEffect::Create(false, 1.0f, FadeTime("transition_time", kDefaultTransitionTime), -1.0f, 0);
    mMoneySprite->AddEffect(mMoneyFade);
}

void VCustomer::ExpireMoney() {
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    // Outside endless mode, or without placed money, the stamp is cleared so it cannot expire
    // later. A stamp of 0 means none, so money placed with no clock never expires.
    if (!(screen && screen->IsEndlessMode() && mMoneyPlacedTime != 0 && mState == kMoneyPlaced)) {
        mMoneyPlacedTime = 0;
        return;
    }
    uint32_t decay = VValueManager::Get()->GetUint("endless_money_decay", 0);
    // Unsigned subtraction keeps the elapsed time right across a clock wrap. With a decay of 0
    // money is lost as soon as a millisecond passes.
    if (decay >= ClockNow() - mMoneyPlacedTime) return;
    // Left too long: the money is lost.
    mMoneyPlacedTime = 0;
    FadeMoney();
    mState = kDone;
}

uint32_t VCustomer::ClockNow() const {
    TClock* clock = GetClock();
    // 0 without a clock, which ExpireMoney reads as no stamp.
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}
