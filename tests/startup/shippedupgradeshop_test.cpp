// The shipped upgrade shop in the game's fonts: every upgrade's tab, made by
// the shipped tab script, shows its name and its whole description inside
// their boxes, each upgrade has a picture of its own, and the shop shows the
// player's money on its register.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/global/game.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/register.h"
#include "game/scripting/luacommand.h"
#include "widgets/image.h"
#include "widgets/text.h"
#include "tests/startup/gamescreentesting.h"

namespace {

const char* const kShopLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};
const char* const kCategories[] = {"station", "aesthetic", "gameplay"};
// The levels before it open no shop.
constexpr int kFirstShopLevel = ZqLevel::kLastLevelWithoutPrelevel + 1;

TString Catalogue(const char* location) {
    return TString::Format("locations/%s/upgrades.xml", location);
}

class UpgradeShopScreenTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        AddAssetFolder("fonts");
        AddAssetFolder("ui/upgrades");
        // The shop reads the register's digits from the first location's script.
        for (const char* name : {"scripts/shop/grytviken.lua", "scripts/shop/floor.lua", "scripts/shop/chocolates.lua",
                                 "scripts/shop/posse.lua", "locations/plotparts.lua", "locations/grytviken/plot.lua"}) {
            AddFile(name, ReadAsset(name));
            AddFile(std::string("assets/") + name, ReadAsset(name));
        }
        for (const char* location : kShopLocations) {
            std::string catalogue = Catalogue(location).c_str();
            AddFile(catalogue, ReadAsset(catalogue));
        }
        GameMainSetUp(mPlatform.get(), mSession);
        ASSERT_TRUE(RunUntilShown("play"));
    }

    // The shop as the level screen opens it, after it has read the common
    // customers.
    void OpenShop() {
        QueueLuaCommand("ReadFile('scripts/shop/posse.lua'); DoModal('scripts/prelevel.lua')");
        ASSERT_TRUE(RunUntilShown("prelevel")) << mLog.Text();
    }

    // The tab the shipped script makes, inside the holder that the script
    // filled.
    static VUpgradeTab* MakeTab(TWindow& holder, const std::shared_ptr<VUpgrade>& upgrade) {
        TWindowManager::GetInstance()->RunWindowScript(&holder, "scripts/upgrade.lua");
        auto* tab = dynamic_cast<VUpgradeTab*>(holder.FindChildWindow("upgrade_tab", -1));
        if (tab) tab->SetUpgrade(upgrade);
        return tab;
    }
};

TEST_F(UpgradeShopScreenTest, EveryUpgradeShowsItsNameAndWholeDescriptionInTheirBoxesAndAPictureOfItsOwn) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    for (const char* location : kShopLocations) {
        upgrades->SelectLocation(1, Catalogue(location), -1, -1, nullptr);
        std::map<std::string, std::string> pictures;
        for (const char* category : kCategories) {
            for (const auto& [name, upgrade] : upgrades->GetCategory(category)) {
                std::string where = std::string(location) + " " + name.c_str();
                TImage holder;
                VUpgradeTab* tab = MakeTab(holder, upgrade);
                ASSERT_NE(tab, nullptr) << where;
                ExpectWholeInItsBox(CastToTText(tab->FindChildWindow("txt_header", -1)), where);
                ExpectWholeInItsBox(CastToTText(tab->FindChildWindow("txt_content", -1)), where);
                auto* thumbnail = dynamic_cast<TImage*>(tab->FindChildWindow("img_thumbnail", -1));
                ASSERT_NE(thumbnail, nullptr);
                EXPECT_TRUE(thumbnail->HasTexture()) << where << " shows no picture";
                std::string picture = upgrade->GetProperty("image").c_str();
                auto [other, fresh] = pictures.emplace(picture, name.c_str());
                EXPECT_TRUE(fresh) << where << " shows the picture of " << other->second;
            }
        }
    }
}

// A player who bought nothing finds in every shop, from the first of each
// location on, an upgrade on offer that pointing at previews on the scene.
TEST_F(UpgradeShopScreenTest, EveryShopOffersAnUpgradeThatShowsOnTheScene) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    int first = 1;
    for (const char* location : kShopLocations) {
        for (int level = std::max(first, kFirstShopLevel); level < first + VLevelManager::kLevelsPerLocation; ++level) {
            upgrades->SelectLocation(level, Catalogue(location), -1, -1, nullptr);
            bool offered = false;
            for (const char* category : kCategories) {
                for (const auto& [name, upgrade] : upgrades->GetCategory(category)) {
                    offered |= upgrade->IsPurchasable() && !upgrade->IsHidden() && !upgrade->GetEffects().empty();
                }
            }
            EXPECT_TRUE(offered) << location << " level " << level << " offers nothing that shows on the scene";
        }
        first += VLevelManager::kLevelsPerLocation;
    }
}

TEST_F(UpgradeShopScreenTest, TheShopShowsThePlayersMoneyOnItsRegister) {
    VUpgradeManager::Get()->SelectLocation(4, Catalogue("grytviken"), -1, -1, nullptr);
    VValueManager::Get()->SetValue("current_worth", 1234.0f, false);
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    auto* balance = dynamic_cast<VRegister*>(FindInTop("balance"));
    ASSERT_NE(balance, nullptr) << "the shop shows no money";
    EXPECT_TRUE(balance->IsVisible());
    EXPECT_STREQ(balance->GetContext().c_str(), "prelevel");
    RunFor(500);
    EXPECT_EQ(balance->GetShownAmount(), 1234);
    VValueManager::Get()->SetValue("current_worth", 934.0f, false);
    RunFor(500);
    EXPECT_EQ(balance->GetShownAmount(), 934);
}

// The shop stands before the level's clock starts: Escape closes it as Done
// does, and the level counts as played again once it is closed.
TEST_F(UpgradeShopScreenTest, EscapeClosesTheShopInsteadOfPausingTheLevel) {
    // The player is in the window: entering the level asks no pause.
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    VGame::Get()->InsideGame(true);
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_FALSE(VGame::Get()->AreInsideGame());
    Press(27);
    EXPECT_TRUE(RunUntilGone("prelevel"));
    RunFor(500);
    EXPECT_EQ(FindInTop("pause"), nullptr) << "Escape paused the level under the shop";
    EXPECT_TRUE(VGame::Get()->AreInsideGame());
}

}  // namespace
