/*
 * Builds the cross-sell screen from an XML document and opens the links it lists. Construction
 * binds two script functions to this window and pins the values they got, and destruction
 * withdraws only the names that still hold those values. Setup works in a fixed order: game
 * entries fill descriptions and up to seven links, the site link and centre texts follow, unused
 * slots are hidden, and the listed windows are centred once each. LaunchGameLink then opens the
 * links that Setup stored.
 */
#include "core/windows/xsellwindow.h"

#include <vector>

#include "core/scripting/luabinding.h"
#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "core/windows/platformlink.h"
#include "core/windows/textlink.h"
#include "core/windows/windowmanagerlink.h"
#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"
#include "lua/lua.h"

namespace {

// Global names through which the script calls this window; they are also the names held in
// mPublished.
const char kSetupFunction[] = "SetupXSell";
const char kLaunchFunction[] = "LaunchGameLink";

// The window's rectangle with those of its subtree, in its own coordinates.
TRect SubtreeBounds(const TWindow& window) {
    // Starts from the window's own client area, so a window without children measures as exactly
    // that area.
    TRect bounds = window.GetClientRect();
    for (const TWindow* child : window.GetChildren()) {
        // Recursion gives each child's subtree in the child's coordinates, and adding the child's
        // left and top moves it into this window's. For example, a child at (10, 5) whose subtree
        // spans 0 to 20 across contributes 10 to 30.
        TRect inner = SubtreeBounds(*child);
        const TRect& at = child->GetRect();
        bounds.Union(bounds, TRect(inner.left + at.left, inner.top + at.top, inner.right + at.left,
                                   inner.bottom + at.top));
    }
    return bounds;
}

}  // namespace

TWindow* TXSellWindow::Create() {
    return new TXSellWindow();
}

// Both entries start unpinned. Publish fills them only when a window script exists, and the
// destructor skips any that are still null.
TXSellWindow::TXSellWindow() : mPublished{{{kSetupFunction, nullptr}, {kLaunchFunction, nullptr}}} {
    Publish();
}

void TXSellWindow::Publish() {
    TWindowManagerLink* manager = GetWindowManagerLink();
    TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script) {
        DebugLog("TXSellWindow: no window script for its functions");
        return;
    }
    lua_State* L = script->GetState();
    // Both names are bound before any pinning, so the values pinned below are this window's own
    // bindings.
    RegisterBinding(L, kSetupFunction, this, &TXSellWindow::SetupXSell);
    RegisterBinding(L, kLaunchFunction, this, &TXSellWindow::LaunchGameLink);
    // Pinned, so the destructor can tell whether another window has
    // published the names since.
    for (TPublished& published : mPublished) {
        PushRawGlobal(L, published.name);
        published.function = std::make_unique<TLuaObjectWrapper>(L);
    }
}

TXSellWindow::~TXSellWindow() {
    for (TPublished& published : mPublished) {
        // Skipped when Publish found no script, so nothing was bound under this name.
        if (!published.function) continue;
        lua_State* L = published.function->GetState();
        LuaPopState restore(L);
        PushRawGlobal(L, published.name);
        published.function->Push();
        // Raw equality holds only while the global is still this window's binding. If another
        // window has rebound the name since, the name is left to that window.
        if (lua_rawequal(L, -1, -2)) UnregisterBinding(L, published.name);
    }
}

const char* TXSellWindow::GetClassName() const {
    return "TXSellWindow";
}

bool TXSellWindow::IsA(TWindowClassId id) const {
    return id == ClassId() || TWindow::IsA(id);
}

void TXSellWindow::SetupXSell() {
    TXmlNode document;
    // A failed load is only logged; Setup still runs on the document as it stands.
    if (!document.LoadFile("xsell/xsell.xml")) DebugLog("TXSellWindow: cannot read xsell/xsell.xml");
    Setup(document);
}

void TXSellWindow::Setup(TXmlNode& document) {
    TXmlNode* xsell = document.FindChild("xsell");
    int shown = 0;
    if (xsell) {
        shown = ReadGameInfo(*xsell);
        ReadSiteLink(*xsell);
        ReadCenterText(*xsell);
    }
    // Slots past the number shown are hidden, so a missing "xsell" element hides all eight.
    HideUnusedEntries(shown);
    CentreWindows();
}

