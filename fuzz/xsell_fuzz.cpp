// Runs the cross-sell set-up on arbitrary XML against a fixed window tree:
// eight description texts and link buttons, the centred texts, the logos
// with a child, and the site button. With the platform link installed every
// link the document holds can be opened.
#include <cstdint>
#include <memory>

#include "core/windows/platformlink.h"
#include "core/windows/textlink.h"
#include "core/windows/xsellwindow.h"
#include "foundation/xml/xmlnode.h"

namespace {

// A window that is also a text link, holding whatever text the set-up gives it, so the description
// and centred-text windows accept text; before any SetText it answers an empty text.
class TextWindow : public TWindow, public TTextLink {
public:
    TString GetText() const override { return mText; }
    void SetText(const TString& text) override { mText = text; }

private:
    TString mText;
};

// A platform link whose calls do nothing; OpenBrowser reports success without opening anything,
// and no string table is given.
class NullPlatform : public TPlatformLink {
public:
    bool IsSystemCursorShown() const override { return true; }
    void ShowSystemCursor(bool /*show*/) override {}
    void SetMouseBlocked(bool /*blocked*/) override {}
    void FlipToGdiSurface() override {}
    void ResetMouseImage() override {}
    void FocusGameWindow() override {}
    bool OpenBrowser(const TString& /*address*/) override { return true; }
    const TStringTable* GetStringTable() const override { return nullptr; }
    TString GetClipboardText() const override { return TString(); }
};

void Add(TWindow* parent, TWindow* window, const TString& name, int left, int top) {
    window->SetName(name);
    window->SetPosition(left, top);
    // Every window is 100 x 40, the height of the row spacing below.
    window->SetSize(100, 40);
    parent->AddChild(window, false);
}

std::unique_ptr<TXSellWindow> MakeTree() {
    auto xsell = std::make_unique<TXSellWindow>();
    xsell->SetSize(800, 600);
    for (int number = 1; number <= TXSellWindow::kEntries; ++number) {
        // Rows are 40 pixels apart, entry n at top 40 * n, with its description at left 0 and its
        // button at left 300.
        Add(xsell.get(), new TextWindow(), TString::Format("descrip%d", number), 0, 40 * number);
        Add(xsell.get(), new TWindow(), TString::Format("xsellbutton%d", number), 300, 40 * number);
    }
    Add(xsell.get(), new TextWindow(), "centertext1", 0, 500);
    Add(xsell.get(), new TextWindow(), "centertext2", 0, 540);
    TWindow* logo = new TWindow();
    Add(xsell.get(), logo, "sitelogo", 500, 100);
    // "shine" is a child of "sitelogo", not of the cross-sell window, so set-up must look for it
    // below the logo.
    Add(logo, new TWindow(), "shine", 90, 30);
    Add(xsell.get(), new TWindow(), "quenmarthlogo", 500, 200);
    Add(xsell.get(), new TWindow(), "gamesite", 500, 300);
    return xsell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Static, so the pointer handed to SetPlatformLink stays valid after this input returns.
    static NullPlatform platform;
    SetPlatformLink(&platform);
    TXmlNode document;
    document.ParseString(reinterpret_cast<const char*>(data), int(size));
    std::unique_ptr<TXSellWindow> xsell = MakeTree();
    xsell->Setup(document);
    // A second set-up runs over the texts and links that the first one left behind.
    xsell->Setup(document);
    // Runs from -1 up to kEntries inclusive, so an index below zero and one equal to the entry
    // count are launched as well as the others.
    for (int index = -1; index <= TXSellWindow::kEntries; ++index) xsell->LaunchGameLink(index);
    return 0;
}
