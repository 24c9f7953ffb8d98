/*
 * Tests the display handler's set-up, fallback, failure and settings logic against a recording
 * device and a fake host, with no real graphics. SetDisplayTable runs SetDisplay(800, 600, ...)
 * once per case on a fresh device, host and handler after a prepare hook. It then compares the
 * screens created, the last full-screen depth, log lines, message box text prefixes, exit codes,
 * posted quits, the broken flag and full-screen state. The other tests cover the side effects of a
 * successful set-up, a SetDisplay re-entered from a message box, mouse tracking, and the
 * out-of-video-memory switch and its display.xml setting. They also cover how broken marks are
 * timed across the 32-bit timer wrap.
 */
#include "graphics/display/displayhandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/display/displayhandlertesting.h"

namespace {

using display::Result;

// How a SetDisplay(800, 600, ...) comes out under the given circumstances.
struct SetDisplayCase {
    // Passed to SCOPED_TRACE so a failure names its case.
    const char* name;
    // Set up device, host and handler before the call.
    std::function<void(display::RecordingDevice&, TFakeDisplayHost&, TDxDisplayHandler&)> prepare;
    // Passed as SetDisplay's third, fourth and fifth arguments.
    bool fullScreen, force, quiet;
    std::vector<std::string> screens;  // screens asked of the device, in order
    int modeDepth;                      // depth of the full-screen mode set last, 0 for none
    // Each line must appear somewhere in the fresh log; lines not listed are not checked.
    std::vector<std::string> logs;
    std::vector<std::string> boxes;  // texts, each by its start
    // Compared exactly, in order, with the exits the handler asked of the host.
    std::vector<int> exitCodes;
    // Count of quit messages posted to the host, which is separate from exits.
    int quits;
    bool broken;
    bool fullScreenAfter;
};

// Prepare hook for cases that need no set-up.
void Nothing(display::RecordingDevice&, TFakeDisplayHost&, TDxDisplayHandler&) {}

// The platform reads the desktop again when it changes.
void SetDesktop(display::RecordingDevice& device, TDxDisplayHandler& handler, const display::DesktopMode& mode) {
    // The device changes first and the handler then rereads it; without UpdateDesktopMode the
    // handler would still judge against the old desktop.
    device.SetDesktop(mode);
    handler.UpdateDesktopMode();
}

TEST_F(DxDisplayHandlerTest, SetDisplayTable) {
    // Box texts are matched by prefix, so these strings are only the starts of the messages.
    const char* fullScreenFailed = "Failed to initialize full screen mode.";
    const char* noAdapter = "Sorry, but this product isn't compatible";
    // An empty screens list means no CreateScreen call at all, and a modeDepth of 0 skips the
    // depth check instead of asserting that no mode was set.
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
             // With the same 1.5 scale, the unhosted case above is forced to full screen; hosting
             // skips that size check and keeps the window.
             host.hosted = true;
             host.viewScale = 1.5f;
         },
         false, false, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"antialias retried once without",
         [](auto& device, auto&, auto& handler) {
             handler.OnRenderHint("hint_antialias", "1");
             // The scripted failure answers only the first CreateScreen, the antialiased one, so
             // the retry without antialiasing succeeds.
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
             // The window answers once, so the window screen is attempted and fails. The window is
             // then lost, so no full-screen fallback and no box follow.
             host.gameWindowAnswersBeforeLoss = 1;
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"game window lost while its antialiased full screen is made",
         [](auto& device, auto& host, auto& handler) {
             handler.OnRenderHint("hint_antialias", "1");
             host.gameWindowAnswersBeforeLoss = 1;
             // The antialiased full-screen attempt fails after the window is gone, so it is not
             // retried without antialiasing. The 32-bit mode set before it still stands.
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
             device.Script("CreateScreen", Result::Failed);
             // The window fails and the full-screen fallback fails too. That gives three boxes,
             // one posted quit and no exit, and full-screen stays set.
             device.Script("SetDisplayMode", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {"ERROR FALLBACK FAILED"},
         {"Failed to initialize windowed mode.", noAdapter, "Failed to initialize window. Please try"}, {}, 1,
         false, true},
        {"inactive: broken, no fallback",
         [](auto& device, auto& host, auto&) {
             host.activationGateOpen = false;
             // With the activation gate closed, a forced set-up that fails marks the handler
             // broken instead of trying full screen. The case "inactive without force" shows that,
             // unforced, nothing is attempted at all.
             device.Script("CreateScreen", Result::Failed);
         },
         false, true, false, {kWindow}, 0, {"SetDisplay marking DirectX Broken: INACTIVE, FOREGROUND"}, {}, {}, 0,
         true, false},
        {"background: broken, no fallback",
         [](auto& device, auto& host, auto&) {
             host.foreground = false;
             // A background window that fails is marked broken with no fallback, even when the
             // set-up is not forced.
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {kWindow}, 0, {"SetDisplay marking DirectX Broken: ACTIVE, BACKGROUND"}, {}, {}, 0,
         true, false},
        {"inactive without force: nothing", [](auto&, auto& host, auto&) { host.activationGateOpen = false; }, false,
         false, false, {}, 0, {}, {}, {}, 0, false, false},
        {"same mode unchanged",
         [](auto& device, auto&, auto& handler) {
             handler.SetDisplay(800, 600, false, false, false, false);
             // The first identical SetDisplay builds the window, and ClearCalls removes its calls
             // so only the measured call is counted. Unforced it makes no screen; the forced case
             // below rebuilds it.
             device.ClearCalls();
         },
         false, false, false, {}, 0, {}, {}, {}, 0, false, false},
        {"same mode forced",
         [](auto& device, auto&, auto& handler) {
             handler.SetDisplay(800, 600, false, false, false, false);
             device.ClearCalls();
         },
         false, true, false, {kWindow}, 0, {}, {}, {}, 0, false, false},
        {"portal: quiet even when fatal",
         [](auto& device, auto& host, auto& handler) {
             host.zylom = true;
             // The same 16-bit desktop as "too few colours", but under the zylom flag no box is
             // shown and only the exit of -1 remains.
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
             host.embedded = true;
             // An embedded handler with an external parent creates its window screen with the
             // "placed" variant.
             host.externalParent = true;
         },
         false, false, false, {"CreateScreen(800x600 window placed)"}, 0, {}, {}, {}, 0, false, false},
        {"embedded: the parent is gone",
         [](auto&, auto& host, auto&) {
             host.embedded = true;
             host.externalParent = true;
             // A dead parent is logged and ends the run with -1 before any screen is asked for.
             host.externalParentAlive = false;
         },
         false, false, false, {}, 0, {"Error: mExternalWindowParent is lost, exiting!"}, {}, {-1}, 0, false, false},
        {"embedded: palette desktop is fatal",
         [](auto& device, auto& host, auto& handler) {
             host.embedded = true;
             host.externalParent = true;
             // Embedded, a 256-colour desktop shows a box and exits; unembedded, the same desktop
             // only forces full screen, as in the "palette desktop" case.
             SetDesktop(device, handler, {1024, 768, 256, 60});
         },
         false, false, false, {}, 0, {}, {"You cannot run this application when your video mode is 8 bits or less."},
         {-1}, 0, false, false},
        {"embedded: a failure marks broken",
         [](auto& device, auto& host, auto&) {
             host.embedded = true;
             host.externalParent = true;
             // An embedded failure marks the handler broken and tries no fallback screen.
             device.Script("CreateScreen", Result::Failed);
         },
         false, false, false, {"CreateScreen(800x600 window placed)"}, 0, {}, {}, {}, 0, true, false},
        {"full screen failing again after one worked: broken",
         [](auto& device, auto&, auto& handler) {
             handler.SetDisplay(800, 600, true, false, false, false);
             device.ClearCalls();
             // Full screen has worked once. A forced retry whose mode set fails makes no screen,
             // marks the handler broken and still reports full screen.
             device.Script("SetDisplayMode", Result::Failed);
         },
         true, true, false, {}, 0, {}, {}, {}, 0, true, true},
    };
    for (const SetDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device, host and handler per case keep scripts, calls and state from leaking
        // between cases.
        display::RecordingDevice device;
        TFakeDisplayHost host;
        TDxDisplayHandler handler(device, host);
        c.prepare(device, host, handler);
        // The log is restarted after prepare, so Logged sees only what the measured SetDisplay
        // writes.
        NewLog();
        handler.SetDisplay(800, 600, c.fullScreen, c.force, c.quiet, false);

        std::vector<std::string> screens;
        for (const std::string& call : device.GetCalls()) {
            // rfind at position 0 is a starts-with test; only CreateScreen calls are compared, and
            // all other device calls are ignored.
            if (call.rfind("CreateScreen", 0) == 0) screens.push_back(call);
        }
        EXPECT_EQ(screens, c.screens);
        if (c.modeDepth) {
            EXPECT_EQ(device.GetDisplayModeDepth(), c.modeDepth);
        }
        for (const std::string& line : c.logs) EXPECT_TRUE(Logged(line)) << line;
        EXPECT_EQ(host.boxes.size(), c.boxes.size());
        // Sizes are checked first, and the loop stops at the shorter list so a size mismatch
        // cannot index past either vector.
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
    // This device description makes the handler report square textures only and no specular
    // Gouraud, as checked below.
    mDevice.SetDeviceDesc({1, 1, 4096, 4096, 8, 0, 0, 0});
    Handler().SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Handler().IsDeviceReady());
    EXPECT_EQ(mHost.displayChanges, 1);
    EXPECT_EQ(mHost.styled, std::vector<bool>{false});
    EXPECT_EQ(mHost.shown, std::vector<bool>{false});
    EXPECT_EQ(mHost.defaultCursorCalls, 1);
    EXPECT_EQ(mHost.restoreTaskRuns, 1);
    EXPECT_GE(mHost.invalidations, 1);
    // The asset is released and restored once as part of installing the new device.
    EXPECT_EQ(mAsset->releases, 1);
    EXPECT_EQ(mAsset->restores, 1);
    EXPECT_EQ(mDevice.Count("Present"), 1);  // the cleared frame
    EXPECT_EQ(GetSetting("monitorfrequency", ""), "60");
    // Square textures: an aspect ratio limit below 64; no specular Gouraud.
    EXPECT_TRUE(Handler().IsSquareTexturesOnly());
    EXPECT_TRUE(Handler().GetState().noSpecularGouraud);
    EXPECT_EQ(mDevice.GetStates(), DefaultDrawStates());
    EXPECT_EQ(Handler().GetScreenRect(), TRect(0, 0, 800, 600));

    // The handler passes the vsync setting straight through to the device.
    Handler().SetVSync(true);
    EXPECT_TRUE(mDevice.GetVSync());

    // The default cursor is handed over once per process.
    Handler().SetDisplay(800, 600, true, false, false, false);
    EXPECT_EQ(mHost.defaultCursorCalls, 1);
    EXPECT_TRUE(Handler().IsFullScreen());
}

// A host whose message boxes call back into the display, as a window
// message pumped during a box could.
class ReenteringHost : public TFakeDisplayHost {
public:
    // This box is shown in the middle of the outer SetDisplay's fallback, so the nested forced
    // 640x480 call arrives while a set-up is still in progress.
    void MessageBox(const char* text, const char* caption, TMessageBoxIcon icon) override {
        TFakeDisplayHost::MessageBox(text, caption, icon);
        if (handler) handler->SetDisplay(640, 480, false, true, false, false);
    }
    // Set after construction, because the handler needs the host first; null means boxes do not
    // call back.
    TDxDisplayHandler* handler = nullptr;
};

TEST_F(DxDisplayHandlerTest, ANestedSetDisplayWaitsAndReturns) {
    ReenteringHost host;
    TDxDisplayHandler handler(mDevice, host);
    host.handler = &handler;
    // The window fails, its box calls in, then full screen is set up.
    mDevice.Script("CreateScreen", Result::Failed);
    handler.SetDisplay(800, 600, false, false, false, false);
    // The nested call only waits once, with a sleep of 50, and changes nothing. The outer call's
    // 800x600 full-screen result is what remains.
    EXPECT_EQ(host.sleeps, std::vector<uint32_t>{50});
    // Two screens: the failed window and the full-screen fallback. The nested call made none.
    EXPECT_EQ(mDevice.Count("CreateScreen"), 2);
    EXPECT_TRUE(handler.IsFullScreen());
    EXPECT_EQ(handler.GetScreenRect(), TRect(0, 0, 800, 600));
}

TEST_F(DxDisplayHandlerTest, TheMouseHasAPositionWhileItIsOverTheWindow) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The window's origin is 100,50, so the host cursor at 130,70 maps to 30,20 in window
    // coordinates.
    mDevice.SetWindowBounds({100, 50, 900, 650});
    mHost.cursor = TPoint(130, 70);
    TPoint position;
    // No position is reported until MouseMoved, and MouseLeft clears it again.
    EXPECT_FALSE(Handler().GetMousePosition(position));
    Handler().MouseMoved();
    EXPECT_TRUE(Handler().GetMousePosition(position));
    EXPECT_EQ(position, TPoint(30, 20));
    Handler().MouseLeft();
    EXPECT_FALSE(Handler().GetMousePosition(position));
}

TEST_F(DxDisplayHandlerTest, SetFullScreenRefusesWindowsTheDesktopCannotHold) {
    Handler().SetDisplay(800, 600, true, false, false, false);
    EXPECT_TRUE(Handler().SetFullScreen(false));
    EXPECT_FALSE(Handler().IsFullScreen());

    // Now the desktop is the same size as the 800x600 request, so a window cannot fit.
    // SetFullScreen(false) refuses and full screen stays on.
    mDevice.SetDesktop({800, 600, -1, 60});
    Handler().UpdateDesktopMode();
    Handler().SetDisplay(800, 600, true, false, false, false);
    EXPECT_FALSE(Handler().SetFullScreen(false));
    EXPECT_TRUE(Handler().IsFullScreen());
}

TEST_F(DxDisplayHandlerTest, AFailedFallbackIsFatalForLaterSetUps) {
    mDevice.Script("CreateScreen", Result::Failed);
    mDevice.Script("SetDisplayMode", Result::Failed);
    Handler().SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Logged("ERROR FALLBACK FAILED"));
    // The first failed fallback only posts a quit and does not exit; the next set-up, even a
    // forced 640x480 one, exits with -1.
    EXPECT_EQ(mHost.quitsPosted, 1);
    EXPECT_TRUE(mHost.exitCodes.empty());
    Handler().SetDisplay(640, 480, false, true, false, false);
    EXPECT_EQ(mHost.exitCodes, std::vector<int>{-1});
}

