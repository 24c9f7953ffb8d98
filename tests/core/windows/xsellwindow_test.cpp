#include "core/windows/xsellwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scripting/script.h"
#include "core/windows/textlink.h"
#include "foundation/files/virtualfiles.h"
#include "foundation/xml/xmlnode.h"
#include "platformtesting.h"
#include "tests/support/luatesting.h"
#include "windowtesting.h"

namespace {

// Starts as "untouched" so a check can tell a window the setup never wrote from one it set to an
// empty string.
class TextWindow : public TWindow, public TTextLink {
public:
    TString GetText() const override { return text; }
    void SetText(const TString& newText) override { text = newText; }

    TString text = "untouched";
};

// A window of that name and rectangle added to the parent.
template <typename T = TWindow>
T* AddWindow(TWindow* parent, const TString& name, TRect rect) {
    // The rectangle becomes a position plus a size: TRect(200, 300, 300, 340) gives position (200,
    // 300) and size 100 x 40.
    T* window = new T();
    window->SetName(name);
    window->SetPosition(rect.left, rect.top);
    window->SetSize(rect.right - rect.left, rect.bottom - rect.top);
    parent->AddChild(window, false);
    return window;
}

std::string Entry(int number, bool withLinkText = true) {
    std::string n = std::to_string(number);
    return "<gameinfo description=\"Game " + n + "\"" + (withLinkText ? " linktext=\"Play " + n + "\"" : "") +
           " link=\"http://games.test/" + n + "\"/>\n";
}

// Entries are numbered from 1; a count of 0 gives an empty string.
std::string Entries(int count) {
    std::string entries;
    for (int number = 1; number <= count; ++number) entries += Entry(number);
    return entries;
}

const char kSiteAndTexts[] =
    "<sitelink link=\"http://site.test/\"/>\n"
    "<centertext text1=\"More games\" text2=\"Free to try\"/>\n";

// Wraps the elements in an xsell root element; a file with a different root counts as unusable
// (see the missing-file test).
std::string Document(const std::string& inner) {
    return "<?xml version=\"1.0\"?>\n<xsell>\n" + inner + "</xsell>\n";
}

// A cross-sell window on the fixture's tree: description texts, link buttons
// of 100 x 40, the centred texts, the logos and the site button.
class XSellWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.script = &script;
        xsell = MakeWindow();
    }
    // The window is destroyed before the file is unregistered, and passing a null pointer with
    // length 0 leaves the next test with no file.
    void TearDown() override {
        xsell.reset();
        RegisterMemoryFile("xsell/xsell.xml", nullptr, 0);
    }

    // Button n spans x from 100n to 100n + 100 at y 300 to 340, so button 2 is 200 to 300. The
    // descriptions all share (0, 0, 300, 30). The shine child at (50, 10, 80, 40) reaches past the
    // 60 x 20 sitelogo.
    std::unique_ptr<TXSellWindow> MakeWindow() {
        auto window = std::make_unique<TXSellWindow>();
        window->SetSize(800, 600);
        for (int number = 1; number <= 8; ++number) {
            AddWindow<TextWindow>(window.get(), TString::Format("descrip%d", number), TRect(0, 0, 300, 30));
            int left = 100 * number;
            AddWindow(window.get(), TString::Format("xsellbutton%d", number), TRect(left, 300, left + 100, 340));
        }
        AddWindow<TextWindow>(window.get(), "centertext1", TRect(0, 500, 400, 520));
        AddWindow<TextWindow>(window.get(), "centertext2", TRect(0, 520, 400, 540));
        TWindow* logo = AddWindow(window.get(), "sitelogo", TRect(400, 100, 460, 120));
        AddWindow(logo, "shine", TRect(50, 10, 80, 40));
        AddWindow(window.get(), "quenmarthlogo", TRect(10, 10, 30, 30));
        AddWindow(window.get(), "gamesite", TRect(600, 550, 700, 590));
        return window;
    }
    // mFile holds the text whose data pointer is registered, so the text stays alive until the
    // next SetFile or the end of the test.
    void SetFile(const std::string& text) {
        mFile = text;
        RegisterMemoryFile("xsell/xsell.xml", mFile.data(), mFile.size());
    }
    void Run(const char* code) { ASSERT_EQ(script.DoLuaString(code), 0) << code; }
    // TextOf casts the found window to TextWindow, so use it only with names created as
    // TextWindow.
    TWindow* Child(const TString& name) const { return xsell->FindChildWindow(name, -1); }
    std::string TextOf(const TString& name) const {
        return dynamic_cast<TextWindow*>(Child(name))->text.c_str();
    }
    // Numbers 1 to 8 whose description window and button are shown.
    std::vector<int> ShownEntries() const {
        std::vector<int> shown;
        for (int number = 1; number <= 8; ++number) {
            bool description = Child(TString::Format("descrip%d", number))->IsVisible();
            bool button = Child(TString::Format("xsellbutton%d", number))->IsVisible();
            EXPECT_EQ(description, button) << number;
            if (description) shown.push_back(number);
        }
        return shown;
    }

    TestLog log;
    FakeWindowManager manager;
    TScript script;
    FakePlatform platform;
    std::unique_ptr<TXSellWindow> xsell;

