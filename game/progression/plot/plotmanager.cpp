/*
 * LoadPlotItems builds one item per "story_" entry, SetLevel queues the level's plots, and
 * UpdateItemsForLevel reads their saved progress. ShowPlotWindow opens the window that tells the
 * queued items, whose clicks come back through Respond and CheckItem. EvaluateQueuedItems then
 * tests the quest goals and saves them. The quest record is cached by name, and Clear and
 * UpdateItemsForLevel drop it so the next use reads it afresh.
 */
#include "game/progression/plot/plotmanager.h"

#include <algorithm>

#include "core/scripting/luaobject.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/objects/objectdescription.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotwindow.h"
#include "game/progression/plot/questitem.h"
#include "game/saves/block.h"
#include "game/global/game.h"
#include "game/saves/playerstore.h"
#include "game/scripting/luastyle.h"

namespace {

const char kStoryPrefix[] = "story_";
const char kPlotScript[] = "scripts/plotwindow.lua";
const char kPlotModal[] = "plot_modal";
const char kQuestType[] = "quest";
const char kQuestPrefix[] = "quest_";
// One byte per item index, like the "plot_" records; open by default.
constexpr int kQuestBlockSize = 60;
constexpr char kOpenState = 1;

// The first six bytes are "story_", case and all.
bool IsStoryKey(const TString& key) {
    // The length test keeps std::equal within the key: "story_a" matches, while "story" and
    // "Story_a" do not.
    return key.Length() >= 6 && std::equal(kStoryPrefix, kStoryPrefix + 6, key.c_str());
}

}  // namespace

VPlotManager::VPlotManager() {
    mFunctions.Publish("GetPlotMessage", this, &VPlotManager::GetPlotMessage);
}

VPlotManager::~VPlotManager() = default;

void VPlotManager::Clear() {
    mItems.clear();
    mQueued.clear();
    // Read again at its next use: the player may have changed.
    mQuestBlock.reset();
}

void VPlotManager::LoadPlotItems(const std::shared_ptr<TLuaTable>& plot) {
    Clear();
    if (!plot) return;
    // The map orders the keys by bytes, so "story_10" gets a lower index than "story_2".
    std::map<TString, std::shared_ptr<VLuaStyle>> stories;
    ForEachTableEntry(*plot, [&](const TString& key, const TLuaObjectWrapper& value) {
        // Other keys are skipped without a log.
        if (!IsStoryKey(key)) return;
        if (std::shared_ptr<VLuaStyle> description = OwnStyleOf(value)) {
            stories[key] = description;
            return;
        }
        DebugLog("VPlotManager: the plot entry \"%s\" of the location \"%s\" is no table; skipped", key.c_str(),
                 GetLocation().c_str());
    });
    int index = 0;
    for (const auto& [key, description] : stories) {
        bool quest = description->GetString("type", TString()) == kQuestType;
        // A "type" of "quest" makes a quest item; anything else makes a plain one.
        std::shared_ptr<VPlotItem> item = quest ? VQuestItem::Create(key, index) : VPlotItem::Create(key, index);
        ++index;
        item->Load(description);
        mItems[key] = item;
    }
}

TString VPlotManager::GetLocation() const {
    // The level being loaded is the level manager's; the one set here is
    // the previous level until the queue is set.
    std::shared_ptr<VLevel> level = VLevelManager::Get()->GetCurrentLevelObject();
    // Without a current level in the level manager, the level given to SetLevel is used.
    if (!level) level = mLevel;
    return level ? level->GetLocation() : TString();
}

void VPlotManager::UpdateItemsForLevel() {
    TString location = GetLocation();
    // Without a location no record is read.
    if (location.Length() == 0) return;
    mQuestBlock.reset();
    for (const auto& [name, item] : mItems) {
        item->LoadState(location);
        if (auto quest = std::dynamic_pointer_cast<VQuestItem>(item)) quest->RevealReward();
    }
}

