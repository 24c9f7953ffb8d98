/*
 * Routes a player's visit to a hand-fed machine between three outcomes. It starts work on the
 * content when TryStartWork succeeds; otherwise it plain-exchanges when no option is chosen, or
 * swaps in a chocolate for the chosen option. Chocolates go in on one of two sprite layers,
 * depending on whether they are loaded to wait or to start at once.
 */
#include "game/machines/handfedmachine.h"

#include "game/floor/player.h"
#include "game/machines/machineparts.h"

namespace {

// The sprite layers a chocolate goes in on: loaded to wait, or to start.
constexpr int kWaitingLayer = 1;
constexpr int kWorkingLayer = 0;

}  // namespace

VHandFedMachine::VHandFedMachine(int stage) : mStage(stage) {}

VHandFedMachine::~VHandFedMachine() = default;

void VHandFedMachine::Interact(const std::shared_ptr<VPlayer>& player) {
    // A busy machine or a missing player drops the chosen option, so the next visit starts afresh.
    if (!player || IsBusy()) {
        ClearSelection();
        return;
    }
    if (TryStartWork()) return;
    if (GetSelection() < 0) {
        Exchange(player);
        ClearSelection();
    } else if (!SwapIn(player)) {
        ClearSelection();
    }
}

void VHandFedMachine::Exchange(const std::shared_ptr<VPlayer>& player) {
    if (GetItem()) {
        VMachine::Interact(player);
        return;
    }
    // FindHand is asked for a hand holding something for this stage; a negative result means none,
    // and nothing is loaded.
    int hand = FindHand(player, mStage);
    if (hand >= 0) PutItem(player->TakeItemFromHand(hand), kWaitingLayer, true);
}

bool VHandFedMachine::SwapIn(const std::shared_ptr<VPlayer>& player) {
    int hand = FindHand(player, mStage);
    std::shared_ptr<VCarriable> item = hand < 0 ? nullptr : player->GetHeldItem(hand, nullptr);
    if (!item || !CanSwap(*player, *item, GetItem())) return false;
    SwapWithHand(*player, item, hand, kWorkingLayer);
    // Still closing, the machine starts once it is idle.
    TryStartWork();
    return true;
}
