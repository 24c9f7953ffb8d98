/*
 * Tests TPlatform built on the PumpTest fixture, which supplies mData, mWindow and mDisplay, and
 * checks window creation, text encoding for the title and the clipboard, browser launching, full
 * screen, cursor calls, the frame pass and task ownership. PlatformTest installs a recording
 * launcher, so browser opens are captured and never run. MakePlatform destroys any previous
 * platform before Make prepares fresh data, and the new TPlatform then takes ownership of that
 * data. Free-standing tests cover the command-line readers and the exit taken when no window can
 * be made.
 */
#include "runtime/platform.h"

#include <gtest/gtest.h>

#include "foundation/tasks/task.h"
#include "runtime/commandline.h"
#include "platform/os/launch.h"
#include "pumptesting.h"

namespace pumptest {
namespace {

class PlatformTest : public PumpTest {
protected:
    void SetUp() override {
        PumpTest::SetUp();
        // The launcher is installed after the base set-up and removed in TearDown once the
        // platform is gone.
        os::SetCurrentLauncher(&mLauncher);
    }

    void TearDown() override {
        mPlatform.reset();
        os::SetCurrentLauncher(nullptr);
        PumpTest::TearDown();
    }

    // The old platform is destroyed before Make, so at most one instance exists; the new one takes
    // mData.
    TPlatform& MakePlatform(const TPlatformSetup& setup = {}) {
        mPlatform.reset();
        Make(setup);
        mPlatform = std::make_unique<TPlatform>(std::move(mData));
        return *mPlatform;
    }

