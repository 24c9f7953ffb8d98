// The press: the shape layer and the counts of a whole cycle, the swap of a
// bucket for a finished chocolate (refused when the hands it leaves free
// could not take the chocolate), the art's "unlock" and "drop" calls, art
// that never stamps, calls after the press has gone, and stray calls on a
// press without parts, chocolate or layers.
#include "game/machines/press.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scripting/script.h"
#include "game/machines/machinebutton.h"
#include "tests/levelscreen/workingmachinetesting.h"

namespace {

// Fixture for press cycles. It defines frame scripts for each press part and three press
// descriptions. "press" has every part. "stubborn" has only a weight that never calls unlock() and
// the fill. "bare" has the buttons but no base art and no parts.
class PressTest : public WorkingMachineTest {
protected:
    void SetUp() override {
        // The base setup runs before any sheet or Lua table is defined, because the descriptions
        // below refer to them.
        WorkingMachineTest::SetUp();
        Sheet("base", "function DoAnim() frames{4} end");
        // DoDoor calls drop() between its frames, after frames 1 and 2 and before the two held
        // frames 3. The bucket therefore falls partway through the door's animation, not at its
        // end.
        Sheet("door", "function DoAnim() frames{1,2,3} end function DoDoor() frames{1,2} drop() frames{3,3} end");
        // Frame 6 (index 5) meets the mould.
        Sheet("weight", "function DoAnim() frames{1,2,3,4,5,6} unlock() frames{6,6,6,5,4,3,2,1} end "
                        "function Reverse() frames{6,5,4,3,2,1} end");
        // The weight rises and falls without ever calling unlock(), so a press built on this sheet
        // is never stamped by its art.
        Sheet("heavy", "function DoAnim() frames{1,2,3,4,5,6,5,4,3,2,1} end");
        ForwardAndBack("wheel");
        // The fill has one function per fill level. The cycle test expects DoAnim_2 to be named
        // while the press works and DoAnim_0 once it rests.
        Sheet("fill", "function DoAnim_0() frames{1,2} end function DoAnim_1() frames{3,4} end "
                      "function DoAnim_2() frames{5,6} end");
        // Each button(id) gives a selection with ids 0, 1 and 2. "stubborn" reuses the press's
        // assets and selections, so it differs from "press" only in its children.
        Define(R"(
            local function button(id)
                return { id = id, assets = { button = { anim = false, { file = "art/base.png" } } } }
            end
            press = { name = "press", assets = { base = { { file = "anims/base.xml", anim = true } } },
                      selections = { button1 = button(0), button2 = button(1), button3 = button(2) },
                      children = { static_door = Still(), static_largeweight = Still(), static_wheel = Still(),
                                   anim_door = Part("door"), anim_largeweight = Part("weight"),
                                   anim_wheel = Part("wheel"), anim_fill = Part("fill") } }
            stubborn = { name = "stubborn", assets = press.assets, selections = press.selections,
                         children = { anim_largeweight = Part("heavy"), anim_fill = Part("fill") } }
            bare = { name = "bare", selections = press.selections }
        )");
    }

    std::shared_ptr<VPress> Press(const char* global = "press") {
        // Builds the press with all three press options owned. The last test shows that with an
        // empty list the press stays disabled and hidden.
        return Working<VPress>(4, global, {"kPress1", "kPress2", "kPress3"});
    }

    // The mixer's product: a bucket of the chocolate type.
    std::shared_ptr<VChocolate> Bucket(int type = 1) { return vendor->MakeChocolateIcon(type, true); }

