// Pixel-accurate sprite hit tests through a render target on OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "displayhandlergltesting.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"

namespace {

// Parent state at the origin with alpha 1, scale 1 and no flags, so the sprite's own draw state
// places it directly in screen pixels.
const TDrawState kUnmoved(TVec2(0, 0), 1, 1, 0);

class SpriteGlTest : public DxGlTest {
protected:
    void SetUp() override {
        DxGlTest::SetUp();
        // A fatal failure in the base set-up leaves no display to make textures with, so set-up
        // stops here.
        if (HasFatalFailure()) return;
        // Opaque white with a transparent hole at (4, 4)-(8, 8).
        mHoled = TTexture::Create(16, 16, true);
        ASSERT_NE(mHoled, nullptr);
        // The fills draw through the renderer onto the texture itself, so the hole's alpha of 0 is
        // real pixel data for the hit test to read.
        ASSERT_TRUE(mRenderer->FillRect(TRect(0, 0, 16, 16), TColor4f(1, 1, 1, 1), mHoled));
        ASSERT_TRUE(mRenderer->FillRect(TRect(4, 4, 8, 8), TColor4f(0, 0, 0, 0), mHoled));
        mSprite = TSprite::Create(0, mHoled);
        // Drawn over (92, 92)-(108, 108); the hole covers (96, 96)-(100, 100).
        mSprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    }
    void TearDown() override {
        mSprite.reset();
        mHoled.reset();
        DxGlTest::TearDown();
    }

    // Tests the sprite and its whole subtree (depth -1) at a screen point; as the cases show, a
    // threshold of 0 or more is compared with the drawn alpha, while -1 tests only the rectangle.
    bool Hit(int x, int y, int threshold) { return mSprite->HitTest(TPoint(x, y), kUnmoved, threshold, -1); }

    std::shared_ptr<TTexture> mHoled;
    std::shared_ptr<TSprite> mSprite;
};

struct HitCase {
    int x, y, threshold;
    bool hit;
};

// The square takes 92 to 107 on each axis and the hole 96 to 99; a pixel hits when its alpha is at
// least the threshold, so 0 and -1 still hit inside the hole and 255 hits opaque white.
TEST_F(SpriteGlTest, OpaquePixelsHitAndTheHoleDoesNot) {
    const HitCase cases[] = {
        {92, 92, 1, true},   {107, 107, 255, true}, {95, 97, 1, true},    {96, 96, 1, false},
        {99, 99, 1, false},  {100, 99, 1, true},    {99, 100, 1, true},   {97, 97, 0, true},
        {97, 97, -1, true},  {91, 100, -1, false},  {108, 100, 1, false},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(Hit(c.x, c.y, c.threshold), c.hit) << c.x << ", " << c.y << " at " << c.threshold;
    }
    // The hit test opens and closes its own drawing pass.
    EXPECT_FALSE(mRenderer->IsDrawing());
}

TEST_F(SpriteGlTest, RotatedAndMirroredSpritesMoveTheHole) {
    // Half a turn puts the hole at (100, 100)-(104, 104).
    mSprite->GetDrawState().matrix.Rotate(static_cast<float>(M_PI));
    EXPECT_TRUE(Hit(97, 97, 1));
    EXPECT_FALSE(Hit(101, 101, 1));
    EXPECT_FALSE(Hit(103, 103, 1));
    EXPECT_TRUE(Hit(104, 104, 1));

    // A horizontal mirror puts it at (100, 96)-(104, 100).
    mSprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, TDrawState::kMirrorHorizontal);
    EXPECT_TRUE(Hit(97, 97, 1));
    EXPECT_FALSE(Hit(101, 97, 1));
    EXPECT_TRUE(Hit(101, 101, 1));
}

TEST_F(SpriteGlTest, AChildBehindShowsThroughTheHoleUnlessTheParentIsHidden) {
    std::shared_ptr<TTexture> patch = TTexture::Create(4, 4, false);
    ASSERT_NE(patch, nullptr);
    std::shared_ptr<TSprite> behind = TSprite::Create(-1, patch);
    // Covers (96, 96)-(100, 100), the hole, from behind.
    behind->GetDrawState() = TDrawState(TVec2(-2, -2), 1, 1, 0);
    // Layer -1 draws the patch first, behind the parent, so it shows through the hole and the
    // pixel there is no longer transparent.
    mSprite->AddChild(behind);
    EXPECT_TRUE(Hit(97, 97, 1));
    EXPECT_FALSE(mSprite->HitTest(TPoint(97, 97), kUnmoved, 1, 0)) << "depth 0 leaves the child out";
    mSprite->SetVisible(false);
    // Hiding the parent hides its child too, and even the rectangle-only test (-1) misses.
    EXPECT_FALSE(Hit(97, 97, -1));
    EXPECT_FALSE(Hit(93, 93, 1));
}

TEST_F(SpriteGlTest, TheDrawnAlphaIsMeasured) {
    mSprite->GetDrawState().alpha = 0.5f;
    // Alpha 0.5 draws the white at about 128 of 255, which lies between 120 and 136.
    EXPECT_TRUE(Hit(93, 93, 120));
    EXPECT_FALSE(Hit(93, 93, 136));
    // The parent's alpha multiplies in.
    TDrawState faint(TVec2(0, 0), 0.5f, 1, 0);
    // 0.5 from the parent times 0.5 from the sprite leaves about 64, between 56 and 72.
    EXPECT_TRUE(mSprite->HitTest(TPoint(93, 93), faint, 56, -1));
    EXPECT_FALSE(mSprite->HitTest(TPoint(93, 93), faint, 72, -1));
}

}  // namespace
