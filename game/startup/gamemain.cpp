/*
 * Runs the whole game: set-up, then the event loop, then teardown, in that order, each also
 * callable on its own. Set-up sets the settings, declares the session records and switches on
 * renderer options. It then creates the game object, managers and cursor, registers the window
 * classes scripts create by name, runs the first screen's script and loads the images kept for the
 * whole session. The loop takes platform events until the quit event, and offers each first to the
 * game's own handling (close requests, lost activation, Escape to pause), then to the transition
 * manager, then to the window manager. The key-down and character handlers share one flag so that
 * the Escape which opens the pause dialog is not also taken by that dialog. Teardown destroys the
 * game object, managers and held assets.
 */
#include "game/startup/gamemain.h"

#include "core/app/platformevent.h"
#include "runtime/platform.h"
#include "core/scripting/script.h"
#include "core/windows/windowmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "game/composition/adapt.h"
#include "game/composition/spritelayer.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/menus/chooseplayer.h"
#include "game/menus/credits.h"
#include "game/menus/helpwindow.h"
#include "game/widgets/layeredwindow.h"
#include "game/menus/mainmenu.h"
#include "game/menus/options.h"
#include "game/menus/upsellwindow.h"
#include "game/objects/objectwindow.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/achievements/chooseachievements.h"
#include "game/progression/hiscores/hiscore.h"
#include "game/progression/progressionhooks.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/plot/plotwindow.h"
#include "game/progression/achievements/rewardnotify.h"
#include "game/progression/achievements/rewardswindow.h"
#include "game/progression/quests/questwindow.h"
#include "game/progression/upgradeshop/upgradeshopwindow.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/upgradeshop/upgradelist.h"
#include "game/progression/upgradeshop/upgradetab.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/random/gamerandom.h"
#include "game/global/game.h"
#include "game/audio/gamesoundmanager.h"
#include "game/startup/sessionmetrics.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/register.h"
#include "game/levelscreen/shophud.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritewindow.h"
#include "game/texts/activetext.h"
#include "game/texts/justified.h"
#include "game/texts/scorer.h"
#include "game/texts/shrinktext.h"
#include "game/texts/timertext.h"
#include "game/transitions/tintwindow.h"
#include "game/transitions/transitionmanager.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/alert.h"
#include "game/widgets/bar.h"
#include "game/widgets/bouncewindow.h"
#include "game/widgets/buttonedslider.h"
#include "game/widgets/cursor.h"
#include "game/widgets/dial.h"
#include "game/widgets/disablebutton.h"
#include "game/widgets/gamewindow.h"
#include "game/widgets/parentbutton.h"
#include "game/widgets/rgame.h"
#include "game/widgets/scrollable.h"
#include "game/widgets/split9image.h"
#include "game/widgets/split9text.h"
#include "game/widgets/sweepdial.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "widgets/slider.h"

