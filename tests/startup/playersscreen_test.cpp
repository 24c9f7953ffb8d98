// The players screen of the main menu: rows that hold long names, the
// chosen player named under the list, in a rename and in the delete
// question, which stands clear of the list, and names trimmed and compared.
#include <functional>
#include <string>
#include <vector>

#include "widgets/button.h"
#include "widgets/text.h"
#include "widgets/textedit.h"
#include "tests/graphics/text/textlayouttesting.h"
#include "tests/startup/firstscreentesting.h"

namespace {

class PlayersScreenTest : public FirstScreenTest {
protected:
    // Ada, then the given players; the menu's Players button opens the screen.
    void OpenPlayers(const std::vector<const char*>& names) {
        AddAssetFolder("fonts");
        for (const char* name : names) VGame::Get()->CreateNewUser(name);
        VGame::Get()->SetCurrentUser(0);
        GameMainSetUp(mPlatform.get(), mSession);
        ASSERT_TRUE(RunUntilShown("players"));
        Click(FindInTop("players"));
        ASSERT_TRUE(RunUntilShown("chooseplayer"));
    }
    TWindow* Row(int index) { return FindInTop(("chooseplayer_button_" + std::to_string(index)).c_str()); }
    void Choose(int index) {
        Click(Row(index));
        RunFor(100);
    }
    // The top dialog's panel; the modal may share the panel's name.
    static TWindow* DialogPanel(const char* panel) {
        for (TWindow* child : TWindowManager::GetInstance()->GetTopModal()->GetChildren()) {
            if (TWindow* shown = child->FindChildWindow(panel, -1)) return shown;
        }
        return nullptr;
    }
    // A window of the screen under the top dialog, not the dialog's of the same name.
    static TWindow* UnderTheDialog(const std::string& name) {
        TModalWindow* dialog = TWindowManager::GetInstance()->GetTopModal();
        TWindow* list = dialog->GetParent();
        if (!list) return nullptr;
        for (TWindow* child : list->GetChildren()) {
            TWindow* found = child == dialog ? nullptr : child->FindChildWindow(name.c_str(), -1);
            if (found) return found;
        }
        return nullptr;
    }
    // The dialog's panel covers neither the chosen row nor the screen's buttons.
    void ExpectClearOfTheList(const char* panel, int chosen) {
        TWindow* shown = DialogPanel(panel);
        ASSERT_NE(shown, nullptr);
        TRect rect = shown->GetGlobalRect();
        for (const std::string& name : {"chooseplayer_button_" + std::to_string(chosen), std::string("select"),
                                       std::string("new"), std::string("rename"), std::string("delete"),
                                       std::string("cancel")}) {
            TWindow* window = UnderTheDialog(name);
            ASSERT_NE(window, nullptr) << name;
            EXPECT_FALSE(Overlap(rect, window->GetGlobalRect())) << "covers " << name;
        }
        EXPECT_TRUE(Inside(TRect(0, 0, 800, 600), rect));
    }
};

TEST_F(PlayersScreenTest, ALongNameStaysOnItsRowInOneLine) {
    const char* names[] = {"Wilhelmina Wolfsburg", "WWWWWWWWWW WWWWWWWWW", "@@@@@@@@@@@@@@@@@@@@", "MMMMMMMMMMMMMMMMMMMM"};
    OpenPlayers(std::vector<const char*>(std::begin(names), std::end(names)));
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(names[i - 1]);
        TWindow* row = Row(i);
        ASSERT_NE(row, nullptr);
        TText* label = CastToTText(row->FindChildWindow("label", -1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), names[i - 1]);
        TRect extents = label->GetTextExtents();
        ASSERT_EQ(label->GetLayout()->GetLines().size(), 1u);
        TPoint origin = label->LocalToGlobal(TPoint(0, 0));
        TRect shown(origin.x + extents.left, origin.y + extents.top, origin.x + extents.right,
                    origin.y + extents.bottom);
        EXPECT_TRUE(Inside(row->GetGlobalRect(), shown)) << "extents " << extents.left << "," << extents.top << " "
                                                         << extents.right << "," << extents.bottom;
    }
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayersScreenTest, AChosenRowNamesItsPlayerUnderTheListInRenameAndInTheDeleteQuestion) {
    OpenPlayers({"Bea", "Cy", "Dee", "Eve", "Fay", "Gus"});
    EXPECT_EQ(TextOf("namefield"), "Ada");
    // Rows above and below the current one, and in the other column.
    for (int chosen : {2, 0, 1, 4, 6, 5}) {
        SCOPED_TRACE(chosen);
        Choose(chosen);
        std::string name = VGame::Get()->GetUserName(chosen).c_str();
        EXPECT_EQ(TextOf("namefield"), name);

        Click(FindInTop("rename"));
        ASSERT_TRUE(RunUntilShown("name_edit"));
        EXPECT_EQ(TextOf("name_edit"), name);
        ExpectClearOfTheList("newplayer", chosen);
        Press(kEscape);
        ASSERT_TRUE(RunUntilShown("chooseplayer"));

        Click(FindInTop("delete"));
        ASSERT_TRUE(RunUntilShown("yes"));
        EXPECT_EQ(TextOf("message"), "Delete " + name + " and all their progress?");
        ExpectClearOfTheList("deleteplayer", chosen);
        Press(kEscape);
        ASSERT_TRUE(RunUntilShown("chooseplayer"));
    }
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 7);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// Whichever row is chosen, the delete question stands between the title's
// sign and the buttons, clear of the chosen row, with its question whole.
TEST_F(PlayersScreenTest, TheDeleteQuestionStandsBelowTheTitleForEveryRow) {
    OpenPlayers({"Bea", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"});
    for (int chosen = 0; chosen < 10; ++chosen) {
        SCOPED_TRACE(chosen);
        Choose(chosen);
        Click(FindInTop("delete"));
        ASSERT_TRUE(RunUntilShown("yes"));
        ExpectClearOfTheList("deleteplayer", chosen);
        ASSERT_NE(DialogPanel("deleteplayer"), nullptr);
        TRect panel = DialogPanel("deleteplayer")->GetGlobalRect();
        TWindow* title = UnderTheDialog("title_board");
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(Overlap(panel, title->GetGlobalRect())) << "covers the title";
        auto* question = CastToTText(FindInTop("message"));
        ASSERT_NO_FATAL_FAILURE(ExpectWholeInItsBox(question, "the question"));
        for (const char* button : {"yes", "no"}) {
            EXPECT_TRUE(Inside(panel, FindInTop(button)->GetGlobalRect())) << button;
            EXPECT_FALSE(Overlap(LettersOf(question), FindInTop(button)->GetGlobalRect())) << button;
        }
        Press(kEscape);
        ASSERT_TRUE(RunUntilShown("chooseplayer"));
    }
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 10);
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

TEST_F(PlayersScreenTest, ARenameKeepsTheSameNameAndANewNameIsTrimmedBeforeItIsComparedWithTheOthers) {
    OpenPlayers({"Bea"});
    Choose(1);
    Click(FindInTop("rename"));
    ASSERT_TRUE(RunUntilShown("name_edit"));
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("chooseplayer"));
    EXPECT_EQ(VGame::Get()->GetUserName(1), "Bea");

    Click(FindInTop("new"));
    ASSERT_TRUE(RunUntilShown("name_edit"));
    Type(" Ada ");
    Press(kEnter);
    EXPECT_TRUE(RunUntil([this] { return TextOf("message") == "That name is taken. Please choose another."; }, 2000))
        << TextOf("message");
    EXPECT_EQ(VGame::Get()->GetNumUsers(), 2);
    Type("\b\b\b\b\bCy ");
    Press(kEnter);
    ASSERT_TRUE(RunUntilShown("chooseplayer"));
    ASSERT_EQ(VGame::Get()->GetNumUsers(), 3);
    EXPECT_EQ(VGame::Get()->GetUserName(2), "Cy");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// A start with several players and none current (on a shared computer the
// last one to play is not known) asks who plays, and the choice cannot be
// put off: neither Escape nor Cancel leaves it. The menu then greets the
// one chosen.
TEST_F(PlayersScreenTest, AStartWithSeveralPlayersAndNoneCurrentAsksWhoPlays) {
    AddAssetFolder("fonts");
    VGame::Get()->CreateNewUser("Bea");
    VGame::Get()->SetCurrentUser(-1);
    VGame::Destroy();
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("chooseplayer"));
    EXPECT_EQ(VGame::Get()->GetCurrentUser(), -1);
    const std::function<void()> putOffs[] = {[this] { Press(kEscape); }, [this] { Click(FindInTop("cancel")); }};
    for (const auto& putOff : putOffs) {
        putOff();
        RunFor(200);
        ASSERT_NE(FindInTop("chooseplayer"), nullptr);
    }
    Choose(1);
    Click(FindInTop("select"));
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(TextOf("txt_user"), "Bea!");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

// With several players and none current no name is chosen, and none shows
// under the list: Select, Rename and Delete are not offered, and neither a
// click at their places nor Enter acts on the first player. A chosen row
// brings them, and they act on the name chosen.
TEST_F(PlayersScreenTest, WithNoNameChosenSelectRenameAndDeleteWaitForOne) {
    AddAssetFolder("fonts");
    VGame::Get()->CreateNewUser("Bea");
    VGame::Get()->CreateNewUser("Cy");
    VGame::Get()->SetCurrentUser(-1);
    VGame::Destroy();
    GameMainSetUp(mPlatform.get(), mSession);
    ASSERT_TRUE(RunUntilShown("chooseplayer"));
    EXPECT_EQ(TextOf("namefield"), "");
    const char* const actions[] = {"select", "rename", "delete"};
    // Their places, taken while the screen stands with the three offered.
    std::vector<TPoint> places;
    for (const char* action : actions) {
        TWindow* button = FindInTop(action);
        ASSERT_NE(button, nullptr) << action;
        EXPECT_FALSE(button->IsVisible()) << action;
        places.push_back(button->LocalToGlobal(TPoint(button->GetWidth() / 2, button->GetHeight() / 2)));
    }
    const std::function<void()> tries[] = {
        [&] { ClickAt(places[0]); }, [&] { ClickAt(places[1]); }, [&] { ClickAt(places[2]); },
        [this] { Press(kEnter); }};
    for (size_t i = 0; i < std::size(tries); ++i) {
        SCOPED_TRACE(i);
        tries[i]();
        RunFor(200);
        ASSERT_NE(FindInTop("chooseplayer"), nullptr) << "another screen or dialog came up";
        EXPECT_EQ(VGame::Get()->GetCurrentUser(), -1);
        EXPECT_EQ(VGame::Get()->GetNumUsers(), 3);
    }
    Choose(2);
    EXPECT_EQ(TextOf("namefield"), "Cy");
    for (const char* action : actions) {
        ASSERT_NE(FindInTop(action), nullptr) << action;
        EXPECT_TRUE(FindInTop(action)->IsVisible()) << action;
    }
    ClickAt(places[2]);
    ASSERT_TRUE(RunUntilShown("yes"));
    EXPECT_EQ(TextOf("message"), "Delete Cy and all their progress?");
    Press(kEscape);
    ASSERT_TRUE(RunUntilShown("chooseplayer"));
    ClickAt(places[0]);
    ASSERT_TRUE(RunUntilShown("play"));
    EXPECT_EQ(TextOf("txt_user"), "Cy!");
    EXPECT_FALSE(mLog.Contains("Lua error")) << mLog.Text();
}

}  // namespace
