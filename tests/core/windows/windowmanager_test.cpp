/*
 * Drives the window manager through the WindowManagerTest fixture and checks how it routes mouse
 * capture, clicks and keys, keeps the modal stack, links a window script, runs tasks and delivers
 * queued messages. RecordingListener, CountingTask and FakeWindowScript are probes handed to the
 * manager. They write each call they get into vectors or counters that the test owns, so the
 * expected strings are the manager's own call order. Most tests clear the journal just before the
 * event under test, so only that event's entries are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scripting/script.h"
#include "foundation/tasks/task.h"
#include "core/windows/windowscriptlink.h"
#include "foundation/settings/settings.h"
#include "tests/graphics/renderertesting.h"
#include "tests/support/luatesting.h"
#include "windowmanagertesting.h"

namespace {

// Records the untargeted messages offered to it as "type:name" ("!" added
// when the message still names a target).
class RecordingListener : public TMessageListener {
public:
    // The vector is held by pointer and must outlive every message this listener is offered; takes
    // is the same answer returned for every message.
    RecordingListener(std::vector<std::string>* seen, bool takes) : mSeen(seen), mTakes(takes) {}
    bool OnMessage(TMessage* message) override {
        // With a kGeneric message named "untargeted" this yields "0:untargeted", since the tests
        // below expect kGeneric to report type 0.
        std::string seen = std::to_string(message->GetType()) + ":" + message->GetName().c_str();
        mSeen->push_back(message->GetTarget() ? seen + "!" : seen);
        // Returning true takes the message away from the focus window: in the listener test the
        // dialog never logs the untargeted message. A listener built with false lets it go on to
        // the focus window.
        return mTakes;
    }

private:
    std::vector<std::string>* mSeen;
    bool mTakes;
};

// Counts its steps and its deletion.
class CountingTask : public TTask {
public:
    // Both counters live in the test, so they must outlive the task; the destructor writes to one
    // of them.
    CountingTask(int* steps, int* deletions) : mSteps(steps), mDeletions(deletions) {}
    // Counting here lets the idle test prove that popping a modal deletes the tasks it owns.
    ~CountingTask() override { ++*mDeletions; }
    // Ready only in pass 0, so each TickAt in the idle test steps it once: two ticks give two
    // steps.
    bool Ready(int pass) override { return pass == 0; }
    // Returning true keeps the task for later ticks, which is why steps keep growing rather than
    // stopping at one.
    bool DoTask() override {
        ++*mSteps;
        return true;
    }

private:
    int* mSteps;
    int* mDeletions;
};

// The window script as far as the manager uses it.
class FakeWindowScript final : public TWindowScriptLink {
public:
    TScript* GetScript() override { return script; }
    void SetCurrentModal(TWindow* window) override { Note(std::string("current:") + NameOf(window)); }
    void PushWindow(TWindow* window) override { Note(std::string("push:") + NameOf(window)); }
    void PopWindow() override { Note("pop"); }
    // The attach test expects the manager to register "XSellWindow" through this call before
    // anything else.
    void RegisterWindowType(const TString& name, TWindowClassId) override {
        Note(std::string("type:") + name.c_str());
    }
    void OnWindowDestroyed(TWindow*) override {}
    // The fake takes the message and deletes it, so the manager must not touch it after handing it
    // over; the Lua function argument is ignored.
    bool QueueMessage(TMessage* message, const TLuaFunction*) override {
        Note(std::string("queued:") + message->GetName().c_str());
        delete message;
        return true;
    }
    // Answers the old flag, the same contract the manager's SetUtf8Mode is tested for.
    bool SetUtf8Mode(bool on) override {
        bool previous = utf8;
        utf8 = on;
        return previous;
    }
    bool IsUtf8Mode() const override { return utf8; }

    // Public so tests can read and drive it directly, for example running Lua through it.
    TScript* script = new TScript();  // owned by the platform task list once attached
    bool utf8 = false;
    std::vector<std::string> calls;

private:
    // A null window is recorded as "current:null" rather than dereferenced.
    static const char* NameOf(TWindow* window) { return window ? window->GetName().c_str() : "null"; }
    void Note(const std::string& call) { calls.push_back(call); }
};

// --- Mouse capture ---

TEST_F(WindowManagerTest, CapturedWindowGetsAMouseUpOutsideOnlyWhileItKeepsTheCapture) {
    // Each case gives a release point, whether the button drops its capture in its cancel handler,
    // and the journal expected.
    struct Case {
        TPoint point;
        bool releaseOnCancel;
        const char* expected;
    };
    // The button spans 10..50 by 10..30. At 20,20 the point is inside, so the button gets only the
    // up at local 10,10. At 100,100 it is outside, so it is first cancelled and then, if still
    // captured, gets the up at 100-10 = 90,90.
    const Case cases[] = {
        {{20, 20}, false, "button:up@10,10"},
        {{100, 100}, false, "button:cancel button:up@90,90"},
        {{100, 100}, true, "button:cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RecordingModal* dialog = Push("dialog");
        RecordingWindow* button = Child(dialog, "button", TRect(10, 10, 50, 30));
        button->handles = true;
        // The lambda captures the loop's case and button by reference; both live for the whole
        // iteration in which the handler can run.
        button->onCancel = [&] {
            if (c.releaseOnCancel) manager->ReleaseMouse(button);
        };
        manager->CaptureMouse(button);
        journal.entries.clear();
        manager->HandleEvent(Event(TPlatformEvent::kMouseUp, c.point.x, c.point.y));
        EXPECT_EQ(journal.Joined(), c.expected);
        // Popping and then a redraw let the manager finish removing this dialog before the next
        // case pushes a new one.
        manager->PopTopModal();
        manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    }
}

// Both windows capture; 500,500 lies outside both, so each would be cancelled. The walk over
// captures must cope with a handler that changes the capture list under it.
TEST_F(WindowManagerTest, CaptureWalkSurvivesHandlersThatReleaseOrDeleteOtherCapturedWindows) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* second = Child(dialog, "second", TRect(0, 0, 10, 10));
    RecordingWindow* first = Child(dialog, "first", TRect(20, 0, 30, 10));
    first->handles = second->handles = true;
    manager->CaptureMouse(second);
    manager->CaptureMouse(first);  // the latest capture comes first

    // Releasing the other window mid-walk means second gets neither cancel nor move.
    first->onCancel = [&] { manager->ReleaseMouse(second); };
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 500, 500));
    // first sits at x 20, so 500,500 becomes local 480,500.
    EXPECT_EQ(journal.Joined(), "first:cancel first:move@480,500");
    EXPECT_FALSE(manager->HasCapture(second));

    manager->ReleaseMouse(first);
    manager->CaptureMouse(second);
    manager->CaptureMouse(first);
    // Deleting a captured window mid-walk must drop it from the captures, with the same journal as
    // a release.
    first->onCancel = [&] { delete second; };
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 500, 500));
    EXPECT_EQ(journal.Joined(), "first:cancel first:move@480,500");
    EXPECT_FALSE(manager->HasCapture(second));
}

// Both children cover the same rectangle; the cancel event reaches captures latest first and
// leaves the captures in place.
TEST_F(WindowManagerTest, MouseCancelEventTellsEachCapturedWindowUntilTheTopModalChanges) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* later = Child(dialog, "later", TRect(0, 0, 10, 10));
    RecordingWindow* first = Child(dialog, "first", TRect(0, 0, 10, 10));
    manager->CaptureMouse(later);
    manager->CaptureMouse(first);
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseCancel));
    EXPECT_EQ(journal.Joined(), "first:cancel later:cancel");
    EXPECT_TRUE(manager->HasCapture(first));

    // Changing the top modal inside a cancel handler must stop the walk before the remaining
    // captured window.
    first->onCancel = [&] { manager->PopTopModal(); };
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseCancel));
    EXPECT_TRUE(HasEntry(journal, "first:cancel"));
    EXPECT_FALSE(HasEntry(journal, "later:cancel"));
}

// Pushing a modal during a drag cancels and releases every capture of the old top. Later moves
// then go to the new popup, which fills the screen, so 5,5 stays 5,5.
TEST_F(WindowManagerTest, PushingAModalDuringADragCancelsAndClearsTheCaptures) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* dragged = Child(dialog, "dragged", TRect(0, 0, 100, 100));
    dragged->handles = true;
    manager->CaptureMouse(dragged);
    journal.entries.clear();
    RecordingModal* popup = Push("popup");
    EXPECT_TRUE(HasEntry(journal, "dragged:cancel"));
    EXPECT_FALSE(manager->HasCapture(dragged));

    popup->handles = true;
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 5, 5));
    EXPECT_EQ(journal.Joined(), "popup:move@5,5");
}

// --- Routing ---

TEST_F(WindowManagerTest, ClicksReachTheDeepestWindowOfTheTopModalAndMoveTheFocus) {
    // The lower modal has a full-screen handling child, but only the top modal's windows are
    // hit-tested.
    RecordingModal* below = Push("below");
    Child(below, "hidden", TRect(0, 0, 800, 600))->handles = true;
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* panel = Child(dialog, "panel", TRect(100, 100, 300, 300));
    RecordingWindow* field = Child(panel, "field", TRect(10, 10, 50, 30));
    field->handles = true;
    manager->SetFocus(nullptr);
    journal.entries.clear();
    // 120,115 becomes 20,15 inside the panel at 100,100 and 10,5 inside the field at 10,10. The
    // focus then moves from null to the dialog, not to the field.
    manager->HandleEvent(Event(TPlatformEvent::kMouseDown, 120, 115));
    EXPECT_EQ(journal.Joined(), "field:down@10,5 dialog:focus<null");
    EXPECT_EQ(manager->GetHoverWindow(), field);
    EXPECT_EQ(manager->GetFocus(), dialog);
}

TEST_F(WindowManagerTest, AMouseDownWhoseHandlerChangesTheModalStackLeavesTheFocusThere) {
    struct Case {
        bool push;
        const char* focus;
    };
    const Case cases[] = {{true, "popup"}, {false, "_screen_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        RecordingModal* dialog = Push("dialog");
        RecordingWindow* button = Child(dialog, "button", TRect(10, 10, 50, 30));
        // The handler runs during the mouse-down, so the focus step after it must use the stack as
        // the handler left it: the new popup, or the root screen after a pop.
        button->onDown = [&] {
            if (c.push) {
                Push("popup");
            } else {
                manager->PopTopModal();
            }
        };
        manager->HandleEvent(Event(TPlatformEvent::kMouseDown, 20, 20));
        ASSERT_NE(manager->GetFocus(), nullptr);
        EXPECT_STREQ(manager->GetFocus()->GetName().c_str(), c.focus);
        // Keys reach the modal on top, not the dialog behind it.
        manager->HandleEvent(Event(TPlatformEvent::kRedraw));  // the popped dialog goes
        journal.entries.clear();
        // 'K' is 75, so the key-up is logged as keyup75 by whichever modal now has the focus.
        manager->HandleEvent(Event(TPlatformEvent::kKeyUp, 0, 0, 'K'));
        EXPECT_EQ(journal.Joined(), std::string(c.focus) + ":keyup75");
        while (manager->GetTopModal() != screen) manager->PopTopModal();
    }
}

// A focus window takes keys ('A' is 65); with no focus the top modal takes them ('B', 66).
TEST_F(WindowManagerTest, KeysGoToTheFocusWindowElseToTheTopModal) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* field = Child(dialog, "field", TRect(0, 0, 10, 10));
    field->handles = dialog->handles = true;
    manager->SetFocus(field);
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kKeyDown, 0, 0, 'A'));
    manager->SetFocus(nullptr);
    manager->HandleEvent(Event(TPlatformEvent::kKeyDown, 0, 0, 'B'));
    EXPECT_EQ(journal.Joined(), "field:key65/0 dialog:key66/0");
}

TEST_F(WindowManagerTest, OverlayWindowsTakeTheMouseFirstWithOverlayMouse) {
    // The overlay-mouse setting lets overlays see the mouse before the modal stack; it is reset at
    // the end so later tests run without it.
    SetSetting(kSettingOverlayMouse, "1");
    Push("dialog");
    auto* overlay = new RecordingWindow("overlay", &journal, TRect(0, 0, 100, 100));
    manager->AddOverlayWindow(overlay);

    overlay->handles = true;
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseDown, 10, 10));
    EXPECT_EQ(journal.Joined(), "overlay:down@10,10");
    EXPECT_EQ(manager->GetHoverWindow(), overlay);

    // Unhandled by both: the manager posts the press-any-key text, once.
    overlay->handles = false;
    std::vector<std::string> seen;
    manager->AddMessageListener(new RecordingListener(&seen, true));
    journal.entries.clear();
    // When neither window handles the up, both log it, and a single message of type 4 named
    // "mouse:up" reaches the listener.
    manager->HandleEvent(Event(TPlatformEvent::kMouseUp, 10, 10));
    EXPECT_EQ(journal.Joined(), "overlay:up@10,10 dialog:up@10,10");
    EXPECT_EQ(seen, std::vector<std::string>{"4:mouse:up"});

    // Removal answers true only once. Afterwards the test deletes the overlay itself, so after
    // removal the manager no longer refers to it.
    EXPECT_TRUE(manager->RemoveOverlayWindow(overlay));
    EXPECT_FALSE(manager->RemoveOverlayWindow(overlay));
    delete overlay;
    SetSetting(kSettingOverlayMouse, "0");
}

TEST_F(WindowManagerTest, AClickOnAnOverlayReachesTheDeepestWindowUnderIt) {
    SetSetting(kSettingOverlayMouse, "1");
    auto* overlay = new RecordingWindow("overlay", &journal, TRect(100, 100, 200, 200));
    RecordingWindow* knob = Child(overlay, "knob", TRect(10, 10, 30, 30));
    knob->handles = true;
    manager->AddOverlayWindow(overlay);
    journal.entries.clear();
    // 115,120 becomes 15,20 inside the overlay at 100,100 and 5,10 inside the knob at 10,10, so
    // the deepest window under the point gets the press.
    manager->HandleEvent(Event(TPlatformEvent::kMouseDown, 115, 120));
    EXPECT_EQ(journal.Joined(), "knob:down@5,10");
    EXPECT_EQ(manager->GetHoverWindow(), knob);
    SetSetting(kSettingOverlayMouse, "0");
}

TEST_F(WindowManagerTest, RelativeMouseMovesWithoutCaptureAreDropped) {
    Push("dialog");
    // With relative mouse mode on and no capture, a move has no window to go to and is dropped.
    services.relativeMouse = true;
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseMove, 5, 5));
    EXPECT_EQ(journal.Joined(), "");
}

// --- Modal stack ---

TEST_F(WindowManagerTest, PopModalPopsTheModalsAboveTheMatchAndNothingForAnUnknownName) {
    std::vector<std::string> seen;
    manager->AddMessageListener(new RecordingListener(&seen, true));
    RecordingModal* a = Push("a");
    RecordingModal* b = Push("b");
    Child(b, "bchild", TRect(0, 0, 10, 10));
    RecordingModal* c = Push("c");
    // The ids are copied now because the expected listener entries are built after these modals
    // are popped.
    std::string aId = a->GetIdString().c_str(), bId = b->GetIdString().c_str(), cId = c->GetIdString().c_str();
    EXPECT_EQ(Stack(), "c b a _screen_");

    journal.entries.clear();
    // Popping "b" also pops c above it, tells b's child it was popped and moves the focus to a,
    // the new top.
    manager->PopModal("b");
    EXPECT_EQ(Stack(), "a _screen_");
    EXPECT_TRUE(HasEntry(journal, "bchild:popped"));
    EXPECT_EQ(manager->GetFocus(), a);

    manager->PopModal("nothing-of-that-name");
    EXPECT_EQ(Stack(), "a _screen_");

    // The closing notices, type 6 with each popped modal's id as name, are delivered at the next
    // event, topmost first.
    manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    EXPECT_EQ(seen, (std::vector<std::string>{"6:" + cId, "6:" + bId}));

    // A modal can also be popped by its id string.
    manager->PopModal(TString(aId.c_str()));
    EXPECT_EQ(Stack(), "_screen_");
}

TEST_F(WindowManagerTest, TheRootScreenIsNeverPopped) {
    TestLog log;
    // Neither way of popping removes the root screen; the refusal is logged with "root screen" in
    // the text.
    manager->PopModal("_screen_");
    manager->PopTopModal();
    EXPECT_EQ(Stack(), "_screen_");
    EXPECT_TRUE(log.Contains("root screen"));

    RecordingModal* dialog = Push("dialog");
    dialog->handles = true;
    journal.entries.clear();
    manager->HandleEvent(Event(TPlatformEvent::kMouseDown, 1, 1));
    // The dialog already had the focus from its push, hence focus<dialog.
    EXPECT_EQ(journal.Joined(), "dialog:down@1,1 dialog:focus<dialog");
}

TEST_F(WindowManagerTest, PushedModalsTakeTheFocusAndSizeAndOnlyTheTopOnesClockRuns) {
    RecordingModal* a = Push("a");
    EXPECT_EQ(manager->GetTopModal(), a);
    EXPECT_EQ(a->GetParent(), screen);
    EXPECT_EQ(a->GetRect(), TRect(0, 0, 800, 600));
    EXPECT_EQ(manager->GetFocus(), a);

    // a's clock runs 100. While b covers it, 50 more pass unseen, and after b is popped 30 more
    // give 130.
    timer.Advance(100);
    EXPECT_EQ(a->GetClock()->GetTime(), 100);
    Push("b", TRect(10, 10, 60, 60));
    timer.Advance(50);
    EXPECT_EQ(a->GetClock()->GetTime(), 100);
    manager->PopModal("b");
    timer.Advance(30);
    EXPECT_EQ(a->GetClock()->GetTime(), 130);
}

TEST_F(WindowManagerTest, BothWaysOfPoppingResumeTheClockOfTheModalBelow) {
    for (bool byName : {true, false}) {
        SCOPED_TRACE(byName);
        RecordingModal* a = Push("a");
        timer.Advance(100);
        Push("b", TRect(10, 10, 60, 60));
        timer.Advance(50);
        if (byName) {
            manager->PopModal("b");
        } else {
            manager->PopTopModal();
        }
        timer.Advance(30);
        EXPECT_EQ(a->GetClock()->GetTime(), 130);
        // Pops a so the next iteration starts again from the bare root screen.
        manager->PopTopModal();
    }
}

TEST_F(WindowManagerTest, SetUtf8ModeSetsTheWindowScriptsFlagAndAnswersThePreviousValue) {
    TestLog log;
    // With no script attached the call answers false, logs, and does not set the flag.
    EXPECT_FALSE(manager->SetUtf8Mode(true));
    EXPECT_FALSE(manager->IsUtf8Mode());
    EXPECT_TRUE(log.Contains("SetUtf8Mode: no window script"));

    auto* script = new FakeWindowScript();
    manager->AttachScript(script);
    std::unique_ptr<FakeWindowScript> owner(script);
    // Once attached, the call forwards to the script, whose flag flips and whose previous value is
    // answered.
    EXPECT_FALSE(manager->SetUtf8Mode(true));
    EXPECT_TRUE(script->utf8);
    EXPECT_TRUE(manager->IsUtf8Mode());
    EXPECT_TRUE(manager->SetUtf8Mode(false));
    EXPECT_FALSE(manager->IsUtf8Mode());
    manager.reset();  // withdraws the script function while the script lives
}

TEST_F(WindowManagerTest, IdleTicksRunOnlyTheTopModalsTasksAndPoppingEndsThem) {
    int belowSteps = 0, belowDeletions = 0, topSteps = 0, topDeletions = 0;
    RecordingModal* below = Push("below");
    // Only the top modal's tasks run on idle ticks, so below stays at 0 steps until top is popped.
    below->AddTask(new CountingTask(&belowSteps, &belowDeletions));
    RecordingModal* top = Push("top");
    top->AddTask(new CountingTask(&topSteps, &topDeletions));
    TickAt(100);
    TickAt(101);
    EXPECT_EQ(topSteps, 2);
    EXPECT_EQ(belowSteps, 0);
    manager->PopTopModal();
    // Popping deletes the popped modal's task at once; the lower modal's task then steps on the
    // next tick.
    EXPECT_EQ(topDeletions, 1);
    TickAt(102);
    EXPECT_EQ(belowSteps, 1);
    manager.reset();  // deletes the task below while its counters live
    EXPECT_EQ(belowDeletions, 1);
}

TEST_F(WindowManagerTest, ScriptFollowsTheModalStackAndRunsFilesOnTheGivenWindow) {
    Push("dialog");
    auto* script = new FakeWindowScript();
    manager->AttachScript(script);
    std::unique_ptr<FakeWindowScript> owner(script);
    // Remove answering true proves attaching put the script on the platform task list; it is added
    // back so it still runs.
    EXPECT_TRUE(services.tasks.Remove(script->script));  // the platform runs the script
    services.tasks.Add(script->script);

    Push("popup");
    manager->PopTopModal();
    manager->RegisterWindowType("Gadget", TWindow::ClassId());
    manager->RunWindowScript(screen, "scripts/none.lua");
    manager->QueueScriptMessage(new TMessage(TMessage::kGeneric, "left over", nullptr));
    // Attaching registers a type and pushes the current top modal. Each later modal change calls
    // SetCurrentModal. RunWindowScript pushes its window and pops it after running the file, and
    // the queued message goes to QueueMessage.
    EXPECT_EQ(script->calls, (std::vector<std::string>{"type:XSellWindow", "push:dialog", "current:popup",
                                                        "current:dialog", "type:Gadget", "push:_screen_", "pop",
                                                        "queued:left over"}));

    // The script can ask for the top modal window alone to be drawn.
    Push("top");
    // DoLuaString answers 0 on success; afterwards the tick draws only the top modal.
    ASSERT_EQ(script->script->DoLuaString("SetTopModalOnly(true)"), 0);
    manager->HandleEvent(Event(TPlatformEvent::kRedraw));  // delivers the popup's closing notice
    journal.entries.clear();
    TickAt(1000);
    EXPECT_EQ(journal.Draws(), "top:draw");
    manager.reset();  // withdraws the script function while the script lives
}

// --- Messages ---

TEST_F(WindowManagerTest, ListenersTakeUntargetedMessagesBeforeTheFocusWindow) {
    std::vector<std::string> seen;
    auto* listener = new RecordingListener(&seen, true);
    manager->AddMessageListener(listener);
    RecordingModal* dialog = Push("dialog");
    journal.entries.clear();
    manager->PostMessage(new TMessage(TMessage::kGeneric, "untargeted", nullptr));
    manager->PostMessage(new TMessage(TMessage::kGeneric, "targeted", dialog));
    // Both wait in the queue until DeliverMessages.
    EXPECT_EQ(manager->GetQueuedCount(), 2u);
    manager->DeliverMessages();
    // Only the untargeted message goes to the listener, which takes it; the targeted one goes
    // straight to the dialog.
    EXPECT_EQ(seen, std::vector<std::string>{"0:untargeted"});
    EXPECT_EQ(journal.Joined(), "dialog:msg0:targeted");

    EXPECT_TRUE(manager->RemoveMessageListener(listener));
    EXPECT_FALSE(manager->RemoveMessageListener(listener));
    delete listener;
    manager->PostMessage(new TMessage(TMessage::kGeneric, "nobody listens", nullptr));
    manager->DeliverMessages();
    // With no listener left, the untargeted message falls to the focus window, the dialog.
    EXPECT_EQ(journal.Joined(), "dialog:msg0:targeted dialog:msg0:nobody listens");
}

TEST_F(WindowManagerTest, MessagesForDestroyedWindowsAreRetargeted) {
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred);
        std::vector<std::string> seen;
        // This listener declines every message, so each message it sees goes on to the focus
        // window.
        auto* listener = new RecordingListener(&seen, false);
        manager->AddMessageListener(listener);
        RecordingModal* dialog = Push("dialog");
        RecordingWindow* panel = Child(dialog, "panel", TRect(0, 0, 100, 100));
        RecordingWindow* field = Child(panel, "field", TRect(0, 0, 10, 10));
        manager->PostMessage(new TMessage(TMessage::kGeneric, "for-field", field));
        manager->PostMessage(new TMessage(TMessage::kGeneric, "for-panel", panel));
        if (deferred) {
            dialog->RemoveChild(panel);
            manager->DestroyWindowDeferred(panel);
        } else {
            delete panel;
        }
        journal.entries.clear();
        manager->DeliverMessages();
        // No "!" means the messages lost their target when panel and field were destroyed;
        // declined by the listener, they reach the focus window, the dialog.
        EXPECT_EQ(seen, (std::vector<std::string>{"0:for-field", "0:for-panel"}));
        EXPECT_EQ(journal.Joined(), "dialog:msg0:for-field dialog:msg0:for-panel");
        manager->RemoveMessageListener(listener);
        delete listener;
        manager->PopTopModal();
    }
}

TEST_F(WindowManagerTest, DeferredDeletesHappenOnceAtTheNextEvent) {
    RecordingModal* dialog = Push("dialog");
    RecordingWindow* panel = Child(dialog, "panel", TRect(0, 0, 100, 100));
    RecordingWindow* field = Child(panel, "field", TRect(0, 0, 10, 10));
    dialog->RemoveChild(panel);
    manager->DestroyWindowDeferred(panel);
    // field is deleted with panel, and panel is queued twice; each window must still be deleted
    // exactly once.
    manager->DestroyWindowDeferred(field);  // deleted with its parent first
    manager->DestroyWindowDeferred(panel);
    manager->SetFocus(field);
    manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    // A focus on a deleted window is cleared to null.
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_TRUE(dialog->GetChildren().empty());
}

TEST_F(WindowManagerTest, EventsDeliverTheQueueExceptActivationChangesAndNothingEvents) {
    const struct {
        int32_t type;
        size_t left;
    } cases[] = {
        {TPlatformEvent::kNothing, 1},    {TPlatformEvent::kActivation, 1}, {TPlatformEvent::kIdle, 0},
        {TPlatformEvent::kMouseCancel, 0}, {TPlatformEvent::kKeyUp, 0},      {TPlatformEvent::kQuit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        manager->PostMessage(new TMessage(TMessage::kGeneric, "queued", nullptr));
        manager->HandleEvent(Event(c.type));
        EXPECT_EQ(manager->GetQueuedCount(), c.left);
        // Empties the queue so each case starts with one message.
        manager->DeliverMessages();
    }
}

TEST_F(WindowManagerTest, QuitNowAsksThePlatformToQuit) {
    // A kQuitNow message handled at the next event asks the platform to quit with code 0.
    manager->PostMessage(new TMessage(TMessage::kQuitNow, "", nullptr));
    manager->HandleEvent(Event(TPlatformEvent::kIdle));
    EXPECT_EQ(services.quits, std::vector<int>{0});
}

}  // namespace
