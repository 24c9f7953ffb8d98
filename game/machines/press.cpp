/*
 * Shapes a chocolate carried in a bucket. TryStartWork takes the ready chocolate, records the
 * selected shape and the fill animation for its type, adds the hidden shape layer and starts the
 * pour. ContinueWork moves from pouring into stamping, playing the door, weight and wheel
 * animations and suspending until the weight's animation is done; the next call counts bars or
 * truffles, shows the chocolate and goes idle. Stamp, reached through Unlock, frees the station
 * early, and Update keeps the press's frame matched to the weight's.
 */
#include "game/machines/press.h"

#include "game/chocolates/chocolate.h"
#include "game/level/chocolatespec.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/machines/machineparts.h"
#include "game/machines/optionupgrades.h"
#include "game/values/valuemanager.h"

namespace {

constexpr int kPressBucketSpriteLayer = 1;

// Still pictures shown during the pour and swapped for their animations at the stamp.
const char* const kPressStillParts[] = {"static_door", "static_largeweight", "static_wheel"};

}  // namespace

std::shared_ptr<VPress> VPress::Create() {
    auto press = std::make_shared<VPress>();
    Adopt(press);
    return press;
}

VPress::VPress() : VBucketMachine(kStage, kPressBucketSpriteLayer) {}

VPress::~VPress() = default;

bool VPress::TryStartWork() {
    std::shared_ptr<VChocolate> chocolate = ReadyChocolate();
    // Without a ready chocolate nothing changes and the press stays free.
    if (!chocolate) return false;
    mShape = GetSelection();
    CopyBucket(*chocolate);
    int type = chocolate->GetChocolateType();
    // Example: a chocolate of type 3 fills with "DoAnim_3".
    mFillAnimation = TString::Format("DoAnim_%i", type);
    chocolate->MakeLayer(mShape, kStage, type);
    chocolate->SetVisible(false);
    chocolate->SetName("chocolate");
    StartWork();
    VValueManager::Get()->AddToValue("chocolates_made_this_level", 1, 0, false);
    return true;
}

void VPress::StartWork() {
    VMachine::StartWork();
    for (const char* part : kPressStillParts) ShowPart(*this, part, true);
    PlayPart(*this, "anim_fill", mFillAnimation);
    Pour();
}

bool VPress::ContinueWork() {
    int phase = GetPhase();
    if (phase < kPouring) return true;
    if (phase == kPouring) {
        SetPhase(kStamping);
        for (const char* part : kPressStillParts) ShowPart(*this, part, false);
        PlayPart(*this, "anim_door", "DoDoor");
        PlayPart(*this, "anim_largeweight", GetForwardAnimation());
        PlayPart(*this, "anim_wheel", GetForwardAnimation());
        // Returns false so the final step waits for the weight's animation.
        SuspendUntilAsset("anim_largeweight");
        return false;
    }
    if (mShape == kBarShape || mShape == kTruffleShape) {
        VValueManager::Get()->AddToValue(mShape == kBarShape ? "num_bars" : "num_truffles", 1, 0, true);
    }
    // Art that never stamps still leaves the chocolate in sight.
    if (GetItem()) GetItem()->SetVisible(true);
    GoIdle();
    return !IsSuspended();
}

void VPress::Stamp() {
    FinishWork();
    if (GetItem()) GetItem()->SetVisible(true);
    ShowPart(*this, "anim_fill", false);
    PlayMachineSound("audio/sfx/stamp.ogg");
}

void VPress::Update(bool paused) {
    VMachine::Update(paused);
    if (GetPhase() != kStamping) return;
    std::shared_ptr<VObject> weight = GetChildObject("anim_largeweight");
    // The press shows pressed only on the weight's frame 5; any other frame, or a missing weight,
    // leaves it at rest.
    SetFrame(weight && weight->GetCurrentFrame() == kStampFrame ? kPressedFrame : kRestFrame);
}

void VPress::GoIdle() {
    mFillAnimation = "DoAnim_0";
    mShape = -1;
    SetFrame(kRestFrame);
    VBucketMachine::GoIdle();
}

void VPress::ApplyUpgrades() {
    ApplyOptionUpgrades(*this, {"kPress%i", nullptr, nullptr});
    BindScriptFunctions("anim_largeweight");
}
