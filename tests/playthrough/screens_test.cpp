// The main menu's screens as a fresh player meets them. The story's map
// names every island, shows a padlock on those not yet reached and says on
// its level panel where a level is; the panel goes when the pointer leaves
// for Options. Endless mode's map names its mode and difficulty, keeps the
// story's rings closed, and a pin starts its location. The rewards screen
// names the medals not yet earned in full colour; the scores name the
// column of the figures they list. The upgrade shop points out the airship.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/level/levelmanager.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/objects/spritebutton.h"
#include "game/objects/tiledobject.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/achievements/reward.h"
#include "game/progression/achievements/rewardswindow.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/upgradeshop/upgradeshopwindow.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritemove.h"
#include "game/sprites/textsprite.h"
#include "game/transitions/transitionmanager.h"
#include "game/values/valuemanager.h"
#include "game/widgets/bouncewindow.h"
#include "graphics/render/renderer.h"
#include "platform/display/framestats.h"
#include "platform/os/launch.h"
#include "tests/playthrough/playthrough.h"
#include "widgets/text.h"

namespace {

struct Island {
    const char* pin;
    const char* location;
    const char* name;
};

const Island kIslands[] = {
    {"pin1_grytviken", "grytviken", "Grytviken"}, {"pin2_namche", "namche", "Namche"},
    {"pin3_krakatoa", "krakatoa", "Krakatoa"},    {"pin4_kamchatka", "kamchatka", "Kamchatka"},
    {"pin5_iquitos", "iquitos", "Iquitos"},       {"pin6_gaberoun", "gaberoun", "Gaberoun"},
};

class ScreensPlayTest : public PlayThrough {
protected:
    // A fresh player's map, from the main menu's button of that name.
    VWorldMap* OpenFromTheMenu(const char* button) {
        return OpenScreen(button, "world_map") ? Map() : nullptr;
    }

    VWorldMap* Map() {
        if (!RunUntilShown("world_map")) {
            ADD_FAILURE() << "no world map; " << Situation();
            return nullptr;
        }
        return dynamic_cast<VWorldMap*>(FindWindow("world_map"));
    }

    // The running tip's button that turns tips off.
    static std::shared_ptr<VButton> SkipButton() {
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::GetIfCreated();
        std::shared_ptr<VTutorial> tutorial = tutorials ? tutorials->GetActiveTutorial() : nullptr;
        return tutorial ? tutorial->GetSkipObject() : nullptr;
    }
    static std::shared_ptr<VPushPin> Pin(VWorldMap* map, const char* key) {
        auto found = map->GetPins().find(key);
        return found == map->GetPins().end() ? nullptr : found->second;
    }

    // Drawn, and not faded out.
    static bool Shows(const VSprite& sprite) { return sprite.IsVisible() && sprite.GetAlpha() > 0; }

    // After an expose the next frame is whole: the named groups it drew
    // hold the screen's own window and none of the screen below it, and
    // what it filled stays within the screen's own drawing.
    void ExpectAWholeFrameWithout(const char* own, const std::vector<const char*>& below, double mostScreens) {
        Expose();
        ASSERT_TRUE(RunUntil([] { return DrawnScreens() >= 1.0; }, 1000)) << "no whole frame came; " << Situation();
        std::set<std::string> drawn;
        for (const display::FrameGroup& group : TRenderer::GetInstance()->GetFrameStats().groups) {
            drawn.insert(group.name);
        }
        EXPECT_TRUE(drawn.count(own)) << own << " was not drawn; drawn: " << testing::PrintToString(drawn);
        for (const char* hidden : below) {
            // A sprite window's layers are named after it.
            bool found = std::any_of(drawn.begin(), drawn.end(),
                                     [&](const std::string& name) { return name.rfind(hidden, 0) == 0; });
            EXPECT_FALSE(found) << hidden << " was drawn under " << own
                                              << "; drawn: " << testing::PrintToString(drawn);
        }
        EXPECT_LT(DrawnScreens(), mostScreens) << "hidden windows were filled";
    }

