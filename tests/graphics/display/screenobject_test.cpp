/*
 * Tests CDisplay against a recording device and a fake host: creating full-screen and windowed
 * screens across adapters, choosing the colour depth, retrying refused front buffers, presenting,
 * and making and dropping surfaces. Each test scripts results on the device, which later calls of
 * that name consume, then checks the calls the device recorded, the host's boxes, sleeps and
 * counters, and the log. Cases that need untouched counts build their own device, host and
 * CDisplay instead of using the fixture's.
 */
#include "graphics/display/screenobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "displaytesting.h"

namespace {

using display::Result;

// mDisplay is built over the fixture's device and host, so scripts and settings on mDevice reach
// it and its calls are counted there.
class CDisplayTest : public DisplayTest {
protected:
    CDisplay mDisplay{mDevice, mHost};
};

TEST_F(CDisplayTest, FullScreenWalksTheAdaptersUntilNoneIsLeft) {
    struct Case {
        const char* name;
        int adapters;
        // Each scripted failure is taken by the next CreateScreen call, so two failures use up
        // both attempts on the first adapter and the second adapter then succeeds.
        int failures;  // screens that fail to be created, in order
        // A windowed display is created first on the same CDisplay; the error box then no longer
        // appears when every adapter fails.
        bool createdBefore;
        Result result;
        int adaptersTried;
        bool box;
    } cases[] = {
        {"first adapter works", 1, 0, false, Result::Ok, 1, false},
        {"front buffer retried without antialiasing", 1, 1, false, Result::Ok, 1, false},
        {"second adapter works", 2, 2, false, Result::Ok, 2, false},
        {"none works", 1, 2, false, Result::Failed, 2, true},
        {"none works after an earlier display", 1, 2, true, Result::Failed, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device and host per case keep the scripted failures, the call counts and the
        // host's boxes from carrying over.
        display::RecordingDevice device;
        TFakeDisplayHost host;
        CDisplay screen(device, host);
        if (c.createdBefore) {
            ASSERT_EQ(screen.CreateWindowedDisplay(mWindow, 640, 480, 0), Result::Ok);
        }
        device.SetAdapterCount(c.adapters);
        for (int i = 0; i < c.failures; ++i) device.Script("CreateScreen", Result::Failed);
        // Clearing after the optional windowed setup leaves SelectAdapter counting only the
        // full-screen attempt.
        device.ClearCalls();

        EXPECT_EQ(screen.CreateFullScreenDisplay(mWindow, 800, 600, 32, kDisplayFlagDefault), c.result);
        EXPECT_EQ(device.Count("SelectAdapter"), c.adaptersTried);
        EXPECT_EQ(screen.HasScreen(), c.result == Result::Ok);
        EXPECT_EQ(host.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(host.boxes[0].caption, "Error");
        }
    }
    // Checked once after the loop, so any case that logged it passes.
    EXPECT_TRUE(Logged("No display adapter gave a full-screen display; 1 tried"));
}

// The high 16 bits of the attempt word name the adapter: (2u << 16) selects adapter 2 directly
// with a single SelectAdapter call.
TEST_F(CDisplayTest, TheAdapterIndexComesFromTheAttemptWord) {
    mDevice.SetAdapterCount(3);
    ASSERT_EQ(mDisplay.CreateFullScreenDisplay(mWindow, 800, 600, 32, (2u << 16) | kDisplayFlagDefault), Result::Ok);
    EXPECT_EQ(mDevice.Count("SelectAdapter"), 1);
    EXPECT_EQ(mDevice.Count("SelectAdapter(2)"), 1);
    EXPECT_EQ(mDisplay.GetBounds(), TRect(0, 0, 1024, 768));
    EXPECT_FALSE(mDisplay.IsWindowed());
}

// The depth set on the mode can differ from the requested one, while the log line reports the
// requested depth, as the 24-bit cases show.
TEST_F(CDisplayTest, ColourDepthFollowsVideoMemoryAndTheModesOnOffer) {
    struct Case {
        const char* name;
        uint32_t videoMemory;
        std::vector<int> depths;
        int requested;
        int modeDepth;
        const char* logged;
    } cases[] = {
        {"requested depth on offer", 0xFFFFFFFF, {16, 32}, 32, 32, "Created screen at 32 bpp."},
        {"under 16 MB of video memory", 0x0FFFFFF, {32, 16}, 32, 16, "Created screen at 16 bpp."},
        {"16 bits preferred to other depths", 0xFFFFFFFF, {8, 32, 16}, 24, 16, "Created screen at 24 bpp."},
        {"else the first above 14 bits", 0xFFFFFFFF, {8, 32}, 24, 32, "Created screen at 24 bpp."},
        {"no modes at all", 0xFFFFFFFF, {}, 32, 32, "Created screen at 32 bpp."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice.SetDisplayCaps({c.videoMemory, c.videoMemory, 1});
        mDevice.SetModeDepths(c.depths);
        ASSERT_EQ(mDisplay.CreateFullScreenDisplay(mWindow, 800, 600, c.requested, 0), Result::Ok);
        EXPECT_EQ(mDevice.GetDisplayModeDepth(), c.modeDepth);
        EXPECT_TRUE(Logged(c.logged));
    }
}

// The first CreateScreen, with antialiasing, fails; the plain retry succeeds, the failure is
// logged, and no device error line is written.
TEST_F(CDisplayTest, AFailingAntialiasedFrontBufferIsRetriedPlain) {
    mDevice.Script("CreateScreen", Result::Failed);
    ASSERT_EQ(mDisplay.CreateFullScreenDisplay(mWindow, 800, 600, 32, kDisplayFlagDefault | kDisplayFlagAntialias),
              Result::Ok);
    EXPECT_EQ(mDevice.Count("CreateScreen(800x600 full antialias)"), 1);
    EXPECT_EQ(mDevice.Count("CreateScreen(800x600 full)"), 1);
    EXPECT_TRUE(Logged("FAILED to create front buffer with DDSCAPS2_ENABLEALPHACHANNEL"));
    EXPECT_FALSE(Logged("DX Error"));
}

// Adapter 0 refuses the mode, which is logged with the device error, and adapter 1 is then tried
// and succeeds.
TEST_F(CDisplayTest, AFailedModeIsLoggedAndTheNextAdapterTried) {
    mDevice.SetAdapterCount(2);
    mDevice.Script("SetDisplayMode", Result::UnsupportedMode);
    ASSERT_EQ(mDisplay.CreateFullScreenDisplay(mWindow, 800, 600, 32, 0), Result::Ok);
    EXPECT_TRUE(Logged("Failed to create screen at 32 bpp."));
    EXPECT_TRUE(Logged("DX Error:  (0x8876024e), File .\\ddutil, Line "));
    EXPECT_EQ(mDevice.Count("SelectAdapter(1)"), 1);
}

TEST_F(CDisplayTest, WindowedDisplaysKeepTheWindowBoundsAndReportFailures) {
    mDevice.SetWindowBounds({100, 50, 900, 650});
    ASSERT_EQ(mDisplay.CreateWindowedDisplay(mWindow, 800, 600, kDisplayFlagPlaced | kDisplayFlagAntialias),
              Result::Ok);
    EXPECT_EQ(mDevice.Count("CreateScreen(800x600 window antialias placed)"), 1);
    EXPECT_TRUE(mDisplay.IsWindowed());
    // The origin is read from the device's current window bounds when asked, so moving the window
    // after creation moves it.
    mDevice.SetWindowBounds({120, 70, 920, 670});
    EXPECT_EQ(mDisplay.GetWindowOrigin(), TPoint(120, 70));
    EXPECT_EQ(mDisplay.GetWindow(), mWindow);

    // A screen refused for lack of video memory returns that result, leaves no screen and tells
    // the host once.
    mDevice.Script("CreateScreen", Result::OutOfVideoMemory);
    EXPECT_EQ(mDisplay.CreateWindowedDisplay(mWindow, 800, 600, 0), Result::OutOfVideoMemory);
    EXPECT_FALSE(mDisplay.HasScreen());
    EXPECT_EQ(mHost.outOfVideoMemoryCalls, 1);
    EXPECT_TRUE(Logged("DX Error:  (0x8876017c), File .\\ddutil, Line "));
}

// Present retries while the device answers StillDrawing, sleeping 1 between tries: three busy
// answers give 4 presents and 3 sleeps; an endless busy device stops at 100 presents and 99
// sleeps.
TEST_F(CDisplayTest, PresentGivesUpOnADeviceThatStaysBusy) {
    ASSERT_EQ(mDisplay.CreateWindowedDisplay(mWindow, 800, 600, 0), Result::Ok);
    struct Case {
        const char* name;
        int busyAnswers;
        Result result;
        int presents;
    } cases[] = {
        {"busy three times", 3, Result::Ok, 4},
        {"busy without end", 1000, Result::StillDrawing, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display::RecordingDevice device;
        TFakeDisplayHost host;
        CDisplay screen(device, host);
        ASSERT_EQ(screen.CreateWindowedDisplay(mWindow, 800, 600, 0), Result::Ok);
        for (int i = 0; i < c.busyAnswers; ++i) device.Script("Present", Result::StillDrawing);
        EXPECT_EQ(screen.Present(), c.result);
        EXPECT_EQ(device.Count("Present"), c.presents);
        EXPECT_EQ(host.sleeps, std::vector<uint32_t>(c.presents - 1, 1));
    }
}

// Without a screen Present returns NoObject; a lost surface is returned to the caller after
// RestoreSurface(1) is called once.
TEST_F(CDisplayTest, PresentRestoresALostBackBuffer) {
    EXPECT_EQ(mDisplay.Present(), Result::NoObject);
    ASSERT_EQ(mDisplay.CreateWindowedDisplay(mWindow, 800, 600, 0), Result::Ok);
    mDevice.Script("Present", Result::SurfaceLost);
    EXPECT_EQ(mDisplay.Present(), Result::SurfaceLost);
    EXPECT_EQ(mDevice.Count("RestoreSurface(1)"), 1);
}

// Creating a surface needs a screen (NoObject before) and a holder (InvalidArgument for null); by
// default it takes the 16-bit mode's R5G6B5 format and the Simple kind.
TEST_F(CDisplayTest, SurfacesAreMadeOnTheScreenAndReleasedWithTheirHolder) {
    std::unique_ptr<CDisplaySurface> surface;
    EXPECT_EQ(mDisplay.CreateSurface(&surface, 32, 16, nullptr, nullptr), Result::NoObject);
    ASSERT_EQ(mDevice.SetDisplayMode(800, 600, 16), Result::Ok);
    ASSERT_EQ(mDisplay.CreateFullScreenDisplay(mWindow, 800, 600, 16, 0), Result::Ok);
    EXPECT_EQ(mDisplay.CreateSurface(nullptr, 32, 16, nullptr, nullptr), Result::InvalidArgument);

    ASSERT_EQ(mDisplay.CreateSurface(&surface, 32, 16, nullptr, nullptr), Result::Ok);
    EXPECT_EQ(surface->GetDesc().format, display::Format::R5G6B5);
    EXPECT_EQ(surface->GetDesc().kind, display::SurfaceKind::Simple);
    EXPECT_EQ(surface->GetDesc().width, 32);
    display::SurfaceId id = surface->GetSurface();
    // Dropping the holder releases the device surface, so its id no longer has a description.
    surface.reset();
    display::SurfaceDesc desc;
    EXPECT_FALSE(mDevice.GetSurfaceDesc(id, desc));

    const display::Format format = display::Format::A8R8G8B8;
    const display::SurfaceKind kind = display::SurfaceKind::RenderTarget;
    ASSERT_EQ(mDisplay.CreateSurface(&surface, 8, 8, &format, &kind), Result::Ok);
    EXPECT_EQ(surface->GetDesc().format, format);
    EXPECT_EQ(surface->GetDesc().kind, kind);

    mDevice.Script("CreateSurface", Result::OutOfVideoMemory);
    std::unique_ptr<CDisplaySurface> refused;
    // A refused creation leaves the holder empty.
    EXPECT_EQ(mDisplay.CreateSurface(&refused, 8, 8, nullptr, nullptr), Result::OutOfVideoMemory);
    EXPECT_EQ(refused, nullptr);
}

// The second DestroyObjects finds no screen and destroys nothing more, while WasCreatedOnce stays
// true.
TEST_F(CDisplayTest, DestroyObjectsDropsTheScreenOnce) {
    ASSERT_EQ(mDisplay.CreateWindowedDisplay(mWindow, 800, 600, 0), Result::Ok);
    EXPECT_EQ(mDisplay.DestroyObjects(), 0);
    EXPECT_EQ(mDisplay.DestroyObjects(), 0);
    EXPECT_EQ(mDevice.Count("DestroyScreen"), 1);
    EXPECT_FALSE(mDisplay.HasScreen());
    EXPECT_TRUE(mDisplay.WasCreatedOnce());
}

}  // namespace
