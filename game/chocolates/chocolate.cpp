/*
 * Implements the chocolate's layer slots, decay, comparison and price. Adding a layer fills the
 * slot of its type and raises mTopLayer. A chocolate or infusion layer also shapes the chocolate:
 * the bucket goes, and the vendor rebuilds the ingredient (and, for an infusion with no chocolate
 * layer, the chocolate) on the new bar type. Each update lowers a shaped, decaying chocolate's
 * freshness by the value manager's rate and the frame time. At zero a fade starts, and the
 * chocolate expires once that fade stops running. Layer tints live in one map shared by every
 * chocolate.
 */
#include "game/chocolates/chocolate.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/chocolates/decayeffect.h"
#include "game/level/upgrademanager.h"
#include "game/assets/gameassetmanager.h"
#include "game/values/valuemanager.h"
#include "game/sprites/alphaeffect.h"
#include "graphics/animatedtexture.h"

namespace {

const char kTransparent[] = "anim/transparent";
constexpr int kChocolateDrawLayer = 2;
constexpr unsigned kChocolateFadeTime = 1000;

// The freshness at which each stage of going off begins.
constexpr float kDecayStages[] = {50.0f, 25.0f, 10.0f};
// One threshold per stage past fresh, because the stage is the count of thresholds the freshness
// has reached.
static_assert(std::size(kDecayStages) == VDecayEffect::kLastStage);

// Never decremented, so each chocolate made in the process gets a new name.
int gChocolateCount = 0;
std::map<int, TColor4f> gLayerTints;

// The quality upgrade of a priced slot, by the slot's option (the
// chocolate type for the chocolate layer), counted from 1.
const char* QualityUpgrade(int layerType) {
    switch (layerType) {
        case kIngredientLayer:
            return "kIngredientQ%i";
        case kChocolateLayer:
            return "kMixerQ%i";
        case kInfusionLayer:
            return "kInfusionQ%i";
        default:
            return "kToppingQ%i";
    }
}

}  // namespace

std::shared_ptr<VChocolate> VChocolate::Create(const std::shared_ptr<VChocolateVendor>& vendor) {
    auto chocolate = std::make_shared<VChocolate>(vendor);
    Adopt(chocolate);
    std::shared_ptr<TAnimatedTexture> texture = VAssetManager::Get()->GetAnimatedTexture(kTransparent);
    // Falls back to the texture cache when the asset manager has no such animation.
    chocolate->SetAnimation(texture ? texture : TAnimatedTexture::Get(kTransparent));
    return chocolate;
}

VChocolate::VChocolate(const std::shared_ptr<VChocolateVendor>& vendor)
    : VCarriable(TString::Format("chocolate_%i", ++gChocolateCount), "chocolate", kChocolateDrawLayer, 1),
      mVendor(vendor) {}

VChocolate::~VChocolate() = default;

bool VChocolate::IsSlot(int layerType, const char* operation) {
    if (layerType >= 0 && layerType < kSlots) return true;
    // One flag for every operation and every chocolate: only the first refusal in the process is
    // logged.
    static bool logged = false;
    if (!logged) {
        DebugLog("VChocolate::%s: layer type %i is none of the five; refused (further refusals are not logged)",
                 operation, layerType);
        logged = true;
    }
    return false;
}

std::shared_ptr<VChocolateLayer> VChocolate::GetSlot(int layerType) const {
    return layerType >= 0 && layerType < kSlots ? mSlots[layerType] : nullptr;
}

// Decay

void VChocolate::Update(bool paused) {
    Decay(paused);
    VCarriable::Update(paused);
}

void VChocolate::Decay(bool paused) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    float rate = values->GetReal("chocolate_decay_rate", 0.0f);
    // Freshness at or below zero returns early, so the fade below is made once, on the frame
    // freshness first reaches zero. A rate of zero or less turns decay off.
    if (paused || IsUnshaped() || mFreshness <= 0 || rate <= 0 || !mDecaying) return;
    // With a rate of 0.005 and a frame time of 20, freshness drops 0.1 a frame, reaching zero from
    // 100 after 1000 frames.
    mFreshness -= rate * static_cast<float>(GetFrameTime());
    ShowDecayStage();
    if (mFreshness > 0) return;
    unsigned fadeTime = values->GetUint("chocolate_fade_time", kChocolateFadeTime);
    // The setting is unsigned but the effect takes an int, so 3000000000 is clamped to 2147483647.
    mFade = VAlphaEffect::Create(false, 1.0f, static_cast<int>(std::min(fadeTime, 0x7FFFFFFFu)), -1.0f, 0);
    AddEffect(mFade);
    values->AddToValue("decayed_this_level", 1.0f, 0.0f, false);
}