TEST_F(DxDisplayHandlerTest, TheHostedRunOutOfVideoMemoryExits) {
    mHost.hosted = true;
    Handler().SetDisplay(800, 600, false, false, false, false);
    // In a hosted run, out of video memory is not switched to low-memory video. The next forced
    // set-up shows one warning box and exits with -1.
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
    // The report logs, marks the handler broken and writes LowMemoryVideo="1" into display.xml in
    // the common folder.
    Handler().OnOutOfVideoMemory();
    EXPECT_TRUE(Logged("OutOfVideoMemory triggered!"));
    EXPECT_TRUE(Handler().IsBroken());
    EXPECT_NE(mCommon.Read("display.xml").find("LowMemoryVideo=\"1\""), std::string::npos);

    // The next Restore rebuilds full screen at 16 bits with one notice.
    Handler().Restore();
    EXPECT_TRUE(Logged("TDxDisplayHandler::RestoreDevice: rebuilding the display (its set-up is to change)"));
    EXPECT_TRUE(Logged("SetDisplay Forcing Fullscreen (MEMORY)"));
    EXPECT_TRUE(Handler().IsFullScreen());
    EXPECT_EQ(mDevice.GetDisplayModeDepth(), 16);
    EXPECT_FALSE(Handler().IsBroken());
    Handler().SetDisplay(800, 600, true, true, false, false);
    // By now exactly one box has been shown, captioned Reconfiguring.
    ASSERT_EQ(mHost.boxes.size(), 1u);
    EXPECT_EQ(mHost.boxes[0].caption, "Reconfiguring");
    // A second report changes nothing.
    Handler().OnOutOfVideoMemory();
    EXPECT_FALSE(Handler().IsBroken());

    // The next run reads the file.
    mHandler.reset();
    NewLog();
    TDxDisplayHandler next(mDevice, mHost);
    EXPECT_TRUE(next.GetState().lowMemoryVideo);
    EXPECT_TRUE(Logged("Low memory video card setting enabled!"));
}

