// Chocolates: the stages from bucket to topping, removing and comparing
// layers, layer types outside the slots, decay with its stages and fading,
// the price and the layer tints.
#include "game/chocolates/chocolate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/chocolates/chocolatelayer.h"
#include "game/chocolates/decayeffect.h"
#include "game/sprites/alphaeffect.h"
#include "graphics/animatedtexture.h"
#include "tests/chocolates/chocolatetesting.h"

namespace {

using Step = std::function<void(VChocolate&)>;

// The bucket has no shape, so it is made with bar -1; it fills slot 0 and shows as "-1/0".
Step Bucket() {
    return [](VChocolate& c) { c.MakeLayer(-1, kBucketLayer, 0); };
}
// Describe names the types as 0 dark, 1 milk and 2 white. Shaping reads this type for the body:
// the white infusion case gets a body of option 2.
Step Mix(int type) {
    return [type](VChocolate& c) { c.SetChocolateType(type); };
}
// With a bucket, the option is only marked on the bucket's icon. The ingredient layer itself is
// made when the chocolate is shaped.
Step Ingredient(int option) {
    return [option](VChocolate& c) { c.SetIngredient(option); };
}
// Goes through MakeLayer, so a bar the vendor has no prototype for adds nothing.
Step Layer(int bar, int type, int option) {
    return [=](VChocolate& c) { c.MakeLayer(bar, type, option); };
}
// The layer type doubles as the slot index: bucket 0, ingredient 1, chocolate 2, infusion 3,
// topping 4.
Step Remove(int type) {
    return [type](VChocolate& c) { c.RemoveLayer(type); };
}

class ChocolateTest : public ChocolatesTest {
protected:
    // Applies the steps in order to one chocolate from the fixture's vendor. Order matters: the
    // type and the ingredient must be set before the shaping layer that makes their layers again.
    std::shared_ptr<VChocolate> Made(const std::vector<Step>& steps) {
        auto chocolate = VChocolate::Create(vendor);
        for (const Step& step : steps) step(*chocolate);
        return chocolate;
    }

