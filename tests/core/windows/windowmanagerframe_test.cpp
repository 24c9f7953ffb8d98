// The window manager's frame pass: when a frame is drawn, which windows and
// rectangles it draws, the change sources it asks, and the overlays on top.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/windows/framechangesource.h"
#include "core/windows/framecheck.h"
#include "foundation/settings/settings.h"
#include "foundation/tasks/task.h"
#include "tests/graphics/renderertesting.h"
#include "tests/support/luatesting.h"
#include "windowmanagertesting.h"

namespace {

// Runs the action once, in the frame pass.
class FrameAction : public TTask {
public:
    explicit FrameAction(std::function<void()> action) : mAction(std::move(action)) {}
    bool Ready(int pass) override { return pass == 1; }
    bool DoTask() override {
        mAction();
        return false;
    }

private:
    std::function<void()> mAction;
};

std::vector<TRect> YellowFills(const TRecordingRenderBackEnd& recorder) {
    std::vector<TRect> rects;
    for (const auto& call : recorder.GetCalls()) {
        if (call.kind == TRecordingRenderBackEnd::kFillRect && call.color == TColor4f(1, 1, 0, 1)) {
            rects.push_back(call.rect);
        }
    }
    return rects;
}

// --- Frame pass ---

TEST_F(WindowManagerTest, TwoInvalidationsWithinTheIntervalGiveOneFrameAndNothingInvalidGivesNone) {
    TickAt(1000);
    ASSERT_EQ(services.presented.size(), 1u);
    manager->Invalidate();
    TickAt(1003);
    manager->Invalidate();
    TickAt(1011);
    EXPECT_EQ(services.presented.size(), 1u);
    TickAt(1012);
    EXPECT_EQ(services.presented.size(), 2u);
    for (uint32_t t = 1013; t < 1500; t += 7) TickAt(t);
    EXPECT_EQ(services.presented.size(), 2u);
    EXPECT_FALSE(manager->IsInvalid());
}

// A frame for changed rectangles draws only the windows they touch, in a
// pass clipped to each rectangle; rectangles close together share a pass. A
// whole invalidation does not clip, one off the screen draws nothing. With
// the statistics overlay, and in the first frame after it, nothing clips.
TEST_F(WindowManagerTest, AFrameForChangedRectanglesDrawsOnlyThere) {
    RecordingModal* dialog = Push("dialog");
    Child(dialog, "left", TRect(0, 0, 100, 100));
    Child(dialog, "right", TRect(600, 0, 700, 100));
    Child(dialog, "below", TRect(0, 400, 100, 500));
    TickAt(1000);
    auto clips = [this] {
        std::vector<TRect> rects;
        for (const auto& call : recorder->GetCalls()) {
            if (call.kind == TRecordingRenderBackEnd::kSetClip) rects.push_back(call.rect);
        }
        return rects;
    };
    struct Case {
        const char* what;
        std::vector<TRect> changed;
        bool whole;
        const char* draws;
        std::vector<TRect> clips;
        bool overlay;
    };
    const Case cases[] = {
        {"two rectangles far apart",
         {TRect(10, 10, 20, 20), TRect(610, 50, 620, 60)},
         false,
         "_screen_:draw dialog:draw left:draw _screen_:draw dialog:draw right:draw",
         {TRect(10, 10, 20, 20), TRect(610, 50, 620, 60), TRect()},
         false},
        {"two rectangles close together",
         {TRect(10, 10, 20, 20), TRect(30, 15, 40, 25)},
         false,
         "_screen_:draw dialog:draw left:draw",
         {TRect(10, 10, 40, 25), TRect()},
         false},
        {"one rectangle", {TRect(20, 420, 30, 430)}, false, "_screen_:draw dialog:draw below:draw",
         {TRect(20, 420, 30, 430), TRect()}, false},
        {"a rectangle then the whole screen", {TRect(20, 420, 30, 430)}, true,
         "_screen_:draw dialog:draw left:draw right:draw below:draw", {TRect(), TRect()}, false},
        {"a rectangle off the screen", {TRect(900, 700, 950, 750)}, false, "", {}, false},
        {"a rectangle under the statistics overlay", {TRect(20, 420, 30, 430)}, false,
         "_screen_:draw dialog:draw left:draw right:draw below:draw", {TRect(), TRect()}, true},
        {"a rectangle in the first frame without the overlay", {TRect(20, 420, 30, 430)}, false,
         "_screen_:draw dialog:draw left:draw right:draw below:draw", {TRect(), TRect()}, false},
        {"a rectangle in the next frame", {TRect(20, 420, 30, 430)}, false, "_screen_:draw dialog:draw below:draw",
         {TRect(20, 420, 30, 430), TRect()}, false},
    };
    uint32_t now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t presented = services.presented.size();
        recorder->ClearCalls();
        journal.entries.clear();
        if (TRenderer::GetInstance()->IsStatsOverlayShown() != c.overlay) {
            TRenderer::GetInstance()->ToggleStatsOverlay();
        }
        for (const TRect& rect : c.changed) manager->InvalidateRect(rect);
        if (c.whole) manager->Invalidate();
        now += 100;
        TickAt(now);
        EXPECT_EQ(journal.Draws(), c.draws);
        EXPECT_EQ(clips(), c.clips);
        EXPECT_EQ(services.presented.size(), presented + (c.clips.empty() ? 0u : 1u));
        EXPECT_FALSE(manager->IsInvalid());
    }
}