    // A value that was never set reads as 0.
    static float Value(const char* name) { return VValueManager::Get()->GetReal(name, 0); }
};

// Runs one full cycle for each of the three shapes, each time on a new press and a new bucket of
// type 2.
TEST_F(PressTest, ACycleShapesTheChocolateAndCountsBarsAndTruffles) {
    struct Case {
        int shape;
        float bars, truffles;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}};
    // Running expectation for chocolates_made_this_level. It is not reset between cases, so it
    // reads 1, 2 and then 3. The bar and truffle counts are compared per case as the table gives
    // them.
    float made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        std::shared_ptr<VPress> press = Press();
        std::shared_ptr<VChocolate> chocolate = Bucket(2);
        ASSERT_TRUE(press->PutItem(chocolate, 1, false));
        press->Select(c.shape);
        ASSERT_TRUE(press->TryStartWork());
        // The count rises as soon as work starts, before the cycle has run.
        EXPECT_EQ(Value("chocolates_made_this_level"), ++made);
        EXPECT_EQ(press->GetShape(), c.shape);
        EXPECT_STREQ(press->GetFillAnimation().c_str(), "DoAnim_2");
        ASSERT_NE(press->GetBucketSprite(), nullptr);
        EXPECT_STREQ(press->GetBucketSprite()->GetName().c_str(), "bucket");
        EXPECT_NE(press->GetBucketIcon(), nullptr);
        // The shape becomes the layer in slot 2, with bar type equal to the selected shape and
        // option 2.
        std::shared_ptr<VChocolateLayer> shape = chocolate->GetSlot(2);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetBarType(), c.shape);
        EXPECT_EQ(shape->GetOption(), 2);
        // While the press works, the chocolate is hidden and the "bucket" sprite stands in for it.
        EXPECT_FALSE(chocolate->IsVisible());
        // Once the press is idle, everything it set for the cycle is undone: phase 0, shape -1,
        // fill back to DoAnim_0, no bucket sprite, and the rest frame.
        RunToIdle(press);
        EXPECT_EQ(press->GetPhase(), 0);
        EXPECT_TRUE(chocolate->IsVisible());
        EXPECT_EQ(Value("num_bars"), c.bars);
        EXPECT_EQ(Value("num_truffles"), c.truffles);
        EXPECT_EQ(press->GetShape(), -1);
        EXPECT_STREQ(press->GetFillAnimation().c_str(), "DoAnim_0");
        EXPECT_EQ(press->GetBucketSprite(), nullptr);
        EXPECT_EQ(press->GetCurrentFrame(), VPress::kRestFrame);
    }
    EXPECT_EQ(Value("chocolates_made_this_level"), 3);
}

// Follows one cycle step by step. Each sound is recorded with the phase it was heard in and
// whether the station was still suspended.
TEST_F(PressTest, TheArtStampsFreesTheStationAndDropsTheBucketThroughTheDoor) {
    std::shared_ptr<VPress> press = Press();
    ASSERT_TRUE(press->PutItem(Bucket(), 1, false));
    press->Select(0);
    ASSERT_TRUE(press->TryStartWork());
    std::shared_ptr<VSprite> bucket = press->GetBucketSprite();
    std::shared_ptr<VCarriable> chocolate = press->GetItem();
    ASSERT_NE(bucket, nullptr);
    TVec2 start = bucket->GetPosition();

    std::vector<std::string> events;
    // Sounds() returns every sound so far, so this index marks how many of them have already been
    // logged.
    size_t heard = 0;
    int dropFrame = -1;
    float droppedBy = 0;
    bool pressed = false;
    // Stops when the press returns to phase 0, or after 200 steps if it never does.
    for (int frame = 0; frame < 200 && press->GetPhase() != 0; ++frame) {
        Step(press);
        std::vector<std::string> sounds = Sounds();
        for (; heard < sounds.size(); ++heard) {
            events.push_back(sounds[heard] + " in phase " + std::to_string(press->GetPhase()) +
                             (station->IsSuspended() ? " held" : " free"));
            // Remembers the step of the drop. The bucket's fall is measured and checked against
            // that step.
            if (sounds[heard] == "barrel_trap_door") dropFrame = frame;
        }
        // Whenever the press shows its pressed frame, the weight must be on its stamp frame at the
        // same moment.
        if (press->GetCurrentFrame() == VPress::kPressedFrame) {
            pressed = true;
            EXPECT_EQ(press->GetChildObject("anim_largeweight")->GetCurrentFrame(), VPress::kStampFrame);
        }
        // 200 ms after the move's first step, the frame after the drop.
        if (dropFrame >= 0 && frame == dropFrame + 14) droppedBy = bucket->GetPosition().y - start.y;
        // For the 13 steps after the trap-door sound, the bucket must stay visible while it falls.
        if (dropFrame >= 0 && frame < dropFrame + 13) {
            EXPECT_TRUE(bucket->IsVisible());
        }
    }
    // The door drops while the station is still held. The stamp, played by the weight's unlock()
    // call, comes in the same phase but with the station already free.
    EXPECT_EQ(events, (std::vector<std::string>{"barrel_trap_door in phase 2 held", "stamp in phase 2 free"}));
    EXPECT_TRUE(pressed);
    EXPECT_FLOAT_EQ(droppedBy, 46.0f);
    // At the end the bucket is gone, the chocolate is shown, and the fill is hidden.
    EXPECT_FALSE(bucket->IsVisible());
    EXPECT_TRUE(chocolate->IsVisible());
    EXPECT_FALSE(press->GetChildObject("anim_fill")->IsVisible());
}

