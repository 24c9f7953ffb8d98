/*
 * Checks how VThoughtBubble stacks, fades, slides, tints and styles the clouds that hold the items
 * shown to it. The fixture writes a one-frame cloud animation with a "menu" anchor at (3, 4) and a
 * "chocolate" anchor at (6, 2), describes six cloud looks in a Lua table, and sets the transition
 * time, offset and tint values. It then creates, loads, binds and updates one bubble. Tests show
 * items, drive time with Frame in steps of at most 16 ms and read clouds back by index; Advance
 * moves the front cloud out and lets the rest slide forward.
 */
#include "game/floor/thoughtbubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/values/valuemanager.h"
#include "game/sprites/tinteffect.h"
#include "tests/objects/objecttesting.h"

namespace {

class ThoughtBubbleTest : public ObjectTest {
protected:
    // The values are set before the bubble is created and loaded, so each test starts from a 200
    // ms transition, an offset of 5 and a tint of 0.4 unless it sets its own.
    void SetUp() override {
        ObjectTest::SetUp();
        // A one-frame cloud with the item points, and a look per mood.
        WriteAsset("anims/cloud.xml",
                   "<sequence name=\"cloud\"><img name=\"sheet.png\" w=\"32\" h=\"16\"/><framelist>"
                   "<frame x=\"0\" w=\"16\" h=\"16\"><anchor name=\"menu\" x=\"3\" y=\"4\"/>"
                   "<anchor name=\"chocolate\" x=\"6\" y=\"2\"/></frame></framelist></sequence>");
        // The six looks are listed as default, happy, content, neutral, annoyed and angry, all
        // drawn from the same cloud file; MoodsShowAsCloudStates relies on these state names.
        Define(R"(
            local function cloud(state) return { state = state, file = "anims/cloud.xml" } end
            bubble = { assets = { bubble_single = { cloud("default"), cloud("happy"), cloud("content"),
                                                    cloud("neutral"), cloud("annoyed"), cloud("angry") } } }
        )");
        SetValue("transition_time", 200);
        SetValue("thought_offset", 5);
        SetValue("thought_tint", 0.4f);
        bubble = VThoughtBubble::Create();
        bubble->Load(Describe("bubble"));
        bubble->SetManager(manager);
        bubble->Update(false);
    }
    // The bubble is dropped first, while the value manager singleton and the object fixture it was
    // built on are still in place.
    void TearDown() override {
        bubble.reset();
        ReleaseManagerSingleton<VValueManager>();
        ObjectTest::TearDown();
    }

    static void SetValue(const char* name, float value) { VValueManager::Get()->SetValue(name, value, false); }

    // Each call makes a new white-textured object, so many items may share one name.
    std::shared_ptr<VObject> Item(const char* name) {
        auto item = VObject::Create(name, "item", 0);
        item->SetTexture(White());
        return item;
    }
    // Every item goes under the "chocolate" anchor with the same availability.
    void ShowItems(int count, bool available = true) {
        for (int i = 0; i < count; ++i) bubble->Show(Item("item"), "chocolate", available);
    }

    // Frames of 16 ms (the last one shorter) until the time has passed.
    void Run(uint32_t milliseconds) {
        // Run(100), for example, runs six 16 ms frames and a last one of 4 ms.
        while (milliseconds > 0) {
            uint32_t step = std::min<uint32_t>(16, milliseconds);
            Frame(bubble, step);
            milliseconds -= step;
        }
    }

    // GetCloud is not checked here, so this is only for an index that still has a cloud.
    TVec2 CloudAt(int index) { return bubble->GetCloud(index)->GetPosition(); }