// A frame the display refuses draws nothing; what made it whole (here the
// statistics overlay just gone) still makes the next frame whole.
TEST_F(WindowManagerTest, ARefusedFrameKeepsWhatMadeItWhole) {
    TickAt(1000);
    TRenderer::GetInstance()->ToggleStatsOverlay();
    manager->Invalidate();
    TickAt(1100);
    TRenderer::GetInstance()->ToggleStatsOverlay();
    manager->InvalidateRect(TRect(20, 20, 30, 30));
    services.beginDrawAnswer = false;
    TickAt(1200);
    services.beginDrawAnswer = true;
    recorder->ClearCalls();
    TickAt(1300);
    std::vector<TRect> clips;
    for (const auto& call : recorder->GetCalls()) {
        if (call.kind == TRecordingRenderBackEnd::kSetClip) clips.push_back(call.rect);
    }
    EXPECT_EQ(clips, (std::vector<TRect>{TRect(), TRect()}));
}

// Changes that a source (a sprite scene) keeps itself are asked for right
// before a frame is drawn, and after each drawing pass: what changed since
// the last invalidation and what the drawing itself changed are drawn in
// the same frame; what goes on changing waits for the next one.
TEST_F(WindowManagerTest, TheChangeSourcesAreAskedBeforeAndWhileTheFrameDraws) {
    class ScriptedSource : public TFrameChangeSource {
    public:
        bool CollectChanges(TDirtyRegion& area) override {
            if (asked >= answers.size()) return true;
            const std::optional<TRect>& answer = answers[asked++];
            if (!answer) return false;
            if (!answer->IsEmpty()) area.Add(*answer);
            return true;
        }
        // One answer per ask: a rectangle, an empty one for no change, none
        // for the whole screen.
        std::vector<std::optional<TRect>> answers;
        size_t asked = 0;
    };
    struct Case {
        const char* what;
        std::vector<std::optional<TRect>> answers;
        std::vector<TRect> clips;
        bool invalidAfter;
    };
    const TRect invalidated(400, 400, 410, 410);
    const TRect changed(10, 10, 20, 20);
    const TRect moved(600, 10, 610, 20);
    const Case cases[] = {
        {"a change since the invalidation", {changed, TRect()}, {invalidated, changed, TRect()}, false},
        {"a change while drawing", {TRect(), moved, TRect()}, {invalidated, TRect(), moved, TRect()}, false},
        {"a change to the whole screen", {std::nullopt, TRect()}, {TRect(), TRect()}, false},
        {"changes that go on while drawing",
         {TRect(), moved, moved, moved},
         {invalidated, TRect(), moved, TRect(), moved, TRect()},
         true},
    };
    TickAt(1000);
    uint32_t now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSource source;
        source.answers = c.answers;
        manager->AddChangeSource(&source);
        manager->InvalidateRect(invalidated);
        recorder->ClearCalls();
        size_t presented = services.presented.size();
        now += 100;
        TickAt(now);
        manager->RemoveChangeSource(&source);
        std::vector<TRect> clips;
        for (const auto& call : recorder->GetCalls()) {
            if (call.kind == TRecordingRenderBackEnd::kSetClip) clips.push_back(call.rect);
        }
        EXPECT_EQ(clips, c.clips);
        EXPECT_EQ(services.presented.size(), presented + 1);
        EXPECT_EQ(manager->IsInvalid(), c.invalidAfter);
        manager->Invalidate();
        TickAt(now += 100);
    }
}

