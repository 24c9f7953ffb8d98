/*
 * Tests the window script: Lua calls that build window trees under the current modal, reach
 * widgets through their link interfaces, draw and use the platform services, and hand messages to
 * a script that may be waiting for them. WindowScriptTest runs Lua through Run, which gives an
 * empty string when a chunk runs without error, and Eval, which gives a value as text; Dialog
 * pushes a modal from Lua for tests that need a current window. The widget fixture adds fake text,
 * image and button windows under that dialog. The queue fixture defines a Lua `Mark` counter
 * wrapped as a command and drives coroutines through HandleGetMessage and the frame's task list.
 */
#include "core/windows/windowscript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/windows/imagelink.h"
#include "core/windows/layerswitchwindow.h"
#include "core/windows/textlink.h"
#include "core/windows/windowstyle.h"
#include "foundation/settings/settings.h"
#include "tests/core/windows/twolayers.h"
#include "tests/support/tempfolder.h"
#include "windowscripttesting.h"

namespace {

// Keeps the text, so SetLabel and GetLabel on this window can be checked through `text`.
class FakeText : public TWindow, public TTextLink {
public:
    explicit FakeText(const char* name) { SetName(name); }
    TString GetText() const override { return text; }
    void SetText(const TString& value) override { text = value; }

    TString text;
};

class FakeImage : public TWindow, public TImageLink {
public:
    explicit FakeImage(const char* name) { SetName(name); }
    // Keeps the name and the scale; a non-empty name is what makes HasTexture, and so ImageLoaded,
    // report true.
    void SetImage(const TString& name, float value) override {
        image = name.c_str();
        scale = value;
    }
    bool HasTexture() const override { return !image.empty(); }

    std::string image;
    float scale = 0;
};

// Refuses to be attached, and counts its deletions.
class RefusingWindow : public TWindow {
public:
    static TWindow* Create() { return new RefusingWindow(); }
    ~RefusingWindow() override { ++deletions; }
    // Answering false makes GenericCreate discard the window, which the deletion count shows.
    bool OnAttach() override { return false; }

    static int deletions;
};
// Persists across tests, so a test resets it before counting.
int RefusingWindow::deletions = 0;

class WindowScriptTest : public WindowScriptFixture {
protected:
    // Keeps the id PushModal returns in the Lua global `dialogId`; EXPECT rather than ASSERT lets
    // the caller go on with whatever modal is on top.
    TModalWindow* Dialog() {
        EXPECT_EQ(Run("dialogId = PushModal('dialog')"), "");
        return manager->GetTopModal();
    }
};

// --- Building dialogs ---

TEST_F(WindowScriptTest, NestedDescriptionsBuildATreeAndReturnToTheModal) {
    TModalWindow* dialog = Dialog();
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'panel', w = 200, h = 100 } "
                  "  GenericCreate{ typename = 'Window', name = 'button', w = 50, h = 30 } "
                  "  inner = gDialogWidth .. 'x' .. gDialogHeight "
                  "  PostCreate{} PopWindow() "
                  "PostCreate{} PopWindow() "
                  "PopWindow() "
                  "Window{ name = 'generated', w = 5, h = 6 }()"),
              "");
    // Each PopWindow returns to the enclosing window, so only 'generated' and 'panel' sit directly
    // under the dialog, and 'button' sits under 'panel'.
    EXPECT_EQ(Children(dialog), "generated panel");
    ASSERT_EQ(Run("SetWindowName('renamed')"), "");
    EXPECT_EQ(dialog->GetName(), "renamed");
    EXPECT_EQ(Children(dialog->FindChildWindow("panel", 1)), "button");
    // `inner` was read while the button was being built, so it holds the button's 50x30; the
    // globals now hold the 5x6 of the last window created.
    EXPECT_EQ(Eval("inner"), "50x30");
    EXPECT_EQ(Eval("gDialogWidth .. 'x' .. gDialogHeight"), "5x6");
    // A stack of one entry stays: the modal is still the current window.
    EXPECT_EQ(script->GetCurrentWindow(), dialog);
    // The close message is named by the same id PushModal returned.
    EXPECT_EQ(Eval("CreateCloseMessage().name == dialogId"), "true");
}

