/*
 * Tests the display handler against a recording device and a fake host, checking the device calls,
 * log lines, message boxes, exit requests and handler state that each scenario leaves behind. The
 * fixture builds its handler lazily, so a test can script device results, set host flags or write
 * the settings file before the constructor runs. Most tests are tables: each case builds its own
 * device, host and handler, runs a prepare step, starts a new log and then makes one call whose
 * effects are compared. Device failures are scripted by call name before the call that should meet
 * them, and screens are identified by the call text the recording device stores.
 */
#include "graphics/display/dxdisplayhandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "displaytesting.h"
#include "foundation/assetmanager.h"
#include "foundation/virtualfiles.h"
#include "graphics/render/renderer.h"
#include "tests/graphics/renderertesting.h"

namespace {

using display::Result;

// The call texts the recording device stores for an 800x600 windowed and full-screen screen; tests
// compare filtered call lists against them.
const char* const kWindow = "CreateScreen(800x600 window)";
const char* const kFull = "CreateScreen(800x600 full)";

// Counts how often the display asks it to let go of its device resources
// and to take them back.
class CountingAsset : public TAsset {
public:
    void Release() override { ++releases; }
    void Restore() override { ++restores; }
    // Tests read these counts directly and reset them between steps, for example restores before
    // each Restore in the restore table.
    int releases = 0;
    int restores = 0;
};

class DxDisplayHandlerTest : public DisplayTest {
protected:
    // The common data folder points at a temporary folder, so the handler's display.xml is read
    // from and written to a place each test controls.
    void SetUp() override {
        DisplayTest::SetUp();
        SetDataFolders("", mCommon.Path().c_str(), "");
    }
    void TearDown() override {
        // The handler is destroyed first, while the asset manager and data folders it was built
        // with are still in place; only then are they cleared.
        mHandler.reset();
        SetAssetManager(nullptr);
        SetDataFolders("", "", "");
        DisplayTest::TearDown();
    }

    TDxDisplayHandler& Handler() {
        // Built on first use, so anything a test sets on mDevice or mHost, or writes to mCommon,
        // before the first call is what the constructor sees.
        if (!mHandler) mHandler = std::make_unique<TDxDisplayHandler>(mDevice, mHost);
        return *mHandler;
    }
    // A fresh log for what comes next.
    void NewLog() { SetLogFolder(mLogFolder.Path().c_str()); }
    // Each frame must begin, or the test stops at the assertion; the restore tests use the number
    // of finished frames to pick between rebuilding and restoring.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(Handler().BeginDraw(true));
            Handler().EndDraw(true);
        }
    }
    // Only the box texts, in the order the host received them.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TFakeDisplayHost::Box& box : mHost.boxes) texts.push_back(box.text);
        return texts;
    }
    // The registered asset lets a test count the Release and Restore calls the display makes
    // during a set-up.
    void UseAssets() {
        SetAssetManager(&mAssets);
        mAssets.RegisterAsset("counted", mAsset);
    }

    TempFolder mCommon;
    std::unique_ptr<TDxDisplayHandler> mHandler;
    TAssetManager mAssets;
    std::shared_ptr<CountingAsset> mAsset = std::make_shared<CountingAsset>();
};

// How a SetDisplay(800, 600, ...) comes out under the given circumstances.
struct SetDisplayCase {
    // Shown by SCOPED_TRACE so a failing expectation names its case.
    const char* name;
    // Set up device, host and handler before the call.
    std::function<void(display::RecordingDevice&, TFakeDisplayHost&, TDxDisplayHandler&)> prepare;
    // The three flags passed to SetDisplay after the 800x600 size; the last argument is always
    // false in the table.
    bool fullScreen, force, quiet;
    std::vector<std::string> screens;  // screens asked of the device, in order
    int modeDepth;                      // depth of the full-screen mode set last, 0 for none
    std::vector<std::string> logs;
    // Each expected entry only has to be the start of the matching box's text, so long messages
    // are matched by their first words.
    std::vector<std::string> boxes;  // texts, each by its start
    // Codes the host was asked to exit with, in order; empty means no exit.
    std::vector<int> exitCodes;
    // Quit messages posted to the host, separate from exits: a failed fallback posts a quit but
    // does not exit.
    int quits;
    // IsBroken after the call; a broken handler refuses to begin frames.
    bool broken;
    bool fullScreenAfter;
};

// The prepare step for cases that start from a new handler with nothing set.
void Nothing(display::RecordingDevice&, TFakeDisplayHost&, TDxDisplayHandler&) {}

// The platform reads the desktop again when it changes.
void SetDesktop(display::RecordingDevice& device, TDxDisplayHandler& handler, const display::DesktopMode& mode) {
    device.SetDesktop(mode);
    // The device and the handler are updated together here, as in the full-screen refusal test, so
    // the request is judged against the desktop the device now reports.
    handler.UpdateDesktopMode();
}

