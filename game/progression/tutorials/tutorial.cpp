/*
 * A tutorial object that runs numbered steps in turn and keeps one byte of the "tutorials" block
 * saying whether it was never started, started or completed. It also judges which clicks count as
 * on its triggers. Load builds the steps and an optional skip button as children. Start resets it
 * and begins at step 1. Advance moves on only when no fade runs and the current step's times are
 * over; otherwise it marks the move pending, and Update completes it later. Button messages and
 * clicks are matched against the trigger values of the current step.
 */
#include "game/progression/tutorials/tutorial.h"

#include <utility>
#include <vector>

#include "core/app/message.h"
#include "core/scripting/luaobject.h"
#include "core/windows/window.h"
#include "foundation/log/debuglog.h"
#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialspider.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/saves/block.h"
#include "game/saves/blockstore.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/alphaeffect.h"
#include "lua/numbercast.h"

namespace {

const int kStepChangeFadeTime = 500;
// Windows of this trigger value let clicks through to what lies beneath.
const int kClickThrough = 4;
const int kAdvanceOnUse = 1;
const int kNoTrigger = -1;
// More windows than a screen holds under one point: the search gives up.
const int kMostShrunkWindows = 64;

// A stored byte that is none of the three states is read as never started.
bool IsKnownState(int state) {
    return state == VTutorial::kNeverStarted || state == VTutorial::kStarted || state == VTutorial::kCompleted;
}

}  // namespace

const char VTutorial::kProgressBlock[] = "tutorials";
const char VTutorial::kTriggerSprite[] = "$trigger";

std::shared_ptr<VTutorial> VTutorial::Create(const TString& name, int slot) {
    auto tutorial = std::make_shared<VTutorial>(name, slot);
    Adopt(tutorial);
    return tutorial;
}

VTutorial::VTutorial(const TString& name, int slot) : VObject(name, "tutorial", 0), mSlot(slot) {
    SetClickable(false);
}

VTutorial::~VTutorial() = default;

// Progress

std::shared_ptr<VBinaryBlock> VTutorial::GetProgressBlock() {
    // Fetched from the game's store on first use. Without a game or a store it stays null, save
    // and load do nothing, and the next call tries again.
    if (!mProgress) {
        VGame* game = VGame::Get();
        VBlockStore* blocks = game ? game->GetBlocks() : nullptr;
        if (blocks) mProgress = blocks->GetBinaryBlock(kProgressBlock);
    }
    return mProgress;
}

void VTutorial::SaveState() {
    std::shared_ptr<VBinaryBlock> block = GetProgressBlock();
    if (!block) return;
    if (!block->Holds(mSlot)) {
        DebugLog("VTutorial::SaveState: '%s' has slot %d of %d; its state is not saved", GetName().c_str(), mSlot,
                 block->GetSize());
        return;
    }
    block->WriteByte(mSlot, static_cast<uint8_t>(mState));
    // Each write goes to the store at once.
    block->Save();
}

void VTutorial::LoadState() {
    std::shared_ptr<VBinaryBlock> block = GetProgressBlock();
    if (!block) return;
    if (!block->Holds(mSlot)) {
        DebugLog("VTutorial::LoadState: '%s' has slot %d of %d; its state stays %d", GetName().c_str(), mSlot,
                 block->GetSize(), mState);
        return;
    }
    int stored = block->ReadByte(mSlot);
    mState = IsKnownState(stored) ? stored : kNeverStarted;
}

void VTutorial::RaiseState(int state, bool save) {
    // A state not greater than the current one is ignored, so the state never goes down.
    if (state <= mState) return;
    mState = state;
    if (save) SaveState();
}

// Steps

std::shared_ptr<VTutorialStep> VTutorial::GetStep(int number) const {
    auto found = mSteps.find(number);
    return found == mSteps.end() ? nullptr : found->second;
}

std::shared_ptr<VTutorialStep> VTutorial::GetCurrentStep() const {
    return GetStep(mCurrentStep);
}

TRect VTutorial::GetCurrentStepRect() const {
    TRect rect(0, 0, 0, 0);
    if (std::shared_ptr<VTutorialStep> step = GetCurrentStep()) step->GetArea(&rect);
    return rect;
}

bool VTutorial::CanStart() const {
    // For example, a started tutorial marked try-once may start again only if it is repeatable.
    return mState == kNeverStarted || (mState == kStarted && !mTryOnce) || mRepeatable;
}

// Running