// Records the windows "GenericCreate" made, with a key of their description.
class RecordingHook : public TWindowCreationHook {
public:
    void OnWindowCreated(TWindow* window, const TWindowStyle& style) override {
        // A description without `tag` is recorded with "-", e.g. "c:-".
        made += std::string(window->GetName().c_str()) + ":" + style.GetString("tag", "-").c_str() + " ";
    }

    std::string made;
};

TEST_F(WindowScriptTest, TheCreationHookHearsOfEachCreatedWindow) {
    RecordingHook hook;
    script->SetCreationHook(&hook);
    Dialog();
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'a', tag = 'x' } "
                  "GenericCreate{ typename = 'Nope', name = 'b' } "
                  "GenericCreate{ typename = 'Window', name = 'c' }"),
              "");
    // 'b' names no registered type, so no window exists and the hook never hears of it.
    EXPECT_EQ(hook.made, "a:x c:- ");
    script->SetCreationHook(nullptr);
}

TEST_F(WindowScriptTest, WidgetClassesNamedBeforehandAreCreatable) {
    // An unknown class name is refused, and "Button" is accepted.
    EXPECT_FALSE(TWindowScript::SetWidgetClass("Gauge", &TwoLayers::Create));
    ASSERT_TRUE(TWindowScript::SetWidgetClass("Button", &TwoLayers::Create));
    FakeScriptServices otherServices;
    auto other = std::make_unique<TWindowScript>(otherServices);
    // Resetting the static class only after `other` is built keeps the registration from reaching
    // other tests, while `other` still shows the global made at its creation.
    EXPECT_TRUE(TWindowScript::SetWidgetClass("Button", nullptr));
    lua_State* L = other->GetState();
    lua_pushstring(L, "Button");
    // A raw read of the Lua 5.1 globals table checks the global itself, without metamethods.
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(Eval("Button"), "nil");  // this script was made before
}

TEST_F(WindowScriptTest, WrongArgumentsNeverBreakAFunction) {
    Dialog();
    const char* functions[] = {
        "PostCreate", "GetLabel", "_RegisterHotkey", "SetLabel", "TagHotKey", "_SetBitmap", "SetPosition",
        "SetCommand", "StripKeyFromLabel", "SetWindowName", "FillRect", "GetTimer", "GetConfig", "IsEnabled",
        "DoSelectLayer", "EnableWindow", "GetButtonToggleState", "SetButtonToggleState", "RealSetFocus",
        "StringToClipboard", "UpdateWindow", "GetWindowDepth", "GenericCreate", "CreateNamedMessage",
        "CreateCloseMessage", "PostMessage", "PostMessageToParent", "_GetString", "StartMovie", "IsMoviePlaying",
        "StopMovie", "ImageLoaded", "DestroyWindow", "DoFitToChildren", "PushModal", "DoPopModal",
        "ClearModalChildren", "PopWindow"};
    for (const char* function : functions) {
        SCOPED_TRACE(function);
        // Each function gets no arguments, then tables, a function, false and NaN, then extreme
        // numbers, a string, nil and true, in place of what it expects; none may raise a Lua
        // error.
        EXPECT_EQ(Run(std::string(function) + "()"), "");
        EXPECT_EQ(Run(std::string(function) + "({}, {}, false, {}, print, 0/0)"), "");
        EXPECT_EQ(Run(std::string(function) + "(-1e300, 1e300, 'x', nil, true, {})"), "");
    }
}

TEST_F(WindowScriptTest, DescriptionsWithoutARegisteredTypenameCreateNothing) {
    TModalWindow* dialog = Dialog();
    // Covers an unknown name, non-string names, a missing typename and a nil description.
    for (const char* description : {"{ typename = 'Nope' }", "{ typename = {} }", "{ typename = 12 }", "{}", "nil"}) {
        SCOPED_TRACE(description);
        EXPECT_EQ(Run(std::string("GenericCreate(") + description + ")"), "");
        EXPECT_EQ(Children(dialog), "");
        EXPECT_EQ(script->GetCurrentWindow(), dialog);
    }
}

