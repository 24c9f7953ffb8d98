// The text window in a window manager: its description keys, labels through
// the string table, the window without a size, redraws, scrolling and links
// that press buttons, and its font size and padding set from code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "core/windows/windowscriptlink.h"
#include "core/windows/windowstyle.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/virtualfiles.h"
#include "widgets/text.h"
#include "tests/core/windows/platformtesting.h"
#include "tests/core/windows/windowmanagertesting.h"
#include "tests/support/luatesting.h"

namespace {

// Reads window descriptions and keeps the UTF-8 flag.
class StyleScript final : public TWindowScriptLink {
public:
    // Only the script and the UTF-8 flag matter to these tests; window pushes, modal changes, type
    // registrations and destruction notices are dropped.
    TScript* GetScript() override { return script; }
    void SetCurrentModal(TWindow*) override {}
    void PushWindow(TWindow*) override {}
    void PopWindow() override {}
    void OnWindowDestroyed(TWindow*) override {}
    void RegisterWindowType(const TString&, TWindowClassId) override {}
    // A queued message is deleted at once and reported as accepted, so no script handler ever
    // receives it.
    bool QueueMessage(TMessage* message, const TLuaFunction*) override {
        delete message;
        return true;
    }
    // Returns the flag as it was before the change, so a caller can put it back; SetUtf8Mode(true)
    // while off returns false and leaves the flag on.
    bool SetUtf8Mode(bool on) override {
        bool previous = utf8;
        utf8 = on;
        return previous;
    }
    bool IsUtf8Mode() const override { return utf8; }

    TScript* script = new TScript();  // owned by the task list once attached
    bool utf8 = false;
};

// A one-row string table in spreadsheet XML whose only key is greeting; the label test looks that
// key up.
const char kStrings[] =
    "<Workbook><Worksheet><Table>"
    "<Row><Cell><Data>greeting</Data></Cell><Cell><Data>Hello there</Data></Cell></Row>"
    "</Table></Worksheet></Workbook>";

class TextTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // The link is attached before any window is made, so each description MakeText runs goes
        // through windowScript's script.
        manager->AttachScript(&windowScript);
        // Subtracting one leaves the literal's terminating zero out of the memory file, so the
        // file holds only the XML.
        RegisterMemoryFile("strings.xml", kStrings, sizeof(kStrings) - 1);
        ASSERT_TRUE(strings.Load("strings.xml"));
        // Label lookups go through the platform's table; this points it at the table just loaded.
        platform.table = &strings;
        // Every window MakeText builds becomes a child of this 400 x 300 dialog.
        dialog = Push("dialog", TRect(0, 0, 400, 300));
    }
    void TearDown() override {
        // A null buffer with size 0 clears the memory file registered in SetUp before the base
        // fixture tears down.
        RegisterMemoryFile("strings.xml", nullptr, 0);
        WindowManagerTest::TearDown();
    }

    // A text window made from a description, inside the dialog.
    TText* MakeText(const std::string& description) {
        // The description is run as a Lua assignment to the global d and read back as a table; a
        // nonzero result from the script fails the check in ASSERT_RESULT.
        ASSERT_RESULT(windowScript.script->DoLuaString(("d = " + description).c_str()));
        std::unique_ptr<TLuaTable> table(windowScript.script->GetGlobalTable("d"));
        auto* text = new TText();
        dialog->AddChild(text, false);
        // Init reads the window's size, label, font, flags and padding from the wrapped table.
        text->Init(TWindowStyle(table.get()));
        return text;
    }
    static void ASSERT_RESULT(int result) { ASSERT_EQ(result, 0); }
    // The middle of the run that holds the link.
    static TPoint Over(TText& text, int line, int run) {
        const TTextRun& found = text.GetLayout()->GetLines()[static_cast<size_t>(line)]->runs[static_cast<size_t>(run)];
        return TPoint(static_cast<int>((found.startX + found.endX) / 2), line * 16 + 8);
    }
    // Draws a frame, so that the screen is no longer marked for redraw.
    void Frame() {
        // Moving the clock 1000 on lets the manager draw; the check then proves the frame cleared
        // the redraw mark, so later IsInvalid checks see only the step under test.
        TickAt(services.now + 1000);
        ASSERT_FALSE(manager->IsInvalid());
    }

    // Collects the engine's log lines, which tests search with Contains.
    TestLog log;
    StyleScript windowScript;
    FakePlatform platform;
    TStringTable strings;
    RecordingModal* dialog = nullptr;
};

