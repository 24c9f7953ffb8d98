// The game's main routine: the set-up and what it fixes, the session
// records, the handling of each loop event, and the teardown.
#include <string>
#include <vector>

#include "core/app/gamestate.h"
#include "core/app/platformevent.h"
#include "game/level/levelmanager.h"
#include "game/startup/sessionmetrics.h"
#include "game/startup/gamemain.h"
#include "game/transitions/transitionmanager.h"
#include "tests/core/app/recordinghandler.h"
#include "tests/global/globaltesting.h"

namespace {

// Every window class the game's scripts make by name.
const char* const kScriptWindowClasses[] = {
    "TMainMenu", "TOptions", "TSlider", "TChoosePlayer", "TCredits", "RGame", "RScorer", "RTimer", "RDisableButton",
    "RSpriteLayer", "RAdapt", "RWindow", "RParentButton", "RScrollable", "RBounceWindow", "RButtonedSlider",
    "RJustified", "RAlert", "RTextEditDisable", "RActiveTextLayer", "RShrinkText", "KSplit9Image", "RSplit9Text",
    "RSplit9Expander", "KBar", "KSweepDial", "RCursor", "KDial", "VSpriteWindow", "VTintWindow", "ShopWindow",
    "VObjectWindow", "VHelpWindow", "BLayeredWindow", "VUpsellWindow", "VChooseAchievements", "VRewardsWindow",
    "VRewardNotify", "HiscoreWindow", "VQuestWindow", "VRegister", "VShopHud", "VPlotWindow", "VPrelevelWindow",
    "VUpgradeList", "VUpgradeTab", "VWorldMap",
};

// Counts the key presses that reach it.
class KeyWindow : public TWindow {
public:
    // Checks the game's main routine piece by piece on the shell fixture. DeclareSessionMetrics is
    // compared against a recording handler, and story timers and pauses are driven through VGame
    // calls and HandleGameEvent. Close requests, the full-screen preference, and GameMainSetUp
    // with GameMainTearDown are checked with scripts added as memory files. A test starts the game
    // either with GameMainSetUp or with StartGameWithFocus, which makes the game and a focus
    // window that counts keys. The fixture's TearDown then tears the game down.
    bool OnKeyDown(int key, int /*modifiers*/) override {
        // Every key is recorded and reported as handled, so keysReached counts the presses the
        // game passed on.
        keys.push_back(key);
        return true;
    }
    std::vector<int> keys;
};

TPlatformEvent Event(int32_t type, int32_t param = 0) {
    TPlatformEvent event;
    event.type = type;
    event.param = param;
    return event;
}

class GameMainTest : public ShellTest {
protected:
    void TearDown() override {
        // The game's teardown runs before the shell fixture's own teardown.
        GameMainTearDown(mSession);
        ShellTest::TearDown();
    }

    // The handler list owns it; it goes with the game state at teardown.
    RecordingHandler* Record() {
        auto* handler = new RecordingHandler();
        TGameState::AddHandler(handler);
        return handler;
    }

    // The length of the script's command queue, read with table.getn and converted to an int.
    int Queued() { return std::stoi(Eval("table.getn(gCommandQueue)")); }

    // A game on a display whose focus window counts the keys.
    KeyWindow* StartGameWithFocus() {
        mPlatform->SetDisplay(800, 600, false);
        VGame::Create();
        auto* window = new KeyWindow();
        TWindowManager* manager = TWindowManager::GetInstance();
        // Added to the root and given focus, so any key the game passes on lands in this window.
        manager->GetRootWindow()->AddChild(window, true);
        manager->SetFocus(window);
        return window;
    }

    // True once the platform hands out the quit event.
    bool QuitArrives() {
        // Polls up to 50 events, advancing the timer 20 each time, which covers 50 × 20 = 1000 of
        // timer time.
        for (int i = 0; i < 50; ++i) {
            TPlatformEvent event;
            mPlatform->GetEvent(event);
            if (event.type == TPlatformEvent::kQuit) return true;
            mTimer.Advance(20);
        }
        return false;
    }

    // Scripts are read as memory files: the file index was made with the platform.
    void WriteAsset(const std::string& name, const std::string& text) { AddFile(name, text); }

