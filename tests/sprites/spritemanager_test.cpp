#include "game/sprites/spritemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "game/assets/gameassetmanager.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/spriteeffect.h"
#include "tests/sprites/spritetesting.h"

namespace {

// Writes each mouse event with the point it came with. The recording back
// end draws no pixels to test alpha against, so hits go by the bounds.
class MouseSprite : public VSprite {
public:
    static std::shared_ptr<MouseSprite> Create(const std::string& name, EventLog& log, int layer = 0) {
        auto sprite = std::make_shared<MouseSprite>(name, log, layer);
        Adopt(sprite);
        return sprite;
    }
    MouseSprite(const std::string& name, EventLog& log, int layer) : VSprite(name.c_str(), layer), mLog(log) {}

    bool HitTest(const TPoint& point, const TDrawState& state, int, int depth) override {
        return VSprite::HitTest(point, state, -1, depth);
    }
    std::shared_ptr<VSprite> PickSprite(const TDrawState& state, const TPoint& point, int, int depth) override {
        return VSprite::PickSprite(state, point, -1, depth);
    }
    void OnMouseEnter() override { Write("enter"); }
    void OnMouseLeave() override { Write("leave"); }
    void OnSpriteEvent1(const TPoint& point) override { Write("move", point); }
    void OnDrag(const TPoint& point) override { Write("drag", point); }
    void OnPress() override { Write("press"); }
    void OnRelease() override { Write("release"); }
    void OnClick() override { Write("click"); }
    void OnImageBracket() override { Write("image"); }
    void OnHoverTime(uint32_t ms) override { hoverTime = ms; }
    bool FollowsPointer() const override { return follows; }

