// The drink and sauce machines: a level's first bottle, the refill on the
// gauge, one clink per fill, a changed refill time, a bottle falling due
// while the machine still holds itself, refill times of 0, the enabling
// rules and the hands a bottle needs.
#include "game/machines/drink.h"
#include "game/machines/sauce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/objects/carriable.h"
#include "game/values/valuemanager.h"
#include "game/machines/stationkind.h"
#include "tests/levelscreen/workingmachinetesting.h"

namespace {

// Fixture for the drink and sauce machines: each test builds one through Working from a Lua global
// and a list of owned upgrades, then drives it frame by frame with Step and reads its bottle,
// phase, refill time and gauge frame.
class BottleMachineTest : public WorkingMachineTest {
protected:
    void SetUp() override {
        WorkingMachineTest::SetUp();
        // These four sounds are the ones TheGaugeFillsOverTheRefillAndEachFillClinksOnce expects
        // Sounds() to report, once each and in this order.
        for (const char* name : {"sauce_arm_extend", "sauce_clink", "sauce_spray", "sauce_arm_retract"}) {
            WriteAsset(std::string("audio/sfx/") + name + ".ogg", MakeOgg(22050, 1, 2205));
        }
        // One drink and two sauce upgrades, so Working and Grant can name them; the second-sauce
        // test clears and reloads this catalogue for every case.
        WriteAsset("locations/test/bottles.xml",
                   "<upgrades><upgradetype type=\"station\"><upgrade name=\"kDrink1\"/><upgrade name=\"kSauce1\"/>"
                   "<upgrade name=\"kSauce3\"/></upgradetype></upgrades>");
        VUpgradeManager::Get()->LoadCatalogue("locations/test/bottles.xml");
        // Sequences for the parts Bottler's children name as top, spray and steam.
        ForwardAndBack("top");
        ForwardAndBack("spray");
        ForwardAndBack("steam");
        // The gauge: twelve frames, filled backward.
        WriteImage("anims/twelve.png", 192, 16);
        // GaugeFrame reads this part's current frame, which the refill tests expect to climb from
        // 0 to 11.
        Sequence("anims/", "fill", "twelve.png", 12, "function Reverse() frames{3,2,1} end");
        // The dispenser reaches frame 23 on its way out.
        WriteImage("anims/long.png", 384, 16);
        Sequence("anims/", "dispenser", "long.png", 24, "function DoAnim() frames{23,24} end");
        // Every machine gets a bottle child that starts hidden; dry is a drink machine with that
        // child removed, and sauce2 is the second sauce machine whose showing depends on the owned
        // upgrades.
        Define(R"(
            function Bottler(name)
                return { name = name, assets = { base = { anim = false, { file = "art/base.png" } } },
                         children = { anim_fill = Part("fill"), static_fill = Part("fill"),
                                      anim_dispenser = Part("dispenser"), static_dispenser = Still(),
                                      anim_top = Part("top"), static_top = Part("dispenser"),
                                      anim_spray = Part("spray"), anim_fill_steam = Part("steam"),
                                      bottle = { visible = false, assets = { look = { anim = false,
                                                                                      { file = "art/base.png" } } } } } }
            end
            drink = Bottler("machine_drink")
            sauce = Bottler("machine_sauce")
            sauce2 = Bottler("machine_sauce_2")
            dry = Bottler("machine_drink")
            dry.children.bottle = nil
        )");
    }


    // A drink station that owns kDrink1, built from the given Lua global.
    std::shared_ptr<VDrink> Drink(const char* global = "drink") {
        return Working<VDrink>(kDrinkStation, global, {"kDrink1"});
    }

    // Steps until the machine has a bottle standing and is idle again; the
    // frames it took, or -1 after 10 s.
    int UntilBottleStands(const std::shared_ptr<VMachine>& machine, const std::shared_ptr<VBottleMachine>& bottler) {
        // 625 frames of 16 ms make the 10 s limit. A bottle counts as standing only once it
        // exists, is visible and the phase is back to 0.
        for (int frame = 1; frame <= 625; ++frame) {
            Step(machine);
            if (bottler->GetBottle() && bottler->GetBottle()->IsVisible() && bottler->GetPhase() == 0) return frame;
        }
        return -1;
    }

