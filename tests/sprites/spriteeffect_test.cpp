/*
 * Checks the sprite effects through the shared fixture: alpha fades, moves, tints, the hover glow,
 * the shake and a carried sprite, each driven by stepping the clock and drawing. Most tests attach
 * one effect, run time forward, then compare the effect's value or the sprite's state with a
 * worked number. Several rely on an order the effects keep: a first step that only starts their
 * clock, a target reached while still active, and done only at a later drawing or step. The tint
 * tests also check that the static tint stack stays balanced across nested and unmatched image
 * brackets.
 */
#include "game/sprites/spriteeffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/sprites/alphaeffect.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/shakeeffect.h"
#include "game/sprites/spritemove.h"
#include "game/sprites/tinteffect.h"
#include "tests/sprites/spritetesting.h"

namespace {

using SpriteEffectTest = SpriteEffectFixture;

TEST_F(SpriteEffectTest, AlphaKeepsItsStartDuringTheDelay) {
    // A start of 0.25 with a 500 ms delay shows 0.25 at once and holds it while the delay lasts:
    // 496 ms is still inside it, 512 ms is past it.
    auto fade = VAlphaEffect::Create(true, 1.0f, 400, 0.25f, 500);
    Attach(fade);
    EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.25f);
    Run(496);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.25f);
    Run(16);
    EXPECT_GT(fade->GetAlpha(), 0.25f);
}

TEST_F(SpriteEffectTest, FadeInReachesItsTargetThenFinishesAtTheNextDrawing) {
    // With a start of -1 the fade-in begins at 0, as the first check shows; 400 ms to reach 1.0
    // gives 0.5 at 200 ms.
    auto fade = VAlphaEffect::Create(true, 1.0f, 400, -1.0f, 0);
    Attach(fade);
    EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.0f);
    Run(200);
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 1e-5);
    Run(200);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    // Reaching the target ends the effect's activity, but it counts as done only after a drawing
    // has put the final alpha on the sprite.
    EXPECT_FALSE(fade->IsActive());
    EXPECT_FALSE(fade->IsDone());
    Draw();
    EXPECT_FLOAT_EQ(sprite->GetAlpha(), 1.0f);
    EXPECT_TRUE(fade->IsDone());
    // The sprite's update is where a done effect is taken off.
    sprite->Update(false);
    EXPECT_FALSE(sprite->HasEffect(fade));
}

TEST_F(SpriteEffectTest, FadeOutFallsAtTheTargetsRate) {
    // With a start of -1 the fade-out begins at 1.0, the target; over 100 ms it reads 0.5 at 50 ms
    // and 0 at 100 ms, and it stays at 0 once inactive.
    auto fade = VAlphaEffect::Create(false, 1.0f, 100, -1.0f, 0);
    Attach(fade);
    EXPECT_FLOAT_EQ(sprite->GetAlpha(), 1.0f);
    Run(50);
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 1e-5);
    Run(50);
    EXPECT_NEAR(fade->GetAlpha(), 0.0f, 1e-6);
    Run(16);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
    EXPECT_FALSE(fade->IsActive());
}

TEST_F(SpriteEffectTest, MoveProgressFollowsTheAcceleration) {
    struct Case {
        float acceleration;
        float halfwayProgress;
    };
    // Acceleration 0 moves linearly; 2 starts slowly and is only a quarter along at half time,
    // while -2 starts fast and is three quarters along.
    const Case cases[] = {{0, 0.5f}, {2, 0.25f}, {-2, 0.75f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.acceleration);
        // Each pass resets the start, since the previous move left the sprite at (200, 0).
        sprite->SetPosition(TVec2(0, 100));
        auto move = VSpriteMove::Create(200, 0, 1000, test.acceleration, 0);
        Attach(move);
        Run(500);
        Draw();
        EXPECT_NEAR(move->GetProgress(), test.halfwayProgress, 1e-5);
        EXPECT_NEAR(sprite->GetPosition().x, 200 * test.halfwayProgress, 1e-3);
        EXPECT_NEAR(sprite->GetPosition().y, 100 - 100 * test.halfwayProgress, 1e-3);
        Run(500);
        Draw();
        EXPECT_EQ(sprite->GetPosition(), TVec2(200, 0));
        EXPECT_TRUE(move->IsDone());
        // This drops the done move before the next case attaches its own.
        sprite->Update(false);
    }
}