namespace {

// The first screen's script, run once at the end of set-up; if it fails to run, the failure is
// only logged and the loop still starts.
const char kMainLoopScript[] = "scripts/mainloop.lua";
// Run on each close request that comes while not quitting; if it cannot run, the close quits at
// once.
const char kQuitVerifyScript[] = "scripts/quitverify.lua";
// Queued as a Lua command instead of being run inside the event handler.
const char kPauseCommand[] = "DoModal( 'scripts/pause.lua' );";
// Textures are found by their whole file name.
const char kCursorImage[] = "cursor/chocolate_cursor_2.png";
// Matched against the param of both key-down and character events.
const int32_t kEscapeKey = 27;

// Each is switched on with the value "1"; without a renderer instance all of them are skipped.
const char* const kRendererOptions[] = {"new_subtractive", "new_render_blend", "texture_rectangle"};

// Passed to AddAssets as a bare array with no count given, so the closing nullptr is what ends it.
const char* const kHeldAssets[] = {"ui/buttons/oval_lt_blue_up", "ui/buttons/oval_lt_blue_down",
                                   "ui/backgrounds/split9_dialog_small", nullptr};

// Pairs the name a script uses with the class id the window manager creates from.
struct TWindowClass {
    const char* name;
    // A script name need not match the class it makes: "HiscoreWindow" creates a THiscore.
    TWindowClassId id;
};

// The window classes scripts create by name, in their fixed order; each
// subsystem adds its classes here as they come.
const TWindowClass kWindowClasses[] = {
    {"TMainMenu", TMainMenu::ClassId()},
    {"TOptions", TOptions::ClassId()},
    {"TSlider", TSlider::ClassId()},
    {"TChoosePlayer", TChoosePlayer::ClassId()},
    {"TCredits", TCredits::ClassId()},
    {"RGame", RGame::ClassId()},
    {"RScorer", RScorer::ClassId()},
    {"RTimer", RTimer::ClassId()},
    {"RDisableButton", RDisableButton::ClassId()},
    {"RSpriteLayer", RSpriteLayer::ClassId()},
    {"RAdapt", RAdapt::ClassId()},
    {"RWindow", RWindow::ClassId()},
    {"RParentButton", RParentButton::ClassId()},
    {"RScrollable", RScrollable::ClassId()},
    {"RBounceWindow", RBounceWindow::ClassId()},
    {"RButtonedSlider", RButtonedSlider::ClassId()},
    {"RJustified", RJustified::ClassId()},
    {"RAlert", RAlert::ClassId()},
    {"RTextEditDisable", RTextEditDisable::ClassId()},
    {"RActiveTextLayer", RActiveTextLayer::ClassId()},
    {"RShrinkText", RShrinkText::ClassId()},
    {"KSplit9Image", KSplit9Image::ClassId()},
    {"RSplit9Text", RSplit9Text::ClassId()},
    {"RSplit9Expander", RSplit9Expander::ClassId()},
    {"KBar", KBar::ClassId()},
    {"KSweepDial", KSweepDial::ClassId()},
    {"RCursor", RCursor::ClassId()},
    {"KDial", KDial::ClassId()},
    {"VSpriteWindow", VSpriteWindow::ClassId()},
    {"VTintWindow", VTintWindow::ClassId()},
    {"ShopWindow", ShopWindow::ClassId()},
    {"VObjectWindow", VObjectWindow::ClassId()},
    {"VHelpWindow", VHelpWindow::ClassId()},
    {"BLayeredWindow", BLayeredWindow::ClassId()},
    {"VUpsellWindow", VUpsellWindow::ClassId()},
    {"VChooseAchievements", VChooseAchievements::ClassId()},
    {"VRewardsWindow", VRewardsWindow::ClassId()},
    {"VRewardNotify", VRewardNotify::ClassId()},
    {"HiscoreWindow", THiscore::ClassId()},
    {"VQuestWindow", VQuestWindow::ClassId()},
    {"VRegister", VRegister::GetFactory()},
    {"VShopHud", VShopHud::ClassId()},
    {"VPlotWindow", VPlotWindow::ClassId()},
    {"VPrelevelWindow", VPrelevelWindow::ClassId()},
    {"VUpgradeList", VUpgradeList::ClassId()},
    {"VUpgradeTab", VUpgradeTab::ClassId()},
    {"VWorldMap", VWorldMap::ClassId()},
};

// Without a renderer instance the options are dropped and are not passed again later.
void PassRendererOptions() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return;
    for (const char* option : kRendererOptions) renderer->OnSettingChanged(option, "1");
}

// The title comes from the "app_title" string; without a string table the window's title is left
// as it was.
void SetTitle(TPlatform* platform) {
    const TStringTable* strings = platform->GetStringTable();
    if (strings) platform->SetWindowTitle(strings->GetString("app_title", "", "", "", "", ""));
}

// SetCursor is called even when the texture is missing, with the null pointer, after the miss is
// logged.
void SetGameCursor(TPlatform* platform) {
    std::shared_ptr<TTexture> cursor = TTexture::Get(kCursorImage);
    if (!cursor) DebugLog("GameMain: no cursor image %s", kCursorImage);
    platform->SetCursor(cursor, 0, 0, 0);
}

// Registers every entry of kWindowClasses in table order; this must come before the main script,
// which creates windows by these names.
void RegisterWindowClasses(TWindowManager* manager) {
    for (const TWindowClass& windowClass : kWindowClasses) manager->RegisterWindowType(windowClass.name, windowClass.id);
}

// False when the script is missing or fails (logged).
bool RunMainScript(TWindowManager* manager, const char* file) {
    // A null manager, or a manager without a script, counts as a failure just like a script that
    // does not run.
    TScript* script = manager ? manager->GetScript() : nullptr;
    if (script && script->RunScript(file)) return true;
    DebugLog("GameMain: %s did not run", file);
    return false;
}

// A window that cannot ask would never close: without its script the close
// request quits at once.
void OnCloseRequest(TPlatform* platform, VGame& game) {
    // Once quitting, later close requests are ignored, so the verify script does not run again.
    if (game.AreQuitting()) return;
    // If the script ran, the decision is left to it; only a missing or failed script posts quit
    // with code 0.
    if (!RunMainScript(platform->GetWindowManager(), kQuitVerifyScript)) platform->PostQuit(0);
}

// The Escape that offers the pause types its character next, which the
// pause dialog's own Escape button would take at once.
bool gEscapeCharTaken = false;