bool VTutorial::Start(bool fromBeginning) {
    // Not from the beginning, the last step is made current. Once that step may be left, Advance
    // finds no next step, ends the run and records completion, without the reset below.
    if (!fromBeginning) {
        mCurrentStep = GetStepCount();
        Advance();
        return true;
    }
    // Reset leaves the run marked finished and aborted; both flags are cleared after it.
    Reset();
    mFinished = false;
    mAborted = false;
    mHighlighter->Begin(GetStepCount());
    Advance();
    // The start is saved only after the first step has begun.
    RaiseState(kStarted, true);
    return true;
}

bool VTutorial::IsTransitionRunning() const {
    return mTransition && mTransition->IsActive();
}

bool VTutorial::MayLeaveCurrentStep() {
    std::shared_ptr<VTutorialStep> step = GetCurrentStep();
    if (!step) return true;
    // The step is marked done even when leaving it is refused. With no step, leaving is always
    // allowed.
    step->SetDone();
    return step->IsDurationOver() && step->IsDelayOver();
}

void VTutorial::FinishRun() {
    mHighlighter->End(true);
    mFinished = true;
}

void VTutorial::Advance() {
    if (IsTransitionRunning() || !MayLeaveCurrentStep()) {
        // Update retries the move once the fade and the step's times are over.
        mAdvancePending = true;
        return;
    }
    mAdvancePending = false;
    if (!VTutorialManager::Get()->AreTutorialsShown()) {
        // With tutorials hidden, the current step is moved past the last one and the run ends. The
        // tutorial is recorded as started, never as completed.
        mCurrentStep = GetStepCount() + 1;
        RaiseState(kStarted, true);
        FinishRun();
        return;
    }
    std::shared_ptr<VTutorialStep> previous = GetCurrentStep();
    // The number moves first: from step 3 of 3 it becomes 4, which finds no step and finishes
    // below.
    std::shared_ptr<VTutorialStep> next = GetStep(++mCurrentStep);
    if (next) {
        // The old step fades out while the new one fades in, both over 500 ms. The fade-in is kept
        // so that Advance waits until it ends.
        if (previous) previous->End(VAlphaEffect::Create(false, 1.0f, kStepChangeFadeTime, -1.0f, 0));
        mTransition = VAlphaEffect::Create(true, 1.0f, kStepChangeFadeTime, -1.0f, 0);
        next->Begin(mTransition, mPause);
        mHighlighter->BeginStep(mCurrentStep);
        return;
    }
    // The last step stays until the window fades the whole tutorial out.
    if (previous) previous->End(nullptr);
    FinishRun();
    RaiseState(kCompleted, true);
}

void VTutorial::Update(bool paused) {
    VObject::Update(paused);
    std::shared_ptr<VTutorialStep> step = GetCurrentStep();
    if (step && mAdvancePending && !IsTransitionRunning() && step->IsDurationOver() && step->IsDelayOver()) {
        mAdvancePending = false;
        Advance();
    }
}

void VTutorial::Reset() {
    VObject::Reset();
    mCurrentStep = 0;
    // A running fade is finished before it is dropped.
    if (mTransition) mTransition->Finish();
    mTransition.reset();
    mAdvancePending = false;
    mFinished = true;
    mAborted = true;
    for (const auto& [number, step] : mSteps) step->Reset();
    // The highlighter is made on the first reset; later resets end its run with false, where a
    // finished run uses true.
    if (mHighlighter) {
        mHighlighter->End(false);
    } else {
        mHighlighter = VTutorialSpider::Create(GetSharedAs<VTutorial>());
    }
}

// Input

int VTutorial::GetObjectState(const TString& name) {
    std::shared_ptr<VTutorialStep> step = GetCurrentStep();
    // With no current step, nothing is a trigger.
    return step ? step->GetTriggerValue(name) : kNoTrigger;
}

bool VTutorial::OnMessage(TMessage* message) {
    // The default action presses the current step's button. Any message other than a button press
    // is ignored.
    if (message && message->GetType() == TMessage::kDefaultAction) return PressStepButton();
    if (!message || message->GetType() != TMessage::kButtonPress) return false;
    if (mSkip && message->GetName() == mSkip->GetName()) {
        // The second argument's meaning is not shown. With tutorials then hidden, Advance ends the
        // run at once.
        VTutorialManager::Get()->SetTutorialsShown(false, true);
        Advance();
        return true;
    }
    // Only a window of trigger value 1 advances the tutorial.
    if (GetObjectState(message->GetName()) != kAdvanceOnUse) return false;
    Advance();
    return true;
}

