// How far a chocolate has gone off, drawn on its layers: past its first
// stage it turns dull, past the second darker and paler still, and in the
// last it blinks slowly until it fades away. The chocolate sets the stage
// as its freshness falls.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/math/color.h"
#include "game/sprites/spriteeffect.h"

class VDecayEffect : public VSpriteEffect {
public:
    // Fresh, dull, darker, blinking.
    static constexpr int kFresh = 0;
    static constexpr int kLastStage = 3;

    // Carried on to the chocolate's layers.
    static std::shared_ptr<VDecayEffect> Create();

    // Held within kFresh and kLastStage.
    void SetStage(int stage);
    int GetStage() const { return mStage; }

    // Steps the blink of the last stage.
    bool Update(bool paused) override;
    // A stage reached a step ago and not blinking.
    bool IsStill() const override { return mStill; }
    // The stage's colour and alpha over the image's own.
    void BeginImage(const std::shared_ptr<VSprite>& sprite, const TDrawState& state, int depth) override;
    void EndImage(const std::shared_ptr<VSprite>& sprite, const TDrawState& state, int depth) override;

    // What the stage makes of a colour and an alpha.
    TColor4f GetShade() const;

private:
    friend class VSpriteEffect;
    VDecayEffect();

    int mStage = kFresh;
    bool mChanged = false;
    bool mStill = false;
    uint64_t mBlinkTime = 0;
    TColor4f mSavedColour;
};
