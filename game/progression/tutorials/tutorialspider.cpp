/*
 * Drives one tutorial's highlighting step by step. Begin resets the bookkeeping and makes a fresh
 * listener. Each BeginStep releases the previous step's listened sprites and glows, takes up the
 * new step's objects, and sets or drops the level dim. It then walks every sprite with Visit,
 * which moves each highlighted sprite's tint from the previous step's map into the current one.
 * End deactivates the tints, the dim and the glows, finishes the listener, and returns the level's
 * input and clock.
 */
#include "game/progression/tutorials/tutorialspider.h"

#include "game/objects/spritebutton.h"
#include "game/objects/suspendabletutorial.h"
#include "game/sprites/gloweffect.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/tinteffect.h"

namespace {

// The name a step's lists give the sprite of the event that started it.
const TString& TriggerName() {
    // Built once, on first use.
    static const TString name(VTutorial::kTriggerSprite);
    return name;
}

}  // namespace

std::shared_ptr<VTutorialSpider> VTutorialSpider::Create(const std::weak_ptr<VTutorial>& tutorial) {
    return std::make_shared<VTutorialSpider>(tutorial);
}

VTutorialSpider::VTutorialSpider(const std::weak_ptr<VTutorial>& tutorial) : mTutorial(tutorial) {}

VTutorialSpider::~VTutorialSpider() = default;

std::shared_ptr<VTintEffect> VTutorialSpider::MakeTint(float startLevel) {
    // All tints share kDimLevel and kFadeTime; only their starting level differs.
    return VTintEffect::Create(kDimLevel, kFadeTime, 0, 0, 0, 0, startLevel);
}

// Clears only the names and sprites; tints, dim and glows are handled by ApplyDim and End.
void VTutorialSpider::ForgetObjects() {
    mObjects.clear();
    mListened.clear();
    mHighlightNames.clear();
    mAnyHighlight.clear();
}

void VTutorialSpider::Begin(int stepCount) {
    mCurrentStep = 0;
    ForgetObjects();
    mStepCount = stepCount;
    // Begin does not take the old listener off any sprite, so it is marked finished before a new
    // one replaces it.
    if (mListener) mListener->SetFinished(true);
    mListener = std::make_shared<VTutorialListener>(mTutorial);
    // The dim is left in place; the first step's ApplyDim keeps it or drops it.
    mEffects.clear();
}

std::shared_ptr<VTintEffect> VTutorialSpider::GetObjectEffect(const TString& name) const {
    auto step = mEffects.find(mCurrentStep);
    if (step == mEffects.end()) return nullptr;
    auto found = step->second.find(name);
    return found == step->second.end() ? nullptr : found->second;
}

std::shared_ptr<VGlowEffect> VTutorialSpider::GetGlow(const std::shared_ptr<VSprite>& sprite) const {
    for (const auto& [glowing, glow] : mGlows) {
        if (glowing.lock() == sprite) return glow;
    }
    return nullptr;
}

void VTutorialSpider::Glow(const std::shared_ptr<VSprite>& sprite) {
    std::shared_ptr<VGlowEffect> glow = VGlowEffect::Create(kGlowAlpha, kGlowPeriod, 0, 0);
    sprite->AddEffect(glow);
    // The sprite is held weakly and the glow strongly, so EndGlows can still deactivate a glow
    // whose sprite has gone.
    mGlows.emplace_back(sprite, glow);
}

void VTutorialSpider::EndGlows(bool windDown) {
    for (const auto& [glowing, glow] : mGlows) {
        glow->Deactivate();
        std::shared_ptr<VSprite> sprite = glowing.lock();
        // With windDown the deactivated glow stays on its sprite to fade out; otherwise it is
        // taken off at once. The list is emptied either way.
        if (!windDown && sprite) sprite->RemoveEffect(glow);
    }
    mGlows.clear();
}

void VTutorialSpider::BeginStep(int number) {
    std::shared_ptr<VSpriteManager> level = VTutorialManager::Get()->GetSpriteManager();
    // Without a sprite manager nothing changes, not even the current step number.
    if (!level) return;
    mCurrentStep = number;
    LetGo(level.get());
    TakeUpObjects(*level, number);
    std::shared_ptr<VTutorial> tutorial = mTutorial.lock();
    std::shared_ptr<VTutorialStep> step = tutorial ? tutorial->GetStep(number) : nullptr;
    // The dim is set before the walk because Visit highlights only while mDim exists. Turning the
    // dim off also drops every tint, so the walk then leaves each sprite as it is.
    ApplyDim(*level, step && step->IsDim());
    // Accumulates the names of every step taken up since Begin.
    for (const auto& [stepNumber, names] : mHighlightNames) mAnyHighlight.insert(names.begin(), names.end());
    auto previous = mEffects.find(number - 1);
    // std::map keeps this pointer valid while Visit inserts the current step's entry.
    mPreviousEffects = previous == mEffects.end() ? nullptr : &previous->second;
    mTriggerSprite = tutorial ? tutorial->GetTriggerSprite() : nullptr;
    level->VisitSprites(shared_from_this(), true);
    mPreviousEffects = nullptr;
    mTriggerSprite.reset();
    // Erased only after the walk, by which time Visit has copied every tint still needed into the
    // current step's map.
    mEffects.erase(number - 1);
}

void VTutorialSpider::LetGo(VSpriteManager* level) {
    for (const auto& [number, sprites] : mListened) {
        for (const std::weak_ptr<VSprite>& weak : sprites) {
            // Only sprites still alive have the listener removed.
            if (std::shared_ptr<VSprite> sprite = weak.lock()) sprite->RemoveListener(mListener);
        }
    }
    mListened.clear();
    EndGlows(true);
    if (level) level->ClearAllowedInput();
}

