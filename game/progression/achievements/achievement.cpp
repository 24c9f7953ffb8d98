/*
 * Reads one achievement from its XML element and compares a value with its threshold. It keeps the
 * earned flag in the player's "achievements" block, one byte per index.
 */
#include "game/progression/achievements/achievement.h"

#include "foundation/xml/xmlnode.h"
#include "game/level/datafile.h"
#include "game/objects/objectdescription.h"
#include "game/progression/quests/compare.h"
#include "game/saves/block.h"
#include "game/global/game.h"

namespace {

constexpr uint8_t kEarnedByte = 1;
// The largest threshold that ReadDataNumber accepts.
constexpr float kMaxThreshold = 1.0e9f;

// The player's block when it has a byte for the index.
std::shared_ptr<VBinaryBlock> EarnedBlockHolding(int index) {
    std::shared_ptr<VBinaryBlock> block = GetPlayerBinaryBlock("achievements");
    // Holds guards both reading and writing against an index past the block's end.
    if (!block || !block->Holds(index)) return nullptr;
    return block;
}

}  // namespace

std::shared_ptr<VAchievement> VAchievement::Create(const TString& name, const TString& category, int index) {
    return std::make_shared<VAchievement>(name, category, index);
}

VAchievement::VAchievement(const TString& name, const TString& category, int index)
    : mName(LowerCase(name)), mCategory(category), mIndex(index) {}

TString VAchievement::Load(TXmlNode& element) {
    TString problem;
    TString tag;
    TXmlNode* child = nullptr;
    // A tag given twice keeps its last text, and only the last problem found is answered.
    for (element.ResetChildIterator(); element.NextChild(tag, child);) {
        TString key = LowerCase(tag);
        TString text = child->GetText();
        if (key == "title") {
            mTitle = text;
        } else if (key == "description") {
            mDescription = text;
        } else if (key == "compare") {
            mCompareFlags = ParseCompareFlags(text);
            if (mCompareFlags == 0) problem = TString::Format("compare \"%.80s\"", text.c_str());
        } else if (key == "threshold") {
            if (!ReadDataNumber(text, kMaxThreshold, mThreshold)) {
                problem = TString::Format("threshold \"%.80s\"", text.c_str());
            }
        } else if (key == "value") {
            mValueName = text;
        } else if (key == "medal") {
            mMedal = text;
        }
    }
    // A missing name or value is answered before any parse problem.
    if (mName.Length() == 0) return "no name";
    if (mValueName.Length() == 0) return "no value";
    return problem;
}

bool VAchievement::Evaluate(float value) const {
    return EvaluateCompare(value, mThreshold, mCompareFlags);
}

void VAchievement::LoadEarned() {
    std::shared_ptr<VBinaryBlock> block = EarnedBlockHolding(mIndex);
    // Only the byte 1 counts as earned; any other byte reads as not earned.
    mEarned = block && block->ReadByte(mIndex) == kEarnedByte;
}

void VAchievement::SaveEarned() {
    std::shared_ptr<VBinaryBlock> block = EarnedBlockHolding(mIndex);
    if (!block) return;
    // The block is saved on each write, so AwardAll or RevokeAll saves once per achievement.
    block->WriteByte(mIndex, mEarned ? kEarnedByte : 0);
    block->Save();
}

void VAchievement::SetEarned(bool earned) {
    mEarned = earned;
    // The flag in memory changes even when there is no byte to save it to.
    SaveEarned();
}