    // A shaped milk bar with an ingredient and a topping, on the scene and decaying.
    std::shared_ptr<VChocolate> DecayingBar() {
        // Bar shape 0, milk body, ingredient 0, chocolate option 1 and topping 2. This fills slots
        // 1, 2 and 4 and replaces the bucket.
        auto chocolate = Made({Bucket(), Mix(1), Ingredient(0), Layer(0, kChocolateLayer, 1),
                               Layer(0, kToppingLayer, 2)});
        // Decaying is set and the sprite is added to the manager before the first frame runs.
        chocolate->SetDecaying(true);
        manager->AddSprite(chocolate);
        // The first update only starts the chocolate's frame time.
        Frame(chocolate);
        return chocolate;
    }
};

TEST_F(ChocolateTest, ANewChocolateIsAnEmptyFreshCarriableOnTheTransparentAnimation) {
    // The transparent animation is written before any chocolate is created, because Create looks
    // it up as the new chocolate's texture.
    WriteImage("anim/transparent.png", 1, 1, 0);
    WriteAsset("anim/transparent.xml",
               "<sequence name=\"transparent\"><img name=\"transparent.png\" w=\"1\" h=\"1\"/>"
               "<framelist><frame x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></framelist></sequence>");
    // The second chocolate has no vendor, yet it still takes the next name number.
    auto first = VChocolate::Create(vendor);
    auto second = VChocolate::Create(nullptr);
    std::string firstName = first->GetName().c_str();
    ASSERT_EQ(firstName.rfind("chocolate_", 0), 0u);
    // The number starts after the 10 characters of "chocolate_". The second name must be that
    // number plus one, so each Create advances a counter shared by all chocolates.
    EXPECT_EQ(std::string(second->GetName().c_str()), "chocolate_" + std::to_string(std::stoi(firstName.substr(10)) + 1));
    EXPECT_STREQ(first->GetType().c_str(), "chocolate");
    EXPECT_EQ(first->GetKind(), 1);
    EXPECT_EQ(first->GetLayer(), 2);
    EXPECT_EQ(first->GetTexture(), TAnimatedTexture::Get("anim/transparent"));
    ASSERT_NE(first->GetTexture(), nullptr);
    // An empty chocolate reports -1 for its top, shape, ingredient and type, and starts at
    // freshness 100.
    EXPECT_EQ(first->GetTopLayer(), -1);
    EXPECT_EQ(first->GetShape(), -1);
    EXPECT_EQ(first->GetIngredient(), -1);
    EXPECT_EQ(first->GetChocolateType(), -1);
    EXPECT_FLOAT_EQ(first->GetFreshness(), 100.0f);
    EXPECT_FALSE(first->IsDecaying());
    EXPECT_EQ(first->GetVendor(), vendor);
    EXPECT_FALSE(first->IsExpired());
}

// Slots writes each of the five slots as "bar/option", or "-" when empty. Top is the highest stage
// reached, and count leaves the bucket out: "a bucket" counts 0, while "pressed into a bar" counts
// slots 1 and 2.
TEST_F(ChocolateTest, StagesFromBucketToTopping) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* slots;
        int top;
        int shape;
        int count;
        const char* description;
    } cases[] = {
        {"nothing", {}, "- - - - -", -1, -1, 0, "()"},
        {"a bucket", {Bucket(), Mix(0)}, "-1/0 - - - -", 0, -1, 0, "(dark)"},
        {"an ingredient marked on the bucket", {Bucket(), Mix(0), Ingredient(1)}, "-1/0 - - - -", 1, -1, 0,
         "(dark,ingredient:1)"},
        // Shaping replaces the bucket and makes the ingredient again for the bar.
        {"pressed into a bar", {Bucket(), Mix(0), Ingredient(1), Layer(0, kChocolateLayer, 0)}, "- 0/1 0/0 - -", 2,
         0, 2, "(dark,ingredient:1,bar)"},
        // An infusion brings the chocolate body of the chocolate type along.
        {"infused", {Bucket(), Mix(2), Layer(3, kInfusionLayer, 1)}, "- - 3/2 3/1 -", 3, 3, 2,
         "(white,infusion,filling:1)"},
        {"infused with an ingredient", {Bucket(), Mix(2), Ingredient(0), Layer(3, kInfusionLayer, 1)},
         "- 3/0 3/2 3/1 -", 3, 3, 3, "(white,ingredient:0,infusion,filling:1)"},
        {"a milk truffle with a topping",
         {Bucket(), Mix(1), Ingredient(2), Layer(1, kChocolateLayer, 1), Layer(1, kToppingLayer, 0)},
         "- 1/2 1/1 - 1/0", 4, 1, 3, "(milk,ingredient:2,truffle,topping:0)"},
        // Removing a layer lowers the top to the highest layer left.
        {"the topping taken off",
         {Bucket(), Mix(1), Layer(1, kChocolateLayer, 1), Layer(1, kToppingLayer, 0), Remove(kToppingLayer)},
         "- - 1/1 - -", 2, 1, 1, "(milk,truffle)"},
        {"the body taken from an infusion", {Bucket(), Mix(0), Layer(3, kInfusionLayer, 2), Remove(kChocolateLayer)},
         "- - - 3/2 -", 3, 3, 1, "(dark,infusion,filling:2)"},
        {"everything taken off", {Bucket(), Remove(kToppingLayer), Remove(kBucketLayer)}, "- - - - -", -1, -1, 0,
         "()"},
        // A layer the vendor has no prototype for is not there.
        {"a missing prototype", {Layer(7, kChocolateLayer, 0)}, "- - - - -", -1, -1, 0, "()"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto chocolate = Made(test.steps);
        EXPECT_EQ(Slots(*chocolate), test.slots);
        EXPECT_EQ(chocolate->GetTopLayer(), test.top);
        EXPECT_EQ(chocolate->GetShape(), test.shape);
        EXPECT_EQ(chocolate->CountLayers(), test.count);
        EXPECT_STREQ(chocolate->Describe().c_str(), test.description);
        // The layers are the chocolate's children, and nothing else is.
        size_t layers = 0;
        for (int slot = 0; slot < VChocolate::kSlots; ++slot) {
            if (std::shared_ptr<VChocolateLayer> layer = chocolate->GetSlot(slot)) {
                ++layers;
                EXPECT_EQ(layer->GetOwner(), chocolate);
            }
        }
        EXPECT_EQ(chocolate->GetChildList().size(), layers);
    }
}