TEST_F(WindowScriptTest, ClassNamesThatAreNoIdentifiersAreRefused) {
    TModalWindow* dialog = Dialog();
    // This name holds Lua code: had it been spliced into script source, running it would set
    // `injected`.
    const std::string injected = "X( t ) end injected = true function Y";
    for (const std::string& name : {injected, std::string(""), std::string("2d"), std::string("a.b")}) {
        SCOPED_TRACE(name);
        script->RegisterWindowType(name.c_str(), TWindow::ClassId());
        EXPECT_EQ(Run("GenericCreate{ typename = [[" + name + "]] }"), "");
    }
    EXPECT_EQ(Eval("injected"), "nil");
    EXPECT_EQ(Children(dialog), "");
    EXPECT_TRUE(log.Contains("'2d' is not a valid class name"));

    // Digits and underscores are accepted after the first character.
    script->RegisterWindowType("Panel_2", TWindow::ClassId());
    EXPECT_EQ(Run("Panel_2{ name = 'made' }()"), "");
    EXPECT_EQ(Children(dialog), "made");
}

TEST_F(WindowScriptTest, ARefusedWindowIsDeleted) {
    TModalWindow* dialog = Dialog();
    script->RegisterWindowType("Refusing", &RefusingWindow::Create);
    RefusingWindow::deletions = 0;
    EXPECT_EQ(Run("GenericCreate{ typename = 'Refusing' }"), "");
    EXPECT_EQ(RefusingWindow::deletions, 1);
    EXPECT_EQ(Children(dialog), "");
    EXPECT_EQ(script->GetCurrentWindow(), dialog);
}

TEST_F(WindowScriptTest, FunctionsOfTheCurrentWindowDoNothingWithoutOne) {
    const char* calls[] = {"GenericCreate{ typename = 'Window' }", "PostCreate{}", "SetWindowName('x')",
                           "DoSelectLayer(1)", "RealSetFocus('x')", "DestroyWindow('x')", "DoFitToChildren()",
                           "closing = CreateCloseMessage()"};
    // A null modal, and a stack emptied by the destruction of its window.
    for (bool emptied : {false, true}) {
        // In the second round the root becomes the current modal and is then reported destroyed,
        // which empties the stack a second way.
        if (emptied) {
            script->SetCurrentModal(root);
            script->OnWindowDestroyed(root);
        } else {
            script->SetCurrentModal(nullptr);
        }
        for (const char* call : calls) {
            SCOPED_TRACE(call);
            EXPECT_EQ(Run(call), "");
        }
        // CreateCloseMessage returned nothing, so the global stayed nil.
        EXPECT_EQ(Eval("closing"), "nil");
        EXPECT_EQ(script->GetCurrentWindow(), nullptr);
    }
    EXPECT_EQ(Children(root), "");
    EXPECT_TRUE(log.Contains("AddWindow: there is no current window"));
}

TEST_F(WindowScriptTest, DestroyingTheWindowBeingFilledCutsTheStack) {
    TModalWindow* dialog = Dialog();
    // The current window's own name matches it first.
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'panel', w = 10, h = 10 } "
                  "DestroyWindow('panel') "
                  "GenericCreate{ typename = 'Window', name = 'late', w = 5, h = 5 }"),
              "");
    // After the flush, neither 'panel' nor 'late' is left under the dialog, and the current window
    // is back at the dialog.
    Flush();
    EXPECT_EQ(script->GetCurrentWindow(), dialog);
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'after' }"), "");
    EXPECT_EQ(Children(dialog), "after");
}

TEST_F(WindowScriptTest, ClearModalChildrenRestartsTheStackAtTheTopModal) {
    TModalWindow* dialog = Dialog();
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'panel', w = 10, h = 10 } "
                  "ClearModalChildren() "
                  "GenericCreate{ typename = 'Window', name = 'fresh', w = 5, h = 5 }"),
              "");
    Flush();
    // The panel is removed, and 'fresh' becomes both the dialog's only child and the current
    // window.
    EXPECT_EQ(Children(dialog), "fresh");
    EXPECT_EQ(script->GetCurrentWindow(), dialog->FindChildWindow("fresh", 1));
}

