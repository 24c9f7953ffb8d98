// A lost device taken back, with the assets released and restored, and the
// frames that meet a lost scene, a pending flip or a frozen display.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/render/renderer.h"
#include "tests/graphics/display/displayhandlertesting.h"

namespace {

using display::Result;

// Each case sets up a window, draws the given number of frames, marks the handler broken and
// scripts the device. It then calls Restore and checks new screens, asset restores, the broken
// flag, an optional log line, and whether BeginDraw works again. Two frames before the loss mean a
// full rebuild; three mean the surfaces are restored in place unless the device says otherwise.
TEST_F(DxDisplayHandlerTest, RestoreTable) {
    struct Case {
        const char* name;
        int frames;
        std::function<void(display::RecordingDevice&, TFakeDisplayHost&)> prepare;
        // Counted as the difference from the CreateScreen calls made before Restore.
        int screensMade;   // new screens asked of the device
        int assetRestores;
        bool broken;
        // Null skips the log check.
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
             // An inactive host leaves Restore doing nothing, even when the device also reports a
             // lost surface.
             host.active = false;
             device.Script("TestCooperativeLevel", Result::SurfaceLost);
         },
         0, 0, true, nullptr},
        {"exclusive mode taken back", 3,
         [](auto& device, auto&) {
             device.Script("TestCooperativeLevel", Result::NoExclusiveMode);
             // Two refusals of exclusive mode and then success: the cooperative level is retried
             // and a SetDisplay rebuild follows.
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
        // The manager is a local of this iteration, so it is registered here and unregistered at
        // the end of the loop body before it is destroyed.
        SetAssetManager(&assets);
        handler.SetDisplay(800, 600, false, false, false, false);
        for (int i = 0; i < c.frames; ++i) {
            ASSERT_TRUE(handler.BeginDraw(true));
            handler.EndDraw(true);
        }
        handler.MarkBroken();
        // A broken handler refuses to begin frames until it is restored.
        EXPECT_FALSE(handler.BeginDraw(true));
        // Restores from the set-up are cleared so only those caused by Restore are counted.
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
        // Drawing works again exactly when Restore left the handler unbroken.
        EXPECT_EQ(handler.BeginDraw(true), !c.broken);
        SetAssetManager(nullptr);
    }
}

TEST_F(DxDisplayHandlerTest, ACooperativeLevelThatStaysLostIsTriedFiveTimes) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    Frames(3);
    Handler().MarkBroken();
    // Six refusals are more than Restore asks for. It tries five times with a sleep of 100 before
    // each, then gives up and stays broken.
    for (int i = 0; i < 6; ++i) mDevice.Script("TestCooperativeLevel", Result::NoExclusiveMode);
    // Sleeps from the set-up are cleared so only Restore's waits are compared.
    mHost.sleeps.clear();
    Handler().Restore();
    EXPECT_EQ(mHost.sleeps, std::vector<uint32_t>(5, 100));
    EXPECT_TRUE(Handler().IsBroken());
}

TEST_F(DxDisplayHandlerTest, FramesSkipAPendingFlipAndRepairALostScene) {
    // With no display yet, BeginDraw fails, and Restore has nothing to rebuild and makes no
    // screen.
    EXPECT_FALSE(Handler().BeginDraw(true));  // no display yet
    Handler().Restore();
    EXPECT_EQ(mDevice.Count("CreateScreen"), 0);
    Handler().SetDisplay(800, 600, false, false, false, false);

    mDevice.Script("GetFlipStatus", Result::StillDrawing);
    NewLog();
    // A pending flip makes BeginDraw skip the frame silently, with nothing logged.
    EXPECT_FALSE(Handler().BeginDraw(true));
    EXPECT_EQ(Log(), "");
    mDevice.Script("GetFlipStatus", Result::StillDrawing);
    // IsFrameDone reports false while the flip is still drawing and true once the scripted answer
    // is used up.
    EXPECT_FALSE(Handler().IsFrameDone());
    EXPECT_TRUE(Handler().IsFrameDone());

    // A scene lost in the first frames rebuilds the device and goes on.
    mDevice.Script("BeginScene", Result::SurfaceLost);
    EXPECT_TRUE(Handler().BeginDraw(true));
    EXPECT_TRUE(Logged("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene"));
    Handler().EndDraw(true);

    // A present that fails repairs the device.
    Frames(3);
    // After three frames, a lost surface on Present is repaired by one RestoreAllSurfaces instead
    // of a new screen.
    mDevice.Script("Present", Result::SurfaceLost);
    ASSERT_TRUE(Handler().BeginDraw(true));
    Handler().EndDraw(true);
    EXPECT_TRUE(Logged("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene"));
    EXPECT_EQ(mDevice.Count("RestoreAllSurfaces"), 1);

    // A failed EndScene marks broken without presenting.
    ASSERT_TRUE(Handler().BeginDraw(true));
    int presents = mDevice.Count("Present");
    // EndScene fails, so the frame is not presented and the handler is marked broken.
    mDevice.Script("EndScene", Result::SceneEndFailed);
    Handler().EndDraw(true);
    EXPECT_TRUE(Handler().IsBroken());
    EXPECT_EQ(mDevice.Count("Present"), presents);
}

TEST_F(DxDisplayHandlerTest, FrozenFramesAreNotPresented) {
    Handler().SetDisplay(800, 600, false, false, false, false);
    // A frozen host makes frames skip Present; once unfrozen, the next frame presents again.
    mHost.frozen = true;
    int presents = mDevice.Count("Present");
    Frames(1);
    EXPECT_EQ(mDevice.Count("Present"), presents);
    mHost.frozen = false;
    Frames(1);
    EXPECT_EQ(mDevice.Count("Present"), presents + 1);
}

}  // namespace