    // The map opened from the menu, its first location and that location's
    // first globe, once the globe opens.
    void OpenTheFirstGlobe(VWorldMap*& map, std::shared_ptr<VPushPin>& pin, std::shared_ptr<VButton>& globe) {
        map = OpenFromTheMenu("play");
        ASSERT_NE(map, nullptr);
        pin = Pin(map, kIslands[0].pin);
        ASSERT_NE(pin, nullptr);
        globe = pin->GetGlobe(1);
        ASSERT_NE(globe, nullptr);
        ASSERT_TRUE(RunUntil([&] { return globe->IsVisible() && globe->IsMouseEnabled(); }, 5000))
            << "the first location does not open; " << Situation();
    }

    // The pin's art has slid out into its place.
    static bool ArtAtRest(const VPushPin& pin) {
        for (const auto& [name, art] : pin.GetChildObjects()) {
            if (art->CountEffectsOf<VSpriteMove>() > 0) return false;
        }
        return true;
    }

    // The map has come in and stands: its transition over, input taken,
    // every pin's art in place and each level panel shown or gone.
    static bool MapAtRest(VWorldMap* map) {
        if (RTransitionManager::Get()->IsBusy() || map->GetSpriteManager()->IsInputRestricted()) return false;
        for (const auto& [key, pin] : map->GetPins()) {
            if (!ArtAtRest(*pin) || (pin->GetBox() && pin->GetBox()->HasRunningEffect())) return false;
        }
        return true;
    }

    static std::string SpriteText(VObject& object, const char* name) {
        std::shared_ptr<VTextSprite> text = object.GetTextSprite(name);
        return text ? text->GetText().c_str() : "(no text " + std::string(name) + ")";
    }
};

TEST_F(ScreensPlayTest, TheStoryMapNamesTheIslandsLocksTheUnreachedAndItsPanelSaysWhereALevelIs) {
    VWorldMap* map = nullptr;
    std::shared_ptr<VPushPin> first;
    std::shared_ptr<VButton> globe;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstGlobe(map, first, globe));

    for (const Island& island : kIslands) {
        SCOPED_TRACE(island.location);
        std::shared_ptr<VPushPin> pin = Pin(map, island.pin);
        ASSERT_NE(pin, nullptr);
        bool reached = pin == first;
        EXPECT_EQ(pin->IsVisible(), reached);
        EXPECT_EQ(SpriteText(*pin, "name"), island.name);
        // The path's dots pass under the pins and their globes.
        EXPECT_GT(pin->GetSpriteLayer(), map->GetDotTemplate()->GetSpriteLayer());
        std::string lock = std::string("lock_") + island.location;
        TWindow* padlock = FindWindow(lock.c_str());
        EXPECT_EQ(padlock != nullptr && padlock->IsVisible(), !reached);
        if (!reached) {
            EXPECT_EQ(TextOf(("locked_" + std::string(island.location)).c_str()), island.name);
        }
    }

    // The pin's art slides out after it opens; a player points once it rests.
    ASSERT_TRUE(RunUntil([&] { return ArtAtRest(*first); }, 5000)) << "the pin's art never came to rest; " << Situation();
    std::shared_ptr<VTiledObject> panel = first->GetBox();
    ASSERT_NE(panel, nullptr);
    MoveTo(ToWindow(Centre(ScreenRect(globe, 0))));
    ASSERT_TRUE(RunUntil([&] { return Shows(*panel); }, 1000))
        << "no level panel under the pointer at " << Describe(ScreenRect(globe, 0));
    EXPECT_EQ(SpriteText(*panel, "location"), "Grytviken");
    EXPECT_EQ(SpriteText(*panel, "level"), "Level  1");

    ASSERT_TRUE(ClickWindow("btn_options"));
    ASSERT_TRUE(RunUntilShown("done")) << "Options did not open; " << Situation();
    PressKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntilShown("world_map")) << "Escape did not close Options; " << Situation();
    EXPECT_TRUE(RunUntil([&] { return !Shows(*panel); }, 1500)) << "the level panel stays open after Options";
    ExpectNoScriptError();
}

