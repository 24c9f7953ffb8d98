// Made-up input events handed to the deepest child under a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/platformevent.h"
#include "game/widgets/forwardevent.h"
#include "tests/widgets/widgetstesting.h"

namespace {

// Forwards the event it receives back to its parent, as a window lying
// over its siblings would.
class ForwardingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    bool OnMouseMove(const TPoint& point) override {
        RecordingWindow::OnMouseMove(point);
        nestedAnswer = ForwardEventToChildAt(GetParent(), LocalToParent(point), TPlatformEvent::kMouseMove);
        return true;
    }
    bool nestedAnswer = true;
};

TEST_F(WidgetsTest, AnEventGoesToTheDeepestChildUnderThePointInItsCoordinates) {
    RecordingWindow* panel = Child(dialog, "panel", TRect(100, 100, 300, 300));
    RecordingWindow* inner = Child(panel, "inner", TRect(10, 10, 60, 60));
    inner->handles = true;
    journal.entries.clear();

    EXPECT_TRUE(ForwardEventToChildAt(dialog, TPoint(125, 130), TPlatformEvent::kMouseMove));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"inner:move@15,20"}));

    EXPECT_FALSE(ForwardEventToChildAt(dialog, TPoint(700, 500), TPlatformEvent::kMouseMove));
    EXPECT_FALSE(ForwardEventToChildAt(nullptr, TPoint(0, 0), TPlatformEvent::kMouseMove));
    EXPECT_FALSE(ForwardEventToChildAt(inner, TPoint(5, 5), TPlatformEvent::kMouseMove));
}

TEST_F(WidgetsTest, AForwardNestedInTheSameWindowsForwardSendsNothing) {
    auto* over = new ForwardingWindow("over", &journal, TRect(0, 0, 100, 100));
    dialog->AddChild(over, false);
    journal.entries.clear();

    EXPECT_TRUE(ForwardEventToChildAt(dialog, TPoint(10, 10), TPlatformEvent::kMouseMove));
    EXPECT_FALSE(over->nestedAnswer);
    EXPECT_EQ(journal.entries.size(), 1u);
    // Once routed, the window may forward again.
    EXPECT_TRUE(ForwardEventToChildAt(dialog, TPoint(10, 10), TPlatformEvent::kMouseMove));
}

}  // namespace
