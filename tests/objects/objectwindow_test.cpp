/*
 * Checks that an object window builds one sprite per table entry of its objects list, in list
 * order, and that only effects whose type reads move in any letter case move them. Frame advances
 * the test timer, updates the window so moves step, then draws so sprites take their places.
 * FramesOver instead feeds idle events to the window manager and counts only the passes on which
 * the frame services saw a draw begin. Names joins the sprite names in manager order, and
 * PositionOf answers (-1, -1) for a name it cannot find.
 */
#include "game/objects/objectwindow.h"

#include <gtest/gtest.h>

#include <string>

#include "game/assets/gameassetmanager.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritemove.h"
#include "tests/widgets/widgetstesting.h"

namespace {

class ObjectWindowTest : public WidgetsTest {
protected:
    void TearDown() override {
        ReleaseManagerSingleton<VAssetManager>();
        WidgetsTest::TearDown();
    }
    VObjectWindow* MakeWindow(const std::string& objects) {
        // The objects value is spliced in as raw Lua, so a test can pass any value, including
        // entries that are not tables.
        return Make<VObjectWindow>("{ x = 0, y = 0, w = 200, h = 100, objects = " + objects + " }");
    }
    // The moves step in the update and place their sprites in the draw.
    void Frame(VObjectWindow* window, uint32_t milliseconds) {
        timer.Advance(milliseconds);
        window->Update();
        DrawWindow(window);
    }
    // Idle passes of 16 ms each, as the game's loop gives them; the frames
    // the window manager begins. The test's frame services begin no frame
    // on the renderer, so the window is drawn in one here.
    int FramesOver(VObjectWindow* window, int passes) {
        int frames = 0;
        for (int pass = 0; pass < passes; ++pass) {
            int before = services.beginDraws;
            timer.Advance(16);
            // Both the test timer and the frame services' clock move by 16 ms, so the manager's
            // idle handling and the sprites see the same time pass.
            services.now += 16;
            manager->HandleEvent(Event(TPlatformEvent::kIdle));
            // A pass on which beginDraws did not grow began no frame, so it is neither counted nor
            // drawn.
            if (services.beginDraws == before) continue;
            ++frames;
            DrawWindow(window);
        }
        return frames;
    }
    static std::string Names(const VSpriteWindow& window) {
        std::string names;
        // Names are joined without separators, so "abc" means three sprites named a, b and c in
        // that order.
        for (const auto& sprite : window.GetSpriteManager()->GetSprites()) names += sprite->GetName().c_str();
        return names;
    }
    static TVec2 PositionOf(VSpriteWindow& window, const char* name) {
        std::shared_ptr<VSprite> sprite = window.FindSprite(name);
        return sprite ? sprite->GetPosition() : TVec2(-1, -1);
    }
};

TEST_F(ObjectWindowTest, ClassNameAndTypeTest) {
    VObjectWindow* window = MakeWindow("{}");
    EXPECT_STREQ(window->GetClassName(), "VObjectWindow");
    // The window must answer IsA for each class in its chain, from its own down to TWindow.
    for (TWindowClassId id : {VObjectWindow::ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(),
                              TImage::ClassId(), TWindow::ClassId()}) {
        EXPECT_TRUE(window->IsA(id));
    }
    EXPECT_TRUE(window->GetSpriteManager()->GetSprites().empty());
}

TEST_F(ObjectWindowTest, ObjectsAreBuiltInListOrderSkippingWhatIsNoTable) {
    // 'junk' and 3 are skipped. The effects value 7 on b is not a table, yet b is still built.
    VObjectWindow* window = MakeWindow("{ { name = 'a' }, 'junk', { name = 'b', effects = 7 }, 3, { name = 'c' } }");
    EXPECT_EQ(Names(*window), "abc");
    DrawWindow(window);
    // Equal layers and heights keep the list order: later ones draw on top.
    EXPECT_EQ(Names(*window), "abc");
    // Each built sprite belongs to the window's own sprite manager.
    EXPECT_EQ(window->FindSprite("a")->GetManager(), window->GetSpriteManager());
}

TEST_F(ObjectWindowTest, OnlyMovesOfAnyCaseMoveAndTheDefaultTimeIs300) {
    VObjectWindow* window = MakeWindow(
        "{ { name = 'mover', x = 0, y = 10, effects = { { type = 'Move', x = 100, y = 10 } } },"
        "  { name = 'fader', x = 0, y = 20, effects = { { type = 'fade', x = 100, y = 20 }, 'junk' } },"
        "  { name = 'late', x = 0, y = 30, effects = { { type = 'MOVE', x = 100, y = 30, time = 100,"
        "                                                delay = 200 } } } }");
    // The moves count from their first step; at time 0 that would be none.
    Frame(window, 10);
    // After the 10 ms step fixes the start, 150 ms later mover is halfway through the default 300
    // ms, at 50. Late is still inside its 200 ms delay.
    Frame(window, 150);
    EXPECT_NEAR(PositionOf(*window, "mover").x, 50, 1);
    EXPECT_NEAR(PositionOf(*window, "late").x, 0, 1);
    // Now 250 ms have passed: late is 50 ms into its 100 ms move, so it is at 50.
    Frame(window, 100);
    EXPECT_NEAR(PositionOf(*window, "late").x, 50, 1);
    // At 310 ms mover has ended at 100, and late, which ended at 300 ms, too. Fader never moves,
    // as its type is not move.
    Frame(window, 60);
    EXPECT_NEAR(PositionOf(*window, "mover").x, 100, 1);
    EXPECT_NEAR(PositionOf(*window, "late").x, 100, 1);
    EXPECT_EQ(PositionOf(*window, "fader").x, 0);
}

TEST_F(ObjectWindowTest, NegativeAndNonNumericTimesCountAsZero) {
    VObjectWindow* window = MakeWindow(
        "{ { name = 'negative', effects = { { type = 'move', x = 40, y = 0, time = -5, delay = -1 } } },"
        "  { name = 'nan', effects = { { type = 'move', x = 40, y = 0, time = 0/0, delay = 0/0 } } } }");
    Frame(window, 10);
    Frame(window, 16);
    // Time -5 and delay -1, like NaN, act as zero, so each move ends at its first real step and x
    // is exactly 40.
    EXPECT_EQ(PositionOf(*window, "negative").x, 40);
    EXPECT_EQ(PositionOf(*window, "nan").x, 40);
}

TEST_F(ObjectWindowTest, TheScreenIsRedrawnWhileObjectsMoveAndRestsOnceTheyArrive) {
    VObjectWindow* window = MakeWindow(
        "{ { name = 'mover', x = 0, y = 10, effects = { { type = 'move', x = 100, y = 10, time = 100 } } },"
        "  { name = 'still', x = 50, y = 50 } }");
    // Five 16 ms passes make 80 ms, short of the 100 ms move, so each pass draws a frame and mover
    // is not yet at 100.
    EXPECT_EQ(FramesOver(window, 5), 5);
    EXPECT_LT(PositionOf(*window, "mover").x, 100);
    // Five more passes bring the total to 160 ms, past the end of the move.
    FramesOver(window, 5);
    EXPECT_EQ(PositionOf(*window, "mover").x, 100);
    // With nothing moving, twenty idle passes begin no frame.
    EXPECT_EQ(FramesOver(window, 20), 0);

    // A new move wakes the window again.
    window->FindSprite("still")->AddEffect(VSpriteMove::Create(80, 50, 50, 0, 0));
    // Frames resume within three passes of the new effect.
    EXPECT_GE(FramesOver(window, 3), 3);
    FramesOver(window, 5);
    // Still ends at x 80 and the window rests again.
    EXPECT_EQ(PositionOf(*window, "still").x, 80);
    EXPECT_EQ(FramesOver(window, 20), 0);
}

}  // namespace
