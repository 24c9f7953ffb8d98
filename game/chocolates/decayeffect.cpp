#include "game/chocolates/decayeffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/sprites/gamesprite.h"

namespace {

// Each stage's colour over the image's, a greener dullness that shows on
// milk and white chocolate, and its opacity: a piece seen through shows on
// dark chocolate too, where no colour over the image would, and reads at
// the floor's own size as one that is going.
const TColor4f kShades[] = {
    TColor4f(1.0f, 1.0f, 1.0f, 1.0f),
    TColor4f(0.78f, 0.88f, 0.6f, 0.8f),
    TColor4f(0.6f, 0.74f, 0.4f, 0.6f),
    TColor4f(0.6f, 0.74f, 0.4f, 0.6f),
};
// The last stage's blink: one period, and how far the opacity dips, nearly
// out, so that the blink catches the eye.
constexpr float kBlinkPeriod = 700.0f;
constexpr float kBlinkDip = 0.75f;

}  // namespace

std::shared_ptr<VDecayEffect> VDecayEffect::Create() {
    return Make<VDecayEffect>();
}

VDecayEffect::VDecayEffect() : VSpriteEffect(true) {}

void VDecayEffect::SetStage(int stage) {
    stage = std::clamp(stage, kFresh, kLastStage);
    if (stage == mStage) return;
    mStage = stage;
    mChanged = true;
}

bool VDecayEffect::Update(bool paused) {
    uint32_t elapsed = GetElapsed();
    if (!paused && mStage == kLastStage) mBlinkTime += elapsed;
    mStill = !mChanged && mStage != kLastStage;
    mChanged = false;
    return VSpriteEffect::Update(paused);
}

TColor4f VDecayEffect::GetShade() const {
    TColor4f shade = kShades[mStage];
    if (mStage == kLastStage) {
        float turns = static_cast<float>(mBlinkTime) / kBlinkPeriod;
        float wave = 0.5f + 0.5f * std::cos(2 * std::numbers::pi_v<float> * turns);
        shade.a *= 1.0f - kBlinkDip * (1.0f - wave);
    }
    return shade;
}

void VDecayEffect::BeginImage(const std::shared_ptr<VSprite>& sprite, const TDrawState&, int) {
    if (!sprite) return;
    TDrawState& state = sprite->GetDrawState();
    mSavedColour = TColor4f(state.color.r, state.color.g, state.color.b, state.alpha);
    TColor4f shade = GetShade();
    state.color = TColor4f(state.color.r * shade.r, state.color.g * shade.g, state.color.b * shade.b, state.color.a);
    state.alpha *= shade.a;
}

void VDecayEffect::EndImage(const std::shared_ptr<VSprite>& sprite, const TDrawState&, int) {
    if (!sprite) return;
    TDrawState& state = sprite->GetDrawState();
    state.color = TColor4f(mSavedColour.r, mSavedColour.g, mSavedColour.b, state.color.a);
    state.alpha = mSavedColour.a;
}
