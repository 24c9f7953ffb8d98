// The player: size by height on the floor, the two hands and the arms that
// carry, turning to the viewer, items that expire in the hand, walking by
// route or straight, and the station's turn at the arrival.
#include "game/floor/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/machines/station.h"
#include "game/objects/carriable.h"
#include "tests/levelscreen/floorscreentesting.h"

namespace {

// A carriable whose expiry the test decides.
class Melting : public VCarriable {
public:
    // The test sets expired itself, and IsExpired simply returns it.
    explicit Melting(int hands) : VCarriable(hands) {}
    bool IsExpired() const override { return expired; }
    bool expired = false;
};

std::shared_ptr<Melting> Item(int hands) {
    auto item = std::make_shared<Melting>(hands);
    VSprite::Create("", 0);  // keeps sprite ids moving like the game's
    return item;
}

// Counts the arrivals it is told of.
class ArrivalCountingStation : public VStation {
public:
    // This is station 16 of kind 1. It counts each Interact and then lets the plain station handle
    // it.
    ArrivalCountingStation() : VStation(16, 1) {}
    void Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) override {
        ++interactions;
        VStation::Interact(player, point);
    }
    int interactions = 0;
};

// The player's size depends on baseY 300, rangeY 200 and scaleRange 0.5. The body and each child
// share walk art that has a "carry" state.
class PlayerTest : public FloorScreenTest {
protected:
    void SetUp() override {
        FloorScreenTest::SetUp();
        WriteImage("art/walk.png");
        Define(R"(
            local function walk() return { { file = "art/walk.png" }, { state = "carry", file = "art/walk.png" } } end
            local function art() return { walkright = walk(), walkfront = walk(), walkback = walk() } end
            player = { startZone = "avatar", startPoint = "p0", baseY = 300, rangeY = 200, scaleRange = 0.5,
                       assets = art(),
                       children = { left_arm = { assets = art() }, right_arm = { assets = art() },
                                    idle_wave = { assets = art() } } }
        )");
    }

    // The player is loaded, reset, added to the sprite manager and run for one frame before it is
    // returned.
    std::shared_ptr<VPlayer> Placed(const std::shared_ptr<ZoneController>& zones) {
        auto player = VPlayer::Create(zones, "player_character", 0);
        player->Load(Describe("player"));
        player->Reset();
        manager->AddSprite(player);
        Frame(player);
        return player;
    }

    std::string StateOf(const std::shared_ptr<VPlayer>& player, const char* child) {
        return player->GetChildObject(child)->GetCurrentState().c_str();
    }
};

// The cases fit a scale of 1 + (y − 300) / 200 × 0.5. So y 400 gives 1.25 and y 100 gives 0.5.
// When rangeY is 0, the scale stays 1.
TEST_F(PlayerTest, GrowsWithItsHeightOnTheFloorAndKeepsItsSizeWithoutARange) {
    struct Case {
        const char* rangeY;
        int y;
        float scale;
    } cases[] = {{"200", 400, 1.25f}, {"200", 300, 1.0f}, {"200", 100, 0.5f}, {"0", 400, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " over " + c.rangeY);
        Define(std::string("player.rangeY = ") + c.rangeY);
        std::shared_ptr<ZoneController> zones =
            Zones("<zone name=\"avatar\"><point name=\"p0\" x=\"100\" y=\"" + std::to_string(c.y) + "\"/></zone>");
        std::shared_ptr<VPlayer> player = Placed(zones);
        // The waypoint is the player's own point, so a Step updates its depth without moving it.
        player->SetWaypoint(zones->FindPoint("avatar", "p0"));
        player->Step();
        EXPECT_FLOAT_EQ(player->GetDepthScale(), c.scale);
        player->Step();
        // Each case removes its player before the next one is made.
        manager->RemoveSprite(player);
    }
    // The flat floor is told once per player.
    EXPECT_EQ(log.Count("\"rangeY\" is 0"), 1u);
}

