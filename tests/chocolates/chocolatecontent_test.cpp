// The shipped chocolates of the first location, as the build leaves them in
// its assets: every layer the order picker, the machines and the shelves can
// ask for has a prototype whose art loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/files/virtualfiles.h"
#include "graphics/animatedtexture.h"
#include "graphics/image/pngimage.h"
#include "tests/chocolates/chocolatetesting.h"

namespace {

struct MeanColour {
    double r = 0, g = 0, b = 0;
    MeanColour Times(double f) const { return {r * f, g * f, b * f}; }
    double DistanceTo(const MeanColour& o) const { return std::hypot(r - o.r, g - o.g, b - o.b); }
    bool IsRed() const { return r > g + 60 && r > b + 60; }
};

// The solid pixels of a picture the build made, as 8-bit colours.
std::vector<MeanColour> SolidPixels(const char* name) {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, side = 0;
    bool alpha = false;
    std::vector<MeanColour> solid;
    if (!LoadPng(name, pixels, width, height, side, alpha)) {
        ADD_FAILURE() << "no picture " << name;
        return solid;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[y * side + x];
            if ((p >> 24) < 128) continue;
            solid.push_back({static_cast<double>((p >> 16) & 0xff), static_cast<double>((p >> 8) & 0xff),
                             static_cast<double>(p & 0xff)});
        }
    }
    FreePngPixels(pixels);
    EXPECT_FALSE(solid.empty()) << name;
    return solid;
}

// The mean colour of the picture's solid pixels (8-bit channels).
MeanColour SolidMean(const char* name) {
    MeanColour mean;
    std::vector<MeanColour> solid = SolidPixels(name);
    for (const MeanColour& pixel : solid) mean = {mean.r + pixel.r, mean.g + pixel.g, mean.b + pixel.b};
    return solid.empty() ? mean : mean.Times(1.0 / static_cast<double>(solid.size()));
}

// The colour most of the picture's solid pixels have, its dark outline
// aside (a grey of at most 52 in every channel on the buttons): the grey
// pixels none of whose channels pass the outline's. A dark colour of its
// own, as the fruit's plum, is no grey.
MeanColour CommonestColour(const char* name, double outline = 56.0) {
    const double greySpread = 16.0;
    std::map<std::tuple<double, double, double>, int> counts;
    for (const MeanColour& pixel : SolidPixels(name)) {
        const double top = std::max({pixel.r, pixel.g, pixel.b});
        if (top > outline || top - std::min({pixel.r, pixel.g, pixel.b}) > greySpread) {
            ++counts[{pixel.r, pixel.g, pixel.b}];
        }
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end()) return {};
    return {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
}

class ChocolateContentTest : public ChocolatesTest {
protected:
    void SetUp() override {
        ChocolatesTest::SetUp();
        ScanFolder(VANDERMOOT_ASSETS, ".");
        std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/scripts/shop/chocolates.lua", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string code = "shipped = (function() " + text.str() + "\nend)()";
        Define(code);
        std::unique_ptr<TLuaTable> table(script.GetGlobalTable("shipped"));
        ASSERT_NE(table, nullptr);
        vendor->Load(table.get());
    }

    // The layer exists and shows a 64 x 64 image.
    void ExpectArt(int bar, int type, int option) {
        SCOPED_TRACE(testing::Message() << "bar " << bar << ", layer " << type << ", option " << option);
        std::shared_ptr<VChocolateLayer> layer = vendor->MakeLayer(bar, type, option);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->GetTexture(), nullptr);
        EXPECT_EQ(layer->GetTexture()->GetWidth(), 64);
        EXPECT_EQ(layer->GetTexture()->GetHeight(), 64);
    }
};

TEST_F(ChocolateContentTest, EveryLayerThePickerCanAskForHasArt) {
    for (int shape = 0; shape < 4; ++shape) {
        for (int option = 0; option < 3; ++option) {
            ExpectArt(shape, kChocolateLayer, option);
            ExpectArt(shape, kToppingLayer, option);
            // No ingredient in the infusion shape; the infusion only there.
            if (shape < kInfusionShape) ExpectArt(shape, kIngredientLayer, option);
        }
    }
    for (int option = 0; option < 3; ++option) ExpectArt(kInfusionShape, kInfusionLayer, option);
    EXPECT_EQ(vendor->MakeLayer(kInfusionShape, kIngredientLayer, 0), nullptr);
}

