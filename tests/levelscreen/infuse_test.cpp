// The infuser: a whole cycle from a fresh bucket to an infusion that rides
// in the working top and returns to the machine, "unlock" freeing the
// station before the body stops, the user value and the saved count; art
// that never unlocks; a product that expires in the top; the visits that
// refuse a bucket with an ingredient and swap a fresh one for a finished
// infusion; owned infusions.
#include "game/machines/infuse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/scripting/script.h"
#include "game/machines/machinebutton.h"
#include "game/values/valuemanager.h"
#include "tests/levelscreen/workingmachinetesting.h"

namespace {

class InfuseTest : public WorkingMachineTest {
protected:
    void SetUp() override {
        WorkingMachineTest::SetUp();
        // The body runs 12 frames. The top calls unlock() between its opening and closing frames,
        // lazytop never calls it, and the door calls drop() after two frames. These callbacks
        // produce the events the cycle test records.
        Sheet("body", "function DoAnim() frames{1,2,3,4,5,6,6,6,6,6,6,6} end");
        Sheet("top", "function DoAnim() frames{1,2,3} unlock() frames{3,2,1} end");
        Sheet("lazytop", "function DoAnim() frames{1,2,3,3,2,1} end");
        Sheet("door", "function DoDoor() frames{1,2} drop() frames{3,3} end");
        // The infuser has three buttons with ids 0 to 2, plus still tops, animated body, working
        // top and door. "lazy" shares its assets and buttons but has only a body and the lazytop,
        // with no statics and no door.
        Define(R"(
            local function button(id) return { id = id, assets = { button = { anim = false, { file = "art/base.png" } } } } end
            local parts = { static_base = Still(), static_top = Still(), anim_base = Part("body"),
                            anim_top_working = Part("top"), anim_door = Part("door") }
            infuser = { name = "infuser", assets = { base = { anim = false, { file = "art/base.png" } } },
                        selections = { button1 = button(0), button2 = button(1), button3 = button(2) },
                        children = parts }
            lazy = { name = "lazy", assets = infuser.assets, selections = infuser.selections,
                     children = { anim_base = Part("body"), anim_top_working = Part("lazytop") } }
        )");
    }

    std::shared_ptr<VInfuse> Infuser(const char* global = "infuser") {
        // Station id 7, built with the three infusion upgrades listed. The owned-infusions test
        // passes an empty list instead and finds the machine hidden until a grant.
        return Working<VInfuse>(7, global, {"kInfusion1", "kInfusion2", "kInfusion3"});
    }

    // Makes a bucket icon of the given chocolate type from the fixture's vendor.
    std::shared_ptr<VChocolate> Bucket(int type = 1) { return vendor->MakeChocolateIcon(type, true); }

    // A finished infusion in the machine.
    std::shared_ptr<VCarriable> Infused(const std::shared_ptr<VInfuse>& machine) {
        // This helper returns a value, so it uses EXPECT: gtest's ASSERT macros can only be used
        // in functions returning void.
        EXPECT_TRUE(machine->PutItem(Bucket(0), 2, false));
        machine->Select(0);
        EXPECT_TRUE(machine->TryStartWork());
        RunToIdle(machine);
        return machine->GetItem();
    }

