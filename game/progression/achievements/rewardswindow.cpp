/*
 * Builds the rewards screen from its style. An optional top box is made from "box_top", and one
 * reward object is made per "reward_" entry of the "rewards" table. Reward objects are kept in a
 * map by lower-cased key, so a second entry whose key differs only in case reloads the same object
 * instead of adding another. The constructor publishes RewardWindowReady to scripts; when called,
 * it gives the top box a move effect.
 */
#include "game/progression/achievements/rewardswindow.h"

#include "core/scripting/luaobject.h"
#include "core/windows/windowstyle.h"
#include "game/objects/objectdescription.h"
#include "game/progression/achievements/reward.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/spritemove.h"
#include "game/widgets/widgetclass.h"

namespace {

// Compared against the lower-cased key, so "Reward_A" matches too.
const char kRewardPrefix[] = "reward_";

// Off the top right of the screen, a second after the call, speeding up.
constexpr float kTopBoxX = 600;
constexpr float kTopBoxY = -600;
constexpr uint32_t kTopBoxTime = 400;
constexpr float kTopBoxAcceleration = 1.9f;
constexpr uint32_t kTopBoxDelay = 1000;

// Only a key that starts with the prefix is accepted; the prefix merely appearing later in the key
// is not enough.
bool IsRewardKey(const TString& key) {
    return key.Find(kRewardPrefix) == 0;
}

}  // namespace

TWindow* VRewardsWindow::Create() {
    return new VRewardsWindow();
}

VRewardsWindow::VRewardsWindow() {
    mFunctions.Publish("RewardWindowReady", this, &VRewardsWindow::RewardWindowReady);
}

VRewardsWindow::~VRewardsWindow() = default;

const char* VRewardsWindow::GetClassName() const {
    return "VRewardsWindow";
}

bool VRewardsWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

void VRewardsWindow::PostInit(const TWindowStyle& style) {
    LoadTopBox(style);
    LoadRewards(style);
    VSpriteWindow::PostInit(style);
}

void VRewardsWindow::LoadTopBox(const TWindowStyle& style) {
    std::shared_ptr<VLuaStyle> description = VLuaStyle::Create(style.GetTable("box_top"), nullptr);
    // Without a valid "box_top" there is no top box, and RewardWindowReady does nothing.
    if (!description->IsValid()) return;
    mTopBox = VObject::Create(TString(), TString(), 0);
    mTopBox->Load(description);
    mTopBox->Reset();
    AddSprite(mTopBox);
}

void VRewardsWindow::LoadRewards(const TWindowStyle& style) {
    std::shared_ptr<VLuaStyle> rewards = VLuaStyle::Create(style.GetTable("rewards"), nullptr);
    if (!rewards->IsValid()) return;
    ForEachTableEntry(*rewards->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        TString lowered = LowerCase(key);
        // Entries that are not tables, and keys without the prefix, are skipped.
        if (!value.IsTable() || !IsRewardKey(lowered)) return;
        std::shared_ptr<VReward>& reward = mRewards[lowered];
        // The reward is created and added on first sight of its key; later duplicates only load it
        // again.
        if (!reward) {
            reward = VReward::Create();
            AddSprite(reward);
        }
        // The sub-style is looked up by the original key, while the map uses the lower-cased one.
        reward->Load(rewards->GetSubStyle(key.c_str()));
        // Reset after Load so the greyed or plain look follows the achievement's earned state.
        reward->Reset();
    });
}

void VRewardsWindow::RewardWindowReady() {
    // Does nothing when no top box was loaded.
    if (!mTopBox) return;
    mTopBox->AddEffect(VSpriteMove::Create(kTopBoxX, kTopBoxY, kTopBoxTime, kTopBoxAcceleration, kTopBoxDelay));
}
