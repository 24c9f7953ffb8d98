/*
 * Tests TModalWindow: hot key normalizing and dispatch to named buttons, Return and Escape routed
 * to default and cancel buttons, close messages, remembered focus windows, and the kFullSize flag
 * a modal derives from its children. Most tests use ModalWindowTest, which pushes a RecordingModal
 * named "dialog" and then clears the shared journal. Each test therefore starts with the stack
 * "dialog _screen_", and the journal holds only what the test itself caused. Recording windows
 * write the messages, characters and draws they receive into that journal, and tests compare its
 * joined text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/windows/windowstyle.h"
#include "tests/support/luatesting.h"
#include "notinglistener.h"
#include "windowmanagertesting.h"

namespace {

// Modifier flags of key events.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;

// Modifier words may come in any case, and "control" is taken as "ctrl"; the output always orders
// them shift then ctrl, then uppercases the key. An "@" prefix drops every modifier ("@shift-q"
// becomes "@Q"). A lone "@" and the empty string come back unchanged.
TEST(ModalWindowKeys, NormalizeHotKeyOrdersModifiersAndUpperCasesTheKey) {
    const struct {
        const char* key;
        const char* normalized;
    } cases[] = {
        {"Ctrl-Shift-s", "shift-ctrl-S"},
        {"shift-control-S", "shift-ctrl-S"},
        {"alt-f", "alt-F"},
        {"x", "X"},
        {"@q", "@Q"},
        {"@shift-q", "@Q"},
        {"@", "@"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Streaming the input key names the failing case in the message.
        EXPECT_STREQ(TModalWindow::NormalizeHotKey(c.key).c_str(), c.normalized) << c.key;
    }
}

// The flags must equal exactly these three bits. IsA holds for the class and its base but not the
// other way round, and the class registry can build a modal from its ClassId alone.
TEST(ModalWindowKeys, ModalWindowsAreFocusableModalWindowsOfTheirOwnClass) {
    TModalWindow modal;
    EXPECT_EQ(modal.GetFlags(), TWindow::kVisible | TWindow::kModal | TWindow::kFocusable);
    EXPECT_STREQ(modal.GetClassName(), "TModalWindow");
    EXPECT_TRUE(modal.IsA(TModalWindow::ClassId()));
    EXPECT_TRUE(modal.IsA(TWindow::ClassId()));
    EXPECT_FALSE(TWindow().IsA(TModalWindow::ClassId()));
    std::unique_ptr<TWindow> created(CreateWindowOfClass(TModalWindow::ClassId()));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetClassName(), "TModalWindow");
}

// PostInit, even with a style built from a null description, sizes the modal to its children's
// bounding box. Here the child at (20, 10) of size 280x190 ends at (300, 200), and the modal's
// origin stays at 0, 0.
TEST(ModalWindowLayout, AModalGrowsToItsChildrenWithoutBeingAskedToFit) {
    TModalWindow modal;
    auto* child = new TWindow();
    child->SetPosition(20, 10);
    child->SetSize(280, 190);
    modal.AddChild(child, false);
    TWindowStyle noDescription(nullptr);
    modal.PostInit(noDescription);
    EXPECT_EQ(modal.GetRect(), TRect(0, 0, 300, 200));
}

class ModalWindowTest : public WindowManagerTest {
protected:
    // Pushing goes through the base fixture's manager, so the base SetUp must run first.
    void SetUp() override {
        WindowManagerTest::SetUp();
        dialog = Push("dialog");
        // Clearing drops the entries the push itself wrote, so expected journal strings start
        // empty.
        journal.entries.clear();
    }
    // kindBits are the button kind flags, such as TWindow::kDefaultButton or kCancelButton; the
    // default of 0 makes a plain button.
    FakeButton* AddButton(TWindow* parent, const char* name, uint32_t kindBits = 0) {
        auto* button = new FakeButton(name, kindBits);
        parent->AddChild(button, false);
        return button;
    }
    // Calls OnKeyDown on the dialog directly rather than through the manager, and returns whether
    // the dialog took the key.
    bool Key(int key, int modifiers) {
        return dialog->OnKeyDown(key, modifiers);
    }

    RecordingModal* dialog = nullptr;
};

// An exact hot key such as "alt-F" fires only when the held modifiers equal its own. Alt plus Ctrl
// or Shift misses, and a missed key returns false. An "@" key fires with any modifiers, but the
// exact mapping still wins when exactly Alt is held.
TEST_F(ModalWindowTest, ExactHotKeysWinAndAtSignKeysFireWithAnyModifiers) {
    FakeButton* file = AddButton(dialog, "file");
    FakeButton* find = AddButton(dialog, "find");
    dialog->AddHotKey("alt-F", "file");
    const struct {
        int modifiers;
        int fileClicks;
    } exactOnly[] = {{kAlt, 1}, {0, 0}, {kCtrl | kAlt, 0}, {kShift | kAlt, 0}};
    for (const auto& c : exactOnly) {
        SCOPED_TRACE(c.modifiers);
        file->clicks = 0;
        // The return value must match whether the button was clicked, so a key that presses
        // nothing is reported as not handled.
        EXPECT_EQ(Key('F', c.modifiers), c.fileClicks == 1);
        EXPECT_EQ(file->clicks, c.fileClicks);
    }

    dialog->AddHotKey("@f", "find");
    for (int modifiers : {0, kShift, kCtrl | kAlt}) {
        SCOPED_TRACE(modifiers);
        find->clicks = file->clicks = 0;
        EXPECT_TRUE(Key('F', modifiers));
        EXPECT_EQ(find->clicks, 1);
        EXPECT_EQ(file->clicks, 0);
    }
    find->clicks = 0;
    EXPECT_TRUE(Key('F', kAlt));
    EXPECT_EQ(file->clicks, 1);
    EXPECT_EQ(find->clicks, 0);

    // An empty button name removes the mapping.
    dialog->AddHotKey("ALT-f", "");
    file->clicks = find->clicks = 0;
    EXPECT_TRUE(Key('F', kAlt));
    EXPECT_EQ(file->clicks, 0);
    EXPECT_EQ(find->clicks, 1);
    // 'G' has no mapping of either kind, so the key is not taken.
    EXPECT_FALSE(Key('G', 0));
}

// A key event handled by the manager reaches the top modal's hot keys, which find a button nested
// inside a panel by its name. A hot key whose name matches no button still takes the key but logs
// an error. A window of that name that is not a button is neither pressed nor moved.
TEST_F(ModalWindowTest, HotKeysReachButtonsThroughKeyEventsAndMissingButtonsAreLogged) {
    FakeButton* save = AddButton(AddButton(dialog, "panel"), "save");
    dialog->AddHotKey("ctrl-s", "save");
    dialog->AddHotKey("ctrl-q", "quit");
    manager->HandleEvent(Event(TPlatformEvent::kKeyDown, 0, 0, 'S', kCtrl));
    EXPECT_EQ(save->clicks, 1);

    TestLog log;
    EXPECT_TRUE(Key('Q', kCtrl));
    EXPECT_TRUE(log.Contains("ERROR: Hot key button not found. Button:'quit'"));
    // A window of that name that is no button is not pressed either.
    RecordingWindow* plain = Child(dialog, "plain", TRect(0, 0, 10, 10));
    dialog->AddHotKey("p", "plain");
    EXPECT_TRUE(Key('P', 0));
    EXPECT_TRUE(log.Contains("Button:'plain'"));
    // The plain window keeps its parent, so the failed lookup did not detach it.
    EXPECT_EQ(plain->GetParent(), dialog);
}

// Only letter and digit codes match character hot keys; the key codes noted in the table below
// press nothing. The last case shows that the key is read from the low byte, so a code above 0xFF
// can still reach "@a".
TEST_F(ModalWindowTest, OnlyLetterAndDigitKeysFireCharacterHotKeys) {
    FakeButton* print = AddButton(dialog, "print");
    FakeButton* add = AddButton(dialog, "add");
    FakeButton* one = AddButton(dialog, "one");
    dialog->AddHotKey("p", "print");
    dialog->AddHotKey("@a", "add");
    dialog->AddHotKey("1", "one");
    const struct {
        int key;
        FakeButton* pressed;
    } cases[] = {
        {0x70, nullptr},  // F1
        {'P', print},
        {0x61, nullptr},  // numpad 1
        {'A', add},
        {'1', one},
        {0x7B, nullptr},  // F12, "{"
        {0x141, add},     // the low byte is the key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        print->clicks = add->clicks = one->clicks = 0;
        EXPECT_EQ(Key(c.key, 0), c.pressed != nullptr);
        // Exactly the expected button gets one click, and every other button gets none.
        for (FakeButton* button : {print, add, one}) EXPECT_EQ(button->clicks, button == c.pressed ? 1 : 0);
    }
}

// Return (13) presses the default button and Escape (27) the cancel button, even when the default
// button sits inside a panel. When the default button is hidden through its parent, or its click
// is refused, the default action goes to the focus window as "msg2". A refused click still counts
// as a click. OnChar reports the character as taken in every case.
TEST_F(ModalWindowTest, EnterAndEscapePressTheVisibleDefaultAndCancelButtons) {
    struct Case {
        char character;
        bool defaultHidden;
        bool defaultTakes;
        int defaultClicks;
        int cancelClicks;
        const char* focusJournal;  // what the focus window received
    };
    const Case cases[] = {
        {13, false, true, 1, 0, ""},
        {27, false, true, 0, 1, ""},
        {13, true, true, 0, 0, "field:msg2:"},
        {13, false, false, 1, 0, "field:msg2:"},
    };
    for (const Case& c : cases) {
        // The trace reads "E" for Return or "X" for Escape, followed by "hidden" or "refused" when
        // those apply.
        SCOPED_TRACE(std::string(1, c.character == 13 ? 'E' : 'X') + (c.defaultHidden ? " hidden" : "") +
                     (c.defaultTakes ? "" : " refused"));
        RecordingModal* modal = Push("modal");
        // The buttons sit one level down, the default one behind a panel.
        RecordingWindow* panel = Child(modal, "panel", TRect(0, 0, 100, 100));
        FakeButton* ok = AddButton(panel, "ok", TWindow::kDefaultButton);
        FakeButton* cancel = AddButton(modal, "cancel", TWindow::kCancelButton);
        RecordingWindow* field = Child(modal, "field", TRect(0, 0, 10, 10));
        field->handles = true;
        // Only the panel's visible bit is cleared; the button's own flags stay set, so the button
        // is hidden only through its parent.
        if (c.defaultHidden) panel->SetFlags(panel->GetFlags() & ~TWindow::kVisible);
        ok->takesClick = c.defaultTakes;
        manager->SetFocus(field);
        journal.entries.clear();
        EXPECT_TRUE(modal->OnChar(c.character));
        EXPECT_EQ(ok->clicks, c.defaultClicks);
        EXPECT_EQ(cancel->clicks, c.cancelClicks);
        EXPECT_EQ(journal.Joined(), c.focusJournal);
        // The modal is popped so the next case pushes a fresh one, leaving "dialog" on top again.
        manager->PopTopModal();
        manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    }
}

// A window on top marked to read Return first (a tip over the screen) takes
// it before the default button under it; when it declines, or is not on
// top, or is not marked, the default button takes it as before.
TEST_F(ModalWindowTest, AWindowOnTopMarkedToReadReturnFirstTakesItBeforeTheDefaultButton) {
    struct Case {
        const char* name;
        bool marked;
        bool handles;
        bool onTop;
        int defaultClicks;
        const char* tipJournal;
    };
    const Case cases[] = {
        {"marked, takes it", true, true, true, 0, "tip:msg2:"},
        {"marked, declines", true, false, true, 1, "tip:msg2:"},
        {"not marked", false, true, true, 1, ""},
        {"marked, under another window", true, true, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingModal* modal = Push("modal");
        FakeButton* ok = AddButton(modal, "ok", TWindow::kDefaultButton);
        RecordingWindow* tip = Child(modal, "tip", TRect(0, 0, 100, 100));
        // A child added after the tip lies above it, so the tip is no longer the topmost window.
        if (!c.onTop) Child(modal, "cover", TRect(0, 0, 10, 10));
        tip->handles = c.handles;
        if (c.marked) tip->SetKind(tip->GetFlags() | TWindow::kReturnFirst);
        // No focus window is set, so the focus window's path cannot take Return in any of these
        // cases.
        manager->SetFocus(nullptr);
        journal.entries.clear();
        EXPECT_TRUE(modal->OnChar(13));
        EXPECT_EQ(ok->clicks, c.defaultClicks);
        std::string tipEntries;
        // Only entries that begin with "tip:" are kept, because the modal and its other children
        // also write to the journal.
        for (const std::string& entry : journal.entries) {
            if (entry.rfind("tip:", 0) == 0) tipEntries += entry;
        }
        EXPECT_EQ(tipEntries, c.tipJournal);
        manager->PopTopModal();
        manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    }
}

// With no focus window, Return becomes a default action on the modal itself, and OnChar reports it
// taken. Another character is journaled by the modal but returns false, so it is not consumed.
TEST_F(ModalWindowTest, WithoutAFocusWindowTheDefaultActionGoesToTheModalAndOtherCharactersPass) {
    manager->SetFocus(nullptr);
    EXPECT_TRUE(dialog->OnChar(13));
    EXPECT_FALSE(dialog->OnChar('a'));
    EXPECT_EQ(journal.Joined(), "dialog:msg2: dialog:char:a");
}

// A close message with empty text is taken without popping anything, and a generic message is not
// taken. A close message carrying a modal's id pops that modal together with every modal above it,
// which here leaves only "_screen_".
TEST_F(ModalWindowTest, CloseMessagesPopByNameOrIdAndAnEmptyTextIsSwallowed) {
    RecordingModal* popup = Push("popup");
    TMessage empty(TMessage::kCloseWindow, "", nullptr);
    EXPECT_TRUE(popup->OnMessage(&empty));
    EXPECT_EQ(Stack(), "popup dialog _screen_");
    TMessage other(TMessage::kGeneric, "popup", nullptr);
    EXPECT_FALSE(popup->OnMessage(&other));

    // A close message posted to the popup closes the modal it names.
    manager->PostMessage(new TMessage(TMessage::kCloseWindow, dialog->GetIdString(), popup));
    // PostMessage only queues the message; nothing closes until DeliverMessages runs.
    manager->DeliverMessages();
    EXPECT_EQ(Stack(), "_screen_");
}

// A modal posts one kModalClosed notice (type 6) with its id, whether it is popped or deleted
// outright. The loose modal's notice is expected first although it was deleted after the pop. So
// the popped modal's notice only comes while the redraw events are handled.
TEST_F(ModalWindowTest, DeletingAModalPostsExactlyOneClosingNoticeWithItsId) {
    std::vector<std::string> seen;
    manager->AddMessageListener(new NotingListener(seen, true));
    RecordingModal* popped = Push("popped");
    // The id is copied into a std::string because the window goes away before the comparison.
    std::string poppedId = popped->GetIdString().c_str();
    manager->PopTopModal();
    auto* loose = new TModalWindow();
    std::string looseId = loose->GetIdString().c_str();
    delete loose;
    manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    manager->HandleEvent(Event(TPlatformEvent::kRedraw));
    // The vector must hold exactly these two entries, so a second notice from either modal fails
    // the test.
    EXPECT_EQ(seen, (std::vector<std::string>{"6:" + looseId, "6:" + poppedId}));
    EXPECT_EQ(poppedId.size(), 8u);
}

// SetFocusWindow on a modal also moves the manager's focus. The modal keeps its focus window while
// a newer modal is on top, and the manager's focus returns to it when that modal is popped.
// Deleting the focus window clears the modal's memory and the manager's focus alike.
TEST_F(ModalWindowTest, TheFocusWindowIsRememberedAcrossNewerModals) {
    RecordingWindow* field = Child(dialog, "field", TRect(0, 0, 10, 10));
    dialog->SetFocusWindow(field);
    EXPECT_EQ(manager->GetFocus(), field);

    Push("popup");
    EXPECT_EQ(dialog->GetFocusWindow(), field);
    manager->PopTopModal();
    EXPECT_EQ(manager->GetFocus(), field);

    // A focus window that goes is forgotten by its modal as well.
    delete field;
    EXPECT_EQ(dialog->GetFocusWindow(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

// Giving the manager's focus to a descendant makes the nearest enclosing modal remember it. Giving
// the focus to that modal itself hands it on to the remembered window. A window under a nested
// modal is remembered only by the nested one, and clearing the focus leaves the outer modal's
// memory alone.
TEST_F(ModalWindowTest, AWindowGivenTheFocusIsRememberedByItsOwnModal) {
    RecordingWindow* panel = Child(dialog, "panel", TRect(0, 0, 100, 100));
    RecordingWindow* field = Child(panel, "field", TRect(0, 0, 10, 10));
    manager->SetFocus(field);
    EXPECT_EQ(dialog->GetFocusWindow(), field);
    // A click that gives the focus to the modal itself hands it back.
    manager->SetFocus(dialog);
    EXPECT_EQ(manager->GetFocus(), field);

    // A window of a modal nested inside belongs to that one.
    auto* inner = new RecordingModal("inner", &journal, TRect(0, 0, 50, 50));
    panel->AddChild(inner, false);
    RecordingWindow* innerField = Child(inner, "inner_field", TRect(0, 0, 10, 10));
    manager->SetFocus(innerField);
    EXPECT_EQ(inner->GetFocusWindow(), innerField);
    EXPECT_EQ(dialog->GetFocusWindow(), field);
    manager->SetFocus(nullptr);
    EXPECT_EQ(dialog->GetFocusWindow(), field);
}

// A modal carries kFullSize only while some direct or deeper child is flagged kFullSize and covers
// the whole 800x600 screen. A flagged 80x60 child does not count, and narrowing the cover to 700
// drops the flag until it is widened back to 800. Removing the child drops the flag as well. The
// removed cover no longer has a parent, so the test deletes it itself.
TEST_F(ModalWindowTest, FullSizeChildrenMakeTheModalCovering) {
    RecordingWindow* cover = Child(dialog, "cover", TRect(0, 0, 800, 600));
    RecordingWindow* small = Child(dialog, "small", TRect(0, 0, 80, 60));
    small->SetFlags(small->GetFlags() | TWindow::kFullSize);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kFullSize);
    cover->SetFlags(cover->GetFlags() | TWindow::kFullSize);
    EXPECT_TRUE(dialog->GetFlags() & TWindow::kFullSize);
    cover->SetSize(700, 600);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kFullSize);
    cover->SetSize(800, 600);
    EXPECT_TRUE(dialog->GetFlags() & TWindow::kFullSize);
    dialog->RemoveChild(cover);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kFullSize);
    delete cover;
}

// However a covering window's subtree leaves the modal (removed then destroyed later, deleted, or
// deleted with all siblings), the modal loses kFullSize. The screen below is then drawn again on
// the next tick. The clock moves 100 ms per pass so that each pass gets a fresh tick.
TEST_F(ModalWindowTest, ASubtreeThatLeavesTheModalTakesItsCoveringWindowsAlong) {
    enum Way { kRemove, kDelete, kDeleteChildren };
    uint32_t now = 1000;
    for (Way way : {kRemove, kDelete, kDeleteChildren}) {
        SCOPED_TRACE(way);
        RecordingWindow* panel = Child(dialog, "panel", TRect(0, 0, 800, 600));
        RecordingWindow* cover = Child(panel, "cover", TRect(0, 0, 800, 600));
        cover->SetFlags(cover->GetFlags() | TWindow::kFullSize);
        ASSERT_TRUE(dialog->GetFlags() & TWindow::kFullSize);
        if (way == kRemove) {
            dialog->RemoveChild(panel);
            manager->DestroyWindowDeferred(panel);
        } else if (way == kDelete) {
            delete panel;
        } else {
            dialog->DeleteChildren();
        }
        EXPECT_FALSE(dialog->GetFlags() & TWindow::kFullSize);
        // The screen behind the dialog is drawn again.
        journal.entries.clear();
        TickAt(now += 100);
        // The screen's draw appears before the dialog's, so the screen is no longer skipped behind
        // a covering dialog.
        EXPECT_EQ(journal.Draws(), "_screen_:draw dialog:draw");
    }
}

// A covering window under a nested modal counts toward the nested modal only. Removing the subtree
// that holds the nested modal leaves that modal flagged, while the outer dialog is not flagged.
TEST_F(ModalWindowTest, WindowsOfANestedModalStayInItsCoveringSet) {
    RecordingWindow* panel = Child(dialog, "panel", TRect(0, 0, 800, 600));
    auto* inner = new RecordingModal("inner", &journal, TRect(0, 0, 800, 600));
    panel->AddChild(inner, false);
    RecordingWindow* cover = Child(inner, "cover", TRect(0, 0, 800, 600));
    cover->SetFlags(cover->GetFlags() | TWindow::kFullSize);
    ASSERT_TRUE(inner->GetFlags() & TWindow::kFullSize);
    dialog->RemoveChild(panel);
    EXPECT_TRUE(inner->GetFlags() & TWindow::kFullSize);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kFullSize);
    delete panel;
}

}  // namespace