// Acts only inside play, and clears the inside-game flag first, so a second offer returns false
// until that flag is set again: one pause is queued per stretch of play.
bool OfferPause(VGame& game) {
    if (!game.AreInsideGame()) return false;
    game.InsideGame(false);
    QueueLuaCommand(kPauseCommand);
    return true;
}

// True when the event is the game's alone.
bool OnGameEvent(TPlatform* platform, VGame& game, const TPlatformEvent& event) {
    switch (event.type) {
        case TPlatformEvent::kCloseRequest:
            OnCloseRequest(platform, game);
            break;
        case TPlatformEvent::kActivation:
            // Any activation whose param is not 1 offers the pause; returning false still lets the
            // transitions and windows get the event.
            if (event.param != 1) OfferPause(game);
            break;
        case TPlatformEvent::kKeyDown:
            // Recomputed on every key-down, so any other key, or Escape outside play, clears a
            // stale flag. Example: Escape while playing sets it to true and queues the pause.
            gEscapeCharTaken = event.param == kEscapeKey && OfferPause(game);
            break;
        case TPlatformEvent::kChar:
        case TPlatformEvent::kWideChar:
            // Only the first Escape character after a pausing key-down is swallowed; the flag is
            // cleared so that the next Escape reaches the pause dialog.
            if (event.param != kEscapeKey || !gEscapeCharTaken) break;
            gEscapeCharTaken = false;
            return true;
        case TPlatformEvent::kFullScreenToggled:
            // The new mode is recorded first, so the options screen shows the state just stored.
            game.RecordFullScreen();
            TOptions::ShowFullScreen(game.IsFullScreen());
            break;
        default:
            break;
    }
    return false;
}

}  // namespace

// Defined here, where TAssetMap is a complete type, because the header only forward-declares it
// and the unique_ptr's destructor needs the full type.
TGameSession::TGameSession() = default;
TGameSession::~TGameSession() = default;

void GameMainSetUp(TPlatform* platform, TGameSession& session) {
    SetSetting(kSettingGameName, "vandermoot");
    SetSetting(kSettingVsync, "1");
    DeclareSessionMetrics();
    PassRendererOptions();
    ConnectProgression();
    VGame::Create()->ApplyUserOptions();
    SetTitle(platform);
    RTransitionManager::Create();
    VSoundManager::Create();
    SetGameCursor(platform);
    TWindowManager* manager = platform->GetWindowManager();
    // With no window manager nothing is registered, and the main script then fails to run and is
    // logged.
    if (manager) RegisterWindowClasses(manager);
    RunMainScript(manager, kMainLoopScript);
    // Loaded after the first script ran, and kept until teardown resets them.
    session.heldAssets = std::make_unique<TAssetMap>();
    session.heldAssets->AddAssets(kHeldAssets);
}

void HandleGameEvent(TPlatform* platform, const TPlatformEvent& event) {
    VGame* game = VGame::Get();
    // The game sees each event first; an event it claims reaches neither the transitions nor the
    // windows.
    if (game && OnGameEvent(platform, *game, event)) return;
    RTransitionManager* transitions = RTransitionManager::Get();
    // When FilterEvent returns true, the windows do not get the event.
    if (transitions && transitions->FilterEvent(&event)) return;
    if (TWindowManager* manager = platform->GetWindowManager()) manager->HandleEvent(event);
}

void GameMainLoop(TPlatform* platform) {
    TPlatformEvent event;
    // The next event is read before each test, so the quit event itself is never handled; a quit
    // as the very first event skips the loop entirely.
    platform->GetEvent(event);
    while (event.type != TPlatformEvent::kQuit) {
        HandleGameEvent(platform, event);
        platform->GetEvent(event);
    }
}

// The game object goes first, then the transition and sound managers, the manager singletons and
// the random source; the held assets are released last.
void GameMainTearDown(TGameSession& session) {
    VGame::Destroy();
    RTransitionManager::Destroy();
    VSoundManager::Release();
    ReleaseManagerSingleton<VAchievementManager>();
    ReleaseManagerSingleton<VLevelManager>();
    ReleaseManagerSingleton<VValueManager>();
    ReleaseManagerSingleton<VPlotManager>();
    ReleaseManagerSingleton<VUpgradeManager>();
    ReleaseManagerSingleton<VTutorialManager>();
    ReleaseGameRandom();
    session.heldAssets.reset();
}

// The command line is ignored, and the result is always 0.
int GameMain(TPlatform* platform, const TString& /*commandLine*/) {
    TGameSession session;
    GameMainSetUp(platform, session);
    GameMainLoop(platform);
    GameMainTearDown(session);
    return 0;
}