// The five characters stand for bucket, ingredient, chocolate, infusion and topping. An empty
// chocolate takes anything but a topping; after an ingredient only a body may follow; a shaped or
// infused one takes only its topping; a topped one takes nothing.
TEST_F(ChocolateTest, EachStageAcceptsOnlyTheNextLayers) {
    // CanAddLayer for the layer types 0 to 4, as "+" or "-".
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* accepts;
    } cases[] = {
        {"empty", {}, "++++-"},
        {"bucket", {Bucket()}, "-+++-"},
        {"ingredient", {Bucket(), Ingredient(0)}, "--+--"},
        {"shaped", {Bucket(), Ingredient(0), Layer(0, kChocolateLayer, 0)}, "----+"},
        {"infused", {Bucket(), Layer(3, kInfusionLayer, 0)}, "----+"},
        {"topped", {Bucket(), Layer(2, kChocolateLayer, 0), Layer(2, kToppingLayer, 0)}, "-----"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto chocolate = Made(test.steps);
        std::string accepts;
        for (int type = 0; type < VChocolate::kSlots; ++type) accepts += chocolate->CanAddLayer(type) ? "+" : "-";
        EXPECT_EQ(accepts, test.accepts);
    }
}

// The types 7, -1 and 5 fall outside slots 0 to 4. Adding, removing or looking them up must leave
// the slots, the top and the single child as they were.
TEST_F(ChocolateTest, LayerTypesOutsideTheSlotsAreRefusedAndLoggedOnce) {
    auto chocolate = Made({Bucket(), Layer(0, kChocolateLayer, 1)});
    auto other = Made({Bucket(), Layer(0, kChocolateLayer, 1)});
    const std::string before = Slots(*chocolate);
    for (int type : {7, -1, 5}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(chocolate->CanAddLayer(type));
        chocolate->AddLayer(VChocolateLayer::Create(type, 0, 0));
        chocolate->RemoveLayer(type);
        EXPECT_FALSE(chocolate->GetSlot(type));
    }
    // A count of 5 or 7 names no slot, so ExtendsWith is false.
    for (int count : {5, 7}) EXPECT_FALSE(chocolate->ExtendsWith(other, count, 1));
    EXPECT_EQ(Slots(*chocolate), before);
    EXPECT_EQ(chocolate->GetTopLayer(), kChocolateLayer);
    EXPECT_EQ(chocolate->GetChildList().size(), 1u);
    // The refusal may be logged at most once across all these calls.
    EXPECT_LE(log.Count("none of the five; refused"), 1u);
}

TEST_F(ChocolateTest, AChocolateWithoutVendorMakesNoLayers) {
    auto chocolate = VChocolate::Create(nullptr);
    // MakeLayer needs the vendor's prototypes, so a chocolate without a vendor gets null.
    EXPECT_EQ(chocolate->MakeLayer(0, kChocolateLayer, 0), nullptr);
    // Shaping asks for the ingredient and the body again: none come.
    chocolate->SetIngredient(1);
    // A layer built by the fixture's vendor can still be added. Shaping then tries to remake the
    // ingredient and the body through the missing vendor, so only slot 3 is filled and the shape
    // becomes 3.
    chocolate->AddLayer(vendor->MakeLayer(3, kInfusionLayer, 0));
    EXPECT_EQ(Slots(*chocolate), "- - - 3/0 -");
    EXPECT_EQ(chocolate->GetShape(), 3);
}

