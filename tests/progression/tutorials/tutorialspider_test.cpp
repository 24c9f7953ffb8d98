// The highlighter: the level dims behind a step, the step's objects stay
// bright and darken again after it, input opens only to the step's input
// objects, which glow, and the tutorial's listener hears its trigger objects.
#include "game/progression/tutorials/tutorialspider.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/objects/spritebutton.h"
#include "game/objects/suspendabletutorial.h"
#include "game/sprites/gloweffect.h"
#include "game/sprites/tinteffect.h"
#include "tests/progression/tutorials/tutorialtesting.h"

namespace {

// Every step table gives w and h so the panel has an area; a step with w = 0 is empty and shows
// nothing.
class TutorialSpiderTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // The three level objects sit 200 pixels apart on one row, and the step tables below find
        // them by these names.
        lamp = LevelObject("lamp", 100, 100);
        counter = LevelObject("counter", 300, 100);
        wall = LevelObject("wall", 500, 100);
    }
    // keys is spliced in before "steps", so it must end with a comma. For example, "skip = { name
    // = 'tutorial_skip' }," gives "modes = { 0 }, skip = { ... }, steps = { ... }".
    std::shared_ptr<VTutorial> Started(const std::string& steps, const std::string& keys = "") {
        Load("tutorials = { t = { modes = { 0 }, " + keys + " steps = { " + steps + " } } }");
        tutorials->StartTutorial("t");
        return Find("t");
    }
    // Dim and Tint ask the highlighter of "t" afresh on each call, so after a step change they
    // report that step's effects. A test that needs an older effect keeps its own pointer.
    std::shared_ptr<VTintEffect> Dim() const { return Find("t")->GetHighlighter()->GetDimEffect(); }
    std::shared_ptr<VTintEffect> Tint(const char* name) const {
        return Find("t")->GetHighlighter()->GetObjectEffect(name);
    }
    std::shared_ptr<VTutorial> Find(const char* name) const { return tutorials->FindTutorial(name); }
    // The click event goes straight to the sprite at point (0, 0), not through the window's mouse
    // handling.
    static void Click(const std::shared_ptr<VSprite>& sprite) {
        sprite->SendEvent(VSprite::kEventClick, TPoint(0, 0), TDrawState(TVec2(0, 0), 1.0f, 1.0f, 0), 0);
    }

    std::shared_ptr<VObject> lamp;
    std::shared_ptr<VObject> counter;
    std::shared_ptr<VObject> wall;
};

TEST_F(TutorialSpiderTest, HighlightedObjectsStayOutOfTheDimAndDarkenAfterTheirStep) {
    std::shared_ptr<VTutorial> tutorial = Started(
        "{ w = 10, h = 10, highlight_objects = { 'lamp' } }, { w = 10, h = 10, highlight_objects = { 'counter' } },"
        "{ w = 10, h = 10, dim = false }");
    // The first step highlights only the lamp, so the dim tint goes on every other level object.
    std::shared_ptr<VTintEffect> dim = Dim();
    ASSERT_TRUE(dim);
    EXPECT_TRUE(wall->HasEffect(dim));
    EXPECT_TRUE(counter->HasEffect(dim));
    EXPECT_FALSE(lamp->HasEffect(dim));
    // Play(330) runs 21 frames, or 336 ms, after which the dim has reached its full kDimLevel.
    Play(330);
    EXPECT_FLOAT_EQ(dim->GetLevel(), VTutorialSpider::kDimLevel);
    // 530 ms in all (34 frames, 544 ms) lets the step's fade-in end, so the Advance below moves on
    // at once instead of being held pending.
    Play(200);

    tutorial->Advance();
    ASSERT_EQ(tutorial->GetCurrentStepNumber(), 2);
    // The counter leaves the dim; the lamp darkens again over 300 ms.
    EXPECT_FALSE(counter->HasEffect(dim));
    EXPECT_TRUE(wall->HasEffect(dim));
    // The lamp leaves the highlight and gets a tint of its own that darkens from bright. The
    // counter only brightens out of the shared dim, so it needs no tint.
    std::shared_ptr<VTintEffect> darken = Tint("lamp");
    ASSERT_TRUE(darken);
    EXPECT_TRUE(lamp->HasEffect(darken));
    EXPECT_FALSE(Tint("counter"));
    // 160 ms is about half of the 300 ms darkening, so the level lies between the bounds. The next
    // 192 ms (12 frames) bring it to 352 ms, past the end.
    Play(160);
    EXPECT_GT(darken->GetLevel(), 0.2f);
    EXPECT_LT(darken->GetLevel(), 0.4f);
    Play(180);
    EXPECT_FLOAT_EQ(darken->GetLevel(), VTutorialSpider::kDimLevel);
    Play(200);

    // A step without dim lets everything brighten.
    tutorial->Advance();
    // With dim off, the highlighter holds no dim effect. The old dim and the lamp's tint stop
    // being active and wind down to zero, which 22 frames (352 ms) are enough for.
    EXPECT_FALSE(Dim());
    EXPECT_FALSE(dim->IsActive());
    EXPECT_FALSE(darken->IsActive());
    Play(340);
    EXPECT_LE(dim->GetLevel(), 0.0f);
    EXPECT_LE(darken->GetLevel(), 0.0f);
}

