/*
 * Turns the help book's pages. Button presses and the script function "SetPage" both end in
 * SetPage, which clamps the page, switches the layer, and refreshes the dialog's title, the page
 * counter and the two buttons. Each of those widgets is looked up by name on every call, never
 * stored.
 */
#include "game/menus/helpwindow.h"

#include <algorithm>

#include "core/app/message.h"
#include "core/windows/modalwindowlink.h"
#include "core/windows/platformlink.h"
#include "foundation/text/stringtable.h"
#include "game/widgets/findchild.h"
#include "game/widgets/disablebutton.h"
#include "game/widgets/widgetclass.h"
#include "widgets/text.h"

TWindow* VHelpWindow::Create() {
    return new VHelpWindow();
}

VHelpWindow::VHelpWindow() : TLayeredWindow(kPages) {
    mFunctions.Publish("SetPage", this, &VHelpWindow::SetPage);
}

const char* VHelpWindow::GetClassName() const {
    return "VHelpWindow";
}

bool VHelpWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TLayeredWindow::ClassId(), TWindow::ClassId()});
}

bool VHelpWindow::OnMessage(TMessage* message) {
    if (message->GetType() != TMessage::kButtonPress) return false;
    // GetLayer is the page being shown. SetPage clamps its argument, so back on page 0 or next on
    // the last page leaves the page where it is.
    if (message->GetName() == "btn_back") SetPage(GetLayer() - 1);
    if (message->GetName() == "btn_next") SetPage(GetLayer() + 1);
    return false;
}

void VHelpWindow::SetPage(int page) {
    page = std::clamp(page, 0, kPages - 1);
    SetLayer(page);
    auto* title = dynamic_cast<TText*>(FindTitle());
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    // The title's string key is numbered from 0, so page 3 reads "help_title_3". Without a string
    // table the title keeps its old text.
    if (title && strings) title->SetText(strings->GetString(TString::Format("help_title_%i", page)));
    if (auto* counter = FindChildAs<TText>(this, "txt_page")) {
        // The counter counts from 1, so page 0 shows "1/10".
        counter->SetText(TString::Format("%i/%i", page + 1, kPages));
    }
    if (auto* next = FindChildAs<RDisableButton>(this, "btn_next")) next->SetDisabled(page == kPages - 1);
    if (auto* back = FindChildAs<RDisableButton>(this, "btn_back")) back->SetDisabled(page == 0);
}

TWindow* VHelpWindow::FindTitle() const {
    // The title belongs to the enclosing modal dialog rather than to this window, so the search
    // starts from there.
    auto* modal = dynamic_cast<TWindow*>(GetParentModal());
    return modal ? modal->FindChildWindow("txt_title", -1) : nullptr;
}