// Hand 2 is the right hand and hand 1 the left. Each act must return true. After it, both hands
// and the current hand are compared with the row. A two-handed item fills both hands, so no hand
// is free.
TEST_F(PlayerTest, HandsTakeOneItemEachOrOneItemInBoth) {
    std::shared_ptr<VPlayer> player = Placed(Zones(AvatarRow(1)));
    auto first = Item(1);
    auto second = Item(1);
    auto bucket = Item(2);
    struct Step {
        const char* what;
        std::function<bool()> act;
        const VCarriable* right;
        const VCarriable* left;
        int currentHand;
    } steps[] = {
        {"the first item goes right", [&] { return player->PickUp(first); }, first.get(), nullptr, 2},
        {"two hands are not free", [&] { return !player->PickUp(bucket); }, first.get(), nullptr, 2},
        {"the second item goes left", [&] { return player->PickUp(second); }, first.get(), second.get(), 2},
        {"no third", [&] { return !player->PickUp(Item(1)); }, first.get(), second.get(), 2},
        {"out of the right hand", [&] { return player->TakeItemFromHand(2) == first; }, nullptr, second.get(), 1},
        {"the empty right hand switches", [&] { return !player->TakeItemFromHand(2); }, nullptr, second.get(), 2},
        {"selector 0 takes the current hand", [&] { return player->TakeItemFromHand(0) == second; }, nullptr,
         nullptr, 2},
        {"an empty left hand switches to the right", [&] {
             player->TakeItemFromHand(1);  // to hand 1
             return !player->TakeItemFromHand(1);
         },
         nullptr, nullptr, 2},
        {"a two-handed item fills both", [&] { return player->PickUp(bucket); }, bucket.get(), bucket.get(), 2},
        {"and leaves both", [&] { return player->TakeItemFromHand(1) == bucket; }, nullptr, nullptr, 2},
        {"selector 0 after switching once", [&] {
             player->PickUp(first);
             player->TakeItemFromHand(1);  // empty: to hand 1, then...
             return player->TakeItemFromHand(0) == first;
         },
         nullptr, nullptr, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(step.act());
        EXPECT_EQ(player->GetRightHand().get(), step.right);
        EXPECT_EQ(player->GetLeftHand().get(), step.left);
        EXPECT_EQ(player->GetCurrentHand(), step.currentHand);
        EXPECT_EQ(player->CountFreeHands(), (step.right ? 0 : 1) + (step.left ? 0 : 1));
    }
    // Carried between both hands, not in one.
    EXPECT_STREQ(bucket->GetAnchor().c_str(), "bucket");
    // A released item belongs to no sprite.
    EXPECT_EQ(first->GetOwner(), nullptr);
}

// Picking an item up puts it on the right arm's "righthand" anchor and sets that arm to "carry".
// Facing left moves it to the left arm's "lefthand" anchor and swaps the arms' states. The body
// keeps the walkright art and flips it.
TEST_F(PlayerTest, FacingLeftMovesTheRightHandsItemOntoTheLeftArm) {
    std::shared_ptr<VPlayer> player = Placed(Zones(AvatarRow(1)));
    auto item = Item(1);
    ASSERT_TRUE(player->PickUp(item));
    EXPECT_EQ(item->GetOwner(), player->GetChildObject("right_arm"));
    EXPECT_STREQ(item->GetAnchor().c_str(), "righthand");
    EXPECT_EQ(StateOf(player, "right_arm"), "carry");
    EXPECT_EQ(StateOf(player, "left_arm"), "default");

    player->SetFacingAnimation(VCharacter::kFaceLeft);
    EXPECT_EQ(item->GetOwner(), player->GetChildObject("left_arm"));
    EXPECT_STREQ(item->GetAnchor().c_str(), "lefthand");
    EXPECT_EQ(StateOf(player, "left_arm"), "carry");
    EXPECT_EQ(StateOf(player, "right_arm"), "default");
    bool horizontal = false;
    bool vertical = false;
    player->GetEffectiveFlips(horizontal, vertical);
    EXPECT_TRUE(horizontal);
    EXPECT_EQ(player->GetCurrentAsset(), player->GetAsset("walkright"));

    // Out of the hand it is nobody's, at its own size.
    player->Step();
    // It still comes out of hand 2, although it hangs on the left arm.
    EXPECT_EQ(player->TakeItemFromHand(2), item);
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_EQ(StateOf(player, "left_arm"), "default");
}

// The player settles facing back over 20 frames. Once the cooldown is set to 1000, it still faces
// (0, −1) for 62 frames. On the 63rd it turns to the viewer, but only when it is not working.
TEST_F(PlayerTest, TurnsToTheViewerAfterTheCooldownUnlessBusy) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        std::shared_ptr<VPlayer> player = Placed(Zones(AvatarRow(1)));
        player->Face(VCharacter::kFaceBack);
        for (int frame = 0; frame < 20; ++frame) Frame(player);
        ASSERT_EQ(player->GetFacingIndex(), VCharacter::kFaceBack);
        player->SetWorking(busy);
        player->SetFacingAnimation(VCharacter::kFaceBack);
        EXPECT_EQ(player->GetTurnaroundCooldown(), 1000);
        for (int frame = 0; frame < 62; ++frame) Frame(player);
        EXPECT_EQ(player->GetDirection(), TVec2(0, -1));
        Frame(player);
        EXPECT_EQ(player->GetDirection(), busy ? TVec2(0, -1) : TVec2(0, 1));
        manager->RemoveSprite(player);
    }
}