TEST_F(DxDisplayHandlerTest, SetDisplayTable) {
    // Both texts are matched by prefix against message boxes in several cases below.
    const char* fullScreenFailed = "Failed to initialize full screen mode.";
    const char* noAdapter = "Sorry, but this product isn't compatible";
    SetDisplayCase cases[] = {
        {"desktop window", Nothing, false, false, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"desktop too small", [](auto& device, auto&, auto& handler) { SetDesktop(device, handler, {800, 600, -1, 60}); }, false, false,
         false, {kFull}, 32, {"SetDisplay Forcing Fullscreen (SMALL)"}, {}, {}, 0, false, true},
        {"palette desktop", [](auto& device, auto&, auto& handler) { SetDesktop(device, handler, {1024, 768, 256, 60}); }, false, false,
         false, {kFull}, 32, {"SetDisplay Forcing Fullscreen (PALLETTED)"}, {}, {}, 0, false, true},
        {"scaled window too large",
         [](auto&, auto& host, auto&) { host.viewScale = 1.5f; },
         false, false, false, {kFull}, 32, {"(SMALL)"}, {}, {}, 0, false, true},
        {"hosted window skips the size check",
         [](auto&, auto& host, auto&) {
             // A hosted run is expected to make a window even at a view scale that forces full
             // screen in the previous case.
             host.hosted = true;
             host.viewScale = 1.5f;
         },
         false, false, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"antialias retried once without",
         [](auto& device, auto&, auto& handler) {
             handler.OnRenderHint("hint_antialias", "1");
             // The first CreateScreen fails, so the antialiased screen is followed by one plain
             // window and no box.
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {"CreateScreen(800x600 window antialias)", kWindow}, 0, {}, {}, {}, 0, false, false},
        // The pump ends the game on a lost window: nothing more is tried or told.
        {"game window lost before", [](auto&, auto& host, auto&) { host.gameWindowAnswersBeforeLoss = 0; }, false,
         false, false, {}, 0, {}, {}, {}, 0, false, false},
        {"game window lost before full screen", [](auto&, auto& host, auto&) { host.gameWindowAnswersBeforeLoss = 0; },
         true, false, false, {}, 0, {}, {}, {}, 0, false, true},
        {"game window lost while its window screen is made",
         [](auto& device, auto& host, auto&) {
             // The host answers for the game window once, then reports it lost, so after the
             // failed window no full-screen fallback is tried and no box is shown.
             host.gameWindowAnswersBeforeLoss = 1;
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"game window lost while its antialiased full screen is made",
         [](auto& device, auto& host, auto& handler) {
             handler.OnRenderHint("hint_antialias", "1");
             // Here the one answer covers the antialiased full-screen attempt; once it fails the
             // window is lost and no plain retry follows.
             host.gameWindowAnswersBeforeLoss = 1;
             device.Script("CreateScreen", Result::Failed);
         },
         true, false, false, {"CreateScreen(800x600 full antialias)"}, 32, {}, {}, {}, 0, false, true},
        {"window fails: full screen",
         [](auto& device, auto&, auto&) { device.Script("CreateScreen", Result::Failed); },
         false, false, false, {kWindow, kFull}, 32, {}, {"Failed to initialize windowed mode. Trying full screen."},
         {}, 0, false, true},
        {"full screen fails: a window",
         [](auto& device, auto&, auto&) { device.Script("SetDisplayMode", Result::Failed); },
         true, false, false, {kWindow}, 0, {}, {noAdapter, fullScreenFailed}, {}, 0, false, false},
        {"full screen fails quietly",
         [](auto& device, auto&, auto&) { device.Script("SetDisplayMode", Result::Failed); },
         true, false, true, {kWindow}, 0, {}, {noAdapter}, {}, 0, false, false},
        {"both fail",
         [](auto& device, auto&, auto&) {
             // With both scripted, the window and the fallback fail, giving three boxes, one
             // posted quit and no exit.
             device.Script("CreateScreen", Result::Failed);
             device.Script("SetDisplayMode", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {"ERROR FALLBACK FAILED"},
         {"Failed to initialize windowed mode.", noAdapter, "Failed to initialize window. Please try"}, {}, 1,
         false, true},
        {"inactive: broken, no fallback",
         [](auto& device, auto& host, auto&) {
             // With the gate closed, a forced call is still made, but its failure marks the
             // handler broken with no fallback or box; without force the next case makes no call
             // at all.
             host.activationGateOpen = false;
             device.Script("CreateScreen", Result::Failed);
         },
         false, true, false, {kWindow}, 0, {"SetDisplay marking DirectX Broken: INACTIVE, FOREGROUND"}, {}, {}, 0,
         true, false},
        {"background: broken, no fallback",
         [](auto& device, auto& host, auto&) {
             // An active but background window fails the same way, with a different log reason.
             host.foreground = false;
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {"SetDisplay marking DirectX Broken: ACTIVE, BACKGROUND"}, {}, {}, 0,
         true, false},
        {"inactive without force: nothing", [](auto&, auto& host, auto&) { host.activationGateOpen = false; }, false,
         false, false, {}, 0, {}, {}, {}, 0, false, false},
        {"same mode unchanged",
         [](auto& device, auto&, auto& handler) {
             // An earlier identical set-up; clearing the calls leaves only those of the measured
             // SetDisplay, which makes no screen unless forced.
             handler.SetDisplay(800, 600, false, false, false, false);
             device.ClearCalls();
         },
         false, false, false, {}, 0, {}, {}, {}, 0, false, false},
        {"same mode forced",
         [](auto& device, auto&, auto& handler) {
             // Same as the previous case, but the measured call is forced and makes exactly one
             // window.
             handler.SetDisplay(800, 600, false, false, false, false);
             device.ClearCalls();
         },
         false, true, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"portal: quiet even when fatal",
         [](auto& device, auto& host, auto& handler) {
             // With the portal flag, a desktop that is fatal in the 'too few colours' case still
             // exits with -1 but shows no box.
             host.zylom = true;
             SetDesktop(device, handler, {1024, 768, 16, 60});
         },
         true, false, false, {}, 0, {}, {}, {-1}, 0, false, true},
        {"portal: windowed", [](auto&, auto& host, auto&) { host.zylom = true; }, true, false, false, {kWindow}, 0, {},
         {}, {}, 0, false, false},
        {"too few colours", [](auto& device, auto&, auto& handler) { SetDesktop(device, handler, {1024, 768, 16, 60}); }, true, false,
         false, {}, 0, {}, {"DirectX requires that you have your screen set to 256 color mode"}, {-1}, 0, false,
         true},
        {"suspended", [](auto&, auto& host, auto&) { host.suspended = true; }, false, false, false, {}, 0, {}, {}, {},
         0, false, false},
        {"embedded: attached and placed",
         [](auto&, auto& host, auto&) {
             // An external parent that is present gets a placed window.
             host.embedded = true;
             host.externalParent = true;
         },
         false, false, false, {"CreateScreen(800x600 window placed)"}, 0, {}, {}, {}, 0, false, false},
        {"embedded: the parent is gone",
         [](auto&, auto& host, auto&) {
             host.embedded = true;
             host.externalParent = true;
             // A lost parent ends the run with -1 before any screen is asked for.
             host.externalParentAlive = false;
         },
         false, false, false, {}, 0, {"Error: mExternalWindowParent is lost, exiting!"}, {}, {-1}, 0, false, false},
        {"embedded: palette desktop is fatal",
         [](auto& device, auto& host, auto& handler) {
             host.embedded = true;
             host.externalParent = true;
             // The same desktop that forces full screen in the 'palette desktop' case is fatal
             // once embedded, with one box and exit -1.
             SetDesktop(device, handler, {1024, 768, 256, 60});
         },
         false, false, false, {}, 0, {}, {"You cannot run this application when your video mode is 8 bits or less."},
         {-1}, 0, false, false},
        {"embedded: a failure marks broken",
         [](auto& device, auto& host, auto&) {
             host.embedded = true;
             host.externalParent = true;
             // An embedded failure marks broken instead of falling back to full screen.
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {"CreateScreen(800x600 window placed)"}, 0, {}, {}, {}, 0, true, false},
        {"full screen failing again after one worked: broken",
         [](auto& device, auto&, auto& handler) {
             // One full-screen set-up succeeds first; the forced repeat with SetDisplayMode
             // failing then makes no screen, shows no box, marks broken and stays full screen.
             handler.SetDisplay(800, 600, true, false, false, false);
             device.ClearCalls();
             device.Script("SetDisplayMode", Result::Failed);
         },
         true, true, false, {}, 0, {}, {}, {}, 0, true, true},
    };
    for (const SetDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own device, host and handler, so scripts, counts and state never leak
        // into the next case.
        display::RecordingDevice device;
        TFakeDisplayHost host;
        TDxDisplayHandler handler(device, host);
        c.prepare(device, host, handler);
        // Started after prepare, so log lines written by a set-up call inside prepare cannot
        // satisfy this case's expectations.
        NewLog();
        handler.SetDisplay(800, 600, c.fullScreen, c.force, c.quiet, false);

        std::vector<std::string> screens;
        for (const std::string& call : device.GetCalls()) {
            // Only calls starting with CreateScreen are kept, so other device calls do not disturb
            // the comparison.
            if (call.rfind("CreateScreen", 0) == 0) screens.push_back(call);
        }
        EXPECT_EQ(screens, c.screens);
        // A zero depth means the case does not check which mode was set last.
        if (c.modeDepth) {
            EXPECT_EQ(device.GetDisplayModeDepth(), c.modeDepth);
        }
        for (const std::string& line : c.logs) EXPECT_TRUE(Logged(line)) << line;
        // The count is checked first; the prefix check then covers only the boxes both lists have,
        // so a wrong count does not index past the end.
        EXPECT_EQ(host.boxes.size(), c.boxes.size());
        for (size_t i = 0; i < std::min(c.boxes.size(), host.boxes.size()); ++i) {
            EXPECT_EQ(host.boxes[i].text.rfind(c.boxes[i], 0), 0u) << host.boxes[i].text;
        }
        EXPECT_EQ(host.exitCodes, c.exitCodes);
        EXPECT_EQ(host.quitsPosted, c.quits);
        EXPECT_EQ(handler.IsBroken(), c.broken);
        EXPECT_EQ(handler.IsFullScreen(), c.fullScreenAfter);
    }
}

TEST_F(DxDisplayHandlerTest, SuccessInstallsTheDeviceAndTellsThePlatform) {
    UseAssets();
    // Set before Handler() first builds the handler, so the first SetDisplay reads this
    // description.
    mDevice.SetDeviceDesc({1, 1, 4096, 4096, 8, 0, 0, 0});
    Handler().SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Handler().IsDeviceReady());
    // A successful set-up calls each of these host hooks once; the styled and shown lists each
    // hold one call with the value false.
    EXPECT_EQ(mHost.displayChanges, 1);
    EXPECT_EQ(mHost.styled, std::vector<bool>{false});
    EXPECT_EQ(mHost.shown, std::vector<bool>{false});
    EXPECT_EQ(mHost.defaultCursorCalls, 1);
    EXPECT_EQ(mHost.restoreTaskRuns, 1);
    EXPECT_GE(mHost.invalidations, 1);
    // The display releases and then restores each registered asset once around building the
    // device.
    EXPECT_EQ(mAsset->releases, 1);
    EXPECT_EQ(mAsset->restores, 1);
    EXPECT_EQ(mDevice.Count("Present"), 1);  // the cleared frame
    // The set-up stores the refresh rate as a setting, read back here as text.
    EXPECT_EQ(GetSetting("monitorfrequency", ""), "60");
    // Square textures: an aspect ratio limit below 64; no specular Gouraud.
    EXPECT_TRUE(Handler().IsSquareTexturesOnly());
    EXPECT_TRUE(Handler().GetState().noSpecularGouraud);
    EXPECT_EQ(mDevice.GetStates(), DefaultDrawStates());
    EXPECT_EQ(Handler().GetScreenRect(), TRect(0, 0, 800, 600));

    Handler().SetVSync(true);
    // SetVSync reaches the device at once, since a device is already installed.
    EXPECT_TRUE(mDevice.GetVSync());

    // The default cursor is handed over once per process.
    Handler().SetDisplay(800, 600, true, false, false, false);
    // Still one call after a second, full-screen set-up.
    EXPECT_EQ(mHost.defaultCursorCalls, 1);
    EXPECT_TRUE(Handler().IsFullScreen());
}

// A host whose message boxes call back into the display, as a window
// message pumped during a box could.
class ReenteringHost : public TFakeDisplayHost {
public:
    // The fake host's own recording runs first, so the box is counted before the nested call
    // starts.
    void MessageBox(const char* text, const char* caption, TMessageBoxIcon icon) override {
        TFakeDisplayHost::MessageBox(text, caption, icon);
        // A forced 640x480 window request made while the outer SetDisplay is still inside its
        // message box.
        if (handler) handler->SetDisplay(640, 480, false, true, false, false);
    }
    TDxDisplayHandler* handler = nullptr;
};

TEST_F(DxDisplayHandlerTest, ANestedSetDisplayWaitsAndReturns) {
    ReenteringHost host;
    TDxDisplayHandler handler(mDevice, host);
    host.handler = &handler;
    // The window fails, its box calls in, then full screen is set up.
    mDevice.Script("CreateScreen", Result::Failed);
    handler.SetDisplay(800, 600, false, false, false, false);
    // The nested call sleeps once for 50 and returns without building anything: only the outer
    // window and its full-screen fallback reach the device, and the outer 800x600 size stands.
    EXPECT_EQ(host.sleeps, std::vector<uint32_t>{50});
    EXPECT_EQ(mDevice.Count("CreateScreen"), 2);
    EXPECT_TRUE(handler.IsFullScreen());
    EXPECT_EQ(handler.GetScreenRect(), TRect(0, 0, 800, 600));
}

TEST_F(DxDisplayHandlerTest, TheMouseHasAPositionWhileItIsOverTheWindow) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The window starts at (100, 50), so a cursor at (130, 70) is (30, 20) inside it.
    mDevice.SetWindowBounds({100, 50, 900, 650});
    mHost.cursor = TPoint(130, 70);
    TPoint position;
    // No position before MouseMoved, even though the cursor lies over the window bounds.
    EXPECT_FALSE(Handler().GetMousePosition(position));
    Handler().MouseMoved();
    EXPECT_TRUE(Handler().GetMousePosition(position));
    EXPECT_EQ(position, TPoint(30, 20));
    Handler().MouseLeft();
    // After MouseLeft there is no position until the next MouseMoved.
    EXPECT_FALSE(Handler().GetMousePosition(position));
}

TEST_F(DxDisplayHandlerTest, SetFullScreenRefusesWindowsTheDesktopCannotHold) {
    Handler().SetDisplay(800, 600, true, false, false, false);
    // From full screen on the default desktop, switching to a window succeeds.
    EXPECT_TRUE(Handler().SetFullScreen(false));
    EXPECT_FALSE(Handler().IsFullScreen());

    // After this desktop change, the same switch is refused and the handler stays full screen.
    mDevice.SetDesktop({800, 600, -1, 60});
    Handler().UpdateDesktopMode();
    Handler().SetDisplay(800, 600, true, false, false, false);
    EXPECT_FALSE(Handler().SetFullScreen(false));
    EXPECT_TRUE(Handler().IsFullScreen());
}

TEST_F(DxDisplayHandlerTest, AFailedFallbackIsFatalForLaterSetUps) {
    mDevice.Script("CreateScreen", Result::Failed);
    mDevice.Script("SetDisplayMode", Result::Failed);
    // Window and fallback both fail: the failure is logged and a quit is posted, but the process
    // is not exited yet.
    Handler().SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Logged("ERROR FALLBACK FAILED"));
    EXPECT_EQ(mHost.quitsPosted, 1);
    EXPECT_TRUE(mHost.exitCodes.empty());
    // Any later set-up, even a forced one at another size, now exits with -1.
    Handler().SetDisplay(640, 480, false, true, false, false);
    EXPECT_EQ(mHost.exitCodes, std::vector<int>{-1});
}

TEST_F(DxDisplayHandlerTest, TheHostedRunOutOfVideoMemoryExits) {
    mHost.hosted = true;
    Handler().SetDisplay(800, 600, false, false, false, false);
    // For a hosted run, the report leads the next forced set-up to one warning box and exit -1
    // instead of a rebuild.
    Handler().OnOutOfVideoMemory();
    Handler().SetDisplay(800, 600, false, true, false, false);
    ASSERT_EQ(mHost.boxes.size(), 1u);
    EXPECT_EQ(mHost.boxes[0].text.rfind("You cannot run this application at your current screen resolution or bit "
                                        "depth (out of memory).", 0),
              0u);
    EXPECT_EQ(mHost.boxes[0].icon, TMessageBoxIcon::kWarning);
    EXPECT_EQ(mHost.exitCodes, std::vector<int>{-1});
}

TEST_F(DxDisplayHandlerTest, OutOfVideoMemorySwitchesThisAndLaterRunsToLowMemoryVideo) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The report marks the handler broken and writes LowMemoryVideo="1" into common:display.xml.
    Handler().OnOutOfVideoMemory();
    EXPECT_TRUE(Logged("OutOfVideoMemory triggered!"));
    EXPECT_TRUE(Handler().IsBroken());
    EXPECT_NE(mCommon.Read("display.xml").find("LowMemoryVideo=\"1\""), std::string::npos);

    // The next Restore rebuilds full screen at 16 bits with one notice.
    Handler().Restore();
    EXPECT_TRUE(Logged("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()"));
    EXPECT_TRUE(Logged("SetDisplay Forcing Fullscreen (MEMORY)"));
    EXPECT_TRUE(Handler().IsFullScreen());
    EXPECT_EQ(mDevice.GetDisplayModeDepth(), 16);
    EXPECT_FALSE(Handler().IsBroken());
    // The next forced set-up shows the reconfiguring box once; the box count stays at one.
    Handler().SetDisplay(800, 600, true, true, false, false);
    ASSERT_EQ(mHost.boxes.size(), 1u);
    EXPECT_EQ(mHost.boxes[0].caption, "Reconfiguring");
    // A second report changes nothing.
    Handler().OnOutOfVideoMemory();
    // The second report neither marks broken nor writes again.
    EXPECT_FALSE(Handler().IsBroken());

    // The next run reads the file.
    mHandler.reset();
    NewLog();
    // A new handler built on the same device and host reads the file written above and logs that
    // low memory video is on.
    TDxDisplayHandler next(mDevice, mHost);
    EXPECT_TRUE(next.GetState().lowMemoryVideo);
    EXPECT_TRUE(Logged("Low memory video card setting enabled!"));
}

TEST_F(DxDisplayHandlerTest, AnUnwritableSettingsFileStillSwitchesThisRun) {
    // With no common folder the file cannot be written; the log says so, yet this run still
    // switches.
    SetDataFolders("", "", "");
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().OnOutOfVideoMemory();
    EXPECT_TRUE(Logged("ERROR: OnOutOfVideoMemory: no folder for common:display.xml"));
    EXPECT_TRUE(Handler().GetState().lowMemoryVideo);
}

TEST_F(DxDisplayHandlerTest, DisplaySettingsReadWithAtoi) {
    struct Case {
        const char* name;
        // A null content deletes the file and writes nothing.
        const char* content;  // null: no file
        bool hosted;
        bool lowMemory;
    } cases[] = {
        {"no file", nullptr, false, false},
        {"on", "<Settings LowMemoryVideo=\"1\"/>", false, true},
        {"any non-zero number", "<Settings LowMemoryVideo=\"7\"/>", false, true},
        {"zero", "<Settings LowMemoryVideo=\"0\"/>", false, false},
        {"not a number", "<Settings LowMemoryVideo=\"yes\"/>", false, false},
        {"no attribute", "<Settings/>", false, false},
        {"other root", "<Display LowMemoryVideo=\"1\"/>", false, false},
        {"malformed", "<Settings LowMemoryVideo=", false, false},
        {"hosted runs do not read it", "<Settings LowMemoryVideo=\"1\"/>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file from the previous case is removed first, so each case sees only its own
        // content.
        std::remove((mCommon / "display.xml").c_str());
        if (c.content) mCommon.Write("display.xml", c.content);
        TFakeDisplayHost host;
        host.hosted = c.hosted;
        // The flag is read when the handler is built, so constructing one per case is enough to
        // test the file.
        TDxDisplayHandler handler(mDevice, host);
        EXPECT_EQ(handler.GetState().lowMemoryVideo, c.lowMemory);
    }
}

TEST_F(DxDisplayHandlerTest, RestoreTable) {
    struct Case {
        const char* name;
        // Frames finished before the loss; fewer than three rebuilds the device, three or more
        // tries to restore surfaces.
        int frames;
        std::function<void(display::RecordingDevice&, TFakeDisplayHost&)> prepare;
        int screensMade;   // new screens asked of the device
        int assetRestores;
        bool broken;
        const char* log;
    } cases[] = {
        {"a loss within three frames rebuilds", 2, [](auto&, auto&) {}, 1, 1, false,
         "TPlatformData::Restore: Working count too small (2). Calling SetDisplay()"},
        {"a later loss restores the surfaces", 3, [](auto&, auto&) {}, 0, 1, false, nullptr},
        {"wrong mode rebuilds", 3,
         [](auto& device, auto&) { device.Script("RestoreAllSurfaces", Result::WrongMode); }, 1, 1, false,
         "Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay."},
        {"failed surfaces rebuild", 3,
         [](auto& device, auto&) { device.Script("RestoreAllSurfaces", Result::Failed); }, 1, 1, false,
         "RestoreAllSurfaces failed!"},
        {"inactive stays broken", 2, [](auto&, auto& host) { host.active = false; }, 0, 0, true, nullptr},
        {"inactive with a lost device stays broken", 3,
         [](auto& device, auto& host) {
             host.active = false;
             device.Script("TestCooperativeLevel", Result::SurfaceLost);
         },
         0, 0, true, nullptr},
        {"exclusive mode taken back", 3,
         [](auto& device, auto&) {
             device.Script("TestCooperativeLevel", Result::NoExclusiveMode);
             device.Script("TestCooperativeLevel", Result::NoExclusiveMode);
         },
         1, 1, false, "Restore: Test Cooperative level failed. Calling SetDisplay"},
        {"cooperative level in the wrong mode rebuilds", 3,
         [](auto& device, auto&) { device.Script("TestCooperativeLevel", Result::WrongMode); }, 1, 1, false,
         nullptr},
        {"suspended waits", 3, [](auto&, auto& host) { host.suspended = true; }, 0, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display::RecordingDevice device;
        TFakeDisplayHost host;
        TDxDisplayHandler handler(device, host);
        auto asset = std::make_shared<CountingAsset>();
        TAssetManager assets;
        assets.RegisterAsset("counted", asset);
        // The asset manager is a local of this case; it is cleared again at the end of the loop
        // before it goes out of scope.
        SetAssetManager(&assets);
        handler.SetDisplay(800, 600, false, false, false, false);
        for (int i = 0; i < c.frames; ++i) {
            ASSERT_TRUE(handler.BeginDraw(true));
            handler.EndDraw(true);
        }
        // The mark makes the next BeginDraw fail, which the following line confirms before Restore
        // runs.
        handler.MarkBroken();
        EXPECT_FALSE(handler.BeginDraw(true));
        // Counts taken after the set-up, so only the effects of Restore are compared.
        asset->restores = 0;
        int screens = device.Count("CreateScreen");
        c.prepare(device, host);
        NewLog();
        handler.Restore();
        EXPECT_EQ(device.Count("CreateScreen") - screens, c.screensMade);
        EXPECT_EQ(asset->restores, c.assetRestores);
        EXPECT_EQ(handler.IsBroken(), c.broken);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << Log();
        }
        // Whether a frame can begin afterwards follows the broken state: a repaired device draws,
        // a waiting one does not.
        EXPECT_EQ(handler.BeginDraw(true), !c.broken);
        SetAssetManager(nullptr);
    }
}

TEST_F(DxDisplayHandlerTest, ACooperativeLevelThatStaysLostIsTriedFiveTimes) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Frames(3);
    Handler().MarkBroken();
    // Six failures are scripted but only five sleeps of 100 follow, so the handler stops trying
    // after five and stays broken.
    for (int i = 0; i < 6; ++i) mDevice.Script("TestCooperativeLevel", Result::NoExclusiveMode);
    mHost.sleeps.clear();
    Handler().Restore();
    EXPECT_EQ(mHost.sleeps, std::vector<uint32_t>(5, 100));
    EXPECT_TRUE(Handler().IsBroken());
}

TEST_F(DxDisplayHandlerTest, FramesSkipAPendingFlipAndRepairALostScene) {
    // With no display, BeginDraw fails and Restore asks for no screen.
    EXPECT_FALSE(Handler().BeginDraw(true));  // no display yet
    Handler().Restore();
    EXPECT_EQ(mDevice.Count("CreateScreen"), 0);
    Handler().SetDisplay(800, 600, false, false, false, false);

    // A flip still drawing makes BeginDraw return false without a log line.
    mDevice.Script("GetFlipStatus", Result::StillDrawing);
    NewLog();
    EXPECT_FALSE(Handler().BeginDraw(true));
    EXPECT_EQ(Log(), "");
    mDevice.Script("GetFlipStatus", Result::StillDrawing);
    // IsFrameDone is false while the scripted result lasts and true once the script is used up.
    EXPECT_FALSE(Handler().IsFrameDone());
    EXPECT_TRUE(Handler().IsFrameDone());

    // A scene lost in the first frames rebuilds the device and goes on.
    mDevice.Script("BeginScene", Result::SurfaceLost);
    EXPECT_TRUE(Handler().BeginDraw(true));
    EXPECT_TRUE(Logged("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene"));
    Handler().EndDraw(true);

    // A present that fails repairs the device.
    Frames(3);
    // After three good frames, a lost Present is repaired with one RestoreAllSurfaces instead of a
    // rebuild.
    mDevice.Script("Present", Result::SurfaceLost);
    ASSERT_TRUE(Handler().BeginDraw(true));
    Handler().EndDraw(true);
    EXPECT_TRUE(Logged("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene"));
    EXPECT_EQ(mDevice.Count("RestoreAllSurfaces"), 1);

    // A failed EndScene marks broken without presenting.
    ASSERT_TRUE(Handler().BeginDraw(true));
    int presents = mDevice.Count("Present");
    // A failed EndScene marks broken and skips Present, so the count stays the same.
    mDevice.Script("EndScene", Result::SceneEndFailed);
    Handler().EndDraw(true);
    EXPECT_TRUE(Handler().IsBroken());
    EXPECT_EQ(mDevice.Count("Present"), presents);
}

TEST_F(DxDisplayHandlerTest, FrozenFramesAreNotPresented) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    mHost.frozen = true;
    int presents = mDevice.Count("Present");
    // A frozen host lets frames begin and end but suppresses Present; the next frame after
    // unfreezing presents once.
    Frames(1);
    EXPECT_EQ(mDevice.Count("Present"), presents);
    mHost.frozen = false;
    Frames(1);
    EXPECT_EQ(mDevice.Count("Present"), presents + 1);
}

TEST_F(DxDisplayHandlerTest, BrokenMarksCompareTimesAcrossTheTimerWrap) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The clock starts 256 ticks before the 32-bit wrap.
    mHost.now = 0xFFFFFF00u;
    Handler().MarkBroken();
    mHost.now += 200;  // wrapped past zero
    // 200 ticks later the clock has wrapped, yet the throttled mark keeps the first time, so
    // elapsed time is taken across the wrap.
    Handler().MarkBrokenThrottled();
    EXPECT_EQ(*Handler().GetState().brokenTime, 0xFFFFFF00u);
    mHost.now += 100;
    Handler().MarkBrokenThrottled();
    // At 300 ticks the throttled mark goes through, so the throttle ends after 200 and by 300; the
    // expected time wraps to match.
    EXPECT_EQ(*Handler().GetState().brokenTime, 0xFFFFFF00u + 300);

    // The first mark is never throttled, whatever the clock reads.
    TFakeDisplayHost host;
    // A fresh handler has no earlier mark, so its first throttled mark is applied.
    TDxDisplayHandler fresh(mDevice, host);
    fresh.MarkBrokenThrottled();
    EXPECT_TRUE(fresh.IsBroken());
}

