/*
 * A plot item that also carries a goal. Load reads the goal and reward keys before the plot item's
 * own. Evaluate compares a game value with the threshold and grants or reveals the upgrade when
 * the goal is met. The state byte is read from and written to the location's quest record at the
 * item's index, and GetMessage builds the localised outcome text.
 */
#include "game/progression/plot/questitem.h"

#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/objects/objectdescription.h"
#include "game/progression/quests/compare.h"
#include "game/progression/plot/plotmanager.h"
#include "game/saves/block.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/scripting/localised.h"

std::shared_ptr<VQuestItem> VQuestItem::Create(const TString& name, int index) {
    auto item = std::make_shared<VQuestItem>(name, index);
    Adopt(item);
    return item;
}

VQuestItem::VQuestItem(const TString& name, int index) : VPlotItem(name, index) {}

VQuestItem::~VQuestItem() = default;

void VQuestItem::Load(const std::shared_ptr<VLuaStyle>& description) {
    if (description && description->IsValid()) {
        mThreshold = static_cast<float>(description->GetNumber("threshold", 0));
        mCompare = ParseCompareFlags(description->GetString("compare", TString()));
        mCompValue = description->GetString("compValue", TString());
        // Reward keys are lowercased so that the comparisons with "reveal" and "activate" match
        // however the data spells them; the goal label stays as written.
        mRewardCategory = LowerCase(description->GetString("rewardCategory", TString()));
        mReward = LowerCase(description->GetString("reward", TString()));
        mRewardType = LowerCase(description->GetString("rewardType", TString()));
        mGoalLabel = description->GetString("goalLabel", TString());
    }
    VPlotItem::Load(description);
}

std::shared_ptr<VBinaryBlock> VQuestItem::StateBlock(const TString& location) const {
    std::shared_ptr<VBinaryBlock> block = VPlotManager::Get()->GetQuestBlock(location);
    // A record too short for the item's index counts as none, so nothing is read or written.
    if (!block || !block->Holds(GetIndex())) return nullptr;
    return block;
}

void VQuestItem::LoadState(const TString& location) {
    if (std::shared_ptr<VBinaryBlock> block = StateBlock(location)) {
        // Read as a signed byte, so a stored value above 127 becomes negative, which is still not
        // 0 and so still open.
        SetState(static_cast<int8_t>(block->ReadByte(GetIndex())));
    }
    VPlotItem::LoadState(location);
}

void VQuestItem::SaveState(const TString& location) {
    SaveGoal(location);
    VPlotItem::SaveState(location);
}

void VQuestItem::SaveGoal(const TString& location) {
    if (std::shared_ptr<VBinaryBlock> block = StateBlock(location)) {
        // In place: the block's writer would grow a short stored record.
        block->GetData()[GetIndex()] = static_cast<uint8_t>(GetState());
        block->Save();
    }
}

void VQuestItem::Evaluate() {
    // A met goal is never evaluated again, so its reward is handed out once.
    if (IsFinished()) return;
    float value = VValueManager::Get()->GetReal(mCompValue, 0);
    bool met = EvaluateCompare(value, mThreshold, mCompare);
    // 0 marks the goal met and 1 leaves it open.
    SetState(met ? 0 : 1);
    // With no reward name, a met goal only changes state; a rewardType other than "reveal" or
    // "activate" gives nothing here.
    if (!met || mReward.Length() == 0) return;
    if (mRewardType == "reveal") {
        VUpgradeManager::Get()->RevealUpgrade(mReward, mRewardCategory);
    } else if (mRewardType == "activate") {
        VUpgradeManager::Get()->GrantUpgrade(mReward, mRewardCategory, true, nullptr);
    }
}

void VQuestItem::RevealReward() const {
    if (IsFinished() && mRewardType == "reveal" && mReward.Length() > 0) {
        VUpgradeManager::Get()->RevealUpgrade(mReward, mRewardCategory);
    }
}

TString VQuestItem::GetMessage() const {
    // Looked up first: when no upgrade matches, the message is empty even for an open goal.
    std::shared_ptr<VUpgrade> upgrade = VUpgradeManager::Get()->GetUpgrade(mReward, mRewardCategory);
    if (!upgrade) return TString();
    TString goal = mGoalLabel.Length() > 0 ? Localised(mGoalLabel) : TString();
    // A goal still open is reported as failed.
    if (!IsFinished()) return Localised("quest_failed", goal);
    return Localised("quest_complete", goal, Localised(upgrade->GetProperty("header")));
}
