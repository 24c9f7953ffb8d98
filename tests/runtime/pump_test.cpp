/*
 * Drives the platform pump with scripted window records and a fake timer, and checks the events it
 * hands out: how key, text, wheel, button and window records translate in each setup mode, and the
 * gate that drops clicks soon after an activating click. It also checks activation and minimize
 * reports, pending work such as display restores and quits, hover timing, and how long the idle
 * tick sleeps or waits. Each test calls Make for fresh platform data, then queues records on
 * mWindow or passes them to HandleWindowEvent. It reads events one at a time with Next, or gathers
 * those before the idle tick with UntilIdle, and compares event types as plain numbers.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "foundation/tasks/task.h"
#include "runtime/hovertracker.h"
#include "core/windows/windowmanagerlink.h"
#include "graphics/render/renderer.h"
#include "pumptesting.h"
#include "tests/support/luatesting.h"

namespace pumptest {
namespace {

using window::Button;

// The setups the translation cases run under: plain, UTF-8 text, embedded, and the two with a -pq=
// command-line argument.
enum Mode { kPlain, kUtf8, kEmbedded, kPortal, kEmbeddedPortal };

// Maps a mode onto a setup. utf8Mode is set only for kUtf8, embedded for both embedded modes, and
// the -pq=42 command line for both portal modes, so kEmbeddedPortal combines the last two.
TPlatformSetup SetupFor(Mode mode) {
    TPlatformSetup setup;
    setup.utf8Mode = mode == kUtf8;
    setup.embedded = mode == kEmbedded || mode == kEmbeddedPortal;
    if (mode == kPortal || mode == kEmbeddedPortal) setup.commandLine = "game -pq=42";
    return setup;
}

// Modifier bits that the Key, Wheel and ButtonEvent helpers take and Seen records carry, combined
// with |. kExt is expected in a case exactly when the Key helper's fourth argument is true, as in
// Shift+Insert giving kShift | kExt.
const int32_t kShift = 1, kCtrl = 2, kAlt = 4, kExt = 8;

// One translation case: a name for failure messages, the setup mode, the records queued in order,
// and the events expected before the idle tick.
struct TranslationCase {
    const char* name;
    Mode mode;
    std::vector<NativeEvent> records;
    std::vector<Seen> events;
};

class TranslationTest : public PumpTest {};

// Insert alone, with Ctrl, or with Ctrl+Shift yields type 2, while with Shift or Alt it keeps its
// key event. Alt+Enter depends on embedded and -pq=. Text becomes one event per character, with
// 8-bit mode mapping é to 0xE9 and € to 0x80 but having nothing for U+1F600. A wheel's vertical
// sign picks between 6 and 7, with zero counting as backward and the sideways amount ignored.
TEST_F(TranslationTest, RecordsBecomeEvents) {
    const TranslationCase cases[] = {
        {"Shift+Insert", kPlain, {Key(EventKind::kKeyDown, 0x2D, kShift, true)}, {{11, 0x2D, kShift | kExt}}},
        {"Insert", kPlain, {Key(EventKind::kKeyDown, 0x2D, 0, true)}, {{2}}},
        {"Ctrl+Insert", kPlain, {Key(EventKind::kKeyDown, 0x2D, kCtrl, true)}, {{2}}},
        {"Ctrl+Shift+Insert", kPlain, {Key(EventKind::kKeyDown, 0x2D, kCtrl | kShift, true)}, {{2}}},
        {"Alt+Enter", kPlain, {Key(EventKind::kKeyDown, 13, kAlt)}, {{19, 1}}},
        {"Alt+Enter embedded", kEmbedded, {Key(EventKind::kKeyDown, 13, kAlt)}, {{2}}},
        {"Alt+Enter embedded with -pq=", kEmbeddedPortal, {Key(EventKind::kKeyDown, 13, kAlt)}, {{19, 0}}},
        {"Alt+Enter with -pq=", kPortal, {Key(EventKind::kKeyDown, 13, kAlt)}, {{19, 0}}},
        {"Alt+F1", kPlain, {Key(EventKind::kKeyDown, 0x70, kAlt)}, {{2}}},
        {"Alt+A", kPlain, {Key(EventKind::kKeyDown, 'A', kAlt)}, {{11, 'A', kAlt}}},
        {"Alt+Insert", kPlain, {Key(EventKind::kKeyDown, 0x2D, kAlt, true)}, {{11, 0x2D, kAlt | kExt}}},
        {"unknown key", kPlain, {Key(EventKind::kKeyDown, 0), Key(EventKind::kKeyUp, 0)}, {{2}, {2}}},
        {"key up", kPlain, {Key(EventKind::kKeyUp, 'A', kCtrl)}, {{12, 'A', kCtrl}}},
        {"key up with Alt", kPlain, {Key(EventKind::kKeyUp, 'A', kAlt)}, {{2}}},
        {"Enter then 13", kPlain, {Key(EventKind::kKeyDown, 13)}, {{11, 13}, {13, 13}}},
        {"Enter then 13 in utf8mode", kUtf8, {Key(EventKind::kKeyDown, 13)}, {{11, 13}, {14, 13}}},
        {"keypad Enter", kPlain, {Key(EventKind::kKeyDown, 13, 0, true)}, {{11, 13, kExt}, {13, 13}}},
        {"Backspace, Tab, Escape",
         kPlain,
         {Key(EventKind::kKeyDown, 8), Key(EventKind::kKeyDown, 9), Key(EventKind::kKeyDown, 27)},
         {{11, 8}, {13, 8}, {11, 9}, {13, 9}, {11, 27}, {13, 27}}},
        {"letters type nothing by themselves", kPlain, {Key(EventKind::kKeyDown, 'A')}, {{11, 'A'}}},
        {"e acute in 8-bit mode", kPlain, {Text("\xC3\xA9")}, {{13, 0xE9}}},
        {"euro in 8-bit mode", kPlain, {Text("\xE2\x82\xAC")}, {{13, 0x80}}},
        {"U+1F600 in utf8mode", kUtf8, {Text("\xF0\x9F\x98\x80")}, {{14, 0x1F600}}},
        {"U+1F600 in 8-bit mode", kPlain, {Text("\xF0\x9F\x98\x80")}, {{2}}},
        {"one character per call", kUtf8, {Text("ab\xC3\xA9")}, {{14, 'a'}, {14, 'b'}, {14, 0xE9}}},
        {"invalid UTF-8 and controls dropped", kPlain, {Text("a\xFF\x01" "b\x7F")}, {{13, 'a'}, {13, 'b'}}},
        {"nothing left of the text", kPlain, {Text("\xFF\x1B")}, {{2}}},
        {"wheel forward", kPlain, {Wheel(0, 1, kShift)}, {{6, 6, kShift}}},
        {"wheel back", kPlain, {Wheel(0, -3, kCtrl)}, {{6, 7, kCtrl}}},
        {"wheel zero", kPlain, {Wheel(0, 0)}, {{6, 7}}},
        {"wheel sideways", kPlain, {Wheel(2, 0)}, {{2}}},
        {"wheel sideways and forward", kPlain, {Wheel(2, 1)}, {{6, 6}}},
        {"extra buttons",
         kPlain,
         {ButtonEvent(EventKind::kButtonDown, Button::kExtra1, kShift), ButtonEvent(EventKind::kButtonUp, Button::kExtra1),
          ButtonEvent(EventKind::kButtonDown, Button::kExtra2), ButtonEvent(EventKind::kButtonUp, Button::kExtra2)},
         {{6, 4}, {2}, {6, 5}, {2}}},
        {"left button",
         kPlain,
         {ButtonEvent(EventKind::kButtonDown, Button::kLeft, kShift | kCtrl | kAlt),
          ButtonEvent(EventKind::kButtonUp, Button::kLeft, kShift)},
         {{5, 0, kShift | kCtrl}, {7}}},
        {"right and middle buttons",
         kPlain,
         {ButtonEvent(EventKind::kButtonDown, Button::kRight, kCtrl), ButtonEvent(EventKind::kButtonUp, Button::kRight, kCtrl),
          ButtonEvent(EventKind::kButtonDown, Button::kMiddle, kShift), ButtonEvent(EventKind::kButtonUp, Button::kMiddle)},
         {{6, 1, kCtrl}, {6, 0}, {6, 3, kShift}, {6, 2}}},
        {"unknown button", kPlain, {ButtonEvent(EventKind::kButtonDown, Button::kUnknown)}, {{2}}},
        {"quit", kPlain, {Native(EventKind::kQuit)}, {{4}}},
        {"close", kPlain, {Native(EventKind::kClose)}, {{2}, {3}}},
        {"expose", kPlain, {Native(EventKind::kExposed)}, {{15}, {15}}},
        {"mouse enter and others", kPlain, {Native(EventKind::kMouseEnter), Native(EventKind::kOther)}, {{2}, {2}}},
    };
    // mDisplay is not rebuilt by Make, so its full-screen flag is reset for every case. Otherwise
    // an earlier Alt+Enter case would change the parameter a later one expects.
    for (const TranslationCase& c : cases) {
        mDisplay.fullScreen = false;
        Make(SetupFor(c.mode));
        for (const NativeEvent& record : c.records) mWindow->Queue(record);
        EXPECT_EQ(UntilIdle(), c.events) << c.name;
    }
}

// Two Alt+Enter presses in a plain game toggle the display twice, reporting 1 then 0. With -pq=
// the data reports full screen while the display itself is never switched.
TEST_F(TranslationTest, AltEnterSwitchesTheDisplayOrAsksTheHost) {
    Make();
    mWindow->Queue(Key(EventKind::kKeyDown, 13, kAlt));
    mWindow->Queue(Key(EventKind::kKeyDown, 13, kAlt));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{19, 1}, {19, 0}}));
    EXPECT_EQ(mDisplay.fullScreenSwitches, 2);

    mDisplay.fullScreenSwitches = 0;
    Make(SetupFor(kPortal));
    mWindow->Queue(Key(EventKind::kKeyDown, 13, kAlt));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{19, 0}}));
    EXPECT_TRUE(mData->IsFullScreen()) << "the host was asked for full screen";
    EXPECT_FALSE(mDisplay.fullScreen) << "the display stays windowed";
}

// ToggleStatsOverlay flips the overlay and returns its new state. The first call yields `before`,
// the pump's Alt+F1 flips the overlay back, and the third call flips it to `before` again.
TEST_F(TranslationTest, AltF1TogglesTheStatisticsOverlay) {
    Make();
    bool before = TRenderer::GetInstance()->ToggleStatsOverlay();
    mWindow->Queue(Key(EventKind::kKeyDown, 0x70, kAlt));
    UntilIdle();
    // Without the pump's toggle this third one would report !before.
    EXPECT_EQ(TRenderer::GetInstance()->ToggleStatsOverlay(), before);
    // The renderer instance is destroyed so the overlay state set here does not carry into later
    // tests.
    TRenderer::DestroyInstance();
}

// The display's cursor wins over the record's own position. 70000 does not fit 16 signed bits and
// comes out as 70000 - 65536 = 4464, while -5 passes unchanged.
TEST_F(TranslationTest, MouseEventsCarryTheDisplayCursorAs16Bits) {
    Make();
    mDisplay.mouse = TPoint(70000, -5);
    mWindow->Queue(Move(1, 2));
    TPlatformEvent event = Next();
    EXPECT_EQ(event.type, TPlatformEvent::kMouseMove);
    EXPECT_EQ(event.x, 70000 - 65536);
    EXPECT_EQ(event.y, -5);
    EXPECT_EQ(mDisplay.mouseMoves, 1);

    // Without a display mouse the window's own pointer fields are read instead of the record's
    // coordinates.
    mDisplay.hasMouse = false;
    mWindow->pointerX = 33;
    mWindow->pointerY = 44;
    mWindow->Queue(ButtonEvent(EventKind::kButtonDown, Button::kLeft));
    event = Next();
    EXPECT_EQ(event.x, 33) << "without a display position the pointer counts";
    EXPECT_EQ(event.y, 44);
}

// The window's pixels are not the display's when a full screen is scaled.
TEST_F(TranslationTest, AMoveIntoTheWindowCarriesTheDisplaysPositionAtOnce) {
    Make();
    mDisplay.hasMouse = false;
    mDisplay.mouse = TPoint(200, 150);
    mWindow->Queue(Move(400, 300));
    TPlatformEvent event = Next();
    EXPECT_EQ(event.type, TPlatformEvent::kMouseMove);
    EXPECT_EQ(event.x, 200);
    EXPECT_EQ(event.y, 150);
}

// An embedded game is used so that the focus request on a click can be counted. A focus loss while
// captured yields one mouse cancel at 0,0 and releases the capture.
TEST_F(TranslationTest, ButtonsCaptureTheMouseUntilReleasedOrFocusIsLost) {
    Make(SetupFor(kEmbedded));
    mWindow->Queue(ButtonEvent(EventKind::kButtonDown, Button::kRight));
    Next();
    EXPECT_TRUE(mWindow->captured);
    EXPECT_EQ(mWindow->focusRequests, 1) << "an embedded game takes the focus on a click";
    mWindow->Queue(Wheel(0, 1));
    Next();
    EXPECT_TRUE(mWindow->captured) << "the wheel leaves the capture alone";

    mWindow->Queue(Native(EventKind::kFocusLost));
    TPlatformEvent cancel = Next();
    EXPECT_EQ(cancel.type, TPlatformEvent::kMouseCancel);
    EXPECT_EQ(cancel.x, 0);
    EXPECT_EQ(cancel.y, 0);
    EXPECT_FALSE(mWindow->captured);

    // A down followed by an up releases the capture, so the later focus loss has nothing to
    // cancel.
    mWindow->Queue(ButtonEvent(EventKind::kButtonDown, Button::kLeft));
    mWindow->Queue(ButtonEvent(EventKind::kButtonUp, Button::kLeft));
    UntilIdle();
    EXPECT_FALSE(mWindow->captured);
    mWindow->Queue(Native(EventKind::kFocusLost));
    EXPECT_NE(UntilIdle(), (std::vector<Seen>{{9}})) << "no cancel without a capture";
}

// PostQuit jumps ahead of the key record already queued on the window.
TEST_F(TranslationTest, QuitComesFromPostQuitBeforeWaitingRecords) {
    Make();
    mWindow->Queue(Key(EventKind::kKeyDown, 'A'));
    mData->PostQuit();
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{4}, {11, 'A'}}));
}

// Setting the window's loss string makes the pump quit before the waiting key. The second
// UntilIdle shows the loss is reported only once, and the log line is checked to appear exactly
// once.
TEST_F(TranslationTest, ALostWindowBecomesOneQuitWithALogLine) {
    TestLog log;
    Make();
    mWindow->Queue(Key(EventKind::kKeyDown, 'A'));
    mWindow->loss = "X error 3 on request 3 for resource 0x200006";
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{4}, {11, 'A'}}));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{})) << "one quit only";
    EXPECT_EQ(log.Count("The window system lost the game's window (X error 3 on request 3 for resource 0x200006)"), 1u);
}

// Helpers that set the fake timer to a given time before each action. Down and up return only the
// type of the next event, so a dropped click shows as 2.
class ClickGateTest : public PumpTest {
protected:
    // Focus gained with the pointer inside at the given time.
    void ActivateAt(uint32_t time, bool pointerInside = true) {
        At(time);
        mData->HandleWindowEvent(FocusGained(pointerInside));
    }

    int32_t DownAt(uint32_t time, Button button = Button::kLeft) {
        At(time);
        mWindow->Queue(ButtonEvent(EventKind::kButtonDown, button));
        return Next().type;
    }

    int32_t UpAt(uint32_t time) {
        At(time);
        mWindow->Queue(ButtonEvent(EventKind::kButtonUp, Button::kLeft));
        return Next().type;
    }
};

// Activation at 1000 drops downs of either button up to 1399 and lets a down through at 1400, so
// the gate covers the 400 ms starting at the activation. An up at 2010 ends the gate early, so the
// down at 2020 passes.
TEST_F(ClickGateTest, DropsDownsWithin400MsOfAnActivatingClick) {
    Make();
    ActivateAt(1000);
    EXPECT_EQ(DownAt(1399), 2);
    EXPECT_EQ(DownAt(1399, Button::kRight), 2);
    EXPECT_EQ(DownAt(1400), 5);

    ActivateAt(2000);
    EXPECT_EQ(UpAt(2010), 7) << "an up ends the activation mark first";
    EXPECT_EQ(DownAt(2020), 5);
}

// A wheel 100 ms after the activation is dropped just like a button down.
TEST_F(ClickGateTest, WheelsAreGatedToo) {
    Make();
    ActivateAt(1000);
    At(1100);
    mWindow->Queue(Wheel(0, 1));
    EXPECT_EQ(Next().type, 2);
}

// Neither a focus gain with the pointer outside nor one in an embedded game starts the gate, so a
// down 1 ms later passes.
TEST_F(ClickGateTest, MarksOnlyActivationsWithThePointerInsideAndNotEmbedded) {
    Make();
    ActivateAt(1000, false);
    EXPECT_EQ(DownAt(1001), 5);

    Make(SetupFor(kEmbedded));
    ActivateAt(1000);
    EXPECT_EQ(DownAt(1001), 5);
}

// The gate measures elapsed time by unsigned subtraction. 0x90 minus 0xFFFFFF00 wraps to 256 + 144
// = 400, which is just past the gate.
TEST_F(ClickGateTest, IsRightAcrossTheTimerWrap) {
    Make();
    ActivateAt(0xFFFFFF00u);
    EXPECT_EQ(DownAt(0xFFFFFF10u), 2) << "16 ms later, before the wrap";
    EXPECT_EQ(DownAt(0x8Eu), 2) << "399 ms later, after the wrap";
    EXPECT_EQ(DownAt(0x90u), 5) << "400 ms later";
}

// A local window manager supplies the movie flags the pump reads. While a movie is shown, a down 1
// ms after activation passes. While movie input is set, downs, ups and wheels all yield 2 until it
// is cleared again.
TEST_F(ClickGateTest, AMovieLiftsTheGateAndBlockedInputDropsEverything) {
    NoFrameServices services;
    TWindowManager manager(services);
    Make();
    ActivateAt(1000);
    manager.SetMovieShown(true);
    EXPECT_EQ(DownAt(1001), 5);
    manager.SetMovieShown(false);

    manager.SetMovieInput(true);
    EXPECT_EQ(DownAt(5000), 2);
    EXPECT_EQ(UpAt(5001), 2);
    At(5002);
    mWindow->Queue(Wheel(0, -1));
    EXPECT_EQ(Next().type, 2);
    manager.SetMovieInput(false);
    EXPECT_EQ(DownAt(5003), 5);
}

class ActivationTest : public PumpTest {};

// A minimize and a restore that both arrive before the next pump call report nothing, and the
// sound stays active.
TEST_F(ActivationTest, MinimizeAndRestoreBeforeTheNextCallCancelOut) {
    Make();
    mData->HandleWindowEvent(Native(EventKind::kMinimized));
    mData->HandleWindowEvent(Native(EventKind::kRestored));
    EXPECT_EQ(UntilIdle(), std::vector<Seen>{});
    EXPECT_TRUE(mSound.IsActive());
}

// A minimize alone reports 18 with 0, deactivates the display once, and stops the sound. The
// restore reports 18 with 1 without another deactivation.
TEST_F(ActivationTest, MinimizeAloneReportsInactiveAndTellsTheDisplay) {
    Make();
    mData->HandleWindowEvent(Native(EventKind::kMinimized));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{18, 0}}));
    EXPECT_EQ(mDisplay.deactivations, 1);
    EXPECT_TRUE(mData->IsMinimized());
    EXPECT_FALSE(mData->IsActive());
    EXPECT_FALSE(mSound.IsActive());
    mData->HandleWindowEvent(Native(EventKind::kRestored));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{18, 1}}));
    EXPECT_EQ(mDisplay.deactivations, 1);
}

// A focus loss and a focus gain before the next call net out to a single 18 with 1.
TEST_F(ActivationTest, FocusOutAndInGiveOneActivation) {
    Make();
    mData->HandleWindowEvent(Native(EventKind::kFocusLost));
    mData->HandleWindowEvent(FocusGained(false));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{18, 1}}));
    EXPECT_TRUE(mSound.IsActive());
}

// A queued focus loss yields its own type 2 and then two 18-with-0 reports. A second loss changes
// nothing and so adds no reports.
TEST_F(ActivationTest, FocusOutReportsBothChanges) {
    Make();
    mWindow->Queue(Native(EventKind::kFocusLost));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{2}, {18, 0}, {18, 0}}));
    EXPECT_FALSE(mSound.IsActive());
    mWindow->Queue(Native(EventKind::kFocusLost));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{2}})) << "no change, no report";
}

// With the display full screen, losing focus marks the data minimized, and a later focus gain
// clears it.
TEST_F(ActivationTest, FocusLostInFullScreenCountsAsMinimized) {
    Make();
    mDisplay.fullScreen = true;
    mData->HandleWindowEvent(Native(EventKind::kFocusLost));
    EXPECT_TRUE(mData->IsMinimized());
    mData->HandleWindowEvent(FocusGained(false));
    EXPECT_FALSE(mData->IsMinimized());
}

class PendingTest : public PumpTest {};

// While the display is not ready and the game is active, each pump call tries a restore: two calls
// make two restores. Once minimized, no restore is tried, and queued records are still read.
TEST_F(PendingTest, ALostDisplayIsRestoredWhileActive) {
    Make();
    mDisplay.ready = false;
    EXPECT_EQ(Next().type, 2);
    EXPECT_EQ(Next().type, 2);
    EXPECT_EQ(mDisplay.restores, 2);

    mData->HandleWindowEvent(Native(EventKind::kMinimized));
    EXPECT_EQ(Next().type, 18);
    mWindow->Queue(Key(EventKind::kKeyDown, 'A'));
    EXPECT_EQ(Next().type, 11) << "a minimized window reads its messages";
    EXPECT_EQ(mDisplay.restores, 2);
}

// A quit waiting on the window comes before both the waiting key and the restore. PostQuit in a
// fresh build does the same, and no restore is made on either path.
TEST_F(PendingTest, AWaitingQuitGoesBeforeTheRestore) {
    Make();
    mDisplay.ready = false;
    mWindow->Queue(Key(EventKind::kKeyDown, 'A'));
    mWindow->Queue(Native(EventKind::kQuit));
    EXPECT_EQ(Next().type, 4);
    Make();
    mData->PostQuit();
    EXPECT_EQ(Next().type, 4);
    EXPECT_EQ(mDisplay.restores, 0);
}

// The display of a lost window cannot come back: restoring it would keep
// the pump from ever reading the loss.
TEST_F(PendingTest, ALostWindowQuitsInsteadOfRestoringItsDisplay) {
    // A lost window with an unready display gives a quit, no restore, and one log line.
    TestLog log;
    Make();
    mDisplay.ready = false;
    mWindow->loss = "the window was destroyed by another program";
    EXPECT_EQ(Next().type, 4);
    EXPECT_EQ(mDisplay.restores, 0);
    EXPECT_EQ(log.Count("The window system lost the game's window (the window was destroyed by another program)"), 1u);
}

// A display notice, a close, an expose and a focus loss arrive in that order. Their reports come
// out as 18/0, 17, 15, 18/0, then 3, each exactly once.
TEST_F(PendingTest, ReportsInOrderAndOnce) {
    Make();
    mData->RaiseDisplayNotice();
    mData->HandleWindowEvent(Native(EventKind::kClose));
    mData->HandleWindowEvent(Native(EventKind::kExposed));
    mData->HandleWindowEvent(Native(EventKind::kFocusLost));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{18, 0}, {17}, {15}, {18, 0}, {3}}));
}

// An expose while minimized does not restore the unready display. After the restore, the next call
// reports 18 once the display is ready.
TEST_F(PendingTest, ARedrawRestoresALostDisplay) {
    Make();
    mData->HandleWindowEvent(Native(EventKind::kMinimized));
    EXPECT_EQ(Next().type, 18);
    mDisplay.ready = false;
    mData->HandleWindowEvent(Native(EventKind::kExposed));
    EXPECT_EQ(Next().type, 15);
    EXPECT_EQ(mDisplay.restores, 0) << "not while minimized";
    mData->HandleWindowEvent(Native(EventKind::kRestored));
    mDisplay.ready = true;
    EXPECT_EQ(Next().type, 18);
}

// Counts the invalidations; the rest of the window tree is not there.
class InvalidationCounter : public TWindowManagerLink {
public:
    // Both invalidation forms count toward the total. Every other link call does nothing or
    // returns null or false.
    void Invalidate() override { ++invalidations; }
    void InvalidateRect(const TRect&) override { ++invalidations; }
    void SetFocus(TWindow*) override {}
    TWindow* GetRootWindow() const override { return nullptr; }
    TWindow* GetTopModal() const override { return nullptr; }
    void PostMessage(TMessage*) override {}
    void QueueScriptMessage(TMessage*) override {}
    TScript* GetScript() const override { return nullptr; }
    void DestroyWindowDeferred(TWindow*) override {}
    void OnWindowDestroyed(TWindow*) override {}
    bool OfferToEventHook(TWindow*, const TPoint&) override { return false; }

    int invalidations = 0;
};

// The counter link is installed before Make and removed before the check, so only the one expose's
// invalidation is counted.
TEST_F(PendingTest, ExposeInvalidatesTheScreen) {
    InvalidationCounter counter;
    SetWindowManagerLink(&counter);
    Make();
    mWindow->Queue(Native(EventKind::kExposed));
    UntilIdle();
    SetWindowManagerLink(nullptr);
    EXPECT_EQ(counter.invalidations, 1);
}

class HoverTest : public PumpTest {};

// A move at time 0 yields 8. At 399 only type 1 comes, and at 400 a hover arrives carrying 100,50
// rather than the move's 10,10. The tracker then starts again, so the next hover waits until 800.
TEST_F(HoverTest, HoversAfter400MsAndStartsAgain) {
    Make();
    mWindow->Queue(Move(10, 10));
    EXPECT_EQ(Next().type, 8);
    At(399);
    EXPECT_EQ(Next().type, 1);
    At(400);
    TPlatformEvent hover = Next();
    EXPECT_EQ(hover.type, 10);
    EXPECT_EQ(hover.x, 100);
    EXPECT_EQ(hover.y, 50);
    At(799);
    EXPECT_EQ(Next().type, 1);
    At(800);
    EXPECT_EQ(Next().type, 10);
}

// A move of 2 pixels (12,8 against 10,10) keeps the anchor, so the hover still comes at 400. A
// move of 3 pixels in x at 1000 re-anchors, so the next hover waits until 1400.
TEST_F(HoverTest, AMoveOutOfTheBoxStartsAgain) {
    Make();
    mWindow->Queue(Move(10, 10));
    Next();
    At(200);
    mWindow->Queue(Move(12, 8));
    Next();
    At(400);
    EXPECT_EQ(Next().type, 10) << "two pixels stay in the box";

    At(1000);
    mWindow->Queue(Move(13, 8));
    Next();
    At(1399);
    EXPECT_EQ(Next().type, 1) << "three pixels re-anchor";
    At(1400);
    EXPECT_EQ(Next().type, 10);
}

// The hover clock also subtracts unsigned. From 0xFFFFFF00 to 0x10 ahead is 16 ms, which is too
// early, while 0x90 is 400 ms after the wrap, which is on time.
TEST_F(HoverTest, IsRightAcrossTheTimerWrap) {
    Make();
    At(0xFFFFFF00u);
    mWindow->Queue(Move(10, 10));
    Next();
    At(0xFFFFFF10u);
    EXPECT_EQ(Next().type, 1);
    At(0x90u);
    EXPECT_EQ(Next().type, 10);
}

// An expose or a mouse leave after a move cancels the pending hover, so no hover comes even at
// 1000 or 3000.
TEST_F(HoverTest, ExposeAndLeaveStopIt) {
    Make();
    mWindow->Queue(Move(10, 10));
    Next();
    mWindow->Queue(Native(EventKind::kExposed));
    Next();
    At(1000);
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{15}})) << "the dispatched expose, no hover";

    mWindow->Queue(Move(10, 10));
    Next();
    mWindow->Queue(Native(EventKind::kMouseLeave));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{2}, {9}}));
    At(3000);
    EXPECT_EQ(UntilIdle(), std::vector<Seen>{});
}

// A leave with no earlier move yields only 2 and tells the display nothing. After a move, the
// first leave adds a 9 and one display leave, but a second leave does neither.
TEST_F(HoverTest, NoLeaveWithoutAMove) {
    Make();
    mWindow->Queue(Native(EventKind::kMouseLeave));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{2}}));
    EXPECT_EQ(mDisplay.mouseLeaves, 0);

    mWindow->Queue(Move(5, 5));
    mWindow->Queue(Native(EventKind::kMouseLeave));
    mWindow->Queue(Native(EventKind::kMouseLeave));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{8}, {2}, {9}, {2}}));
    EXPECT_EQ(mDisplay.mouseLeaves, 1);
}

// Counts each run through the caller's int, which must outlive the task. DoTask returns true.
class CountingTask : public TTask {
public:
    explicit CountingTask(int& runs) : mRuns(runs) {}
    bool DoTask() override {
        ++mRuns;
        return true;
    }

private:
    int& mRuns;
};

class IdleTest : public PumpTest {};

// A single pump call with only a plain task yields an idle event with param 0, runs the task once,
// and sleeps 1 ms.
TEST_F(IdleTest, UpdatesSoundRunsTasksAndWaits) {
    Make();
    int runs = 0;
    mData->GetTaskList().Add(new CountingTask(runs));
    TPlatformEvent event = Next();
    EXPECT_EQ(event.type, TPlatformEvent::kIdle);
    EXPECT_EQ(event.param, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Sleeps(), std::vector<uint32_t>{1});
}

// An animation task first due after `delay` ms. Animate returns true and does no work, so only its
// due time matters.
class DueTask : public TAnimTask {
public:
    explicit DueTask(int32_t delay) { Start(delay, true, true, false); }
    bool Animate() override { return true; }
};

// At rest the tick sleeps until the next due work, at most a frame's time.
TEST_F(IdleTest, WaitsUntilTheNextDueWorkAtMostAFrame) {
    // Each case arranges the fresh data, window and timer, then states the one sleep the idle tick
    // should take. With nothing due the sleep is capped at 12 ms.
    struct Case {
        const char* what;
        std::function<void(TPlatformData& data, window::ScriptedWindow& window, os::FakeTimer& timer)> arrange;
        uint32_t wait;
    };
    const Case cases[] = {
        {"nothing to do", [](TPlatformData&, window::ScriptedWindow&, os::FakeTimer&) {}, 12},
        {"a task due in 5 ms",
         [](TPlatformData& data, window::ScriptedWindow&, os::FakeTimer&) { data.GetTaskList().Add(new DueTask(5)); }, 5},
        {"a task due in 40 ms",
         [](TPlatformData& data, window::ScriptedWindow&, os::FakeTimer&) { data.GetTaskList().Add(new DueTask(40)); },
         12},
        {"a hover due in 3 ms",
         [this](TPlatformData&, window::ScriptedWindow& window, os::FakeTimer& timer) {
             window.Queue(Move(100, 50));
             EXPECT_EQ(Next().type, TPlatformEvent::kMouseMove);
             timer.Advance(THoverTracker::kHoverTime - 3);
         },
         3},
        {"tasks due in 5 and 9 ms, waited for together",
         [](TPlatformData& data, window::ScriptedWindow&, os::FakeTimer&) {
             data.GetTaskList().Add(new DueTask(5));
             data.GetTaskList().Add(new DueTask(9));
         },
         9},
        {"tasks due in 5 and 14 ms, too far apart to gather",
         [](TPlatformData& data, window::ScriptedWindow&, os::FakeTimer&) {
             data.GetTaskList().Add(new DueTask(14));
             data.GetTaskList().Add(new DueTask(5));
         },
         5},
        {"tasks due in 5 and 9 ms and a hover in 7: the hover is not put off",
         [this](TPlatformData& data, window::ScriptedWindow& window, os::FakeTimer& timer) {
             window.Queue(Move(100, 50));
             EXPECT_EQ(Next().type, TPlatformEvent::kMouseMove);
             timer.Advance(THoverTracker::kHoverTime - 7);
             data.GetTaskList().Add(new DueTask(5));
             data.GetTaskList().Add(new DueTask(9));
         },
         7},
    };
    // Make rebuilds the data for every case. Sleeps is cleared after arranging, so only the idle
    // tick's own sleep is compared.
    for (const Case& c : cases) {
        Make();
        c.arrange(*mData, *mWindow, mTimer);
        Sleeps().clear();
        EXPECT_EQ(Next().type, TPlatformEvent::kIdle) << c.what;
        EXPECT_EQ(Sleeps(), std::vector<uint32_t>{c.wait}) << c.what;
    }
}

// A step of a period, counted.
class PeriodicTask : public TAnimTask {
public:
    // Counts every step through the caller's int. Started with `period`, it comes due again each
    // period.
    PeriodicTask(int32_t period, int& steps) : mSteps(steps) { Start(period, true, true, false); }
    bool Animate() override {
        ++mSteps;
        return true;
    }

private:
    int& mSteps;
};

// A screen's steps and the game's own, of one period but started at other
// times, come to wake the game once a period (besides the ticks of the
// longest wait), and none of them steps less often for it.
TEST_F(IdleTest, StepsOfOnePeriodStartedApartWakeTheGameTogether) {
    // Four tasks of 16 ms are started 0, 3, 6 and 10 ms apart. Each idle tick advances the fake
    // timer by exactly the sleep it asked for.
    constexpr int32_t kPeriod = 16;
    constexpr uint32_t kRun = 1000;
    Make();
    std::array<int, 4> steps{};
    const int32_t startGaps[] = {0, 3, 3, 4};
    for (size_t i = 0; i < steps.size(); ++i) {
        mTimer.Advance(startGaps[i]);
        mData->GetTaskList().Add(new PeriodicTask(kPeriod, steps[i]));
    }
    int ticks = 0;
    // The run ends after 1000 ms of sleeps. Each iteration must yield idle with exactly one sleep,
    // so a tick that never sleeps fails rather than looping without end.
    for (uint32_t passed = 0; passed < kRun; passed += Sleeps().back()) {
        Sleeps().clear();
        ASSERT_EQ(Next().type, TPlatformEvent::kIdle);
        ASSERT_EQ(Sleeps().size(), 1u);
        mTimer.Advance(Sleeps().back());
        ++ticks;
    }
    // 1000 / 16 = 62 periods. This allows at most 2 * 63 = 126 ticks, and each task must have
    // stepped at least 60 times.
    int periods = static_cast<int>(kRun) / kPeriod;
    EXPECT_LE(ticks, 2 * (periods + 1)) << "a tick for the steps and one at the longest wait, each period";
    for (int count : steps) EXPECT_GE(count, periods - 2);
}

// A window that input wakes waits until the next due work however far off,
// and for input alone when nothing is due; a game with a host, whose records
// no wait watches, and a sleep keep the short bound.
TEST_F(IdleTest, AWindowWaitsUntilTheNextDueWorkHoweverFar) {
    // A connected socket gives a real descriptor to pass as the host handle.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    struct Case {
        const char* what;
        bool canWait;
        host::Handle host;
        int32_t taskDue;  // 0: no task
        std::vector<uint32_t> waits;
        std::vector<uint32_t> sleeps;
    };
    // With nothing due, a window that can wait waits for kNeverDue, that is, for input alone.
    const uint32_t kForInput = TTask::kNeverDue;
    const Case cases[] = {
        {"nothing due", true, host::kNoWindow, 0, {kForInput}, {}},
        {"a task due in 5 ms", true, host::kNoWindow, 5, {5}, {}},
        {"a task due in 400 ms", true, host::kNoWindow, 400, {400}, {}},
        {"a host, nothing due", true, ends[0], 0, {12}, {}},
        {"a host, a task due in 5 ms", true, ends[0], 5, {5}, {}},
        {"no wait, a task due in 400 ms", false, host::kNoWindow, 400, {}, {12}},
    };
    // canWait controls whether the window waits or the game sleeps. The waits and sleeps vectors
    // show which one happened and for how long.
    for (const Case& c : cases) {
        TPlatformSetup setup;
        setup.externalParent = c.host;
        Make(setup);
        mWindow->canWait = c.canWait;
        if (c.taskDue > 0) mData->GetTaskList().Add(new DueTask(c.taskDue));
        Sleeps().clear();
        EXPECT_EQ(Next().type, TPlatformEvent::kIdle) << c.what;
        EXPECT_EQ(mWindow->waits, c.waits) << c.what;
        EXPECT_EQ(Sleeps(), c.sleeps) << c.what;
    }
    // The platform data is destroyed before the descriptors it was handed are closed.
    mData.reset();
    close(ends[0]);
    close(ends[1]);
}

// Steps of several periods: the loop wakes once for each time something is
// due, never between, and every step still runs when due.
TEST_F(IdleTest, AWaitingWindowWakesOnlyForDueStepsAndMissesNone) {
    // Tasks of 16, 48 and 240 ms run for 2000 ms. The timer advances by each recorded wait, and
    // every wait must be at least 1 ms, so time always moves forward.
    constexpr uint32_t kRun = 2000;
    const int32_t kPeriods[] = {16, 48, 240};
    Make();
    mWindow->canWait = true;
    std::array<int, 3> steps{};
    for (size_t i = 0; i < steps.size(); ++i) mData->GetTaskList().Add(new PeriodicTask(kPeriods[i], steps[i]));
    int ticks = 0;
    for (uint32_t passed = 0; passed < kRun; passed += mWindow->waits.back()) {
        mWindow->waits.clear();
        ASSERT_EQ(Next().type, TPlatformEvent::kIdle);
        ASSERT_EQ(mWindow->waits.size(), 1u);
        ASSERT_GE(mWindow->waits.back(), 1u);
        mTimer.Advance(mWindow->waits.back());
        ++ticks;
    }
    // The longer periods' steps fall on the 16 ms ones: one wake each 16 ms.
    EXPECT_LE(ticks, static_cast<int>(kRun) / 16 + 2);
    // Each task must step at least once per whole period less one: at least 124, 40 and 7 steps.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_GE(steps[i], static_cast<int>(kRun) / kPeriods[i] - 1) << kPeriods[i];
}

// With no display link or sound manager, the window's pointer supplies positions. A focus loss
// still reports twice, and full screen can neither be on nor be set.
TEST_F(IdleTest, WorksWithoutDisplayOrSound) {
    Make();
    mData->SetDisplayLink(nullptr);
    SetSoundManager(nullptr);
    mWindow->Queue(Move(7, 1));
    TPlatformEvent event = Next();
    EXPECT_EQ(event.x, 7) << "the window's pointer";
    mData->HandleWindowEvent(Native(EventKind::kFocusLost));
    EXPECT_EQ(UntilIdle(), (std::vector<Seen>{{18, 0}, {18, 0}}));
    EXPECT_FALSE(mData->IsFullScreen());
    EXPECT_FALSE(mData->SetFullScreen(true));
}

}  // namespace
}  // namespace pumptest