TEST_F(DxDisplayHandlerTest, EmbeddedSetUpsWaitASecondAfterABrokenMark) {
    mHost.embedded = true;
    mHost.externalParent = true;
    // Starts 512 ticks before the wrap.
    mHost.now = 0xFFFFFE00u;
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().MarkBroken();
    int screens = mDevice.Count("CreateScreen");
    mHost.now += 900;  // wrapped past zero
    // 900 ticks after the mark, across the wrap, a forced embedded set-up asks for no screen and
    // stays broken.
    Handler().SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(mDevice.Count("CreateScreen"), screens);
    EXPECT_TRUE(Handler().IsBroken());
    mHost.now += 100;
    // At 1000 ticks a screen is made and the broken mark is cleared.
    Handler().SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(mDevice.Count("CreateScreen"), screens + 1);
    EXPECT_FALSE(Handler().IsBroken());
}

TEST_F(DxDisplayHandlerTest, RenderHintsReachTheDeviceStates) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().Begin2d();
    // Without hints, blend mode 3 leaves the stage alpha operation at Modulate.
    Handler().SetBlendMode(3);
    EXPECT_EQ(mDevice.GetStates().stage.alphaOp, display::StageOp::Modulate);
    Handler().OnRenderHint("new_subtractive", "1");
    Handler().OnRenderHint("new_render_blend", "2");
    // With both hints on, the same blend mode sets the blend factors and stage arguments checked
    // below.
    Handler().SetBlendMode(3);
    display::DrawStates states = mDevice.GetStates();
    EXPECT_EQ(states.srcBlend, display::Blend::Zero);
    EXPECT_EQ(states.destBlend, display::Blend::InvSrcColor);
    EXPECT_EQ(states.stage.alphaArg1, display::kArgTextureFactor);
    EXPECT_EQ(states.stage.colorArg2, display::kArgCurrent);
    // Only "1" switches this on; "no" turns it off, and a key that is not a render hint changes
    // nothing.
    Handler().OnRenderHint("new_subtractive", "no");
    Handler().OnRenderHint("vsync", "1");  // not a render hint: ignored
    EXPECT_FALSE(Handler().GetState().newSubtractive);
    // With a device present, the antialias hint reaches the device states at once.
    Handler().OnRenderHint("antialias", "1");
    EXPECT_TRUE(Handler().GetState().antialias);
    EXPECT_TRUE(mDevice.GetStates().antialias);

    // Only the later filter mode is seen in the states below.
    Handler().SetFilterMode(0);
    Handler().SetFilterMode(2);
    // One call sets both the U and V addressing.
    Handler().SetAddressMode(0, 5);
    Handler().SetCullMode(2);
    Handler().SetShadeMode(1);
    Handler().SetZEnable(true);
    states = mDevice.GetStates();
    EXPECT_EQ(states.filter, display::Filter::Point);
    EXPECT_EQ(states.addressU, display::Address::Clamp);
    EXPECT_EQ(states.addressV, display::Address::Clamp);
    EXPECT_EQ(states.cull, display::Cull::Clockwise);
    EXPECT_FALSE(states.gouraud);
    EXPECT_TRUE(states.zEnable);
    // Enabling the depth test alone leaves depth writes off.
    EXPECT_FALSE(states.zWrite);
    // Antialiasing survives the other state setters and goes off again with the "0" hint.
    EXPECT_TRUE(states.antialias);
    Handler().OnRenderHint("antialias", "0");
    EXPECT_FALSE(mDevice.GetStates().antialias);
}