// The "heavy" weight never calls unlock(). Even so, the cycle must end with the chocolate shown,
// the press idle and the station no longer suspended.
TEST_F(PressTest, ArtThatNeverStampsStillShowsTheChocolate) {
    std::shared_ptr<VPress> press = Press("stubborn");
    ASSERT_TRUE(press->PutItem(Bucket(), 1, false));
    press->Select(1);
    ASSERT_TRUE(press->TryStartWork());
    std::shared_ptr<VCarriable> chocolate = press->GetItem();
    RunToIdle(press);
    EXPECT_EQ(press->GetPhase(), 0);
    EXPECT_TRUE(chocolate->IsVisible());
    EXPECT_FALSE(press->IsBusy());
    EXPECT_FALSE(station->IsSuspended());
}

// Finishes a bar of shape 0, then tries to swap a new bucket for it. The swap is first refused and
// then accepted.
TEST_F(PressTest, ABucketIsSwappedForTheFinishedChocolateWhenTheHandsCanTakeIt) {
    std::shared_ptr<VPress> press = Press();
    std::shared_ptr<VPlayer> player = Player();
    ASSERT_TRUE(press->PutItem(Bucket(0), 1, false));
    press->Select(0);
    ASSERT_TRUE(press->TryStartWork());
    RunToIdle(press);
    std::shared_ptr<VCarriable> bar = press->GetItem();
    ASSERT_TRUE(press->IsProcessed());

    // Two-handed, the bar cannot go to a player who keeps a hand full.
    bar->SetKind(2);
    // Both hands are filled, one with the bucket and one with another item, so no hand is free for
    // the two-handed bar.
    std::shared_ptr<VChocolate> bucket = Bucket(1);
    std::shared_ptr<VCarriable> other = VCarriable::Create(1);
    ASSERT_TRUE(player->PickUp(bucket));
    ASSERT_TRUE(player->PickUp(other));
    press->Select(1);
    // The refused visit changes nothing: the press keeps the bar and the player keeps both items.
    press->Interact(player);
    EXPECT_EQ(press->GetItem(), bar);
    EXPECT_EQ(player->CountFreeHands(), 0);
    EXPECT_TRUE(player->GetRightHand() == bucket || player->GetLeftHand() == bucket);

    // With the other hand free the same visit swaps them.
    player->TakeItemFromHand(player->GetRightHand() == other ? VPlayer::kRightHand : VPlayer::kLeftHand);
    // With one hand free, the same visit swaps them. The bucket goes in and work starts at once
    // with shape 1. The two-handed bar takes both hands.
    press->Select(1);
    press->Interact(player);
    EXPECT_EQ(press->GetItem(), bucket);
    EXPECT_TRUE(press->IsBusy());
    EXPECT_EQ(bucket->GetSlot(2)->GetBarType(), 1);
    EXPECT_EQ(player->GetRightHand(), bar);
    EXPECT_EQ(player->GetLeftHand(), bar);
}

// A player without a bucket gets the finished chocolate, and the shape chosen for the next cycle
// is cleared.
TEST_F(PressTest, AVisitWithoutABucketHandsTheChocolateOverAndForgetsTheShapeUnheard) {
    std::shared_ptr<VPress> press = Press();
    std::shared_ptr<VPlayer> player = Player();
    ASSERT_TRUE(press->PutItem(Bucket(), 1, false));
    press->Select(0);
    ASSERT_TRUE(press->TryStartWork());
    RunToIdle(press);
    std::shared_ptr<VCarriable> bar = press->GetItem();
    press->Select(1);
    EventLog log;
    auto listener = std::make_shared<LoggingListener>("listener", log);
    // The listener is added after Select(1). Its log shows that clearing the selection during the
    // visit notifies no one.
    press->AddListener(listener);
    Step(press);
    press->Interact(player);
    EXPECT_EQ(press->GetSelection(), -1);
    EXPECT_EQ(press->GetItem(), nullptr);
    EXPECT_EQ(player->GetRightHand(), bar);
    EXPECT_TRUE(log.empty());
}

