// A dialog built by a script from the game's window classes: a clock, a
// bouncing panel, a composition and an alert that closes the dialog by
// itself through the command queue.
#include <gtest/gtest.h>

#include <string>

#include "core/app/tasklist.h"
#include "foundation/files/virtualfiles.h"
#include "game/composition/adapt.h"
#include "game/composition/spritelayer.h"
#include "game/texts/timertext.h"
#include "game/widgets/alert.h"
#include "game/widgets/bouncewindow.h"
#include "tests/composition/compositiontesting.h"
#include "tests/widgets/widgetstesting.h"

namespace {

const char kComposition[] =
    "<adapt><text label=\"#Well done\" x=\"10\" y=\"10\" width=\"200\" height=\"40\" color=\"#ff8000\"/>"
    "<image source=\"star.png\" x=\"20\" y=\"60\"/><anim source=\"walk\" delay=\"100\"/>"
    "<sound source=\"fanfare.ogg\" delay=\"200\"/></adapt>";

// BuildWindow creates a table's window, builds each array child inside it and then pops it, so the
// RSpriteLayer becomes a child of RAdapt. PushModal('done') runs first, so the stack reads "done
// dialog _screen_". The panel starts 300 pixels above its target of y 100, and the clock counts
// down from 5000 ms.
const char kDialog[] =
    "function BuildWindow(t) GenericCreate(t) for i, child in ipairs(t) do BuildWindow(child) end "
    "PostCreate(t) PopWindow() end "
    "PushModal('done') "
    "BuildWindow{ typename = 'RTimer', name = 'clock', x = 0, y = 0, w = 100, h = 30, "
    "  isincrementing = false, starttime = 5000 } "
    "BuildWindow{ typename = 'RBounceWindow', name = 'panel', x = 0, y = -200, w = 300, h = 200, "
    "  targetposx = 0, targetposy = 100, bouncelen = 400 } "
    "BuildWindow{ typename = 'RAdapt', name = 'comp', x = 0, y = 0, w = 800, h = 600, xmlfile = 'comp.xml', "
    "  { typename = 'RSpriteLayer', name = 'adapt_spritelayer', x = 0, y = 0, w = 800, h = 600 } } "
    "BuildWindow{ typename = 'RAlert', name = 'alert', x = 0, y = 0, w = 800, h = 600, delay = 1000, "
    "  allowclick = false }";

class AdaptDialogTest : public WidgetsTest {
protected:
    // Each window type is registered before the script names it, and comp.xml is a memory file so
    // RAdapt can read its xmlfile.
    void SetUp() override {
        WidgetsTest::SetUp();
        SetAnimationHost(&host);
        RegisterMemoryFile("comp.xml", kComposition, sizeof kComposition - 1);
        AddImage("star.png", 16, 16);
        manager->RegisterWindowType("RTimer", RTimer::ClassId());
        manager->RegisterWindowType("RBounceWindow", RBounceWindow::ClassId());
        manager->RegisterWindowType("RAdapt", RAdapt::ClassId());
        manager->RegisterWindowType("RSpriteLayer", RSpriteLayer::ClassId());
        manager->RegisterWindowType("RAlert", RAlert::ClassId());
    }
    // The manager goes first, so every window is destroyed before the host's tasks are cleared and
    // the host is unset. Unregistering comp.xml keeps it from the next test.
    void TearDown() override {
        manager.reset();
        host.tasks.Clear();
        SetAnimationHost(nullptr);
        RegisterMemoryFile("comp.xml", nullptr, 0);
        WidgetsTest::TearDown();
    }
    // Time passes for the top modal's tasks and the platform's.
    void Step(uint32_t milliseconds) {
        // The fake timer moves first, so both task lists see the new time when they run.
        timer.Advance(milliseconds);
        manager->GetTopModal()->RunTasks(0);
        host.tasks.RunAll(0);
    }
    template <typename Window>
    Window* Find(const char* name) {
        // dynamic_cast gives null for a window of another type, so the ASSERT_NE checks catch a
        // wrong type as well as a missing name.
        return dynamic_cast<Window*>(manager->GetTopModal()->FindChildWindow(name, -1));
    }

    FixedAnimationHost host;
};

// The clock shows 0:05 from starttime 5000. After 31 steps (496 ms) the panel has settled at 100,
// past its bouncelen of 400. After 40 more steps, 1136 ms have passed: the clock is at 3864 ms,
// shown as 0:03, and the alert's delay of 1000 has run out.
TEST_F(AdaptDialogTest, TheDialogRunsAndClosesItself) {
    ASSERT_EQ(Run(kDialog), "");
    ASSERT_EQ(Stack(), "done dialog _screen_");
    auto* clock = Find<RTimer>("clock");
    auto* panel = Find<RBounceWindow>("panel");
    auto* composition = Find<RAdapt>("comp");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(composition, nullptr);
    ASSERT_NE(Find<RAlert>("alert"), nullptr);
    EXPECT_EQ(composition->GetItems().size(), 4u);
    EXPECT_NE(composition->GetSpriteLayer(), nullptr);
    EXPECT_STREQ(clock->GetText().c_str(), "0:05");

    Step(16);
    for (int i = 0; i < 30; ++i) Step(16);
    EXPECT_EQ(panel->GetRect().top, 100);
    EXPECT_FALSE(panel->IsBouncing());
    for (int i = 0; i < 40; ++i) Step(16);
    EXPECT_STREQ(clock->GetText().c_str(), "0:03");
    // The alert has queued the closing of its dialog; the main script's
    // loop runs the queue.
    ASSERT_EQ(Eval("table.getn(gCommandQueue)"), "1");
    // This runs and empties the queue as the main script's loop would, which pops the "done"
    // modal.
    ASSERT_EQ(Run("gCommandQueue[1]() gCommandQueue = {}"), "");
    EXPECT_EQ(Stack(), "dialog _screen_");
}

}  // namespace