    int GaugeFrame(const VMachine& machine) { return machine.GetChildObject("anim_fill")->GetCurrentFrame(); }
};

using DrinkTest = BottleMachineTest;
using SauceTest = BottleMachineTest;

TEST_F(DrinkTest, ALevelStartsWithABottleNamedForTheCustomersAndTakingItStartsTheRefill) {
    struct Case {
        int kind;
        const char* global;
        const char* upgrade;
        const char* item;
    } cases[] = {{kDrinkStation, "drink", "kDrink1", "drink"}, {kSauceStation, "sauce", "kSauce1", "sauce"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The same checks run for the drink and the sauce machine, whose bottle takes the case's
        // item name.
        auto machine = Working<VBottleMachine>(c.kind, c.global, {c.upgrade});
        ASSERT_NE(machine, nullptr);
        EXPECT_TRUE(machine->IsVisible());
        std::shared_ptr<VCarriable> bottle = machine->GetBottle();
        ASSERT_NE(bottle, nullptr);
        EXPECT_TRUE(bottle->IsVisible());
        EXPECT_STREQ(bottle->GetName().c_str(), c.item);
        EXPECT_EQ(bottle->GetOwner(), machine);
        EXPECT_EQ(machine->GetPhase(), 0);

        std::shared_ptr<VPlayer> player = Player();
        // Taking the bottle with empty hands starts the refill, and the animated gauge replaces
        // the static one.
        machine->Interact(player);
        EXPECT_EQ(machine->GetBottle(), nullptr);
        EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), bottle);
        EXPECT_GT(machine->GetRefillLeft(), 0);
        EXPECT_TRUE(machine->GetChildObject("anim_fill")->IsVisible());
        EXPECT_FALSE(machine->GetChildObject("static_fill")->IsVisible());
    }
}

TEST_F(DrinkTest, TheGaugeFillsOverTheRefillAndEachFillClinksOnce) {
    // 1600 ms is a hundred frames of 16 ms.
    VValueManager::Get()->SetValue("drink_cooldown", 1600, false);
    std::shared_ptr<VDrink> drink = Drink();
    drink->Interact(Player());
    std::vector<int> gauge;
    // The 200-frame cap stops the loop if the refill never reaches 0.
    while (drink->GetRefillLeft() > 0 && gauge.size() < 200) {
        Step(drink);
        gauge.push_back(GaugeFrame(*drink));
    }
    // The first frame counts no time, then a hundred 16 ms frames; the
    // gauge climbs through all twelve frames.
    EXPECT_EQ(gauge.size(), 101u);
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
    EXPECT_EQ(gauge.front(), 0);
    // The entry before the last shows frame 11, the gauge's twelfth and final frame.
    EXPECT_EQ(gauge[gauge.size() - 2], 11);
    // Once the refill runs out the machine enters phase 1 and the station stays suspended while
    // the bottle is filled.
    EXPECT_EQ(drink->GetPhase(), 1);
    EXPECT_TRUE(station->IsSuspended());

    // Filling the bottle plays each sound once and releases the station again.
    ASSERT_GT(UntilBottleStands(drink, drink), 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sauce_arm_extend", "sauce_clink", "sauce_spray",
                                                  "sauce_arm_retract"}));
    EXPECT_FALSE(station->IsSuspended());
    EXPECT_EQ(drink->GetChildObject("static_top")->GetCurrentFrame(), 28);
}

TEST_F(DrinkTest, AChangedRefillTimeKeepsTheFractionDone) {
    VValueManager::Get()->SetValue("drink_cooldown", 1600, false);
    std::shared_ptr<VDrink> drink = Drink();
    drink->Interact(Player());
    // The first step counts no time, so 24 steps of 16 ms leave 1600 - 384 = 1216 ms.
    for (int frame = 0; frame < 25; ++frame) Step(drink);
    // The first frame counts no time.
    EXPECT_EQ(drink->GetRefillLeft(), 1216);
    VValueManager::Get()->SetValue("drink_cooldown", 3200, false);
    Step(drink);
    // A quarter done stays a quarter done: 1200 of 1600 left become 2400.
    EXPECT_EQ(drink->GetRefillLeft(), 2400);
    // A quarter of twelve gauge frames is frame 3.
    EXPECT_EQ(GaugeFrame(*drink), 3);
}

