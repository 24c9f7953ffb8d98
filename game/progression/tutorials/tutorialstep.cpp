/*
 * Holds one tutorial step's settings, the names of the level objects it works with, and its
 * timing. Load reads the step's keys and name sets from a Lua style, then builds the panel's text
 * and optional button. Begin stamps the start time, attaches the fade-in, shows the panel and may
 * pause the level. End swaps in the fade-out and lets the level run, and Update hides the step
 * once that fade has stopped. SetDone stamps the done time, and IsDurationOver and IsDelayOver
 * compare clock time since each stamp with the loaded length.
 */
#include "game/progression/tutorials/tutorialstep.h"

#include "core/scripting/luaobject.h"
#include "foundation/tasks/clock.h"
#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/textsprite.h"
#include "lua/numbercast.h"

namespace {

// What a step that names no line of its own answers.
const char kWaitingTip[] = "refused_tip_waits";

// Every non-empty string of the named array goes into each of the sets.
void ReadNames(VLuaStyle& description, const char* key, std::initializer_list<VTutorialStep::NameSet*> sets) {
    // No such sub-style gives a count of 0, so the loop never runs; indices start at 1 as in a Lua
    // array.
    std::shared_ptr<VLuaStyle> names = description.GetSubStyle(key);
    int count = names ? names->GetCount() : 0;
    for (int index = 1; index <= count; ++index) {
        TString name = names->GetStringAt(index, TString());
        if (name.Length() == 0) continue;
        // The same name can land in several sets: a name under "action_objects" ends up in the
        // interactive, highlight and input sets at once.
        for (VTutorialStep::NameSet* set : sets) set->insert(name);
    }
}

// Stops the effect and takes it off the sprite.
void Drop(VSprite& sprite, std::shared_ptr<VAlphaEffect>& effect) {
    if (!effect) return;
    // Finished before it is removed, then reset, so a later Drop or Update finds no effect.
    effect->Finish();
    sprite.RemoveEffect(effect);
    effect.reset();
}

void Deactivate(const std::shared_ptr<VAlphaEffect>& effect) {
    // Used by an empty step, which never attaches the effect; deactivating it lets whoever waits
    // on the fade go on.
    if (effect) effect->Deactivate();
}

void PauseLevel(bool paused) {
    if (std::shared_ptr<VSpriteManager> level = VTutorialManager::Get()->GetSpriteManager()) level->SetPaused(paused);
}

}  // namespace

std::shared_ptr<VTutorialStep> VTutorialStep::Create(int number) {
    auto step = std::make_shared<VTutorialStep>(number);
    Adopt(step);
    return step;
}

VTutorialStep::VTutorialStep(int number) : VTiledObject(TString(), "tutorial_step", 0), mNumber(number) {}

VTutorialStep::~VTutorialStep() = default;