TEST_F(DxDisplayHandlerTest, AnUnwritableSettingsFileStillSwitchesThisRun) {
    // With no common folder, display.xml cannot be written; the failure is logged but the switch
    // still applies to this run.
    SetDataFolders("", "", "");
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().OnOutOfVideoMemory();
    EXPECT_TRUE(Logged("ERROR: OnOutOfVideoMemory: no folder for common:display.xml"));
    EXPECT_TRUE(Handler().GetState().lowMemoryVideo);
}

TEST_F(DxDisplayHandlerTest, DisplaySettingsReadWithAtoi) {
    struct Case {
        const char* name;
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
        // The file is removed before every case, so the "no file" case and earlier writes do not
        // carry over.
        std::remove((mCommon / "display.xml").c_str());
        if (c.content) mCommon.Write("display.xml", c.content);
        TFakeDisplayHost host;
        host.hosted = c.hosted;
        // The setting is read in the constructor, so the state can be checked right away.
        TDxDisplayHandler handler(mDevice, host);
        EXPECT_EQ(handler.GetState().lowMemoryVideo, c.lowMemory);
    }
}

TEST_F(DxDisplayHandlerTest, BrokenMarksCompareTimesAcrossTheTimerWrap) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // The host clock is 0xFFFFFF00; adding 200 wraps it to 0xC8. Unsigned subtraction still gives
    // 200 elapsed, so that throttled mark is skipped and brokenTime stays put.
    mHost.now = 0xFFFFFF00u;
    Handler().MarkBroken();
    mHost.now += 200;  // wrapped past zero
    Handler().MarkBrokenThrottled();
    EXPECT_EQ(*Handler().GetState().brokenTime, 0xFFFFFF00u);
    mHost.now += 100;
    Handler().MarkBrokenThrottled();
    // 300 after the first mark, the throttled mark is taken and brokenTime moves to the wrapped
    // value 0xFFFFFF00 + 300.
    EXPECT_EQ(*Handler().GetState().brokenTime, 0xFFFFFF00u + 300);

    // The first mark is never throttled, whatever the clock reads.
    TFakeDisplayHost host;
    TDxDisplayHandler fresh(mDevice, host);
    // The fresh handler has no earlier mark to measure against, so even the throttled call breaks
    // it.
    fresh.MarkBrokenThrottled();
    EXPECT_TRUE(fresh.IsBroken());
}

TEST_F(DxDisplayHandlerTest, EmbeddedSetUpsWaitASecondAfterABrokenMark) {
    mHost.embedded = true;
    mHost.externalParent = true;
    mHost.now = 0xFFFFFE00u;
    Handler().SetDisplay(800, 600, false, false, false, false);
    Handler().MarkBroken();
    int screens = mDevice.Count("CreateScreen");
    // 900 after the mark, with the clock wrapped past zero, a forced embedded set-up still makes
    // no screen and stays broken.
    mHost.now += 900;  // wrapped past zero
    Handler().SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(mDevice.Count("CreateScreen"), screens);
    EXPECT_TRUE(Handler().IsBroken());
    mHost.now += 100;
    // At 1000 after the mark, the same set-up builds the screen and clears the broken flag.
    Handler().SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(mDevice.Count("CreateScreen"), screens + 1);
    EXPECT_FALSE(Handler().IsBroken());
}

}  // namespace