void VTutorialSpider::TakeUpObjects(VSpriteManager& level, int number) {
    std::shared_ptr<VTutorial> tutorial = mTutorial.lock();
    std::shared_ptr<VTutorialStep> step = tutorial ? tutorial->GetStep(number) : nullptr;
    if (!step) return;
    std::set<TString>& highlight = mHighlightNames[number];
    highlight = step->GetHighlightNames();
    if (const std::shared_ptr<VButton>& skip = tutorial->GetSkipObject()) skip->SetVisible(step->IsSkip());
    for (const TString& name : step->GetInteractiveNames()) {
        std::shared_ptr<VSprite> sprite = level.FindSprite(name);
        if (!sprite) continue;
        mObjects[number].push_back(sprite);
        // The owner's name is highlighted too, so the owner brightens along with its object.
        if (std::shared_ptr<VSprite> owner = sprite->GetOwner()) highlight.insert(owner->GetName());
        // Value 0 lets clicks pass without listening.
        if (step->GetTriggerValue(name) != 0) {
            sprite->AddListener(mListener);
            mListened[number].push_back(sprite);
        }
        // Only interactive names found in the level can be opened to input; an input name that is
        // not among them is ignored.
        if (step->GetInputNames().count(name)) {
            level.AllowInput(sprite);
            Glow(sprite);
        }
    }
}

void VTutorialSpider::ApplyDim(VSpriteManager& level, bool dim) {
    if (dim) {
        // Created once, starting at level 0, and kept across consecutive dimmed steps.
        if (!mDim) {
            mDim = MakeTint(0);
            level.AddEffect(mDim);
        }
        return;
    }
    // Turning the dim off also deactivates and forgets every highlight tint.
    if (mDim) mDim->Deactivate();
    mDim.reset();
    for (auto& [number, effects] : mEffects) {
        for (auto& [name, effect] : effects) effect->Deactivate();
    }
    mEffects.clear();
}

bool VTutorialSpider::IsHighlightedIn(int step, const TString& name) const {
    auto found = mHighlightNames.find(step);
    return found != mHighlightNames.end() && found->second.count(name) > 0;
}

std::shared_ptr<VTintEffect> VTutorialSpider::PreviousEffect(const TString& name) const {
    if (!mPreviousEffects || mPreviousEffects->empty()) return nullptr;
    auto found = mPreviousEffects->find(name);
    return found == mPreviousEffects->end() ? nullptr : found->second;
}

bool VTutorialSpider::Visit(const std::shared_ptr<VSprite>& sprite) {
    // The trigger sprite is looked up under the trigger name rather than its own.
    const TString& name = sprite == mTriggerSprite ? TriggerName() : sprite->GetName();
    std::shared_ptr<VTintEffect> previous = PreviousEffect(name);
    bool matched = mDim && mAnyHighlight.count(name) > 0;
    bool now = matched && IsHighlightedIn(mCurrentStep, name);
    // The first step has no step before it: its objects start bright.
    bool before = matched && (mCurrentStep == 1 || IsHighlightedIn(mCurrentStep - 1, name));
    // Neither highlighted now nor in the previous step: any tint it had is carried into the
    // current step's map, so erasing the previous step's entry does not lose it. For example,
    // "oven" highlighted in step 2 and darkened in step 3 keeps that darken tint through step 4 if
    // step 4 does not highlight it.
    if (!now && !before) {
        if (previous) mEffects[mCurrentStep][name] = previous;
        return true;
    }
    EffectMap& current = mEffects[mCurrentStep];
    sprite->RemoveEffect(mDim);
    // Bright in both steps with no tint: only the dim comes off.
    if (now) {
        if (previous) {
            previous->Deactivate();
            current[name] = previous;
        } else if (!before) {
            // Brightens from the dim's level over the fade time.
            std::shared_ptr<VTintEffect> brighten = MakeTint(mDim->GetLevel());
            sprite->AddEffect(brighten);
            // Deactivated at once and not stored in mEffects.
            brighten->Deactivate();
        }
        return true;
    }
    // Highlighted before, not now: darkens again.
    float start = 0;
    // The darken starts where the earlier tint stood, or at 0 without one; the earlier tint is
    // finished and removed first.
    if (previous) {
        start = previous->GetLevel();
        previous->Finish();
        sprite->RemoveEffect(previous);
    }
    std::shared_ptr<VTintEffect> darken = MakeTint(start);
    sprite->AddEffect(darken);
    // Stored so the next step finds it as the previous effect.
    current[name] = darken;
    return true;
}

void VTutorialSpider::End(bool windDown) {
    mCurrentStep = 0;
    for (auto& [number, effects] : mEffects) {
        for (auto& [name, effect] : effects) {
            effect->Deactivate();
            // windDown leaves each deactivated tint running; otherwise Finish ends it at once.
            if (!windDown) effect->Finish();
        }
    }
    mEffects.clear();
    if (mDim) {
        mDim->Deactivate();
        if (!windDown) mDim->Finish();
    }
    mDim.reset();
    EndGlows(windDown);
    if (mListener) mListener->SetFinished(true);
    mListener.reset();
    std::shared_ptr<VSpriteManager> level = VTutorialManager::Get()->GetSpriteManager();
    if (level) {
        level->ClearAllowedInput();
        // The level's clock is resumed whether or not the tutorial paused it.
        level->SetPaused(false);
    }
    ForgetObjects();
}
