// The shipped story's first level as a player meets it from the main menu
// and the world map: the level screen opened by Play, the map's globes, and
// where the floor's clouds, signs and letters stand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/app/gamestate.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/zonecontroller.h"
#include "game/floor/player.h"
#include "game/level/customerdata.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/machines/machine.h"
#include "game/machines/station.h"
#include "game/objects/spritebutton.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/plot/plotstep.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/saves/block.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/register.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialspider.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/levelscreen/shophud.h"
#include "game/widgets/dial.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/tinteffect.h"
#include "game/texts/timertext.h"
#include "tests/startup/gamescreentesting.h"

const char* const kLevelLocations[] = {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"};

class PlayLevelTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        for (const char* folder : {"scripts/shop", "shop", "zones", "levels", "locations", "audio", "anim", "ui"}) {
            AddAssetTree(folder);
        }
        for (const char* name : {"assets.xml", "values.xml"}) AddFile(name, ReadAsset(name));
        // The level script reads the floor's descriptions through the working folder.
        for (const char* name : {"scripts/shop/posse.lua", "scripts/shop/floor.lua", "scripts/shop/chocolates.lua",
                                 "locations/plotparts.lua", "scripts/shop/tutorials.lua"}) {
            AddFile(std::string("assets/") + name, ReadAsset(name));
        }
        for (const char* location : kLevelLocations) {
            for (std::string name : {std::string("scripts/shop/") + location + ".lua",
                                     std::string("locations/") + location + "/plot.lua"}) {
                AddFile("assets/" + name, ReadAsset(name));
            }
        }
    }

    // The level screen once Play has opened it. Unless the test says
    // otherwise, the player has been told the opening episode and has had
    // the tips, so the first customer starts no tutorial.
    ShopWindow* PlayFromTheMenu(bool told = true, bool tips = false) {
        if (told) Prefs().SetData(0, "plot_grytviken", "\1", 1, true);
        // The player is in the window: entering the level asks no pause.
        static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
        GameMainSetUp(mPlatform.get(), mSession);
        EXPECT_TRUE(RunUntilShown("play"));
        Click(FindInTop("play"));
        PressGlobe(1);
        // The opening episode may stand over the level screen.
        RunUntilShown("shop");
        if (!tips) VTutorialManager::Get()->SetTutorialsShown(false, false);
        for (TModalWindow* modal : TWindowManager::GetInstance()->GetModalStack()) {
            if (auto* shop = dynamic_cast<ShopWindow*>(modal->FindChildWindow("shop", -1))) return shop;
        }
        ADD_FAILURE() << "no level screen";
        return nullptr;
    }

    // On the world map, once the location's pin has opened, the level's
    // globe is clicked (the tests draw no images, so the pointer cannot
    // find it).
    void PressGlobe(int level) {
        ASSERT_TRUE(RunUntilShown("world_map"));
        auto* map = dynamic_cast<VWorldMap*>(FindInTop("world_map"));
        ASSERT_NE(map, nullptr);
        std::shared_ptr<VSprite> globe = map->FindSprite(TString::Format("level_btn_%.2i", level));
        ASSERT_NE(globe, nullptr);
        ASSERT_TRUE(RunUntil([&] { return globe->IsVisible() && globe->IsMouseEnabled(); }, 5000))
            << "the globe of level " << level << " does not open";
        globe->SendEvent(VSprite::kEventClick, TPoint(0, 0), globe->GetDrawState(), -1);
    }

    // Idle passes until the level's day has begun and its screen has the
    // keys, as it has before a player types there.
    void AwaitTheDay(ShopWindow* shop) {
        ASSERT_TRUE(RunUntil([&] { return !shop->IsStartPending() && Focused() == "shop"; }, 5000))
            << "the day never began (start pending " << shop->IsStartPending() << ", the keys with " << Focused()
            << "); " << mLog.Text();
    }

    // Ctrl+C on the level screen.
    void PressCtrlC() {
        TPlatformEvent ctrlC;
        ctrlC.type = TPlatformEvent::kKeyDown;
        ctrlC.param = 'C';
        ctrlC.extra = 2;
        HandleGameEvent(mPlatform.get(), ctrlC);
        RunFor(100);
    }
    void OpenConsole() {
        PressCtrlC();
        ASSERT_NE(FindInTop("console_window"), nullptr);
    }
    // The consoles beside the level screen.
    static int Consoles(ShopWindow* shop) {
        const TWindow::ChildList& beside = shop->GetParent()->GetChildren();
        return static_cast<int>(std::count_if(beside.begin(), beside.end(), [](TWindow* window) {
            return window->GetName() == TString("console_window");
        }));
    }
    static std::string Focused() {
        TWindow* focus = TWindowManager::GetInstance()->GetFocus();
        return focus ? focus->GetName().c_str() : "(none)";
    }

    void Cheat(const char* line) {
        Type(line);
        Press(13);
        RunFor(100);
    }

    // The console's jump to the level, typed on the console (opened when it
    // is not): a level after the third opens on its upgrade shop, left by
    // its Done; then the screen plays the level, which asks for neither the
    // shop nor its episode any more (an episode may still be showing).
    void JumpToLevel(ShopWindow* shop, int level) {
        if (!FindInTop("console_window")) OpenConsole();
        Cheat(TString::Format("cheat 4 %i", level).c_str());
        if (level > ZqLevel::kLastLevelWithoutPrelevel) {
            ASSERT_TRUE(RunUntilShown("prelevel")) << "no upgrade shop before level " << level;
            Click(FindInTop("done"));
            ASSERT_TRUE(RunUntilGone("prelevel")) << "Done left the upgrade shop open";
        }
        ASSERT_TRUE(RunUntil([&] { return shop->GetLevel() && shop->GetLevel()->GetNumber() == level &&
                                          !shop->IsPrelevelRequested() && !shop->IsPlotPending(); }, 5000))
            << "level " << level << " was not set up; the screen plays level "
            << (shop->GetLevel() ? shop->GetLevel()->GetNumber() : 0);
    }

    // Endless mode from the main menu, its first location's pin pressed.
    ShopWindow* PlayEndlessFromItsPin() {
        static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
        GameMainSetUp(mPlatform.get(), mSession);
        EXPECT_TRUE(RunUntilShown("endless"));
        Click(FindInTop("endless"));
        EXPECT_TRUE(RunUntilShown("easy"));
        Click(FindInTop("easy"));
        EXPECT_TRUE(RunUntilShown("world_map"));
        auto* map = dynamic_cast<VWorldMap*>(FindInTop("world_map"));
        if (!map || map->GetPins().empty()) {
            ADD_FAILURE() << "no pin on the map";
            return nullptr;
        }
        std::shared_ptr<VPushPin> pin = map->GetPins().begin()->second;
        pin->SendEvent(VSprite::kEventClick, TPoint(0, 0), pin->GetDrawState(), -1);
        EXPECT_TRUE(RunUntilShown("shop"));
        return dynamic_cast<ShopWindow*>(FindInTop("shop"));
    }

    // Where the cloud of a customer's bubble at the counter lies on the
    // screen: the customer's place, the bubble's point on the customer and
    // the cloud's picture around its registration point.
    static TRect CloudAtCounter(ShopWindow& shop, int counter) {
        std::shared_ptr<VStation> station = shop.FindStationByNumber(counter);
        std::shared_ptr<TAnimatedTexture> base = TAnimatedTexture::Get("shop/customers/customer_base.xml");
        std::shared_ptr<TAnimatedTexture> cloud = TAnimatedTexture::Get("shop/customers/bubble_happy.xml");
        int x = 0;
        int y = 0;
        if (!station || !station->GetCustomerPoint() || !base || !cloud ||
            !base->GetFramePoint(0, "bubble_single", &x, &y) || !cloud->GetFrame(0)) {
            ADD_FAILURE() << "no customer place or bubble at counter " << counter;
            return TRect();
        }
        const TAnimationFrame& frame = *cloud->GetFrame(0);
        int left = station->GetCustomerPoint()->GetX() + x - frame.regx;
        int top = station->GetCustomerPoint()->GetY() + y - frame.regy;
        return TRect(left, top, left + frame.w, top + frame.h);
    }

    // Every counter's cloud lies on the screen and clear of the signs.
    void ExpectCloudsClearOf(ShopWindow& shop, const std::vector<TWindow*>& signs) {
        for (int counter = 1; counter <= 6; ++counter) {
            TRect cloud = CloudAtCounter(shop, counter);
            EXPECT_TRUE(Inside(TRect(0, 0, 800, 600), cloud)) << counter;
            for (TWindow* sign : signs) {
                ASSERT_NE(sign, nullptr);
                EXPECT_FALSE(Overlap(sign->GetGlobalRect(), cloud))
                    << "counter " << counter << " under " << sign->GetName().c_str() << ", whose bottom is at "
                    << sign->GetGlobalRect().bottom << ", the cloud's top at " << cloud.top;
            }
        }
    }

    // The clock's letters stand on their sign, below its rim.
    void ExpectClockOnItsSign() {
        TText* clock = CastToTText(FindInTop("game_timer"));
        TWindow* sign = FindInTop("clock_board");
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(sign, nullptr);
        TRect letters = LettersOf(clock);
        constexpr int kRim = 4;
        TRect outer = sign->GetGlobalRect();
        TRect inner(outer.left + kRim, outer.top + kRim, outer.right - kRim, outer.bottom - kRim);
        EXPECT_TRUE(Inside(inner, letters)) << "letters " << letters.top << ".." << letters.bottom
                                            << " on a sign whose rim leaves " << inner.top << ".." << inner.bottom;
    }

    static size_t LevelScreens() {
        const std::list<TModalWindow*>& modals = TWindowManager::GetInstance()->GetModalStack();
        return std::count_if(modals.begin(), modals.end(),
                             [](TModalWindow* modal) { return modal->GetName() == TString("scripts/loading.lua"); });
    }

    static int Stat(const char* key) { return StateValueToInt(TGameState::Get()->GetState(key).c_str()); }
};