TEST_F(ChocolateContentTest, TheBucketShowsEachChocolateTypeAndIngredient) {
    ExpectArt(-1, kBucketLayer, 0);
    for (int option = 0; option < 3; ++option) {
        SCOPED_TRACE(option);
        auto chocolate = vendor->MakeChocolateIcon(option, false);
        std::shared_ptr<VObject> icon = chocolate->GetSlot(kBucketLayer)->GetChildObject("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_STREQ(icon->GetCurrentState().c_str(), ("option_" + std::to_string(option)).c_str());
        ASSERT_NE(icon->GetTexture(), nullptr);
        chocolate->SetIngredient(option);
        std::shared_ptr<VObject> overlay = icon->GetChildObject("overlay_0");
        ASSERT_NE(overlay, nullptr);
        EXPECT_STREQ(overlay->GetCurrentState().c_str(), ("option_" + std::to_string(option)).c_str());
        EXPECT_NE(overlay->GetTexture(), nullptr);
    }
}

TEST_F(ChocolateContentTest, AChocolateShowsTheClearAnimation) {
    auto chocolate = VChocolate::Create(vendor);
    ASSERT_NE(chocolate->GetTexture(), nullptr);
    EXPECT_EQ(chocolate->GetTexture()->GetWidth(), 1);
    EXPECT_EQ(chocolate->GetTexture()->GetHeight(), 1);
}

// Dark and milk chocolate tell apart at a glance in every shape, in the
// bubble's own cloud and in one waiting behind it at the deepest tint
// (values.xml: "thought_tint" at most 0.6, so 0.4 of the colour is left).
TEST_F(ChocolateContentTest, DarkAndMilkBodiesStandApartLitAndDimmed) {
    constexpr double kDimmed = 0.4;
    for (const char* shape : {"bar", "truffle", "novelty", "infusion"}) {
        SCOPED_TRACE(shape);
        std::string folder = std::string("shop/chocolates/") + shape + "_body_";
        MeanColour dark = SolidMean((folder + "0.png").c_str());
        MeanColour milk = SolidMean((folder + "1.png").c_str());
        EXPECT_GE(dark.DistanceTo(milk), 120.0);
        EXPECT_GE(dark.Times(kDimmed).DistanceTo(milk.Times(kDimmed)), 48.0);
    }
}

// The sauce bottle the chocolatier carries has the red of the one the
// customers think of.
TEST_F(ChocolateContentTest, TheCarriedSauceBottleIsTheRedOfTheOrderedOne) {
    MeanColour ordered = SolidMean("shop/customers/sauce_bottle.png");
    MeanColour carried = SolidMean("shop/machines/sauce_bottle.png");
    EXPECT_TRUE(ordered.IsRed());
    EXPECT_TRUE(carried.IsRed()) << carried.r << ", " << carried.g << ", " << carried.b;
    EXPECT_LE(carried.DistanceTo(ordered), 60.0);
}

// Each mixer's upgrade shows its own chocolate in the colour of its
// button: the Dark Mixer's picture the dark of the mixer's dark button, the
// Milk Mixer's the milk, the White Mixer's the white.
TEST_F(ChocolateContentTest, EachMixersUpgradeShowsTheChocolateOfItsButton) {
    std::vector<MeanColour> buttons;
    for (const char* type : {"dark", "milk", "white"}) {
        // Dark chocolate is as dark as the button's outline, which is thinner.
        buttons.push_back(CommonestColour(("shop/machines/icon_" + std::string(type) + ".png").c_str(), 0.0));
    }
    for (int option = 0; option < 3; ++option) {
        const std::string upgrade = "ui/upgrades/thumb_kmixer" + std::to_string(option + 1) + ".png";
        SCOPED_TRACE(upgrade);
        std::vector<MeanColour> picture = SolidPixels(upgrade.c_str());
        std::vector<std::ptrdiff_t> near;
        for (const MeanColour& button : buttons) {
            near.push_back(std::count_if(picture.begin(), picture.end(),
                                         [&](const MeanColour& pixel) { return pixel.DistanceTo(button) <= 2.0; }));
        }
        EXPECT_EQ(std::max_element(near.begin(), near.end()) - near.begin(), option)
            << "pixels of the dark, milk and white buttons' colours: " << near[0] << ", " << near[1] << ", " << near[2];
        EXPECT_GE(near[static_cast<size_t>(option)], 40);
    }
}

// An option of an ingredient, an infusion or a topping shows one colour: on
// its machine's button, in the chocolate's layer (between the marks that an
// ingredient or an infusion adds) and in the picture of the upgrade that
// brings it to the shop.
TEST_F(ChocolateContentTest, EachOptionShowsOneColourOnItsButtonItsLayerAndItsUpgrade) {
    const struct {
        const char* button;
        const char* layer;
        const char* upgrade;
    } kinds[] = {
        {"shop/machines/icon_ingredient_%d.png", "shop/chocolates/bar_ingredient_%d.png",
         "ui/upgrades/thumb_kingredient%d.png"},
        {"shop/machines/icon_infusion_%d.png", "shop/chocolates/infusion_filling_%d.png",
         "ui/upgrades/thumb_kinfusion%d.png"},
        {"shop/machines/icon_topping_%d.png", "shop/chocolates/truffle_topping_%d.png",
         "ui/upgrades/thumb_ktopping%d.png"},
    };
    auto named = [](const char* pattern, int number) {
        char name[96];
        std::snprintf(name, sizeof name, pattern, number);
        return std::string(name);
    };
    for (const auto& kind : kinds) {
        for (int option = 0; option < 3; ++option) {
            SCOPED_TRACE(named(kind.button, option));
            MeanColour colour = CommonestColour(named(kind.button, option).c_str());
            // The layer is shaded around the colour over at least a third of it.
            std::vector<MeanColour> layer = SolidPixels(named(kind.layer, option).c_str());
            auto shaded = std::count_if(layer.begin(), layer.end(),
                                        [&](const MeanColour& pixel) { return pixel.DistanceTo(colour) <= 60.0; });
            EXPECT_GE(3 * shaded, static_cast<std::ptrdiff_t>(layer.size()))
                << shaded << " of " << layer.size() << " near " << colour.r << ", " << colour.g << ", " << colour.b;
            // The upgrade's picture shows the colour on its tile.
            std::vector<MeanColour> picture = SolidPixels(named(kind.upgrade, option + 1).c_str());
            auto near = std::count_if(picture.begin(), picture.end(),
                                      [&](const MeanColour& pixel) { return pixel.DistanceTo(colour) <= 30.0; });
            EXPECT_GE(near, 40) << "of " << colour.r << ", " << colour.g << ", " << colour.b;
        }
    }
}

}  // namespace