TEST_F(DxDisplayHandlerTest, AntialiasingHintsReachEachNewDevice) {
    struct Case {
        const char* name;
        const char* hint;
        const char* antialias;
        // The scripted CreateScreen failure refuses the antialiased screen; the plain retry then
        // clears both flags.
        bool refused;  // the device cannot make an antialiased screen
        std::vector<std::string> screens;
        bool hintAfter, antialiasAfter;
    } cases[] = {
        {"both on", "1", "1", false, {"CreateScreen(800x600 window antialias)"}, true, true},
        {"the draw state alone", "0", "1", false, {kWindow}, false, true},
        {"the screen alone", "1", "0", false, {"CreateScreen(800x600 window antialias)"}, true, false},
        {"refused: both off", "1", "1", true, {"CreateScreen(800x600 window antialias)", kWindow}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new handler each case, and the cleared calls, keep one case's screens and hints out of
        // the next.
        mHandler.reset();
        mDevice.ClearCalls();
        // Without a device the hints wait for the next one.
        Handler().OnRenderHint("hint_antialias", c.hint);
        Handler().OnRenderHint("antialias", c.antialias);
        // The hints are only stored while no device exists.
        EXPECT_EQ(mDevice.Count("SetStates"), 0);
        if (c.refused) mDevice.Script("CreateScreen", Result::Failed);
        Handler().SetDisplay(800, 600, false, true, false, false);
        std::vector<std::string> screens;
        for (const std::string& call : mDevice.GetCalls()) {
            if (call.rfind("CreateScreen", 0) == 0) screens.push_back(call);
        }
        EXPECT_EQ(screens, c.screens);
        EXPECT_EQ(Handler().GetState().hintAntialias, c.hintAfter);
        EXPECT_EQ(Handler().GetState().antialias, c.antialiasAfter);
        EXPECT_EQ(mDevice.GetStates().antialias, c.antialiasAfter);
        // A rebuilt device and the blocks drawn on it keep the state.
        Handler().SetDisplay(800, 600, false, true, false, false);
        Handler().Begin2d();
        Handler().SetBlendMode(2);
        EXPECT_EQ(mDevice.GetStates().antialias, c.antialiasAfter);
        // Two antialiased screens when the hint holds, one when the first was refused and the hint
        // dropped, none otherwise.
        EXPECT_EQ(mDevice.Count("CreateScreen(800x600 window antialias)"), c.hintAfter ? 2 : c.refused ? 1 : 0);
    }
}

TEST_F(DxDisplayHandlerTest, TexturesBindThroughTheSurfaceSource) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The source maps every texture to surface 42; the handler binds whatever id it returns.
    Handler().SetTextureSurfaceSource([](const TTexture&) { return display::SurfaceId(42); });
    // Any texture: the source alone reads it.
    std::shared_ptr<TTexture> texture = StandInTexture(8, 8);
    Handler().SetTexture(texture);
    EXPECT_EQ(mDevice.Count("SetTexture(42)"), 1);
    EXPECT_TRUE(Handler().GetState().textured);
    // A null texture binds id 0 and clears the textured state.
    Handler().SetTexture(nullptr);
    EXPECT_EQ(mDevice.Count("SetTexture(0)"), 1);
    EXPECT_FALSE(Handler().GetState().textured);

    // Nothing is bound while the device is broken.
    Handler().MarkBroken();
    Handler().SetTexture(texture);
    // While broken, SetTexture makes no device call, so the count stays at one.
    EXPECT_EQ(mDevice.Count("SetTexture(42)"), 1);
}

