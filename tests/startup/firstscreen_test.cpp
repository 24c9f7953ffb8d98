// The shipped first screens, run by the main routine from the build's
// assets: the first player's name, the main menu with its buttons and the
// screens they open, Enter and Escape on each, the help pages' words, the
// world map with the way into a location just reached, the scores with a
// submission, and the quit question on a close request whose Yes ends the
// game.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/app/platformevent.h"
#include "game/objects/objectwindow.h"
#include "game/objects/tiledobject.h"
#include "game/level/levelmanager.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/achievements/reward.h"
#include "game/progression/achievements/rewardswindow.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/values/valuemanager.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritemove.h"
#include "game/sprites/textsprite.h"
#include "game/widgets/split9image.h"
#include "game/startup/gamemain.h"
#include "game/widgets/disablebutton.h"
#include "online/qmhiscores.h"
#include "widgets/button.h"
#include "widgets/text.h"
#include "widgets/textedit.h"
#include "tests/support/filesizelimit.h"
#include "tests/graphics/text/textlayouttesting.h"
#include "tests/startup/firstscreentesting.h"

namespace {

// Drives the shipped first screens through the fixture's game set-up. Each test calls
// GameMainSetUp, looks windows up by name with FindInTop, clicks or presses keys, and runs the
// loop until a named window shows or a condition holds. Tests that measure layout add the font or
// picture folders first, because widths and textures come from those files. Screens that appear
// only beside a script get that file added first. Most tests end by checking the log for script
// errors, so a broken screen script fails even when the widgets look right.
TEST_F(FirstScreenTest, TheTitleShowsTheShopsNameAndItsButtons) {
    GameMainSetUp(mPlatform.get(), mSession);
    // No loop runs before these lookups, so every one of these windows must exist as soon as
    // set-up returns. The streamed name tells which one is missing.
    for (const char* name : {"backdrop", "title", "tagline", "play", "quit", "version"}) {
        EXPECT_NE(FindInTop(name), nullptr) << name;
    }
    // Labels are looked up in the English table.
    TText* title = CastToTText(FindInTop("title"));
    // ASSERT rather than EXPECT, because the next line dereferences the cast result.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Vandermoot Chocolates");
    // Streaming the whole log shows which script failed and where.
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, ACloseRequestAsksAndYesQuits) {
    GameMainSetUp(mPlatform.get(), mSession);
    TPlatformEvent close;
    // Only the type is set; the param keeps its default.
    close.type = TPlatformEvent::kCloseRequest;
    // The event is handled directly, not queued, so the quit question must be on top as soon as
    // the call returns.
    HandleGameEvent(mPlatform.get(), close);
    TWindow* yes = FindInTop("yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_NE(FindInTop("no"), nullptr);
    Click(yes);
    // Both the loop's end and the game's quitting flag are checked, so Yes must do more than close
    // the question.
    EXPECT_TRUE(RunUntilQuit());
    EXPECT_TRUE(VGame::Get()->AreQuitting());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, EscapeInPlayPausesAndResumeGoesBack) {
    // The player is in the window: going back to the play asks no pause.
    static_cast<window::ScriptedWindow&>(mPlatform->GetData().GetWindow()).focused = true;
    // The focus flag is set before set-up, so the window already reads as focused when the game
    // starts.
    GameMainSetUp(mPlatform.get(), mSession);
    // The game is put in play before Escape, because the pause is expected to take it out of play,
    // as the next check shows.
    VGame::Get()->InsideGame(true);
    TPlatformEvent escape;
    escape.type = TPlatformEvent::kKeyDown;
    // 27 is the same value as kEscape in the fixture header, given here as the raw key param.
    escape.param = 27;
    HandleGameEvent(mPlatform.get(), escape);
    ASSERT_TRUE(RunUntilShown("resume"));
    EXPECT_FALSE(VGame::Get()->AreInsideGame());
    Click(FindInTop("resume"));
    // Resume must lead back to the screen with the play button and put the game back in play.
    EXPECT_TRUE(RunUntilShown("play"));
    EXPECT_TRUE(VGame::Get()->AreInsideGame());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, TheMainMenuGreetsThePlayerAndOpensEachScreen) {
    // More games shows only beside the cross-sell script.
    AddFile("xsell/xsell.lua", "-- cross-sell");
    GameMainSetUp(mPlatform.get(), mSession);
    // The greeting is expected to be the fixture's player name followed by '!'.
    TText* user = CastToTText(FindInTop("txt_user"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetText(), "Ada!");
    // Each main-menu button is paired with a window that only its screen has, so a click that
    // opened the wrong screen fails.
    const struct {
        const char* button;
        const char* shown;
    } screens[] = {
        {"options", "options_sfxlevel_slider"}, {"players", "chooseplayer_button_0"}, {"help", "txt_page"},
        {"credits", "credits"}, {"moregames", "game1"}, {"endless", "medium"},
        {"rewards", "reward_list"}, {"scores", "gamemode"}, {"play", "world_map"},
    };
    for (const auto& screen : screens) {
        // Each round begins by waiting for its menu button. A screen whose way back does not
        // return to the menu therefore fails at the next round, named by that round's button.
        ASSERT_TRUE(RunUntilShown(screen.button)) << screen.button;
        Click(FindInTop(screen.button));
        EXPECT_TRUE(RunUntilShown(screen.shown)) << screen.button;
        TWindow* back = nullptr;
        // The first candidate that exists is kept, because a later name is only looked up while
        // back is still null. The screens name their way out differently.
        for (const char* name : {"done", "back", "cancel", "btn_menu"}) back = back ? back : FindInTop(name);
        // A screen with none of these names has no known way back, and the rest of the loop would
        // run on the wrong screen.
        ASSERT_NE(back, nullptr) << screen.button;
        Click(back);
    }
    // After the last screen, the world map, the menu must be back.
    EXPECT_TRUE(RunUntilShown("play"));
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// A level that opened the next location leaves the map a path to play
// once: the location's pin waits hidden until the dots reach it, and the
// next visit plays nothing.
TEST_F(FirstScreenTest, AfterALocationsLastLevelTheMapShowsTheWayToTheNextOnce) {
    GameMainSetUp(mPlatform.get(), mSession);
    // Level 10 complete with level 11 current puts the player just past a location's last level.
    // The transition value then asks the map to play the path to the next pin.
    VLevelManager::Get()->SetHighestComplete(10, true);
    VLevelManager::Get()->SetCurrentLevel(11);
    // The map is expected to reset this value to 0 on the first visit, which is why the second
    // visit plays nothing.
    VValueManager::Get()->SetValue("do_map_transition", 1, true);
    // Both visits run the same steps; only the path and pin expectations depend on first.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first visit" : "second visit");
        ASSERT_TRUE(RunUntilShown("play"));
        Click(FindInTop("play"));
        ASSERT_TRUE(RunUntilShown("world_map"));
        // A short run lets the map start its transition before its state is read.
        RunFor(40);
        auto* map = dynamic_cast<VWorldMap*>(FindInTop("world_map"));
        ASSERT_NE(map, nullptr);
        std::shared_ptr<VPushPin> namche = map->GetPins().at("pin2_namche");
        // On the first visit the current path leads to pin2_namche and that pin is still hidden.
        // On the second there is no path and the pin is already visible.
        EXPECT_EQ(map->GetCurrentPath() == "pin2_namche", first);
        EXPECT_EQ(namche->IsVisible(), !first);
        // The value must already be 0 while the first path is still playing, so it cannot be
        // replayed.
        EXPECT_EQ(VValueManager::Get()->GetInt("do_map_transition", 1), 0);
        // Waits up to 5000 for the path to finish: it empties and the pin appears. On the second
        // visit this holds at once.
        EXPECT_TRUE(RunUntil([&] { return map->GetCurrentPath().Length() == 0 && namche->IsVisible(); }, 5000))
            << "the path to Namche is still drawn (" << map->GetCurrentPath().c_str() << ") or its pin hidden";
        // Either way the map ends with the player's pin on the newly reached location.
        EXPECT_EQ(map->FindCurrentPin(), namche);
        // Escape leaves the map, so the next round can click play on the menu again.
        Press(kEscape);
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Every medal of the rewards screen stands for a shipped achievement, whose
// card then has its title and description; the first sale is earned.
TEST_F(FirstScreenTest, TheRewardsScreenShowsEveryShippedAchievement) {
    // The shipped achievements file is copied into the fixture's files, so the manager loads the
    // real list.
    AddFile("achievements.xml", ReadAsset("achievements.xml"));
    GameMainSetUp(mPlatform.get(), mSession);
    // The load and the award happen after set-up but before the screen opens, so the screen is
    // built from both.
    VAchievementManager::Get()->Load("achievements.xml");
    VAchievementManager::Get()->Award("first_sale", "adventure");
    ASSERT_TRUE(RunUntilShown("rewards"));
    Click(FindInTop("rewards"));
    ASSERT_TRUE(RunUntilShown("reward_list"));
    auto* screen = dynamic_cast<VRewardsWindow*>(FindInTop("reward_list"));
    ASSERT_NE(screen, nullptr);
    VAchievementManager::AchievementList all;
    VAchievementManager::Get()->ListAll(all);
    // Exactly one medal per listed achievement. A medal too many or too few fails here, before the
    // per-medal checks.
    ASSERT_EQ(screen->GetRewards().size(), all.size());
    for (const auto& [key, reward] : screen->GetRewards()) {
        SCOPED_TRACE(key.c_str());
        // Each medal's category and name must resolve back to a loaded achievement.
        EXPECT_NE(VAchievementManager::Get()->GetAchievement(reward->GetCategory(), reward->GetName()), nullptr);
        // Exactly two children, the title and the description. The static_cast below treats both
        // as text sprites.
        ASSERT_EQ(reward->GetBox()->GetChildList().size(), 2u);
        for (const auto& text : reward->GetBox()->GetChildList()) {
            EXPECT_EQ(std::string(static_cast<VTextSprite&>(*text).GetText().c_str()).find('#'), std::string::npos);
        }
        // Only first_sale was awarded, so only its medal is at full alpha 1.0 and every other one
        // is dimmed to 0.2.
        EXPECT_EQ(reward->GetAlpha(), reward->GetName() == "first_sale" ? 1.0f : 0.2f);
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, TheBackdropsChocolatesSlideInBehindTheMenuAndStopClearOfItsButtonsAndGreeting) {
    // The chocolate pictures must be real files, so that each sprite has a texture to check.
    AddAssetFolder("ui/chocolates");
    // The greeting's width comes from its font.
    AddAssetFolder("fonts");
    // More games shows only beside the cross-sell script.
    AddFile("xsell/xsell.lua", "-- cross-sell");
    GameMainSetUp(mPlatform.get(), mSession);
    auto* backdrop = dynamic_cast<VObjectWindow*>(FindInTop("menu_backdrop"));
    ASSERT_NE(backdrop, nullptr);
    // Drawn first of its siblings, so everything else of the menu is on top.
    EXPECT_EQ(backdrop->GetParent()->GetChildren().back(), backdrop);
    // const auto holds a copy of the list, so the same sprites are checked before and after the
    // slide.
    const auto sprites = backdrop->GetSpriteManager()->GetSprites();
    ASSERT_GE(sprites.size(), 6u);
    // The test takes the screen to be 800 by 600 at the origin.
    const TRect screen(0, 0, 800, 600);
    for (const auto& sprite : sprites) {
        EXPECT_NE(sprite->GetTexture(), nullptr) << sprite->GetName().c_str();
        // These bounds are read before any loop runs. Every sprite must start wholly off screen so
        // it has somewhere to slide in from.
        TRect start = sprite->GetBounds(backdrop->GetDrawState(), 0);
        EXPECT_FALSE(Overlap(start, screen)) << sprite->GetName().c_str() << " starts in view";
    }
    // Arrival means no sprite still carries a move effect. The template keyword is needed because
    // the inner lambda's parameter type is generic.
    auto arrived = [&] {
        return std::none_of(sprites.begin(), sprites.end(),
                            [](const auto& sprite) { return sprite->template CountEffectsOf<VSpriteMove>() > 0; });
    };
    // Waits up to 5000 for every move to finish; a move that never ends fails here.
    ASSERT_TRUE(RunUntil(arrived, 5000)) << "the menu's pictures never stopped sliding in";
    std::vector<std::pair<const char*, TRect>> keepClear;
    // moregames is only on the menu because the cross-sell script was added above.
    for (const char* name : {"play", "options", "players", "help", "credits", "endless", "moregames", "quit"}) {
        TWindow* button = FindInTop(name);
        ASSERT_NE(button, nullptr) << name;
        keepClear.emplace_back(name, button->GetGlobalRect());
    }
    for (const char* name : {"title", "tagline", "txt_welcome", "txt_user"}) {
        TText* text = CastToTText(FindInTop(name));
        ASSERT_NE(text, nullptr) << name;
        // For texts, only the drawn letters count across, since a text window may be wider than
        // its words. Top and bottom still come from the window.
        TRect letters = LettersOf(text);
        // A zero width would mean no letters were laid out, and every overlap check would then
        // pass without testing anything.
        ASSERT_GT(letters.right - letters.left, 0) << name;
        keepClear.emplace_back(name, TRect(letters.left, text->GetGlobalRect().top, letters.right,
                                           text->GetGlobalRect().bottom));
    }
    for (const auto& sprite : sprites) {
        TRect placed = sprite->GetBounds(backdrop->GetDrawState(), 0);
        // Each sprite must end wholly on screen and touch none of the rectangles gathered above.
        EXPECT_TRUE(Inside(screen, placed)) << sprite->GetName().c_str() << " ends out of view";
        for (const auto& [name, rect] : keepClear) {
            EXPECT_FALSE(Overlap(placed, rect)) << sprite->GetName().c_str() << " covers " << name;
        }
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, AClickOnACheckBoxsLabelTogglesTheBox) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("options"));
    Click(FindInTop("options"));
    ASSERT_TRUE(RunUntilShown("options_muteall_checkbox"));
    // The mute-all checkbox is a button whose toggle state is read directly; the click goes to its
    // child label, not to the box.
    auto* box = CastToTButton(FindInTop("options_muteall_checkbox"));
    ASSERT_NE(box, nullptr);
    TWindow* label = box->FindChildWindow("label", 1);
    ASSERT_NE(label, nullptr);
    // The state is compared with its own earlier value, since the stored option may start either
    // way.
    bool before = box->GetToggleState();
    Click(label);
    EXPECT_NE(box->GetToggleState(), before);
    // A second click must toggle it back, so one click on the label is exactly one toggle.
    Click(label);
    EXPECT_EQ(box->GetToggleState(), before);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, ABackdropThatDoesNotLoadLeavesTheMenuOnTheWholeScreenAndClickable) {
    // A file under the backdrop's name whose bytes are not an image makes the backdrop fail to
    // load.
    AddFile("ui/backgrounds/title_backdrop.png", "not a picture");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    TWindow* backdrop = FindInTop("backdrop");
    ASSERT_NE(backdrop, nullptr);
    const TRect screen(0, 0, 800, 600);
    // As the message shows, the first rectangle is the outer one: the whole screen must lie within
    // the backdrop.
    EXPECT_TRUE(Inside(backdrop->GetGlobalRect(), screen)) << "the backdrop covers the screen";
    for (const char* name : {"play", "options", "players", "help", "credits", "endless", "quit"}) {
        TWindow* button = FindInTop(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(Inside(screen, button->GetGlobalRect())) << name;
        // Every menu button must stay both on screen and within the backdrop, so a failed picture
        // cannot leave it shrunk under them.
        EXPECT_TRUE(Inside(backdrop->GetGlobalRect(), button->GetGlobalRect())) << name;
    }
    // The menu must still respond to clicks: options opens its screen.
    Click(FindInTop("options"));
    EXPECT_TRUE(RunUntilShown("options_sfxlevel_slider"));
}

TEST_F(FirstScreenTest, HelpPagesTurnWithNextAndBack) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("help"));
    Click(FindInTop("help"));
    ASSERT_TRUE(RunUntilShown("btn_next"));
    auto* back = dynamic_cast<RDisableButton*>(FindInTop("btn_back"));
    ASSERT_NE(back, nullptr);
    // On the first page there is nothing to go back to, so back starts disabled.
    EXPECT_TRUE(back->IsDisabled());
    // Greyed out, its label still on it.
    TWindow* greyed = back->FindChildWindow("image3", 1);
    ASSERT_NE(greyed, nullptr);
    EXPECT_TRUE(greyed->IsVisible());
    EXPECT_GT(greyed->GetWidth(), 0);
    EXPECT_TRUE(back->FindChildWindow("label", 1)->IsVisible());
    Click(FindInTop("btn_next"));
    // The result is not checked; the text checks below fail if the page did not turn.
    RunUntilShown("txt_page");
    // Next from the first page shows page 2 of 10 with that page's title, and back becomes usable.
    EXPECT_EQ(CastToTText(FindInTop("txt_page"))->GetText(), "2/10");
    EXPECT_EQ(CastToTText(FindInTop("txt_title"))->GetText(), "Customers");
    EXPECT_FALSE(back->IsDisabled());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Each page of How to play, turned to with Next, shows its whole text in
// its box, clear of the page's picture and of the buttons under it.
TEST_F(FirstScreenTest, EveryHelpPageShowsItsWholeTextClearOfItsPictureAndButtons) {
    AddAssetFolder("fonts");
    AddAssetFolder("ui/help");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("help"));
    Click(FindInTop("help"));
    ASSERT_TRUE(RunUntilShown("btn_next"));
    // page is zero-based: page 0 expects the counter 1/10 and looks up help_text_0 and
    // help_picture_0.
    for (int page = 0; page < 10; ++page) {
        const std::string where = "help page " + std::to_string(page + 1);
        // ASSERT, so a page that did not turn stops the loop instead of checking the same page
        // again under the next number.
        ASSERT_EQ(TextOf("txt_page"), std::to_string(page + 1) + "/10");
        auto* text = CastToTText(FindInTop(("help_text_" + std::to_string(page)).c_str()));
        // The helper's own assertions end only the helper; ASSERT_NO_FATAL_FAILURE stops the test
        // too, and where names the page.
        ASSERT_NO_FATAL_FAILURE(ExpectWholeInItsBox(text, where));
        EXPECT_TRUE(IsWindowVisibleInTree(text)) << where;
        TRect letters = LettersOf(text);
        TWindow* picture = FindInTop(("help_picture_" + std::to_string(page)).c_str());
        ASSERT_NE(picture, nullptr) << where;
        EXPECT_GT(picture->GetHeight(), 0) << where;
        // The picture is checked against the letters, not the text box, since the box may reach
        // past the words.
        EXPECT_FALSE(Overlap(letters, picture->GetGlobalRect())) << where << " runs over its picture";
        for (const char* name : {"btn_back", "txt_page", "btn_next", "done"}) {
            EXPECT_FALSE(Overlap(letters, FindInTop(name)->GetGlobalRect())) << where << " runs under " << name;
        }
        // Next is clicked on the tenth page as well; nothing is checked after the last click.
        Click(FindInTop("btn_next"));
        // A short run lets the page change before the next round reads the counter.
        RunFor(40);
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, WithoutPlayersTheFirstNameIsAskedBeforeTheMenu) {
    // Deleting user 0 leaves no player, so set-up asks for a first name instead of showing the
    // menu.
    VGame::Get()->DeleteUser(0);
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("name_edit"));
    // The first name cannot be skipped: the dialog has no cancel button.
    EXPECT_EQ(FindInTop("cancel"), nullptr);
    // Run returns an empty string when the script ran without error; that is how these tests check
    // a script call.
    EXPECT_EQ(Run("SetLabel('name_edit', 'Bea')"), "");
    Click(FindInTop("ok"));
    ASSERT_TRUE(RunUntilShown("play"));
    // OK creates exactly one player, and the menu's greeting uses the name typed.
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 1);
    EXPECT_STREQ(CastToTText(FindInTop("txt_user"))->GetText().c_str(), "Bea!");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, EnterAndEscapeLeaveEveryScreenOfTheMenuThroughItsButtons) {
    AddFile("xsell/xsell.lua", "-- cross-sell");
    GameMainSetUp(mPlatform.get(), mSession);
    // Each row opens a screen from the menu and leaves it by one key. Screens that take both keys
    // appear twice.
    const struct {
        const char* button;
        const char* shown;
        int key;
    } screens[] = {
        {"endless", "medium", kEscape},
        {"play", "world_map", kEscape},
        {"options", "options_sfxlevel_slider", kEscape},
        {"options", "options_sfxlevel_slider", kEnter},
        {"help", "txt_page", kEscape},
        {"help", "txt_page", kEnter},
        {"credits", "credits_version", kEscape},
        {"credits", "credits_version", kEnter},
        {"players", "chooseplayer", kEscape},
        {"moregames", "upsell", kEscape},
        {"moregames", "upsell", kEnter},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::string(screen.button) + (screen.key == kEnter ? " Enter" : " Escape"));
        ASSERT_TRUE(RunUntilShown(screen.button));
        Click(FindInTop(screen.button));
        ASSERT_TRUE(RunUntilShown(screen.shown));
        // Whichever key is pressed, the round only passes if the menu's play button shows again.
        Press(screen.key);
        EXPECT_TRUE(RunUntilShown("play"));
    }
    // Escape on the players screen must neither add nor remove a player.
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 1);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, EscapeOnTheMainMenuAsksToQuitWhereEscapeSaysNoAndEnterYes) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("play"));
    // Escape on the menu raises the quit question. Escape there answers No, back to the menu
    // without quitting. Escape again asks once more, and Enter answers Yes.
    Press(kEscape);
    ASSERT_TRUE(RunUntilShown("yes"));
    Press(kEscape);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_FALSE(VGame::Get()->AreQuitting());
    Press(kEscape);
    ASSERT_TRUE(RunUntilShown("yes"));
    Press(kEnter);
    EXPECT_TRUE(RunUntilQuit());
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, TheFirstNameKeepsTheKeyboardIsTrimmedAndABlankOneIsRefusedWithAHint) {
    VGame::Get()->DeleteUser(0);
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("name_edit"));
    EXPECT_EQ(TextOf("message"), "Type your name");
    // Each step types on into the same field, then answers by Enter or by a
    // click on OK.
    const struct {
        // What the field must hold after the step. Typing adds to the field, so the third step's
        // three spaces plus the fourth step's one space leave four.
        const char* typed;
        bool click;
        const char* field;
    } steps[] = {
        {"", false, ""},
        {"", true, ""},
        {"   ", false, "   "},
        {" ", true, "    "},
    };
    // Each refused attempt must show the hint and keep the dialog and its text. It must also keep
    // keyboard focus on the field and create no player.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("'") + step.field + "'" + (step.click ? " click" : " Enter"));
        Type(step.typed);
        if (step.click) {
            Click(FindInTop("ok"));
        } else {
            Press(kEnter);
        }
        EXPECT_TRUE(RunUntil([this] { return TextOf("message") == "Please type a name first."; }, 2000))
            << TextOf("message");
        ASSERT_NE(FindInTop("name_edit"), nullptr);
        EXPECT_EQ(TextOf("name_edit"), step.field);
        EXPECT_EQ(TWindowManager::GetInstance()->GetFocus(), FindInTop("name_edit"));
        EXPECT_EQ(VGame::Get()->GetNumUsers(), 0);
    }
    // This is typed after the four spaces already in the field, so the name has spaces on both
    // sides. It must be stored and greeted without them.
    Type("Bea  ");
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("play"));
    ASSERT_EQ(VGame::Get()->GetNumUsers(), 1);
    EXPECT_EQ(VGame::Get()->GetUserName(0), "Bea");
    EXPECT_EQ(TextOf("txt_user"), "Bea!");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, ANameFieldOfTheFullLengthInTheWidestLettersShowsWholeOnOneLine) {
    AddAssetFolder("fonts");
    VGame::Get()->DeleteUser(0);
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("name_edit"));
    auto* edit = dynamic_cast<TTextEdit*>(FindInTop("name_edit"));
    ASSERT_NE(edit, nullptr);
    // Wide letters, each typed once more than the maximum length. The extra letter must be
    // refused, so the field holds exactly the maximum.
    for (char letter : {'W', '@', 'm', 'M'}) {
        SCOPED_TRACE(letter);
        edit->SetText("");
        // One past the limit, for example 21 letters for a maximum length of 20.
        Type(std::string(static_cast<size_t>(edit->GetMaxLength()) + 1, letter));
        ASSERT_EQ(edit->GetText().Length(), edit->GetMaxLength());
        // Both looks of the blinking cursor.
        for (int blink = 0; blink < 2; ++blink) {
            // The run and Animate bring the cursor's other look in turn. In both looks the text
            // must stay on one line and fit within the edit.
            RunFor(400);
            edit->Animate();
            ASSERT_EQ(edit->GetLayout()->GetLines().size(), 1u);
            TRect extents = edit->GetTextExtents();
            EXPECT_GE(extents.left, 0);
            EXPECT_GE(extents.top, 0);
            EXPECT_LE(extents.right, edit->GetWidth());
            EXPECT_LE(extents.bottom, edit->GetHeight());
        }
    }
}