TEST_F(ScreensPlayTest, TheEndlessMapNamesItsModeKeepsTheRingsClosedAndAPinStartsItsLocation) {
    ASSERT_NE(OpenScreen("endless", "hard"), nullptr);
    ASSERT_TRUE(ClickWindow("hard"));
    VWorldMap* map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TextOf("endless_mode"), "Endless: Hard");
    EXPECT_EQ(TextOf("endless_hint"), "Click an island's pin to open its shop.");
    ASSERT_TRUE(RunUntil([&] { return MapAtRest(map); }, 5000)) << "the map never came to rest; " << Situation();
    std::shared_ptr<VPushPin> first = Pin(map, kIslands[0].pin);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsOpen());
    for (const auto& [level, globe] : first->GetGlobes()) EXPECT_FALSE(globe->IsVisible()) << "globe " << level;

    ASSERT_TRUE(ClickSprite(first, "the first location's pin"));
    ASSERT_TRUE(RunUntil([] { return Shop() != nullptr; }, 10000)) << "the pin opened no level; " << Situation();
    EXPECT_TRUE(Shop()->IsEndlessMode());
    // The level plays at the chosen difficulty.
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    EXPECT_GT(values->GetReal("endless_hard_modifier", 0.0f), 0.0f);
    EXPECT_EQ(values->GetReal("endless_diff_modifier", 0.0f), values->GetReal("endless_hard_modifier", 0.0f));
    ExpectNoScriptError();
}

// An endless game steps up a level after its first minute and gives the
// floor what that level brings: every chocolate the customers may then ask
// of the mixer has its button there.
TEST_F(ScreensPlayTest, AnEndlessStepGivesTheMixerEveryChocolateTheCustomersMayAskFor) {
    OpenTheFirstEndlessLocation("easy");
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> mixer = FindMachine("mixer");
    ASSERT_NE(mixer, nullptr);
    // A tip holds the clock until it is put away: no more tips.
    ASSERT_TRUE(RunUntil([] { return SkipButton() && SkipButton()->IsVisible(); }, 10000))
        << "no tip to put away; " << Situation();
    ASSERT_TRUE(ClickSprite(SkipButton(), "no more tips"));
    int level = VLevelManager::Get()->GetCurrentLevel();
    ASSERT_TRUE(RunUntil([level] { return VLevelManager::Get()->GetCurrentLevel() > level; }, 120000))
        << "the endless game took no step from level " << level << " (" << VLevelManager::Get()->GetCurrentLevel()
        << "); " << Situation();
    const std::set<int>& offered = Shop()->GetChocolateVendor()->GetOptions(0, kChocolateLayer);
    ASSERT_FALSE(offered.empty());
    // The chocolates offered whose button does not show on the mixer.
    auto missing = [&] {
        std::string options;
        for (int option : offered) {
            std::shared_ptr<VMachineButton> button = OptionButton(mixer, option);
            if (!button || !button->IsVisible()) options += " " + std::to_string(option);
        }
        return options;
    };
    EXPECT_TRUE(RunUntil([&] { return missing().empty(); }, 5000)) << "no button on the mixer for chocolates"
                                                                   << missing();
}

// A screen over another hides it: a whole frame, once the screen has come,
// draws the screen's own window and nothing of the screen below (a frame
// drawn by parts draws nothing of it either way: the window system asks for
// the whole picture again), and fills little more than the screen.
class ScreenHidingTest;

struct HidingCase {
    const char* name;
    void (ScreenHidingTest::*open)();
    const char* own;
    std::vector<const char*> below;
    double mostScreens;
};

class ScreenHidingTest : public ScreensPlayTest, public testing::WithParamInterface<HidingCase> {
public:
    void OpenTheMap() { ASSERT_NE(OpenFromTheMenu("play"), nullptr); }
    void OpenAnEndlessLevel() { OpenTheFirstEndlessLocation("hard"); }
    void OpenTheUpgradeShop() {
        ReachTheUpgradeShop(4, 5000, true);
        ASSERT_FALSE(HasFatalFailure());
        auto* shop = dynamic_cast<RBounceWindow*>(FindWindow("prelevel"));
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(RunUntil([shop] { return !shop->IsBouncing(); }, 5000))
            << "the upgrade shop does not come to rest; " << Situation();
    }
};

TEST_P(ScreenHidingTest, TheScreenBelowIsNotDrawn) {
    const HidingCase& c = GetParam();
    (this->*c.open)();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the screen does not come to rest; " << Situation();
    ExpectAWholeFrameWithout(c.own, c.below, c.mostScreens);
}