// The part scripts keep working after the press is destroyed. Their calls then become no-ops.
TEST_F(PressTest, AScriptCallAfterThePressHasGoneDoesNothing) {
    std::shared_ptr<VPress> press = Press();
    std::shared_ptr<VObject> weight = press->GetChildObject("anim_largeweight");
    std::shared_ptr<VObject> door = press->GetChildObject("anim_door");
    ASSERT_NE(weight->GetScript(), nullptr);
    // While the press is alive, unlock() run on the weight's own script plays the stamp.
    ASSERT_EQ(weight->GetScript()->DoLuaString("unlock()"), 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"stamp"});
    // Removing the station's children and dropping the station leaves the test's pointer as the
    // press's last owner. The weak pointer then shows that resetting it destroyed the press.
    station->RemoveAllChildren();
    station.reset();
    std::weak_ptr<VPress> gone = press;
    press.reset();
    ASSERT_TRUE(gone.expired());
    // Both calls still return 0 from Lua, and no new sound is heard.
    EXPECT_EQ(weight->GetScript()->DoLuaString("unlock()"), 0);
    EXPECT_EQ(door->GetScript()->DoLuaString("drop()"), 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"stamp"});
}

TEST_F(PressTest, StrayCallsAndMissingPiecesDoNoHarm) {
    std::shared_ptr<VPress> bare = Press("bare");
    // A press without parts still plays its stamp and trap-door sounds when called directly.
    bare->Stamp();
    bare->DropBucket();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"stamp", "barrel_trap_door"}));

    // A chocolate without layers, and a shape the catalogue lacks.
    std::shared_ptr<VChocolate> empty = VChocolate::Create(vendor);
    // A chocolate with no layers goes through a whole cycle and comes out still without layers.
    ASSERT_TRUE(bare->PutItem(empty, 1, false));
    bare->Select(0);
    ASSERT_TRUE(bare->TryStartWork());
    RunToIdle(bare);
    EXPECT_EQ(bare->GetPhase(), 0);
    EXPECT_EQ(empty->CountLayers(), 0);

    std::shared_ptr<VPress> press = Press();
    std::shared_ptr<VChocolate> bucket = Bucket();
    // This vendor's catalogue holds only the first entry of the shared catalogue, so shape 1 is
    // not in it.
    std::shared_ptr<VChocolateVendor> lean = VChocolateVendor::Create();
    Define("lean = { catalogue[1] }");
    std::unique_ptr<TLuaTable> table(script.GetGlobalTable("lean"));
    lean->Load(table.get());
    std::shared_ptr<VChocolate> unshapeable = lean->MakeChocolateIcon(0, true);
    ASSERT_TRUE(press->PutItem(unshapeable, 1, false));
    press->Select(1);
    ASSERT_TRUE(press->TryStartWork());
    RunToIdle(press);
    // The chocolate keeps its slot 0 layer but gains no shape layer in slot 2.
    EXPECT_EQ(unshapeable->GetSlot(2), nullptr);
    EXPECT_NE(unshapeable->GetSlot(0), nullptr);
}

// With no option owned, the press is disabled and hidden. Owning only kPress2 shows the press and
// button2, keeps button1 hidden, and still marks button2 as not available.
TEST_F(PressTest, OwnedShapesShowTheirButtonsNeverAvailable) {
    std::shared_ptr<VPress> press = Working<VPress>(4, "press", {});
    EXPECT_FALSE(press->IsEnabled());
    EXPECT_FALSE(press->IsVisible());
    Grant("kPress2", "station");
    press->ApplyUpgrades();
    EXPECT_TRUE(press->IsEnabled());
    EXPECT_TRUE(press->IsVisible());
    const auto& buttons = press->GetSelections();
    EXPECT_FALSE(buttons.at("button1")->IsVisible());
    EXPECT_TRUE(buttons.at("button2")->IsVisible());
    EXPECT_FALSE(buttons.at("button2")->IsAvailable());
}

}  // namespace
