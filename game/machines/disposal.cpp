#include "game/machines/disposal.h"

#include "core/app/gamestate.h"
#include "game/chocolates/chocolate.h"
#include "game/floor/player.h"
#include "game/floor/refusal.h"
#include "game/machines/machineparts.h"
#include "game/floor/floortutorials.h"
#include "game/values/valuemanager.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/spritemove.h"

namespace {

const char kTrashedItems[] = "TrashUsedItemID";
// A thrown item falls from the hand into the bin in this time, fading in
// its last part; the second hand's follows a moment later.
constexpr uint32_t kFallTime = 350;
constexpr uint32_t kDroppedItemFadeTime = 150;
constexpr uint32_t kThrowGap = 150;
// Over the bin and its lid.
constexpr int kFallingLayer = 10;

}  // namespace

std::shared_ptr<VDisposal> VDisposal::Create(int number) {
    auto disposal = std::make_shared<VDisposal>(number);
    Adopt(disposal);
    return disposal;
}

VDisposal::VDisposal(int number) : VStation(number, kDisposalStation) {}

VDisposal::~VDisposal() = default;

void VDisposal::ApplyUpgrades() {
    ShowIfOwned("kDisposal", true);
}

void VDisposal::Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& /*point*/) {
    if (!player) return;
    const bool emptyHanded = !player->GetRightHand() && !player->GetLeftHand();
    TGameState* state = TGameState::Get();
    TString ids = state ? state->GetState(kTrashedItems) : TString();
    if (ids == "-1") ids = TString();
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Practice in a tutorial does not count towards the player's totals.
    bool counts = !VFloorTutorials::Get()->IsInputAllowed();
    uint32_t delay = 0;
    for (int hand : {VPlayer::kRightHand, VPlayer::kLeftHand}) {
        const std::shared_ptr<VCarriable>& held = hand == VPlayer::kRightHand ? player->GetRightHand()
                                                                               : player->GetLeftHand();
        TVec2 inHand = held ? held->GetWorldPosition() : TVec2();
        std::shared_ptr<VCarriable> item = player->TakeItemFromHand(hand);
        if (!item) continue;
        Throw(item, inHand, delay);
        delay += kThrowGap;
        if (counts) values->AddToValue("num_disposed", 1.0f, 0.0f, true);
        values->AddToValue("disposed_this_level", 1.0f, 0.0f, false);
        if (ids.Length() > 0) ids += ",";
        ids += item->GetType();
        if (auto chocolate = std::dynamic_pointer_cast<VChocolate>(item)) ids += chocolate->Describe();
    }
    Activate();
    if (state) {
        state->SetState("++TrashUsed", "");
        state->SetState(kTrashedItems, ids);
    }
    // The lid opens for empty hands too; the line says what the bin is for.
    if (emptyHanded) Refuse(GetShared(), "refused_bin_empty");
}

void VDisposal::Throw(const std::shared_ptr<VCarriable>& item, const TVec2& inHand, uint32_t delay) {
    // A station stands in the scene itself: its art's bounds are the scene's.
    TRect art = GetBounds(TDrawState(TVec2(0, 0), 1.0f, 1.0f, 0), 0);
    TVec2 opening = TVec2(static_cast<float>(art.left + art.right) / 2, static_cast<float>(art.top)) - GetPosition();
    item->SetLayer(kFallingLayer);
    AddChild(item);
    std::shared_ptr<VSpriteMove> move = VSpriteMove::Carry(item, inHand, opening, kFallTime, delay);
    int fadeDelay = static_cast<int>(delay + kFallTime - kDroppedItemFadeTime);
    item->AddEffect(VAlphaEffect::Create(false, 1.0f, kDroppedItemFadeTime, 1.0f, fadeDelay));
    mFalling.push_back({item, move});
}

void VDisposal::Update(bool paused) {
    std::erase_if(mFalling, [this](const Falling& falling) {
        if (falling.move->GetProgress() < 1.0f) return false;
        RemoveChild(std::shared_ptr<VSprite>(falling.item));
        return true;
    });
    VStation::Update(paused);
}

void VDisposal::Activate() {
    PlayPart(*this, "active", "DoAnim");
    PlayMachineSound("audio/sfx/disposal.ogg");
}
