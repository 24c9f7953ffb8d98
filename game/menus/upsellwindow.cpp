/*
 * Reads advertised game links from "upsell.xml" into a list and opens one of them in the browser
 * by index. Both steps are published as script functions. LaunchGameLink can only open links that
 * an earlier SetupUpsell has read.
 */
#include "game/menus/upsellwindow.h"

#include "core/windows/platformlink.h"
#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"
#include "game/widgets/widgetclass.h"

TWindow* VUpsellWindow::Create() {
    return new VUpsellWindow();
}

VUpsellWindow::VUpsellWindow() {
    mFunctions.Publish("SetupUpsell", this, &VUpsellWindow::SetupUpsell);
    mFunctions.Publish("LaunchGameLink", this, &VUpsellWindow::LaunchGameLink);
}

const char* VUpsellWindow::GetClassName() const {
    return "VUpsellWindow";
}

bool VUpsellWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

void VUpsellWindow::SetupUpsell() {
    TXmlNode document;
    // A missing or unreadable file is only logged; the list is left as it was.
    if (!document.LoadFile("upsell.xml")) {
        DebugLog("VUpsellWindow: cannot read upsell.xml");
        return;
    }
    TString name;
    TXmlNode* entry = nullptr;
    document.ResetChildIterator();
    while (document.NextChild(name, entry)) {
        // Each "gameinfo" child adds one entry and other children are skipped, so index 0 is the
        // first gameinfo in file order.
        if (name == "gameinfo") mLinks.push_back(entry->GetAttribute("link"));
    }
}

void VUpsellWindow::LaunchGameLink(int index) {
    TPlatformLink* platform = GetPlatformLink();
    // The sign is checked before the cast to size_t, so a negative index is rejected instead of
    // wrapping. Without a platform link, nothing opens.
    if (index < 0 || static_cast<size_t>(index) >= mLinks.size() || !platform) return;
    platform->OpenBrowser(mLinks[static_cast<size_t>(index)]);
}
