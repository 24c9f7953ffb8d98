/*
 * Keeps a level's layer prototypes and draws customer orders from them. Load stores one prototype
 * per bar type, layer type and option. UpdateAvailability turns owned station upgrades into
 * orderable shapes and, per shape and layer type, options. AddDisplayed and RemoveDisplayed track
 * the values the shelves show. CreateOrderChocolate picks a shape and each layer's option, first
 * from the shelves by a weighted roll and otherwise from what is orderable, then copies the
 * matching prototype, with the shape serving as the bar-type key. Without UpdateAvailability,
 * random draws find no options.
 */
#include "game/chocolates/chocolatevendor.h"

#include <iterator>

#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/upgrademanager.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/random/gamerandom.h"

namespace {

// Shapes run 0 to 3 and options 0 to 2, matching upgrade suffixes 1 to 3.
constexpr int kShapeCount = 4;
constexpr int kOptionCount = 3;

// The named weights of the display keys, as percentages.
const char* const kInfluenceWeights[] = {"display_influence_mix", "display_influence_ingredient",
                                         "display_influence_shape", "display_influence_infusion",
                                         "display_influence_topping"};

// The station upgrades "<name><option + 1>" that offer an option of a
// layer type, for every shape or for the infusion shape only.
struct OptionUpgrade {
    const char* name;
    int layerType;
    bool infusionOnly;
};
constexpr OptionUpgrade kOptionUpgrades[] = {
    {"kMixer%i", kChocolateLayer, false},
    {"kIngredient%i", kIngredientLayer, false},
    {"kTopping%i", kToppingLayer, false},
    {"kInfusion%i", kInfusionLayer, true},
};

bool IsNumberedStationOwned(VUpgradeManager& upgrades, const char* format, int number) {
    // The format is filled with the number, so "kPress%i" with 2 gives "kPress2", which is looked
    // up among the "station" upgrades.
    return upgrades.IsUpgradeOwned(TString::Format(format, number), "station");
}

void Mark(std::set<int>& values, int value, bool present) {
    // Erasing as well as inserting lets an upgrade no longer owned drop its value on the next
    // update.
    if (present) {
        values.insert(value);
    } else {
        values.erase(value);
    }
}

}  // namespace

std::shared_ptr<VChocolateVendor> VChocolateVendor::Create() {
    // A plain new is used because the constructor is private, which make_shared cannot reach.
    return std::shared_ptr<VChocolateVendor>(new VChocolateVendor());
}

// Prototypes

void VChocolateVendor::Load(const TLuaTable* chocolates) {
    // All four collections are emptied before the null check, so a null table leaves a vendor with
    // nothing to make, order or show.
    mPrototypes.clear();
    mOptions.clear();
    mShapes.clear();
    mDisplayed.clear();
    if (!chocolates) return;
    int count = chocolates->GetCount();
    // Lua arrays run from 1 to the count.
    for (int index = 1; index <= count; ++index) {
        std::unique_ptr<TLuaTable> entry(chocolates->GetTableAt(index));
        if (!entry) {
            DebugLog("VChocolateVendor: \"chocolates\" entry %i is no table; skipped", index);
            continue;
        }
        LoadEntry(std::move(entry), index);
    }
}

void VChocolateVendor::LoadEntry(std::unique_ptr<TLuaTable> entry, int index) {
    const char* const keys[] = {"barType", "layerType", "option"};
    int values[std::size(keys)];
    for (size_t key = 0; key < std::size(keys); ++key) {
        // A key that is absent or no number reads as -1 and the prototype is stored under -1 at
        // that level; a bucket with no bar type, for one, lands at bar -1, where MakeChocolateIcon
        // looks.
        if (!VChocolateLayer::ReadKey(*entry, keys[key], values[key])) {
            DebugLog("VChocolateVendor: \"chocolates\" entry %i: \"%s\" is no number; read as absent", index,
                     keys[key]);
        }
    }
    std::shared_ptr<VChocolateLayer> layer = VChocolateLayer::Create(0, -1, -1);
    // The layer reads the same three keys again from the style; release passes ownership of the
    // table to the style.
    layer->Load(VLuaStyle::Create(entry.release(), nullptr));
    layer->PreloadAssets("all", "all", true);
    // A later entry with the same three keys replaces the earlier prototype.
    mPrototypes[values[0]][values[1]][values[2]] = layer;
}

