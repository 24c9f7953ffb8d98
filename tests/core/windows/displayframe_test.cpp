// The window manager's frame pass drawn by the display handler on OpenGL.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/frameservices.h"
#include "core/app/platformevent.h"
#include "core/app/tasklist.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "foundation/settings/settings.h"
#include "graphics/texture.h"
#include "platform/display/presentpart.h"
#include "glframeservices.h"
#include "tests/graphics/displayhandlergltesting.h"
#include "tests/support/luatesting.h"
#include "windowrecording.h"

namespace {

// Asks for a frame capture while it draws, inside the viewport the frame pass
// pushed for it, and notes whether the renderer kept the texture.
class CapturingWindow : public TWindow {
public:
    explicit CapturingWindow(std::shared_ptr<TTexture> capture) : mCapture(std::move(capture)) {}
    void Draw() override {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->SetCaptureTexture(mCapture);
        kept = renderer->GetCaptureTexture() == mCapture;
    }

    bool kept = false;

private:
    std::shared_ptr<TTexture> mCapture;
};

class DisplayFrameTest : public DxGlTest {
protected:
    void SetUp() override {
        DxGlTest::SetUp();
        if (HasFatalFailure()) return;
        mServices = std::make_unique<GlFrameServices>(*mRenderer, *mHandler);
        mManager = std::make_unique<TWindowManager>(*mServices);
        mScreen = new TScreen();
        mManager->SetRootWindow(mScreen);
    }
    void TearDown() override {
        mManager.reset();
        mServices.reset();
        DxGlTest::TearDown();
    }

    // An idle tick late enough for a frame.
    void Tick() {
        mServices->now += TWindowManager::kFrameInterval;
        mManager->HandleEvent(Event(TPlatformEvent::kIdle));
    }

    std::unique_ptr<GlFrameServices> mServices;
    std::unique_ptr<TWindowManager> mManager;
    TScreen* mScreen = nullptr;
};

TEST_F(DisplayFrameTest, TheScreenClearsTheFrameToItsColour) {
    mScreen->SetClearColor(TColor4f(0, 1, 0, 1));
    mManager->Invalidate();
    Tick();
    EXPECT_FALSE(mManager->IsInvalid());
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(400, 300), 0xFF00FF00u);
    EXPECT_EQ(Pixel(799, 599), 0xFF00FF00u);

    // After a loss the next frame draws again.
    mDevice->SimulateLoss();
    mScreen->SetClearColor(TColor4f(1, 0, 0, 1));
    mManager->Invalidate();
    Tick();
    EXPECT_FALSE(mHandler->IsBroken());
    EXPECT_EQ(Pixel(400, 300), 0xFFFF0000u);
}

