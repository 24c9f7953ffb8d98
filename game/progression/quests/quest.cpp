#include "game/progression/quests/quest.h"

#include <cmath>

#include "core/scripting/luaobject.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/objects/objectdescription.h"
#include "game/progression/quests/compare.h"
#include "game/saves/block.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/scripting/localised.h"
#include "lua/lua.h"
#include "lua/numbercast.h"

namespace {

const char kWorthValue[] = "current_worth";
const char kLevelTotalValue[] = "current_level_total";
const char kServedValue[] = "num_served";
const char kDayServedValue[] = "served_to_bank";
const char* const kNumberFields[] = {"minlevel", "maxlevel", "threshold"};
const char* const kTextFields[] = {"name",   "units",      "compare", "compvalue", "rewardcategory",
                                   "reward", "rewardtype", "format"};

// The Lua type of the table's field; nil when it has none.
int FieldType(const VLuaStyle& style, const char* field) {
    TLuaTable* table = style.GetLuaTable();
    if (!table) return LUA_TNIL;
    LuaPopState guard(table->GetState());
    return table->PushField(field) ? lua_type(table->GetState(), -1) : LUA_TNIL;
}

// The first field there with a value of the wrong type; empty when none is.
// A number stands for a text, as Lua turns it into one.
TString WrongField(const VLuaStyle& style) {
    for (const char* field : kNumberFields) {
        int type = FieldType(style, field);
        if (type != LUA_TNIL && type != LUA_TNUMBER) return field;
    }
    for (const char* field : kTextFields) {
        int type = FieldType(style, field);
        if (type != LUA_TNIL && type != LUA_TSTRING && type != LUA_TNUMBER) return field;
    }
    return TString();
}

}  // namespace

std::shared_ptr<VQuest> VQuest::Create(const TString& name, int slot) {
    return std::make_shared<VQuest>(name, slot);
}

TString VQuest::Load(VLuaStyle& style) {
    mName = style.GetString("name", mName);
    mUnits = style.GetString("units", TString());
    if (mUnits.Length() > 0) mUnits = Localised(mUnits);
    mMinLevel = style.GetInt("minlevel", 0);
    mMaxLevel = style.GetInt("maxlevel", 0);
    mThreshold = static_cast<float>(style.GetNumber("threshold", 0));
    TString compare = style.GetString("compare", TString());
    mCompare = ParseCompareFlags(compare);
    mCompValue = style.GetString("compvalue", TString());
    mRewardCategory = LowerCase(style.GetString("rewardcategory", TString()));
    mReward = LowerCase(style.GetString("reward", TString()));
    mRewardType = LowerCase(style.GetString("rewardtype", "activate"));
    mFormat = LowerCase(style.GetString("format", TString()));
    TString wrong = WrongField(style);
    if (wrong.Length() > 0) return wrong;
    if (mCompare == 0 || !IsCompareUnderstood(compare)) return TString::Format("compare \"%.80s\"", compare.c_str());
    // Only a value the game keeps moves: any other measures 0 for ever.
    if (!VValueManager::Get()->Find(mCompValue)) {
        return TString::Format("compvalue \"%.80s\", which names no value", mCompValue.c_str());
    }
    return TString();
}

void VQuest::LoadState(const VBinaryBlock& block) {
    if (!block.Holds(mSlot)) return;
    int state = block.ReadByte(mSlot);
    mState = state <= kFailed ? state : kPending;
}

void VQuest::SaveState(VBinaryBlock& block) const {
    if (!block.Holds(mSlot)) return;
    // In place: the block's own writer would grow a short stored block.
    block.GetData()[mSlot] = static_cast<uint8_t>(mState);
}

float VQuest::Measure() const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    float value = values->GetReal(mCompValue, 0);
    // The worth counts the level's takings, the customers served the story
    // day's not yet banked: the level's end banks both after the quests are
    // checked, and settles them so they are not counted twice.
    if (mCompValue == kWorthValue) value += values->GetReal(kLevelTotalValue, 0);
    if (mCompValue == kServedValue) value += values->GetReal(kDayServedValue, 0);
    return value;
}

bool VQuest::IsBelowGoal() const {
    return (mCompare & (kCompareLess | kCompareNot)) == kCompareLess;
}

int VQuest::Evaluate() const {
    float value = Measure();
    if (EvaluateCompare(value, mThreshold, mCompare)) return kComplete;
    // The counts only grow during a level: a goal to stay below, once
    // missed, stays missed.
    return IsBelowGoal() && !(value < mThreshold) ? kFailed : kPending;
}

bool VQuest::IsAvailable(int level) const {
    return mMinLevel <= level && level <= mMaxLevel && !IsComplete();
}

void VQuest::Check() {
    if (IsComplete()) return;
    mState = EvaluateCompare(Measure(), mThreshold, mCompare) ? kComplete : kFailed;
    if (mState == kComplete && mReward.Length() > 0) GiveReward();
}

void VQuest::GiveReward() const {
    if (mRewardType == "reveal") {
        VUpgradeManager::Get()->RevealUpgrade(mReward, mRewardCategory);
    } else if (mRewardType == "activate") {
        VUpgradeManager::Get()->GrantUpgrade(mReward, mRewardCategory, true, nullptr);
    } else if (mRewardType == "money") {
        float amount = mReward.ToFloat();
        // Saved at once, like the completed state that pays it.
        if (amount > 0) VValueManager::Get()->AddToValue(kWorthValue, amount, 0, true);
    }
}

TString VQuest::GetResultText(int level) const {
    if (!IsComplete()) {
        // Missed today, but the next level of the range tries it again.
        if (level < mMaxLevel) return Localised("quest_open_info", GetDisplayName(), TString::Format("%i", mMaxLevel));
        return Localised("quest_failed_info", GetDisplayName());
    }
    if (mRewardType == "money") {
        return Localised("quest_complete_info", GetDisplayName(), TString::Format("$%s", mReward.c_str()));
    }
    std::shared_ptr<VUpgrade> upgrade = VUpgradeManager::Get()->GetUpgrade(mReward, mRewardCategory);
    if (!upgrade) return TString();
    // A revealed upgrade is not given: the text says where it is on offer.
    const char* label = mRewardType == "reveal" ? "quest_revealed_info" : "quest_complete_info";
    return Localised(label, GetDisplayName(), Localised(upgrade->GetProperty("header")),
                     Localised(upgrade->GetProperty("content")));
}

TString VQuest::GetProgressText() const {
    int value = script::truncateNumber<int>(Measure());
    if (IsBelowGoal()) return LimitText(value);
    TString text = TString::Format(mFormat == "currency" ? "$%i / $%i" : "%i / %i", value,
                                   script::truncateNumber<int>(mThreshold));
    return mUnits.Length() > 0 ? text + " " + mUnits : text;
}

// The counts are whole: staying below 1 allows none, below 3 at most 2.
TString VQuest::LimitText(int value) const {
    float most = (mCompare & kCompareEqual) ? std::floor(mThreshold) : std::ceil(mThreshold) - 1;
    int limit = script::truncateNumber<int>(most);
    TString count = TString::Format("%i", value);
    if (limit > 0) return Localised("quest_limit", mUnits, count, TString::Format("%i", limit));
    return Localised(value > 0 ? "quest_limit_over_none" : "quest_limit_none", mUnits, count);
}

TString VQuest::GetDisplayName() const {
    return mName.Length() > 0 ? Localised(mName) : TString();
}
