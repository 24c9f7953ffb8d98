// Which sprites a manager finds to need drawing after a change, and what
// it hands over and draws when only part of the window is redrawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "game/sprites/hoverglow.h"
#include "game/sprites/tinteffect.h"
#include "tests/sprites/spritemanagertesting.h"

namespace {

// Each change from a scene at rest, and whether the next update finds the
// sprites to need drawing and counts a change; a frame then satisfies them.
TEST_F(SpriteManagerTest, TheSpritesNeedDrawingOnlyAfterAChange) {
    struct Case {
        const char* what;
        std::function<void(MouseSprite& a, MouseSprite& b)> change;
        bool needsDrawing;
    };
    const Case cases[] = {
        {"nothing", [](MouseSprite&, MouseSprite&) {}, false},
        {"the pointer over no sprite", [&](MouseSprite&, MouseSprite&) { manager->OnMouseMove(TPoint(200, 200)); },
         false},
        {"a key that is no overlay key", [&](MouseSprite&, MouseSprite&) { manager->OnKeyDown('x', 2); }, false},
        {"the pointer onto a sprite that shows no hover",
         [&](MouseSprite&, MouseSprite&) { manager->OnMouseMove(TPoint(20, 20)); }, false},
        {"a hover glow away from the pointer",
         [](MouseSprite& a, MouseSprite&) { a.AddEffect(VHoverGlow::Create(false, 0.5f, true, true)); }, false},
        {"an effect on a child", [](MouseSprite& a, MouseSprite&) { a.GetChildList()[0]->AddEffect(PlainEffect::Create()); },
         true},
        {"an animation waiting to start", [&](MouseSprite& a, MouseSprite&) {
             a.SetAnimation(TwoFrames());
             a.DoAnim("", false, false, 250);
         }, true},
        {"a sprite added", [&](MouseSprite&, MouseSprite&) { Square("c", 90, 20); }, true},
        {"a sprite removed", [&](MouseSprite&, MouseSprite& b) { manager->RemoveSprite(b.GetShared()); }, true},
        {"the overlay", [&](MouseSprite&, MouseSprite&) { manager->OnKeyDown('T', VSpriteManager::kCtrlFlag); }, true},
    };
    for (const Case& c : cases) {
        manager = VSpriteManager::Create();
        manager->SetClock(&clock);
        auto a = Square("a", 20, 20);
        auto b = Square("b", 60, 20);
        a->AddChild(VSprite::Create("child", 0));
        EXPECT_TRUE(manager->NeedsDrawing()) << "a new scene";
        manager->Update();
        DrawFrame();
        manager->Update();
        ASSERT_FALSE(manager->NeedsDrawing()) << c.what;

        uint32_t changes = manager->GetChangeCount();
        c.change(*a, *b);
        timer.Advance(16);
        manager->Update();
        EXPECT_EQ(manager->NeedsDrawing(), c.needsDrawing) << c.what;
        EXPECT_EQ(manager->GetChangeCount() != changes, c.needsDrawing) << c.what;
        DrawFrame();
        EXPECT_FALSE(manager->NeedsDrawing()) << c.what;
    }
}

TEST_F(SpriteManagerTest, WhatComesToRestIsDrawnOnceMore) {
    auto a = Square("a", 20, 20);
    std::shared_ptr<VSpriteEffect> effect = PlainEffect::Create();
    a->AddEffect(effect);
    for (int frame = 0; frame < 3; ++frame) {
        manager->Update();
        EXPECT_TRUE(manager->NeedsDrawing()) << frame;
        DrawFrame();
    }
    // The update that drops the finished effect may have changed the look.
    effect->Finish();
    manager->Update();
    EXPECT_FALSE(a->HasEffect(effect));
    EXPECT_TRUE(manager->NeedsDrawing());
    DrawFrame();
    manager->Update();
    EXPECT_FALSE(manager->NeedsDrawing());

    // A hover glow redraws its sprite alone while it rises and falls, and
    // once more when it rests; a sprite that does not change under the
    // pointer is not redrawn.
    a->AddEffect(VHoverGlow::Create(false, 1.0f, true, true));
    Square("plain", 200, 200);
    manager->Update();
    DrawFrame();
    manager->Update();
    TDirtyRegion area;
    manager->TakeChangedArea(area);
    for (TPoint point : {TPoint(20, 20), TPoint(200, 200)}) {
        manager->OnMouseMove(point);
        int redrawn = 0;
        for (int frame = 0; frame < 12; ++frame) {
            timer.Advance(16);
            manager->Update();
            ASSERT_TRUE(manager->TakeChangedArea(area)) << "not the whole window";
            if (area.IsEmpty()) continue;
            ++redrawn;
            EXPECT_EQ(area.Rects(), std::vector<TRect>{TRect(10, 10, 30, 30)}) << frame;
            DrawFrame();
        }
        EXPECT_GT(redrawn, 1) << "the glow moves at " << point.x;
        EXPECT_FALSE(manager->HasPendingChange()) << "the glow rests at " << point.x;
    }
    manager->Update();
    EXPECT_FALSE(manager->NeedsDrawing());
}

TEST_F(SpriteManagerTest, OnlyTheChangingPartsOfATreeAreHandedOverToBeRedrawn) {
    struct Case {
        const char* what;
        std::function<void(MouseSprite& owner, MouseSprite& part, MouseSprite& elsewhere)> change;
        std::vector<TRect> areas;
    };
    // The owner's square spans 12..28, its part's 52..68, the one elsewhere
    // 192..208; two pixels more each way for filtered edges.
    const Case cases[] = {
        {"an effect on the part",
         [](MouseSprite&, MouseSprite& part, MouseSprite&) { part.AddEffect(PlainEffect::Create()); },
         {TRect(50, 10, 70, 30)}},
        {"an effect on the owner, whose part moves with it",
         [](MouseSprite& owner, MouseSprite&, MouseSprite&) { owner.AddEffect(PlainEffect::Create()); },
         {TRect(10, 10, 70, 30)}},
        {"effects on the part and on a sprite far away, handed over apart",
         [](MouseSprite&, MouseSprite& part, MouseSprite& elsewhere) {
             part.AddEffect(PlainEffect::Create());
             elsewhere.AddEffect(PlainEffect::Create());
         },
         {TRect(50, 10, 70, 30), TRect(190, 190, 210, 210)}},
        {"the part put behind its owner", [](MouseSprite&, MouseSprite& part, MouseSprite&) { part.SetLayer(-1); },
         {TRect(50, 10, 70, 30)}},
        {"the sprite elsewhere put on another layer of the scene",
         [](MouseSprite&, MouseSprite&, MouseSprite& elsewhere) { elsewhere.SetSpriteLayer(2); },
         {TRect(190, 190, 210, 210)}},
    };
    for (const Case& c : cases) {
        manager = VSpriteManager::Create();
        manager->SetClock(&clock);
        auto owner = Square("owner", 20, 20);
        auto part = Part(*owner, "part", 40, 0);
        auto elsewhere = Square("elsewhere", 200, 200);
        manager->Update();
        DrawFrame();
        manager->Update();
        TDirtyRegion area;
        manager->TakeChangedArea(area);
        ASSERT_FALSE(manager->HasPendingChange()) << c.what;

        c.change(*owner, *part, *elsewhere);
        timer.Advance(16);
        manager->Update();
        ASSERT_TRUE(manager->HasPendingChange()) << c.what;
        EXPECT_TRUE(manager->TakeChangedArea(area)) << c.what;
        std::vector<TRect> rects = area.Rects();
        auto byCorner = [](const TRect& a, const TRect& b) { return std::tie(a.left, a.top) < std::tie(b.left, b.top); };
        std::sort(rects.begin(), rects.end(), byCorner);
        EXPECT_EQ(rects, c.areas) << c.what;
    }
}

// Redrawing part of the window draws the images that lay in it at the last
// hand-over and skips the rest; a moved window, a new sprite or a whole
// frame draws every image.
TEST_F(SpriteManagerTest, APartRedrawnDrawsOnlyTheImagesThatLayInIt) {
    auto near = Square("near", 20, 20);
    auto far = Square("far", 200, 200);
    manager->Update();
    DrawFrame();
    manager->Update();
    auto imagesDrawn = [this](const TRect& clip) { return ImagesDrawn(clip); };
    EXPECT_EQ(imagesDrawn(TRect(10, 10, 30, 30)), 1) << "the part around the near square";
    EXPECT_EQ(imagesDrawn(TRect(300, 300, 400, 400)), 0) << "a part where nothing lay";
    EXPECT_EQ(imagesDrawn(TRect()), 2) << "the whole window";
    auto added = Square("added", 350, 350);
    EXPECT_EQ(imagesDrawn(TRect(10, 10, 30, 30)), 2) << "a sprite not yet handed over";
    manager->Update();
    EXPECT_EQ(imagesDrawn(TRect(300, 300, 400, 400)), 1);
    Renderer().PushViewRect(TRect(5, 0, 805, 600));
    EXPECT_EQ(imagesDrawn(TRect(10, 10, 30, 30)), 3) << "the window moved since the hand-over";
    Renderer().PopViewRect();
}

// A sprite changed between the hand-over and the draw (by a message, a task
// or another window) is drawn in the part it has come into, not skipped for
// where it lay at the hand-over.
TEST_F(SpriteManagerTest, ASpriteChangedSinceTheHandOverIsDrawnInThePartItCameTo) {
    struct Case {
        const char* what;
        std::function<void(MouseSprite& far)> change;
    };
    const Case cases[] = {
        {"moved onto the part", [](MouseSprite& far) { far.SetPosition(TVec2(20, 20)); }},
        {"grown over the part", [](MouseSprite& far) { far.SetScale(25, 25); }},
        {"turned over the part", [](MouseSprite& far) { far.SetRotation(-180, -180, 3.14159f); }},
    };
    for (const Case& c : cases) {
        manager = VSpriteManager::Create();
        manager->SetClock(&clock);
        Square("near", 20, 20);
        auto far = Square("far", 200, 200);
        manager->Update();
        DrawFrame();
        manager->Update();
        c.change(*far);
        EXPECT_EQ(ImagesDrawn(TRect(10, 10, 30, 30)), 2) << c.what;
    }
}

// A running effect may change its sprite beyond its look, but only as it
// steps: a hand-over redraws the sprite after a step, whoever made it (the
// manager's update or another task), and not while the effect rests.
TEST_F(SpriteManagerTest, ASpriteUnderARunningEffectIsRedrawnAfterEachStepOfItAndOnlyThen) {
    auto near = Square("near", 20, 20);
    auto effect = PlainEffect::Create();
    near->AddEffect(effect);
    manager->Update();
    DrawFrame();
    manager->Update();
    TDirtyRegion area;
    manager->TakeChangedArea(area);
    struct Case {
        const char* what;
        bool step;
        std::vector<TRect> areas;
    };
    const Case cases[] = {
        {"no step since the last hand-over", false, {}},
        {"a step made outside the manager's update", true, {TRect(10, 10, 30, 30)}},
        {"no step again", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.step) effect->Update(false);
        area.Clear();
        EXPECT_TRUE(manager->CollectChanges(area));
        EXPECT_EQ(area.Rects(), c.areas);
    }
}

// A playing animation counts as changing, yet only a step that shows
// another frame needs its area redrawn.
TEST_F(SpriteManagerTest, APlayingAnimationIsRedrawnOnlyWhenItShowsAnotherFrame) {
    auto a = Square("a", 20, 20);
    a->SetAnimation(TwoFrames());
    a->DoAnim("", true, false, 0);
    Tick(0);
    manager->Update();
    DrawFrame();
    manager->Update();
    TDirtyRegion area;
    manager->TakeChangedArea(area);
    ASSERT_TRUE(a->IsPlaying(0));
    int frame = a->GetCurrentFrame();

    for (int step = 0; step < 3; ++step) {
        Tick(0);
        manager->Update();
        ASSERT_EQ(a->GetCurrentFrame(), frame);
        EXPECT_FALSE(manager->HasPendingChange()) << "step " << step;
    }
    Tick(16);
    manager->Update();
    ASSERT_NE(a->GetCurrentFrame(), frame);
    ASSERT_TRUE(manager->HasPendingChange());
    EXPECT_TRUE(manager->TakeChangedArea(area));
    // The frames hang from the sprite's point.
    EXPECT_EQ(area.Rects(), std::vector<TRect>{TRect(18, 18, 38, 38)});
}

// A hidden tree draws nothing, and a sprite with no place on the screen
// shows nothing: neither asks for a redraw as it plays. One with a running
// effect needs a frame, which may step the effect as it is drawn.
TEST_F(SpriteManagerTest, ChangesThatShowNowhereAskForARedrawOnlyForARunningEffect) {
    struct Case {
        const char* what;
        std::function<void(MouseSprite& sprite)> hide;
        bool effect;
        bool redrawn;
    };
    const Case cases[] = {
        {"hidden", [](MouseSprite& sprite) { sprite.SetVisible(false); }, false, false},
        {"inside a hidden owner", [](MouseSprite& sprite) { sprite.GetOwner()->SetVisible(false); }, false, false},
        {"without an image", [](MouseSprite& sprite) { sprite.SetTexture(nullptr); }, false, false},
        {"without an image, with an effect", [](MouseSprite& sprite) { sprite.SetTexture(nullptr); }, true, true},
    };
    for (const Case& c : cases) {
        manager = VSpriteManager::Create();
        manager->SetClock(&clock);
        auto owner = Square("owner", 20, 20);
        auto sprite = Part(*owner, "part", 100, 100);
        Tick(0);
        manager->Update();
        DrawFrame();
        sprite->SetAnimation(TwoFrames());
        sprite->DoAnim("", true, false, 0);
        c.hide(*sprite);
        if (c.effect) sprite->AddEffect(PlainEffect::Create());
        manager->Update();
        DrawFrame();
        manager->Update();
        TDirtyRegion area;
        manager->TakeChangedArea(area);
        for (int step = 0; step < 3; ++step) {
            Tick(16);
            manager->Update();
            ASSERT_TRUE(sprite->IsPlaying(0)) << c.what;
            bool redrawn = manager->HasPendingChange();
            EXPECT_EQ(redrawn, c.redrawn) << c.what << ", step " << step;
            manager->TakeChangedArea(area);
            DrawFrame();
        }
    }
}

// An effect at rest may still draw (a glow lit under the pointer, a held
// tint): however it leaves a sprite, or comes to another, the sprite's
// area is handed over to be redrawn.
TEST_F(SpriteManagerTest, AnEffectAtRestThatComesOrGoesHandsItsSpriteOver) {
    using Change = std::function<void(MouseSprite& a, MouseSprite& b, const std::shared_ptr<VSpriteEffect>& effect)>;
    struct Case {
        const char* what;
        Change change;
        TRect area;
    };
    const Case cases[] = {
        {"detached with the sprite's others", [](MouseSprite& a, MouseSprite&, const auto&) { a.DetachEffects(); },
         TRect(10, 10, 30, 30)},
        {"removed", [](MouseSprite& a, MouseSprite&, const auto& effect) { a.RemoveEffect(effect); },
         TRect(10, 10, 30, 30)},
        {"finished", [](MouseSprite&, MouseSprite&, const auto& effect) { effect->Finish(); }, TRect(10, 10, 30, 30)},
        {"attached to another sprite too", [](MouseSprite&, MouseSprite& b, const auto& effect) { b.AddEffect(effect); },
         TRect(50, 10, 70, 30)},
    };
    struct Effect {
        const char* what;
        std::function<std::shared_ptr<VSpriteEffect>()> make;
        std::function<bool(VSpriteEffect& effect)> shows;
    };
    const Effect effects[] = {
        {"a held tint", [] { return VTintEffect::Create(0.5f, 300, 1, 0, 0, 1, 0.5f); },
         [](VSpriteEffect& tint) { return static_cast<VTintEffect&>(tint).GetLevel() == 0.5f; }},
        {"a glow lit under the pointer", [] { return VHoverGlow::Create(false, 1.0f, true, true); },
         [](VSpriteEffect& glow) { return static_cast<VHoverGlow&>(glow).GetGlow() == 1.0f; }},
    };
    for (const Effect& e : effects) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.what) + " " + c.what);
            manager = VSpriteManager::Create();
            manager->SetClock(&clock);
            auto a = Square("a", 20, 20);
            auto b = Square("b", 60, 20);
            std::shared_ptr<VSpriteEffect> effect = e.make();
            a->AddEffect(effect);
            // The glow hears the pointer from the update after it came.
            manager->Update();
            manager->OnMouseMove(TPoint(20, 20));
            TDirtyRegion area;
            for (int frame = 0; frame < 20; ++frame) {
                timer.Advance(16);
                manager->Update();
                manager->TakeChangedArea(area);
                DrawFrame();
            }
            ASSERT_TRUE(effect->IsStill());
            ASSERT_TRUE(e.shows(*effect));
            ASSERT_FALSE(manager->HasPendingChange());

            c.change(*a, *b, effect);
            timer.Advance(16);
            manager->Update();
            ASSERT_TRUE(manager->TakeChangedArea(area)) << "not the whole window";
            EXPECT_EQ(area.Rects(), std::vector<TRect>{c.area});
        }
    }
}

}  // namespace