// A step's "$trigger" is the object of the event that started the
// tutorial: it stays out of the dim, not another object of its name.
TEST_F(TutorialSpiderTest, TheObjectOfTheStartingEventStaysBrightNotAnotherOfItsName) {
    // The twin shares the lamp's name. Passing it to FireTrigger makes it the trigger object, so
    // "$trigger" resolves to that very object and the fixture's lamp is dimmed like the wall.
    std::shared_ptr<VObject> twin = LevelObject("lamp", 700, 100);
    Load("tutorials = { t = { modes = { 0 }, trigger_type = 'floor_machine', "
         "steps = { { w = 10, h = 10, highlight_objects = { '$trigger' } } } } }");
    tutorials->FireTrigger("floor_machine", "lamp", twin);
    std::shared_ptr<VTintEffect> dim = Dim();
    ASSERT_TRUE(dim);
    EXPECT_FALSE(twin->HasEffect(dim));
    EXPECT_TRUE(lamp->HasEffect(dim));
    EXPECT_TRUE(wall->HasEffect(dim));
}

TEST_F(TutorialSpiderTest, AnObjectHighlightedAgainBrightensFromTheDim) {
    std::shared_ptr<VTutorial> tutorial = Started(
        "{ w = 10, h = 10, highlight_objects = { 'lamp' } }, { w = 10, h = 10 },"
        "{ w = 10, h = 10, highlight_objects = { 'lamp' } }");
    // Each Play(530) lets the current step's fade-in end before the Advance that follows.
    Play(530);
    tutorial->Advance();
    std::shared_ptr<VTintEffect> darken = Tint("lamp");
    ASSERT_TRUE(darken);
    Play(530);
    tutorial->Advance();
    // The same tint winds down: the lamp brightens from where it was.
    EXPECT_EQ(Tint("lamp"), darken);
    EXPECT_FALSE(darken->IsActive());
    // After 160 ms of winding down, the level is still between 0.1 and 0.4: neither back to bright
    // nor restarted from zero.
    Play(160);
    EXPECT_GT(darken->GetLevel(), 0.1f);
    EXPECT_LT(darken->GetLevel(), 0.4f);
}

TEST_F(TutorialSpiderTest, InputOpensOnlyToTheStepsInputObjects) {
    // The lamp is a trigger with action = false: it stays out of the dim but is no input object,
    // so only the counter, an action object, is accepted.
    Started("{ w = 10, h = 10, action_objects = { 'counter' },"
            "  trigger_objects = { { 'lamp', 1, action = false } } }, { w = 10, h = 10 }");
    EXPECT_TRUE(Level()->IsInputRestricted());
    EXPECT_TRUE(Level()->Accepts(counter));
    EXPECT_FALSE(Level()->Accepts(lamp));
    EXPECT_FALSE(Level()->Accepts(wall));
    EXPECT_FALSE(lamp->HasEffect(Dim()));
    EXPECT_FALSE(counter->HasEffect(Dim()));
}

