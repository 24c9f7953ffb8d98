// Wipes: the clip each direction and way gives as the wipe goes on, always
// inside the view rectangle that was in force and restored after the sprite;
// long frames, no duration, an empty view-rectangle stack; and the pixels a
// half-done wipe from below lets through, the sprite's child included.
#include "game/machines/wipeeffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/timer.h"
#include "tests/graphics/displayhandlergltesting.h"
#include "tests/sprites/spritetesting.h"

namespace {

// 16 ms frames add up exactly to the halves of this.
constexpr uint32_t kDuration = 256;

// Sprite fixture whose back end records its calls, so each test can read the view rectangles a
// wipe set while one sprite was drawn.
class WipeEffectTest : public SpriteTest {
protected:
    // A 16 x 16 sprite over (92, 92)-(108, 108).
    std::shared_ptr<VSprite> Square() {
        std::shared_ptr<VSprite> sprite = VSprite::Create("s", 0);
        sprite->SetTexture(White());
        sprite->SetPosition(TVec2(100, 100));
        sprite->SetManager(manager);
        sprite->Update(false);
        return sprite;
    }

    // Attaches the wipe, lets the time pass in 16 ms frames (one longer
    // frame when asked), and draws once.
    void Wipe(const std::shared_ptr<VSprite>& sprite, const std::shared_ptr<VWipeEffect>& wipe, uint32_t time,
              bool oneFrame = false) {
        sprite->AddEffect(wipe);
        // This first frame only starts the wipe's clock, so afterwards exactly time ms count
        // towards progress; with time 0 the loop below never runs and the wipe stays at its start.
        Frame(sprite, 16);
        for (uint32_t left = time; left > 0;) {
            // With oneFrame the whole time passes in one step, e.g. 1024 ms at once; otherwise 128
            // ms passes as eight 16 ms frames.
            uint32_t step = oneFrame ? left : std::min<uint32_t>(16, left);
            Frame(sprite, step);
            left -= step;
        }
        // Calls from the frames above are dropped, so ViewRects sees only this draw.
        recorder->ClearCalls();
        ASSERT_TRUE(Renderer().BeginDraw(false));
        ASSERT_TRUE(Renderer().Begin2d());
        sprite->Render(Identity(), -1);
        Renderer().End2d();
        Renderer().EndDraw(false);
    }