TEST_F(DisplayFrameTest, AWindowTakesAFrameCaptureOfTheRootWindowsSizeWhileItDraws) {
    struct Case {
        int width, height;
        bool taken;
    };
    // The window's viewport is 200x100; only the root window's size counts.
    const std::vector<Case> cases = {{800, 600, true}, {200, 100, false}, {1024, 768, false}};
    mScreen->SetClearColor(TColor4f(0, 0, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::shared_ptr<TTexture> capture = TTexture::Create(c.width, c.height, false);
        ASSERT_NE(capture, nullptr);
        auto* window = new CapturingWindow(capture);
        window->SetPosition(100, 100);
        window->SetSize(200, 100);
        window->SetFlags(TWindow::kVisible);
        mScreen->AddChild(window, false);
        mManager->Invalidate();
        Tick();
        EXPECT_EQ(window->kept, c.taken);
        EXPECT_EQ(mRenderer->GetCaptureTexture(), nullptr);  // a kept capture is filled at the frame's end
        if (c.taken) {
            EXPECT_EQ(TexturePixel(capture, 799, 599), 0xFF0000FFu);
        }
        delete window;
    }
}

// A frame drawn by parts is compared with the same moment drawn whole: the
// screen's colour changed where no part was invalidated is a difference,
// logged and kept as pictures beside the log, and the screen then shows the
// whole redraw; an honest partial frame is none, and with whole frames
// forced there is nothing to differ.
TEST_F(DisplayFrameTest, TheFrameCheckFindsAChangeThatNoPartRedrew) {
    struct Case {
        const char* what;
        bool changeColour;
        bool wholeFrames;
        int failures;
        uint32_t farPixel;
    };
    const Case cases[] = {
        {"the colour changed, a corner redrawn", true, false, 1, 0xFFFF0000u},
        {"nothing changed, a corner redrawn", false, false, 0, 0xFF00FF00u},
        {"the colour changed, whole frames forced", true, true, 0, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLog log;
        int before = mManager->GetFrameCheckFailures();
        SetSetting(kSettingCheckFrames, "1");
        SetSetting(kSettingWholeFrames, c.wholeFrames ? "1" : "0");
        mScreen->SetClearColor(TColor4f(0, 1, 0, 1));
        mManager->Invalidate();
        Tick();
        if (c.changeColour) mScreen->SetClearColor(TColor4f(1, 0, 0, 1));
        mManager->InvalidateRect(TRect(0, 0, 16, 16));
        Tick();
        SetSetting(kSettingCheckFrames, "0");
        SetSetting(kSettingWholeFrames, "0");
        EXPECT_EQ(mManager->GetFrameCheckFailures() - before, c.failures);
        EXPECT_EQ(Pixel(400, 300), c.farPixel);
        EXPECT_EQ(log.Contains(TFrameCheck::kMessage), c.failures > 0);
        bool kept = std::filesystem::exists(std::filesystem::path(GetLogPath().c_str()).parent_path() /
                                            "framecheck-partial.png");
        EXPECT_EQ(kept, c.failures > 0);
    }
}

// A fault that lasts differs on every frame: the first difference is told
// with its rectangles, later ones only as their count reaches ten, a
// hundred...; pictures that cannot be kept are said to be lost.
TEST_F(DisplayFrameTest, AFrameCheckFaultThatLastsIsToldOnceAndThenCounted) {
    TestLog log;
    // A folder stands where a picture's file would be written.
    std::filesystem::path folder = std::filesystem::path(GetLogPath().c_str()).parent_path();
    ASSERT_TRUE(std::filesystem::create_directory(folder / "framecheck-partial.png"));
    SetSetting(kSettingCheckFrames, "1");
    mScreen->SetClearColor(TColor4f(0, 1, 0, 1));
    mManager->Invalidate();
    Tick();
    const int kFrames = 12;
    for (int frame = 0; frame < kFrames; ++frame) {
        mScreen->SetClearColor(frame % 2 ? TColor4f(1, 0, 0, 1) : TColor4f(0, 0, 1, 1));
        mManager->InvalidateRect(TRect(0, 0, 16, 16));
        Tick();
    }
    SetSetting(kSettingCheckFrames, "0");
    EXPECT_EQ(mManager->GetFramesChecked(), kFrames);
    EXPECT_EQ(mManager->GetFrameCheckFailures(), kFrames);
    EXPECT_EQ(log.Count(TFrameCheck::kMessage), 2u) << log.Text();
    EXPECT_TRUE(log.Contains(std::string(TFrameCheck::kMessage) + ": (0,0)-(800,600)")) << log.Text();
    EXPECT_TRUE(log.Contains(std::string(TFrameCheck::kMessage) + ": 10 frames so far")) << log.Text();
    EXPECT_EQ(log.Count(TFrameCheck::kNotKept), 1u) << log.Text();
}

// The check's whole redraw repeats the partial frame: the present still
// shows only the part drawn.
TEST_F(DisplayFrameTest, ACheckedPartialFramePresentsOnlyItsPart) {
    SetSetting(kSettingCheckFrames, "1");
    mScreen->SetClearColor(TColor4f(0, 1, 0, 1));
    mManager->Invalidate();
    Tick();
    const TRect corner(0, 0, 16, 16);
    mManager->InvalidateRect(corner);
    Tick();
    SetSetting(kSettingCheckFrames, "0");
    EXPECT_EQ(mManager->GetFrameCheckFailures(), 0);
    const display::FrameStats stats = mRenderer->GetFrameStats();
    ASSERT_FALSE(stats.groups.empty());
    EXPECT_EQ(stats.groups.back().name, "present");
    const display::Rect part = display::PresentPart({corner.left, corner.top, corner.right, corner.bottom}, 800,
                                                    600, {0, 0, 800, 600});
    EXPECT_DOUBLE_EQ(stats.groups.back().pixelsFilled, part.Width() * part.Height());
}

}  // namespace