const HidingCase kHidingCases[] = {
    // The map's opaque backdrop: neither the menu's buttons nor its boards.
    {"MapOverTheMainMenu", &ScreenHidingTest::OpenTheMap, "map_backdrop", {"play", "title_board", "menu_backdrop"},
     1.5},
    {"LevelOverTheMainMenu", &ScreenHidingTest::OpenAnEndlessLevel, "shop_floor", {"play", "title_board"}, 2.5},
    // The upgrade shop before a level: the level's floor, board and console.
    {"UpgradeShopOverTheLevel", &ScreenHidingTest::OpenTheUpgradeShop, "prelevel",
     {"shop_floor", "shop_hud", "console_window"}, 2.5},
};

INSTANTIATE_TEST_SUITE_P(EachScreen, ScreenHidingTest, testing::ValuesIn(kHidingCases),
                         [](const testing::TestParamInfo<HidingCase>& info) { return info.param.name; });

// The airship is the dearest upgrade of a location's shop and the one that
// earns the most: from the first level that sells it in the second
// location, its card in the shop says it is the best buy.
TEST_F(ScreensPlayTest, TheAirshipsCardInTheShopPointsItOutAsTheBestBuy) {
    constexpr int kFirstSold = 15;
    ReachTheUpgradeShop(kFirstSold, 5000, true);
    ASSERT_FALSE(HasFatalFailure());
    auto* shop = dynamic_cast<VPrelevelWindow*>(FindWindow("prelevel"));
    VUpgradeList* list = shop ? shop->GetList() : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCategory(), TString("station")) << "the shop opens on another category";
    VUpgradeTab* card = nullptr;
    for (VUpgradeTab* tab : list->GetTabs()) {
        if (tab->GetName() == TString("upgrade_tab_kdelivery1")) card = tab;
    }
    ASSERT_NE(card, nullptr) << "the airship is not in the shop";
    EXPECT_NE(card->GetShownLayer(), VUpgradeTab::kLockedLayer) << "the airship is not on sale";
    TText* content = CastToTText(card->FindChildWindow("txt_content", -1));
    ASSERT_NE(content, nullptr);
    std::string text = content->GetText().c_str();
    EXPECT_NE(text.find("best buy"), std::string::npos) << text;
}

// The level's scene behind the upgrade shop waits for the level to start:
// at rest the shop steps it a few times a second, not at each of its own
// steps, and the pointer showing an upgrade on it steps it at once (the
// frames are checked against whole redraws meanwhile, as in every
// play-through).
TEST_F(ScreensPlayTest, TheShopStepsTheWaitingSceneAFewTimesASecondAndAPreviewAtOnce) {
    ReachTheUpgradeShop(4, 5000, true);
    ASSERT_FALSE(HasFatalFailure());
    auto* shop = dynamic_cast<VPrelevelWindow*>(FindWindow("prelevel"));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Shop()->IsStartPending());
    MoveTo(ToWindow(TPoint(400, 5)));
    ASSERT_TRUE(RunUntil([this] { return ShopAtRest(); }, 5000)) << "the shop never came to rest; " << Situation();
    const std::shared_ptr<VSpriteManager>& scene = Shop()->GetSpriteManager();
    // The scene's steps over the passes: it is not drawn in a frame of its
    // own, so each hand-over is a step.
    auto steps = [&](int passes) {
        uint32_t before = scene->GetHandOvers();
        for (int pass = 0; pass < passes; ++pass) RunFor(kPass);
        return scene->GetHandOvers() - before;
    };
    uint32_t atRest = steps(50);
    EXPECT_GE(atRest, 2u) << "the scene at rest is not stepped";
    EXPECT_LE(atRest, 6u) << "the scene at rest is stepped at most passes";

    const VUpgradeTab* card = shop->GetList()->GetTabs().front();
    ASSERT_NE(card, nullptr);
    // Just after a step at rest, the next is many passes away.
    uint32_t handed = scene->GetHandOvers();
    ASSERT_TRUE(RunUntil([&] { return scene->GetHandOvers() != handed; }, 1000)) << "the scene is never stepped";
    handed = scene->GetHandOvers();
    MoveTo(ToWindow(Centre(card->GetGlobalRect())));
    RunFor(kPass);
    ASSERT_TRUE(card->IsPreviewing()) << "the pointer on the card shows nothing on the scene; " << Situation();
    EXPECT_NE(scene->GetHandOvers(), handed) << "the preview waits for the scene's next step at rest";
}