TEST_F(DxDisplayHandlerTest, ViewportRules) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    mDevice.ClearCalls();
    // Right is left of left, so the width clamps to 0; the height is 200 - 50 = 150.
    Handler().SetViewport(TRect(100, 50, 50, 200));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(100,50,0,150)");
    // Clipped to the 800x600 screen: 800 - 700 = 100 wide, 600 - 500 = 100 tall.
    Handler().SetViewport(TRect(700, 500, 900, 700));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(700,500,100,100)");

    // The view rectangle clips the device viewport.
    Handler().SetViewport(TRect(0, 0, 800, 600));
    // The full viewport clipped by the view rectangle gives (100, 100) with size 200x100.
    Handler().SetViewRect(TRect(100, 100, 300, 200));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(100,100,200,100)");
    Handler().SetViewRect(TRect(0, 0, 800, 600));

    // A refused viewport keeps the previous one.
    mDevice.Script("SetViewport", Result::InvalidArgument);
    // The scripted refusal logs the rectangle and keeps the full-screen viewport.
    Handler().SetViewport(TRect(10, 10, 20, 20));
    EXPECT_TRUE(Logged("Bad viewport: 10, 10, 20, 20"));
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));

    // Pushed viewports come back without the view rectangle's clip.
    Handler().PushViewport(TRect(10, 20, 30, 40));
    EXPECT_EQ(Handler().GetViewport(), TRect(10, 20, 30, 40));
    // Changed while a viewport is pushed; the pop below restores the full viewport and sends it
    // without this view rectangle's clip.
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    Handler().PopViewport();
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(0,0,800,600)");
    // More pops than pushes are ignored.
    Handler().PopViewport();
    EXPECT_TRUE(Logged("PopViewport: no viewport was pushed"));
    EXPECT_EQ(Handler().GetViewport(), TRect(0, 0, 800, 600));

    // Embedded at scale 2 the device viewport doubles.
    mHost.embedded = true;
    mHost.viewScale = 2;
    // Embedded at scale 2, the 800x600 view becomes a 1600x1200 device viewport.
    Handler().SetViewRect(TRect(0, 0, 800, 600));
    EXPECT_EQ(mDevice.GetCalls().back(), "SetViewport(0,0,1600,1200)");
}