// SameLayers must agree in both directions, so every case is checked both ways.
TEST_F(ChocolateTest, ComparesLayerBySlot) {
    auto truffle = Made({Bucket(), Layer(1, kChocolateLayer, 1), Layer(1, kIngredientLayer, 2), Layer(1, kToppingLayer, 0)});
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool same;
    } cases[] = {
        {"the same layers", {Bucket(), Layer(1, kChocolateLayer, 1), Layer(1, kIngredientLayer, 2),
                             Layer(1, kToppingLayer, 0)}, true},
        {"another topping", {Bucket(), Layer(1, kChocolateLayer, 1), Layer(1, kIngredientLayer, 2),
                             Layer(1, kToppingLayer, 1)}, false},
        {"no topping yet", {Bucket(), Layer(1, kChocolateLayer, 1), Layer(1, kIngredientLayer, 2)}, false},
        {"another shape", {Bucket(), Layer(0, kChocolateLayer, 1), Layer(0, kIngredientLayer, 2),
                           Layer(0, kToppingLayer, 0)}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto chocolate = Made(test.steps);
        EXPECT_EQ(chocolate->SameLayers(truffle), test.same);
        EXPECT_EQ(truffle->SameLayers(chocolate), test.same);
    }
    // A null chocolate is never the same; two empty chocolates are the same even when one has no
    // vendor.
    EXPECT_FALSE(truffle->SameLayers(nullptr));
    EXPECT_TRUE(VChocolate::Create(vendor)->SameLayers(VChocolate::Create(nullptr)));

    // The truffle goes on from a chocolate with its first slots.
    auto body = Made({Bucket(), Layer(1, kChocolateLayer, 1), Layer(1, kIngredientLayer, 2)});
    // ExtendsWith asks whether the truffle is the other chocolate plus one layer in slot count
    // with the given option. It holds only when that slot holds that option and the other's
    // earlier slots match the truffle's.
    const struct {
        std::shared_ptr<VChocolate> other;
        int count;
        int option;
        bool extends;
    } extensions[] = {
        {body, 3, 0, false},  // slot 3 (infusion) is empty in the truffle
        {body, 4, 0, true},   {body, 4, 1, false}, {body, 4, -1, false}, {body, 0, 0, false},
        {nullptr, 4, 0, false}, {Made({Layer(1, kChocolateLayer, 0)}), 4, 0, false},
    };
    for (const auto& test : extensions) {
        // Slot 4 of the truffle holds topping 0 and the body matches slots 1 and 2, so only count
        // 4 with option 0 is true. Options 1 and -1, count 0, a null other and a chocolate with
        // different layers are all false.
        EXPECT_EQ(truffle->ExtendsWith(test.other, test.count, test.option), test.extends)
            << test.count << " " << test.option;
    }
}

TEST_F(ChocolateTest, AnIngredientShowsOnTheBucketsIcon) {
    auto chocolate = Made({Bucket()});
    // The bucket layer carries an "icon" child object, and the ingredient marks it through that
    // icon's "overlay_0" child.
    std::shared_ptr<VObject> icon = chocolate->GetSlot(kBucketLayer)->GetChildObject("icon");
    ASSERT_NE(icon, nullptr);
    chocolate->SetIngredient(2);
    std::shared_ptr<VObject> overlay = icon->GetChildObject("overlay_0");
    ASSERT_NE(overlay, nullptr);
    // The overlay state names the option: ingredient 2 shows as "option_2".
    EXPECT_STREQ(overlay->GetCurrentState().c_str(), "option_2");
    // Without a bucket the ingredient is only recorded.
    auto bare = Made({Ingredient(1)});
    EXPECT_EQ(bare->GetIngredient(), 1);
    // Without a bucket there is no icon, but the ingredient still raises the top to stage 1.
    EXPECT_EQ(bare->GetTopLayer(), 1);
}

TEST_F(ChocolateTest, AShapedChocolateOnADecayingHolderMeltsThenFadesOnce) {
    SetValue("chocolate_decay_rate", 0.01f);
    SetValue("chocolate_fade_time", 400.0f);
    SetValue("decayed_this_level", 0.0f);
    auto chocolate = DecayingBar();
    // With rate 0.01, 624 frames leave some freshness and the 625th frame takes the last of it.
    // The fade effect is created on that same frame, not before.
    for (int frame = 0; frame < 624; ++frame) Frame(chocolate);
    EXPECT_GT(chocolate->GetFreshness(), 0.0f);
    EXPECT_EQ(chocolate->GetFadeEffect(), nullptr);
    Frame(chocolate);
    EXPECT_LE(chocolate->GetFreshness(), 0.0f);
    std::shared_ptr<VAlphaEffect> fade = chocolate->GetFadeEffect();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(chocolate->HasEffect(fade));
    EXPECT_FALSE(chocolate->IsGone());
    float melted = chocolate->GetFreshness();
    // Once melted, freshness stops changing and the fade is not made again. By the end of these 30
    // frames of a 400 fade time, the chocolate must be gone and expired.
    for (int frame = 0; frame < 30; ++frame) Frame(chocolate);
    EXPECT_FLOAT_EQ(chocolate->GetFreshness(), melted);
    EXPECT_EQ(chocolate->GetFadeEffect(), fade);
    // "decayed_this_level" went from 0 to 1, so each melted chocolate adds to it once.
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("decayed_this_level", -1.0f), 1.0f);
    EXPECT_TRUE(chocolate->IsGone());
    EXPECT_TRUE(chocolate->IsExpired());
}