uint32_t VTutorialStep::Now() const {
    TClock* clock = GetClock();
    // With no clock every stamp and every reading is 0.
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

void VTutorialStep::Reset() {
    VTiledObject::Reset();
    mBegun = false;
    // A step shown again waits its delay anew.
    mDone = false;
    Drop(*this, mFadeIn);
    Drop(*this, mFadeOut);
    SetVisible(false);
}

void VTutorialStep::Update(bool paused) {
    // Once the fade-out stops, mBegun is cleared so that Begin can run the step again.
    if (mFadeOut && !mFadeOut->IsActive()) {
        SetVisible(false);
        mBegun = false;
        Drop(*this, mFadeOut);
    }
    VTiledObject::Update(paused);
}

void VTutorialStep::Load(const std::shared_ptr<VLuaStyle>& description) {
    // Only the name sets and triggers are cleared; the scalar settings are read with their current
    // values as defaults, so a key missing on a reload keeps the earlier value.
    mInteractive.clear();
    mInput.clear();
    mHighlight.clear();
    mTriggers.clear();
    if (description && description->IsValid()) LoadStepKeys(*description);
    VTiledObject::Load(description);
    TRect area;
    GetArea(&area);
    // A panel narrower or shorter than one pixel, such as an area from 0 to 0, is empty: it gets
    // no text, and its fades are only deactivated.
    mEmpty = area.right - area.left < 1 || area.bottom - area.top < 1;
    if (description && description->IsValid()) {
        ArrangePanel(*description);
        LoadButton(*description);
    }
}

void VTutorialStep::LoadStepKeys(VLuaStyle& description) {
    // The tutorial's own keys are not the step's.
    VStyleReach own(description, 0);
    mDuration = description.GetInt("duration", mDuration);
    mDelay = description.GetInt("delay", mDelay);
    mPause = description.GetBool("pause", mPause);
    mDim = description.GetBool("dim", mDim);
    mSkip = description.GetBool("skip", mSkip);
    mWaitingTip = description.GetString("waits", kWaitingTip);
    // Names under "highlight_objects" are only highlighted; they take no input and do not end the
    // step.
    ReadNames(description, "highlight_objects", {&mHighlight});
    ReadNames(description, "action_objects", {&mInteractive, &mHighlight, &mInput});
    LoadTriggers(description);
    // Read after the names, so the rule below can see whether any interactive name was loaded.
    mClickAny = description.GetBool("clickAny", mClickAny);
    // Nothing else could end such a step.
    if (mDuration < 0 && mInteractive.empty()) mClickAny = true;
}

void VTutorialStep::LoadTriggers(VLuaStyle& description) {
    std::shared_ptr<VLuaStyle> triggers = description.GetSubStyle("trigger_objects");
    int count = triggers ? triggers->GetCount() : 0;
    for (int index = 1; index <= count; ++index) {
        std::shared_ptr<VLuaStyle> trigger = triggers->GetSubStyleAt(index);
        // Each entry is a table of a name at index 1 and a number at index 2; entries that are not
        // valid or have no name are skipped.
        if (!trigger->IsValid()) continue;
        TString name = trigger->GetStringAt(1, TString());
        if (name.Length() == 0) continue;
        // The number is truncated to int and defaults to 0; for a repeated name the later entry's
        // value wins.
        mTriggers[name] = script::truncateNumber<int>(trigger->GetLuaTable()->GetNumberAt(2, 0));
        mInteractive.insert(name);
        mHighlight.insert(name);
        VStyleReach own(*trigger, 0);
        // "action" defaults to true, so a trigger also takes input unless its entry turns that
        // off.
        if (trigger->GetBool("action", true)) mInput.insert(name);
    }
}

void VTutorialStep::ArrangePanel(VLuaStyle& description) {
    if (!mEmpty) {
        // The text sprite is made once and reused by later loads.
        if (!mText) {
            mText = VTextSprite::Create();
            AddChild(mText);
        }
        mText->Load(*description.GetLuaTable());
        // The text fills the panel from its corner.
        mText->SetName(GetName() + "_text");
        mText->SetPosition(TVec2(0, 0));
        mText->GetDrawState().pivot = TVec2(0, 0);
    }
    const TVec2 own = GetDrawState().pivot;
    for (const auto& [name, child] : GetChildObjects()) {
        child->SetMouseEnabled(false);
        // Child pivots are taken relative to the panel's pivot: a panel pivot of (10, 20) turns a
        // child pivot of (15, 25) into (5, 5).
        child->GetDrawState().pivot = child->GetDrawState().pivot - own;
    }
}

void VTutorialStep::LoadButton(VLuaStyle& description) {
    // The previous button is taken off first, so reloads never stack buttons.
    if (mButton) RemoveChild(std::shared_ptr<VSprite>(mButton));
    mButton.reset();
    std::shared_ptr<VLuaStyle> button = description.GetSubStyle("button");
    if (!button || !button->IsValid()) return;
    mButton = VButton::Create(0, "button");
    mButton->Load(button);
    mButton->Reset();
    // Made after the panel, so it keeps its mouse.
    mButton->SetMouseEnabled(true);
    AddChild(mButton);
}

void VTutorialStep::Begin(const std::shared_ptr<VAlphaEffect>& fadeIn, bool tutorialPause) {
    if (mBegun) return;
    mBegun = true;
    mStartTime = Now();
    if (mEmpty) {
        // Nothing to fade: the tutorial need not wait for it.
        Deactivate(fadeIn);
    } else {
        mFadeIn = fadeIn;
        if (mFadeIn) AddEffect(mFadeIn);
        SetVisible(true);
    }
    // When either side declines, this unpauses the level, even if it was paused before.
    PauseLevel(mPause && tutorialPause);
}

void VTutorialStep::End(const std::shared_ptr<VAlphaEffect>& fadeOut) {
    if (mEmpty) {
        Deactivate(fadeOut);
    } else {
        // The fade-in goes first, so only the fade-out stays on the sprite.
        Drop(*this, mFadeIn);
        mFadeOut = fadeOut;
        if (mFadeOut) AddEffect(mFadeOut);
    }
    PauseLevel(false);
}

void VTutorialStep::SetDone() {
    if (mDone) return;
    mDone = true;
    mDoneTime = Now();
}

bool VTutorialStep::IsOver(bool marked, uint32_t mark, int length) const {
    // The subtraction is unsigned, so a clock wrap still gives the elapsed time: a mark of
    // 4294967000 and a reading of 200 give 496. With a mark of 1000, a reading of 1250 and a
    // length of 300, the time is not yet over.
    if (!marked || length < 0) return true;
    return Now() - mark >= static_cast<uint32_t>(length);
}

bool VTutorialStep::IsDurationOver() const {
    return IsOver(mBegun, mStartTime, mDuration);
}

bool VTutorialStep::IsDelayOver() const {
    return IsOver(mDone, mDoneTime, mDelay);
}

int VTutorialStep::GetTriggerValue(const TString& name) const {
    auto found = mTriggers.find(name);
    return found == mTriggers.end() ? -1 : found->second;
}
