/*
 * Moves the tutorial's current step on when an object that was clicked, or whose hold ended, has
 * the matching trigger value.
 */
#include "game/objects/suspendabletutorial.h"

#include "game/sprites/gamesprite.h"

void VTutorialListener::AdvanceOn(const std::shared_ptr<VSprite>& object, int value) {
    std::shared_ptr<VTutorialSteps> tutorial = mTutorial.lock();
    // The value -1, for no trigger, never matches.
    if (tutorial && object && tutorial->GetObjectState(object->GetName()) == value) tutorial->Advance();
}

void VTutorialListener::OnClick(const std::shared_ptr<VSprite>& sprite) {
    AdvanceOn(sprite, kAdvanceOnClick);
}

void VTutorialListener::OnSuspensionEnd(bool stillSuspended, const std::shared_ptr<VSprite>& object) {
    if (!stillSuspended) AdvanceOn(object, kWaitingForObject);
}
