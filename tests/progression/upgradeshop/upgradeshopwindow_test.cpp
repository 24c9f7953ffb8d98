// The pre-level shop: its toggles at set-up and as the list empties, the
// messages and keys it answers, the glow of a preview on the scene, "Close",
// and the level's scene drawn inside it.
#include "game/progression/upgradeshop/upgradeshopwindow.h"

#include <gtest/gtest.h>

#include "core/app/platformevent.h"
#include "game/sprites/gloweffect.h"
#include "game/progression/upgradeshop/upgradeselect.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/spritemanager.h"
#include "graphics/render/renderer.h"
#include "tests/graphics/renderertesting.h"
#include "tests/progression/upgradeshop/upgradeshoptesting.h"

namespace {

// The prelevel shop as the tests open it: three radio toggles, the list 30 below the top, a list
// notice, and a shop notice starting from the upgrades_hint label. Its buy-all button sits at
// (240, 200) and is 80 by 30, so ClickAt's (280, 215) lands on its centre.
const char kShop[] = R"(MakeDialog { VPrelevelWindow {
    name = 'prelevel', x = 0, y = 0, w = 800, h = 600,
    RDisableButton { name = 'toggle_upgrades_gameplay', x = 0, y = 0, w = 60, h = 20, type = kRadio },
    RDisableButton { name = 'toggle_upgrades_aesthetic', x = 60, y = 0, w = 60, h = 20, type = kRadio },
    RDisableButton { name = 'toggle_upgrades_player', x = 120, y = 0, w = 60, h = 20, type = kRadio },
    VUpgradeList
    {
        name = 'upgrade_list', x = 0, y = 30, w = 220, h = 120,
        Slider { name = 'bar', x = 200, y = 0, w = 20, h = 120 },
    },
    Text { name = 'list_notice', x = 0, y = 160, w = 220, h = 20 },
    Text { name = 'shop_notice', x = 240, y = 160, w = 300, h = 20, label = 'upgrades_hint' },
    RDisableButton { name = 'btn_buy', x = 240, y = 200, w = 80, h = 30 },
} })";

// Records the view it is drawn in.
class ViewSprite : public VSprite {
public:
    static std::shared_ptr<ViewSprite> Create() {
        auto sprite = std::make_shared<ViewSprite>();
        Adopt(sprite);
        return sprite;
    }
    ViewSprite() : VSprite("view", 0) {}
    // Records the matrix it is handed before drawing as usual, so views.back() is the view of the
    // latest draw.
    void Render(const TDrawState& parentState, int depth) override {
        views.push_back(parentState.matrix);
        VSprite::Render(parentState, depth);
    }
    std::vector<TMat3> views;
};

// Records the views the floor's picture is drawn in.
class FloorPicture : public TStandInTexture {
public:
    // An 800 by 600 picture whose Draw only records the matrix, so the floor's view can be checked
    // without drawing anything.
    FloorPicture() : TStandInTexture(800, 600, 0) {}
    void Draw(const TDrawState& state) override { views.push_back(state.matrix); }
    std::vector<TMat3> views;
};

// The list and the prelevel window are registered on top of the base set-up so the shop script can
// make them.
class PrelevelWindowTest : public UpgradeShopFixture {
protected:
    void SetUp() override {
        UpgradeShopFixture::SetUp();
        TWindowManager* windows = TWindowManager::GetInstance();
        windows->RegisterWindowType("VUpgradeList", VUpgradeList::ClassId());
        windows->RegisterWindowType("VPrelevelWindow", VPrelevelWindow::ClassId());
    }
    // Returns nullptr when the named window is missing or is not an RDisableButton.
    RDisableButton* Toggle(const char* name) {
        return dynamic_cast<RDisableButton*>(shop->FindChildWindow(name, -1));
    }
    // The shop as a dialog script makes it, in the dialog.
    void Open(const char* script = kShop) {
        // The script runs into the fixture's dialog; a failed ASSERT here ends only Open, so a
        // caller that goes on would find shop null.
        AddFile("scripts/testshop.lua", script);
        TWindowManager::GetInstance()->RunWindowScript(dialog, "scripts/testshop.lua");
        shop = dynamic_cast<VPrelevelWindow*>(dialog->FindChildWindow("prelevel", -1));
        ASSERT_NE(shop, nullptr);
    }

    // The pointer, as the window system sends it, at the shop's point.
    static void SendPointer(int32_t type, int x, int y) {
        // The coordinates are narrowed to the event's 16-bit fields and handled by the window
        // manager, so hit testing and capture work as for a real pointer.
        TPlatformEvent event;
        event.type = type;
        event.x = static_cast<int16_t>(x);
        event.y = static_cast<int16_t>(y);
        TWindowManager::GetInstance()->HandleEvent(event);
    }
    static void ClickAt(int x, int y) {
        // A move before the press lets the window under the point take the pointer first, as with
        // a real click.
        SendPointer(TPlatformEvent::kMouseMove, x, y);
        SendPointer(TPlatformEvent::kMouseDown, x, y);
        SendPointer(TPlatformEvent::kMouseUp, x, y);
    }
    VPrelevelWindow* shop = nullptr;
};