    // Reads a real value with 0 as the default, so a value never written reads as 0.
    static float Value(const char* name) { return VValueManager::Get()->GetReal(name, 0); }
};

TEST_F(InfuseTest, ACycleTurnsAFreshBucketIntoAnInfusionThatRidesInTheTop) {
    std::shared_ptr<VInfuse> machine = Infuser();
    std::shared_ptr<VObject> top = machine->GetChildObject("anim_top_working");
    std::shared_ptr<VChocolate> chocolate = Bucket(2);
    // The bucket goes in at layer 2 and button 1 is chosen. After starting, slot 3 holds option 1,
    // slot 2 holds option 2 and slot 0 is empty.
    ASSERT_TRUE(machine->PutItem(chocolate, 2, false));
    machine->Select(1);
    ASSERT_TRUE(machine->TryStartWork());
    EXPECT_EQ(Value("chocolates_made_this_level"), 1);
    ASSERT_NE(chocolate->GetSlot(3), nullptr);
    EXPECT_EQ(chocolate->GetSlot(3)->GetOption(), 1);
    EXPECT_EQ(chocolate->GetSlot(2)->GetOption(), 2);
    EXPECT_EQ(chocolate->GetSlot(0), nullptr);
    EXPECT_EQ(chocolate->GetShape(), 3);
    // While it works, the chocolate is hidden and owned by the working top. It moves back to the
    // machine only at the end.
    EXPECT_FALSE(chocolate->IsVisible());
    EXPECT_EQ(chocolate->GetOwner(), top);
    EXPECT_STREQ(chocolate->GetName().c_str(), "chocolate");
    std::shared_ptr<VSprite> bucket = machine->GetBucketSprite();
    ASSERT_NE(bucket, nullptr);
    EXPECT_STREQ(bucket->GetName().c_str(), "bucket");
    EXPECT_EQ(bucket->GetLayer(), 2);
    EXPECT_NE(machine->GetBucketIcon(), nullptr);
    EXPECT_TRUE(machine->GetChildObject("static_top")->IsVisible());
    // The user value is 1 when idle, 0 for the whole kWorking phase and 1 again once the phase
    // returns to 0.
    EXPECT_EQ(machine->GetUserValue(), 1);

    std::vector<std::string> events;
    size_t heard = 0;
    bool freedWhileWorking = false;
    // The loop steps up to 200 frames, stopping once the phase is 0. It records each sound once,
    // through the heard index into Sounds(). It also adds an "unlocked" marker on the first frame
    // that the station is free while the machine is still in kWorking.
    for (int frame = 0; frame < 200 && machine->GetPhase() != 0; ++frame) {
        Step(machine);
        std::vector<std::string> sounds = Sounds();
        for (; heard < sounds.size(); ++heard) events.push_back(sounds[heard]);
        if (machine->GetPhase() == VInfuse::kWorking) {
            EXPECT_EQ(machine->GetUserValue(), 0);
            EXPECT_EQ(chocolate->GetOwner(), top);
            if (!station->IsSuspended() && !freedWhileWorking) {
                freedWhileWorking = true;
                events.push_back("unlocked");
                EXPECT_TRUE(chocolate->IsVisible());
                // When the station is freed the infusion is already visible and the body is still
                // playing, so unlock() releases the station before the body stops.
                EXPECT_TRUE(machine->GetChildObject("anim_base")->IsPlaying(-1));
            }
        }
    }
    // The door sound, played by drop(), comes before the unlock marker. So the station is freed
    // after the door drops and before the cycle ends.
    EXPECT_EQ(events, (std::vector<std::string>{"infusion_machine", "barrel_trap_door", "unlocked"}));
    EXPECT_EQ(machine->GetPhase(), 0);
    EXPECT_EQ(machine->GetUserValue(), 1);
    EXPECT_EQ(chocolate->GetOwner(), machine);
    EXPECT_TRUE(chocolate->IsVisible());
    EXPECT_EQ(machine->GetItem(), chocolate);
    EXPECT_TRUE(machine->IsProcessed());
    EXPECT_EQ(Value("num_infusions"), 1);
    // By the end of the cycle the bucket sprite is gone, both from the machine's getter and from
    // its child list.
    EXPECT_EQ(machine->GetBucketSprite(), nullptr);
    EXPECT_EQ(std::count(machine->GetChildList().begin(), machine->GetChildList().end(), bucket), 0);
}

TEST_F(InfuseTest, ArtThatNeverUnlocksStillShowsTheInfusion) {
    // Because lazytop never calls unlock(), this checks that the end of the cycle alone shows the
    // chocolate, returns it to the machine and frees the station.
    std::shared_ptr<VInfuse> machine = Infuser("lazy");
    std::shared_ptr<VChocolate> chocolate = Bucket();
    ASSERT_TRUE(machine->PutItem(chocolate, 2, false));
    machine->Select(0);
    ASSERT_TRUE(machine->TryStartWork());
    RunToIdle(machine);
    EXPECT_EQ(machine->GetPhase(), 0);
    EXPECT_TRUE(chocolate->IsVisible());
    EXPECT_EQ(chocolate->GetOwner(), machine);
    EXPECT_FALSE(station->IsSuspended());
}

TEST_F(InfuseTest, AProductThatExpiresInTheTopLeavesTheScreen) {
    // A very high decay rate and no fade time make the product expire within a few frames of work.
    VValueManager::Get()->SetValue("chocolate_decay_rate", 1000.0f, false);
    VValueManager::Get()->SetValue("chocolate_fade_time", 0.0f, false);
    std::shared_ptr<VInfuse> machine = Infuser();
    std::shared_ptr<VObject> top = machine->GetChildObject("anim_top_working");
    std::shared_ptr<VChocolate> chocolate = Bucket();
    ASSERT_TRUE(machine->PutItem(chocolate, 2, false));
    machine->Select(0);
    ASSERT_TRUE(machine->TryStartWork());
    // Decay is switched on only after work starts, so the product expires while it rides in the
    // top.
    chocolate->SetDecaying(true);
    // The loop steps at most 10 frames and stops as soon as the machine has no item.
    for (int frame = 0; frame < 10 && machine->GetItem(); ++frame) Step(machine);
    EXPECT_EQ(machine->GetItem(), nullptr);
    EXPECT_EQ(chocolate->GetOwner(), nullptr);
    // The expired product is taken off the top's child list as well as out of the machine.
    EXPECT_EQ(std::count(top->GetChildList().begin(), top->GetChildList().end(), chocolate), 0);
    // The cycle still runs to the end without a product and frees the station.
    RunToIdle(machine);
    EXPECT_EQ(machine->GetPhase(), 0);
    EXPECT_FALSE(station->IsSuspended());
}

TEST_F(InfuseTest, ABucketWithAnIngredientIsRefusedAFreshOneSwapsWithTheInfusion) {
    std::shared_ptr<VInfuse> machine = Infuser();
    std::shared_ptr<VPlayer> player = Player();
    std::shared_ptr<VCarriable> infusion = Infused(machine);
    ASSERT_NE(infusion, nullptr);

    // Refused: the visit only hands the infusion over.
    std::shared_ptr<VChocolate> flavoured = Bucket();
    // Ingredient 1 makes this bucket one the machine refuses.
    flavoured->SetIngredient(1);
    ASSERT_TRUE(player->PickUp(flavoured));
    machine->Select(1);
    machine->Interact(player);
    // The visit only hands over the infusion: no work starts, the selection is cleared to -1 and
    // both hands end up full.
    EXPECT_EQ(machine->GetItem(), nullptr);
    EXPECT_FALSE(machine->IsBusy());
    EXPECT_EQ(machine->GetSelection(), -1);
    EXPECT_EQ(player->CountFreeHands(), 0);
    EXPECT_TRUE(player->GetLeftHand() == infusion || player->GetRightHand() == infusion);

    // A fresh bucket swaps with the next infusion at once.
    player = Player();
    machine = Infuser();
    infusion = Infused(machine);
    std::shared_ptr<VChocolate> fresh = Bucket(1);
    ASSERT_TRUE(player->PickUp(fresh));
    // Button 2 is chosen, so the fresh bucket gets option 2 in slot 3 and starts at once. The
    // infusion goes to the player's current hand.
    machine->Select(2);
    machine->Interact(player);
    EXPECT_EQ(machine->GetItem(), fresh);
    EXPECT_TRUE(machine->IsBusy());
    EXPECT_EQ(fresh->GetSlot(3)->GetOption(), 2);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), infusion);
}

