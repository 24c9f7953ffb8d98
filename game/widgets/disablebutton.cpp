/*
 * A button that can be switched off, and a text edit that switches such a button off while its
 * text is too short. While off, the button shows its disabled layer and swallows presses, releases
 * and look changes. Its "command" runs only while it is enabled. The edit reads the button's name
 * from "disable", looks the button up on the top modal window, and sets its state once at setup
 * and again after each edit event.
 */
#include "game/widgets/disablebutton.h"

#include "core/scripting/luaobject.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "foundation/text/trimspaces.h"
#include "game/widgets/widgetclass.h"

TWindow* RDisableButton::Create() {
    return new RDisableButton();
}

const char* RDisableButton::GetClassName() const {
    return "RDisableButton";
}

bool RDisableButton::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TButton::ClassId(), TLayeredWindow::ClassId(), TWindow::ClassId()});
}

void RDisableButton::PostInit(const TWindowStyle& style) {
    TButton::PostInit(style);
    // The action checks the button's state each time it runs, so a command set here still does
    // nothing while the button is disabled.
    if (std::unique_ptr<TLuaFunction> command{style.GetFunction("command")}) {
        SetAction(std::make_unique<RDisableButtonAction>(std::move(command)));
    }
    if (style.GetBool("disabled", false)) SetDisabled(true);
}

bool RDisableButton::OnMouseDown(const TPoint& point) {
    // While disabled the press is consumed and the look stays on the disabled layer, so the base
    // button never shows its pressed look.
    if (!mDisabled) return TButton::OnMouseDown(point);
    SetLayer(kDisabledLayer);
    return true;
}

bool RDisableButton::OnMouseUp(const TPoint& point) {
    if (!mDisabled) return TButton::OnMouseUp(point);
    SetLayer(kDisabledLayer);
    return true;
}

void RDisableButton::OnStateChange(int look, int previous) {
    // Any look change while disabled is replaced by the disabled layer.
    if (mDisabled) {
        SetLayer(kDisabledLayer);
        return;
    }
    TButton::OnStateChange(look, previous);
}

void RDisableButton::SetDisabled(bool disabled) {
    mDisabled = disabled;
    if (disabled) {
        SetLayer(kDisabledLayer);
        return;
    }
    // The same look again: its layer without its sound.
    OnStateChange(GetLook(), GetLook());
}

RDisableButtonAction::RDisableButtonAction(std::unique_ptr<TLuaFunction> command) : mCommand(std::move(command)) {}

void RDisableButtonAction::Run(TButton& button) {
    // An action attached to a button of another class runs nothing.
    auto* disableButton = dynamic_cast<RDisableButton*>(&button);
    if (!disableButton || disableButton->IsDisabled()) return;
    mCommand.Run(button);
}

TWindow* RTextEditDisable::Create() {
    return new RTextEditDisable();
}

const char* RTextEditDisable::GetClassName() const {
    return "RTextEditDisable";
}

bool RTextEditDisable::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TTextEdit::ClassId(), TText::ClassId(), TWindow::ClassId()});
}

void RTextEditDisable::PostInit(const TWindowStyle& style) {
    TTextEdit::PostInit(style);
    mButtonName = style.GetString("disable", TString());
    // Treated as a deletion that was accepted. By the rule in UpdateButton, the button starts
    // disabled unless the trimmed text has at least two characters.
    UpdateButton(kDeleteOrMove, 8, true);
}

bool RTextEditDisable::OnEditEvent(int kind, char character) {
    // The base class handles the event first, so GetText already holds the edited text.
    bool accepted = TTextEdit::OnEditEvent(kind, character);
    UpdateButton(kind, character, accepted);
    return accepted;
}

void RTextEditDisable::UpdateButton(int kind, char character, bool accepted) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (mButtonName.Length() == 0) return;
    // The button is searched for under the top modal window each time, not under this edit's own
    // parents.
    auto* button = dynamic_cast<RDisableButton*>(top ? top->FindChildWindow(mButtonName, -1) : nullptr);
    if (!button) return;
    TString text = TrimSpaces(GetText());
    bool disabled = true;
    // The button stays disabled unless the text is non-empty or the event was accepted, and the
    // text has two or more characters or the event is not a deletion. For example, typing "a" into
    // an empty field enables it, but deleting down to "a" leaves it disabled. An accepted space in
    // an empty field trims to "" and keeps it disabled.
    if ((text.Length() > 0 || accepted) && (text.Length() >= 2 || kind != kDeleteOrMove)) {
        disabled = text.Length() == 0 && character == ' ';
    }
    button->SetDisabled(disabled);
}
