/*
 * Drives the plot window as the manager opens it on a grytviken level: it closes once, tells
 * queued episodes in turn, stores each finished one's done byte and value, and closes on a missing
 * item or manager. RunFor's idle passes move the window on, and QueuedCommands counts
 * gCommandQueue, which SetUp empties.
 */
#include "game/progression/plot/plotwindow.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/gamestate.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plot/plotlistener.h"
#include "game/progression/plot/plotresponse.h"
#include "game/levelscreen/shopwindow.h"
#include "tests/progression/plot/plottesting.h"

namespace {

class PlotWindowTest : public PlotTest {
protected:
    // Loads the plot, queues the names, reads the player's records, then shows the window; the
    // cast gives null if the plot_window child is missing or of another class.
    VPlotWindow* Open(const std::vector<std::string>& plots) {
        LoadPlot();
        Plots()->SetLevel(Level("grytviken", plots));
        Plots()->UpdateItemsForLevel();
        Plots()->ShowPlotWindow();
        return dynamic_cast<VPlotWindow*>(windows()->GetTopModal()->FindChildWindow("plot_window", -1));
    }
    // The game state is kept under the current play number: "1" while the window is open, "0" once
    // it closes.
    static std::string DiaryTime() {
        return TGameState::Get()->GetState(TString::Format("DiaryTime_%i", ShopWindow::GetPlayNumber())).c_str();
    }
};

TEST_F(PlotWindowTest, ClosingQueuesItsCommandOnce) {
    VPlotWindow* window = Open({"story_b"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DiaryTime(), "1");
    window->Close();
    // The second Close queues no further command.
    window->Close();
    EXPECT_EQ(QueuedCommands(), 1);
    EXPECT_EQ(DiaryTime(), "0");
    EXPECT_TRUE(window->IsClosing());
}

TEST_F(PlotWindowTest, TheWindowTellsTheEpisodesInTurnAndSavesEachItLeaves) {
    VPlotWindow* window = Open({"story_", "story_b"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurrentItem(), Item("story_"));
    // The page's default button reports to the window's listener.
    std::shared_ptr<VButton> button = Item("story_")->GetFirstStep()->GetDefaultButton();
    ASSERT_NE(button, nullptr);
    RunFor(32);
    // A listener made here for story_ reports the default button's click.
    auto listener = std::make_shared<VPlotListener>(Plots());
    listener->SetItemName("story_");
    listener->OnClick(button);
    EXPECT_TRUE(Item("story_")->IsDone());
    RunFor(32);
    EXPECT_EQ(window->GetCurrentItem(), Item("story_b"));
    // story_ is stored as done in grytviken's record, with no close command yet, as story_b
    // remains.
    EXPECT_EQ(Done("grytviken")->ReadByte(Item("story_")->GetIndex()), 1);
    EXPECT_EQ(QueuedCommands(), 0);

    RunFor(32);
    // "no" ends story_b, the last episode: the window closes, queues one command and stores done 1
    // and the answer's value 1.
    EXPECT_TRUE(Plots()->Respond("story_b", "no"));
    RunFor(32);
    EXPECT_EQ(QueuedCommands(), 1);
    EXPECT_EQ(Done("grytviken")->ReadByte(Item("story_b")->GetIndex()), 1);
    EXPECT_EQ(Values("grytviken")->ReadInt(Item("story_b")->GetIndex()), 1);
    // Closed, it saves nothing more however long it stays.
    RunFor(320);
    EXPECT_EQ(QueuedCommands(), 1);
}

// A level queues a told episode with its value back at 0, after the
// player's records were read: the window tells only the untold one and
// leaves the told one's stored answers as they are.
TEST_F(PlotWindowTest, AToldEpisodeQueuedWithAnUntoldOneKeepsItsStoredValue) {
    LoadPlot();
    int told = Item("story_b")->GetIndex();
    Done("grytviken")->WriteByte(told, 1);
    Values("grytviken")->WriteInt(told, 3);
    std::shared_ptr<VLevel> level = Level("grytviken", {"story_b", "story_"});
    Plots()->UpdateItemsForLevel();
    Plots()->SetLevel(level);
    Plots()->ShowPlotWindow();
    auto* window = dynamic_cast<VPlotWindow*>(windows()->GetTopModal()->FindChildWindow("plot_window", -1));
    ASSERT_NE(window, nullptr);
    RunFor(32);
    // The told story_b is passed over.
    EXPECT_EQ(window->GetCurrentItem(), Item("story_"));
    auto listener = std::make_shared<VPlotListener>(Plots());
    listener->SetItemName("story_");
    listener->OnClick(Item("story_")->GetFirstStep()->GetDefaultButton());
    RunFor(64);
    EXPECT_TRUE(window->IsClosing());
    // The stored value 3 is not overwritten with the 0 the episode was queued with.
    EXPECT_EQ(Done("grytviken")->ReadByte(told), 1);
    EXPECT_EQ(Values("grytviken")->ReadInt(told), 3);
    EXPECT_EQ(Done("grytviken")->ReadByte(Item("story_")->GetIndex()), 1);
}

TEST_F(PlotWindowTest, AQueuedNameWithoutAnItemClosesTheWindow) {
    // Answering story_b reaches story_missing, which has no item: the window closes there, story_a
    // is never told and the current item stays story_b.
    VPlotWindow* window = Open({"story_b", "story_missing", "story_a"});
    ASSERT_NE(window, nullptr);
    RunFor(32);
    Plots()->Respond("story_b", "no");
    RunFor(32);
    EXPECT_TRUE(window->IsClosing());
    EXPECT_EQ(window->GetCurrentItem(), Item("story_b"));
    EXPECT_EQ(QueuedCommands(), 1);
}

TEST_F(PlotWindowTest, StartingWithoutAManagerCloses) {
    // The window is made directly with no manager: Start fails, and the window closes and queues
    // its command.
    auto* window = static_cast<VPlotWindow*>(VPlotWindow::Create());
    dialog->AddChild(window, true);
    EXPECT_FALSE(window->Start(nullptr));
    EXPECT_TRUE(window->IsClosing());
    EXPECT_EQ(QueuedCommands(), 1);
}

}  // namespace
