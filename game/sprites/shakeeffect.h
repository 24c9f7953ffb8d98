// Shakes the sprites it is attached to from side to side, less and less,
// and leaves each where it stood: the look of a "no". The sprites move as the
// effect steps, so each frame is drawn where the sprite is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/math/vector.h"
#include "game/sprites/spriteeffect.h"

class VShakeEffect : public VSpriteEffect {
public:
    // The widest swing in pixels, and the time the shake lasts.
    static std::shared_ptr<VShakeEffect> Create(float amplitude, uint32_t duration);

    void OnAdded(const std::shared_ptr<VSprite>& sprite) override;
    // The sprite goes back where it stood.
    void OnRemoved(const std::shared_ptr<VSprite>& sprite) override;
    // Moves each sprite by the change of the swing; paused, it holds still.
    bool Update(bool paused) override;

    // The sideways swing now, in pixels.
    float GetOffset() const { return mOffset; }

private:
    friend class VSpriteEffect;
    VShakeEffect(float amplitude, uint32_t duration);
    // Where the sprite stands unshaken, and where the shake put it last:
    // a sprite moved since then stands anew where it was moved to.
    struct Shaken {
        std::weak_ptr<VSprite> sprite;
        TVec2 rest;
        TVec2 shown;
    };
    // Moves every shaken sprite to the new swing.
    void Swing(float offset);
    // The sprite that far from where it stands.
    static void Place(Shaken& shaken, VSprite& sprite, float offset);

    std::vector<Shaken> mShaken;
    float mAmplitude;
    uint32_t mDuration;
    uint64_t mElapsed = 0;
    float mOffset = 0;
};