int TXSellWindow::ReadGameInfo(TXmlNode& xsell) {
    int count = 0;
    TString name;
    TXmlNode* entry = nullptr;
    // Rewinds the iterator, so a repeated Setup on the same node reads from the first child again.
    xsell.ResetChildIterator();
    while (xsell.NextChild(name, entry)) {
        if (name != "gameinfo") continue;
        ++count;
        // Entries past the eighth still count toward the log but touch no window.
        if (count > kEntries) continue;
        SetDescription(count, *entry);
        // The eighth entry gets only a description, because mGameLinks has seven places.
        if (count <= kGameLinks) mGameLinks[count - 1] = entry->GetAttribute("link");
    }
    if (count > kGameLinks) {
        DebugLog("TXSellWindow: %d gameinfo entries; the eighth has no link and later ones are ignored", count);
    }
    // With ten entries, 1 to 8 get descriptions, 1 to 7 get links, the log reports 10, and 8 is
    // returned. With three entries, 3 is returned and slots 4 to 8 are hidden later.
    return count < kEntries ? count : kEntries;
}

void TXSellWindow::SetDescription(int number, const TXmlNode& entry) {
    TString text = entry.GetAttribute("description");
    TString linkText = entry.GetAttribute("linktext");
    if (linkText.Length() > 0) {
        // The anchor id follows the button windows' naming, so entry 3 yields 'xsellbutton3'.
        // Without link text the description stands alone.
        text += TString::Format(" <u><font color=\"003cff\"><a id='xsellbutton%d'>", number);
        text += linkText + "</a></font></u>";
    }
    SetChildText(TString::Format("descrip%d", number), text);
}

void TXSellWindow::ReadSiteLink(const TXmlNode& xsell) {
    TXmlNode* site = xsell.FindChild("sitelink");
    // A missing element leaves mSiteLink as it was and hides the "gamesite" window.
    if (site) {
        mSiteLink = site->GetAttribute("link");
    } else {
        HideChild("gamesite");
    }
}

void TXSellWindow::ReadCenterText(const TXmlNode& xsell) {
    TXmlNode* centre = xsell.FindChild("centertext");
    if (!centre) return;
    SetChildText("centertext1", centre->GetAttribute("text1"));
    SetChildText("centertext2", centre->GetAttribute("text2"));
}

void TXSellWindow::SetChildText(const TString& name, const TString& text) {
    // Absent windows, and windows of any other class, are skipped without a log.
    if (auto* textWindow = dynamic_cast<TTextLink*>(FindChildWindow(name, -1))) textWindow->SetText(text);
}

void TXSellWindow::HideChild(const TString& name) {
    // Clears only the visibility flag and keeps all the other flags.
    if (TWindow* window = FindChildWindow(name, -1)) window->SetFlags(window->GetFlags() & ~kVisible);
}

void TXSellWindow::HideUnusedEntries(int shown) {
    // Hides slots shown+1 to 8. For example, shown 3 hides descrip4 to descrip8 and xsellbutton4
    // to xsellbutton8, while shown 8 hides none.
    for (int number = shown + 1; number <= kEntries; ++number) {
        HideChild(TString::Format("descrip%d", number));
        HideChild(TString::Format("xsellbutton%d", number));
    }
}

void TXSellWindow::CentreWindows() {
    std::vector<TString> names;
    // The seven button windows plus three fixed names; the description windows are not centred.
    for (int number = 1; number <= kGameLinks; ++number) names.push_back(TString::Format("xsellbutton%d", number));
    for (const char* name : {"sitelogo", "quenmarthlogo", "gamesite"}) names.emplace_back(name);
    for (const TString& name : names) {
        TWindow* window = FindChildWindow(name, -1);
        // Inserting the serial fails for a window that was already centred, so a repeated Setup
        // does not shift it a second time.
        if (!window || !mCentred.insert(window->GetSerial()).second) continue;
        TRect bounds = SubtreeBounds(*window);
        const TRect& rect = window->GetRect();
        // Shifts by half the subtree's width and height. A window at (100, 50) whose subtree spans
        // 200 by 40 moves to (0, 30).
        window->SetPosition(rect.left - (bounds.right - bounds.left) / 2, rect.top - (bounds.bottom - bounds.top) / 2);
    }
}

void TXSellWindow::LaunchGameLink(int index) {
    // Any index outside 0 to kGameLinks is logged and ignored. Within that range, 0 maps to
    // mSiteLink and n maps to mGameLinks[n - 1].
    if (index < 0 || index > kGameLinks) {
        DebugLog("TXSellWindow::LaunchGameLink: no link %d", index);
        return;
    }
    TPlatformLink* platform = GetPlatformLink();
    if (!platform) {
        DebugLog("TXSellWindow::LaunchGameLink: no platform to open link %d", index);
        return;
    }
    platform->OpenBrowser(index == 0 ? mSiteLink : mGameLinks[index - 1]);
}