    os::RecordingLauncher mLauncher;
    std::unique_ptr<TPlatform> mPlatform;
};

TEST_F(PlatformTest, IsTheInstanceForItsLife) {
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    TPlatform& platform = MakePlatform();
    EXPECT_EQ(TPlatform::GetInstance(), &platform);
    mPlatform.reset();
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// By default the window is made hidden at (0, 0) and 480 by 360; axtest together with embedded
// makes it shown.
TEST_F(PlatformTest, OpensQuenmarthHiddenOrShownForAxTest) {
    TPlatform& platform = MakePlatform();
    platform.OpenWindow();
    EXPECT_TRUE(mWindow->created);
    EXPECT_EQ(mWindow->setup.title, "Quenmarth");
    EXPECT_EQ(mWindow->setup.x, 0);
    EXPECT_EQ(mWindow->setup.y, 0);
    EXPECT_EQ(mWindow->setup.width, 480);
    EXPECT_EQ(mWindow->setup.height, 360);
    EXPECT_FALSE(mWindow->setup.shown);

    TPlatformSetup axtest;
    axtest.axtest = axtest.embedded = true;
    MakePlatform(axtest).OpenWindow();
    EXPECT_TRUE(mWindow->setup.shown);
    EXPECT_EQ(mWindow->setup.width, 480);
}

// When the window cannot be created, CreateGameWindow ends the process with exit code 255.
TEST(PlatformDeathTest, AWindowThatCannotBeMadeEndsTheProcess) {
    auto window = std::make_unique<window::ScriptedWindow>();
    window->failCreate = true;
    TPlatformData data({}, std::move(window));
    EXPECT_EXIT(data.CreateGameWindow(), ::testing::ExitedWithCode(255), "");
}

// Checks the conversion first with the plain encoding and then with utf8Mode set; a refused
// clipboard write gives false.
TEST_F(PlatformTest, TitlesAndClipboardConvertFromTheEngineEncoding) {
    TPlatform& plain = MakePlatform();
    plain.SetWindowTitle("Caf\xE9 \x80 \x81");
    EXPECT_EQ(mWindow->title, "Caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD");
    EXPECT_TRUE(plain.PutClipboardText("\xE9t\xE9"));
    EXPECT_EQ(mWindow->clipboard, "\xC3\xA9t\xC3\xA9");
    mWindow->clipboard = "\xE2\x82\xAC \xF0\x9F\x98\x80 \xFF";
    EXPECT_STREQ(plain.GetClipboardText().c_str(), "\x80 ? ?");
    mWindow->clipboardRefuses = true;
    EXPECT_FALSE(plain.PutClipboardText("x"));

    TPlatformSetup utf8;
    utf8.utf8Mode = true;
    TPlatform& wide = MakePlatform(utf8);
    wide.SetWindowTitle("Caf\xC3\xA9 \xFF");
    EXPECT_EQ(mWindow->title, "Caf\xC3\xA9 \xEF\xBF\xBD");
    mWindow->clipboard = "\xF0\x9F\x98\x80";
    EXPECT_STREQ(wide.GetClipboardText().c_str(), "\xF0\x9F\x98\x80");
    mWindow->clipboard.clear();
    EXPECT_STREQ(wide.GetClipboardText().c_str(), "");
}

// The host program is read from -host= up to the next blank, so an empty value gives "" and a
// 5000-character name comes back whole. Only -pq with a value counts as hosted.
TEST(CommandLineTest, ReadsTheHostProgramUpToTheFirstBlank) {
    EXPECT_STREQ(GetHostProgram("game -host=/usr/bin/browser -pq=1").c_str(), "/usr/bin/browser");
    EXPECT_STREQ(GetHostProgram("game -host=browser").c_str(), "browser");
    EXPECT_STREQ(GetHostProgram("game -host= x").c_str(), "");
    EXPECT_STREQ(GetHostProgram("game").c_str(), "");
    // Longer than any fixed buffer: read whole.
    TString longName(std::string(5000, 'p').c_str());
    EXPECT_EQ(GetHostProgram(TString("-host=") + longName + " rest").Length(), 5000);
    EXPECT_TRUE(IsHostedMode("game -pq=1"));
    EXPECT_FALSE(IsHostedMode("game -pq"));
}

TEST_F(PlatformTest, OpensPagesInTheHostProgramOrTheDesktopBrowser) {
    // The address holds spaces and both quote marks, so an argument split or requoted anywhere
    // would fail the comparison.
    const TString address = "http://example.invalid/a b?x=\"1\"&y='2'";
    TPlatformSetup embedded;
    embedded.embedded = true;
    embedded.commandLine = "game -host=/opt/browser -wnd=1f";
    EXPECT_TRUE(MakePlatform(embedded).OpenBrowser(address));

    embedded.commandLine = "game -wnd=1f";
    EXPECT_TRUE(MakePlatform(embedded).OpenBrowser(address));

    TPlatformSetup plain;
    plain.commandLine = "game -host=/opt/browser";
    EXPECT_TRUE(MakePlatform(plain).OpenBrowser(address));

    // Three launches: embedded with -host= uses that program, embedded without it uses xdg-open,
    // and a non-embedded platform ignores -host= and uses xdg-open too.
    ASSERT_EQ(mLauncher.calls.size(), 3u);
    EXPECT_EQ(mLauncher.calls[0].program, "/opt/browser");
    EXPECT_EQ(mLauncher.calls[1].program, "xdg-open");
    EXPECT_EQ(mLauncher.calls[2].program, "xdg-open") << "-host= counts only when embedded";
    for (const auto& call : mLauncher.calls) EXPECT_EQ(call.argument, address.c_str()) << "one argument, whole";

    // A failing launcher makes OpenBrowser return false.
    mLauncher.result = false;
    EXPECT_FALSE(mPlatform->OpenBrowser(address));
}

// A plain platform switches the display and returns false when the switch fails; a hosted one
// reports full screen without switching the display.
TEST_F(PlatformTest, FullScreenFollowsTheDisplayOrTheHost) {
    TPlatform& platform = MakePlatform();
    EXPECT_FALSE(platform.IsFullScreen());
    EXPECT_TRUE(platform.SetFullScreen(true));
    EXPECT_TRUE(mDisplay.fullScreen);
    EXPECT_TRUE(platform.IsFullScreen());
    mDisplay.switchWorks = false;
    EXPECT_FALSE(platform.SetFullScreen(false));

    TPlatformSetup portal;
    portal.commandLine = "game -pq=1";
    mDisplay.switchWorks = true;
    mDisplay.fullScreen = false;
    TPlatform& hosted = MakePlatform(portal);
    EXPECT_TRUE(hosted.SetFullScreen(true));
    EXPECT_TRUE(hosted.IsFullScreen());
    EXPECT_FALSE(mDisplay.fullScreen);
}

TEST_F(PlatformTest, CursorCallsReachTheDisplay) {
    TPlatform& platform = MakePlatform();
    platform.ShowSystemCursor(true);
    // ShowSystemCursor calls the display only when the state changes: two hides give one call.
    EXPECT_EQ(mDisplay.cursorShows, 0) << "no change, no call";
    platform.ShowSystemCursor(false);
    platform.ShowSystemCursor(false);
    EXPECT_EQ(mDisplay.cursorShows, 1);
    EXPECT_FALSE(mDisplay.cursorShown);

    platform.SetCursor(nullptr, 3, 4, 1);
    EXPECT_EQ(mDisplay.mouseImages, 1);
    EXPECT_EQ(mDisplay.hotSpot, TPoint(3, 4));
    EXPECT_EQ(mDisplay.mouseImageFlags, 1);

    // Without a display link, the window shows the cursor instead.
    platform.GetData().SetDisplayLink(nullptr);
    platform.ShowSystemCursor(true);
    EXPECT_TRUE(mWindow->cursorShown) << "without a display the window shows it";
}

// What the game state and the movie windows do with the cursor and the mouse.
TEST_F(PlatformTest, CursorServicesGiveTheKeptImageAgain) {
    TPlatform& platform = MakePlatform();
    platform.SetCursor(nullptr, 3, 4, 1);
    // The fake's hot spot and flags are cleared, so RestoreCursor has to send the kept values
    // again.
    mDisplay.hotSpot = TPoint();
    mDisplay.mouseImageFlags = 0;
    platform.RestoreCursor();
    EXPECT_EQ(mDisplay.mouseImages, 2);
    EXPECT_EQ(mDisplay.hotSpot, TPoint(3, 4));
    EXPECT_EQ(mDisplay.mouseImageFlags, 1);
    platform.ResetMouseImage();
    EXPECT_EQ(mDisplay.mouseImages, 3);
    EXPECT_EQ(mDisplay.hotSpot, TPoint(3, 4));

    platform.UpdateSystemCursor();
    EXPECT_EQ(mDisplay.systemCursorUpdates, 1);
    mWindow->cursorShown = false;
    platform.SetArrowCursor();
    EXPECT_TRUE(mWindow->cursorShown);

    // A left press captures the mouse; releasing the capture also releases it in the window.
    mWindow->Queue(ButtonEvent(EventKind::kButtonDown, window::Button::kLeft));
    TPlatformEvent event;
    platform.GetEvent(event);
    EXPECT_TRUE(platform.HasMouseCapture());
    platform.ReleaseMouseCapture();
    EXPECT_FALSE(platform.HasMouseCapture());
    EXPECT_FALSE(mWindow->captured);
}

TEST_F(PlatformTest, ServesTheFramePass) {
    TPlatformSetup portal;
    portal.commandLine = "game -pq=1";
    // Both a hosted command line and an embedded set-up count as hosted.
    EXPECT_TRUE(MakePlatform(portal).IsHosted());
    TPlatformSetup embedded;
    embedded.embedded = true;
    EXPECT_TRUE(MakePlatform(embedded).IsHosted());
    TPlatform& platform = MakePlatform();
    EXPECT_FALSE(platform.IsHosted());
    EXPECT_FALSE(platform.IsRelativeMouse());

    mDisplay.frameDone = false;
    EXPECT_FALSE(platform.IsFrameDone());
    mDisplay.frameDone = true;
    EXPECT_TRUE(platform.IsFrameDone());
    // A display that is not ready refuses drawing and render targets.
    mDisplay.ready = false;
    EXPECT_FALSE(platform.CanDraw());
    EXPECT_FALSE(platform.BeginRenderTarget(nullptr));
    // With no display link, nothing counts as a finished frame and nothing can be drawn.
    platform.GetData().SetDisplayLink(nullptr);
    EXPECT_FALSE(platform.IsFrameDone()) << "no display, no frame";
    EXPECT_FALSE(platform.CanDraw());
    EXPECT_FALSE(platform.BeginDraw()) << "the renderer has no back end";

    mWindow->focused = true;
    EXPECT_TRUE(platform.IsActiveWindow());
    // At sets the pump fixture's clock, which Timer reports.
    At(1234);
    EXPECT_EQ(platform.Timer(), 1234u);
    platform.PostQuit(3);
    TPlatformEvent event;
    platform.GetEvent(event);
    EXPECT_EQ(event.type, TPlatformEvent::kQuit);
}

TEST_F(PlatformTest, OwnsThePlatformTasks) {
    TPlatform& platform = MakePlatform();
    class Once : public TTask {
    public:
        bool DoTask() override { return false; }
    };
    TTask* task = new Once;
    platform.AddTask(task);
    // The first removal finds the task and the second does not, so the test deletes it itself; the
    // platform's task list is its data's list.
    EXPECT_TRUE(platform.RemoveTask(task));
    EXPECT_FALSE(platform.RemoveTask(task));
    delete task;
    EXPECT_EQ(&platform.GetTaskList(), &platform.GetData().GetTaskList());
}

}  // namespace
}  // namespace pumptest