    // Shared by GameMainSetUp and GameMainTearDown, including the call in TearDown.
    TGameSession mSession;
};

TEST_F(GameMainTest, SessionRecordsAreDeclaredInOrder) {
    SetSetting(kSettingVersion, "2.5");
    RecordingHandler* handler = Record();
    DeclareSessionMetrics();
    std::vector<std::string> expected = {
        "SessionTime=1",
        "begin-session=SessionData",
        "add-value=2.5",
        "add-timer=SessionTime",
        "add-timer=StoryModePlayTime",
        "add-timer=MainMenuScreenTime",
        "add-timer=MetaMapScreenTime",
        "add-timer=HelpScreenTime",
        "add-timer=UpgradeScreenTime",
        "add-timer=SweetRewardsScreenTime",
        "end-session=SessionData",
    };
    // Four elapsed blocks of four records each follow the 11 session records: 11 + 16 = 27.
    for (const char* minutes : {"15", "30", "45", "59"}) {
        std::string progress = std::string("Progress-") + minutes;
        expected.push_back(std::string("begin-elapsed(") + minutes + ")=" + progress);
        expected.push_back("add-state=LatestLevelStory");
        expected.push_back("add-timer=StoryModePlayTime");
        expected.push_back(std::string("end-elapsed(") + minutes + ")=" + progress);
    }
    ASSERT_EQ(expected.size(), 27u);
    EXPECT_EQ(handler->records, expected);
}

TEST_F(GameMainTest, StoryTimersFollowTheModeAndThePlay) {
    RecordingHandler* handler = Record();
    VGame* game = VGame::Create();
    game->InsideGame(true);
    game->InsideGame(false);
    game->SetCurrentGameMode(1);
    game->InsideGame(true);
    game->InsideGame(false);
    game->SetCurrentGameMode(0);
    // Creating the game starts the session timer. Play in the first mode turns the play timer on
    // and off, and mode 1 stops the session timer. Play in mode 1 adds nothing, and mode 0 starts
    // the session timer again.
    EXPECT_EQ(Only(*handler, {"StoryModeSessionTime", "StoryModePlayTime"}),
              (std::vector<std::string>{"StoryModeSessionTime=1", "StoryModePlayTime=1", "StoryModePlayTime=0",
                                        "StoryModeSessionTime=0", "StoryModeSessionTime=1"}));
}

TEST_F(GameMainTest, PausesAreOfferedOncePerLeavingOfThePlay) {
    struct Case {
        const char* name;
        bool inside;
        std::vector<TPlatformEvent> events;
        int queued;
        bool insideAfter;
        size_t keysReached;
    };
    // Each case sets play, clears the queue and the keys, sends its events, then checks the queue,
    // play, and the keys that reached the window. Type 18 with param 0 queues once even when sent
    // twice. Both Escapes reach the window, but only one entry is queued.
    const Case cases[] = {
        {"deactivation in play", true, {Event(18, 0), Event(18, 0)}, 1, false, 0},
        {"deactivation outside play", false, {Event(18, 0)}, 0, false, 0},
        {"reactivation", true, {Event(18, 1)}, 0, true, 0},
        {"escape twice", true, {Event(11, 27), Event(11, 27)}, 1, false, 2},
        {"another key", true, {Event(11, 65)}, 0, true, 1},
    };
    KeyWindow* window = StartGameWithFocus();
    VGame* game = VGame::Get();
    for (const Case& c : cases) {
        game->InsideGame(c.inside);
        window->keys.clear();
        // Emptying the queue per case makes Queued count only this case's entries.
        ASSERT_EQ(Run("gCommandQueue = {}"), "");
        for (const TPlatformEvent& event : c.events) HandleGameEvent(mPlatform.get(), event);
        EXPECT_EQ(Queued(), c.queued) << c.name;
        EXPECT_EQ(game->AreInsideGame(), c.insideAfter) << c.name;
        EXPECT_EQ(window->keys.size(), c.keysReached) << c.name;
    }
}

TEST_F(GameMainTest, ACloseRequestAsksUnlessQuitting) {
    // The quit question is replaced by a script that counts its runs.
    WriteAsset("scripts/quitverify.lua", "verifyRuns = (verifyRuns or 0) + 1\n");
    StartGameWithFocus();
    HandleGameEvent(mPlatform.get(), Event(TPlatformEvent::kCloseRequest));
    EXPECT_EQ(Eval("verifyRuns"), "1");
    // Once quitting, a second close request does not run the question again, and no quit event
    // follows.
    ASSERT_EQ(Run("SetQuitting(true)"), "");
    HandleGameEvent(mPlatform.get(), Event(TPlatformEvent::kCloseRequest));
    EXPECT_EQ(Eval("verifyRuns"), "1");
    EXPECT_FALSE(QuitArrives());
}

TEST_F(GameMainTest, ACloseRequestWithoutItsQuestionQuits) {
    StartGameWithFocus();
    HandleGameEvent(mPlatform.get(), Event(TPlatformEvent::kCloseRequest));
    // With no script the failure is logged, and the close request quits directly.
    EXPECT_TRUE(mLog.Contains("scripts/quitverify.lua did not run"));
    EXPECT_TRUE(QuitArrives());
}

TEST_F(GameMainTest, AltEnterStoresTheFullScreenStateThePlatformReports) {
    StartGameWithFocus();
    for (bool fullScreen : {true, false}) {
        mPlatform->SetFullScreen(fullScreen);
        // 7 is stored first, so the check proves the handler wrote 1 or 0 from the platform's
        // state.
        Prefs().SetInt(TPrefs::kGlobal, "fullscreen", 7, false);
        HandleGameEvent(mPlatform.get(), Event(TPlatformEvent::kFullScreenToggled));
        EXPECT_EQ(Prefs().GetInt(TPrefs::kGlobal, "fullscreen", -1), mPlatform->IsFullScreen() ? 1 : 0);
    }
}

TEST_F(GameMainTest, SetUpFixesItsSettingsAndMakesTheGame) {
    // Both settings are given other values first, and set-up must overwrite them.
    SetSetting(kSettingGameName, "another");
    SetSetting(kSettingVsync, "0");
    GameMainSetUp(mPlatform.get(), mSession);
    EXPECT_EQ(GetSetting(kSettingGameName, ""), "vandermoot");
    EXPECT_EQ(GetSetting(kSettingVsync, ""), "1");
    ASSERT_NE(VGame::Get(), nullptr);
    EXPECT_NE(VSoundManager::Get(), nullptr);
    EXPECT_TRUE(mPlatform->IsDisplayReady());
    // The first start is full screen.
    EXPECT_TRUE(mPlatform->IsFullScreen());
    EXPECT_NE(RTransitionManager::Get(), nullptr);
    // Each class must be a global function once set-up has run, so the scripts can make the
    // windows by name.
    for (const char* windowClass : kScriptWindowClasses) {
        EXPECT_EQ(Eval(std::string("type(") + windowClass + ")"), "function") << windowClass;
    }
    // No mainloop script exists here, so its failure is logged and set-up still completes.
    EXPECT_TRUE(mLog.Contains("scripts/mainloop.lua did not run"));

    // Teardown clears every singleton checked above and releases the session's held assets.
    GameMainTearDown(mSession);
    EXPECT_EQ(VGame::Get(), nullptr);
    EXPECT_EQ(VSoundManager::Get(), nullptr);
    EXPECT_EQ(RTransitionManager::Get(), nullptr);
    EXPECT_EQ(VLevelManager::GetIfCreated(), nullptr);
    EXPECT_EQ(mSession.heldAssets, nullptr);
}

TEST_F(GameMainTest, AStoredWindowedModeIsKept) {
    {
        // The prefs object is scoped, so the stored windowed mode is written before set-up reads
        // it.
        TPrefs prefs(true);
        prefs.SetInt(TPrefs::kGlobal, "fullscreen", 0, true);
    }
    GameMainSetUp(mPlatform.get(), mSession);
    EXPECT_FALSE(mPlatform->IsFullScreen());
}

TEST_F(GameMainTest, TheFirstScreenRunsAsTheMainCoroutine) {
    // The script's top level runs at set-up, and the function it returns then runs as the first
    // screen.
    WriteAsset("scripts/mainloop.lua", "started = true\nreturn function() firstScreen = 'shown' end\n");
    GameMainSetUp(mPlatform.get(), mSession);
    EXPECT_EQ(Eval("started"), "true");
    EXPECT_EQ(Eval("firstScreen"), "shown");
}

TEST_F(GameMainTest, ABrokenFirstScreenIsLoggedAndTheLoopRunsUntilQuit) {
    // A syntax error: the script cannot load.
    WriteAsset("scripts/mainloop.lua", "return function( end\n");
    GameMainSetUp(mPlatform.get(), mSession);
    EXPECT_TRUE(mLog.Contains("scripts/mainloop.lua did not run"));
    // Quit is posted first so the loop returns; the game must still exist afterwards.
    mPlatform->PostQuit(0);
    GameMainLoop(mPlatform.get());
    EXPECT_NE(VGame::Get(), nullptr);
}

TEST_F(GameMainTest, TeardownWithADialogOpenLeavesNothingBehind) {
    GameMainSetUp(mPlatform.get(), mSession);
    // A modal dialog is open and the game is in play when teardown runs.
    ASSERT_EQ(Run("PushModal('dialog')"), "");
    ASSERT_EQ(Run("InsideGame(true)"), "");
    GameMainTearDown(mSession);
    EXPECT_EQ(VGame::Get(), nullptr);
    // The dialog's script no longer reaches the game.
    EXPECT_EQ(Eval("type(InsideGame)"), "nil");
}

}  // namespace