TEST_F(WindowScriptTest, AFailingPopLeavesTheModalStack) {
    Dialog();
    ASSERT_EQ(Run("DoPopModal('elsewhere') depth = GetWindowDepth()"), "");
    // The depth counts the root and the dialog; a name that matches no modal pops nothing.
    EXPECT_EQ(Eval("depth"), "2");
    ASSERT_EQ(Run("DoPopModal(dialogId) depth = GetWindowDepth()"), "");
    EXPECT_EQ(Eval("depth"), "1");
    // After the real pop the root is the only modal and the current window again.
    EXPECT_EQ(script->GetCurrentWindow(), root);
}

TEST_F(WindowScriptTest, SelectLayerActsOnLayeredWindowsOnly) {
    Dialog();
    script->RegisterWindowType("Layers", &TwoLayers::Create);
    ASSERT_EQ(Run("GenericCreate{ typename = 'Layers', name = 'layers' } DoSelectLayer(1)"), "");
    auto* layers = dynamic_cast<TwoLayers*>(script->GetCurrentWindow());
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetLayer(), 1);
    // After PopWindow the dialog is current and has no layers, so the second call must pass
    // without error.
    ASSERT_EQ(Run("PopWindow() DoSelectLayer(1)"), "");
}

TEST_F(WindowScriptTest, SetPositionResolvesCodedCoordinatesAgainstTheWindowsSize) {
    TModalWindow* dialog = Dialog();
    ASSERT_EQ(Run("GenericCreate{ typename = 'Window', name = 'box', w = 100, h = 20 } "
                  "SetPosition('box', 80000, 160000 - 30) SetPosition('nothing', 1, 1)"),
              "");
    const TRect& rect = dialog->FindChildWindow("box", 1)->GetRect();
    // The resolved rectangle keeps the box's 100x20 size, and a call naming no window changes
    // nothing.
    EXPECT_EQ(rect, TRect(350, 570, 450, 590));
}

// --- Labels and hot keys ---