TEST_F(TextTest, DescriptionKeysAndDefaults) {
    TText* text = MakeText("{ name = 't', w = 200, h = 50, label = 'hi', font = { 'fonts/none.mvec', 0 }, "
                           "flags = 1, padding = 3 }");
    // The checks expect a 12 high first line for this font entry, and flags and padding read back
    // exactly as given.
    ASSERT_NE(text->GetLayout(), nullptr);
    EXPECT_STREQ(text->GetText().c_str(), "hi");
    EXPECT_EQ(text->GetLayout()->GetLines()[0]->height, 12);
    EXPECT_EQ(text->GetLayout()->GetFlags(), 1);
    EXPECT_EQ(text->GetPadding(), 3);
    EXPECT_STREQ(text->GetClassName(), "TText");

    // With no font or flags the first line is 16 high with a green first run, and defflags
    // supplies the layout flags.
    TText* byDefault = MakeText("{ w = 200, h = 50, label = 'x', defflags = 8 }");
    EXPECT_EQ(byDefault->GetLayout()->GetLines()[0]->height, 16);
    EXPECT_EQ(byDefault->GetLayout()->GetLines()[0]->runs[0].colour, TColor4f(0, 1, 0, 1));
    EXPECT_EQ(byDefault->GetLayout()->GetFlags(), 8);
}

TEST_F(TextTest, LabelsComeFromTheStringTableInUtf8Mode) {
    struct Case {
        const char* label;
        bool utf8;
        const char* shown;
    };
    // Only in UTF-8 mode is a label looked up in the table; there a leading # shows the rest as
    // written and a number shows unchanged, while outside UTF-8 mode every label shows as written.
    const Case cases[] = {
        {"greeting", true, "Hello there"}, {"#greeting", true, "greeting"}, {"12.5", true, "12.5"},
        {"greeting", false, "greeting"},   {"#greeting", false, "#greeting"},
    };
    for (const Case& c : cases) {
        // The mode is switched before each window is made, so each label is read under its own
        // case's mode.
        manager->SetUtf8Mode(c.utf8);
        TText* text = MakeText(std::string("{ w = 100, h = 20, label = '") + c.label + "' }");
        EXPECT_STREQ(text->GetText().c_str(), c.shown) << c.label << (c.utf8 ? " in UTF-8 mode" : "");
    }
    EXPECT_FALSE(log.Contains("#####"));
}

TEST_F(TextTest, AWindowWithoutSizeHasNoLayoutAndIgnoresEverything) {
    // A width of 0 alone is enough for the error, whose text still reports the size as (0,0).
    TText* text = MakeText("{ name = 'empty', w = 0, h = 20, label = 'gone' }");
    EXPECT_TRUE(log.Contains("ERROR: Attempting to create text window of size(0,0): named 'empty', label 'gone'"));
    EXPECT_EQ(text->GetLayout(), nullptr);
    // Without a layout every call below does nothing: the text stays empty, the mouse handlers
    // report unhandled, the extents are empty and CreateLayout fails.
    text->SetText("new");
    EXPECT_STREQ(text->GetText().c_str(), "");
    text->Scroll(0.5f);
    text->Draw();
    EXPECT_FALSE(text->OnMouseDown(TPoint(1, 1)));
    EXPECT_FALSE(text->OnMouseMove(TPoint(1, 1)));
    EXPECT_FALSE(text->OnMouseUp(TPoint(1, 1)));
    EXPECT_FALSE(text->OnMouseLeave(TPoint(1, 1)));
    EXPECT_EQ(text->GetTextExtents(), TRect());
    EXPECT_FALSE(text->CreateLayout(0, 10, 0, "", 16, TColor4f(), 0, "x"));
}

TEST_F(TextTest, SettingTheSameTextAgainDoesNotRedraw) {
    TText* text = MakeText("{ w = 200, h = 20, label = 'one' }");
    Frame();
    // Setting the text the window already has leaves the screen clean; only a different text marks
    // it for redraw.
    text->SetText("one");
    EXPECT_FALSE(manager->IsInvalid());
    text->SetText("two");
    EXPECT_TRUE(manager->IsInvalid());
    EXPECT_STREQ(text->GetText().c_str(), "two");
}

// The clip of the frame drawn after the change; an empty clip or none is
// the whole screen.
TRect RedrawnArea(TRecordingRenderBackEnd& recorder) {
    // The first set-clip call with a non-empty rectangle is the redrawn area; with none, the whole
    // 800 x 600 screen counts as redrawn.
    for (const auto& call : recorder.GetCalls()) {
        if (call.kind == TRecordingRenderBackEnd::kSetClip && !call.rect.IsEmpty()) return call.rect;
    }
    return TRect(0, 0, 800, 600);
}

