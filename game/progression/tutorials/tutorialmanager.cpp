/*
 * Keeps the level's tutorials by lower-cased name and at most one active tutorial. LoadTutorials
 * builds each tutorial from its table and then reads the saved progress. Game events reach
 * TryStart either at once through FireTrigger or later through the posted queue, and TryStart
 * checks mode, level range and CanStart before ShowTutorial makes the tutorial active and opens
 * its window over the top modal window. While a tutorial is active no trigger starts another, and
 * the sprite manager's input stays restricted until EndTutorial releases it and clears the time
 * stat.
 */
#include "game/progression/tutorials/tutorialmanager.h"

#include "core/app/gamestate.h"
#include "core/scripting/luaobject.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "game/floor/refusal.h"
#include "game/level/level.h"
#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/progression/tutorials/tutorialwindow.h"
#include "game/saves/blockstore.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/screenbounds.h"
#include "game/sprites/spritemanager.h"

namespace {

// The int block whose loaded value 1 means tutorials are shown; any other loaded value means
// hidden.
const char kShowTutorialsBlock[] = "show_tutorials";
// The byte of the player's block that keeps a tutorial's state.
const char kSlotKey[] = "slot";

// Empty when there is no game or no block store; the option is then kept in memory only.
std::shared_ptr<RIntBlock> ShowTutorialsBlock() {
    VGame* game = VGame::Get();
    VBlockStore* blocks = game ? game->GetBlocks() : nullptr;
    return blocks ? blocks->GetIntBlock(kShowTutorialsBlock) : nullptr;
}

// Does nothing when there is no game state.
void SetStat(const TString& key, int value) {
    if (TGameState* state = TGameState::Get()) state->SetStateInt(key, value);
}

// One key per play number, so each play's tutorial time has its own stat.
TString TutorialTimeKey() {
    return TString::Format("TutorialTime_%i", ShopWindow::GetPlayNumber());
}

}  // namespace

VTutorialManager::VTutorialManager() = default;

VTutorialManager::~VTutorialManager() = default;

// Loading

void VTutorialManager::LoadTutorials(TLuaTable* tutorials, const std::shared_ptr<VLuaStyle>& parent) {
    // The old active tutorial is ended before the map that holds it is replaced, so the level gets
    // its input back.
    EndTutorial(mActive);
    mTutorials.clear();
    mPosted.clear();
    if (!tutorials) {
        DebugLog("VTutorialManager::LoadTutorials: no tutorials table");
    } else {
        // Collected into a std::map first so tutorials are built in lower-cased name order, which
        // decides who wins a shared slot. Two keys that are equal after lower-casing leave only
        // the one the table walk reaches last.
        std::map<TString, std::unique_ptr<TLuaTable>> described;
        ForEachTableEntry(*tutorials, [&described](const TString& key, const TLuaObjectWrapper& value) {
            if (!value.IsTable()) return;
            value.Push();
            described[LowerCase(key)] = std::make_unique<TLuaTable>(value.GetState());
        });
        std::set<int> taken;
        for (auto& [name, table] : described) {
            // release hands the table to the style, which owns it from here on.
            std::shared_ptr<VLuaStyle> style = VLuaStyle::Create(table.release(), parent);
            auto tutorial = VTutorial::Create(name, TakeSlot(name, *style, taken));
            tutorial->Load(style);
            // Reset after Load, so each tutorial starts before the first of its loaded steps.
            tutorial->Reset();
            mTutorials[name] = tutorial;
        }
    }
    // Runs even without a table, so the option is still read.
    LoadProgress();
}

int VTutorialManager::TakeSlot(const TString& name, const VLuaStyle& description, std::set<int>& taken) {
    // A missing key or a negative slot gives kNoSlot; otherwise the first tutorial in name order
    // to claim a slot keeps it. For example, if "bake" and "serve" both give slot 2, "bake" is
    // inserted first and keeps 2, while "serve" fails the insert and gets kNoSlot.
    int slot = description.HasKey(kSlotKey) ? description.GetInt(kSlotKey, kNoSlot) : kNoSlot;
    if (slot < 0 || !taken.insert(slot).second) {
        DebugLog("VTutorialManager::LoadTutorials: '%s' has no slot of its own; its state is not saved", name.c_str());
        return kNoSlot;
    }
    return slot;
}

std::shared_ptr<VTutorial> VTutorialManager::FindTutorial(const TString& name) {
    auto found = mTutorials.find(name);
    return found == mTutorials.end() ? nullptr : found->second;
}

void VTutorialManager::LoadProgress() {
    for (const auto& [name, tutorial] : mTutorials) tutorial->LoadState();
    if (std::shared_ptr<RIntBlock> block = ShowTutorialsBlock()) {
        block->Load();
        // Only exactly 1 counts as shown.
        mShown = block->GetValue() == 1;
    }
}

void VTutorialManager::SetTutorialsShown(bool shown, bool save) {
    mShown = shown;
    if (!save) return;
    if (std::shared_ptr<RIntBlock> block = ShowTutorialsBlock()) {
        block->SetValue(shown ? 1 : 0);
        block->Save();
    }
}

void VTutorialManager::PrepareTutorials() {
    // Ended, not only forgotten: its time stops and the level takes input.
    EndTutorial(mActive);
    mPosted.clear();
    for (const auto& [name, tutorial] : mTutorials) tutorial->Reset();
}