TEST_F(DxDisplayHandlerTest, TheProjectionIsSentOnlyWhenItChanges) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    TRenderVertex quad[4];
    TVertexSet vertices;
    vertices.Init2d(quad, 4);
    ASSERT_TRUE(Handler().BeginDraw(true));
    Handler().Begin2d();
    mDevice.ClearCalls();
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    // Two draws with the same view send the projection once; changing the view rectangle sends it
    // again on the next draw.
    EXPECT_EQ(mDevice.Count("SetTransform(2)"), 1);
    EXPECT_EQ(mDevice.Count("Draw(6,0,4)"), 2);
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_EQ(mDevice.Count("SetTransform(2)"), 2);

    // An unknown primitive type is refused before the device.
    Handler().DrawVertices(1, vertices);
    EXPECT_TRUE(Logged("DrawVertices: unknown primitive type 1"));
    EXPECT_FALSE(Handler().IsBroken());

    // A failing draw marks broken; a failing indexed draw only reports.
    mDevice.Script("DrawIndexed", Result::Failed);
    uint16_t indices[] = {0, 1, 2};
    // A failing indexed draw is reported but leaves the handler usable; the plain draw below marks
    // broken.
    Handler().DrawIndexedVertices(TRenderer::kTriangleList, vertices, indices, 3);
    EXPECT_FALSE(Handler().IsBroken());
    mDevice.Script("Draw", Result::Failed);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_TRUE(Handler().IsBroken());
}