bool Within(const TRect& a, const TRect& b) {
    // True when a lies wholly inside b, edges included; (100,50,300,70) lies within
    // (90,20,310,80).
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// A new text redraws where the old and the new one show, text reaching past
// the rectangle included, also where no text showed before; a turned text
// may show anywhere.
TEST_F(TextTest, ANewTextRedrawsWhereTheTextShows) {
    struct Case {
        const char* description;
        const char* newText;
        TRect inside;   // must be redrawn
        TRect outside;  // the redrawn area stays within
    };
    // inside must lie within the redrawn area and the area within outside, so each case bounds the
    // redraw from both sides.
    const Case cases[] = {
        {"{ x = 100, y = 50, w = 200, h = 20, label = 'one' }", "two", TRect(100, 50, 300, 70),
         TRect(90, 20, 310, 80)},
        // Broken over lines that run below the rectangle.
        {"{ x = 100, y = 50, w = 40, h = 20, label = 'one' }", "unbreakablelongword", TRect(100, 50, 140, 100),
         TRect(90, 20, 150, 130)},
        {"{ x = 100, y = 50, w = 200, h = 20, label = 'one', rotation = 30 }", "two", TRect(0, 0, 800, 600),
         TRect(0, 0, 800, 600)},
        // Where no text showed before (an edit line's first letter).
        {"{ x = 100, y = 50, w = 200, h = 20 }", "two", TRect(100, 50, 300, 70), TRect(90, 20, 310, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TText* text = MakeText(c.description);
        Frame();
        text->SetText(c.newText);
        // Calls recorded before the change are dropped, so RedrawnArea sees only the frame that
        // follows SetText.
        recorder->ClearCalls();
        TickAt(services.now + 1000);
        TRect area = RedrawnArea(*recorder);
        std::string shown = std::to_string(area.left) + "," + std::to_string(area.top) + " to " +
                            std::to_string(area.right) + "," + std::to_string(area.bottom);
        EXPECT_TRUE(Within(c.inside, area)) << "redrawn " << shown;
        EXPECT_TRUE(Within(area, c.outside)) << "redrawn " << shown;
        // The window is taken out of the dialog before it is deleted, and a frame is drawn, so the
        // next case starts from a clean screen.
        dialog->RemoveChild(text);
        delete text;
        Frame();
    }
}

TEST_F(TextTest, ALinkPressesTheButtonOfItsName) {
    auto* button = new FakeButton("ok");
    dialog->AddChild(button, false);
    TText* text = MakeText("{ w = 300, h = 40, label = 'Press <a id=\"ok\">here</a> now' }");
    TPoint link = Over(*text, 0, 1);
    // A press at (1, 8) lands on plain text, which the window does not take.
    EXPECT_FALSE(text->OnMouseDown(TPoint(1, 8)));
    EXPECT_TRUE(text->OnMouseDown(link));
    EXPECT_TRUE(text->OnMouseUp(link));
    // The link activates the named button; it does not send the button a click.
    EXPECT_EQ(button->activations, 1);
    EXPECT_EQ(button->clicks, 0);
    // The press is used up.
    EXPECT_FALSE(text->OnMouseUp(link));
    EXPECT_EQ(button->activations, 1);
}

TEST_F(TextTest, ReleasingOverAnotherLinkPressesNothing) {
    auto* ok = new FakeButton("ok");
    auto* no = new FakeButton("no");
    dialog->AddChild(ok, false);
    dialog->AddChild(no, false);
    TText* text = MakeText("{ w = 300, h = 40, label = '<a id=\"ok\">Yes</a> or <a id=\"no\">No</a>' }");
    // The press is on the first link, but the release lands on run 2, the second link, so neither
    // button is activated.
    EXPECT_TRUE(text->OnMouseDown(Over(*text, 0, 0)));
    text->OnMouseUp(Over(*text, 0, 2));
    EXPECT_EQ(ok->activations + no->activations, 0);
}

TEST_F(TextTest, LinksToMissingOrOtherWindowsAreLogged) {
    // A window named plain exists but is not a button, which gives the second logged error.
    Child(dialog, "plain", TRect(0, 0, 10, 10));
    TText* text = MakeText("{ w = 300, h = 40, label = '<a id=\"nothere\">A</a> <a id=\"plain\">B</a>' }");
    // Runs 0 and 2 are the two links; run 1 is the space between them.
    for (int run : {0, 2}) {
        TPoint point = Over(*text, 0, run);
        text->OnMouseDown(point);
        text->OnMouseUp(point);
    }
    EXPECT_TRUE(log.Contains("ERROR: Command window nothere not found"));
    EXPECT_TRUE(log.Contains("ERROR: Command window plain not a derived class of TButton"));
}

TEST_F(TextTest, HoveringALinkRedrawsAndCapturesTheMouse) {
    TText* text = MakeText("{ w = 300, h = 40, label = 'a <a id=\"x\">link</a>' }");
    Frame();
    // The first move onto the link is taken, redraws and captures the mouse; a second move over
    // the same link is not taken and redraws nothing.
    EXPECT_TRUE(text->OnMouseMove(Over(*text, 0, 1)));
    EXPECT_TRUE(manager->IsInvalid());
    EXPECT_TRUE(manager->HasCapture(text));
    Frame();
    EXPECT_FALSE(text->OnMouseMove(Over(*text, 0, 1)));
    EXPECT_FALSE(manager->IsInvalid());
    // Leaving the window is taken, redraws and releases the capture.
    EXPECT_TRUE(text->OnMouseLeave(TPoint(-5, -5)));
    EXPECT_TRUE(manager->IsInvalid());
    EXPECT_FALSE(manager->HasCapture(text));
}

TEST_F(TextTest, ScrollingMovesTheFirstVisibleLineToTheLastPage) {
    TText* text = MakeText("{ w = 300, h = 40, label = '1<br>2<br>3<br>4<br>5<br>6' }");
    Frame();
    // Scroll takes a fraction of the scroll range: 1 goes to the end and 0 back to the first line.
    text->Scroll(1);
    // Lines 5 and 6 fill the last page, which starts after line 4.
    EXPECT_FLOAT_EQ(text->GetLayout()->GetFirstVisibleLine(), 4.5f);
    EXPECT_TRUE(manager->IsInvalid());
    text->Scroll(0);
    EXPECT_FLOAT_EQ(text->GetLayout()->GetFirstVisibleLine(), 0);
}

TEST_F(TextTest, FontSizeAndPaddingChangeTheLayoutAndRedraw) {
    TText* text = MakeText("{ w = 300, h = 100, label = 'one<br>two', font = { '', 20 } }");
    TRect large = text->GetTextExtents();
    Frame();
    // At size 10 each of the two lines is 10 high, so the text is 20 high and narrower than at
    // size 20.
    text->SetFontSize(10);
    EXPECT_TRUE(manager->IsInvalid());
    EXPECT_EQ(text->GetLayout()->GetLines()[0]->height, 10);
    TRect small = text->GetTextExtents();
    EXPECT_LT(small.right - small.left, large.right - large.left);
    EXPECT_EQ(small.bottom - small.top, 20);

    // The same size, and sizes below 1, change nothing.
    Frame();
    // 10 repeats the current size, and 0 and -3 are below 1, so none of these changes the layout
    // or marks a redraw.
    for (int size : {10, 0, -3}) text->SetFontSize(size);
    EXPECT_FALSE(manager->IsInvalid());
    EXPECT_EQ(text->GetLayout()->GetLineHeight(), 10);

    // Negative padding is kept as given; it redraws once, and setting the same value again does
    // not.
    text->SetPadding(-6);
    EXPECT_EQ(text->GetPadding(), -6);
    EXPECT_TRUE(manager->IsInvalid());
    Frame();
    text->SetPadding(-6);
    EXPECT_FALSE(manager->IsInvalid());

    TText* empty = MakeText("{ w = 0, h = 10 }");
    // A window without size has no layout to resize, so SetFontSize leaves it null.
    empty->SetFontSize(30);
    EXPECT_EQ(empty->GetLayout(), nullptr);
}

TEST_F(TextTest, CastToTTextFindsTextWindowsOnly) {
    TText* text = MakeText("{ w = 10, h = 10 }");
    TWindow* plain = Child(dialog, "plain", TRect(0, 0, 10, 10));
    // CastToTText returns its argument for text windows, including one made by TText::Create, and
    // null for any other window and for null.
    EXPECT_EQ(CastToTText(text), text);
    EXPECT_EQ(CastToTText(plain), nullptr);
    EXPECT_EQ(CastToTText(nullptr), nullptr);
    std::unique_ptr<TWindow> made(TText::Create());
    EXPECT_EQ(CastToTText(made.get()), made.get());
}

}  // namespace
