/*
 * Handles a modal window's keys, hot keys, focus handoff, covering children and tasks. Enter first
 * goes to a frontmost child marked kReturnFirst. Otherwise Enter and Escape go to the visible
 * default or cancel button that a FindDefault walk finds. If no button takes the key, it becomes a
 * kDefaultAction message dispatched from the focus window. Hot keys are stored and looked up in
 * NormalizeHotKey's form, so modifier order and case always agree. The clock starts on attach, and
 * the task list lives in mTasks until the destructor frees it, before the base destructor deletes
 * the children.
 */
#include "core/windows/modalwindow.h"

#include <cctype>

#include "core/windows/buttonlink.h"
#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"

namespace {

constexpr char kEnter = 13;
constexpr char kEscape = 27;

// Lower-case letters fail this test, so a key code whose low byte reads as one is not taken for a
// letter.
bool IsCharacterKey(char key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

}  // namespace

TWindow* TModalWindow::Create() {
    return new TModalWindow();
}

// Adds kModal and kFocusable to the current kind bits; SetKindFlags keeps only the low byte of its
// argument and leaves the high byte of the flags as it was.
TModalWindow::TModalWindow() : mTasks(std::make_unique<TTaskList>()) {
    SetKindFlags((GetFlags() & 0xFF) | kModal | kFocusable);
}

const char* TModalWindow::GetClassName() const {
    return "TModalWindow";
}

bool TModalWindow::IsA(TWindowClassId id) const {
    return id == ClassId() || TWindow::IsA(id);
}

TModalWindow::~TModalWindow() {
    // Scripts learn that the modal has gone from this message.
    if (TWindowManager* manager = TWindowManager::GetInstance()) {
        manager->PostMessage(new TMessage(TMessage::kModalClosed, GetIdString(), nullptr));
    }
    // The animators go before the windows they animate.
    mTasks.reset();
}

bool TModalWindow::OnAttach() {
    mClock.Start();
    return true;
}

void TModalWindow::PostInit(const TWindowStyle& style) {
    FitToChildren();
    TWindow::PostInit(style);
}

bool TModalWindow::OnMessage(TMessage* message) {
    // Any other message is declined so the caller can pass it on; a kCloseWindow is always
    // reported as taken, even when it names no modal or no manager exists.
    if (message->GetType() != TMessage::kCloseWindow) return false;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && message->GetName().Length() > 0) manager->PopModal(message->GetName());
    return true;
}

bool TModalWindow::OnChar(char character) {
    // Any other character is declined; Enter tries the top child first, while Escape goes straight
    // to the button search.
    if (character != kEnter && character != kEscape) return false;
    if (character == kEnter && OfferDefaultToTopChild()) return true;
    // Freed here when a button takes the key.
    auto action = std::make_unique<TMessage>(TMessage::kDefaultAction, TString(), nullptr);
    // The walk runs front to back, so the frontmost visible default and cancel buttons win, and it
    // stops once both are found.
    FindDefault finder;
    VisitChildren(finder, false);
    TButtonLink* button = character == kEnter ? finder.GetDefaultButton() : finder.GetCancelButton();
    // A button that declines the click falls through to the message, as does a key with no
    // matching button.
    if (button && button->Click()) return true;
    TWindowManager* manager = TWindowManager::GetInstance();
    // The release hands the message to DispatchMessage, which deletes or queues it; with no focus
    // window the route starts at the modal itself.
    TWindow* focus = manager ? manager->GetFocus() : nullptr;
    (focus ? focus : this)->DispatchMessage(action.release());
    return true;
}

// A window on top that asks for it reads Return first: a tip over the
// screen takes it before the screen's own default button under the tip.
bool TModalWindow::OfferDefaultToTopChild() {
    // Only the frontmost visible child counts: the loop returns at the first visible child either
    // way, so an unmarked top child keeps Return from any child behind it.
    for (TWindow* child : GetChildren()) {
        if (!child->IsVisible()) continue;
        if (!(child->GetFlags() & kReturnFirst)) return false;
        TMessage action(TMessage::kDefaultAction, TString(), nullptr);
        // The message lives on the stack and only this child's OnMessage sees it; it is not routed
        // further.
        return child->OnMessage(&action);
    }
    return false;
}

bool TModalWindow::OnKeyDown(int key, int modifiers) {
    // Only letter and digit keys have their character as code: function and
    // numpad keys (F1 0x70, numpad-1 0x61) would read as "p" or "a".
    char character = static_cast<char>(key & 0xFF);
    if (!IsCharacterKey(character)) return false;
    TString text;
    // Modifier bits 1, 2 and 4 add their prefixes in the order NormalizeHotKey writes them, e.g.
    // Ctrl+Shift with key S gives "shift-ctrl-S".
    if (modifiers & 1) text += "shift-";
    if (modifiers & 2) text += "ctrl-";
    if (modifiers & 4) text += "alt-";
    text += character;
    // An exact combination wins over an "@" entry for the same key.
    auto found = mHotKeys.find(NormalizeHotKey(text));
    // A key registered with "@" fires with any modifiers.
    if (found == mHotKeys.end()) found = mHotKeys.find(NormalizeHotKey(TString("@") + character));
    if (found == mHotKeys.end()) return false;
    PressHotKeyButton(found->second);
    return true;
}