TEST_F(FirstScreenTest, TheFullScreenBoxOfOptionsFollowsAltEnterEvenUnderTheQuitQuestion) {
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("options"));
    Click(FindInTop("options"));
    ASSERT_TRUE(RunUntilShown("options_fullscreen_checkbox"));
    auto* box = CastToTButton(FindInTop("options_fullscreen_checkbox"));
    ASSERT_NE(box, nullptr);
    // The same toggles are checked first on options alone, then with the quit question opened
    // above it.
    for (bool underQuestion : {false, true}) {
        if (underQuestion) {
            // A close request raises the quit question over the options screen.
            Send(TPlatformEvent::kCloseRequest, 0);
            ASSERT_TRUE(RunUntilShown("yes"));
        }
        // The order true, false, true makes the box follow a change in each direction, including
        // back from windowed.
        for (bool fullScreen : {true, false, true}) {
            SCOPED_TRACE(std::string(fullScreen ? "full screen" : "windowed") + (underQuestion ? " under" : ""));
            // What Alt+Enter leaves: the display switched, then the event.
            ASSERT_TRUE(mPlatform->SetFullScreen(fullScreen));
            // The event's param carries the new state.
            Send(TPlatformEvent::kFullScreenToggled, fullScreen);
            RunFor(40);
            // The box must follow even while the quit question is modal above it.
            EXPECT_EQ(box->GetToggleState(), fullScreen);
        }
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, EveryTitleIsLetteredOnASignThatHoldsIt) {
    // The letters' widths come from the fonts.
    AddAssetFolder("fonts");
    GameMainSetUp(mPlatform.get(), mSession);
    // The main menu's title is checked first, before any screen is opened.
    ExpectOnItsSign("title", "main menu");
    const struct {
        const char* button;
        const char* title;
        const char* back;
    } screens[] = {
        {"options", "title", "done"}, {"players", "title", "cancel"}, {"credits", "title", "back"},
    };
    for (const auto& screen : screens) {
        ASSERT_TRUE(RunUntilShown(screen.button)) << screen.button;
        Click(FindInTop(screen.button));
        // The test waits for the way back, not the title, because the menu also has a window named
        // title, and waiting for that name would pass at once.
        ASSERT_TRUE(RunUntilShown(screen.back)) << screen.button;
        ExpectOnItsSign(screen.title, screen.button);
        Click(FindInTop(screen.back));
    }
    // Each help page has a title of its own.
    ASSERT_TRUE(RunUntilShown("help"));
    Click(FindInTop("help"));
    ASSERT_TRUE(RunUntilShown("btn_next"));
    // Pages 1 to 10, each title in txt_title; Next is clicked after the tenth as well.
    for (int page = 1; page <= 10; ++page) {
        ExpectOnItsSign("txt_title", "help page " + std::to_string(page));
        Click(FindInTop("btn_next"));
        RunFor(40);
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(FirstScreenTest, TheMenusDialogsLeaveItsLinesReadable) {
    AddAssetFolder("fonts");
    GameMainSetUp(mPlatform.get(), mSession);
    const struct {
        const char* button;
        const char* dialog;
        const char* close;
    } dialogs[] = {{"quit", "quitverify", "no"}};
    for (const auto& dialog : dialogs) {
        ASSERT_TRUE(RunUntilShown(dialog.button)) << dialog.button;
        // The menu is taken as the top modal before the click, so its texts can still be found
        // inside it once the dialog is on top.
        TWindow* menu = TWindowManager::GetInstance()->GetTopModal();
        Click(FindInTop(dialog.button));
        ASSERT_TRUE(RunUntilShown(dialog.dialog)) << dialog.dialog;
        // The panel holds the dialog's message.
        TRect panel = FindInTop("message")->GetParent()->GetGlobalRect();
        for (const char* name : {"title", "tagline", "txt_welcome", "txt_user"}) {
            TText* text = CastToTText(menu->FindChildWindow(name, -1));
            ASSERT_NE(text, nullptr) << name;
            // The panel may cover the menu elsewhere, but not the letters of its title, tagline or
            // greeting.
            EXPECT_FALSE(Overlap(panel, LettersOf(text))) << dialog.dialog << ": " << name;
        }
        // No closes the question, so the menu is back for any further entry.
        Click(FindInTop(dialog.close));
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

}  // namespace

TEST_F(FirstScreenTest, TheScoresScreenSubmitsTheNewScoreAndShowsItRanked) {
    AddAssetFolder("ui/buttons");
    GameMainSetUp(mPlatform.get(), mSession);
    // The score is added before the scores screen opens, so the screen starts with one unsent
    // local score.
    ASSERT_TRUE(VGame::Get()->GetHiscores()->AddLocalScore(31415, false, "", ""));
    ASSERT_TRUE(RunUntilShown("scores"));
    Click(FindInTop("scores"));
    ASSERT_TRUE(RunUntilShown("gamemode"));
    // The local table's first row has the fixture's player name and the score. The mark p1_1 and
    // submit show, while viewlocal is hidden.
    EXPECT_EQ(TextOf("name1"), "Ada");
    EXPECT_EQ(TextOf("score1"), "31415");
    EXPECT_TRUE(FindInTop("p1_1")->IsVisible());
    EXPECT_TRUE(FindInTop("submit")->IsVisible());
    EXPECT_FALSE(FindInTop("viewlocal")->IsVisible());

    Click(FindInTop("submit"));
    ASSERT_TRUE(RunUntilShown("nameedit"));
    // The dialog opens filled with the player's name and the score. Of its three buttons, only the
    // one that sends is visible.
    EXPECT_EQ(TextOf("nameedit"), "Ada");
    EXPECT_EQ(TextOf("eligiblescore"), "31415");
    EXPECT_TRUE(FindInTop("submittoserver")->IsVisible());
    EXPECT_FALSE(FindInTop("submitconnect")->IsVisible());
    EXPECT_FALSE(FindInTop("submiterrorok")->IsVisible());
    Click(FindInTop("submittoserver"));

    // The dialog closed itself; the online table ranks the score.
    auto ranked = [this] { return FindInTop("congratulations") && FindInTop("congratulations")->IsVisible(); };
    // The test waits in real time, up to ten seconds, because the answer comes from the online
    // service.
    EXPECT_TRUE(RunUntilInRealTime(ranked, std::chrono::seconds(10))) << "the online table never ranked the score";
    EXPECT_EQ(FindInTop("nameedit"), nullptr) << "the dialog stays after the score was sent";
    EXPECT_EQ(TextOf("name1"), "Ada");
    // The label named 1 reads '1.', so the score is ranked first.
    EXPECT_EQ(TextOf("1"), "1.");
    // After sending, submit hides and viewlocal shows; clicking viewlocal hides the p1_1 mark.
    EXPECT_TRUE(FindInTop("viewlocal")->IsVisible());
    EXPECT_FALSE(FindInTop("submit")->IsVisible());
    Click(FindInTop("viewlocal"));
    EXPECT_FALSE(FindInTop("p1_1")->IsVisible());
    EXPECT_FALSE(mLog.Contains("Lua Error")) << mLog.Text();
}

// The mark of a score not yet sent stands right before the line that says
// there is one to submit, on that line's first row of letters.
TEST_F(FirstScreenTest, TheNewScoresMarkStandsAtTheStartOfItsLine) {
    AddAssetFolder("fonts");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(VGame::Get()->GetHiscores()->AddLocalScore(31415, false, "", ""));
    ASSERT_TRUE(RunUntilShown("scores"));
    Click(FindInTop("scores"));
    ASSERT_TRUE(RunUntilShown("gamemode"));
    TText* line = CastToTText(FindInTop("eligible"));
    TText* mark = CastToTText(FindInTop("eligibleasterisk"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(IsWindowVisibleInTree(line));
    ASSERT_TRUE(IsWindowVisibleInTree(mark));
    EXPECT_EQ(mark->GetText(), "*");
    ASSERT_NO_FATAL_FAILURE(ExpectWholeInItsBox(line, "the new score's line"));
    TRect words = LettersOf(line);
    TRect star = LettersOf(mark);
    // A space's width apart at most.
    constexpr int kGap = 10;
    // The star must end at or before the line's first letter, and at most kGap away. Star right
    // 100 and words left 108 leave a gap of 8, which passes.
    EXPECT_LE(star.right, words.left);
    EXPECT_LE(words.left - star.right, kGap) << "the mark stands " << words.left - star.right << " px away";
    // The first row's bottom is the letters' top plus the height of the layout's first line.
    const int firstRowBottom = words.top + line->GetLayout()->GetLines().front()->height;
    // The star's middle must lie within that first row, so a star beside a later row fails.
    const int starMiddle = (star.top + star.bottom) / 2;
    EXPECT_GE(starMiddle, words.top);
    EXPECT_LE(starMiddle, firstRowBottom);
    EXPECT_FALSE(mLog.Contains("Lua Error")) << mLog.Text();
}

// A submission the service refuses shows why in the dialog; Return or
// Escape presses its OK, which goes back to the filled-in fields.
TEST_F(FirstScreenTest, ReturnOrEscapeOnAFailedSubmissionGoesBackToTheFields) {
    AddAssetFolder("ui/buttons");
    // The stand-in service refuses every request of this game.
    SetSetting(kSettingQmGameHandle, "fail");
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(VGame::Get()->GetHiscores()->AddLocalScore(31415, false, "", ""));
    ASSERT_TRUE(RunUntilShown("scores"));
    Click(FindInTop("scores"));
    ASSERT_TRUE(RunUntilShown("gamemode"));
    // Enter is tried first, then Escape. Each round reopens the dialog from the scores screen,
    // which needs the previous round's final Escape to have closed it.
    for (int key : {kEnter, kEscape}) {
        SCOPED_TRACE(key);
        Click(FindInTop("submit"));
        ASSERT_TRUE(RunUntilShown("nameedit"));
        Click(FindInTop("submittoserver"));
        auto failed = [this] { return FindInTop("submiterror") && FindInTop("submiterror")->IsVisible(); };
        ASSERT_TRUE(RunUntilInRealTime(failed, std::chrono::seconds(10))) << "no error came of the failed connection";
        EXPECT_EQ(TextOf("submiterror"), "Unable to connect to server. Please try again later.");
        Press(key);
        // The error must leave within 2000, while the dialog stays: its error window still exists
        // and is only hidden.
        ASSERT_TRUE(RunUntil([this] { return !FindInTop("submiterror") || !FindInTop("submiterror")->IsVisible(); },
                             2000))
            << "the error stays";
        ASSERT_NE(FindInTop("submiterror"), nullptr) << "the dialog closed";
        // The fields and buttons are back, and the name is still filled in.
        EXPECT_FALSE(FindInTop("submiterrorok")->IsVisible());
        for (const char* name : {"nameedit", "submittoserver", "cancel"}) {
            EXPECT_TRUE(FindInTop(name)->IsVisible()) << name;
        }
        EXPECT_EQ(TextOf("nameedit"), "Ada");
        // Escape on the fields closes the dialog.
        Press(kEscape);
        // The round only ends once the name field is gone, so the next round starts on the scores
        // screen.
        ASSERT_TRUE(RunUntilGone("nameedit"));
    }
    EXPECT_FALSE(mLog.Contains("Lua Error")) << mLog.Text();
}
