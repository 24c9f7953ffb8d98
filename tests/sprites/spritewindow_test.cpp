/*
 * Checks the sprite window built from a description: its class identity, the name, clock and focus
 * its sprite manager takes, how keys and input resets reach the manager, what a second
 * StartAnimation does to the screen invalidator, when idle passes update sprites, and how sprites
 * are placed when drawn. Windows come from Make with a description string, so the description's
 * fields, not the constructor, set the manager's name. Idle moves the fake timer and the services'
 * time together before sending one idle event, so both time sources agree.
 */
#include "game/sprites/spritewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/assets/gameassetmanager.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/spritemanager.h"
#include "core/windows/screeninvalidator.h"
#include "tests/widgets/widgetstesting.h"

namespace {

// Counts the manager's updates that reach it.
class CountingSprite : public VSprite {
public:
    static std::shared_ptr<CountingSprite> Create() {
        // The sprite is made shared first and then handed to Adopt before anyone else gets it.
        auto sprite = std::make_shared<CountingSprite>();
        Adopt(sprite);
        return sprite;
    }
    CountingSprite() : VSprite("counting", 0) {}
    void Update(bool paused) override {
        // The count goes up before the base update, so each call counts even if the base returns
        // early.
        ++updates;
        VSprite::Update(paused);
    }
    int updates = 0;
};

class SpriteWindowTest : public WidgetsTest {
protected:
    void TearDown() override {
        ReleaseManagerSingleton<VAssetManager>();
        WidgetsTest::TearDown();
    }
    // The default description has no name, so the manager's name ends up empty, as the first test
    // checks.
    VSpriteWindow* MakeWindow(const char* description = "{ x = 0, y = 0, w = 200, h = 100 }") {
        return Make<VSpriteWindow>(description);
    }
    // An idle pass after the time has moved on.
    void Idle(uint32_t milliseconds) {
        timer.Advance(milliseconds);
        services.now += milliseconds;
        // Time moves before the event, so the animator sees 20 or 48 ms gone on its pass.
        manager->HandleEvent(Event(TPlatformEvent::kIdle));
    }
};

TEST_F(SpriteWindowTest, ClassNameTypeTestAndSetUp) {
    VSpriteWindow* window = MakeWindow();
    EXPECT_STREQ(window->GetClassName(), "VSpriteWindow");
    for (TWindowClassId id : {VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()}) {
        EXPECT_TRUE(window->IsA(id));
    }
    EXPECT_FALSE(window->IsA(TModalWindow::ClassId()));
    EXPECT_EQ(window->GetFlags() & TWindow::kFullSize, 0u);
    // The description's name, here none, replaced the constructor's.
    EXPECT_EQ(VSpriteWindow().GetSpriteManager()->GetName(), TString("sprite_window"));
    EXPECT_EQ(window->GetSpriteManager()->GetName(), TString());
    // Sprites on the window read the same clock as the dialog that holds it.
    EXPECT_EQ(window->GetSpriteManager()->GetClock(), dialog->GetClock());
    EXPECT_EQ(manager->GetFocus(), window);
}

TEST_F(SpriteWindowTest, ARenamedWindowIsFoundByItsManager) {
    VSpriteWindow* window = MakeWindow("{ name = 'shop', x = 0, y = 0, w = 200, h = 100 }");
    EXPECT_EQ(window->GetSpriteManager()->GetName(), TString("shop"));
    EXPECT_EQ(window->GetSpriteManager()->GetWindow(), window);
    window->SetName("counter");
    // Renaming the window alone does not break the manager's link to it.
    EXPECT_EQ(window->GetSpriteManager()->GetWindow(), window);
    // A window of that name that is no sprite window is not taken.
    Make<RWindow>("{ name = 'plain' }");
    window->GetSpriteManager()->SetName("plain");
    EXPECT_EQ(window->GetSpriteManager()->GetWindow(), nullptr);
}

TEST_F(SpriteWindowTest, KeysReachTheManagerAndGoOn) {
    VSpriteWindow* window = MakeWindow();
    // The key returns false, so it goes on to other handlers after setting the memory trace flag.
    EXPECT_FALSE(window->OnKeyDown('T', 2));
    EXPECT_EQ(window->GetSpriteManager()->GetTraceFlags(), VSpriteManager::kTraceMemory);
    // ResetInput clears the trace flags the key set, back to 0.
    window->ResetInput();
    EXPECT_EQ(window->GetSpriteManager()->GetTraceFlags(), 0);
}

TEST_F(SpriteWindowTest, StartingTwiceLeavesOneInvalidator) {
    VSpriteWindow* window = MakeWindow();
    RScreenInvalidator* first = window->GetInvalidator();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(window->StartAnimation());
    RScreenInvalidator* second = window->GetInvalidator();
    ASSERT_NE(second, nullptr);
    // The first one left the list (and was deleted); the second is on it.
    EXPECT_TRUE(first == second || !dialog->RemoveTask(first));
    // The test removes the surviving invalidator itself and deletes it, so nothing is left on the
    // dialog's list.
    ASSERT_TRUE(dialog->RemoveTask(second));
    delete second;
}

TEST_F(SpriteWindowTest, TheAnimatorUpdatesTheSpritesUntilADialogCoversIt) {
    VSpriteWindow* window = MakeWindow();
    auto sprite = CountingSprite::Create();
    window->AddSprite(sprite);
    EXPECT_EQ(sprite->GetClock(), dialog->GetClock());
    Idle(20);
    int before = sprite->updates;
    // At least one update after 20 ms; later passes are compared only as more or equal, not exact
    // counts.
    EXPECT_GE(before, 1);
    Idle(48);
    EXPECT_GT(sprite->updates, before);
    before = sprite->updates;
    // The pushed dialog covers 100 x 100 of the 200 x 100 window, and that is enough to stop the
    // updates.
    Push("on top", TRect(0, 0, 100, 100));
    Idle(100);
    EXPECT_EQ(sprite->updates, before);
}

TEST_F(SpriteWindowTest, DestructionDetachesEverySprite) {
    VSpriteWindow* window = MakeWindow();
    auto a = VSprite::Create("a", 0);
    auto b = VSprite::Create("b", 0);
    window->AddSprite(a);
    window->AddSprite(b);
    EXPECT_EQ(window->FindSprite("b"), b);
    std::weak_ptr<VSpriteManager> spriteManager = window->GetSpriteManager();
    // The window leaves the dialog before it is deleted, so the dialog keeps no pointer to a
    // deleted child.
    dialog->RemoveChild(window);
    delete window;
    EXPECT_FALSE(a->GetManager());
    EXPECT_FALSE(b->GetManager());
    // The expired weak pointer shows that the window held the last reference to its manager.
    EXPECT_TRUE(spriteManager.expired());
}

TEST_F(SpriteWindowTest, OutsideAnyModalThereIsNoClockAndNoAnimation) {
    auto window = std::make_unique<VSpriteWindow>();
    // The window is in no dialog, yet OnAttach still succeeds.
    EXPECT_TRUE(window->OnAttach());
    EXPECT_EQ(window->GetSpriteManager()->GetClock(), nullptr);
    EXPECT_FALSE(window->StartAnimation());
    EXPECT_EQ(window->GetInvalidator(), nullptr);
    EXPECT_EQ(window->GetElapsed(), 0u);
    // Update runs with no clock and no invalidator; the test passes if it returns.
    window->Update();
}

// The window's view rectangle places its sprites on the screen: they draw
// in the window's own coordinates, as its points are.
TEST_F(SpriteWindowTest, SpritesDrawInTheWindowsViewWhereverItStands) {
    RWindow* frame = Make<RWindow>("{ x = 40, y = 20, w = 400, h = 300 }");
    VSpriteWindow* window = Make<VSpriteWindow>("{ x = 60, y = 30, w = 200, h = 100 }", frame);
    std::shared_ptr<VSprite> sprite = VSprite::Create("dot", 0);
    sprite->SetAnimation(AddImage("dot.png", 8, 8));
    sprite->SetPosition(TVec2(10, 5));
    window->AddSprite(sprite);
    DrawWindow(frame);
    std::vector<TRecordingRenderBackEnd::TCall> views = Calls(TRecordingRenderBackEnd::kSetViewRect);
    ASSERT_FALSE(views.empty());
    // The frame's view comes last: 40 + 400 = 440 and 20 + 300 = 320.
    EXPECT_EQ(views.back().rect, TRect(40, 20, 440, 320));
    EXPECT_NE(std::find_if(views.begin(), views.end(),
                           [](const TRecordingRenderBackEnd::TCall& call) {
                               // The window's origin (60, 30) added to the frame's (40, 20) gives
                               // (100, 50), and adding its 200 x 100 size gives (300, 150).
                               return call.rect == TRect(100, 50, 300, 150);
                           }),
              views.end());
    std::vector<TRecordingRenderBackEnd::TCall> draws = Calls(TRecordingRenderBackEnd::kDrawVertices);
    ASSERT_EQ(draws.size(), 1u);
    float left = draws[0].vertices[0].x;
    float top = draws[0].vertices[0].y;
    // The corners can come in any order, so the smallest x and y over all vertices give the top
    // left.
    for (const TRenderVertex& vertex : draws[0].vertices) {
        left = std::min(left, vertex.x);
        top = std::min(top, vertex.y);
    }
    // Centred on its position: 4 pixels to its left and above.
    EXPECT_FLOAT_EQ(left, 10 - 4);
    EXPECT_FLOAT_EQ(top, 5 - 4);
}

}  // namespace