    uint32_t hoverTime = 0;
    // Cleared, it stands for a sprite that only shows: its hooks still
    // write what reaches it.
    bool follows = true;

private:
    void Write(const std::string& what) { mLog.push_back(std::string(GetName().c_str()) + " " + what); }
    void Write(const std::string& what, const TPoint& point) {
        Write(what + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    EventLog& mLog;
};

// Runs a step when the manager updates; may remove sprites from it.
class StepSprite : public VSprite {
public:
    static std::shared_ptr<StepSprite> Create(const char* name) {
        auto sprite = std::make_shared<StepSprite>(name);
        Adopt(sprite);
        return sprite;
    }
    explicit StepSprite(const char* name) : VSprite(name, 0) {}

    void Update(bool paused) override {
        ++updates;
        if (step) step();
        VSprite::Update(paused);
    }

    std::function<void()> step;
    int updates = 0;
};

class PlainEffect : public VSpriteEffect {
public:
    static std::shared_ptr<PlainEffect> Create() { return Make<PlainEffect>(false); }
    explicit PlainEffect(bool propagate) : VSpriteEffect(propagate) {}
};

class SpriteManagerTest : public SpriteTest {
protected:
    void TearDown() override {
        ReleaseManagerSingleton<VAssetManager>();
        SpriteTest::TearDown();
    }

    // A white 16 x 16 sprite centred at the point, listed in the manager.
    std::shared_ptr<MouseSprite> Square(const std::string& name, float x, float y, int layer = 0) {
        auto sprite = MouseSprite::Create(name, events, 0);
        sprite->SetSpriteLayer(layer);
        sprite->SetTexture(White());
        sprite->SetPosition(TVec2(x, y));
        manager->AddSprite(sprite);
        return sprite;
    }
    // A white 16 x 16 part drawn over the owner, at the point of the owner.
    std::shared_ptr<MouseSprite> Part(VSprite& owner, const std::string& name, float x, float y) {
        auto part = MouseSprite::Create(name, events, 0);
        part->SetTexture(White());
        part->SetPosition(TVec2(x, y));
        owner.AddChild(part);
        return part;
    }
    // The images a frame drawn with drawing clipped to the part draws.
    int ImagesDrawn(const TRect& part) {
        recorder->ClearCalls();
        Renderer().SetClip(part);
        DrawFrame();
        Renderer().SetClip(TRect());
        int draws = 0;
        for (const auto& call : recorder->GetCalls()) {
            draws += call.kind == TRecordingRenderBackEnd::kDrawVertices ||
                     call.kind == TRecordingRenderBackEnd::kDrawIndexedVertices;
        }
        return draws;
    }
    // The events written so far but the pointer's moves.
    EventLog WithoutMoves() const {
        EventLog kept;
        for (const std::string& event : events) {
            if (event.find(" move ") == std::string::npos) kept.push_back(event);
        }
        return kept;
    }
    // A frame of the manager on the recording renderer.
    void DrawFrame() {
        ASSERT_TRUE(Renderer().BeginDraw(false));
        manager->Draw();
        Renderer().EndDraw(false);
    }

    EventLog events;
};

TEST_F(SpriteManagerTest, HoverChangesOnlyInTheUpdateAsLeaveEnterMove) {
    Square("a", 20, 20);
    Square("b", 60, 20);
    manager->OnMouseMove(TPoint(20, 20));
    EXPECT_TRUE(events.empty());
    manager->Update();
    EXPECT_EQ(events, (EventLog{"a enter", "a move 0,0"}));
    events.clear();

    EXPECT_FALSE(manager->OnMouseMove(TPoint(62, 23)) && events.size() > 0);
    EXPECT_TRUE(events.empty());
    manager->Update();
    EXPECT_EQ(events, (EventLog{"a leave", "b enter", "b move 2,3"}));
    events.clear();

    // The same sprite again only moves; an empty spot leaves.
    manager->OnMouseMove(TPoint(61, 20));
    manager->Update();
    manager->OnMouseMove(TPoint(200, 200));
    manager->Update();
    EXPECT_EQ(events, (EventLog{"b move 1,0", "b leave"}));
    EXPECT_FALSE(manager->GetHovered());
}

TEST_F(SpriteManagerTest, APressedSpriteOnlyDragsAndKeepsTheHover) {
    auto a = Square("a", 20, 20);
    Square("b", 60, 20);
    manager->OnMouseMove(TPoint(20, 20));
    manager->Update();
    ASSERT_TRUE(manager->OnMouseDown(TPoint(20, 20)));
    events.clear();

    EXPECT_TRUE(manager->OnMouseMove(TPoint(60, 21)));
    EXPECT_FALSE(a->IsHovered());  // the inside flag: outside now
    manager->Update();
    EXPECT_EQ(events, (EventLog{"a drag 40,1"}));
    EXPECT_EQ(manager->GetHovered(), a);
    EXPECT_TRUE(manager->OnMouseMove(TPoint(21, 20)));
    EXPECT_TRUE(a->IsHovered());

    events.clear();
    EXPECT_TRUE(manager->OnMouseUp(TPoint(21, 20)));
    EXPECT_EQ(events, (EventLog{"a release"}));
    EXPECT_FALSE(manager->GetPressed());
    EXPECT_FALSE(manager->OnMouseUp(TPoint(21, 20)));
}

// A press takes what lies under the pointer at that instant, also when the
// move came with it and no update has run since.
TEST_F(SpriteManagerTest, APressFindsTheSpriteUnderThePointerAtOnce) {
    auto a = Square("a", 20, 20);
    TVec2 at = a->GetPosition();
    TPoint point(static_cast<int>(at.x), static_cast<int>(at.y));
    manager->OnMouseMove(point);
    EXPECT_TRUE(manager->OnMouseDown(point));
    EXPECT_EQ(manager->GetHovered(), a);
    manager->OnMouseUp(point);
    EXPECT_FALSE(manager->OnMouseDown(TPoint(500, 500)));
}

TEST_F(SpriteManagerTest, RestrictedInputTakesOnlyAllowedSprites) {
    auto a = Square("a", 20, 20);
    auto b = Square("b", 60, 20);
    struct Case {
        bool restricted;
        bool allowB;
        bool hoversA;
        bool hoversB;
    };
    const Case cases[] = {
        {false, false, true, true},
        {true, false, false, false},
        {true, true, false, true},
        {false, true, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.restricted) + std::to_string(test.allowB));
        manager->ClearAllowedInput();
        manager->SetInputRestricted(test.restricted);
        if (test.allowB) manager->AllowInput(b);
        for (const auto& [sprite, expected] : {std::pair{a, test.hoversA}, std::pair{b, test.hoversB}}) {
            TVec2 at = sprite->GetPosition();
            TPoint point(static_cast<int>(at.x), static_cast<int>(at.y));
            manager->OnMouseMove(point);
            manager->Update();
            EXPECT_EQ(manager->GetHovered() == sprite, expected);
            EXPECT_EQ(manager->OnMouseDown(point), expected);
            manager->OnMouseUp(point);
        }
    }
}

// A press and release on a part drawn over a sprite (an icon, a face, a lid)
// reach the nearest clickable sprite the part belongs to, which is hovered
// meanwhile; a part of no clickable sprite, which follows the pointer, takes
// them itself.
TEST_F(SpriteManagerTest, APartsClickReachesTheNearestClickableSpriteItBelongsTo) {
    struct Case {
        const char* what;
        bool bodyClickable;
        bool lidClickable;
        const char* answers;
        EventLog heard;
    };
    const Case cases[] = {
        {"a clickable owner", false, true, "lid", {"lid enter", "lid press", "lid release", "lid click", "lid leave"}},
        {"a clickable owner's owner", true, false, "body",
         {"body enter", "body press", "body release", "body click", "body leave"}},
        {"the nearer of two", true, true, "lid", {"lid enter", "lid press", "lid release", "lid click", "lid leave"}},
        {"no clickable owner", false, false, "icon", {"icon enter", "icon press", "icon release", "icon leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->RemoveAllSprites();
        events.clear();
        // The icon lies on the lid, the lid on the body.
        auto body = Square("body", 20, 20);
        auto lid = Part(*body, "lid", 2, 0);
        auto icon = Part(*lid, "icon", 2, 2);
        body->SetClickable(c.bodyClickable);
        lid->SetClickable(c.lidClickable);
        const std::map<std::string, std::shared_ptr<MouseSprite>> sprites = {
            {"body", body}, {"lid", lid}, {"icon", icon}};
        const std::shared_ptr<MouseSprite>& answering = sprites.at(c.answers);

        const TPoint onIcon(26, 25);
        ASSERT_TRUE(body->PickSprite(Identity(), onIcon, 1, -1) == icon);
        manager->OnMouseMove(onIcon);
        manager->Update();
        ASSERT_NE(manager->GetHovered(), nullptr);
        EXPECT_STREQ(manager->GetHovered()->GetName().c_str(), c.answers);
        EXPECT_TRUE(answering->IsHovered());
        EXPECT_TRUE(manager->OnMouseDown(onIcon));
        EXPECT_TRUE(manager->OnMouseUp(onIcon));
        manager->OnMouseMove(TPoint(200, 200));
        manager->Update();
        EXPECT_FALSE(answering->IsHovered());
        EXPECT_EQ(WithoutMoves(), c.heard);
    }
}

// What takes no click and does not follow the pointer (a character, a
// cloud of steam, a text) only shows: the pointer goes through it and its
// parts to the sprite under it, or to nothing.
TEST_F(SpriteManagerTest, ASpriteThatTakesNoInputLetsThePointerThroughToTheSpriteUnderIt) {
    const EventLog counterHeard = {"counter enter", "counter press", "counter release", "counter click",
                                   "counter leave"};
    struct Case {
        const char* what;
        bool counterUnder;
        bool coverFollows;
        const char* answers;  // null for none
        EventLog heard;
    };
    const Case cases[] = {
        {"a counter under a cover", true, false, "counter", counterHeard},
        {"nothing under a cover", false, false, nullptr, {}},
        {"a cover that follows the pointer", true, true, "cover",
         {"cover enter", "cover press", "cover release", "cover leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->RemoveAllSprites();
        events.clear();
        if (c.counterUnder) Square("counter", 20, 20)->SetClickable(true);
        // The cover is drawn over the counter, its hat over itself.
        auto cover = Square("cover", 22, 20, 1);
        auto hat = Part(*cover, "hat", 0, -2);
        cover->follows = c.coverFollows;
        hat->follows = false;

        const TPoint onHat(22, 19);
        ASSERT_TRUE(cover->PickSprite(Identity(), onHat, 1, -1) == hat);
        manager->OnMouseMove(onHat);
        manager->Update();
        std::shared_ptr<VSprite> hovered = manager->GetHovered();
        EXPECT_STREQ(hovered ? hovered->GetName().c_str() : "none", c.answers ? c.answers : "none");
        EXPECT_EQ(manager->OnMouseDown(onHat), c.answers != nullptr);
        EXPECT_EQ(manager->OnMouseUp(onHat), c.answers != nullptr);
        manager->OnMouseMove(TPoint(200, 200));
        manager->Update();
        EXPECT_EQ(WithoutMoves(), c.heard);
    }
}

// A tutorial that lets the player use one sprite lets them click its parts.
TEST_F(SpriteManagerTest, RestrictedInputTakesAClickOnAPartOfTheAllowedSprite) {
    auto body = Square("body", 20, 20);
    body->SetClickable(true);
    Part(*body, "icon", 4, 4);
    Square("other", 80, 20)->SetClickable(true);
    manager->SetInputRestricted(true);
    manager->AllowInput(body);
    for (const TPoint& point : {TPoint(30, 30), TPoint(80, 20)}) {
        manager->OnMouseMove(point);
        manager->Update();
        manager->OnMouseDown(point);
        manager->OnMouseUp(point);
    }
    EXPECT_EQ(WithoutMoves(), (EventLog{"body enter", "body press", "body release", "body click", "body leave"}));
}

TEST_F(SpriteManagerTest, TheLowerSpriteOfALayerDrawsLaterAndIsHitFirst) {
    auto low = Square("low", 20, 28);
    auto high = Square("high", 20, 20);
    auto front = Square("front", 100, 0, 1);
    auto back = Square("back", 100, 5);
    DrawFrame();
    EXPECT_EQ(events, (EventLog{"back image", "back image", "high image", "high image", "low image", "low image",
                                "front image", "front image"}));
    manager->OnMouseMove(TPoint(20, 24));
    manager->Update();
    EXPECT_EQ(manager->GetHovered(), low);
}

TEST_F(SpriteManagerTest, ASpriteAddedTwiceIsListedTwiceAndRemovedOnce) {
    auto a = Square("a", 20, 20);
    manager->AddSprite(a);
    manager->AddSprite(nullptr);
    EXPECT_EQ(manager->GetSprites().size(), 2u);
    manager->RemoveSprite(a);
    EXPECT_TRUE(manager->GetSprites().empty());
    EXPECT_FALSE(a->GetManager());
    EXPECT_TRUE(manager->IsDirty());
}

TEST_F(SpriteManagerTest, CtrlTAndCtrlSToggleTheOverlay) {
    auto a = Square("a", 20, 20);
    manager->OnMouseMove(TPoint(7, 9));
    EXPECT_FALSE(manager->OnKeyDown('t', 0));
    EXPECT_EQ(manager->GetTraceText(), TString());
    EXPECT_FALSE(manager->OnKeyDown('t', VSpriteManager::kCtrlFlag));
    TString report = manager->GetTraceText();
    EXPECT_NE(report.Find("SystemRam"), -1) << report.c_str();
    EXPECT_FALSE(manager->OnKeyDown('S', VSpriteManager::kCtrlFlag));
    EXPECT_EQ(manager->GetTraceText(), TString("x: 7\ny: 9\n"));
    recorder->ClearCalls();
    DrawFrame();
    bool filled = false;
    for (const auto& call : recorder->GetCalls()) filled = filled || call.kind == TRecordingRenderBackEnd::kFillRect;
    EXPECT_TRUE(filled);
    manager->OnKeyDown('s', VSpriteManager::kCtrlFlag);
    EXPECT_EQ(manager->GetTraceText(), report);
    manager->ResetInput();
    EXPECT_EQ(manager->GetTraceText(), TString());
}

TEST_F(SpriteManagerTest, SpritesRemovingThemselvesOrOthersWhileUpdating) {
    auto first = StepSprite::Create("first");
    auto second = StepSprite::Create("second");
    auto third = StepSprite::Create("third");
    for (const auto& sprite : {first, second, third}) manager->AddSprite(sprite);
    StepSprite* removesItself = first.get();
    first->step = [&] { manager->RemoveSprite(removesItself->GetShared()); };
    second->step = [&] { manager->RemoveSprite(third); };
    std::weak_ptr<StepSprite> gone = first;
    first.reset();
    manager->Update();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(second->updates, 1);
    // The walk is a copy: the sprite removed during it was still updated.
    EXPECT_EQ(third->updates, 1);
    ASSERT_EQ(manager->GetSprites().size(), 1u);
    manager->Update();
    EXPECT_EQ(third->updates, 1);
}

// Takes another sprite out of the manager while it is drawn.
class DrawStepSprite : public MouseSprite {
public:
    static std::shared_ptr<DrawStepSprite> Create(EventLog& log) {
        auto sprite = std::make_shared<DrawStepSprite>("remover", log, 0);
        Adopt(sprite);
        return sprite;
    }
    using MouseSprite::MouseSprite;
    void OnImageBracket() override {
        MouseSprite::OnImageBracket();
        if (std::shared_ptr<VSprite> other = victim.lock()) GetManager()->RemoveSprite(other);
    }
    std::weak_ptr<VSprite> victim;
};

TEST_F(SpriteManagerTest, ASpriteRemovingAnotherWhileDrawn) {
    auto remover = DrawStepSprite::Create(events);
    remover->SetTexture(White());
    manager->AddSprite(remover);
    auto victim = Square("victim", 20, 40);
    remover->victim = victim;
    victim.reset();
    DrawFrame();
    // The walk is a copy: the removed sprite is drawn once more this frame.
    EXPECT_EQ(events, (EventLog{"remover image", "remover image", "victim image", "victim image"}));
    ASSERT_EQ(manager->GetSprites().size(), 1u);
    events.clear();
    DrawFrame();
    EXPECT_EQ(events, (EventLog{"remover image", "remover image"}));
}

TEST_F(SpriteManagerTest, HoverTimeGrowsWithTheClock) {
    auto a = Square("a", 20, 20);
    // At clock time 0 an update counts as none yet.
    timer.Advance(5);
    manager->OnMouseMove(TPoint(20, 20));
    manager->Update();
    timer.Advance(40);
    manager->Update();
    timer.Advance(10);
    manager->Update();
    EXPECT_EQ(a->hoverTime, 50u);
    EXPECT_EQ(manager->GetElapsed(), 0u);
    timer.Advance(5);
    EXPECT_EQ(manager->GetElapsed(), 5u);
}

TEST_F(SpriteManagerTest, ManagerEffectsReachEverySpriteOnce) {
    auto a = Square("a", 20, 20);
    std::shared_ptr<VSpriteEffect> effect = PlainEffect::Create();
    manager->AddEffect(effect);
    manager->AddEffect(effect);
    auto b = Square("b", 60, 20);
    EXPECT_TRUE(a->HasEffect(effect));
    EXPECT_TRUE(b->HasEffect(effect));
    a->RemoveEffect(effect);
    EXPECT_FALSE(a->HasEffect(effect));
    effect->Deactivate();
    manager->UpdateEffects();
    auto c = Square("c", 90, 20);
    EXPECT_FALSE(c->HasEffect(effect));
}

TEST_F(SpriteManagerTest, ClockChangesReachTheSpritesAndFindSearchesChildren) {
    auto a = Square("a", 20, 20);
    auto child = VSprite::Create("child", 0);
    a->AddChild(child);
    TClock other;
    manager->SetClock(&other);
    EXPECT_EQ(child->GetClock(), &other);
    manager->SetClock(nullptr);
    EXPECT_EQ(child->GetClock(), &other);
    EXPECT_EQ(manager->FindSprite("child"), child);
    EXPECT_FALSE(manager->FindSprite("none"));
    manager->RemoveAllSprites();
    EXPECT_FALSE(a->GetManager());
    EXPECT_FALSE(manager->FindSprite("a"));
}

// Each change from a scene at rest, and whether the next update finds the
// sprites to need drawing; a frame then satisfies them.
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

        c.change(*a, *b);
        timer.Advance(16);
        manager->Update();
        EXPECT_EQ(manager->NeedsDrawing(), c.needsDrawing) << c.what;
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

}  // namespace