    std::shared_ptr<VThoughtBubble> bubble;
};

// The first 16 ms frame only starts the fade effects, so the alphas are read after exactly 100 ms
// of fading: 100 / 200 = 0.5 for the front cloud, then about 0.333 and 0.25.
TEST_F(ThoughtBubbleTest, CloudsFadeInOneAfterTheOther) {
    ShowItems(3);
    Run(16);  // the effects' first step starts their time
    Run(100);
    DrawScene(bubble);
    // Over 200, 300 and 400 ms.
    EXPECT_NEAR(bubble->GetCloud(0)->GetAlpha(), 100.0f / 200, 1e-4);
    EXPECT_NEAR(bubble->GetCloud(1)->GetAlpha(), 100.0f / 300, 1e-4);
    EXPECT_NEAR(bubble->GetCloud(2)->GetAlpha(), 100.0f / 400, 1e-4);
}

// The menu item is shown first, so cloud 0 holds it under the "menu" anchor and clouds 1 and 2
// hold chocolates. With offset 5, cloud i sits at (-5i, -5i) on layer -i, so each later cloud lies
// up, left and behind the one before.
TEST_F(ThoughtBubbleTest, CloudsStackBehindTheFirstAndHoldTheirItemAtTheSlot) {
    auto menu = Item("menu");
    bubble->Show(menu, "menu", true);
    ShowItems(2);
    EXPECT_EQ(bubble->GetItemCount(), 3);
    EXPECT_EQ(bubble->GetShownCount(), 3);
    const float expected[] = {0, -5, -10};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(CloudAt(i).x, expected[i]);
        EXPECT_FLOAT_EQ(CloudAt(i).y, expected[i]);
        EXPECT_EQ(bubble->GetCloud(i)->GetLayer(), -i);
        EXPECT_EQ(bubble->GetCloud(i)->GetOwner(), bubble);
    }
    // Items are parented to their cloud and placed at the anchor of their kind: menu at (3, 4),
    // chocolate at x 6.
    EXPECT_EQ(menu->GetOwner(), bubble->GetCloud(0));
    EXPECT_FLOAT_EQ(menu->GetPosition().x, 3);
    EXPECT_FLOAT_EQ(menu->GetPosition().y, 4);
    EXPECT_FLOAT_EQ(bubble->GetCloud(1)->GetChildList().front()->GetPosition().x, 6);
}

TEST_F(ThoughtBubbleTest, ServedCloudFadesOutAndTheOthersSlideForwardAtMostTheStep) {
    ShowItems(3);
    Run(16);
    // Advance answers true here because items still wait behind the front one.
    EXPECT_TRUE(bubble->Advance());
    TVec2 before = CloudAt(2);
    Frame(bubble, 16);
    // 5 x 16 / 200 per axis and frame.
    EXPECT_NEAR(CloudAt(2).x - before.x, 0.4f, 1e-5);
    EXPECT_NEAR(CloudAt(2).y - before.y, 0.4f, 1e-5);
    // 400 ms outlasts the 200 ms fade and slide, so the served cloud is gone and the others rest
    // on their new places.
    Run(400);
    // Indices are not renumbered: slot 0 stays empty and the second cloud is still read as 1, now
    // at the front place (0, 0).
    EXPECT_EQ(bubble->GetCloud(0), nullptr);
    EXPECT_EQ(bubble->GetShownCount(), 2);
    EXPECT_EQ(bubble->GetChildList().size(), 2u);
    EXPECT_FLOAT_EQ(CloudAt(1).x, 0);
    EXPECT_FLOAT_EQ(CloudAt(1).y, 0);
    EXPECT_FLOAT_EQ(CloudAt(2).x, -5);
    EXPECT_FLOAT_EQ(CloudAt(2).y, -5);
}