TEST_F(WindowScriptTest, StripKeyFromLabelTakesTheFirstAmpersand) {
    struct Case {
        const char* label;
        const char* expected;
    };
    // Only the first ampersand is taken: "&&" yields "&" as the key, a trailing one yields no key,
    // a UTF-8 multibyte character after it yields none, and a lone byte above 0x7F does.
    const Case cases[] = {
        {"E&xit", "Exit|@x"},  {"abc&", "abc|"},       {"plain", "plain|"},
        {"a&&b", "a&b|@&"},    {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9|"},
        {"x&\xA9", "x\xA9|@\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Eval(std::string("table.concat({ StripKeyFromLabel([[") + c.label + "]]) }, '|')"), c.expected);
    }
}

TEST_F(WindowScriptTest, TagHotKeyUnderlinesTheKeysCharacter) {
    struct Case {
        const char* key;
        const char* label;
        const char* expected;
    };
    // The match is case-sensitive ("t" skips the leading 'T'), and a key that is absent or empty
    // leaves the label as it is.
    const Case cases[] = {
        {"@x", "Exit", "E<u>x</u>it"},
        {"t", "Tattoo", "Ta<u>t</u>too"},
        {"@q", "Exit", "Exit"},
        {"", "Exit", "Exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Eval(std::string("TagHotKey('") + c.key + "', '" + c.label + "')"), c.expected);
    }
}

// --- Widgets through their links ---

class WindowScriptWidgetTest : public WindowScriptTest {
protected:
    void SetUp() override {
        WindowScriptTest::SetUp();
        dialog = Dialog();
        // Added without attaching; `plain` is a bare window, named here, with no link interface.
        for (TWindow* window : std::initializer_list<TWindow*>{button, text, image, plain}) {
            dialog->AddChild(window, false);
        }
        plain->SetName("plain");
    }

    TModalWindow* dialog = nullptr;
    FakeButton* button = new FakeButton("ok");
    FakeText* text = new FakeText("title");
    FakeImage* image = new FakeImage("logo");
    TWindow* plain = new TWindow();
};

TEST_F(WindowScriptWidgetTest, LabelsAreReadAndSetThroughTextAndButtonWindows) {
    // `plain` has neither link, so setting its label has no effect; GetLabel reports that case and
    // an unknown name as text.
    ASSERT_EQ(Run("SetLabel('title', 'Hello') SetLabel('ok', 'Fine') SetLabel('plain', 'x')"), "");
    EXPECT_EQ(std::string(text->text.c_str()), "Hello");
    EXPECT_EQ(std::string(button->label.c_str()), "Fine");
    const char* expected[][2] = {
        {"title", "Hello"},
        {"ok", "Fine"},
        {"plain", "plain_is_not_a_TText_window_or_TButton"},
        {"nope", "nope_is_not_found"},
    };
    for (const auto& c : expected) EXPECT_EQ(Eval(std::string("GetLabel('") + c[0] + "')"), c[1]);
}

TEST_F(WindowScriptWidgetTest, ButtonsTakeCommandsToggleStatesAndVisibility) {
    // A command that is not a function is refused and logged, and no action is stored.
    ASSERT_EQ(Run("SetCommand('ok', 'not a function')"), "");
    EXPECT_EQ(button->action, nullptr);
    EXPECT_TRUE(log.Contains("SetCommand"));
    ASSERT_EQ(Run("SetCommand('ok', function() end)"), "");
    EXPECT_NE(button->action, nullptr);

    ASSERT_EQ(Run("SetButtonToggleState('ok', true) on = GetButtonToggleState('ok') "
                  "other = GetButtonToggleState('title')"),
              "");
    EXPECT_TRUE(button->on);
    EXPECT_EQ(Eval("on"), "true");
    // A window without a button link reads as not toggled.
    EXPECT_EQ(Eval("other"), "false");

    // EnableWindow shows or hides the window and returns whether the name was found.
    EXPECT_EQ(Eval("EnableWindow('ok', false)"), "true");
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(Eval("EnableWindow('ok', true)"), "true");
    EXPECT_TRUE(button->IsVisible());
    EXPECT_EQ(Eval("EnableWindow('nope', true)"), "false");
}

TEST_F(WindowScriptWidgetTest, FocusGoesToANamedWindowOfTheCurrentOne) {
    ASSERT_EQ(Run("RealSetFocus('title')"), "");
    EXPECT_EQ(manager->GetFocus(), text);
    // An unknown name clears the focus rather than leaving it on 'title'.
    ASSERT_EQ(Run("RealSetFocus('nope')"), "");
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(WindowScriptWidgetTest, ImagesShowNamedTexturesAtAScale) {
    EXPECT_EQ(Eval("ImageLoaded('logo')"), "false");
    ASSERT_EQ(Run("_SetBitmap('logo', 'images/logo', 2) _SetBitmap('plain', 'images/x', 1)"), "");
    EXPECT_EQ(image->image, "images/logo");
    EXPECT_FLOAT_EQ(image->scale, 2.0f);
    EXPECT_EQ(Eval("ImageLoaded('logo')"), "true");
    // `plain` is no image window, so it never counts as loaded.
    EXPECT_EQ(Eval("ImageLoaded('plain')"), "false");
}

TEST_F(WindowScriptWidgetTest, HotKeysNeedAKeyText) {
    // An empty key text registers nothing, while "@o" lets key 'O' click 'ok' once.
    ASSERT_EQ(Run("_RegisterHotkey('', 'ok') _RegisterHotkey('@o', 'ok')"), "");
    EXPECT_TRUE(dialog->OnKeyDown('O', 0));
    EXPECT_EQ(button->clicks, 1);
}

// --- Drawing and the platform ---

TEST_F(WindowScriptTest, FillRectIsClippedToTheRootWindow) {
    ASSERT_EQ(Run("FillRect({ -10, 5, 900, 15 }, { 1, 0.5, 0 })"), "");
    ASSERT_FALSE(recorder->GetCalls().empty());
    const auto& call = recorder->GetCalls().back();
    EXPECT_EQ(call.kind, TRecordingRenderBackEnd::kFillRect);
    // The x range from -10 to 900 is cut to the 800 pixels of the root; y stays inside it.
    EXPECT_EQ(call.rect, TRect(0, 5, 800, 15));
    // A colour of three components is read with a zero alpha.
    EXPECT_EQ(call.color, TColor4f(1.0f, 0.5f, 0.0f, 0.0f));
}

TEST_F(WindowScriptTest, PlatformFunctionsReachTheServices) {
    services.now = 4321;
    SetSetting("testflag", "1");
    SetSetting("testname", "vandermoot");
    EXPECT_EQ(Eval("GetTimer()"), "4321");
    EXPECT_EQ(Eval("StringToClipboard('copied')"), "true");
    EXPECT_EQ(services.clipboard, "copied");
    EXPECT_EQ(Eval("GetConfig('testname') .. tostring(IsEnabled('testflag')) .. tostring(IsEnabled('absent'))"),
              "vandermoottruefalse");
    // A leading '#' returns the rest of the text as written; without a string table a plain key is
    // returned unchanged and the missing table is logged.
    EXPECT_EQ(Eval("_GetString('#as written', '', '', '', '', '')"), "as written");
    EXPECT_EQ(Eval("_GetString('label')"), "label");
    EXPECT_TRUE(log.Contains("no string table"));
    EXPECT_FALSE(manager->SetUtf8Mode(true));
    EXPECT_TRUE(script->IsUtf8Mode());
}

TEST_F(WindowScriptTest, OneMovieIsKeptAtATime) {
    TempFolder folder;
    folder.Write("intro.swf", "movie");
    const std::string movie = folder / "intro.swf";
    EXPECT_EQ(Eval("StartMovie('" + movie + "', false, false)"), "true");
    // A second start replaces the first movie, so a single player remains.
    EXPECT_EQ(Eval("StartMovie('" + movie + "', false, true)"), "true");
    EXPECT_EQ(services.players, 1);
    EXPECT_TRUE(manager->IsMovieShown());
    EXPECT_TRUE(manager->BlocksInput());
    EXPECT_EQ(Eval("IsMoviePlaying()"), "true");

    ASSERT_EQ(Run("StopMovie()"), "");
    EXPECT_EQ(services.players, 0);
    EXPECT_FALSE(manager->IsMovieShown());
    EXPECT_EQ(Eval("IsMoviePlaying()"), "false");
    // An empty path or a missing file starts nothing.
    EXPECT_EQ(Eval("StartMovie('', false, false)"), "false");
    EXPECT_EQ(Eval("StartMovie('" + movie + ".missing', false, false)"), "false");
    EXPECT_EQ(services.players, 0);
}

// --- Messages reaching the script ---

class WindowScriptQueueTest : public WindowScriptTest {
protected:
    void SetUp() override {
        WindowScriptTest::SetUp();
        // `Mark` counts its calls in the global `marked`, so a test can see whether a queued
        // command ran.
        ASSERT_EQ(Run("function Mark() marked = (marked or 0) + 1 end"), "");
        command = Function("Mark");
    }
    void TearDown() override {
        command.reset();
        WindowScriptTest::TearDown();
    }

    std::unique_ptr<TLuaFunction> command;
    Journal journal;  // outlives the windows that note into it
};

TEST_F(WindowScriptQueueTest, MessagesAndCommandsQueueInPostingOrderWhileTheScriptIsNotWaiting) {
    EXPECT_TRUE(script->QueueMessage(new TMessage(TMessage::kButtonPress, "first", nullptr), nullptr));
    EXPECT_TRUE(script->QueueMessage(new TMessage(TMessage::kButtonPress, "second", nullptr), command.get()));
    // While no coroutine waits, messages are appended to `gMessageQueue` and commands to
    // `gCommandQueue` in posting order, and nothing runs.
    EXPECT_EQ(Eval("table.getn(gMessageQueue) .. gMessageQueue[1].name .. gMessageQueue[2].name"), "2firstsecond");
    EXPECT_EQ(Eval("gMessageToQueue"), "nil");
    EXPECT_EQ(Eval("marked"), "nil");
    ASSERT_EQ(Run("gCommandQueue[1]()"), "");
    EXPECT_EQ(Eval("marked"), "1");
}

TEST_F(WindowScriptQueueTest, AScriptWaitingForAMessageIsResumedWithIt) {
    const char* waiting =
        "local m, c = HandleGetMessage() got = m.name .. ':' .. m.type if c then c() end";
    struct Case {
        TMessage* message;
        bool withCommand;
        const char* expected;
    };
    // A null message still resumes the wait, with an empty name; the command runs only in the
    // cases that pass one.
    const Case cases[] = {
        {new TMessage(TMessage::kButtonPress, "ok", nullptr), true, "ok:3"},
        {nullptr, true, ":8"},
        {new TMessage(TMessage::kModalClosed, "gone", nullptr), false, "gone:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_EQ(Run("marked = nil"), "");
        StartCoroutine(waiting);
        ASSERT_EQ(script->GetWaitState(), TWindowScript::kWaitingForMessage);
        EXPECT_TRUE(script->QueueMessage(c.message, c.withCommand ? command.get() : nullptr));
        EXPECT_EQ(Eval("got"), c.expected);
        EXPECT_EQ(Eval("marked"), c.withCommand ? "1" : "nil");
        EXPECT_EQ(script->GetWaitState(), TWindowScript::kResumed);
        // The message goes straight to the waiting coroutine, so the queue stays empty.
        EXPECT_EQ(Eval("table.getn(gMessageQueue)"), "0");
    }
}

TEST_F(WindowScriptQueueTest, OnlyACoroutineWaitsForMessages) {
    // Outside a coroutine the call raises a Lua error and the wait state stays at its start.
    EXPECT_NE(Run("HandleGetMessage()").find("only a coroutine can wait"), std::string::npos);
    EXPECT_EQ(script->GetWaitState(), TWindowScript::kStarting);
}

TEST_F(WindowScriptQueueTest, AMessageArrivingDuringYieldWaitsInTheQueue) {
    StartCoroutine(
        "coroutine.yield() "
        "while true do local m = table.remove(gMessageQueue) "
        "  if m then closed = m.name break end HandleGetMessage() end");
    ASSERT_TRUE(script->IsYielded());
    // While the coroutine is yielded, the command runs at once and the message waits in
    // `gMessageQueue`.
    EXPECT_TRUE(script->QueueMessage(new TMessage(TMessage::kModalClosed, "dialog", nullptr), command.get()));
    EXPECT_EQ(Eval("marked"), "1");  // the command ran at once
    EXPECT_EQ(Eval("closed"), "nil");
    timer.Advance(1);
    // Advancing the clock lets the task list resume the coroutine, which then takes the message
    // from the queue.
    frame.tasks.RunAll(0);
    EXPECT_EQ(Eval("closed"), "dialog");
}

TEST_F(WindowScriptQueueTest, AScriptThatWaitsAgainIsResumedByTheNextMessage) {
    StartCoroutine("while true do local m = HandleGetMessage() seen = (seen or '') .. m.name end");
    for (const char* name : {"a", "b", "c"}) {
        // Each message resumes the loop, which waits again before the call returns.
        EXPECT_TRUE(script->QueueMessage(new TMessage(TMessage::kGeneric, name, nullptr), nullptr));
        EXPECT_EQ(script->GetWaitState(), TWindowScript::kWaitingForMessage);
    }
    EXPECT_EQ(Eval("seen"), "abc");
}

TEST_F(WindowScriptQueueTest, ACallMadeWhileWaitingRunsInsideTheWait) {
    StartCoroutine(
        "while true do local m, c = HandleGetMessage() "
        "  if c then handed = (handed or 0) + 1 c() end if m then got = m.name break end end");
    // Lua run while the coroutine waits is handed to the wait as a command; no message came, so
    // the loop keeps waiting.
    ASSERT_EQ(script->DoLuaString("ran = true"), 0);
    EXPECT_EQ(Eval("tostring(ran) .. handed"), "true1");
    EXPECT_EQ(script->GetWaitState(), TWindowScript::kWaitingForMessage);
    EXPECT_TRUE(script->QueueMessage(new TMessage(TMessage::kGeneric, "after", nullptr), nullptr));
    EXPECT_EQ(Eval("got"), "after");
}

TEST_F(WindowScriptQueueTest, AModalDialogIsBuiltClosedAndAnnouncedToTheScript) {
    // Takes a queued message first and waits only when the queue is empty; a command's result is
    // kept in `gYieldResult`.
    ASSERT_EQ(Run("function WaitForMessage() "
                  "  if table.getn(gMessageQueue) > 0 then return table.remove(gMessageQueue) end "
                  "  local m, c = HandleGetMessage() if c then gYieldResult = c() end return m end"),
              "");
    StartCoroutine(
        "local id = PushModal('dialog') "
        "GenericCreate{ typename = 'Window', name = 'panel', w = 100, h = 50 } PopWindow() "
        "DoFitToChildren() PostMessage(CreateCloseMessage()) "
        "repeat m = WaitForMessage() until m and m.type == 6 and m.name == id "
        "closed = GetWindowDepth()");
    ASSERT_EQ(manager->GetModalStack().size(), 2u);
    EXPECT_EQ(manager->GetTopModal()->GetWidth(), 800);
    // Delivers the close message, then the deleted modal's kModalClosed.
    for (int event = 0; event < 3; ++event) manager->HandleEvent(Event(TPlatformEvent::kIdle));
    EXPECT_EQ(Eval("closed"), "1");
    EXPECT_FALSE(script->IsYielded());
    // Once the dialog is closed, the root is again the only modal and the current window.
    EXPECT_EQ(script->GetCurrentWindow(), root);
}

TEST_F(WindowScriptQueueTest, PostedScriptMessagesComeBackThroughTheQueue) {
    Dialog();
    // A string is no message and is not posted, so one message is queued.
    ASSERT_EQ(Run("PostMessage(CreateNamedMessage(1001, 'posted')) PostMessage('no message')"), "");
    EXPECT_EQ(manager->GetQueuedCount(), 1u);
    manager->DeliverMessages();
    EXPECT_EQ(Eval("gMessageQueue[1].name .. gMessageQueue[1].type"), "posted1001");
}

TEST_F(WindowScriptQueueTest, MessagesPostedToTheParentReachTheModalBelow) {
    auto* below = new Recording<TModalWindow>("below", &journal);
    manager->PushModal(below);
    Dialog();
    // The dialog's parent is the modal below, and the journal is cleared so that only the delivery
    // shows.
    ASSERT_EQ(Run("PostMessageToParent(CreateNamedMessage(1002, 'up'))"), "");
    journal.entries.clear();
    manager->DeliverMessages();
    EXPECT_EQ(journal.Joined(), "below:msg1002:up");
}

TEST_F(WindowScriptQueueTest, AWaitTimesOutOnTheTaskClock) {
    struct Case {
        const char* timeout;
        int32_t wakesAfter;  // -1: never
    };
    // A positive time wakes the wait after exactly that many milliseconds; a negative or NaN time
    // wakes it at the next task run; a huge time or no argument never does.
    const Case cases[] = {
        {"100", 100}, {"-5", 0}, {"0/0", 0}, {"1e300", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        ASSERT_EQ(Run("woken = nil"), "");
        StartCoroutine(std::string("local m = HandleGetMessage(") + c.timeout + ") woken = (m == nil)");
        // For a positive time, the clock stops one millisecond short so the test can check the
        // wait is still on, then takes the last step.
        if (c.wakesAfter > 0) {
            timer.Advance(c.wakesAfter - 1);
            frame.tasks.RunAll(0);
            EXPECT_EQ(Eval("woken"), "nil");
            timer.Advance(1);
        } else if (c.wakesAfter < 0) {
            timer.Advance(100000000);
        }
        frame.tasks.RunAll(0);
        EXPECT_EQ(Eval("woken"), c.wakesAfter >= 0 ? "true" : "nil");
        // Ends a wait that did not time out.
        script->QueueMessage(nullptr, nullptr);
        EXPECT_FALSE(script->IsYielded());
    }
}

}  // namespace