    // The view rectangles the back end was given, in order.
    std::vector<TRect> ViewRects() {
        std::vector<TRect> rects;
        for (const TRecordingRenderBackEnd::TCall& call : recorder->GetCalls()) {
            if (call.kind == TRecordingRenderBackEnd::kSetViewRect) rects.push_back(call.rect);
        }
        return rects;
    }
};

TEST_F(WipeEffectTest, TheClipFollowsTheEdgeInsideTheSavedRectangle) {
    // The saved rectangle cuts the sprite at x = 104.
    const TRect saved(50, 50, 104, 600);
    // Each case gives the clip expected after time ms of the 256 ms wipe: the moving edge sits at
    // 92 + 16 * time / 256 (or 108 minus that), and the other sides come from the saved rectangle;
    // e.g. direction 2 revealing at 128 ms puts the right edge at 92 + 8 = 100, and at 256 ms the
    // edge at 108 is held to the saved 104.
    struct Case {
        int direction;
        bool reveal;
        uint32_t time;
        TRect clip;
    } cases[] = {
        {0, true, 0, {50, 50, 104, 92}},      {0, true, 128, {50, 50, 104, 100}},
        {0, true, 256, {50, 50, 104, 108}},   {0, false, 0, {50, 92, 104, 600}},
        {0, false, 128, {50, 100, 104, 600}}, {0, false, 256, {50, 108, 104, 600}},
        {1, true, 0, {50, 108, 104, 600}},    {1, true, 128, {50, 100, 104, 600}},
        {1, true, 256, {50, 92, 104, 600}},   {1, false, 0, {50, 50, 104, 108}},
        {1, false, 128, {50, 50, 104, 100}},  {1, false, 256, {50, 50, 104, 92}},
        {2, true, 0, {50, 50, 92, 600}},      {2, true, 128, {50, 50, 100, 600}},
        {2, true, 256, {50, 50, 104, 600}},   {2, false, 0, {92, 50, 104, 600}},
        {2, false, 128, {100, 50, 104, 600}}, {2, false, 256, {108, 50, 104, 600}},
        {3, true, 0, {108, 50, 104, 600}},    {3, true, 128, {100, 50, 104, 600}},
        {3, true, 256, {92, 50, 104, 600}},   {3, false, 0, {50, 50, 104, 600}},
        {3, false, 128, {50, 50, 100, 600}},  {3, false, 256, {50, 50, 92, 600}},
    };
    // With the screen below it on the stack, the saved rectangle is the current one while the
    // wipes draw, and popping it at the end must bring the screen back.
    Renderer().SetViewRect(TRect(0, 0, 800, 600));
    Renderer().PushViewRect(saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << (c.reveal ? " reveal " : " hide ")
                                        << c.time << " ms");
        std::shared_ptr<VSprite> sprite = Square();
        auto wipe = VWipeEffect::Create(c.direction, c.reveal, kDuration);
        Wipe(sprite, wipe, c.time);
        // Exactly two view-rectangle changes per draw: the clip, then the saved rectangle put back
        // after the sprite.
        EXPECT_EQ(ViewRects(), (std::vector<TRect>{c.clip, saved}));
        EXPECT_EQ(Renderer().GetViewRect(), saved);
        bool finished = c.time == kDuration;
        EXPECT_EQ(wipe->IsDone(), finished);
        // A finished hide leaves the sprite invisible; a finished reveal, or any wipe still going,
        // leaves it shown.
        EXPECT_EQ(sprite->IsVisible(), c.reveal || !finished);
    }
    Renderer().PopViewRect();
    EXPECT_EQ(Renderer().GetViewRect(), TRect(0, 0, 800, 600));
}

TEST_F(WipeEffectTest, ALongFrameOrNoDurationCompletesTheWipeAtOnce) {
    Renderer().SetViewRect(TRect(0, 0, 800, 600));
    // Two ways of ending at once: one 1024 ms frame against a 256 ms duration, and a zero duration
    // where only the starting 16 ms frame passes.
    struct Case {
        const char* name;
        uint32_t duration;
        uint32_t frame;
    } cases[] = {{"a frame four times the duration", kDuration, 4 * kDuration}, {"no duration", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reveal : {true, false}) {
            std::shared_ptr<VSprite> sprite = Square();
            auto wipe = VWipeEffect::Create(VWipeEffect::kFromBottom, reveal, c.duration);
            Wipe(sprite, wipe, c.frame, true);
            // 1024 / 256 would be 4; progress is held at 1, and a zero duration also gives 1.
            EXPECT_FLOAT_EQ(wipe->GetProgress(), 1.0f);
            // Against the full-screen view rectangle the finished clip keeps the whole width: a
            // reveal keeps everything from the sprite's top at 92 down, a hide everything above
            // it.
            TRect whole = reveal ? TRect(0, 92, 800, 600) : TRect(0, 0, 800, 92);
            EXPECT_EQ(ViewRects(), (std::vector<TRect>{whole, TRect(0, 0, 800, 600)}));
            EXPECT_TRUE(wipe->IsDone());
            EXPECT_EQ(sprite->IsVisible(), reveal);
            // The next update drops the finished effect from the sprite.
            sprite->Update(false);
            EXPECT_FALSE(sprite->HasEffect(wipe));
        }
    }
}

TEST_F(WipeEffectTest, OnAnEmptyStackTheScreenIsSavedAndTheStackLeftEmpty) {
    ASSERT_FALSE(Renderer().HasViewRect());
    std::shared_ptr<VSprite> sprite = Square();
    Wipe(sprite, VWipeEffect::Create(VWipeEffect::kFromTop, true, kDuration), 128);
    // With nothing saved, the screen's rectangle is what the wipe restores: half a reveal from the
    // top clips at 92 + 8 = 100, then (0, 0, 800, 600) is set again.
    EXPECT_EQ(ViewRects(), (std::vector<TRect>{TRect(0, 0, 800, 100), TRect(0, 0, 800, 600)}));
    // The restore sets the rectangle without pushing, so the stack stays empty.
    EXPECT_FALSE(Renderer().HasViewRect());
    EXPECT_EQ(recorder->GetViewRect(), TRect(0, 0, 800, 600));
}

