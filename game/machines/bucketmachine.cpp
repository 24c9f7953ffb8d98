/*
 * Implements how a bucket machine takes a bucket and how the bucket looks while it works. Interact
 * first tries to start work, then to swap a held bucket in; SwapIn puts the bucket on mBucketLayer
 * and tries to start again. CopyBucket builds the bucket sprite. Pour wipes that sprite from the
 * top while the machine is suspended, DropBucket slides it down and wipes it from the bottom, and
 * GoIdle removes it.
 */
#include "game/machines/bucketmachine.h"

#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/floor/player.h"
#include "game/machines/machineparts.h"
#include "game/machines/wipeeffect.h"
#include "game/sprites/spritemove.h"

namespace {

// Pour's wipe and its suspension share this length, so the bucket empties exactly while the
// machine waits.
constexpr uint32_t kPourTime = 300;
// The empty bucket sinks this far through the trap door, in this time.
constexpr float kDropDistance = 46.0f;
constexpr uint32_t kDropTime = 200;

}  // namespace

VBucketMachine::VBucketMachine(int stage, int bucketLayer) : mStage(stage), mBucketLayer(bucketLayer) {}

VBucketMachine::~VBucketMachine() = default;

void VBucketMachine::Interact(const std::shared_ptr<VPlayer>& player) {
    if (player && !IsBusy()) {
        // Starting wins over swapping. The selection is cleared and the base interaction runs only
        // when neither happens.
        if (TryStartWork() || SwapIn(*player)) return;
    }
    ClearSelection();
    VMachine::Interact(player);
}

bool VBucketMachine::SwapIn(VPlayer& player) {
    int hand = 0;
    std::shared_ptr<VCarriable> item = player.GetHeldItem(VPlayer::kCurrentHand, &hand);
    // The current hand is tried first. If it holds nothing this stage accepts, the other hand is
    // read, and hand is updated to it.
    if (!AcceptingStage(item, mStage)) {
        item = player.GetHeldItem(hand == VPlayer::kRightHand ? VPlayer::kLeftHand : VPlayer::kRightHand, &hand);
    }
    // A held item that is not yet processed blocks the swap.
    if (!AcceptingStage(item, mStage) || (GetItem() && !IsProcessed())) return false;
    if (!CanSwap(player, *item, GetItem())) return false;
    SwapWithHand(player, item, hand, mBucketLayer);
    item->SetName("bucket");
    TryStartWork();
    return true;
}

std::shared_ptr<VChocolate> VBucketMachine::ReadyChocolate() const {
    std::shared_ptr<VChocolate> chocolate = AcceptingStage(GetItem(), mStage);
    // Gives null while the machine is suspended or while no option is selected (selection below
    // 0).
    return !IsSuspended() && GetSelection() >= 0 ? chocolate : nullptr;
}

void VBucketMachine::CopyBucket(const VChocolate& chocolate) {
    mBucketSprite = VChocolateLayer::Create(0, -1, -1);
    // With no lowest layer, the sprite keeps the look it was created with.
    if (std::shared_ptr<VChocolateLayer> lowest = LowestLayer(chocolate)) lowest->CopyTo(mBucketSprite);
    mBucketSprite->SetLayer(mBucketLayer);
    AddChild(mBucketSprite);
    mBucketSprite->SetName("bucket");
    mBucketIcon = mBucketSprite->GetChildObject("icon");
}

void VBucketMachine::Pour() {
    if (mBucketIcon) mBucketIcon->AddEffect(VWipeEffect::Create(VWipeEffect::kFromTop, false, kPourTime));
    Suspend(kPourTime);
}

void VBucketMachine::DropBucket() {
    if (mBucketSprite) {
        TVec2 from = mBucketSprite->GetPosition();
        mBucketSprite->AddEffect(VSpriteMove::Create(from.x, from.y + kDropDistance, kDropTime, 0.0f, 0));
        mBucketSprite->AddEffect(VWipeEffect::Create(VWipeEffect::kFromBottom, false, kDropTime));
    }
    PlayMachineSound("audio/sfx/barrel_trap_door.ogg");
}

void VBucketMachine::GoIdle() {
    // The sprite leaves the children before the pointers are dropped, so the next CopyBucket
    // starts from nothing.
    if (mBucketSprite) RemoveChild(std::shared_ptr<VSprite>(mBucketSprite));
    mBucketSprite.reset();
    mBucketIcon.reset();
    VMachine::GoIdle();
}