TEST_F(DxDisplayHandlerTest, DrawingOutOfVideoMemorySwitchesToLowMemoryVideo) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    TRenderVertex quad[4];
    TVertexSet vertices(quad, 4);
    Handler().Begin2d();
    // Running out of video memory while drawing switches to low memory video and sets the
    // reconfigure notice for the next set-up.
    mDevice.Script("Draw", Result::OutOfVideoMemory);
    Handler().DrawVertices(TRenderer::kTriangleFan, vertices);
    EXPECT_TRUE(Logged("DrawVertices out of video memory"));
    EXPECT_TRUE(Handler().GetState().lowMemoryVideo);
    EXPECT_TRUE(Handler().GetState().reconfigureNotice);
}

TEST_F(DxDisplayHandlerTest, PerspectiveOfAnEmptyAreaKeepsTheProjection) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    display::Matrix before = Handler().GetState().projection;
    // An empty view rectangle leaves nothing to project, so the projection is kept and the attempt
    // is logged.
    Handler().SetViewRect(TRect(0, 0, 0, 0));
    Handler().SetPerspective(0.1f, 1000, 0.78f, 0);
    EXPECT_EQ(Handler().GetState().projection, before);
    EXPECT_TRUE(Logged("SetPerspective: nothing of the viewport is visible"));
}