// At 500 the gameplay toggle is on and shows station, the first category with open upgrades.
// Aesthetic, whose upgrades are all hidden or given, stays enabled, as does player.
TEST_F(PrelevelWindowTest, TheFirstCategoryWithOpenUpgradesIsOnAndOneWhoseUpgradesAreAllOwnedStaysOpen) {
    Open();
    ASSERT_NE(shop->GetList(), nullptr);
    struct Case {
        const char* toggle;
        bool on;
        bool disabled;
    };
    const Case cases[] = {{"toggle_upgrades_gameplay", true, false},
                          {"toggle_upgrades_aesthetic", false, false},
                          {"toggle_upgrades_player", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        ASSERT_NE(Toggle(c.toggle), nullptr);
        EXPECT_EQ(Toggle(c.toggle)->GetToggleState(), c.on);
        EXPECT_EQ(Toggle(c.toggle)->IsDisabled(), c.disabled);
    }
    EXPECT_STREQ(shop->GetCategory().c_str(), "station");
    EXPECT_STREQ(shop->GetList()->GetCategory().c_str(), "station");
}

// At 1000, pressing player shows gameplay. The radio states are then set by hand to match before
// buy-all takes kp for 200 and kq for 600, leaving 200. The player toggle stays enabled both right
// after the buy and once the bought tabs have left the list.
TEST_F(PrelevelWindowTest, TogglesShowTheirCategoryAndBuyingTheLastTabLeavesTheToggleOpen) {
    SetMoney(1000);
    Open();
    EXPECT_TRUE(Press(shop, "toggle_upgrades_player"));
    EXPECT_STREQ(shop->GetList()->GetCategory().c_str(), "gameplay");
    Toggle("toggle_upgrades_gameplay")->SetToggleState(false);
    Toggle("toggle_upgrades_player")->SetToggleState(true);
    EXPECT_TRUE(Press(shop, "btn_buy"));
    EXPECT_FLOAT_EQ(Money(), 200.0f);
    shop->Animate();
    EXPECT_FALSE(Toggle("toggle_upgrades_player")->IsDisabled());
    shop->GetList()->Animate();  // the bought tabs leave
    EXPECT_TRUE(shop->GetList()->IsEmpty());
    shop->Animate();
    EXPECT_FALSE(Toggle("toggle_upgrades_player")->IsDisabled());
}

// At 50 nothing in station is buyable, and the notice gives the cheapest open price, 100. The list
// notice reads "All yours" once every gameplay upgrade is bought and gone, and buy-all then says
// "Nothing left". Back in station, 10000 buys kb, kc and ka and leaves only locked kd, so the next
// buy-all finds none on offer.
TEST_F(PrelevelWindowTest, BuyAllThatBuysNothingSaysWhyAndAnEmptyListSaysSo) {
    AddShopStrings();
    SetMoney(50);
    Open();
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Point at one");
    Press(shop, "btn_buy");
    EXPECT_FLOAT_EQ(Money(), 50.0f);
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Cheapest $100");
    // Another category brings the hint back.
    Press(shop, "toggle_upgrades_player");
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Point at one");
    SetMoney(10000);
    Press(shop, "btn_buy");
    shop->GetList()->Animate();
    shop->Animate();
    EXPECT_STREQ(TextOf(shop, "list_notice").c_str(), "All yours");
    // Buy all over a list of nothing says there is nothing left to buy.
    Press(shop, "btn_buy");
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Nothing left");
    // Back to the machines: the list holds tabs again, the last one locked.
    Press(shop, "toggle_upgrades_gameplay");
    shop->Animate();
    EXPECT_STREQ(TextOf(shop, "list_notice").c_str(), "");
    Press(shop, "btn_buy");
    shop->GetList()->Animate();
    ASSERT_EQ(TabNames(*shop->GetList()), std::vector<std::string>{"upgrade_tab_kd"});
    Press(shop, "btn_buy");
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "None on offer");
}

// The 200-high interior is taller than the 120-high view, so there is room to scroll. Key 40
// scrolls down, 38 scrolls back to 0, and 37 is not taken, so OnKeyDown returns false. The
// slider's end and start messages also scroll the list.
TEST_F(PrelevelWindowTest, ArrowKeysScrollTheListOtherKeysPass) {
    Open();
    VUpgradeList* list = shop->GetList();
    ASSERT_GT(list->GetInterior()->GetHeight(), list->GetHeight());
    EXPECT_TRUE(shop->OnKeyDown(40, 0));
    EXPECT_GT(list->GetScrollPosition(), 0.0f);
    EXPECT_TRUE(shop->OnKeyDown(38, 0));
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.0f);
    EXPECT_FALSE(shop->OnKeyDown(37, 0));
    EXPECT_TRUE(Press(shop, "slider_end"));
    EXPECT_GT(list->GetScrollPosition(), 0.0f);
    Press(shop, "slider_start");
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.0f);
}