std::shared_ptr<VChocolateLayer> VChocolateVendor::MakeLayer(int barType, int layerType, int option) const {
    // Each of the three map levels must hold its key, or the result is null.
    auto bar = mPrototypes.find(barType);
    if (bar == mPrototypes.end()) return nullptr;
    auto type = bar->second.find(layerType);
    if (type == bar->second.end()) return nullptr;
    auto prototype = type->second.find(option);
    if (prototype == type->second.end()) return nullptr;
    // CopyTo overwrites the placeholder values, and Reset runs on the fresh copy only.
    std::shared_ptr<VChocolateLayer> layer = VChocolateLayer::Create(0, -1, -1);
    prototype->second->CopyTo(layer);
    layer->Reset();
    return layer;
}

// Layer counts and availability

void VChocolateVendor::SetMaxLayers(int layers) {
    // A value of 0, for instance, becomes 1.
    mMaxLayers = std::clamp(layers, 1, VChocolateSpec::kMostLayers);
}

void VChocolateVendor::SetEndlessLayers(float minutes) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // The three-layer mark is tested first and wins. A missing value reads as 0, so with both
    // missing any non-negative minutes give 3. With marks of 10 and 5, 7 minutes give 2 and 4
    // minutes give 1.
    if (values->GetReal("endless_three_layers", 0.0f) <= minutes) {
        mMaxLayers = 3;
    } else if (minutes >= values->GetReal("endless_two_layers", 0.0f)) {
        mMaxLayers = 2;
    } else {
        mMaxLayers = 1;
    }
}

void VChocolateVendor::UpdateAvailability() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    for (const OptionUpgrade& row : kOptionUpgrades) {
        for (int option = 0; option < kOptionCount; ++option) {
            bool owned = IsNumberedStationOwned(*upgrades, row.name, option + 1);
            // Infusion rows mark only the shapes from kInfusionShape to the last; the other rows
            // mark every shape. The sets are created even when nothing is owned.
            for (int shape = row.infusionOnly ? kInfusionShape : 0; shape < kShapeCount; ++shape) {
                Mark(mOptions[shape][row.layerType], option, owned);
            }
        }
    }
    // Shapes below kInfusionShape come from presses numbered one higher, so owning "kPress1" and
    // "kPress3" gives shapes 0 and 2.
    for (int shape = 0; shape < kInfusionShape; ++shape) {
        Mark(mShapes, shape, IsNumberedStationOwned(*upgrades, "kPress%i", shape + 1));
    }
    // The infusion shape comes with "kInfusion1", the same upgrade that offers infusion option 0.
    Mark(mShapes, kInfusionShape, IsNumberedStationOwned(*upgrades, "kInfusion%i", 1));
}

const std::set<int>& VChocolateVendor::GetOptions(int shape, int layerType) const {
    // A shared empty set stands for an unknown shape or layer type, so a reference can be returned
    // either way.
    static const std::set<int> kNone;
    auto byShape = mOptions.find(shape);
    if (byShape == mOptions.end()) return kNone;
    auto options = byShape->second.find(layerType);
    return options != byShape->second.end() ? options->second : kNone;
}

bool VChocolateVendor::IsOrderable(const std::shared_ptr<VChocolate>& chocolate) const {
    if (!chocolate || mShapes.count(chocolate->GetShape()) == 0) return false;
    // Slots below kIngredientLayer are not checked, an empty slot passes, and the slot index
    // serves as the layer type.
    for (int slot = kIngredientLayer; slot < VChocolate::kSlots; ++slot) {
        std::shared_ptr<VChocolateLayer> layer = chocolate->GetSlot(slot);
        if (layer && GetOptions(chocolate->GetShape(), slot).count(layer->GetOption()) == 0) return false;
    }
    return true;
}

// Display shelves