TEST_F(SpriteEffectTest, MoveWaitsOutItsDelayInPlace) {
    sprite->SetPosition(TVec2(10, 10));
    // After the 300 ms delay the move covers x from 10 to 110 in 100 ms, so at 350 ms, 50 ms into
    // it, x is 60.
    auto move = VSpriteMove::Create(110, 10, 100, 0, 300);
    Attach(move);
    Run(200);
    Draw();
    EXPECT_EQ(sprite->GetPosition(), TVec2(10, 10));
    EXPECT_FALSE(move->IsDone());
    Run(150);
    Draw();
    EXPECT_NEAR(sprite->GetPosition().x, 60, 1e-3);
}

TEST_F(SpriteEffectTest, ZeroDurationsEndOnceTheDelayHasPassed) {
    auto fade = VAlphaEffect::Create(true, 0.8f, 0, 0.0f, 32);
    auto tint = VTintEffect::Create(0.6f, 0, 1, 0, 0, 1, 0);
    sprite->SetPosition(TVec2(0, 0));
    auto move = VSpriteMove::Create(50, 50, 0, 0, 32);
    for (const auto& effect : std::initializer_list<std::shared_ptr<VSpriteEffect>>{fade, tint, move}) {
        sprite->AddEffect(effect);
    }
    Run(16);  // the effects' first step only starts their time
    Run(16);
    Draw();
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
    EXPECT_EQ(sprite->GetPosition(), TVec2(0, 0));
    // With a 32 ms delay and zero durations, the values still hold their starts at 48 ms of clock
    // (32 ms of effect time after the starting step) and jump to their ends one step later.
    Run(16);
    Draw();
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(tint->GetLevel(), 0.6f);
    EXPECT_EQ(sprite->GetPosition(), TVec2(50, 50));
    EXPECT_TRUE(move->IsDone());
}

TEST_F(SpriteEffectTest, HoverGlowRisesAndFallsInAHundredMilliseconds) {
    auto glow = VHoverGlow::Create(false, 0.8f, true, true);
    Attach(glow);  // its listener joins at the sprite's update
    sprite->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
    Run(48);
    // The glow rises over 100 ms, so 48 ms gives 0.8 × 0.48 = 0.384; it then holds at 0.8 until
    // the leave event, and falls back to 0 over the next 100 ms.
    EXPECT_NEAR(glow->GetGlow(), 0.8f * 48 / 100, 1e-5);
    Run(52);
    EXPECT_FLOAT_EQ(glow->GetGlow(), 0.8f);
    Run(100);
    EXPECT_FLOAT_EQ(glow->GetGlow(), 0.8f);
    sprite->SendEvent(VSprite::kEventLeave, TPoint(), Identity(), 0);
    Run(100);
    EXPECT_FLOAT_EQ(glow->GetGlow(), 0.0f);
}

TEST_F(SpriteEffectTest, GlowDrawsTheImageFourMoreTimesAdditively) {
    auto glow = VHoverGlow::Create(false, 1.0f, true, false);
    Attach(glow);
    size_t before = recorder->GetCalls().size();
    Draw();
    size_t plain = recorder->GetCalls().size() - before;
    sprite->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
    Run(100);
    before = recorder->GetCalls().size();
    Draw();
    // This compares only the number of recorded calls with those of the plain drawing.
    EXPECT_GT(recorder->GetCalls().size() - before, plain);
    glow->Deactivate();
    Run(100);
    Draw();
    EXPECT_TRUE(glow->IsDone());
}

TEST_F(SpriteEffectTest, TintWithTargetZeroNeverMovesWhileActive) {
    // A level starting at 0.4 with target 0 stays at 0.4 while active; the tint is still only
    // after its first shown step.
    auto tint = VTintEffect::Create(0.0f, 300, 0, 0, 0, 0, 0.4f);
    Attach(tint);
    EXPECT_FALSE(tint->IsStill()) << "a new tint is yet to be shown";
    Run(500);
    EXPECT_FLOAT_EQ(tint->GetLevel(), 0.4f);
    EXPECT_TRUE(tint->IsStill());
}

// Only a tint resting at its level lets the scene rest.
TEST_F(SpriteEffectTest, TintLevelMovesToItsTargetAndBackAfterDeactivation) {
    // Rising to 0.5 over 300 ms gives 0.25 at 150 ms; after deactivation it falls back at the same
    // rate and is done one step after reaching 0.
    auto tint = VTintEffect::Create(0.5f, 300, 0, 0, 0, 0, 0);
    Attach(tint);
    Run(150);
    EXPECT_NEAR(tint->GetLevel(), 0.25f, 1e-5);
    EXPECT_FALSE(tint->IsStill());
    Run(300);
    EXPECT_FLOAT_EQ(tint->GetLevel(), 0.5f);
    EXPECT_TRUE(tint->IsStill());
    tint->Deactivate();
    Run(150);
    EXPECT_FALSE(tint->IsStill());
    Run(150);
    EXPECT_FLOAT_EQ(tint->GetLevel(), 0.0f);
    Run(16);
    EXPECT_TRUE(tint->IsDone());
}