// Here the toggle is a Text rather than an RDisableButton, and there is no list. Buy-all and keys
// go unhandled and Animate still returns true. Close() still reverts a preview made directly on
// the manager.
TEST_F(PrelevelWindowTest, AShopWithoutListOrToggleClassesStillWorksAndCloses) {
    Open("MakeDialog { VPrelevelWindow { name = 'prelevel', x = 0, y = 0, w = 800, h = 600,"
         " Text { name = 'toggle_upgrades_gameplay', x = 0, y = 0, w = 10, h = 10 } } }");
    EXPECT_EQ(shop->GetList(), nullptr);
    EXPECT_FALSE(Press(shop, "btn_buy"));
    EXPECT_FALSE(shop->OnKeyDown(40, 0));
    EXPECT_TRUE(shop->Animate());
    Upgrades()->PreviewUpgrade("ka", "station", nullptr);
    EXPECT_EQ(Run("Close()"), "");
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
}

// Each object gets a child named with _top, and ApplyUpgradeEffects binds the upgrades' effects to
// the scene before the shop opens. kp names the lamp with recursive false, so only the lamp glows;
// kq leaves recursive unset and its shelf glows along with its child. Hovering starts the glow,
// and OnMouseCancel removes it from both.
TEST_F(PrelevelWindowTest, APreviewMakesItsTargetsGlowWithTheirChildrenWhenRecursive) {
    auto scene = VSpriteManager::Create();
    std::shared_ptr<VObject> objects[2];
    std::shared_ptr<VObject> children[2];
    const char* names[] = {"lamp", "shelf"};
    for (int i = 0; i < 2; ++i) {
        objects[i] = VObject::Create(names[i], "test", 0);
        children[i] = VObject::Create(std::string(names[i]).append("_top").c_str(), "test", 0);
        objects[i]->AddChild(children[i]);
        scene->AddSprite(objects[i]);
    }
    Upgrades()->ApplyUpgradeEffects(*scene);
    SetMoney(1000);
    Open();
    Press(shop, "toggle_upgrades_player");
    std::shared_ptr<VGlowEffect> glow = shop->GetList()->GetSelect()->GetGlow();
    struct Case {
        const char* tab;
        int object;
        bool childGlows;
    };
    for (const Case& c : {Case{"upgrade_tab_kp", 0, false}, Case{"upgrade_tab_kq", 1, true}}) {
        SCOPED_TRACE(c.tab);
        VUpgradeTab* tab = FindTab(*shop->GetList(), c.tab);
        ASSERT_NE(tab, nullptr);
        tab->OnMouseMove(TPoint(5, 5));
        EXPECT_TRUE(objects[c.object]->HasEffect(glow));
        EXPECT_EQ(children[c.object]->HasEffect(glow), c.childGlows);
        tab->OnMouseCancel();
        EXPECT_FALSE(objects[c.object]->HasEffect(glow));
        EXPECT_FALSE(children[c.object]->HasEffect(glow));
    }
    // "Close" ends a preview still on; the glow stops with the shop.
    FindTab(*shop->GetList(), "upgrade_tab_kq")->OnMouseMove(TPoint(5, 5));
    ASSERT_EQ(Upgrade("kq", "gameplay")->GetState(), VUpgrade::kPreview);
    EXPECT_EQ(Run("Close()"), "");
    EXPECT_EQ(Upgrade("kq", "gameplay")->GetState(), VUpgrade::kAvailable);
    // The shop is taken out of the dialog before it is deleted, and the flush frees what deletion
    // deferred; only after that must the glow report done.
    dialog->RemoveChild(shop);
    delete shop;
    TWindowManager::GetInstance()->FlushDeletes();  // the station tabs left before
    EXPECT_TRUE(glow->IsDone());
}