std::map<int, int> VChocolateVendor::ShownValues(const VChocolate& chocolate) {
    std::map<int, int> shown;
    // Unshaped chocolates show nothing, so adding or removing one leaves the shelves unchanged.
    if (chocolate.IsUnshaped()) return shown;
    // Both mix and shape need the chocolate layer.
    if (chocolate.GetSlot(kChocolateLayer)) {
        shown[kShownMix] = chocolate.GetChocolateType();
        shown[kShownShape] = chocolate.GetShape();
    }
    const std::pair<int, int> optionKeys[] = {
        {kIngredientLayer, kShownIngredient}, {kInfusionLayer, kShownInfusion}, {kToppingLayer, kShownTopping}};
    for (const auto& [slot, key] : optionKeys) {
        if (std::shared_ptr<VChocolateLayer> layer = chocolate.GetSlot(slot)) shown[key] = layer->GetOption();
    }
    return shown;
}

void VChocolateVendor::AddDisplayed(const std::shared_ptr<VChocolate>& chocolate) {
    if (!chocolate) return;
    // A value shown by several chocolates is held once, with no count.
    for (const auto& [key, value] : ShownValues(*chocolate)) mDisplayed[key].insert(value);
}

void VChocolateVendor::RemoveDisplayed(const std::shared_ptr<VChocolate>& chocolate) {
    if (!chocolate) return;
    for (const auto& [key, value] : ShownValues(*chocolate)) mDisplayed[key].erase(value);
}

void VChocolateVendor::ClearDisplayed() {
    mDisplayed.clear();
}

const std::set<int>& VChocolateVendor::GetDisplayed(int key) const {
    static const std::set<int> kNone;
    auto found = mDisplayed.find(key);
    return found != mDisplayed.end() ? found->second : kNone;
}

// Drawing an order

int VChocolateVendor::PickOne(const std::set<int>& values) {
    auto chosen = values.begin();
    // The set must not be empty, since the modulo divides by its size. From {2, 5, 7}, a draw of
    // 10 gives 10 % 3 = 1, the value 5.
    std::advance(chosen, PlatformRandom() % values.size());
    return *chosen;
}

int VChocolateVendor::DisplayInfluence(int key, int fallback) {
    const std::set<int>& shown = GetDisplayed(key);
    if (shown.empty()) return fallback;
    // The roll runs 0 to 100 against a weight in percent. A weight of 30 takes a shown value on
    // rolls 0 to 30, 31 chances in 101. A missing weight reads as 0 and still takes one on a roll
    // of 0.
    int roll = static_cast<int>(PlatformRandom() % 101);
    float weight = VValueManager::Get()->GetReal(kInfluenceWeights[key], 0.0f);
    return static_cast<float>(roll) <= weight ? PickOne(shown) : fallback;
}

std::shared_ptr<VChocolateLayer> VChocolateVendor::MakeRandomLayer(int shape, int layerType) {
    // Other layer types serve directly as display keys; the chocolate layer's shelf value is its
    // mix.
    int option = DisplayInfluence(layerType == kChocolateLayer ? kShownMix : layerType, -1);
    if (option < 0) {
        const std::set<int>& options = GetOptions(shape, layerType);
        // A negative shelf result falls back to the orderable options. With none, -1 is looked up,
        // which finds a layer only if a prototype sits under option -1.
        option = options.empty() ? -1 : PickOne(options);
    }
    // The shape is the bar-type key of the prototypes.
    return MakeLayer(shape, layerType, option);
}

