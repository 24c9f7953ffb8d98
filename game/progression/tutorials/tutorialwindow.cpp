/*
 * Shows a running tutorial as a sprite over the screen and fades it in. Each Animate step checks
 * the tutorial: an aborted one closes the window at once, and a finished one fades out, then
 * closes. A mouse press goes first to the window's sprites. Next it may advance a step that takes
 * any click. Otherwise it is held back unless it lands on a trigger, and the manager answers it.
 * Button messages are passed on to the active tutorial, and the destructor ends the tutorial
 * through the manager when one is returned.
 */
#include "game/progression/tutorials/tutorialwindow.h"

#include "core/windows/windowmanager.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/sprites/alphaeffect.h"

namespace {

// One length for both the fade-in and the fade-out.
const int kTutorialFadeTime = 500;

}  // namespace

TWindow* VTutorialWindow::Create() {
    return new VTutorialWindow();
}

VTutorialWindow::VTutorialWindow() {
    SetName("tutorial_window");
    SetPosition(0, 0);
    SetSize(kWidth, kHeight);
    // Return reads on past the tip, not the screen's default button under it.
    SetKindFlags(GetFlags() | kReturnFirst);
}

VTutorialWindow::~VTutorialWindow() {
    if (std::shared_ptr<VTutorialManager> manager = VTutorialManager::GetIfCreated()) manager->EndTutorial(mTutorial);
}

const char* VTutorialWindow::GetClassName() const {
    return "VTutorialWindow";
}

bool VTutorialWindow::IsA(TWindowClassId id) const {
    return id == ClassId() || VSpriteWindow::IsA(id);
}

void VTutorialWindow::SetTutorial(const std::shared_ptr<VTutorial>& tutorial) {
    mTutorial = tutorial;
    if (!mTutorial) return;
    AddSprite(mTutorial);
    // Any effect still on the tutorial is detached first, so only the new fade acts on it.
    mTutorial->DetachEffects();
    mTutorial->AddEffect(VAlphaEffect::Create(true, 1.0f, kTutorialFadeTime, -1.0f, 0));
}

bool VTutorialWindow::StartAnimation() {
    if (!VSpriteWindow::StartAnimation()) return false;
    TWindow::StartAnimation(kAnimationPeriod, true, true, false);
    return true;
}

bool VTutorialWindow::Animate() {
    VSpriteWindow::Animate();
    // A closed window returns false so it stops animating; without a tutorial it keeps running and
    // does nothing.
    if (mClosed || !mTutorial) return !mClosed;
    std::shared_ptr<VTutorialManager> manager = VTutorialManager::Get();
    if (mTutorial->IsAborted()) {
        Close();
        manager->EndTutorial(mTutorial);
    } else if (mTutorial->IsFinished()) {
        // The fade-out is made once, and later steps wait on that same effect.
        if (!mFadeOut) {
            mFadeOut = VAlphaEffect::Create(false, 1.0f, kTutorialFadeTime, -1.0f, 0);
            mTutorial->DetachEffects();
            mTutorial->AddEffect(mFadeOut);
        }
        // The manager is told on every step until the fade-out ends and the window closes.
        manager->EndTutorial(mTutorial);
        if (!mFadeOut->IsActive()) Close();
    }
    return !mClosed;
}

void VTutorialWindow::Close() {
    if (mClosed) return;
    mClosed = true;
    // Leaving the tree first keeps events from reaching a window that is waiting for deletion.
    if (TWindow* parent = GetParent()) parent->RemoveChild(this);
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->DestroyWindowDeferred(this);
}

bool VTutorialWindow::OnMessage(TMessage* message) {
    std::shared_ptr<VTutorial> active = VTutorialManager::Get()->GetActiveTutorial();
    return active && active->OnMessage(message);
}

bool VTutorialWindow::HoldsBack(const TPoint& point) {
    // With tutorial input not allowed, no parent or no tutorial, every event passes through.
    if (!VTutorialManager::Get()->IsInputAllowed() || !GetParent() || !mTutorial) return false;
    return !mTutorial->IsClickOnTrigger(GetParent(), LocalToGlobal(point));
}

bool VTutorialWindow::OnMouseDown(const TPoint& point) {
    if (VSpriteWindow::OnMouseDown(point)) return true;
    std::shared_ptr<VTutorialStep> step = mTutorial ? mTutorial->GetCurrentStep() : nullptr;
    // A step that ends on any click advances wherever the press lands.
    if (step && step->IsClickAny()) {
        mTutorial->Advance();
        return true;
    }
    if (!HoldsBack(point)) return false;
    // The click is reported in screen coordinates, as the trigger test uses.
    VTutorialManager::Get()->AnswerHeldClick(LocalToGlobal(point));
    return true;
}

bool VTutorialWindow::OnMouseUp(const TPoint& point) {
    // Releases and moves are held back by the same rule but are not answered.
    return VSpriteWindow::OnMouseUp(point) || HoldsBack(point);
}

bool VTutorialWindow::OnMouseMove(const TPoint& point) {
    return VSpriteWindow::OnMouseMove(point) || HoldsBack(point);
}