// The map at rest redraws only its pulsing globe, pass after pass; when the
// window system has lost the window's pixels (an expose), the next frame
// draws the whole screen again.
TEST_F(ScreensPlayTest, TheMapAtRestRedrawsOnlyWhatMovesAndAnExposedWindowWhole) {
    VWorldMap* map = OpenFromTheMenu("play");
    ASSERT_NE(map, nullptr);
    MoveTo(ToWindow(TPoint(400, 5)));
    ASSERT_TRUE(RunUntil([&] { return MapAtRest(map); }, 5000)) << "the map never came to rest; " << Situation();
    for (int pass = 0; pass < 30; ++pass) {
        RunFor(kPass);
        ASSERT_LT(DrawnScreens(), 0.05) << "pass " << pass << "; " << Situation();
    }
    Expose();
    EXPECT_TRUE(RunUntil([] { return DrawnScreens() >= 1.0; }, 1000)) << "the exposed window was not drawn whole";
    EXPECT_TRUE(RunUntil([] { return DrawnScreens() < 0.05; }, 1000)) << "the map did not come to rest again";
}

// Alt+F1 shows the statistics overlay over the map, drawn whole each frame;
// Alt+F1 again takes it away, and the map rests.
TEST_F(ScreensPlayTest, TheStatisticsOverlayComesWithWholeFramesAndGoes) {
    VWorldMap* map = OpenFromTheMenu("play");
    ASSERT_NE(map, nullptr);
    MoveTo(ToWindow(TPoint(400, 5)));
    ASSERT_TRUE(RunUntil([&] { return MapAtRest(map); }, 5000)) << "the map never came to rest; " << Situation();
    PressKey(SDLK_F1, KMOD_ALT);
    for (int pass = 0; pass < 5; ++pass) {
        RunFor(kPass);
        ASSERT_GE(DrawnScreens(), 1.0) << "pass " << pass << "; the overlay is not drawn whole";
    }
    PressKey(SDLK_F1, KMOD_ALT);
    EXPECT_TRUE(RunUntil([] { return DrawnScreens() < 0.05; }, 1000)) << "the map did not come to rest again";
}

// The pointer resting on the first globe lights it and shows its level's
// panel, and a press held on it changes nothing more: pass after pass only
// what moves is redrawn, not the whole map.
TEST_F(ScreensPlayTest, TheMapRedrawsOnlyWhatMovesWhileThePointerRestsOnOrPressesAGlobe) {
    VWorldMap* map = nullptr;
    std::shared_ptr<VPushPin> pin;
    std::shared_ptr<VButton> globe;
    ASSERT_NO_FATAL_FAILURE(OpenTheFirstGlobe(map, pin, globe));
    TPoint on = ToWindow(Centre(ScreenRect(globe, 0)));
    MoveTo(on);
    // The globe's answer to the pointer has played out once a frame redraws
    // no more than what keeps moving.
    auto settled = [&] {
        return pin->GetBox() && Shows(*pin->GetBox()) && MapAtRest(map) && DrawnScreens() < 0.05;
    };
    ASSERT_TRUE(RunUntil([&] { return map->GetSpriteManager()->GetHovered() == globe && settled(); }, 5000))
        << "the globe under the pointer did not light and show its panel, or the map never settled; " << Situation();
    for (int pass = 0; pass < 30; ++pass) {
        RunFor(kPass);
        ASSERT_LT(DrawnScreens(), 0.05) << "hovered, pass " << pass << "; " << Situation();
    }
    PressAt(on);
    ASSERT_TRUE(RunUntil([&] { return map->GetSpriteManager()->GetPressed() == globe && settled(); }, 5000))
        << "the globe did not take the press, or the map never settled; " << Situation();
    for (int pass = 0; pass < 30; ++pass) {
        RunFor(kPass);
        ASSERT_LT(DrawnScreens(), 0.05) << "pressed, pass " << pass << "; " << Situation();
    }
}