TEST_F(PlayerTest, AnExpiredItemLeavesTheHandByItself) {
    std::shared_ptr<VPlayer> player = Placed(Zones(AvatarRow(1)));
    auto melting = Item(1);
    auto firm = Item(1);
    // The firm item goes to the right hand first, so the melting one lands in the left.
    player->PickUp(firm);
    player->PickUp(melting);
    Frame(player);
    EXPECT_EQ(player->GetLeftHand(), melting);
    melting->expired = true;
    // The frame after the item expires drops it from its hand and releases it, and the other hand
    // is untouched.
    Frame(player);
    EXPECT_EQ(player->GetLeftHand(), nullptr);
    EXPECT_EQ(player->GetRightHand(), firm);
    EXPECT_EQ(melting->GetOwner(), nullptr);
}

// Only a Station16 that is registered and visible makes GoTo head first for p1; otherwise the
// player heads straight for p2. Arriving at p2 calls the station's Interact only when it is
// registered, and leaves the player facing away (0, −1) instead of in the walking direction (1,
// 0).
TEST_F(PlayerTest, AVisibleStation16SendsThePlayerAlongRoutesAndTheArrivalIsTheStationsTurn) {
    struct Case {
        const char* what;
        bool station16;
        bool visible;
        const char* firstWaypoint;
    } cases[] = {{"no station16", false, false, "p2"},
                 {"hidden", true, false, "p2"},
                 {"visible", true, true, "p1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ShopWindow> screen = CurrentScreen(clock);
        std::shared_ptr<ZoneController> zones = Zones(AvatarRow(3));
        auto station = std::make_shared<ArrivalCountingStation>();
        if (c.station16) screen->AddStation("Station16", station);
        station->SetVisible(c.visible);
        // The station's playerPoint names p2, the point the player is sent to.
        Define("point = { playerPoint = { \"p2\", 3 } }");
        screen->LoadZones();
        station->Load(Describe("point"));
        std::shared_ptr<VPlayer> player = Placed(screen->GetZoneController());
        std::shared_ptr<ZoneController> level = screen->GetZoneController();
        player->GoTo(level->FindPoint("avatar", "p2"));
        EXPECT_EQ(player->GetWaypoint()->GetName(), TString(c.firstWaypoint));
        for (int frame = 0; frame < 40; ++frame) Frame(player);
        EXPECT_EQ(player->GetCurrentPoint(), level->FindPoint("avatar", "p2"));
        EXPECT_EQ(station->interactions, c.station16 ? 1 : 0);
        // The station turns the player away at its point; alone it still looks where it walked.
        EXPECT_EQ(player->GetDirection(), c.station16 ? TVec2(0, -1) : TVec2(1, 0));
        manager->RemoveSprite(player);
    }
    // Each case's screen is destroyed at the end of its loop, so none is left current afterwards.
    EXPECT_EQ(ShopWindow::GetCurrent(), nullptr);
}

}  // namespace