bool VTutorial::PressStepButton() {
    std::shared_ptr<VTutorialStep> step = GetCurrentStep();
    // The button is used only once its step has begun, and only while visible.
    const std::shared_ptr<VButton> button = step && step->HasBegun() ? step->GetButton() : nullptr;
    if (!button || !button->IsVisible()) return false;
    // As a click on it: its sound, then its press.
    button->SendEvent(VSprite::kEventClick, TPoint(0, 0), button->GetDrawState(), -1);
    return true;
}

TWindow* VTutorial::FindClickTarget(TWindow* testWindow, const TPoint& point) {
    TPoint local = testWindow->GlobalToLocal(point);
    std::vector<std::pair<TWindow*, int>> shrunk;
    TWindow* found = testWindow->FindWindowAtPoint(local, -1);
    // Each click-through window under the point gets width zero in turn, so the next search finds
    // what lies beneath. Two such windows over a button are both shrunk and the button is found.
    // The search stops at 64 shrunk windows.
    while (found && GetObjectState(found->GetName()) == kClickThrough &&
           static_cast<int>(shrunk.size()) < kMostShrunkWindows) {
        shrunk.emplace_back(found, found->GetWidth());
        found->SetSize(0, found->GetHeight());
        found = testWindow->FindWindowAtPoint(local, -1);
    }
    // Widths come back in reverse order, so each window gets the width it had.
    for (auto it = shrunk.rbegin(); it != shrunk.rend(); ++it) it->first->SetSize(it->second, it->first->GetHeight());
    return found;
}

bool VTutorial::IsClickOnTrigger(TWindow* host, const TPoint& point) {
    // With no host or no window named, any click counts as on the trigger.
    if (!host || mWindow.Length() == 0) return true;
    TWindow* testWindow = host->FindChildWindow(mWindow, -1);
    if (!testWindow) testWindow = host;
    TWindow* found = FindClickTarget(testWindow, point);
    // A click on nothing, or on the test window itself, is on no trigger.
    if (!found || found == testWindow) return false;
    // The found window or any ancestor below the test window with a trigger value counts.
    for (TWindow* window = found; window && window != testWindow; window = window->GetParent()) {
        if (GetObjectState(window->GetName()) != kNoTrigger) return true;
    }
    return false;
}

// Loading

void VTutorial::Load(const std::shared_ptr<VLuaStyle>& description) {
    // Reloading removes the old steps and the skip button from the children first.
    for (const auto& [number, step] : mSteps) RemoveChild(std::shared_ptr<VSprite>(step));
    mSteps.clear();
    mModes.clear();
    if (mSkip) RemoveChild(std::shared_ptr<VSprite>(mSkip));
    mSkip.reset();
    VObject::Load(description);
    // An invalid description leaves the tutorial with no steps, modes or skip button.
    if (!description || !description->IsValid()) return;
    VStyleReach own(*description, 0);
    // A field that is missing keeps its current value.
    mMinLevel = description->GetInt("minlevel", mMinLevel);
    mMaxLevel = description->GetInt("maxlevel", mMaxLevel);
    mWindow = description->GetString("window", mWindow);
    mPause = description->GetBool("pause", mPause);
    mRepeatable = description->GetBool("repeatable", mRepeatable);
    mTryOnce = description->GetBool("tryonce", mTryOnce);
    if (std::shared_ptr<VLuaStyle> modes = description->GetSubStyle("modes"); modes->IsValid()) {
        for (int index = 1; index <= modes->GetCount(); ++index) {
            // An entry that is no number reads 0.
            mModes.insert(script::truncateNumber<int>(modes->GetLuaTable()->GetNumberAt(index, 0)));
        }
    }
    LoadSteps(*description);
    LoadSkip(*description);
}

void VTutorial::LoadSteps(VLuaStyle& description) {
    std::shared_ptr<VLuaStyle> steps = description.GetSubStyle("steps");
    if (!steps->IsValid()) return;
    for (int index = 1; index <= steps->GetCount(); ++index) {
        std::shared_ptr<VLuaStyle> entry = steps->GetSubStyleAt(index);
        if (!entry->IsValid()) continue;
        // Numbered without gaps: a skipped entry does not cut the tutorial short.
        auto step = VTutorialStep::Create(GetStepCount() + 1);
        step->Load(entry);
        // Each step is reset straight after loading, before it joins the children.
        step->Reset();
        AddChild(step);
        mSteps[step->GetNumber()] = step;
    }
}

void VTutorial::LoadSkip(VLuaStyle& description) {
    std::shared_ptr<VLuaStyle> skip = description.GetSubStyle("skip");
    if (!skip->IsValid()) return;
    mSkip = VButton::Create(0, "skip");
    mSkip->Load(skip);
    mSkip->Reset();
    AddChild(mSkip);
}