private:
    std::string mFile;
};

// The class id alone is enough for the factory to build the window, and IsA holds upward to
// TWindow but not downward from a plain TWindow.
TEST(XSellWindowClass, IsAWindowCreatedByItsFactory) {
    std::unique_ptr<TWindow> window(CreateWindowOfClass(TXSellWindow::ClassId()));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetClassName(), "TXSellWindow");
    EXPECT_TRUE(window->IsA(TXSellWindow::ClassId()));
    EXPECT_TRUE(window->IsA(TWindow::ClassId()));
    EXPECT_FALSE(TWindow().IsA(TXSellWindow::ClassId()));
}

// Entry 2 has no linktext, so its description stands alone; the others get an underlined anchor
// whose id names their button. Number 4 is hidden and keeps its initial text.
TEST_F(XSellWindowTest, ThreeEntriesFillTheirDescriptionsAndHideTheRest) {
    SetFile(Document(Entry(1) + Entry(2, false) + Entry(3) + kSiteAndTexts));
    Run("SetupXSell()");
    EXPECT_EQ(TextOf("descrip1"),
              "Game 1 <u><font color=\"003cff\"><a id='xsellbutton1'>Play 1</a></font></u>");
    EXPECT_EQ(TextOf("descrip2"), "Game 2");
    EXPECT_EQ(TextOf("descrip4"), "untouched");
    EXPECT_EQ(ShownEntries(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TextOf("centertext1"), "More games");
    EXPECT_EQ(TextOf("centertext2"), "Free to try");
    EXPECT_TRUE(Child("gamesite")->IsVisible());
}

// Index 0 opens the site link and 2 opens game 2. Indexes -1 and 8 are logged and open nothing.
// Index 5 is past the three entries but below 8, so it opens an empty address.
TEST_F(XSellWindowTest, LaunchGameLinkOpensTheSiteOrAGameAndIgnoresOtherIndexes) {
    SetFile(Document(Entries(3) + kSiteAndTexts));
    Run("SetupXSell() LaunchGameLink(0) LaunchGameLink(2) LaunchGameLink(-1) LaunchGameLink(8) LaunchGameLink(5)");
    EXPECT_EQ(platform.addresses, (std::vector<std::string>{"http://site.test/", "http://games.test/2", ""}));
    EXPECT_TRUE(log.Contains("LaunchGameLink: no link -1"));
    EXPECT_TRUE(log.Contains("LaunchGameLink: no link 8"));
}

// A bare gameinfo still shows entry 1 with an empty description. With no sitelink the site button
// is hidden, and indexes 0 and 1 both open empty addresses.
TEST_F(XSellWindowTest, WithoutSiteLinkTheSiteButtonIsHiddenAndMissingAttributesReadEmpty) {
    SetFile(Document("<gameinfo/>\n<centertext/>\n"));
    Run("SetupXSell() LaunchGameLink(0) LaunchGameLink(1)");
    EXPECT_FALSE(Child("gamesite")->IsVisible());
    EXPECT_EQ(TextOf("descrip1"), "");
    EXPECT_EQ(TextOf("centertext1"), "");
    EXPECT_EQ(ShownEntries(), (std::vector<int>{1}));
    EXPECT_EQ(platform.addresses, (std::vector<std::string>{"", ""}));
}

// With nine entries only eight slots are shown; the site link stays at index 0, index 7 opens game
// 7, and the extra entry is mentioned in the log exactly once.
TEST_F(XSellWindowTest, EntriesPastTheSeventhKeepTheSiteLink) {
    SetFile(Document(Entries(9) + kSiteAndTexts));
    Run("SetupXSell() LaunchGameLink(0) LaunchGameLink(7)");
    EXPECT_EQ(platform.addresses, (std::vector<std::string>{"http://site.test/", "http://games.test/7"}));
    EXPECT_EQ(TextOf("descrip8"),
              "Game 8 <u><font color=\"003cff\"><a id='xsellbutton8'>Play 8</a></font></u>");
    EXPECT_EQ(ShownEntries(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(log.Count("gameinfo entries"), 1u);
}

// Centring moves each window up and left by half its size, so its old top-left becomes its centre.
// Button 2 at (200, 300), size 100 x 40, moves by (50, 20) to (150, 280). Running the setup a
// second time moves nothing further. Sitelogo moves by (40, 20), half of the 80 x 40 its child
// spans (shine ends at x 80, y 40).
TEST_F(XSellWindowTest, WindowsAreCentredOnTheirPositionsOnceOnly) {
    SetFile(Document(Entries(8) + kSiteAndTexts));
    Run("SetupXSell() SetupXSell()");
    EXPECT_EQ(Child("xsellbutton2")->GetRect(), TRect(150, 280, 250, 320));
    EXPECT_EQ(Child("xsellbutton7")->GetRect(), TRect(650, 280, 750, 320));
    EXPECT_EQ(Child("xsellbutton8")->GetRect(), TRect(800, 300, 900, 340));  // the eighth is not centred
    EXPECT_EQ(Child("sitelogo")->GetRect(), TRect(360, 80, 420, 100));     // its child widens it to 80 x 40
    EXPECT_EQ(Child("quenmarthlogo")->GetRect(), TRect(0, 0, 20, 20));
    EXPECT_EQ(Child("gamesite")->GetRect(), TRect(550, 530, 650, 570));
    EXPECT_EQ(Child("descrip1")->GetRect(), TRect(0, 0, 300, 30));
}

// Each input gets a fresh window, so centring is checked anew every time. None of the inputs hides
// the site button, unlike a parsed xsell document without a sitelink. Button 1 still moves from x
// 100 to 50.
TEST_F(XSellWindowTest, AMissingOrUnusableFileHidesEveryEntryAndStillCentres) {
    const char* const files[] = {nullptr, "", "no markup here", "<other><gameinfo description=\"x\"/></other>"};
    for (const char* file : files) {
        SCOPED_TRACE(file ? file : "no file");
        xsell = MakeWindow();
        if (file) {
            SetFile(file);
        } else {
            RegisterMemoryFile("xsell/xsell.xml", nullptr, 0);
        }
        Run("SetupXSell()");
        EXPECT_TRUE(ShownEntries().empty());
        EXPECT_TRUE(Child("gamesite")->IsVisible());
        EXPECT_EQ(Child("xsellbutton1")->GetRect(), TRect(50, 280, 150, 320));
    }
}

// Destroying the first window leaves both globals in place, and they then act on the second
// window: index 1 opens game 1 and the single entry hides button 2. Only when the second window
// goes are both globals removed.
TEST_F(XSellWindowTest, AWindowWithdrawsOnlyTheFunctionsThatStillCallIt) {
    SetFile(Document(Entries(1) + kSiteAndTexts));
    auto second = MakeWindow();
    xsell.reset();
    Run("assert(type(SetupXSell) == 'function' and type(LaunchGameLink) == 'function')");
    Run("SetupXSell() LaunchGameLink(1)");
    EXPECT_EQ(platform.addresses, (std::vector<std::string>{"http://games.test/1"}));
    EXPECT_FALSE(second->FindChildWindow("xsellbutton2", -1)->IsVisible());
    second.reset();
    Run("assert(SetupXSell == nil and LaunchGameLink == nil)");
}

// Setup also works with an already parsed node, without the memory file or Lua.
TEST_F(XSellWindowTest, SetupTakesAParsedDocument) {
    TXmlNode document;
    std::string text = Document(Entries(2) + kSiteAndTexts);
    document.ParseString(text.c_str());
    xsell->Setup(document);
    EXPECT_EQ(ShownEntries(), (std::vector<int>{1, 2}));
}

}  // namespace
