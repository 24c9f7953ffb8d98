/*
 * Loads the quests of a Lua script into a map by lower-cased name, gives each a slot in the byte
 * order of its key, and keeps their states in the player's quest block. LoadQuests runs the
 * script, reads each entry into a quest and loads its state. SetLevel then picks the quests
 * available in a level as the active ones, sorted by slot. FinishLevel checks those, writes their
 * states into the block, saves it and joins their result lines. The block is made on first use and
 * shared by every later load and save.
 */
#include "game/progression/quests/questmanager.h"

#include <algorithm>
#include <string>

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/readfile.h"
#include "game/level/upgrademanager.h"
#include "game/objects/objectdescription.h"
#include "game/progression/quests/quest.h"
#include "game/saves/block.h"
#include "game/levelscreen/contentnotice.h"
#include "game/scripting/luastyle.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"

namespace {

const char kQuestBlock[] = "quest_block";
const char kQuestsTable[] = "quests";

// Runs the file in the script's state and hands out its table "quests";
// null, with one log line, when the file does not run or defines none.
std::unique_ptr<TLuaTable> RunQuestScript(TScript& script, const TString& fileName) {
    std::string source;
    if (!ReadWholeFile(fileName, source)) {
        DebugLog("Quests: %s: cannot read the file", fileName.c_str());
        return nullptr;
    }
    lua_State* L = script.GetState();
    // "@": messages name the file as a file.
    TString chunkName = TString("@") + fileName;
    // Either failing step leaves its message on the stack; popping it leaves the stack as it was.
    if (luaL_loadbuffer(L, source.data(), source.size(), chunkName.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        DebugLog("Quests: %s: %s", fileName.c_str(), message ? message : "the script failed");
        lua_pop(L, 1);
        return nullptr;
    }
    std::unique_ptr<TLuaTable> quests(script.GetGlobalTable(kQuestsTable));
    if (!quests) DebugLog("Quests: %s: no table \"%s\"", fileName.c_str(), kQuestsTable);
    return quests;
}

}  // namespace

void VQuestManager::LoadQuests(const TString& fileName) {
    mQuests.clear();
    mActive.clear();
    // Declared first, the state closes after every wrapper of its values.
    TScript script;
    std::unique_ptr<TLuaTable> quests = RunQuestScript(script, fileName);
    if (!quests) return;
    // Slots follow the byte order of the keys, the same from run to run.
    std::map<TString, std::shared_ptr<VLuaStyle>> descriptions;
    // The Lua table's keys are unique, so no description replaces another here.
    ForEachTableEntry(*quests, [&](const TString& key, const TLuaObjectWrapper& value) {
        if (value.IsTable()) {
            descriptions[key] = VLuaStyle::CreateFromObject(nullptr, value);
        } else {
            DebugLog("VQuestManager: %s: quest \"%s\" is no table; skipped", fileName.c_str(), key.c_str());
        }
    });
    std::shared_ptr<VBinaryBlock> block = GetQuestBlock();
    int slot = 0;
    bool damaged = false;
    for (const auto& [key, description] : descriptions) {
        // Keys differing only in case lower to one name. Each still takes its own slot, but the
        // later one in byte order replaces the earlier in the map.
        TString name = LowerCase(key);
        std::shared_ptr<VQuest> quest = VQuest::Create(name, slot++);
        TString wrong = quest->Load(*description);
        if (wrong.Length() > 0) {
            // A goal not understood could never be met: it is not offered,
            // and its slot stays its own.
            DebugLog("VQuestManager: %s: quest \"%s\" is damaged: %s; it is not offered", fileName.c_str(),
                     name.c_str(), wrong.c_str());
            damaged = true;
            continue;
        }
        // The block is read from the profile only when first made; later loads take the states as
        // last written in memory.
        quest->LoadState(*block);
        mQuests[name] = quest;
    }
    // Each level set-up reads the file again; the player hears of it once.
    if (damaged && mDamageTold.insert(fileName).second) NoticeDamagedQuests(fileName, !mQuests.empty());
}

// Unlike GetQuestBlock, this reloads a block already made, so a changed profile replaces the
// states held in memory.
void VQuestManager::LoadQuestStates() {
    std::shared_ptr<VBinaryBlock> block = GetQuestBlock();
    block->Load();
    for (const auto& [name, quest] : mQuests) quest->LoadState(*block);
}

void VQuestManager::SetLevel(int level) {
    mLevel = level;
    mActive.clear();
    // The status stays empty until this level is finished.
    mResultText = TString();
    for (const auto& [name, quest] : mQuests) {
        if (quest->IsAvailable(level)) mActive.push_back(quest);
    }
    // Map order is by lower-cased name, slots by key bytes, and the two can differ: keys "B" and
    // "a" get slots 0 and 1, the map holds "a" before "b", and the sort puts "b" first.
    std::sort(mActive.begin(), mActive.end(),
              [](const auto& a, const auto& b) { return a->GetSlot() < b->GetSlot(); });
}

TString VQuestManager::FinishLevel() {
    // Every active quest is checked, and rewarded, before any state is written; the block is then
    // saved once for all of them.
    for (const auto& quest : mActive) quest->Check();
    std::shared_ptr<VBinaryBlock> block = GetQuestBlock();
    mResultText = TString();
    for (const auto& quest : mActive) {
        quest->SaveState(*block);
        TString text = quest->GetResultText(mLevel);
        // A quest with no line adds nothing. Lines are joined with no newline at the end: "A" and
        // "B" give "A\nB".
        if (text.Length() == 0) continue;
        if (mResultText.Length() > 0) mResultText += "\n";
        mResultText += text;
    }
    block->Save();
    return mResultText;
}

void VQuestManager::Clear() {
    mQuests.clear();
    mActive.clear();
    mResultText = TString();
}

void VQuestManager::ApplyReveals() {
    // Covers every loaded quest, not only the active ones.
    for (const auto& [name, quest] : mQuests) {
        if (quest->IsComplete() && quest->GetRewardType() == "reveal" && quest->GetReward().Length() > 0) {
            VUpgradeManager::Get()->RevealUpgrade(quest->GetReward(), quest->GetRewardCategory());
        }
    }
}

std::shared_ptr<VBinaryBlock> VQuestManager::GetQuestBlock() {
    if (!mBlock) {
        mBlock = VBinaryBlock::Create(kQuestBlock, kQuestBlockSize, 0, false);
        mBlock->Load();
    }
    return mBlock;
}

std::shared_ptr<VQuest> VQuestManager::FindQuest(const TString& name) const {
    // Lower-casing the name makes the lookup ignore case.
    auto found = mQuests.find(LowerCase(name));
    return found != mQuests.end() ? found->second : nullptr;
}