// A globe is clicked the moment it shows, while its pin still brings in the
// globes after it: the one click opens its level.
TEST_F(ScreensPlayTest, AGlobeClickedAsItAppearsOpensItsLevel) {
    VWorldMap* map = OpenFromTheMenu("play");
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VPushPin> pin = Pin(map, kIslands[0].pin);
    ASSERT_NE(pin, nullptr);
    std::shared_ptr<VButton> globe = pin->GetGlobe(1);
    ASSERT_NE(globe, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Shows(*globe) && !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the first globe never shows; " << Situation();
    ASSERT_EQ(pin->GetPinState(), VPushPin::kRevealing) << "the globes came in before the test could click";
    // The pointer just arrived: the press follows its move at once.
    const TPoint on = ToWindow(Centre(ScreenRect(globe, 0)));
    MoveTo(on);
    PressAt(on);
    ReleaseAt(on);
    EXPECT_TRUE(RunUntil([this] { return FindWindow("world_map") == nullptr; }, 10000))
        << "the globe's one click left the map standing; " << Situation();
}

TEST_F(ScreensPlayTest, TheMedalsNotYetEarnedAreGreyAndTheirNamesInFullColour) {
    auto* rewards = dynamic_cast<VRewardsWindow*>(OpenScreen("rewards", "reward_list"));
    ASSERT_NE(rewards, nullptr);
    ASSERT_FALSE(rewards->GetRewards().empty());
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the rewards stay in their transition";
    for (const auto& [key, reward] : rewards->GetRewards()) {
        std::string name = reward->GetName().c_str();
        SCOPED_TRACE(name);
        EXPECT_LT(reward->GetAlpha(), 0.5f) << "a medal not earned is not greyed";
        // A name drawn in the greyed medal would take its faintness.
        EXPECT_TRUE(reward->GetTextSprites().empty());
        TWindow* caption = FindWindow(("caption_" + name).c_str());
        ASSERT_NE(caption, nullptr) << "no name under the medal";
        EXPECT_TRUE(caption->IsVisible());
        EXPECT_NE(TextOf(("caption_" + name).c_str()), "");
    }
    EXPECT_EQ(TextOf("caption_first_sale"), "First sale");
    ExpectNoScriptError();
}

TEST_F(ScreensPlayTest, TheScoresNameTheirFiguresForEachMode) {
    ASSERT_NE(OpenScreen("scores", "hiscore"), nullptr);
    EXPECT_EQ(TextOf("player_heading"), "Player");
    struct Mode {
        const char* title;
        const char* figures;
    } modes[] = {{"Story Mode", "Total worth"}, {"Endless: Easy", "Score"}, {"Endless: Medium", "Score"},
                 {"Endless: Hard", "Score"}, {"Story Mode", "Total worth"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.title);
        EXPECT_TRUE(RunUntil([&] { return TextOf("gamemode").find(mode.title) != std::string::npos; }, 2000))
            << TextOf("gamemode");
        EXPECT_EQ(TextOf("score_heading"), mode.figures);
        ASSERT_TRUE(ClickWindow("gamemoderight"));
    }
    // A fresh player has no score to send.
    TWindow* submit = FindWindow("submit");
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->IsVisible());
    ExpectNoScriptError();
}

// The text as read, without the marks that offer a line break (U+200B).
std::string WithoutBreakOffers(std::string text) {
    const std::string offer = "\xE2\x80\x8B";
    for (size_t at = text.find(offer); at != std::string::npos; at = text.find(offer, at)) text.erase(at, offer.size());
    return text;
}

// Where no program opens web pages, Privacy tells the player where the page
// is: a notice over the scores gives its address, and OK goes back to them.
TEST_F(ScreensPlayTest, PrivacyGivesThePagesAddressWhereNoBrowserOpensIt) {
    ASSERT_NE(OpenScreen("scores", "hiscore"), nullptr);
    os::RecordingLauncher noBrowser;
    noBrowser.result = false;
    os::SetCurrentLauncher(&noBrowser);
    const bool told = ClickWindow("privacy") && RunUntilShown("notice");
    os::SetCurrentLauncher(nullptr);
    ASSERT_TRUE(told) << "no notice after Privacy; " << Situation() << Log();
    ASSERT_EQ(noBrowser.calls.size(), 1u);
    const std::string address = noBrowser.calls[0].argument;
    EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
    EXPECT_NE(address.find("privacy.html"), std::string::npos) << address;
    const std::string message = WithoutBreakOffers(TextOf("message"));
    EXPECT_NE(message.find(address), std::string::npos) << message;
    ASSERT_TRUE(ClickWindow("ok"));
    EXPECT_TRUE(RunUntilShown("hiscore")) << Situation();
    ExpectNoScriptError();
}

}  // namespace
