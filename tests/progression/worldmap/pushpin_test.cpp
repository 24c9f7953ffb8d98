/*
 * Checks how a world-map push pin builds its level globes from the description and drives them
 * from the player's progress. Each test opens a map script through the fixture, sets progress
 * through the level and value managers, then looks up pins by key. Time moves either for the whole
 * map with RunFor or for one pin with Step, which advances the fake clock and calls Update once,
 * so the state checks depend on the exact milliseconds given. The observed outputs are each
 * globe's look, visibility, disabled and mouse flags, and its glow, alpha and hover effects.
 */
#include "game/progression/worldmap/pushpin.h"

#include <gtest/gtest.h>

#include <string>

#include "game/objects/tiledobject.h"
#include "game/sprites/gloweffect.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/textsprite.h"
#include "tests/progression/worldmap/worldmaptesting.h"

namespace {

class PushPinTest : public WorldMapFixture {};

// The globe level is baseLevel plus id: globe_4 under baseLevel 11 becomes 15, and GLOBE_0 becomes
// 11, so the prefix matches regardless of case. globe_5 is not a table and "other" is not a globe
// entry, so neither yields a level; "other" would otherwise have given 18.
TEST_F(PushPinTest, GlobesComeFromGlobeTablesNamedAndPlacedByTheirLevel) {
    VWorldMap* map = Open("pins = { pin = { baseLevel = 11, globes = { globe_4 = { id = 4, x = 167, y = 325 },"
                          " GLOBE_0 = { id = 0 }, globe_5 = 'no table', other = { id = 7 } } } }");
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VPushPin> pin = PinOf(map, "pin");
    ASSERT_NE(pin, nullptr);
    std::string levels;
    // GetGlobes iterates in ascending level order, so the expected string also checks that order.
    for (const auto& [level, globe] : pin->GetGlobes()) levels += std::to_string(level) + " ";
    EXPECT_EQ(levels, "11 15 ");
    std::shared_ptr<VButton> globe = pin->GetGlobe(15);
    EXPECT_STREQ(globe->GetName().c_str(), "level_btn_15");
    EXPECT_EQ(globe->GetPosition(), TVec2(100, 200));
    ASSERT_NE(globe->GetLabel(), nullptr);
    EXPECT_STREQ(globe->GetLabel()->GetText().c_str(), "15");
    EXPECT_STREQ(pin->GetGlobe(11)->GetName().c_str(), "level_btn_11");
    EXPECT_EQ(globe->GetOwner(), pin);
}

// With no progress, pins based at 0 and 1 show and the pin based at 11 stays hidden; d (base -1)
// is covered by the existing comment.
TEST_F(PushPinTest, AtTheStartOnlyTheFirstLocationsPinsShowAndLevelOneIsTheOneToPlay) {
    VWorldMap* map = Open("pins = { a = Pin(0, 0), b = Pin(1, 100), c = Pin(11, 200), d = Pin(-1, 300) }");
    EXPECT_TRUE(PinOf(map, "a")->IsVisible());
    EXPECT_TRUE(PinOf(map, "b")->IsVisible());
    EXPECT_FALSE(PinOf(map, "c")->IsVisible());
    // Against an unsigned base the level before the first lies far ahead.
    EXPECT_FALSE(PinOf(map, "d")->IsVisible());

    std::shared_ptr<VPushPin> first = PinOf(map, "b");
    // The pin is closed, so every globe is hidden. Level 1 alone is enabled and marked current;
    // the rest are locked with the "none" look.
    for (const auto& [level, globe] : first->GetGlobes()) {
        SCOPED_TRACE(level);
        EXPECT_EQ(LookOf(*globe), level == 1 ? "current" : "none");
        EXPECT_EQ(globe->IsDisabled(), level != 1);
        EXPECT_FALSE(globe->IsVisible());
    }
    EXPECT_EQ(first->GetCurrentGlobe(), first->GetGlobe(1));
    // A closed pin carries a hover glow; the open-pin test shows opening removes it.
    EXPECT_NE(first->GetHoverGlow(), nullptr);
}

TEST_F(PushPinTest, GlobesFollowEachLevelsResult) {
    // Highest complete is 13 and levels 2 and 12 are mastered. Within pin2 (levels 11 to 20) this
    // gives 11 and 13 cleared, 12 mastered, 14 current, and 15 and above locked, with no hover
    // glow on them.
    Progress(13, {2, 12});
    VWorldMap* map = OpenTwo();
    std::shared_ptr<VPushPin> second = PinOf(map, "pin2_namche");
    struct Case {
        int level;
        const char* look;
        bool disabled;
        bool hoverable;
    } cases[] = {
        {11, "cleared", false, true},  {12, "mastered", false, true}, {13, "cleared", false, true},
        {14, "current", false, true},  {15, "none", true, false},     {20, "none", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::shared_ptr<VButton> globe = second->GetGlobe(c.level);
        EXPECT_EQ(LookOf(*globe), c.look);
        EXPECT_EQ(globe->IsDisabled(), c.disabled);
        EXPECT_EQ(globe->CountEffectsOf<VHoverGlow>(), c.hoverable ? 1 : 0);
    }
    EXPECT_EQ(second->GetCurrentGlobe(), second->GetGlobe(14));
    EXPECT_TRUE(second->IsVisible());
    // A level cleared again after a reset keeps one glow, not two.
    second->Reset();
    EXPECT_EQ(second->GetGlobe(11)->CountEffectsOf<VHoverGlow>(), 1);
    // Level 14 lies outside pin1's range of levels 1 to 10, so that pin has no current globe.
    EXPECT_EQ(PinOf(map, "pin1_grytviken")->GetCurrentGlobe(), nullptr);
}

TEST_F(PushPinTest, ANewLocationsPinWaitsForThePathWhileTheTransitionIsDue) {
    // Level 11 is the new location's first level. While do_map_transition is 1, its pin stays
    // hidden so the path can reveal it.
    Progress(10);
    Levels()->SetCurrentLevel(11);
    Values()->SetValue("do_map_transition", 1, false);
    VWorldMap* map = OpenTwo();
    EXPECT_FALSE(PinOf(map, "pin2_namche")->IsVisible());
    EXPECT_TRUE(PinOf(map, "pin1_grytviken")->IsVisible());

    Values()->SetValue("do_map_transition", 0, false);
    // Reset re-reads the flag, so the pin shows once the transition is no longer due.
    PinOf(map, "pin2_namche")->Reset();
    EXPECT_TRUE(PinOf(map, "pin2_namche")->IsVisible());
}

TEST_F(PushPinTest, OpeningOnePinClosesTheOtherAndTheArtMovesOutAndHome) {
    Progress(10);
    VWorldMap* map = OpenTwo();
    std::shared_ptr<VPushPin> first = PinOf(map, "pin1_grytviken");
    std::shared_ptr<VPushPin> second = PinOf(map, "pin2_namche");
    std::shared_ptr<VObject> head = first->GetChildObject("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(first->GetHomePositions().at("head"), TVec2(5, 6));

    first->OnClick();
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first->GetHoverGlow(), nullptr);
    // After 800 ms the head child sits at its home (5, 6) plus the pin's move (0, -40).
    RunFor(800);
    EXPECT_EQ(head->GetPosition(), TVec2(5, -34));

    // Only one pin is open at a time: opening the second closes the first, restores its hover glow
    // and slides its art back within 400 ms.
    second->OnClick();
    EXPECT_TRUE(second->IsOpen());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_NE(first->GetHoverGlow(), nullptr);
    RunFor(400);
    EXPECT_EQ(head->GetPosition(), TVec2(5, 6));
    EXPECT_EQ(first->GetPinState(), VPushPin::kClosed);
}

TEST_F(PushPinTest, AClickWhileThePinMovesIsIgnored) {
    VWorldMap* map = OpenTwo();
    std::shared_ptr<VPushPin> pin = PinOf(map, "pin1_grytviken");
    pin->OnClick();
    // Two zero-length updates take the pin from its click to kRevealing without revealing any
    // globe.
    Step(*pin, 0);
    Step(*pin, 0);
    ASSERT_EQ(pin->GetPinState(), VPushPin::kRevealing);
    pin->OnClick();
    EXPECT_TRUE(pin->IsOpen());
}

TEST_F(PushPinTest, GlobesAppearOneEvery25MsAndCleanOnesPulseTwoBehind) {
    // Levels 1 to 4 are passed, with 2 mastered, so level 5 is the one to play.
    Progress(4, {2});
    VWorldMap* map = OpenTwo();
    std::shared_ptr<VPushPin> pin = PinOf(map, "pin1_grytviken");
    pin->SetOpen(true);
    Step(*pin, 16);
    Step(*pin, 16);
    ASSERT_EQ(pin->GetPinState(), VPushPin::kRevealing);
    auto shown = [&] {
        int count = 0;
        for (const auto& [level, globe] : pin->GetGlobes()) count += globe->IsVisible() ? 1 : 0;
        return count;
    };
    // The first globe appears only once 25 ms have passed since revealing began: at 24 ms none
    // shows, and at 25 one does.
    Step(*pin, 24);
    EXPECT_EQ(shown(), 0);
    Step(*pin, 1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(pin->GetGlobe(1)->CountEffectsOf<VAlphaEffect>(), 1);
    // A globe takes the pointer as it shows; the ones still to come do not.
    EXPECT_TRUE(pin->GetGlobe(1)->IsMouseEnabled());
    EXPECT_FALSE(pin->GetGlobe(2)->IsMouseEnabled());
    Step(*pin, 25);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(pin->GetGlobe(1)->CountEffectsOf<VGlowEffect>(), 0);
    // Revealing level 3 pulses level 1, two behind.
    Step(*pin, 25);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(pin->GetGlobe(1)->CountEffectsOf<VGlowEffect>(), 1);
    // The loop runs eight steps although only seven globes remain, so the last step reveals
    // nothing. The pin still reports kRevealing, and the next 25 ms step opens it.
    for (int level = 4; level <= 11; ++level) Step(*pin, 25);
    EXPECT_EQ(shown(), 10);
    struct Case {
        int level;
        int glows;
    } cases[] = {{1, 1}, {2, 1}, {4, 1}, {5, 0}, {6, 0}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(pin->GetGlobe(c.level)->CountEffectsOf<VGlowEffect>(), c.glows);
    }
    ASSERT_EQ(pin->GetPinState(), VPushPin::kRevealing);
    Step(*pin, 25);
    EXPECT_EQ(pin->GetPinState(), VPushPin::kOpen);
    EXPECT_TRUE(pin->GetGlobe(10)->IsMouseEnabled());
    // The level to play glows on without end.
    EXPECT_EQ(pin->GetGlobe(5)->CountEffectsOf<VGlowEffect>(), 1);

    pin->SetOpen(false);
    // One 16 ms step into closing hides every globe and drops the current globe's endless glow. A
    // second step finishes closing.
    Step(*pin, 16);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(pin->GetGlobe(5)->CountEffectsOf<VGlowEffect>(), 0);
    EXPECT_EQ(pin->GetPinState(), VPushPin::kClosing);
    Step(*pin, 16);
    EXPECT_EQ(pin->GetPinState(), VPushPin::kClosed);
}

TEST_F(PushPinTest, HoveringAPlayedGlobeShowsItsScoresAndLeavingFadesThemLate) {
    Progress(3);
    // Level 3 has a best score of 1234, and goals.xml gives it a goal of 900 and a mastery of
    // 1400. Those three numbers are what the hover box must show.
    Levels()->SetBestScore(3, 1234);
    VWorldMap* map = OpenTwo();
    std::shared_ptr<VPushPin> pin = PinOf(map, "pin1_grytviken");
    std::shared_ptr<VTiledObject> box = pin->GetBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsVisible());
    // Listeners take effect at the globes' next update.
    RunFor(16);

    std::shared_ptr<VButton> globe = pin->GetGlobe(3);
    globe->SendEvent(VSprite::kEventEnter, TPoint(0, 0), globe->GetDrawState(), -1);
    RunFor(16);
    EXPECT_TRUE(box->IsVisible());
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"level", "Level  3"}, {"best", "$1234"}, {"goal", "$900"}, {"mastery", "$1400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(box->GetTextSprite(c.text), nullptr);
        EXPECT_STREQ(box->GetTextSprite(c.text)->GetText().c_str(), c.shown);
    }
    globe->SendEvent(VSprite::kEventLeave, TPoint(0, 0), globe->GetDrawState(), -1);
    // The box holds full alpha for the first 400 ms after the pointer leaves and fades only later.
    RunFor(400);
    EXPECT_FLOAT_EQ(box->GetAlpha(), 1.0f);
    RunFor(400);
    EXPECT_LT(box->GetAlpha(), 1.0f);

    // A locked globe says nothing.
    std::shared_ptr<VButton> locked = pin->GetGlobe(7);
    // The level text is emptied first, so any write by the locked globe would show up as a change.
    box->GetTextSprite("level")->SetText("");
    locked->SendEvent(VSprite::kEventEnter, TPoint(0, 0), locked->GetDrawState(), -1);
    RunFor(16);
    EXPECT_STREQ(box->GetTextSprite("level")->GetText().c_str(), "");
}

TEST_F(PushPinTest, InEndlessModeAPinStartsItsLocationsFirstLevel) {
    // Game mode 2 is the mode in which a pin click starts its location's first level instead of
    // opening the pin.
    VGame::Get()->SetCurrentGameMode(2);
    VWorldMap* map = OpenTwo();
    int before = QueuedCommands();
    PinOf(map, "pin1_grytviken")->OnClick();
    RunFor(16);
    EXPECT_FALSE(PinOf(map, "pin1_grytviken")->IsOpen());
    EXPECT_EQ(Levels()->GetCurrentLevel(), 1);
    // Exactly one command is queued for the level start, and the pin stays closed.
    EXPECT_EQ(QueuedCommands(), before + 1);
    // A location not reached has its first globe locked.
    PinOf(map, "pin2_namche")->OnClick();
    RunFor(16);
    EXPECT_EQ(Levels()->GetCurrentLevel(), 1);
    EXPECT_EQ(QueuedCommands(), before + 1);
}

}  // namespace