// Only the windows a frame draws are asked for their changes: a hidden
// window, one inside a hidden window and one on a modal window under one
// that covers the screen show none of them.
TEST_F(WindowManagerTest, OnlyTheWindowsTheFrameDrawsAreAskedForTheirChanges) {
    class CountingWindow : public TWindow, public TFrameChangeSource {
    public:
        bool CollectChanges(TDirtyRegion&) override {
            ++asked;
            return true;
        }
        const TWindow* GetChangingWindow() const override { return this; }
        int asked = 0;
    };
    auto add = [this](TWindow* parent) {
        auto* window = new CountingWindow();
        parent->AddChild(window, false);
        manager->AddChangeSource(window);
        return window;
    };
    RecordingModal* below = Push("below");
    CountingWindow* covered = add(below);
    RecordingModal* map = Push("map");
    RecordingWindow* cover = Child(map, "cover", TRect(0, 0, 800, 600));
    cover->SetFlags(cover->GetFlags() | TWindow::kFullSize);
    CountingWindow* shown = add(map);
    CountingWindow* hidden = add(map);
    hidden->SetFlags(hidden->GetFlags() & ~TWindow::kVisible);
    RecordingWindow* closed = Child(map, "closed", TRect(0, 0, 100, 100));
    closed->SetFlags(closed->GetFlags() & ~TWindow::kVisible);
    CountingWindow* inClosed = add(closed);
    RecordingModal* dialog = Push("dialog", TRect(100, 100, 200, 200));
    CountingWindow* onDialog = add(dialog);

    TickAt(1000);
    manager->InvalidateRect(TRect(0, 0, 16, 16));
    TickAt(1100);
    EXPECT_GT(shown->asked, 0);
    EXPECT_GT(onDialog->asked, 0);
    EXPECT_EQ(covered->asked, 0);
    EXPECT_EQ(hidden->asked, 0);
    EXPECT_EQ(inClosed->asked, 0);
    for (CountingWindow* window : {covered, shown, hidden, inClosed, onDialog}) manager->RemoveChangeSource(window);
}

TEST_F(WindowManagerTest, FrameIntervalDependsOnActivityAndHosting) {
    struct Case {
        bool active;
        bool hosted;
        uint32_t interval;
    };
    const Case cases[] = {{true, false, 12}, {false, true, 12}, {false, false, 200}};
    uint32_t now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        services.active = c.active;
        services.hosted = c.hosted;
        now += 1000;
        manager->Invalidate();
        TickAt(now);
        size_t frames = services.presented.size();
        manager->Invalidate();
        TickAt(now + c.interval - 1);
        EXPECT_EQ(services.presented.size(), frames);
        TickAt(now + c.interval);
        EXPECT_EQ(services.presented.size(), frames + 1);
        now += c.interval;
    }
}

TEST_F(WindowManagerTest, FramePacingSurvivesTheTimerWrapAround) {
    TickAt(0xFFFFFFF8u);
    ASSERT_EQ(services.presented.size(), 1u);
    manager->Invalidate();
    TickAt(0xFFFFFFFCu);
    EXPECT_EQ(services.presented.size(), 1u);
    TickAt(4);
    EXPECT_EQ(services.presented.size(), 2u);
}

TEST_F(WindowManagerTest, NoFrameWhileTheLastIsPresentedAMovieShowsOrTheDisplayRefuses) {
    services.frameDone = false;
    TickAt(1000);
    services.frameDone = true;
    manager->SetMovieShown(true);
    TickAt(2000);
    manager->SetMovieShown(false);
    services.beginDrawAnswer = false;
    TickAt(3000);
    EXPECT_TRUE(services.presented.empty());
    EXPECT_TRUE(manager->IsInvalid());
    services.beginDrawAnswer = true;
    TickAt(4000);
    EXPECT_EQ(services.presented, std::vector<bool>{true});
}

// The log tells when the first frame is on the screen, so a watcher of the
// run knows start-up is over; a frame the display refused is none.
TEST_F(WindowManagerTest, TheFirstFrameShownIsLoggedOnce) {
    const char kShown[] = "The first frame is shown.";
    TestLog log;
    services.beginDrawAnswer = false;
    TickAt(1000);
    EXPECT_EQ(log.Count(kShown), 0u);
    services.beginDrawAnswer = true;
    TickAt(1100);
    manager->Invalidate();
    TickAt(1200);
    EXPECT_EQ(services.presented.size(), 2u);
    EXPECT_EQ(log.Count(kShown), 1u);
}