// A slope under 1 sets the clouds further across than up: each axis is
// placed and slides by its own step, so a cloud comes to rest on both at
// once.
TEST_F(ThoughtBubbleTest, ASlopeUnderOnePlacesAndSlidesTheCloudsAcrossMoreThanUp) {
    // Both values are set before the items are shown, since Show places the clouds at once.
    SetValue("thought_offset", 40);
    SetValue("thought_slope", 0.1f);
    ShowItems(3);
    // Each step is 40 across and 40 x 0.1 = 4 up.
    const TVec2 placed[] = {TVec2(0, 0), TVec2(-40, -4), TVec2(-80, -8)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(CloudAt(i).x, placed[i].x);
        EXPECT_FLOAT_EQ(CloudAt(i).y, placed[i].y);
    }
    Run(16);
    EXPECT_TRUE(bubble->Advance());
    TVec2 before = CloudAt(2);
    Frame(bubble, 16);
    // 40 x 16 / 200 across and 4 x 16 / 200 up in the frame.
    EXPECT_NEAR(CloudAt(2).x - before.x, 3.2f, 1e-4);
    EXPECT_NEAR(CloudAt(2).y - before.y, 0.32f, 1e-4);
    Run(400);
    EXPECT_FLOAT_EQ(CloudAt(2).x, -40);
    EXPECT_FLOAT_EQ(CloudAt(2).y, -4);
}

TEST_F(ThoughtBubbleTest, WaitingCloudsTintTowardsBlackOrRedAndTheCurrentOneClears) {
    bubble->Show(Item("a"), "chocolate", true);
    bubble->Show(Item("b"), "chocolate", true);
    bubble->Show(Item("c"), "chocolate", false);
    // The front cloud carries no tint.
    EXPECT_EQ(bubble->GetTint(0), nullptr);
    EXPECT_FALSE(bubble->IsUnavailable(1));
    EXPECT_TRUE(bubble->IsUnavailable(2));
    EXPECT_EQ(bubble->GetCloud(1)->GetDrawState().color, TColor4f(1, 1, 1, 1));
    // An unavailable item's cloud is coloured (1, 0.75, 0.75) as soon as it is shown, before any
    // tint.
    EXPECT_EQ(bubble->GetCloud(2)->GetDrawState().color, TColor4f(1.0f, 0.75f, 0.75f, 1.0f));

    // The level of the tint shows in the drawn colour: towards black for an
    // available item, towards red for an unavailable one.
    Run(16);
    Run(400);
    // After the fades, the cloud one place behind the front has level 0.4, the thought_tint value,
    // and the cloud two places behind has 0.4 x √2, about 0.566.
    ASSERT_NE(bubble->GetTint(2), nullptr);
    EXPECT_NEAR(bubble->GetTint(1)->GetLevel(), 0.4f, 1e-5);
    EXPECT_NEAR(bubble->GetTint(2)->GetLevel(), 0.4f * std::sqrt(2.0f), 1e-5);
    std::vector<TColor4f> drawn;
    auto tint1 = bubble->GetTint(1);
    tint1->BeginImage(bubble->GetCloud(1), Identity(), 0);
    drawn.push_back(bubble->GetCloud(1)->GetDrawState().color);
    tint1->EndImage(bubble->GetCloud(1), Identity(), 0);
    auto tint2 = bubble->GetTint(2);
    tint2->BeginImage(bubble->GetCloud(2), Identity(), 0);
    drawn.push_back(bubble->GetCloud(2)->GetDrawState().color);
    tint2->EndImage(bubble->GetCloud(2), Identity(), 0);
    // Between BeginImage and EndImage the available cloud's white is darkened to 1 - 0.4 = 0.6,
    // while the unavailable cloud keeps full red and its green falls below half of 0.75.
    EXPECT_NEAR(drawn[0].r, 0.6f, 1e-5);
    EXPECT_NEAR(drawn[0].g, 0.6f, 1e-5);
    EXPECT_NEAR(drawn[1].r, 1.0f, 1e-5);
    EXPECT_LT(drawn[1].g, 0.75f * 0.5f);
    // The red stays after the tint.
    EXPECT_EQ(bubble->GetCloud(2)->GetDrawState().color, TColor4f(1.0f, 0.75f, 0.75f, 1.0f));

    // After Advance the second cloud becomes the front: its tint is dropped and reports done, and
    // the third cloud, now one place behind, eases from about 0.566 back to 0.4, so one frame in
    // its level lies between the two.
    bubble->Advance();
    Frame(bubble, 16);
    EXPECT_EQ(bubble->GetTint(1), nullptr);
    EXPECT_TRUE(tint1->IsDone());
    EXPECT_NEAR(tint2->GetLevel(), 0.4f, 0.4f * std::sqrt(2.0f) - 0.4f);
    Run(400);
    EXPECT_NEAR(tint2->GetLevel(), 0.4f, 1e-5);
}

