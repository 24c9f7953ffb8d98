// The shipped customers, as the build leaves them in its assets: every kind's
// body, faces and idle sheets, and the art every customer shows, load and
// line up; each location has kinds of its own, which come to its levels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/files/virtualfiles.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/machines/station.h"
#include "game/objects/carriable.h"
#include "graphics/animatedtexture.h"
#include "tests/levelscreen/customertesting.h"

namespace {

class CustomerContentTest : public CustomerTest {
protected:
    // The fixture loads the real asset folder and shipped location, then builds the vendor in
    // order: common kinds from "posse", shared art from "objects", then the location's kinds from
    // "customers".
    void SetUp() override {
        CustomerTest::SetUp();
        ScanFolder(VANDERMOOT_ASSETS, ".");
        DefineShippedLocation();
        vendor = VCustomerVendor::Create();
        vendor->LoadCommonTypes(Describe("posse"));
        vendor->SetUpAssets(Describe("objects"));
        vendor->LoadLevelTypes(Describe("customers"));
    }

    // The animated texture the sprite shows has the point.
    static void ExpectPoint(const std::shared_ptr<VSprite>& sprite, const char* point) {
        // A sprite with no animated texture fails here before any point lookup is tried.
        std::shared_ptr<TAnimatedTexture> texture = sprite->GetAnimatedTexture();
        ASSERT_NE(texture, nullptr) << point;
        // Only frame 0 is checked, and the point's coordinates are thrown away.
        EXPECT_TRUE(texture->GetFramePoint(0, point, nullptr, nullptr)) << point;
    }
};

TEST_F(CustomerContentTest, EveryKindShowsItsBodyFacesAndIdles) {
    // Four common kinds and two from the shipped location make up the six names below.
    EXPECT_EQ(vendor->GetCommonTypes().size(), 4u);
    EXPECT_EQ(vendor->GetLevelTypes().size(), 2u);
    for (const char* kind : {"student", "sailor", "baker", "climber", "fisher", "scientist"}) {
        SCOPED_TRACE(kind);
        auto customer = vendor->CreateCustomer(kind);
        ASSERT_NE(customer, nullptr);
        ExpectPoint(customer, "bubble_single");
        ASSERT_EQ(customer->GetStaticChildren().size(), 2u);
        // Each mood has to resolve a texture for every static. The last one set is mood 5, which
        // leaves the face on "angry".
        for (int mood = 1; mood <= 5; ++mood) {
            customer->SetMood(mood);
            for (const auto& [name, child] : customer->GetStaticChildren()) {
                EXPECT_NE(child->GetTexture(), nullptr) << name.c_str();
            }
        }
        EXPECT_STREQ(customer->GetStaticChildren().at("static_face")->GetCurrentState().c_str(), "angry");
        ASSERT_EQ(customer->GetIdleChildren().size(), 2u);
        for (const auto& [name, child] : customer->GetIdleChildren()) {
            ASSERT_NE(child->GetAnimatedTexture(), nullptr) << name.c_str();
            // Each idle sheet has exactly eight frames.
            EXPECT_EQ(child->GetAnimatedTexture()->GetFrameCount(), 8) << name.c_str();
        }
    }
}

// Each location declares two kinds no other location or the common ones
// have, drawn like the rest, and each of its ten levels sends at least one
// of them among kinds that exist there.
TEST_F(CustomerContentTest, EveryLocationBringsItsOwnKindsToEachOfItsLevels) {
    const char* const kLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};
    const int kLevelsPerLocation = 10;
    std::set<std::string> seen;
    // Starts from the common kinds, so a location's own kind that reuses a common name fails the
    // insertion.
    for (const auto& [name, customer] : vendor->GetCommonTypes()) seen.insert(name.c_str());
    // Levels are numbered across locations in blocks of ten, so the third location, krakatoa, owns
    // levels 21 to 30.
    int first = 1;
    for (const char* location : kLocations) {
        SCOPED_TRACE(location);
        DefineShippedLocation(location);
        std::shared_ptr<VCustomerVendor> here = VCustomerVendor::Create();
        here->LoadCommonTypes(Describe("posse"));
        // Each location gets its own vendor so its level kinds don't mix with another location's.
        here->LoadLevelTypes(Describe("customers"));
        std::set<std::string> own;
        for (const auto& [kind, customer] : here->GetLevelTypes()) {
            // A kind declared by two locations fails here for the one that comes later.
            EXPECT_TRUE(seen.insert(kind.c_str()).second) << kind.c_str() << " is not this location's own";
            own.insert(kind.c_str());
            std::shared_ptr<VCustomer> made = here->CreateCustomer(kind);
            ASSERT_NE(made, nullptr) << kind.c_str();
            for (const auto& [part, child] : made->GetStaticChildren()) {
                EXPECT_NE(child->GetTexture(), nullptr) << kind.c_str() << " " << part.c_str();
            }
        }
        EXPECT_EQ(own.size(), 2u);
        for (int number = first; number < first + kLevelsPerLocation; ++number) {
            // %.2i pads the number to two digits, so level 5 reads "levels/level05.xml".
            auto level = ZqLevel::Create(number, TString::Format("levels/level%.2i.xml", number));
            int owned = 0;
            for (const std::shared_ptr<VCustomerData>& customer : level->GetCustomers()) {
                // Every customer a level sends must be creatable by this location's vendor,
                // whether its kind is common or the location's own.
                EXPECT_NE(here->CreateCustomer(customer->GetType()), nullptr)
                    << "level " << number << " " << customer->GetType().c_str();
                // Adds one for each customer whose kind is one of the location's own two.
                owned += static_cast<int>(own.count(customer->GetType().c_str()));
            }
            EXPECT_GT(owned, 0) << "level " << number;
        }
        first += kLevelsPerLocation;
    }
}