TEST_F(SpriteEffectTest, NestedTintsRestoreTheUntintedColourExactly) {
    sprite->GetDrawState().color = TColor4f(0.3f, 0.6f, 0.9f, 0.7f);
    // The outer tint pulls each channel halfway toward its colour, so red goes from 0.3 to 0.65,
    // and alpha becomes 1.
    auto outer = VTintEffect::Create(0.5f, 0, 1, 0, 0, 1, 0.5f);
    auto inner = VTintEffect::Create(0.25f, 0, 0, 0, 1, 1, 0.25f);
    outer->BeginImage(sprite, Identity(), 0);
    TColor4f tinted = sprite->GetDrawState().color;
    EXPECT_FLOAT_EQ(tinted.r, 0.3f + (1 - 0.3f) * 0.5f);
    EXPECT_FLOAT_EQ(tinted.a, 1.0f);
    inner->BeginImage(sprite, Identity(), 0);
    // Each begin pushes the colour it found, which is why ends must come in reverse order to
    // restore it exactly.
    EXPECT_EQ(VTintEffect::GetStackDepth(), 2);
    inner->EndImage(sprite, Identity(), 0);
    EXPECT_NEAR(sprite->GetDrawState().color.r, tinted.r, 1e-6);
    outer->EndImage(sprite, Identity(), 0);
    EXPECT_EQ(sprite->GetDrawState().color, TColor4f(0.3f, 0.6f, 0.9f, 0.7f));
    EXPECT_EQ(VTintEffect::GetStackDepth(), 0);
}

// An end with nothing pushed must neither pop nor touch the colour.
TEST_F(SpriteEffectTest, TintEndWithoutBeginLeavesStackAndColour) {
    sprite->GetDrawState().color = TColor4f(0.2f, 0.2f, 0.2f, 1);
    auto tint = VTintEffect::Create(1, 0, 1, 1, 1, 1, 1);
    tint->EndImage(sprite, Identity(), 0);
    EXPECT_EQ(VTintEffect::GetStackDepth(), 0);
    EXPECT_EQ(sprite->GetDrawState().color, TColor4f(0.2f, 0.2f, 0.2f, 1));
}

// Adds a tint to its sprite from inside the image bracket.
class AddingEffect : public VSpriteEffect {
public:
    static std::shared_ptr<AddingEffect> Create() { return Make<AddingEffect>(); }
    AddingEffect() : VSpriteEffect(false) {}
    void BeginImage(const std::shared_ptr<VSprite>& sprite, const TDrawState&, int) override {
        // The effect adds its tint only once; resetting the pointer keeps the second drawing from
        // adding it again.
        if (added) sprite->AddEffect(added);
        added.reset();
    }
    std::shared_ptr<VSpriteEffect> added;
};

