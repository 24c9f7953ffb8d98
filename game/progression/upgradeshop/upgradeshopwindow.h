// The upgrade shop before a level: the level's scene at half size, three
// category toggles over the list of upgrade tabs, and buy buttons. A notice
// line names the upgrade shown on the scene and says what Buy all bought or
// why it bought nothing, another one that the list is empty. "Close" ends every preview and lets the level screen follow what
// was bought.
#pragma once

#include <array>

#include "game/scripting/screenfunctions.h"
#include "game/widgets/bouncewindow.h"

class RDisableButton;
class ShopWindow;
struct TDrawState;
class VUpgradeList;

class VPrelevelWindow : public RBounceWindow {
public:
    static TWindow* Create();
    static TWindowClassId ClassId() { return &Create; }
    // Where the scene stands inside the upgrade shop, and its scale.
    static constexpr int kSceneX = 342;
    static constexpr int kSceneY = 93;
    static constexpr float kSceneScale = 0.5f;

    // Publishes "Close".
    VPrelevelWindow();
    const char* GetClassName() const override;
    bool IsA(TWindowClassId id) const override;
    ~VPrelevelWindow() override;
    // The bounce, then the list, the toggles, the upgrades' tutorial, the
    // window's steps and the dialog's focus.
    void PostInit(const TWindowStyle& style) override;
    // The window, then the level's scene inside it.
    void Draw() override;
    // The scene runs on, at rest a few times a second; the toggle that is on
    // and the list's notice follow whether the list holds tabs.
    bool Animate() override;
    // Toggles, "btn_buy", "slider_start" and "slider_end", each handled;
    // the running tutorial hears every message first.
    bool OnMessage(TMessage* message) override;
    // The arrow keys scroll the list.
    bool OnKeyDown(int key, int modifiers) override;

    // The first toggle whose category has open upgrades is shown and on;
    // those without are disabled.
    void SetupTabs();
    void Close();

    VUpgradeList* GetList() const { return mList; }
    const TString& GetCategory() const { return mCategory; }

private:
    struct Toggle {
        const char* name;
        const char* category;
        RDisableButton* button;
    };

    void ShowCategory(const TString& category);
    void FollowListInNotice();
    // While a tab's upgrade shows on the scene the notice names it; the
    // hint comes back when the preview ends.
    void FollowPreviewInNotice();
    // Steps the level's scene: at rest a few times a second, else with the
    // shop.
    void StepFloor();
    // The floor the level screen stands on, under its scene.
    static void DrawFloorUnder(const ShopWindow& shop, const TDrawState& view);
    // Buys what the money covers; the notice says what that cost or, when
    // it is nothing, why.
    void BuyAll();
    void SetChildText(const char* name, const TString& text);

    VScreenFunctions mFunctions;
    VUpgradeList* mList = nullptr;
    TString mCategory;
    std::array<Toggle, 3> mToggles;
    bool mStarted = false;
    bool mEmptyNoticeShown = false;
    // The upgrade the notice names while it shows on the scene.
    TString mPreviewShown;
    // Steps of the shop left before the scene at rest is stepped again, and
    // the upgrades' state changes it was last stepped at.
    int mFloorWait = 0;
    uint32_t mFloorUpgradeChanges = 0;
    std::shared_ptr<const int> mLifeToken;
};
