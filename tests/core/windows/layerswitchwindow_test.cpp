/*
 * Tests TLayeredWindow through TwoLayers: each layer keeps its own list of children, and switching
 * layers shows only that layer's children. kAllLayers shows layer 0, and children added while it
 * is set join every layer. Shown joins the names of the visible children in child order. The tests
 * also cover removing children, a child that refuses to attach, and layers that do not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/windows/layerswitchwindow.h"
#include "tests/core/windows/twolayers.h"
#include "tests/support/luatesting.h"
#include "windowtesting.h"

namespace {

std::string Shown(const TWindow& parent) {
    std::string text;
    for (TWindow* child : parent.GetChildren()) {
        if (child->IsVisible()) text += child->GetName().c_str();
    }
    return text;
}

// The tests delete only a child they have removed; added children are left to their parent.
TWindow* Named(const char* name) {
    auto* window = new TWindow();
    window->SetName(name);
    return window;
}

TEST_F(WindowTest, LayersShowTheirOwnChildren) {
    TwoLayers layered;
    layered.AddChild(Named("a"), false);
    layered.SetLayer(1);
    EXPECT_EQ(Shown(layered), "");  // layer 1 is empty
    layered.AddChild(Named("b"), false);
    EXPECT_EQ(Shown(layered), "b");  // added children keep their own flags
    layered.SetLayer(0);
    EXPECT_EQ(Shown(layered), "a");
    layered.SetLayer(1);
    EXPECT_EQ(Shown(layered), "b");
    EXPECT_EQ(layered.GetLayer(), 1);
}

// Child a is added while layer 0 is set and c while kAllLayers is set, so layer 0 lists both and
// layer 1 only c.
TEST_F(WindowTest, LayerMinusOneShowsLayerZeroAndItsChildrenJoinEveryLayer) {
    TwoLayers layered;
    layered.AddChild(Named("a"), false);
    layered.SetLayer(TLayeredWindow::kAllLayers);
    TWindow* both = Named("c");
    layered.AddChild(both, false);
    EXPECT_EQ(layered.GetLayerChildren(0).size(), 2u);
    ASSERT_EQ(layered.GetLayerChildren(1).size(), 1u);
    EXPECT_EQ(layered.GetLayerChildren(1)[0], both);

    layered.SetLayer(1);
    EXPECT_EQ(Shown(layered), "c");
    layered.SetLayer(TLayeredWindow::kAllLayers);
    // With kAllLayers set, layer 0's children are shown, with c listed before a.
    EXPECT_EQ(Shown(layered), "ca");
}

TEST_F(WindowTest, RemovedChildrenLeaveEveryLayer) {
    TwoLayers layered;
    layered.SetLayer(TLayeredWindow::kAllLayers);
    TWindow* child = Named("a");
    layered.AddChild(child, false);
    layered.AddChild(child, false);  // not listed twice
    EXPECT_EQ(layered.GetLayerChildren(0).size(), 1u);
    // Removing the child takes it out of both layer lists.
    layered.RemoveChild(child);
    EXPECT_TRUE(layered.GetLayerChildren(0).empty());
    EXPECT_TRUE(layered.GetLayerChildren(1).empty());
    delete child;
}

TEST_F(WindowTest, ARefusedChildJoinsNoLayer) {
    TwoLayers layered;
    RecordingWindow refusing("r", nullptr);
    // The child refuses to attach, so AddChild fails and no layer lists it.
    refusing.attachAnswer = false;
    EXPECT_FALSE(layered.AddChild(&refusing, true));
    EXPECT_TRUE(layered.GetLayerChildren(0).empty());
}

TEST_F(WindowTest, AMissingLayerIsRefusedAndLogged) {
    TestLog testLog;
    TwoLayers layered;
    layered.AddChild(Named("a"), false);
    // An unknown layer is logged and ignored, leaving layer 0 shown.
    layered.SetLayer(5);
    EXPECT_EQ(layered.GetLayer(), 0);
    EXPECT_EQ(Shown(layered), "a");
    EXPECT_TRUE(testLog.Contains("has no layer 5"));
    // Asking for a layer that does not exist gives an empty list.
    EXPECT_TRUE(layered.GetLayerChildren(7).empty());

    // A window with no layers still reads back layer 0 after kAllLayers is set.
    TLayeredWindow none(0);
    none.AddChild(Named("b"), false);
    none.SetLayer(TLayeredWindow::kAllLayers);
    EXPECT_EQ(none.GetLayer(), 0);
}

}  // namespace