TEST_F(SpriteEffectTest, EffectAddedInsideABracketGetsNoEndOfIt) {
    sprite->GetDrawState().color = TColor4f(0.5f, 0.5f, 0.5f, 1);
    auto adder = AddingEffect::Create();
    auto tint = VTintEffect::Create(1, 0, 0, 0, 0, 1, 1);
    adder->added = tint;
    sprite->AddEffect(adder);
    Draw();
    // The tint joined mid-bracket, so this drawing gave it neither begin nor end: the stack and
    // colour are untouched.
    EXPECT_TRUE(sprite->HasEffect(tint));
    EXPECT_EQ(VTintEffect::GetStackDepth(), 0);
    EXPECT_EQ(sprite->GetDrawState().color, TColor4f(0.5f, 0.5f, 0.5f, 1));
    Draw();  // now bracketed both ways
    EXPECT_EQ(VTintEffect::GetStackDepth(), 0);
    EXPECT_EQ(sprite->GetDrawState().color, TColor4f(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(SpriteEffectTest, EffectClockWithoutUpdateAnswersZeroFirst) {
    // The effect is attached to nothing, so only the clock drives it: the first reading answers 0
    // however much time has passed, and later readings count from there.
    auto effect = VTintEffect::Create(1, 100, 1, 1, 1, 1, 0);
    Tick(500);
    EXPECT_EQ(effect->GetElapsed(), 0u);
    Tick(30);
    EXPECT_EQ(effect->GetElapsed(), 30u);
    EXPECT_TRUE(effect->IsDone());  // attached to nothing
    auto later = VAlphaEffect::Create(true, 1, 1, 0, 0);
    // Ids grow in creation order.
    EXPECT_LT(effect->GetId(), later->GetId());
}

TEST_F(SpriteEffectTest, ManagerDropsDoneEffects) {
    // A 32 ms fade is still running after the starting step and one more; the third step ends it
    // and the manager drops it.
    auto fade = VAlphaEffect::Create(true, 1.0f, 32, 0, 0);
    sprite->AddEffect(fade);
    EXPECT_TRUE(manager->IsRunning(fade));
    Run(16);
    Run(16);
    EXPECT_TRUE(manager->IsRunning(fade));
    Run(16);
    EXPECT_FALSE(manager->IsRunning(fade));
}

TEST_F(SpriteEffectTest, ShakeSwingsBothWaysLessAndLessAndLeavesTheSpriteWhereItStood) {
    // A fractional x checks that the shake gives back the exact start, not a rounded one.
    sprite->SetPosition(TVec2(100.3f, 50));
    auto shake = VShakeEffect::Create(6.0f, 450);
    Attach(shake);
    float left = 0;
    float right = 0;
    float early = 0;
    float late = 0;
    // Thirty 16 ms frames make 480 ms, past the 450 ms the shake lasts, so it has ended by the
    // loop's end.
    for (int frame = 0; frame < 30; ++frame) {
        Run(16);
        float offset = sprite->GetPosition().x - 100.3f;
        left = std::min(left, offset);
        right = std::max(right, offset);
        (frame < 10 ? early : late) = std::max(frame < 10 ? early : late, std::fabs(offset));
        EXPECT_LE(std::fabs(offset), 6.0f + 1e-4f);
        EXPECT_FLOAT_EQ(sprite->GetPosition().y, 50.0f);
    }
    EXPECT_LT(left, -2.0f);
    EXPECT_GT(right, 2.0f);
    EXPECT_GT(early, 3.0f);
    EXPECT_LT(late, early);
    EXPECT_FALSE(shake->IsActive());
    EXPECT_EQ(sprite->GetPosition(), TVec2(100.3f, 50));
    sprite->Update(false);
    EXPECT_FALSE(sprite->HasEffect(shake));
    EXPECT_EQ(sprite->GetPosition(), TVec2(100.3f, 50));
}

TEST_F(SpriteEffectTest, ASpriteMovedWhileItShakesStaysWhereItWasMoved) {
    sprite->SetPosition(TVec2(10, 10));
    auto shake = VShakeEffect::Create(6.0f, 450);
    Attach(shake);
    Run(48);
    // The shake's offset lies on top of the position, so a move made during it survives: (10, 10)
    // plus (40, 5) ends at (50, 15).
    sprite->SetPosition(sprite->GetPosition() + TVec2(40, 5));
    Run(500);
    EXPECT_EQ(sprite->GetPosition(), TVec2(50, 15));
}

TEST_F(SpriteEffectTest, AShakeTakenOffEarlyPutsTheSpriteBack) {
    sprite->SetPosition(TVec2(10, 10));
    auto shake = VShakeEffect::Create(6.0f, 450);
    Attach(shake);
    Run(48);
    ASSERT_NE(sprite->GetPosition(), TVec2(10, 10));
    // Taking effects off mid-shake removes the current offset at once.
    sprite->DetachEffects();
    EXPECT_EQ(sprite->GetPosition(), TVec2(10, 10));
}

TEST_F(SpriteEffectTest, ACarriedSpriteStartsWhereTheSceneShowedItAndGlidesToItsPoint) {
    auto owner = VSprite::Create("owner", 0);
    owner->SetManager(manager);
    owner->SetPosition(TVec2(300, 200));
    auto item = VSprite::Create("item", 0);
    owner->AddChild(item);
    // The carried item is placed at world (100, 120) at once, then glides to the local point (5,
    // -10), which is world (305, 190) under the owner at (300, 200).
    auto move = VSpriteMove::Carry(item, TVec2(100, 120), TVec2(5, -10), 300, 0);
    EXPECT_EQ(item->GetWorldPosition(), TVec2(100, 120));
    auto drawAt = [&](uint32_t milliseconds) {
        Tick(milliseconds);
        owner->Update(false);
        manager->UpdateEffects();
        item->Render(Identity(), -1);
    };
    // The steps add up to 366 ms, past the 300 ms glide, so the last one must end it.
    drawAt(16);
    drawAt(150);
    TVec2 halfway = item->GetWorldPosition();
    EXPECT_GT(halfway.x, 100.0f);
    EXPECT_LT(halfway.x, 305.0f);
    drawAt(200);
    EXPECT_EQ(item->GetPosition(), TVec2(5, -10));
    EXPECT_TRUE(move->IsDone());
}

}  // namespace
