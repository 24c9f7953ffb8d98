/*
 * A story page. LoadPage clears what an earlier load added, reads the answers (each button becomes
 * a child of the page) and adds a default button only when no answer loaded. Poll drives the page:
 * its first call fades in, and later calls finish the page once Select has chosen an answer or
 * when there are none, then fade out. IsGone reports when that fade has ended. Reset and Hide
 * reach down the chain of next pages through the answers.
 */
#include "game/progression/plot/plotstep.h"

#include "foundation/log/debuglog.h"
#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotresponse.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/alphaeffect.h"

namespace {

// The length of both fades, passed as the effect's time.
constexpr int kPlotStepFadeTime = 500;

}  // namespace

std::shared_ptr<VPlotStep> VPlotStep::Create(const std::shared_ptr<VPlotItem>& item) {
    auto page = std::make_shared<VPlotStep>();
    Adopt(page);
    page->mParent = item;
    return page;
}

VPlotStep::VPlotStep() : VObject(TString(), TString(), 0) {}

VPlotStep::~VPlotStep() = default;

void VPlotStep::LoadPage(const std::shared_ptr<VLuaStyle>& description, int depth) {
    // Removing the old buttons first lets a page be loaded again without keeping buttons from its
    // last description.
    for (const auto& [name, answer] : mAnswers) {
        if (answer->GetButton()) RemoveChild(std::shared_ptr<VSprite>(answer->GetButton()));
    }
    mAnswers.clear();
    if (mDefaultButton) RemoveChild(std::shared_ptr<VSprite>(mDefaultButton));
    mDefaultButton.reset();
    // A missing or invalid description leaves the page empty, with no answers and no default
    // button, and the object's own Load is skipped.
    if (!description || !description->IsValid()) return;
    // The top page loads at depth 0, so a chain of answers that reaches depth 32 stops there; this
    // ends a table whose nextStep leads back to itself.
    if (depth >= kMostNestedPages) {
        DebugLog("VPlotStep: pages nested deeper than %d are not loaded", kMostNestedPages);
        return;
    }
    mSpeaker = description->GetString("speaker", TString());
    if (std::shared_ptr<VLuaStyle> responses = OwnSubStyle(*description, "responses")) {
        LoadAnswers(*responses, depth);
    }
    // Only a page with no loaded answers gets the default button; entries skipped because they are
    // not tables don't count as answers.
    std::shared_ptr<VLuaStyle> button = mAnswers.empty() ? OwnSubStyle(*description, "default_button") : nullptr;
    if (button) {
        mDefaultButton = VButton::Create(0, TString());
        mDefaultButton->Load(button);
        // The empty name matches no answer.
        mDefaultButton->SetName(TString());
        AddChild(mDefaultButton);
    }
    VObject::Load(description);
}

void VPlotStep::LoadAnswers(const VLuaStyle& responses, int depth) {
    // The answers keep this pointer only as a weak one, so they never keep the page alive.
    std::shared_ptr<VPlotStep> self = GetSharedAs<VPlotStep>();
    ForEachTableEntry(*responses.GetLuaTable(), [&](const TString& name, const TLuaObjectWrapper& value) {
        std::shared_ptr<VLuaStyle> description = OwnStyleOf(value);
        if (!description) {
            std::shared_ptr<VPlotItem> item = GetParent();
            DebugLog("VPlotStep: the answer \"%s\" of the plot item \"%s\" is no table; skipped", name.c_str(),
                     item ? item->GetName().c_str() : "");
            return;
        }
        auto answer = VPlotResponse::Create(name, self);
        mAnswers[name] = answer;
        answer->Load(*description, depth);
        if (answer->GetButton()) AddChild(answer->GetButton());
    });
}

void VPlotStep::Reset() {
    VObject::Reset();
    if (mDefaultButton) mDefaultButton->Reset();
    for (const auto& [name, answer] : mAnswers) answer->Reset();
    // mChosen is not cleared, so after Reset, Select returns the same answer's value without
    // picking again.
    mShown = false;
    mFinished = false;
}

void VPlotStep::Hide() {
    UnloadAssets("all", "all", true);
    if (mDefaultButton) mDefaultButton->UnloadAssets("all", "all", true);
    for (const auto& [name, answer] : mAnswers) answer->Hide();
    mShown = false;
    mFinished = false;
}

void VPlotStep::Show(const std::shared_ptr<VSpriteListener>& listener) {
    if (!listener) return;
    for (const auto& [name, answer] : mAnswers) {
        if (answer->GetButton()) answer->GetButton()->AddListener(listener);
    }
    if (mDefaultButton) mDefaultButton->AddListener(listener);
}

bool VPlotStep::Poll() {
    // Once finished, Poll keeps returning true without starting another fade.
    if (mFinished) return true;
    if (!mShown) {
        mShown = true;
        FadeIn();
        return false;
    }
    // A page without answers finishes on its second poll: poll 1 fades in and returns false, and
    // poll 2 fades out and returns true.
    if (mAnswers.empty() || mChosen) {
        mFinished = true;
        FadeOut();
    }
    return mFinished;
}

void VPlotStep::FadeIn() {
    mFade = VAlphaEffect::Create(true, 1.0f, kPlotStepFadeTime, 0.0f, 0);
    AddEffect(mFade);
}

void VPlotStep::FadeOut() {
    // Removing a running fade in keeps the two effects from overlapping; the fade out starts from
    // the current alpha, so a page cut short mid-fade doesn't jump to full.
    if (mFade) RemoveEffect(mFade);
    mFade = VAlphaEffect::Create(false, 1.0f, kPlotStepFadeTime, GetAlpha(), 0);
    AddEffect(mFade);
}

bool VPlotStep::IsGone() const {
    // With no fade at all, a finished page counts as gone at once.
    return mFinished && (!mFade || !mFade->IsActive());
}

int VPlotStep::Select(const TString& name, std::shared_ptr<VPlotStep>& next) {
    // Until an answer is chosen, each call looks up the name and an unknown name clears next.
    // After that, later calls leave next untouched and return the same value.
    if (!mChosen) {
        auto found = mAnswers.find(name);
        if (found != mAnswers.end()) {
            mChosen = found->second;
            next = mChosen->GetNextPage();
        } else {
            next.reset();
        }
    }
    return mChosen ? mChosen->GetValue() : 0;
}
