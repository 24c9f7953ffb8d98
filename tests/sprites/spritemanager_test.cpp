#include "game/sprites/spritemanager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/sprites/spritemanagertesting.h"

namespace {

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

// A press held as the input is restricted: a tip coming up takes it as its
// click, sent at the next update, never from inside the restricting call
// (which may be half way through its own change); any other restriction (a
// hold of the level, a map drawing its path) drops it, and its release
// reaches nobody, even once the input is free again. A sprite gone by the
// update hears nothing.
TEST_F(SpriteManagerTest, APressHeldAsTheInputIsRestrictedIsATipsClickAndDroppedOtherwise) {
    using Held = VSpriteManager::THeldPress;
    const struct {
        const char* what;
        Held held;
        bool removed;
        EventLog atUpdate;
    } cases[] = {
        {"a tip comes up", Held::kClicked, false, {"a release", "a click"}},
        {"another restriction", Held::kDropped, false, {}},
        {"a tip over a sprite gone before the update", Held::kClicked, true, {}},
    };
    // The releases and clicks heard since the last look.
    auto heard = [&] {
        EventLog clicks;
        for (const std::string& event : events) {
            if (event.ends_with(" release") || event.ends_with(" click")) clicks.push_back(event);
        }
        events.clear();
        return clicks;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager->RemoveAllSprites();
        manager->SetInputRestricted(false);
        auto a = Square("a", 20, 20);
        a->SetClickable(true);
        const TPoint point(20, 20);
        manager->OnMouseMove(point);
        manager->Update();
        ASSERT_TRUE(manager->OnMouseDown(point));
        events.clear();
        manager->SetInputRestricted(true, c.held);
        EXPECT_EQ(heard(), EventLog{}) << "heard inside the restricting call";
        if (c.removed) manager->RemoveSprite(a);
        manager->Update();
        EXPECT_EQ(heard(), c.atUpdate);
        // The release itself goes to what restricted; then the input is free.
        manager->OnMouseUp(point);
        manager->SetInputRestricted(false);
        manager->OnMouseUp(point);
        manager->Update();
        EXPECT_EQ(heard(), EventLog{}) << "the press was taken twice";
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

}  // namespace