std::shared_ptr<VChocolate> VChocolateVendor::CreateOrderChocolate(const VChocolateSpec& spec) {
    if (spec.kind != 0) return nullptr;
    std::shared_ptr<VChocolate> chocolate = VChocolate::Create(shared_from_this());
    int budget = spec.layers;
    // With no count given, the order gets 1 to mMaxLayers layers; for 3, 1 + draw % 3 gives 1, 2
    // or 3.
    if (budget < 1) budget = mMaxLayers < 2 ? 1 : 1 + static_cast<int>(PlatformRandom() % mMaxLayers);

    // A shape on display may stand in even for one the order fixes.
    int shape = spec.shape == kInfusionShape ? spec.shape : DisplayInfluence(kShownShape, spec.shape);
    // The shelf may also replace kAnyShape. Only when it does not is an owned shape drawn, or -1
    // used when none is owned.
    if (shape == VChocolateSpec::kAnyShape) shape = mShapes.empty() ? -1 : PickOne(mShapes);

    if (spec.mix < 0) {
        chocolate->AddLayer(MakeRandomLayer(shape, kChocolateLayer));
    } else {
        chocolate->MakeLayer(shape, kChocolateLayer, DisplayInfluence(kShownMix, spec.mix));
    }
    // Of the chocolate its layer is, as a made one is of its mixer's.
    if (std::shared_ptr<VChocolateLayer> body = chocolate->GetSlot(kChocolateLayer)) {
        // With no chocolate layer, the chocolate type is left as it was.
        chocolate->SetChocolateType(body->GetOption());
    }
    // The layer is spent whether or not a chocolate layer was made.
    --budget;

    // The layers the order mentions come whatever the budget.
    for (int type = kIngredientLayer; type <= kToppingLayer; ++type) {
        int wanted = spec.options[type];
        // The chocolate layer was made above, so it is passed over if it falls in this range.
        if (type == kChocolateLayer || wanted == VChocolateSpec::kNotMentioned) {
            // Every infusion shape carries an infusion.
            if (type == kInfusionLayer && shape == kInfusionShape) {
                chocolate->AddLayer(MakeRandomLayer(shape, type));
                // The layer is spent even when no infusion prototype was found.
                --budget;
            }
            continue;
        }
        // Infusions only in the infusion shape, and no ingredient in it.
        if ((type == kInfusionLayer && shape != kInfusionShape) || (type == kIngredientLayer && shape == kInfusionShape)) {
            continue;
        }
        std::shared_ptr<VChocolateLayer> layer;
        // A negative wanted value asks for any option. A set value may still give way to a shelf
        // value.
        if (wanted < 0) {
            layer = MakeRandomLayer(shape, type);
            chocolate->AddLayer(layer);
        } else {
            layer = chocolate->MakeLayer(shape, type, DisplayInfluence(type, wanted));
        }
        // Only a made layer costs budget. The budget can go below zero, since mentioned layers
        // ignore it.
        if (layer) --budget;
    }

    // The budget left buys an ingredient, a topping, or, for one layer, either.
    if (budget < 1) return chocolate;
    bool anyTopping = spec.options[kToppingLayer] < 0;
    if (spec.options[kIngredientLayer] < 0 && shape != kInfusionShape) {
        // With one layer left and any topping allowed, an odd draw (half the time) buys the
        // topping instead of the ingredient. With two or more left, both are bought.
        bool toppingInstead = budget < 2 && anyTopping && PlatformRandom() % 2 == 1;
        if (!toppingInstead) {
            chocolate->AddLayer(MakeRandomLayer(shape, kIngredientLayer));
            --budget;
        }
    }
    if (budget >= 1 && anyTopping) chocolate->AddLayer(MakeRandomLayer(shape, kToppingLayer));
    return chocolate;
}

// Icons

std::shared_ptr<VChocolate> VChocolateVendor::MakeChocolateIcon(int chocolateType, bool decaying) {
    std::shared_ptr<VChocolate> chocolate = VChocolate::Create(shared_from_this());
    chocolate->SetDecaying(decaying);
    // The bucket prototype sits at bar -1, option 0. Without it, the chocolate comes back with no
    // layer.
    std::shared_ptr<VChocolateLayer> bucket = MakeLayer(-1, kBucketLayer, 0);
    if (!bucket) return chocolate;
    chocolate->AddLayer(bucket);
    chocolate->SetChocolateType(chocolateType);
    if (std::shared_ptr<VObject> icon = bucket->GetChildObject("icon")) {
        icon->SetVisible(true);
        // Chocolate type 2, for example, shows the asset "option_2".
        icon->SetAsset("choc", TString::Format("option_%i", chocolateType), "default");
    }
    return chocolate;
}