// What the player may click pulses; what the step only shows or waits on
// does not, and a glow fades out once its step is over.
TEST_F(TutorialSpiderTest, TheObjectsTheStepLetsThePlayerUsePulseUntilTheStepEnds) {
    std::shared_ptr<VTutorial> tutorial = Started(
        "{ w = 10, h = 10, action_objects = { 'counter' }, highlight_objects = { 'wall' },"
        "  trigger_objects = { { 'lamp', 2, action = false } } },"
        "{ w = 10, h = 10, trigger_objects = { { 'lamp', 1 } } }");
    // Only action objects and triggers without action = false glow; the wall is only highlighted,
    // and the lamp's trigger has action = false.
    std::shared_ptr<VTutorialSpider> highlighter = tutorial->GetHighlighter();
    std::shared_ptr<VGlowEffect> glow = highlighter->GetGlow(counter);
    ASSERT_TRUE(glow);
    EXPECT_TRUE(counter->HasEffect(glow));
    EXPECT_FALSE(highlighter->GetGlow(lamp));
    EXPECT_FALSE(highlighter->GetGlow(wall));
    // It rises and falls while the step lasts.
    float highest = 0;
    float lowest = 1;
    // 40 frames cover 640 ms; within that time the alpha must come within 10% of both kGlowAlpha
    // and zero.
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        highest = std::max(highest, glow->GetAlpha());
        lowest = std::min(lowest, glow->GetAlpha());
    }
    EXPECT_GT(highest, VTutorialSpider::kGlowAlpha * 0.9f);
    EXPECT_LT(lowest, VTutorialSpider::kGlowAlpha * 0.1f);

    // Step 2 makes the lamp a trigger with the default action, so it gets a new glow while the
    // counter's glow is dropped and stops being active.
    tutorial->Advance();
    ASSERT_EQ(tutorial->GetCurrentStepNumber(), 2);
    EXPECT_FALSE(highlighter->GetGlow(counter));
    EXPECT_FALSE(glow->IsActive());
    std::shared_ptr<VGlowEffect> next = highlighter->GetGlow(lamp);
    ASSERT_TRUE(next);
    // After 600 ms of fading, the spent glow is taken off the counter.
    Play(600);
    EXPECT_FALSE(counter->HasEffect(glow));

    // The lamp's value 1 ends the last step, which finishes the tutorial and drops the lamp's
    // glow.
    Click(lamp);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_FALSE(next->IsActive());
    EXPECT_FALSE(highlighter->GetGlow(lamp));
}

TEST_F(TutorialSpiderTest, TheListenerAdvancesOnATriggerObjectOfValueOne) {
    // The handle is a child of the wall, not a level sprite of its own.
    auto handle = VObject::Create("handle", "test", 0);
    wall->AddChild(handle);
    // Of the values 2, 0 and 1, only the handle's 1 moves the step on.
    std::shared_ptr<VTutorial> tutorial = Started(
        "{ w = 10, h = 10, trigger_objects = { { 'counter', 2 }, { 'lamp', 0 }, { 'handle', 1 } } },"
        "{ w = 10, h = 10 }");
    // The owner of a trigger object stays bright with it.
    EXPECT_FALSE(wall->HasEffect(Dim()));
    Play(530);
    for (const auto& sprite : {lamp, counter}) {
        Click(sprite);
        EXPECT_EQ(tutorial->GetCurrentStepNumber(), 1) << sprite->GetName().c_str();
    }
    Click(handle);
    EXPECT_EQ(tutorial->GetCurrentStepNumber(), 2);
    // The next step lets go of the objects and their input.
    EXPECT_FALSE(Level()->Accepts(handle));
    // Step 2 names no trigger objects, so a second click on the handle changes nothing.
    Play(530);
    Click(handle);
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_EQ(tutorial->GetCurrentStepNumber(), 2);
}

TEST_F(TutorialSpiderTest, TheDismissButtonShowsOnlyInStepsThatOfferIt) {
    // The dismiss button comes from the tutorial's own skip key; step 2's skip = false hides it
    // while that step runs.
    std::shared_ptr<VTutorial> tutorial =
        Started("{ w = 10, h = 10 }, { w = 10, h = 10, skip = false }", "skip = { name = 'tutorial_skip' },");
    EXPECT_TRUE(tutorial->GetSkipObject()->IsVisible());
    Play(530);
    tutorial->Advance();
    EXPECT_FALSE(tutorial->GetSkipObject()->IsVisible());
}

TEST_F(TutorialSpiderTest, TheEndGivesTheLevelBackItsInputAndClock) {
    // There is only one step, so advancing past it ends the tutorial.
    std::shared_ptr<VTutorial> tutorial = Started("{ w = 10, h = 10, action_objects = { 'counter' } }");
    EXPECT_TRUE(Level()->IsPaused());
    std::shared_ptr<VTintEffect> dim = Dim();
    Play(530);
    tutorial->Advance();
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_FALSE(Level()->IsPaused());
    // Ending deactivates the dim and drops the listener at once, but input stays restricted until
    // the next frame runs.
    EXPECT_FALSE(dim->IsActive());
    EXPECT_FALSE(tutorial->GetHighlighter()->GetListener());
    Frame();
    EXPECT_FALSE(Level()->IsInputRestricted());
    EXPECT_TRUE(Level()->Accepts(wall));
}

}  // namespace
