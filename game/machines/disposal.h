// The bin: the player throws away what both hands hold, and the belt's end
// drops its chocolates in here.
#pragma once

#include <memory>
#include <vector>

#include "foundation/math/vector.h"
#include "game/machines/station.h"

class VCarriable;
class VSpriteMove;

class VDisposal : public VStation {
public:
    static std::shared_ptr<VDisposal> Create(int number);
    explicit VDisposal(int number);
    ~VDisposal() override;

    // Shown with "kDisposal"; no machines to relink, no tabletop.
    void ApplyUpgrades() override;
    // Hand 2, then hand 1, into the bin, each seen falling in from the
    // hand; their types (and a chocolate's layers) join "TrashUsedItemID".
    // Even an empty-handed visit opens the lid.
    void Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) override;
    // Items that have fallen in are gone.
    void Update(bool paused) override;
    // The lid's animation and the sound.
    void Activate();

private:
    // From where the hand held it in the scene to the bin's opening, after
    // the delay, fading as it goes in.
    void Throw(const std::shared_ptr<VCarriable>& item, const TVec2& inHand, uint32_t delay);

    struct Falling {
        std::shared_ptr<VCarriable> item;
        std::shared_ptr<VSpriteMove> move;
    };
    std::vector<Falling> mFalling;
};