int VChocolate::GetDecayStage() const {
    // Freshness 30 meets only the 50 threshold, giving stage 1; freshness 8 meets all three,
    // giving stage 3.
    return static_cast<int>(std::count_if(std::begin(kDecayStages), std::end(kDecayStages),
                                          [this](float stage) { return mFreshness <= stage; }));
}

void VChocolate::ShowDecayStage() {
    int stage = GetDecayStage();
    if (stage == VDecayEffect::kFresh) return;
    // The look is made lazily at the first stage past fresh and reused for every later stage.
    if (!mDecayLook) {
        mDecayLook = VDecayEffect::Create();
        AddEffect(mDecayLook);
    }
    mDecayLook->SetStage(stage);
}

void VChocolate::DetachEffects() {
    // Its decay goes on wherever it is held.
    std::shared_ptr<VSpriteEffect> kept[] = {mDecayLook, mFade};
    // Taken out so the base's detach leaves them alone, then added back; the members keep pointing
    // at them throughout.
    for (const std::shared_ptr<VSpriteEffect>& effect : kept) {
        if (effect) RemoveEffect(effect);
    }
    VCarriable::DetachEffects();
    for (const std::shared_ptr<VSpriteEffect>& effect : kept) {
        if (effect) AddEffect(effect);
    }
}

bool VChocolate::IsGone() const {
    // A chocolate with no fade yet counts as gone on freshness alone.
    return mFreshness <= 0 && (!mFade || !mFade->IsActive());
}

// Layers

bool VChocolate::CanAddLayer(int layerType) const {
    if (!IsSlot(layerType, "CanAddLayer")) return false;
    // An infusion needs nothing above the bucket; a topping needs something above the ingredient
    // and no topping yet. Every other type needs each present layer to be of a lower type.
    switch (layerType) {
        case kInfusionLayer:
            return mTopLayer <= kBucketLayer;
        case kToppingLayer:
            return mTopLayer > kIngredientLayer && mTopLayer < kToppingLayer;
        default:
            return mTopLayer < layerType;
    }
}

void VChocolate::AddLayer(const std::shared_ptr<VChocolateLayer>& layer) {
    if (!layer) return;
    int type = layer->GetLayerType();
    if (!IsSlot(type, "AddLayer")) return;
    TColor4f tint;
    if (GetLayerTint(type, tint)) layer->GetDrawState().color = tint;
    // A layer already in that slot is removed as a child before the new one takes its place.
    ClearSlot(type);
    AddChild(layer);
    mSlots[type] = layer;
    // Adding a lower type never lowers the top layer.
    mTopLayer = std::max(mTopLayer, type);
    if (mTopLayer > kIngredientLayer) SetKind(1);
    if (type == kChocolateLayer || type == kInfusionLayer) Shape(*layer);
}

void VChocolate::Shape(const VChocolateLayer& layer) {
    // The nested MakeLayer calls go through AddLayer, so a chocolate layer made for an infusion
    // shapes the chocolate itself first, with the same bar type.
    ClearSlot(kBucketLayer);
    if (mIngredient >= 0) MakeLayer(layer.GetBarType(), kIngredientLayer, mIngredient);
    if (layer.GetLayerType() == kInfusionLayer && !mSlots[kChocolateLayer]) {
        MakeLayer(layer.GetBarType(), kChocolateLayer, mChocolateType);
    }
    mShape = layer.GetBarType();
}

void VChocolate::ClearSlot(int layerType) {
    if (std::shared_ptr<VChocolateLayer> old = mSlots[layerType]) {
        // RemoveChild takes a sprite pointer, hence the conversion.
        RemoveChild(std::shared_ptr<VSprite>(old));
        mSlots[layerType].reset();
    }
}

std::shared_ptr<VChocolateLayer> VChocolate::MakeLayer(int barType, int layerType, int option) {
    if (!mVendor) return nullptr;
    std::shared_ptr<VChocolateLayer> layer = mVendor->MakeLayer(barType, layerType, option);
    if (!layer) return nullptr;
    layer->Reset();
    AddLayer(layer);
    return layer;
}