TEST_F(CustomerContentTest, TheBubbleHoldsTheMenuAndShowsTheMoods) {
    auto customer = vendor->CreateCustomer("student");
    // Arriving creates the bubble, which is what puts the menu card in its first cloud.
    customer->Arrive(VStation::Create(1, VStation::kPlainStation), 100);
    std::shared_ptr<VThoughtBubble> bubble = customer->GetBubble();
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetCloud(0), nullptr);
    for (const char* slot : {"menu", "chocolate", "sauce"}) ExpectPoint(bubble->GetCloud(0), slot);
    for (int mood = 1; mood <= 5; ++mood) {
        // Each mood switches the cloud to the state named by VThoughtBubble::MoodState.
        bubble->SetMood(mood);
        EXPECT_STREQ(bubble->GetCloud(0)->GetCurrentState().c_str(), VThoughtBubble::MoodState(mood));
    }
    // The open card.
    ASSERT_NE(customer->GetMenuSprite()->GetAnimatedTexture(), nullptr);
    EXPECT_EQ(customer->GetMenuSprite()->GetCurrentFrame(), 1);
    EXPECT_NE(customer->GetMoneySprite()->GetTexture(), nullptr);
    // Money is switched to its "dollar" state the way a paying customer shows it.
    customer->GetMoneySprite()->SetAsset("money", "dollar", "default");
    EXPECT_STREQ(customer->GetMoneySprite()->GetCurrentState().c_str(), "dollar");
    for (const char* item : {"sauce", "drink"}) {
        // The orderables sprite has to find art for both a sauce and a drink.
        customer->GetOrderables()->SetAsset(item, "default", "default");
        EXPECT_NE(customer->GetOrderables()->GetTexture(), nullptr) << item;
    }
}

// The chocolate's 64 x 64 picture, centred on the cloud's "chocolate" point
// (given from the registration point), lies inside every cloud's picture.
TEST_F(CustomerContentTest, TheOrderedChocolateLiesInsideEveryCloud) {
    for (const char* mood : {"happy", "content", "neutral", "annoyed", "angry"}) {
        SCOPED_TRACE(mood);
        std::shared_ptr<TAnimatedTexture> cloud =
            TAnimatedTexture::Get((std::string("shop/customers/bubble_") + mood + ".xml").c_str());
        ASSERT_NE(cloud, nullptr);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(cloud->GetFramePoint(0, "chocolate", &x, &y));
        TRect picture = cloud->GetFrameBounds(0);
        // A 64 x 64 picture reaches 32 on each side of the point, so all four edges are checked
        // against the frame bounds.
        EXPECT_GE(x - 32, picture.left);
        EXPECT_GE(y - 32, picture.top);
        EXPECT_LE(x + 32, picture.right);
        EXPECT_LE(y + 32, picture.bottom);
    }
}

}  // namespace