std::shared_ptr<VBinaryBlock> VPlotManager::GetQuestBlock(const TString& location) {
    static const TString kPrefix(kQuestPrefix);
    TString name = kPrefix + location;
    // The cached record is reused only for the same name; a different location makes and loads a
    // new one.
    if (!mQuestBlock || mQuestBlock->GetName() != name) {
        mQuestBlock = VBinaryBlock::Create(name, kQuestBlockSize, kOpenState, false);
        mQuestBlock->Load();
    }
    // The record is made and loaded even with no current player, but it is returned only when
    // there is one.
    if (GetCurrentUserNumber() >= 0) return mQuestBlock;
    // Nothing here resets the flag, so the log appears once per manager.
    if (!mQuestBlockMissingLogged) DebugLog("VPlotManager: no player keeps \"%s\"", name.c_str());
    mQuestBlockMissingLogged = true;
    return nullptr;
}

void VPlotManager::SetLevel(const std::shared_ptr<VLevel>& level) {
    mLevel = level;
    // The queue empties even for a null level.
    mQueued.clear();
    if (!level) return;
    for (const TString& name : level->GetPlots()) QueueItem(name);
}

void VPlotManager::QueueItem(const TString& name) {
    // A name already queued is not added again, but its item is still reset.
    if (!IsStepQueued(name)) mQueued.push_back(name);
    if (std::shared_ptr<VPlotItem> item = FindItem(name)) item->Reset();
}

bool VPlotManager::IsStepQueued(const TString& name) const {
    return std::find(mQueued.begin(), mQueued.end(), name) != mQueued.end();
}

// An episode once told is not shown again: without one still to tell no
// window opens, so a replayed level starts without a pause.
bool VPlotManager::HasUntoldItem() const {
    return std::any_of(mQueued.begin(), mQueued.end(), [this](const TString& name) {
        std::shared_ptr<VPlotItem> item = FindItem(name);
        // Queued names without an item do not count.
        return item && !item->IsDone();
    });
}

void VPlotManager::ShowPlotWindow() {
    TWindowManager* windows = TWindowManager::GetInstance();
    if (!HasUntoldItem() || !windows) return;
    auto* modal = new TModalWindow();
    // Named before the script runs, so it can be popped whatever the script does.
    modal->SetName(kPlotModal);
    windows->PushModal(modal);
    // The id is taken before the script runs, and PopModal uses it below.
    TString id = modal->GetIdString();
    windows->RunWindowScript(modal, kPlotScript);
    TWindow* found = modal->FindChildWindow("plot_window", -1);
    // The class test guards the static_cast.
    if (found && found->IsA(VPlotWindow::ClassId())) {
        static_cast<VPlotWindow*>(found)->Start(GetShared());
        return;
    }
    DebugLog("VPlotManager: %s made no \"plot_window\"", kPlotScript);
    windows->PopModal(id);
}

bool VPlotManager::Respond(const TString& item, const TString& response) {
    std::shared_ptr<VPlotItem> found = FindItem(item);
    return found && found->Respond(response);
}

bool VPlotManager::CheckItem(const TString& item) {
    std::shared_ptr<VPlotItem> found = FindItem(item);
    return found && found->Check();
}

std::shared_ptr<VPlotItem> VPlotManager::FindItem(const TString& name) const {
    auto found = mItems.find(name);
    return found == mItems.end() ? nullptr : found->second;
}

TString VPlotManager::GetPlotMessage() {
    TString message;
    for (const TString& name : mQueued) {
        // Names without an item add nothing.
        if (std::shared_ptr<VPlotItem> item = FindItem(name)) message += item->GetMessage();
    }
    return message;
}

void VPlotManager::EvaluateQueuedItems() {
    TString location = GetLocation();
    for (const TString& name : mQueued) {
        std::shared_ptr<VPlotItem> item = FindItem(name);
        if (!item) continue;
        item->Evaluate();
        auto quest = std::dynamic_pointer_cast<VQuestItem>(item);
        // Evaluate runs even without a location; only the save needs one.
        if (quest && location.Length() > 0) quest->SaveGoal(location);
    }
}