TEST_F(ChocolateTest, NoDecayWithoutRateShapeHolderOrWhilePaused) {
    const struct {
        const char* what;
        float rate;
        bool shaped;
        bool decaying;
        bool paused;
        bool decays;
    } cases[] = {
        {"decaying", 0.01f, true, true, false, true},   {"rate 0", 0.0f, true, true, false, false},
        {"unshaped", 0.01f, false, true, false, false}, {"held where it keeps", 0.01f, true, false, false, false},
        {"paused", 0.01f, true, true, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        SetValue("chocolate_decay_rate", test.rate);
        auto chocolate = test.shaped ? Made({Bucket(), Layer(2, kChocolateLayer, 0)}) : Made({Bucket()});
        chocolate->SetDecaying(test.decaying);
        manager->AddSprite(chocolate);
        // Each case needs a shape, a decaying holder, a nonzero rate and unpaused updates to lose
        // freshness; the other four cases stay at exactly 100.
        chocolate->Update(false);
        // 1000 ticks of 16 ms give the decaying case enough time to reach zero at rate 0.01.
        for (int frame = 0; frame < 1000; ++frame) {
            Tick(16);
            chocolate->Update(test.paused);
        }
        if (test.decays) {
            EXPECT_LE(chocolate->GetFreshness(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(chocolate->GetFreshness(), 100.0f);
        }
    }
}

TEST_F(ChocolateTest, DetachingEffectsKeepsTheFade) {
    // At rate 1000 the single frame after the starting one melts the chocolate, so the fade exists
    // at once.
    SetValue("chocolate_decay_rate", 1000.0f);
    auto chocolate = DecayingBar();
    Frame(chocolate);
    std::shared_ptr<VAlphaEffect> fade = chocolate->GetFadeEffect();
    ASSERT_NE(fade, nullptr);
    auto other = VAlphaEffect::Create(true, 1.0f, 100, 0.0f, 0);
    chocolate->AddEffect(other);
    // DetachEffects removes the other alpha effect but must keep the fade, or a melted chocolate
    // would stop fading out.
    chocolate->DetachEffects();
    EXPECT_TRUE(chocolate->HasEffect(fade));
    EXPECT_FALSE(chocolate->HasEffect(other));
}

TEST_F(ChocolateTest, ADecayingChocolateShowsEachStageOfGoingOffOnAllItsLayers) {
    SetValue("chocolate_decay_rate", 0.01f);
    auto chocolate = DecayingBar();
    const struct {
        float freshness;
        int stage;
    } stages[] = {{50.0f, 1}, {25.0f, 2}, {10.0f, 3}};
    int frames = 0;
    TColor4f before = TColor4f(1, 1, 1, 1);
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.stage);
        // The frames counter caps the run at 1000 frames, so a chocolate that never reaches the
        // threshold fails the test instead of looping.
        while (chocolate->GetFreshness() > stage.freshness && frames++ < 1000) {
            EXPECT_EQ(chocolate->GetDecayStage(), stage.stage - 1);
            Frame(chocolate);
        }
        EXPECT_EQ(chocolate->GetDecayStage(), stage.stage);
        std::shared_ptr<VDecayEffect> look = chocolate->GetDecayLook();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->GetStage(), stage.stage);
        for (int slot = 0; slot < VChocolate::kSlots; ++slot) {
            std::shared_ptr<VChocolateLayer> layer = chocolate->GetSlot(slot);
            // One decay effect is shared by every filled slot; empty slots are skipped.
            EXPECT_TRUE(!layer || layer->HasEffect(look)) << "slot " << slot;
        }
        TColor4f shade = look->GetShade();
        // Each stage must lower the red or the alpha of the shade it had before, so every stage
        // looks worse than the last.
        EXPECT_TRUE(shade.r < before.r || shade.a < before.a) << "the stage looks as the one before";
        before = shade;
    }
    // The last stage blinks: its opacity rises and falls.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 50 && chocolate->GetFreshness() > 0; ++frame) {
        Frame(chocolate);
        lowest = std::min(lowest, chocolate->GetDecayLook()->GetShade().a);
        highest = std::max(highest, chocolate->GetDecayLook()->GetShade().a);
    }
    // In stage 3 the shade's alpha must swing by more than 0.2 within 50 frames, unless the
    // chocolate melts first.
    EXPECT_GT(highest - lowest, 0.2f);
}