TEST_F(PrelevelWindowTest, TheSceneIsDrawnHalfSizeAtItsPlaceAndTheViewIsRestored) {
    auto* level = Make<ShopWindow>("{ name = 'shop', x = 0, y = 0, w = 800, h = 600 }");
    ASSERT_EQ(ShopWindow::GetCurrent(), level);
    auto sprite = ViewSprite::Create();
    level->AddSprite(sprite);
    TDrawState before = level->GetDrawState();
    // The level window's own offset is set to 7 before the shop draws. The scene is then drawn at
    // half scale with its offset at (342, 93), the same as in the next test where no 7 was set, so
    // the shop's view replaces the level's offset rather than adding to it. Afterwards the level's
    // draw state is back to 7 and scale 1.
    before.matrix.m[2][0] = 7;
    level->SetDrawState(before);
    Open();
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw(false));
    shop->Draw();
    renderer->EndDraw(false);
    ASSERT_FALSE(sprite->views.empty());
    const TMat3& view = sprite->views.back();
    EXPECT_FLOAT_EQ(view.m[2][0], 342.0f);
    EXPECT_FLOAT_EQ(view.m[2][1], 93.0f);
    EXPECT_FLOAT_EQ(view.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(view.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(level->GetDrawState().matrix.m[2][0], 7.0f);
    EXPECT_FLOAT_EQ(level->GetDrawState().matrix.m[0][0], 1.0f);
}

// The scene stands on the floor the level screen's window shows, drawn in
// the scene's own half-size view.
TEST_F(PrelevelWindowTest, TheSceneStandsOnItsFloorDrawnHalfSizeAtItsPlace) {
    // The floor image holds the recording picture and is handed to the ShopWindow as it is made;
    // when the shop draws, the picture must be drawn exactly once, in the same half-scale view at
    // (342, 93).
    auto* floor = Make<TImage>("{ name = 'floor', x = 0, y = 0, w = 800, h = 600 }");
    auto picture = std::make_shared<FloorPicture>();
    floor->SetImage(picture, 1.0f);
    Make<ShopWindow>("{ name = 'shop', x = 0, y = 0, w = 800, h = 600 }", floor);
    Open();
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw(false));
    shop->Draw();
    renderer->EndDraw(false);
    ASSERT_EQ(picture->views.size(), 1u);
    const TMat3& view = picture->views.back();
    EXPECT_FLOAT_EQ(view.m[2][0], 342.0f);
    EXPECT_FLOAT_EQ(view.m[2][1], 93.0f);
    EXPECT_FLOAT_EQ(view.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(view.m[1][1], 0.5f);
}

// One move from a card onto the next previews the next at once, and while
// a card's upgrade shows on the scene the notice names it.
TEST_F(PrelevelWindowTest, ThePointerGoingOntoACardPreviewsItAtOnceAndTheNoticeNamesIt) {
    AddShopStrings();
    SetMoney(1000);
    Open();
    shop->Animate();
    // Cards 50 high from the list's top at 30: "kb", "kc", then "ka".
    ASSERT_EQ(TabNames(*shop->GetList()),
              (std::vector<std::string>{"upgrade_tab_kb", "upgrade_tab_kc", "upgrade_tab_ka", "upgrade_tab_kd"}));
    // The list starts at y 30 with cards 50 high, so y 50 is 20 into kb and y 140 is 110 into ka,
    // the third card. The second move reverts kb and previews ka with no step between. After a
    // step the notice names ka by its header. Moving to (600, 500), outside the list, ends the
    // preview, and the next step restores the hint.
    SendPointer(TPlatformEvent::kMouseMove, 60, 50);
    EXPECT_EQ(Upgrade("kb")->GetState(), VUpgrade::kPreview);
    SendPointer(TPlatformEvent::kMouseMove, 60, 140);
    EXPECT_EQ(Upgrade("kb")->GetState(), VUpgrade::kAvailable);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kPreview);
    shop->Animate();
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Showing Faster mixer");
    SendPointer(TPlatformEvent::kMouseMove, 600, 500);
    EXPECT_EQ(Upgrade("ka")->GetState(), VUpgrade::kAvailable);
    shop->Animate();
    EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), "Point at one");
}

// A Buy all that buys says what it bought and what that cost; the notice
// keeps saying so as the bought cards leave.
TEST_F(PrelevelWindowTest, BuyAllSaysWhatItBoughtForHowMuch) {
    AddShopStrings();
    SetMoney(150);
    Open();
    const struct {
        float money;
        const char* notice;
    } presses[] = {{150, "Bought one for $100"}, {500, "Bought 2 for $400"}, {100, "None on offer"}};
    // Each round sets the money, clicks buy-all, and steps the shop, then the list, then the shop
    // again, so the bought cards have left before the notice is read. 150 buys kb for 100, and 500
    // buys kc and ka for 100 + 300 = 400. At 100 only locked kd is left, so nothing is on offer.
    for (const auto& press : presses) {
        SCOPED_TRACE(press.notice);
        SetMoney(press.money);
        shop->Animate();
        ClickAt(280, 215);
        shop->Animate();
        shop->GetList()->Animate();
        shop->Animate();
        EXPECT_STREQ(TextOf(shop, "shop_notice").c_str(), press.notice);
    }
    // ka owned at the end shows that the second round bought it.
    EXPECT_TRUE(Upgrades()->IsUpgradeOwned("ka", "station"));
}

}  // namespace