// Draws on a real display handler with a fake timer made current, so a test sets how much time an
// effect sees.
class WipeEffectPixelTest : public DxGlTest {
protected:
    void SetUp() override {
        DxGlTest::SetUp();
        if (HasFatalFailure()) return;
        os::SetCurrentTimer(&timer);
    }
    void TearDown() override {
        // Cleared before the base tears down, so the current timer does not point at this
        // fixture's member once the test is over.
        os::SetCurrentTimer(nullptr);
        DxGlTest::TearDown();
    }

    std::shared_ptr<TTexture> Filled(const TColor4f& color) {
        std::shared_ptr<TTexture> texture = TTexture::Create(16, 16, true);
        // EXPECT rather than ASSERT, as this helper returns a value.
        EXPECT_TRUE(mRenderer->FillRect(TRect(0, 0, 16, 16), color, texture));
        return texture;
    }

    os::FakeTimer timer{1000};
};

TEST_F(WipeEffectPixelTest, HalfARevealFromBelowShowsTheLowerHalfOfTheSpriteAndItsChild) {
    constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    // The red square over (92, 92)-(108, 108), its green child to the right.
    std::shared_ptr<VSprite> sprite = VSprite::Create("s", 0);
    sprite->SetTexture(Filled(TColor4f(1, 0, 0, 1)));
    sprite->SetPosition(TVec2(100, 100));
    std::shared_ptr<VSprite> child = VSprite::Create("c", 1);
    child->SetTexture(Filled(TColor4f(0, 1, 0, 1)));
    // The 16 px offset puts the child over (108, 92)-(124, 108), so x = 115 samples the child and
    // x = 95 the parent.
    child->SetPosition(TVec2(16, 0));
    sprite->AddChild(child);
    auto wipe = VWipeEffect::Create(VWipeEffect::kFromBottom, true, kDuration);

    auto draw = [&] {
        ASSERT_TRUE(mRenderer->BeginDraw(true));
        // The screen is cleared to black before 2D drawing starts, so any pixel the clip lets
        // through shows as red or green.
        mRenderer->FillRect(TRect(0, 0, 800, 600), TColor4f(0, 0, 0, 1));
        ASSERT_TRUE(mRenderer->Begin2d());
        sprite->Render(TDrawState(TVec2(0, 0), 1, 1, 0), -1);
        mRenderer->End2d();
        mRenderer->EndDraw(true);
    };
    sprite->AddEffect(wipe);
    // The effect's first step starts its time.
    timer.Advance(16);
    wipe->Update(false);
    draw();
    // At progress 0 a reveal from below clips away all of both sprites.
    for (auto [x, y] : {std::pair{95, 95}, {95, 104}, {115, 95}, {115, 104}}) {
        EXPECT_EQ(Pixel(x, y), kBlack) << "nothing yet at " << x << ", " << y;
    }

    // 128 of 256 ms moves the clip's top up to 108 - 8 = 100, so rows 100 to 107 show and row 99
    // stays black, for parent and child alike.
    timer.Advance(kDuration / 2);
    wipe->Update(false);
    draw();
    EXPECT_EQ(Pixel(95, 99), kBlack);
    EXPECT_EQ(Pixel(95, 100), kRed);
    EXPECT_EQ(Pixel(95, 107), kRed);
    EXPECT_EQ(Pixel(115, 99), kBlack);
    EXPECT_EQ(Pixel(115, 100), kGreen);
    // The wipe puts the screen rectangle back after drawing.
    EXPECT_EQ(mRenderer->GetViewRect(), TRect(0, 0, 800, 600));
}

}  // namespace