TEST_F(ChocolateTest, AFreshChocolateHasNoLookOfDecayAndALayerAddedLaterTakesIt) {
    SetValue("chocolate_decay_rate", 0.01f);
    auto chocolate = Made({Bucket(), Mix(0), Layer(0, kChocolateLayer, 0)});
    chocolate->SetDecaying(true);
    manager->AddSprite(chocolate);
    Frame(chocolate);
    for (int frame = 0; frame < 300; ++frame) Frame(chocolate);
    // The look of decay first appears on the frame that brings freshness to 50 or below.
    EXPECT_GT(chocolate->GetFreshness(), 50.0f);
    EXPECT_EQ(chocolate->GetDecayLook(), nullptr);
    for (int frame = 0; frame < 20; ++frame) Frame(chocolate);
    ASSERT_NE(chocolate->GetDecayLook(), nullptr);
    std::shared_ptr<VChocolateLayer> topping = chocolate->MakeLayer(0, kToppingLayer, 1);
    ASSERT_NE(topping, nullptr);
    // A layer made after the look exists receives the same decay effect.
    EXPECT_TRUE(topping->HasEffect(chocolate->GetDecayLook()));
}

TEST_F(ChocolateTest, DetachingEffectsKeepsTheLookOfItsDecay) {
    SetValue("chocolate_decay_rate", 0.1f);
    auto chocolate = DecayingBar();
    for (int frame = 0; frame < 40; ++frame) Frame(chocolate);
    std::shared_ptr<VDecayEffect> look = chocolate->GetDecayLook();
    ASSERT_NE(look, nullptr);
    // DetachEffects keeps the decay look on both the chocolate and its body layer.
    chocolate->DetachEffects();
    EXPECT_TRUE(chocolate->HasEffect(look));
    EXPECT_TRUE(chocolate->GetSlot(kChocolateLayer)->HasEffect(look));
}

// The three layers earn 10 each, which gives 30. Each owned quality upgrade that matches a present
// option adds 0.5 × 10 = 5.
TEST_F(ChocolateTest, PriceCountsLayersAndOwnedQualityUpgrades) {
    SetValue("layer_price", 10.0f);
    SetValue("layer_quality_modifier", 0.5f);
    const struct {
        const char* what;
        std::vector<const char*> owned;
        float price;
    } cases[] = {
        {"no upgrades", {}, 30.0f},
        {"the milk quality", {"kMixerQ2"}, 35.0f},
        {"qualities of other options", {"kMixerQ1", "kIngredientQ1", "kToppingQ1", "kInfusionQ3"}, 30.0f},
        {"every layer's quality", {"kMixerQ2", "kIngredientQ3", "kToppingQ2"}, 45.0f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ReleaseManagerSingleton<VUpgradeManager>();
        for (const char* upgrade : test.owned) Own(upgrade);
        // Milk, ingredient 2, topping 1; the bucket earns nothing.
        auto chocolate = Made({Bucket(), Mix(1), Ingredient(2), Layer(0, kChocolateLayer, 1), Layer(0, kToppingLayer, 1)});
        EXPECT_FLOAT_EQ(chocolate->GetPrice(), test.price);
    }
    // A bucket alone has no priced layer, so its price is 0.
    EXPECT_FLOAT_EQ(Made({Bucket()})->GetPrice(), 0.0f);
}

TEST_F(ChocolateTest, TintedLayerTypesTakeTheirColourAsTheyAreAdded) {
    const TColor4f red(1, 0, 0, 1);
    // Tints are set per layer type on the class, not per chocolate, and apply to layers added
    // after the call.
    VChocolate::SetLayerTint(kToppingLayer, red);
    auto chocolate = Made({Bucket(), Layer(0, kChocolateLayer, 0), Layer(0, kToppingLayer, 0)});
    EXPECT_EQ(chocolate->GetSlot(kToppingLayer)->GetDrawState().color, red);
    // An untinted type keeps the colour its prototype was made with.
    EXPECT_EQ(chocolate->GetSlot(kChocolateLayer)->GetDrawState().color,
              vendor->MakeLayer(0, kChocolateLayer, 0)->GetDrawState().color);
    TColor4f found;
    EXPECT_TRUE(VChocolate::GetLayerTint(kToppingLayer, found));
    EXPECT_EQ(found, red);
    // GetLayerTint returns false for a type that has no tint and leaves found to the caller.
    EXPECT_FALSE(VChocolate::GetLayerTint(kChocolateLayer, found));
}

}  // namespace