TEST_F(DrinkTest, ABottleFallingDueWhileTheArmReturnsIsFilledOnceTheMachineIsFree) {
    // Refill times below a millisecond count as one.
    for (float cooldown : {0.0f, 1.0f}) {
        SCOPED_TRACE(cooldown);
        VValueManager::Get()->SetValue("drink_cooldown", cooldown, false);
        std::shared_ptr<VDrink> drink = Drink();
        drink->Interact(Player());
        ASSERT_GT(UntilBottleStands(drink, drink), 0);
        std::shared_ptr<VPlayer> player = Player();
        // The bottle shows as the arm comes back; take it then.
        drink->Interact(player);
        ASSERT_EQ(drink->GetBottle(), nullptr);
        drink->Interact(player);
        while (drink->GetPhase() == 0 || drink->GetBottle() != nullptr) {
            Step(drink);
            if (drink->GetBottle() && drink->GetBottle()->IsVisible()) break;
        }
        // The next bottle must show while the arm is still returning, with the machine still
        // suspended.
        ASSERT_EQ(drink->GetPhase(), VBottleMachine::kArmBack);
        ASSERT_TRUE(drink->IsSuspended());
        // Both hands are emptied so the next Interact can take this bottle.
        player->TakeItemFromHand(VPlayer::kLeftHand);
        player->TakeItemFromHand(VPlayer::kRightHand);
        drink->Interact(player);
        ASSERT_EQ(drink->GetBottle(), nullptr);
        // With the bottle taken, the next step keeps the machine suspended and the refill goes on
        // until another bottle stands.
        Step(drink);
        EXPECT_TRUE(drink->IsSuspended());
        EXPECT_GT(UntilBottleStands(drink, drink), 0);
    }
}

// With no bottle child the machine never leaves phase 0, never suspends the station and plays
// nothing, even with a 100 ms refill.
TEST_F(DrinkTest, WithoutABottlePartTheMachineNeverWorks) {
    VValueManager::Get()->SetValue("drink_cooldown", 100, false);
    std::shared_ptr<VDrink> drink = Drink("dry");
    EXPECT_EQ(drink->GetBottle(), nullptr);
    for (int frame = 0; frame < 50; ++frame) Step(drink);
    EXPECT_EQ(drink->GetPhase(), 0);
    EXPECT_FALSE(station->IsSuspended());
    EXPECT_TRUE(Sounds().empty());
}

// sauce2 shows only with kSauce3 and without kDrink1; sauce shows with kSauce1 whether or not
// kDrink1 is owned, but not with kSauce3 alone.
TEST_F(SauceTest, TheSecondSauceMachineStandsOnlyWhereNoDrinkMachineDoes) {
    struct Case {
        const char* global;
        std::vector<const char*> owned;
        bool shown;
    } cases[] = {
        {"sauce2", {"kSauce3"}, true},
        {"sauce2", {"kSauce3", "kDrink1"}, false},
        {"sauce2", {"kSauce1"}, false},
        {"sauce", {"kSauce1", "kDrink1"}, true},
        {"sauce", {"kSauce3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.global) + " " + std::to_string(c.owned.size()));
        // Clearing and reloading keeps one case's granted upgrades from reaching the next case.
        VUpgradeManager::Get()->Clear();
        VUpgradeManager::Get()->LoadCatalogue("locations/test/bottles.xml");
        for (const char* upgrade : c.owned) Grant(upgrade, "station");
        auto sauce = Working<VSauce>(kSauceStation, c.global, {});
        // Visibility, enabling and having a bottle all follow the same rule.
        EXPECT_EQ(sauce->IsVisible(), c.shown);
        EXPECT_EQ(sauce->IsEnabled(), c.shown);
        EXPECT_EQ(sauce->GetBottle() != nullptr, c.shown);
    }
}

TEST_F(SauceTest, ASauceBottleNeedsOneFreeHandWhateverItsHandCount) {
    for (int kind : {kSauceStation, kDrinkStation}) {
        SCOPED_TRACE(kind);
        auto machine = Working<VBottleMachine>(kind, kind == kSauceStation ? "sauce" : "drink",
                                               {"kSauce1", "kDrink1"});
        // The bottle's kind is changed before the player holds one item and so has one free hand:
        // the sauce machine still hands the bottle over, while the drink machine keeps it.
        machine->GetBottle()->SetKind(2);
        std::shared_ptr<VPlayer> player = Player();
        player->PickUp(VCarriable::Create(1));
        ASSERT_EQ(player->CountFreeHands(), 1);
        machine->Interact(player);
        EXPECT_EQ(machine->GetBottle() == nullptr, kind == kSauceStation);
    }
}

}  // namespace