TEST_F(InfuseTest, OwnedInfusionsShowTheirButtonsAndTheArtCallsBack) {
    // With an empty upgrade list nothing is owned, so the machine starts hidden.
    std::shared_ptr<VInfuse> machine = Working<VInfuse>(7, "infuser", {});
    EXPECT_FALSE(machine->IsVisible());
    Grant("kInfusion1", "station");
    machine->ApplyUpgrades();
    EXPECT_TRUE(machine->IsVisible());
    EXPECT_TRUE(machine->GetSelections().at("button1")->IsVisible());
    // After kInfusion1 is granted, button1 is shown but reports itself not available; button2
    // stays hidden.
    EXPECT_FALSE(machine->GetSelections().at("button1")->IsAvailable());
    EXPECT_FALSE(machine->GetSelections().at("button2")->IsVisible());

    ASSERT_TRUE(machine->PutItem(Bucket(), 2, false));
    machine->Select(0);
    ASSERT_TRUE(machine->TryStartWork());
    ASSERT_TRUE(station->IsSuspended());
    // Calling the top's unlock() directly frees the held station and shows the item without
    // stepping any frames. The script call is expected to return 0.
    EXPECT_EQ(machine->GetChildObject("anim_top_working")->GetScript()->DoLuaString("unlock()"), 0);
    EXPECT_FALSE(station->IsSuspended());
    EXPECT_TRUE(machine->GetItem()->IsVisible());
    // Calling drop() directly plays the door sound as the latest sound.
    EXPECT_EQ(machine->GetChildObject("anim_door")->GetScript()->DoLuaString("drop()"), 0);
    EXPECT_EQ(Sounds().back(), "barrel_trap_door");
}

}  // namespace