void VChocolate::RemoveLayer(int layerType) {
    if (!IsSlot(layerType, "RemoveLayer")) return;
    ClearSlot(layerType);
    while (mTopLayer >= 0 && !mSlots[mTopLayer]) --mTopLayer;
}

std::shared_ptr<VObject> VChocolate::SetIngredient(int option) {
    mIngredient = option;
    mTopLayer = kIngredientLayer;
    std::shared_ptr<VChocolateLayer> bucket = mSlots[kBucketLayer];
    std::shared_ptr<VObject> icon = bucket ? bucket->GetChildObject("icon") : nullptr;
    // The overlay goes under the bucket's "icon" child, so there is none without a bucket or icon.
    return icon ? icon->AddChildObject("overlay", TString::Format("option_%i", option), 0) : nullptr;
}

// Comparing

bool VChocolate::SameSlots(const VChocolate& other, int count) const {
    for (int slot = 0; slot < count; ++slot) {
        const std::shared_ptr<VChocolateLayer>& theirs = other.mSlots[slot];
        // Their filled slot is compared with ours through Equals; their empty slot requires ours
        // to be empty too.
        if (theirs ? !theirs->Equals(mSlots[slot]) : mSlots[slot] != nullptr) return false;
    }
    return true;
}

bool VChocolate::SameLayers(const std::shared_ptr<VChocolate>& other) const {
    return other && SameSlots(*other, kSlots);
}

bool VChocolate::ExtendsWith(const std::shared_ptr<VChocolate>& other, int count, int option) const {
    // The slot after the compared ones must exist.
    if (!other || option < 0 || count < 1 || count >= kSlots) return false;
    return SameSlots(*other, count) && mSlots[count] && mSlots[count]->GetOption() == option;
}

int VChocolate::CountLayers() const {
    // Counting starts at the ingredient slot, so the bucket is left out.
    return static_cast<int>(std::count_if(mSlots.begin() + kIngredientLayer, mSlots.end(),
                                          [](const auto& layer) { return layer != nullptr; }));
}

bool VChocolate::IsUnshaped() const {
    return mTopLayer < kChocolateLayer;
}

// Price and description

float VChocolate::GetPrice() const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    float modifier = values->GetReal("layer_quality_modifier", 1.0f);
    float layerPrice = values->GetReal("layer_price", 0.0f);
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    float price = 0;
    for (int slot = kIngredientLayer; slot < kSlots; ++slot) {
        const std::shared_ptr<VChocolateLayer>& layer = mSlots[slot];
        if (!layer) continue;
        price += layerPrice;
        // Upgrades count from 1, so a milk chocolate layer (type 1) checks "kMixerQ2".
        int quality = (slot == kChocolateLayer ? mChocolateType : layer->GetOption()) + 1;
        if (upgrades->IsUpgradeOwned(TString::Format(QualityUpgrade(slot), quality), "station")) {
            // With layer_price 10 and modifier 1, three layers with one upgraded cost 40.
            price += layerPrice * modifier;
        }
    }
    return price;
}

TString VChocolate::Describe() const {
    static const char* const kTypes[] = {"dark", "milk", "white"};
    static const char* const kShapes[] = {",bar", ",truffle", ",novelty", ",infusion"};
    TString text = "(";
    // A part appears only when it is set and has a name, so an unknown type or shape is left out.
    if (mChocolateType >= 0 && mChocolateType < 3) text += kTypes[mChocolateType];
    if (mIngredient >= 0) text += TString::Format(",ingredient:%i", mIngredient);
    if (mShape >= 0 && mShape < 4) text += kShapes[mShape];
    if (mSlots[kInfusionLayer]) text += TString::Format(",filling:%i", mSlots[kInfusionLayer]->GetOption());
    if (mSlots[kToppingLayer]) text += TString::Format(",topping:%i", mSlots[kToppingLayer]->GetOption());
    return text + ")";
}

// Tints

void VChocolate::SetLayerTint(int layerType, const TColor4f& colour) {
    // Only layers added afterwards take the tint; layers already on chocolates keep their colour.
    gLayerTints[layerType] = colour;
}

bool VChocolate::GetLayerTint(int layerType, TColor4f& colour) {
    auto found = gLayerTints.find(layerType);
    if (found == gLayerTints.end()) return false;
    colour = found->second;
    return true;
}

void VChocolate::ClearLayerTints() {
    gLayerTints.clear();
}