// Where the screen cannot be read back the frame check compares nothing:
// the log says so once, and no frame counts as checked.
TEST_F(WindowManagerTest, AFrameCheckThatCannotReadTheScreenSaysSoOnce) {
    TestLog log;
    SetSetting(kSettingCheckFrames, "1");
    TickAt(1000);
    for (uint32_t time = 1100; time <= 1500; time += 100) {
        manager->InvalidateRect(TRect(0, 0, 16, 16));
        TickAt(time);
    }
    SetSetting(kSettingCheckFrames, "0");
    EXPECT_EQ(services.presented.size(), 6u);
    EXPECT_EQ(log.Count(TFrameCheck::kCannotRun), 1u);
    EXPECT_EQ(manager->GetFramesChecked(), 0);
    EXPECT_EQ(manager->GetFrameCheckFailures(), 0);
}

TEST_F(WindowManagerTest, DrawingStartsAtTheTopCoveringModal) {
    RecordingModal* a = Push("a");
    Push("b", TRect(100, 100, 200, 200));
    journal.entries.clear();
    TickAt(1000);
    EXPECT_EQ(journal.Draws(), "_screen_:draw a:draw b:draw");

    RecordingWindow* cover = Child(a, "cover", TRect(0, 0, 800, 600));
    cover->SetFlags(cover->GetFlags() | TWindow::kFullSize);
    EXPECT_TRUE(a->GetFlags() & TWindow::kFullSize);
    manager->Invalidate();
    journal.entries.clear();
    TickAt(2000);
    EXPECT_EQ(journal.Draws(), "a:draw cover:draw b:draw");
}

TEST_F(WindowManagerTest, AFrameTaskThatPopsAModalDrawsTheStackFromItsNewTop) {
    for (bool onTopModal : {false, true}) {
        SCOPED_TRACE(onTopModal);
        Push("a", TRect(100, 100, 200, 200));
        RecordingModal* b = Push("b", TRect(10, 10, 60, 60));
        auto* pop = new FrameAction([&] { manager->PopTopModal(); });
        if (onTopModal) {
            b->AddTask(pop);
        } else {
            services.tasks.Add(pop);
        }
        services.presented.clear();
        journal.entries.clear();
        TickAt(onTopModal ? 2000 : 1000);
        EXPECT_EQ(journal.Draws(), "_screen_:draw a:draw");
        EXPECT_EQ(services.presented, std::vector<bool>{true});
        manager->PopTopModal();
    }
}

TEST_F(WindowManagerTest, CacheTargetHoldsTheModalsBelowTheTop) {
    Push("a");
    Push("b", TRect(100, 100, 200, 200));
    std::shared_ptr<TTexture> texture = StandInTexture(800, 600, TTextureData::kRenderTarget);
    manager->SetCacheTarget(texture);
    services.journal = &journal;
    journal.entries.clear();
    TickAt(1000);
    EXPECT_EQ(services.targets, std::vector<TTexture*>{texture.get()});
    // The cacheable root screen takes the modal above it into the cache; the
    // frame then draws the root and the top modal.
    EXPECT_EQ(journal.Draws(), "_screen_:draw a:draw _screen_:draw b:draw");
    EXPECT_EQ(journal.entries.front(), "frame:target");
    EXPECT_TRUE(HasEntry(journal, "frame:target-end"));

    // A display notice drops the target with the display it lived on.
    manager->HandleEvent(Event(TPlatformEvent::kDisplayNotice));
    manager->Invalidate();
    journal.entries.clear();
    TickAt(2000);
    EXPECT_EQ(services.targets.size(), 1u);
    EXPECT_EQ(journal.Draws(), "_screen_:draw a:draw b:draw");
}

TEST_F(WindowManagerTest, OverlaysAreDrawnAfterTheModalStackAndTheHoverWindowIsFramed) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* field = Child(dialog, "field", TRect(100, 50, 140, 80));
    manager->AddOverlayWindow(new RecordingWindow("overlay", &journal, TRect(0, 0, 10, 10)));
    manager->SetHighlight(true);
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 110, 60));
    EXPECT_EQ(manager->GetHoverWindow(), field);
    recorder->ClearCalls();
    journal.entries.clear();
    TickAt(1000);
    EXPECT_EQ(journal.Draws(), "_screen_:draw dialog:draw field:draw overlay:draw");
    EXPECT_EQ(YellowFills(*recorder), (std::vector<TRect>{TRect(100, 50, 140, 52), TRect(138, 50, 140, 80),
                                                          TRect(100, 78, 140, 80), TRect(100, 50, 102, 80)}));

    // A new hover window invalidates while highlighting.
    EXPECT_FALSE(manager->IsInvalid());
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 300, 300));
    EXPECT_TRUE(manager->IsInvalid());
}

}  // namespace