void VTutorialManager::Clear() {
    EndTutorial(mActive);
    mTutorials.clear();
    mPosted.clear();
    mLevel.reset();
    mSpriteManager.reset();
}

// Starting

int VTutorialManager::GetLevelNumber() const {
    return mLevel ? mLevel->GetNumber() : 0;
}

void VTutorialManager::StartTutorial(const TString& name) {
    TryStart(FindTutorial(name));
}

void VTutorialManager::FireTrigger(const TString& type, const TString& object,
                                   const std::shared_ptr<VSprite>& sprite) {
    // The observer hears every trigger, including those ignored because a tutorial is active.
    if (mTriggerObserver) mTriggerObserver(type, object);
    if (mActive) return;
    for (const auto& [name, tutorial] : mTutorials) {
        TString trigger = tutorial->GetProperty("trigger_type", TString());
        TString wanted = tutorial->GetProperty("trigger_object", TString());
        // An empty trigger_object matches any object. The loop goes on after a TryStart that did
        // not make the tutorial active, so with the option off every matching tutorial is marked
        // as seen.
        if (trigger == type && (wanted.Length() == 0 || wanted == object)) TryStart(tutorial, sprite);
        if (mActive) return;
    }
}

void VTutorialManager::PostTrigger(const TString& type, const TString& object,
                                   const std::shared_ptr<VSprite>& sprite) {
    mPosted.push_back({type, object, sprite});
}

void VTutorialManager::FirePostedTriggers() {
    // Stops as soon as a fired event starts a tutorial; the remaining events wait for the next
    // call.
    while (!mActive && !mPosted.empty()) {
        PostedTrigger posted = mPosted.front();
        mPosted.pop_front();
        if (std::shared_ptr<VSprite> sprite = posted.sprite.lock()) FireTrigger(posted.type, posted.object, sprite);
    }
}

void VTutorialManager::TryStart(const std::shared_ptr<VTutorial>& tutorial, const std::shared_ptr<VSprite>& sprite) {
    if (mActive || !tutorial) return;
    VGame* game = VGame::Get();
    // Mode 0 is checked when there is no game.
    if (!tutorial->HasMode(game ? game->GetCurrentGameMode() : 0)) return;
    if (!tutorial->IsLevelInRange(GetLevelNumber()) || !tutorial->CanStart()) return;
    if (!mShown) {
        // Seen, though not shown.
        tutorial->RaiseState(VTutorial::kStarted, true);
        SetStat("TutorialEnd", 1);
        return;
    }
    // Shown first: its steps begin on the window's clock.
    ShowTutorial(tutorial);
    tutorial->SetTriggerSprite(sprite);
    tutorial->Start(true);
}

void VTutorialManager::ShowTutorial(const std::shared_ptr<VTutorial>& tutorial) {
    // Set before the window check so that the EndTutorial below recognises the tutorial as active
    // and clears it when no modal window can host the window.
    mActive = tutorial;
    TWindowManager* windows = TWindowManager::GetInstance();
    TModalWindow* top = windows ? windows->GetTopModal() : nullptr;
    if (!top) {
        EndTutorial(tutorial);
        return;
    }
    auto* window = new VTutorialWindow();
    top->AddChild(window, true);
    window->SetTutorial(tutorial);
    window->StartAnimation();
    // A press on the floor as the tip comes up was meant for the floor.
    if (mSpriteManager) mSpriteManager->SetInputRestricted(true, VSpriteManager::THeldPress::kClicked);
    SetStat(TutorialTimeKey(), 1);
}

void VTutorialManager::EndTutorial(const std::shared_ptr<VTutorial>& tutorial) {
    // Any tutorial but the active one is ignored, so ending a stale tutorial cannot release the
    // active one's input.
    if (!tutorial || tutorial != mActive) return;
    mActive.reset();
    if (mSpriteManager) mSpriteManager->SetInputRestricted(false);
    SetStat(TutorialTimeKey(), 0);
    // TutorialEnd is left at 1 while the option is off.
    SetStat("TutorialEnd", mShown ? 0 : 1);
}

// Running

bool VTutorialManager::IsInputAllowed() const {
    // False once the active tutorial has finished, even before EndTutorial clears it.
    return mActive && !mActive->IsFinished();
}

bool VTutorialManager::OfferMessage(TMessage* message) {
    // The local copy keeps the tutorial alive through OnMessage even if handling the message ends
    // it and resets mActive.
    std::shared_ptr<VTutorial> active = mActive;
    return active && active->OnMessage(message);
}

bool VTutorialManager::AnswerHeldClick(const TPoint& click) {
    std::shared_ptr<VTutorialStep> step = IsInputAllowed() ? mActive->GetCurrentStep() : nullptr;
    // Only a step that has begun answers; otherwise false is returned.
    if (!step || !step->HasBegun()) return false;
    const std::shared_ptr<VButton> next = step->GetButton();
    if (next && next->IsVisible()) {
        RefuseClickAt(next, "refused_tip_open", click);
    } else {
        // A step without Next waits for a move: the line says which.
        RefuseClickAt(step, step->GetWaitingTip().c_str(), click);
    }
    return true;
}

TRect VTutorialManager::GetShownPanel() const {
    std::shared_ptr<VTutorialStep> step = IsInputAllowed() ? mActive->GetCurrentStep() : nullptr;
    // An empty rect when no step runs or its panel is empty or hidden.
    if (!step || step->IsEmpty() || !step->IsVisible()) return TRect();
    return ScreenBounds(step, 0);
}
