/*
 * Checks the plot manager against the fixture's Lua plot table. It covers which entries become
 * items and in what order, which bad entries are logged and skipped, and how a level's plot names
 * are queued and what that does to items and named values. It also covers whose records are read
 * for a level and when the plot window opens. SetLevel queues a level's names, while
 * UpdateItemsForLevel reads the records of the current level's location.
 */
#include "game/progression/plot/plotmanager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/values/valuemanager.h"
#include "tests/progression/plot/plottesting.h"

namespace {

using PlotManagerTest = PlotTest;

// Only table entries whose keys begin "story_" become items, indexed in key order: "story_" sorts
// before "story_a" and "story_b" as their prefix, giving 0, 1, 2.
TEST_F(PlotManagerTest, ItemsComeFromStoryTablesIndexedInTheOrderOfTheirKeys) {
    LoadPlot();
    std::string items;
    for (const auto& [name, item] : Plots()->GetItems()) {
        items += std::string(name.c_str()) + "=" + std::to_string(item->GetIndex()) + " ";
    }
    EXPECT_EQ(items, "story_=0 story_a=1 story_b=2 ");
    // A null table empties the item map.
    Plots()->LoadPlotItems(nullptr);
    EXPECT_TRUE(Plots()->GetItems().empty());
}

TEST_F(PlotManagerTest, EntriesThatAreNoTablesAreSkippedWithOneLineNamingLocationAndEntry) {
    // The level is made current before loading, so the skipped-entry line can name its location,
    // "grytviken".
    Level("grytviken", {});
    LoadPlot();
    const char* const kLines[] = {
        "VPlotManager: the plot entry \"story_str\" of the location \"grytviken\" is no table; skipped",
        "VPlotStep: the answer \"broken\" of the plot item \"story_b\" is no table; skipped",
    };
    // Each line is expected exactly once, so a repeated line fails as a missing one does.
    for (const char* line : kLines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(mLog.Count(line), 1u);
    }
    // Keys that are no story entries are not told.
    EXPECT_EQ(mLog.Count("Story_x"), 0u);
    EXPECT_EQ(mLog.Count("\"other\""), 0u);
    EXPECT_EQ(Item("story_str"), nullptr);
    EXPECT_EQ(Item("story_b")->GetFirstStep()->GetAnswers().count("broken"), 0u);
}

TEST_F(PlotManagerTest, ALevelQueuesItsPlotsOnceAndQueuingKeepsDone) {
    LoadPlot();
    // Three names with one repeated leave two queued, and "story_missing" is queued although no
    // item has that name.
    Plots()->SetLevel(Level("grytviken", {"story_b", "story_missing", "story_b"}));
    ASSERT_EQ(Plots()->GetQueuedNames().size(), 2u);
    EXPECT_TRUE(Plots()->IsStepQueued("story_missing"));
    EXPECT_FALSE(Plots()->IsStepQueued("story_a"));
    std::shared_ptr<VPlotItem> item = Item("story_b");
    item->Check();
    item->Respond("no");
    // Queuing the answered item again keeps it done but puts its value back to 0, though "no" is
    // worth 1 in the table.
    Plots()->SetLevel(Level("grytviken", {"story_b"}, 2));
    EXPECT_TRUE(item->IsDone());
    EXPECT_EQ(item->GetValue(), 0);
    // A queued name without an item can be neither answered nor checked.
    EXPECT_FALSE(Plots()->Respond("story_missing", "no"));
    EXPECT_FALSE(Plots()->CheckItem("story_missing"));
    Plots()->SetLevel(nullptr);
    EXPECT_TRUE(Plots()->GetQueuedNames().empty());
}

// A named value whose modifier names a plot step counts it while the level
// queues the step; asking never makes the plot again once it is gone.
TEST_F(PlotManagerTest, TheNamedValuesCountTheStepsTheLevelQueues) {
    const std::string values = "<values><value name=\"tips\" value=\"10\">"
                               "<modify value=\"0.5\" plot=\"story_b\"/></value></values>";
    // The modifier ties "tips" to story_b's step, and the file is added before the managed values
    // are loaded.
    AddFile("values.xml", values);
    LoadManagedValues();
    LoadPlot();
    std::shared_ptr<VValueManager> named = VValueManager::Get();
    EXPECT_FLOAT_EQ(named->GetReal("tips", 0.0f), 10.0f);
    Plots()->SetLevel(Level("grytviken", {"story_b"}));
    // While the level queues story_b, "tips" reads 15 instead of 10.
    EXPECT_FLOAT_EQ(named->GetReal("tips", 0.0f), 15.0f);
    // A level queuing only story_a drops the modifier, so the value is back to 10.
    Plots()->SetLevel(Level("grytviken", {"story_a"}, 2));
    EXPECT_FLOAT_EQ(named->GetReal("tips", 0.0f), 10.0f);
    Plots()->SetLevel(Level("grytviken", {"story_b"}, 3));
    ReleaseManagerSingleton<VPlotManager>();
    EXPECT_FLOAT_EQ(named->GetReal("tips", 0.0f), 10.0f);
    EXPECT_EQ(VPlotManager::GetIfCreated(), nullptr);
}

// The records read are those of the location being loaded, also at the
// first load and when the player moves on to another location.
TEST_F(PlotManagerTest, ProgressIsReadFromTheLocationOfTheLevelBeingLoaded) {
    // Index 2 is story_b's, so the namche records make it done with value 5.
    Done("namche")->WriteByte(2, 1);
    Values("namche")->WriteInt(2, 5);
    LoadPlot();
    Level("namche", {"story_b"}, 11);
    // The namche level is only made current here, not set, yet its records are read.
    Plots()->UpdateItemsForLevel();
    EXPECT_TRUE(Item("story_b")->IsDone());
    EXPECT_EQ(Item("story_b")->GetValue(), 5);
    Plots()->SetLevel(VLevelManager::Get()->GetCurrentLevelObject());

    // After a fresh load, a level of krakatoa, which has no records, leaves story_b untold.
    LoadPlot();
    Level("krakatoa", {"story_b"}, 21);
    Plots()->UpdateItemsForLevel();
    EXPECT_FALSE(Item("story_b")->IsDone());
}

TEST_F(PlotManagerTest, ThePlotMessageOfPlainItemsIsEmpty) {
    LoadPlot();
    Plots()->SetLevel(Level("grytviken", {"story_b", "story_a"}));
    EXPECT_EQ(Eval("GetPlotMessage()"), "");
}

TEST_F(PlotManagerTest, TheWindowOpensOnlyForAnEpisodeStillToTell) {
    LoadPlot();
    const size_t modals = windows()->GetModalStack().size();
    // No names, or only a name without an item, push no modal.
    for (const auto& plots : {std::vector<std::string>{}, {"story_missing"}}) {
        Plots()->SetLevel(Level("grytviken", plots));
        Plots()->ShowPlotWindow();
        EXPECT_EQ(windows()->GetModalStack().size(), modals);
    }
    Plots()->SetLevel(Level("grytviken", {"story_b"}));
    Plots()->ShowPlotWindow();
    // Queuing story_b pushes the modal built by the fixture's plotwindow.lua.
    ASSERT_EQ(windows()->GetModalStack().size(), modals + 1);
    EXPECT_EQ(windows()->GetTopModal()->GetName(), "plot_modal");
    auto* window = dynamic_cast<VPlotWindow*>(windows()->GetTopModal()->FindChildWindow("plot_window", -1));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurrentItem(), Item("story_b"));
}

TEST_F(PlotManagerTest, AScriptWithoutThePlotWindowLeavesTheModalsAsTheyWere) {
    for (const char* script : {"MakeDialog { name = 'elsewhere' }", "MakeDialog { }", "error('broken')"}) {
        SCOPED_TRACE(script);
        // Each script replaces the fixture's window script: a dialog of another name, an unnamed
        // dialog, and a script that raises an error.
        AddFile("scripts/plotwindow.lua", script);
        LoadPlot();
        Plots()->SetLevel(Level("grytviken", {"story_b"}));
        const size_t modals = windows()->GetModalStack().size();
        Plots()->ShowPlotWindow();
        EXPECT_EQ(windows()->GetModalStack().size(), modals);
        // The fixture's own dialog stays on top.
        EXPECT_EQ(windows()->GetTopModal(), dialog);
    }
}

}  // namespace
