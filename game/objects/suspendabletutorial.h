// The listener a tutorial hangs on the game objects its current step names:
// a click on an object, or the end of an object's hold, may move the step on.
#pragma once

#include <memory>

#include "foundation/text/tstring.h"
#include "game/sprites/spritelistener.h"

class VSprite;

// What a listener asks of the tutorial it serves. Tutorials live above the
// game objects, which know them only by this.
class VTutorialSteps {
public:
    virtual ~VTutorialSteps() = default;
    // Ends the current step and begins the next.
    virtual void Advance() = 0;
    // The current step's trigger value for the object; -1 for none.
    virtual int GetObjectState(const TString& name) = 0;
};

class VTutorialListener : public VSpriteListener {
public:
    // The object's trigger value in the current step that moves it on: used
    // by a click, or its hold ended.
    static constexpr int kAdvanceOnClick = 1;
    static constexpr int kWaitingForObject = 2;
    // The state in which the player's arrival at a station moves the step on.
    static constexpr int kWaitingForPlayer = 3;

    explicit VTutorialListener(const std::weak_ptr<VTutorialSteps>& tutorial) : mTutorial(tutorial) {}

    void OnClick(const std::shared_ptr<VSprite>& sprite) override;
    // The object's suspension ended, or OnResume refused and it is still on hold.
    virtual void OnSuspensionEnd(bool stillSuspended, const std::shared_ptr<VSprite>& object);
    // Empty once the tutorial is gone.
    std::shared_ptr<VTutorialSteps> GetTutorial() const { return mTutorial.lock(); }

private:
    // Advances the tutorial, while it lives, when the object has the value.
    void AdvanceOn(const std::shared_ptr<VSprite>& object, int value);

    std::weak_ptr<VTutorialSteps> mTutorial;
};