// Moods 0, 1 and 7 all show "happy", 2 to 5 map to content, neutral, annoyed and angry in turn,
// and every cloud takes the same state.
TEST_F(ThoughtBubbleTest, MoodsShowAsCloudStates) {
    ShowItems(2);
    struct Case {
        int mood;
        const char* state;
    };
    for (const Case& c : {Case{1, "happy"}, Case{7, "happy"}, Case{0, "happy"}, Case{2, "content"}, Case{3, "neutral"},
                          Case{4, "annoyed"}, Case{5, "angry"}}) {
        SCOPED_TRACE(c.mood);
        bubble->SetMood(c.mood);
        EXPECT_STREQ(bubble->GetCloud(0)->GetCurrentState().c_str(), c.state);
        EXPECT_STREQ(bubble->GetCloud(1)->GetCurrentState().c_str(), c.state);
    }
}

// A bubble with no items answers false; with two items the first Advance answers true and the
// second false, and Clear zeroes every count and removes all clouds.
TEST_F(ThoughtBubbleTest, AdvanceAnswersWhetherItemsWait) {
    EXPECT_FALSE(bubble->Advance());
    bubble->Clear();
    ShowItems(2);
    EXPECT_TRUE(bubble->Advance());
    EXPECT_FALSE(bubble->Advance());
    bubble->Clear();
    EXPECT_EQ(bubble->GetItemCount(), 0);
    EXPECT_EQ(bubble->GetShownCount(), 0);
    EXPECT_EQ(bubble->GetServedCount(), 0);
    EXPECT_TRUE(bubble->GetChildList().empty());
    EXPECT_FALSE(bubble->Advance());
}

// A negative offset once slid its clouds away for ever; they now reach the
// places that the offset gives.
TEST_F(ThoughtBubbleTest, ANegativeOffsetStillConverges) {
    SetValue("thought_offset", -5);
    ShowItems(3);
    // A negative offset places the third cloud at -(-5) x 2 = 10, ahead of the front instead of
    // behind it.
    EXPECT_FLOAT_EQ(CloudAt(2).x, 10);
    bubble->Advance();
    Run(600);
    // After Advance and 600 ms each cloud rests one step of -5 nearer the front: cloud 1 at 0 and
    // cloud 2 at (5, 5).
    EXPECT_FLOAT_EQ(CloudAt(1).x, 0);
    EXPECT_FLOAT_EQ(CloudAt(2).x, 5);
    EXPECT_FLOAT_EQ(CloudAt(2).y, 5);
}

// A transition time of 0 once divided by zero in the slide.
TEST_F(ThoughtBubbleTest, NoTransitionTimePutsCloudsOnTheirPlaces) {
    // With no transition time a single 16 ms frame lands every cloud on its final place.
    SetValue("transition_time", 0);
    ShowItems(3);
    bubble->Advance();
    Frame(bubble, 16);
    EXPECT_FLOAT_EQ(CloudAt(1).x, 0);
    EXPECT_FLOAT_EQ(CloudAt(1).y, 0);
    EXPECT_FLOAT_EQ(CloudAt(2).x, -5);
    EXPECT_FLOAT_EQ(CloudAt(2).y, -5);
}

// This bubble is never loaded, so it has no cloud art and no manager: the item is counted but gets
// neither a cloud nor an owner, Advance answers false, and Update is only required to return.
TEST_F(ThoughtBubbleTest, WithoutCloudArtItemsAreCountedButNotShown) {
    auto bare = VThoughtBubble::Create();
    auto item = Item("x");
    bare->Show(item, "menu", true);
    EXPECT_EQ(bare->GetItemCount(), 1);
    EXPECT_EQ(bare->GetCloud(0), nullptr);
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_FALSE(bare->Advance());
    bare->Update(false);
}

}  // namespace