TEST_F(DxDisplayHandlerTest, AFillInsideAFrameIsAFanThatLeavesTheBlocksAsTheyWere) {
    // The renderer takes ownership of the handler; the reference is taken before the move so the
    // test can still call it.
    auto owned = std::make_unique<TDxDisplayHandler>(mDevice, mHost);
    TDxDisplayHandler& handler = *owned;
    TRenderer& renderer = *TRenderer::GetInstance();
    renderer.SetBackEnd(std::move(owned));
    handler.SetDisplay(800, 600, false, false, false, false);
    handler.PushViewport(TRect(100, 100, 400, 400));
    ASSERT_TRUE(renderer.BeginDraw(true));
    ASSERT_TRUE(renderer.Begin3d());
    mDevice.ClearCalls();
    // Inside a frame, the fill is one triangle-fan draw rather than a colour fill.
    EXPECT_TRUE(handler.FillRect(TRect(150, 150, 200, 200), TColor4f(1, 0, 0, 0.5f), nullptr));
    EXPECT_EQ(mDevice.Count("Draw(6,0,4)"), 1);
    EXPECT_EQ(mDevice.Count("ColorFill"), 0);
    EXPECT_TRUE(renderer.InBegin3d());
    EXPECT_FALSE(renderer.InBegin2d());
    // After the fill the renderer is still in 3D mode and the depth test is on again.
    EXPECT_TRUE(mDevice.GetStates().zEnable);  // the 3D presets are back
    renderer.End3d();
    renderer.EndDraw(false);
    // Destroying the renderer also destroys the handler it owns, so no handler carries into the
    // next test.
    TRenderer::DestroyInstance();
}

TEST_F(DxDisplayHandlerTest, FillOutsideAFrameIsAClippedColourFill) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().SetViewRect(TRect(0, 0, 400, 300));
    // Clipped to the 400x300 view rectangle, the fill covers (350, 250) to (400, 300).
    EXPECT_TRUE(Handler().FillRect(TRect(350, 250, 900, 900), TColor4f(1, 0, 0, 1), nullptr));
    uint32_t pixels[2] = {};
    // Reads two pixels in one row: x = 399, the last inside the view, and x = 400, the first
    // outside it.
    ASSERT_EQ(mDevice.ReadPixels(display::kBackBuffer, {399, 299, 401, 300}, pixels), Result::Ok);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0u);
    // Nothing of an empty rectangle is filled.
    mDevice.ClearCalls();
    // The rectangle lies wholly outside the view, so clipping leaves nothing and no ColorFill is
    // made.
    EXPECT_TRUE(Handler().FillRect(TRect(500, 500, 600, 600), TColor4f(1, 0, 0, 1), nullptr));
    EXPECT_EQ(mDevice.Count("ColorFill"), 0);
}

}  // namespace
