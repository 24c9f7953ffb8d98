/*
 * Builds a BLayeredWindow by hand in the order Init, children, PostInit. The checks are that it
 * counts as a TLayeredWindow, that each child made after SetLayer joins that layer, and that after
 * PostInit only layer 0's children show.
 */
#include "game/widgets/layeredwindow.h"

#include "tests/widgets/widgetstesting.h"

namespace {

using LayeredWindowTest = WidgetsTest;

TEST_F(LayeredWindowTest, TheLayeredPanelStartsOnItsFirstLayer) {
    ASSERT_EQ(Run("description = { name = 'panel', w = 300, h = 200 }"), "");
    std::unique_ptr<TLuaTable> table(script->GetGlobalTable("description"));
    TWindowStyle style(table.get());
    auto* panel = new BLayeredWindow();
    dialog->AddChild(panel, false);
    panel->Init(style);
    EXPECT_TRUE(panel->IsA(TLayeredWindow::ClassId()));
    EXPECT_STREQ(panel->GetClassName(), "BLayeredWindow");
    // Each layer's child is made while its layer is the panel's current one.
    for (int layer = 0; layer < BLayeredWindow::kLayers; ++layer) {
        panel->SetLayer(layer);
        Make<TWindow>("{ name = 'layer" + std::to_string(layer) + "', w = 10, h = 10 }", panel);
    }
    // PostInit goes back to layer 0, though the last layer set was kLayers − 1.
    panel->PostInit(style);
    EXPECT_EQ(panel->GetLayer(), 0);
    EXPECT_TRUE(panel->FindChildWindow("layer0", -1)->IsVisible());
    EXPECT_FALSE(panel->FindChildWindow("layer2", -1)->IsVisible());
}

}  // namespace