void TModalWindow::OnFocus(TWindow*) {
    TWindowManager* manager = TWindowManager::GetInstance();
    // Without a remembered window the focus stays on the modal.
    if (manager && mFocusWindow) manager->SetFocus(mFocusWindow);
}

void TModalWindow::AddHotKey(const TString& key, const TString& buttonName) {
    TString normalized = NormalizeHotKey(key);
    if (buttonName.Length() > 0) {
        // Registering a key again replaces its button, and keys are normalized first, so "Ctrl-A"
        // and "control-a" share the entry "ctrl-A".
        mHotKeys[normalized] = buttonName;
    } else {
        mHotKeys.erase(normalized);
    }
}

void TModalWindow::NoteCoveringChild(TWindow* window, bool covers) {
    if (covers) {
        mCovering.insert(window);
    } else {
        mCovering.erase(window);
    }
    uint32_t flags = GetFlags();
    // The modal counts as full size while at least one child covers it; the set ignores duplicate
    // notes, so one removal clears a window noted twice.
    SetFlags(mCovering.empty() ? flags & ~static_cast<uint32_t>(kFullSize) : flags | kFullSize);
}

// The task members below only forward to mTasks, which exists from construction until the
// destructor resets it.
void TModalWindow::AddTask(TTask* task) {
    mTasks->Add(task);
}

bool TModalWindow::RemoveTask(TTask* task) {
    return mTasks->Remove(task);
}

int32_t TModalWindow::TimeUntilTaskDue() const {
    return mTasks->TimeUntilDue();
}

int32_t TModalWindow::TimeUntilLastTaskDueWithin(int32_t limit) const {
    return mTasks->TimeUntilLastDueWithin(limit);
}

void TModalWindow::RunTasks(int pass) {
    mTasks->RunAll(pass);
}

void TModalWindow::StopTasks() {
    mTasks->Clear();
}

void TModalWindow::SetFocusWindow(TWindow* window) {
    mFocusWindow = window;
    TWindowManager* manager = TWindowManager::GetInstance();
    // The focus moves at once only while the modal itself holds it; otherwise OnFocus passes it on
    // when the modal next gets the focus.
    if (window && manager && manager->GetFocus() == this) manager->SetFocus(window);
}

void TModalWindow::PressHotKeyButton(const TString& buttonName) {
    // Depth -1 never counts down to zero, so the whole subtree is searched, and the modal itself
    // matches first if it carries that name.
    TWindow* window = FindChildWindow(buttonName, -1);
    if (TButtonLink* button = dynamic_cast<TButtonLink*>(window)) {
        button->Click();
        return;
    }
    // Both a name that finds no window and a window that is not a button end here, with a log line
    // only.
    DebugLog("ERROR: Hot key button not found. Button:'%s'", buttonName.c_str());
}

TString TModalWindow::NormalizeHotKey(const TString& key) {
    // An empty text has no key character to take.
    if (key.Length() == 0) return TString();
    TString text = key;
    text.ToLower();
    TString normalized;
    // A lone "@" is too short to be the prefix and becomes the key itself; with "@" any modifier
    // words are dropped, so "@shift-x" gives "@X".
    if (text.Length() > 1 && text.CharAt(0) == '@') {
        normalized = "@";
    } else {
        // Modifiers are found anywhere in the text and written in a fixed order, so "alt-shift-k"
        // becomes "shift-alt-K".
        if (text.Find("shift-") >= 0) normalized += "shift-";
        if (text.Find("ctrl-") >= 0 || text.Find("control-") >= 0) normalized += "ctrl-";
        if (text.Find("alt-") >= 0) normalized += "alt-";
    }
    // Only the last character is the key: in "shift-x" it is 'x', upper-cased to 'X'. The unsigned
    // char keeps toupper defined for bytes above 127.
    unsigned char last = static_cast<unsigned char>(text.CharAt(text.Length() - 1));
    normalized += static_cast<char>(std::toupper(last));
    return normalized;
}

// Walks depth-first, front to back, keeping the first visible default and cancel buttons. It
// descends into every child, buttons included, and a false answer from any level ends the whole
// walk once both buttons are known.
bool FindDefault::Visit(TWindow* window) {
    TButtonLink* button = dynamic_cast<TButtonLink*>(window);
    if (button && IsWindowVisibleInTree(window)) {
        if (!mDefault && (window->GetFlags() & TWindow::kDefaultButton)) mDefault = button;
        if (!mCancel && (window->GetFlags() & TWindow::kCancelButton)) mCancel = button;
    }
    if (mDefault && mCancel) return false;
    return window->VisitChildren(*this, false);
}
