// Stations: the factory and its glows, player points and their facings, a
// click that sends the player to the nearest point and always counts, the
// machines by key and the arrivals they take, the tutorials waiting for the
// player, the tabletop of the owned upgrade, and the player's facing when it
// arrives.
#include "game/machines/station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/app/gamestate.h"
#include "core/app/gamestateservices.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/machines/conveyor.h"
#include "game/machines/display.h"
#include "game/machines/disposal.h"
#include "game/objects/carriable.h"
#include "tests/core/app/gamestatefakes.h"
#include "tests/levelscreen/faketutorial.h"
#include "tests/levelscreen/machinetesting.h"

namespace {

// Installs fake game-state services for each test, so click counters and owned upgrades start
// empty. TearDown clears them before the floor fixture tears down.
class StationTest : public MachineFloorTest {
protected:
    void SetUp() override {
        MachineFloorTest::SetUp();
        SetGameStateServices(&services);
    }
    void TearDown() override {
        ClearGameState();
        MachineFloorTest::TearDown();
    }

    // Stores the description as the global "station" and loads a station from it with number 0 and
    // kind 1.
    std::shared_ptr<VStation> Loaded(const std::string& description) {
        Define("station = " + description);
        std::shared_ptr<VStation> station = VStation::Create(0, 1);
        station->Load(Describe("station"));
        return station;
    }

    // Renders the station's player points as "name:facing" pairs, separated by spaces, in the
    // station's own order.
    std::string Points(const VStation& station) {
        std::string text;
        for (const std::shared_ptr<ZonePoint>& point : station.GetPlayerPoints()) {
            text += std::string(text.empty() ? "" : " ") + point->GetName().c_str() + ":" +
                    std::to_string(station.GetFacing(point->GetName()));
        }
        return text;
    }

    FakeServices services;
};

TEST_F(StationTest, PlayerPointsComeWithTheirFacings) {
    // A list alternates names and facings. A name with no number after it gets 2, while a lone
    // string point gets 0. Fractions truncate (1.9 gives 1), NaN gives 0, and huge values clamp to
    // the int range. Unknown names are dropped. A station named station07 with no usable point
    // falls back to a point of its own name.
    struct Case {
        const char* description;
        const char* points;
    } cases[] = {
        {"{ playerPoint = { 'a', 3, 'b' } }", "a:3 b:2"},
        {"{ playerPoint = { 'a', 1.9, 'nowhere', 3, 'c', 0 } }", "a:1 c:0"},
        {"{ playerPoint = { 'a', 0/0, 'b', 1e300, 'c', -1e300 } }", "a:0 b:2147483647 c:-2147483648"},
        {"{ playerPoint = 'b' }", "b:0"},
        {"{ name = 'station07', playerPoint = 'nowhere' }", "station07:0"},
        {"{ name = 'station07' }", "station07:0"},
        {"{ playerPoint = 'nowhere' }", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Points(*Loaded(c.description)), c.points);
    }
    // stationID and stationType are read into the id and the kind.
    std::shared_ptr<VStation> station = Loaded("{ stationID = 4, stationType = 11 }");
    EXPECT_EQ(station->GetStationId(), 4);
    EXPECT_EQ(station->GetKind(), 11);
    // The name comes from the number padded to two digits, so 7 gives "station07".
    EXPECT_STREQ(VStation::Create(7, 2)->GetName().c_str(), "station07");
    EXPECT_TRUE(station->IsClickable());
}

// Points b and a both have facing 2 and c has 3; the cases below pick among them only by distance.
TEST_F(StationTest, AClickSendsThePlayerToTheNearestPointFirstOnTiesAndAlwaysCounts) {
    std::shared_ptr<VStation> station = Loaded("{ playerPoint = { 'b', 2, 'a', 2, 'c', 3 } }");
    // This click comes before any player is loaded and still counts.
    station->OnClick();
    EXPECT_EQ(TGameState::Get()->GetState("TotalValidClicks"), TString("1"));

    Define("player = { startZone = 'avatar', startPoint = 'c' }");
    screen->LoadPlayer(Describe("player"));
    std::shared_ptr<VPlayer> player = screen->GetPlayer();
    struct Case {
        TVec2 from;
        const char* chosen;
    } cases[] = {
        {TVec2(200, 300), "b"},  // a and b both 100 away: b is listed first
        {TVec2(120, 300), "a"},
        {TVec2(200, 390), "c"},
    };
    for (const Case& c : cases) {
        player->SetPosition(c.from);
        station->OnClick();
        // Each click queues a walk, and the last queued point is the one just chosen.
        ASSERT_FALSE(player->GetQueue().empty());
        EXPECT_EQ(player->GetQueue().back()->GetName(), TString(c.chosen));
    }
    // One click before the player plus three in the loop makes 4.
    EXPECT_EQ(TGameState::Get()->GetState("TotalValidClicks"), TString("4"));

    // A station with no points at all still counts its click.
    Loaded("{ playerPoint = 'nowhere' }")->OnClick();
    EXPECT_EQ(TGameState::Get()->GetState("TotalValidClicks"), TString("5"));
}

// The cases show facing code 0 as (-1, 0), 2 as (0, 1) and 3 as (0, -1). A null point also gives
// (0, 1).
TEST_F(StationTest, AnArrivingPlayerWithNowhereElseToGoFacesThePointsWay) {
    std::shared_ptr<VStation> station = Loaded("{ playerPoint = { 'a', 3, 'b' } }");
    // A point named by a string has no facing of its own.
    std::shared_ptr<VStation> named = Loaded("{ playerPoint = 'b' }");
    Define("player = { startZone = 'avatar', startPoint = 'c' }");
    screen->LoadPlayer(Describe("player"));
    std::shared_ptr<VPlayer> player = screen->GetPlayer();
    std::shared_ptr<ZoneController> zones = screen->GetZoneController();
    struct Case {
        std::shared_ptr<VStation> at;
        const char* point;
        bool queued;
        TVec2 direction;
    } cases[] = {
        {station, "a", false, TVec2(0, -1)},
        {station, "b", false, TVec2(0, 1)},
        {station, "c", false, TVec2(-1, 0)},  // not the station's: code 0
        {station, "", false, TVec2(0, 1)},
        {named, "b", false, TVec2(-1, 0)},
        {station, "a", true, TVec2(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.queued ? " queued" : ""));
        // Each case starts facing right, which reads as (1, 0); a player that was not turned keeps
        // that direction.
        player->Face(VCharacter::kFaceRight);
        // With a walk already queued, the arriving player is left as it was.
        if (c.queued) player->QueueGoTo(zones->FindPoint("avatar", "b"));
        c.at->Interact(player, *c.point ? zones->FindPoint("avatar", c.point) : nullptr);
        EXPECT_EQ(player->GetDirection(), c.direction);
    }
}

// Counts the draw calls of a hovered station of each kind and compares them with kind 2, which
// must not glow. Kinds 1, 9, 11 and 12 draw more; the others draw the same.
TEST_F(StationTest, CountersAndTheSpecialStationsGlowUnderTheMouse) {
    WriteImage("art/top.png");
    // Counters show their top, the special stations their base once owned.
    Define("station = { assets = { anim = false, tabletop = { { file = 'art/top.png' } },"
           " base = { { file = 'art/top.png' } } } }");
    WriteAsset("locations/test/special.xml",
               "<upgrades><upgradetype type=\"station\"><upgrade name=\"kConveyor1\"/>"
               "<upgrade name=\"kDisplay1\"/><upgrade name=\"kDisposal\"/></upgradetype></upgrades>");
    VUpgradeManager::Get()->LoadCatalogue("locations/test/special.xml");
    // Owning all three special upgrades lets the bin, shelf and belt show their base.
    for (const char* upgrade : {"kConveyor1", "kDisplay1", "kDisposal"}) Grant(upgrade, "station");
    // The draw calls of a hovered station of the kind.
    auto drawCalls = [this](int kind) {
        std::shared_ptr<VStation> station = VStation::Create(0, kind);
        station->Load(Describe("station"));
        station->ApplyUpgrades();
        manager->AddSprite(station);
        Frame(station);
        // The enter event makes the station hovered, and the eight frames that follow give the
        // glow time to show.
        station->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
        for (int frame = 0; frame < 8; ++frame) Frame(station);
        // Only the calls of the DrawScene below are counted.
        recorder->ClearCalls();
        DrawScene(station);
        // Removing the station keeps each kind's count to its own station.
        manager->RemoveSprite(station);
        return recorder->GetCalls().size();
    };
    size_t plain = drawCalls(2);
    for (int kind : {1, 9, 11, 12}) EXPECT_GT(drawCalls(kind), plain) << kind;
    for (int kind : {0, 3, 8, 10, 13, -1}) EXPECT_EQ(drawCalls(kind), plain) << kind;
}


// Loaded and reset, the bin, the shelf and the belt take the pointer; a
// counter takes it while a customer who has arrived stands at it, a machine
// place while it has an enabled machine.
TEST_F(StationTest, WhichStationsTakeThePointer) {
    struct Case {
        const char* what;
        int kind;
        bool machineEnabled;
        bool customer;
        bool takes;
    };
    const Case cases[] = {
        {"a counter", VStation::kPlainStation, false, false, false},
        {"a counter with a customer", VStation::kPlainStation, false, true, true},
        {"a machine place", VStation::kMixerStation, false, false, false},
        {"a machine place with its machine", VStation::kMixerStation, true, false, true},
        {"the bin", VStation::kDisposalStation, false, false, true},
        {"the shelf", VStation::kDisplayStation, false, false, true},
        {"the belt", VStation::kConveyorStation, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the machine place is given a machine entry.
        std::string machines = c.kind == VStation::kMixerStation ? ", machines = { mixer = Machine('mixer') }" : "";
        Define("station = { stationType = " + std::to_string(c.kind) + machines + " }");
        std::shared_ptr<VStation> station = VStation::Create(3, c.kind);
        station->Load(Describe("station"));
        if (c.machineEnabled) station->GetMachine("mixer")->SetEnabled(true);
        if (c.customer) {
            std::shared_ptr<VCustomer> customer = VCustomer::Create(nullptr);
            customer->SetState(VCustomer::kArrived);
            station->AttachCustomer(customer);
        }
        // Reset sets pointer handling from the station's current customer and machines.
        station->Reset();
        EXPECT_EQ(station->IsMouseEnabled(), c.takes);
        // Once the customer has gone the counter takes the pointer no more.
        if (c.customer) {
            // Detaching the customer must switch the pointer off straight away, without another
            // Reset.
            station->DetachCustomer();
            EXPECT_FALSE(station->IsMouseEnabled());
        }
    }
}

// Create chooses the class by kind: 9 makes a VDisposal, 11 a VDisplay and 12 a VConveyor. Every
// other kind tried, including -1, makes a VStation, and all of them are named from the number
// alone.
TEST_F(StationTest, TheBinShelfAndBeltHaveTheirClassesEveryOtherKindIsAPlainStation) {
    struct Case {
        int kind;
        const std::type_info& type;
    } cases[] = {{0, typeid(VStation)},  {1, typeid(VStation)},   {2, typeid(VStation)},
                 {9, typeid(VDisposal)}, {11, typeid(VDisplay)},  {12, typeid(VConveyor)},
                 {13, typeid(VStation)}, {-1, typeid(VStation)}};
    for (const Case& c : cases) {
        int kind = c.kind;
        std::shared_ptr<VStation> station = VStation::Create(3, kind);
        ASSERT_NE(station, nullptr) << kind;
        // typeid applied through a reference gives the object's dynamic class rather than
        // VStation.
        const VStation& made = *station;
        EXPECT_EQ(typeid(made), c.type) << kind;
        EXPECT_EQ(station->GetKind(), kind);
        EXPECT_STREQ(station->GetName().c_str(), "station03");
    }
}

// Mixer has no kind of its own, so it takes the station's 4, while press brings kind 2. The number
// entry odd makes no machine.
TEST_F(StationTest, MachinesComeByLowerCasedKeyWithTheStationsKindByDefault) {
    EventLog log;
    auto station = CountingStation::Create(log);
    Define(R"(station = { stationType = 4, playerPoint = 'a', machines = {
        Mixer = Machine("mixer"), press = { name = "press", stationType = 2 }, odd = 5 } })");
    station->Load(Describe("station"));
    // Sorting removes creation order from the check, leaving only which kinds were made.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (EventLog{"kind 2", "kind 4"}));
    ASSERT_EQ(station->GetMachines().size(), 2u);
    // Keys are stored lower-cased and looked up without regard to case.
    std::shared_ptr<VMachine> mixer = station->GetMachine("MIXER");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetOwner(), station);
    EXPECT_EQ(mixer->GetSelections().size(), 0u);
    EXPECT_EQ(station->GetMachine("odd"), nullptr);

    // None is enabled: the station takes no pointer without a customer.
    station->ApplyUpgrades();
    EXPECT_EQ(station->GetEnabledMachineCount(), 0);
    EXPECT_FALSE(station->IsMouseEnabled());
    EXPECT_EQ(mixer->GetStation(), station);
    mixer->SetEnabled(true);
    station->ApplyUpgrades();
    // With exactly one enabled machine it becomes the sole machine, and the station takes the
    // pointer.
    EXPECT_EQ(station->GetSoleMachine(), mixer);
    EXPECT_TRUE(station->IsMouseEnabled());
    station->GetMachine("press")->SetEnabled(true);
    // RelinkMachines recounts the enabled machines without reapplying the upgrades.
    station->RelinkMachines();
    EXPECT_EQ(station->GetEnabledMachineCount(), 2);
    // Two enabled machines leave no sole machine.
    EXPECT_EQ(station->GetSoleMachine(), nullptr);

    // A new load makes new machines.
    station->Load(Describe("station"));
    // Reloading replaces the machines and clears the old mixer's owner.
    EXPECT_NE(station->GetMachine("mixer"), mixer);
    EXPECT_EQ(mixer->GetOwner(), nullptr);
}

TEST_F(StationTest, AClickOnAMachineQueuesItAndWalksThePlayer) {
    EventLog log;
    auto station = CountingStation::Create(log);
    Define(R"(station = { stationType = 2, playerPoint = 'b', machines = { mixer = Machine("mixer") } })");
    station->Load(Describe("station"));
    station->ApplyUpgrades();
    std::shared_ptr<VPlayer> player = Player();
    // A click on the machine queues its name, sends the player to the station's point b and counts
    // as a valid click.
    station->GetMachine("mixer")->SendEvent(VSprite::kEventClick, TPoint(), Identity(), 0);
    EXPECT_EQ(station->GetQueuedMachines(), (std::vector<TString>{"mixer"}));
    ASSERT_FALSE(player->GetQueue().empty());
    EXPECT_STREQ(player->GetQueue().back()->GetName().c_str(), "b");
    EXPECT_EQ(TGameState::Get()->GetState("TotalValidClicks"), TString("1"));
}

// On arrival a lone enabled machine is met whatever was clicked. With two enabled, only the
// clicked machines are met, in click order and with repeats, and none are met when nothing was
// clicked. A suspended station waits until it resumes.
TEST_F(StationTest, ArrivalsGoToTheSoleMachineElseToTheClickedOnesInOrder) {
    struct Case {
        const char* what;
        bool twoEnabled;
        std::vector<const char*> clicked;
        bool suspended;
        EventLog interactions;
    } cases[] = {
        {"one enabled, another clicked", false, {"b"}, false, {"a interact"}},
        {"one enabled, none clicked", false, {}, false, {"a interact"}},
        {"two enabled, in click order", true, {"b", "a"}, false, {"b interact", "a interact"}},
        {"two enabled, one clicked twice", true, {"a", "b", "a"}, false, {"a interact", "b interact", "a interact"}},
        {"two enabled, none clicked", true, {}, false, {}},
        {"working: once the work is done", true, {"b", "a"}, true, {"b interact", "a interact"}},
    };
    Define(R"(station = { stationType = 2, playerPoint = { 'b', 1 }, machines = { a = Machine("a"), b = Machine("b") } })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventLog log;
        auto station = CountingStation::Create(log);
        station->Load(Describe("station"));
        station->GetMachine("a")->SetEnabled(true);
        station->GetMachine("b")->SetEnabled(c.twoEnabled);
        station->ApplyUpgrades();
        // Loading and applying upgrades may log as well, so the log is emptied and only the
        // arrival's interactions are compared.
        log.clear();
        std::shared_ptr<VPlayer> player = Player();
        player->Face(VCharacter::kFaceFront);
        for (const char* name : c.clicked) station->QueueMachine(name);
        // Suspend holds the station as working, so Interact must wait instead of meeting the
        // machines.
        if (c.suspended) station->Suspend(0);
        station->Interact(player, screen->GetZoneController()->FindPoint("avatar", "b"));
        if (c.suspended) {
            // The player waits there; the clicks wait with it.
            EXPECT_EQ(log, EventLog{});
            EXPECT_EQ(station->GetQueuedMachines().size(), c.clicked.size());
            EXPECT_TRUE(player->IsBusy());
            EXPECT_EQ(player->GetDirection(), TVec2(1, 0)) << "the waiting player does not face the machines";
            // An Update while still suspended must not run the queued interactions.
            station->Update(false);
            EXPECT_EQ(log, EventLog{}) << "met before the work ended";
            station->Resume();
            station->Update(false);
            EXPECT_FALSE(player->IsBusy());
        }
        EXPECT_EQ(log, c.interactions);
        EXPECT_TRUE(station->GetQueuedMachines().empty());
        // The player queued a walk for each click; only with nowhere else to
        // go, or waiting here, does it turn.
        EXPECT_EQ(player->GetDirection(), c.clicked.empty() || c.suspended ? TVec2(1, 0) : TVec2(0, 1));
    }
}

// A machine counts as refusing if it moves at least one unit sideways within ten frames. Only the
// last clicked machine refuses, and only when the whole arrival moved no item.
TEST_F(StationTest, AnArrivalThatMovesNothingIsRefusedByTheMachineClickedLast) {
    const struct {
        const char* what;
        bool product;
        int carried;
        std::vector<const char*> clicked;
        const char* refusing;
    } cases[] = {
        {"its product taken", true, 0, {"a"}, nullptr},
        {"nothing to take", false, 0, {"a"}, "a"},
        {"hands too full for its product", true, 2, {"a"}, "a"},
        {"the product taken at the first of two clicks", true, 0, {"a", "a"}, nullptr},
        {"the first clicked gives, the last has nothing", true, 0, {"a", "b"}, nullptr},
        {"neither has anything", false, 1, {"a", "b"}, "b"},
    };
    Define(R"(station = { stationType = 2, playerPoint = { 'b', 1 },
                          machines = { a = Machine("a"), b = Machine("b") } })");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EventLog log;
        auto station = CountingStation::Create(log);
        station->Load(Describe("station"));
        for (const char* name : {"a", "b"}) station->GetMachine(name)->SetEnabled(true);
        station->ApplyUpgrades();
        station->SetManager(manager);
        // Machine a holds one product for the player to take.
        if (c.product) station->GetMachine("a")->PutItem(VCarriable::Create(1), 0, false);
        std::shared_ptr<VPlayer> player = Player();
        // Two carried items fill both hands, so a's product cannot be taken.
        for (int item = 0; item < c.carried; ++item) player->PickUp(VCarriable::Create(1));
        for (const char* name : c.clicked) station->QueueMachine(name);
        station->Interact(player, screen->GetZoneController()->FindPoint("avatar", "b"));
        std::map<std::string, float> rest;
        std::set<std::string> shaken;
        for (const char* name : {"a", "b"}) rest[name] = station->GetMachine(name)->GetPosition().x;
        for (int frame = 0; frame < 10; ++frame) {
            Frame(station);
            for (const char* name : {"a", "b"}) {
                if (std::fabs(station->GetMachine(name)->GetPosition().x - rest[name]) >= 1.0f) shaken.insert(name);
            }
        }
        EXPECT_EQ(shaken, c.refusing ? std::set<std::string>{c.refusing} : std::set<std::string>{});
        // Empties both hands before the next case.
        player->TakeItemFromHand(VPlayer::kRightHand);
        player->TakeItemFromHand(VPlayer::kLeftHand);
    }
}

// Only b is enabled, so it is the sole machine, and the station's enter event is passed to it
// alone. The log shows that a heard nothing and that leaving logs nothing.
TEST_F(StationTest, TheSoleMachineHearsThePointerOverTheStation) {
    EventLog log;
    auto station = CountingStation::Create(log);
    Define(R"(station = { stationType = 2, machines = { a = Machine("a"), b = Machine("b") } })");
    station->Load(Describe("station"));
    station->GetMachine("b")->SetEnabled(true);
    station->ApplyUpgrades();
    EventLog heard;
    station->GetMachine("b")->AddListener(std::make_shared<LoggingListener>("b", heard));
    station->GetMachine("a")->AddListener(std::make_shared<LoggingListener>("a", heard));
    Frame(station);
    station->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
    EXPECT_TRUE(station->GetMachine("b")->IsHovered());
    station->SendEvent(VSprite::kEventLeave, TPoint(), Identity(), 0);
    EXPECT_FALSE(station->GetMachine("b")->IsHovered());
    EXPECT_EQ(heard, (EventLog{"b enter"}));
}

// A tutorial waiting for the player advances once when the player arrives. A tutorial waiting for
// an object is asked with the station's name but does not advance. At a suspended station the
// tutorial is neither asked nor advanced.
TEST_F(StationTest, ATutorialWaitingForThePlayerHereMovesOnAtTheArrival) {
    struct Case {
        int state;
        bool suspended;
        int advances;
    } cases[] = {
        {VTutorialListener::kWaitingForPlayer, false, 1},
        {VTutorialListener::kWaitingForObject, false, 0},
        {VTutorialListener::kWaitingForPlayer, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        std::shared_ptr<VStation> station = Loaded("{ name = 'counter', playerPoint = 'a' }");
        auto tutorial = std::make_shared<FakeTutorial>(c.state);
        station->AddListener(std::make_shared<VTutorialListener>(tutorial));
        station->Update(false);
        if (c.suspended) station->Suspend(0);
        station->Interact(Player(), nullptr);
        EXPECT_EQ(tutorial->advances, c.advances);
        EXPECT_EQ(tutorial->asked, c.suspended ? std::vector<std::string>{} : std::vector<std::string>{"counter"});
    }
}

// The tabletop state follows the highest station upgrade owned: default with none, then upgrade1
// or upgrade2.
TEST_F(StationTest, TheTabletopShowsTheBestStationUpgradeOwned) {
    WriteImage("art/top.png");
    Define(R"(station = { assets = { anim = false, tabletop = {
        { file = 'art/top.png' }, { state = 'upgrade1', file = 'white.png' },
        { state = 'upgrade2', file = 'white.png' } } } })");
    struct Case {
        const char* owned;
        const char* state;
    } cases[] = {{nullptr, "default"}, {"kStation1", "upgrade1"}, {"kStation2", "upgrade2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.owned) Grant(c.owned, "aesthetic");
        std::shared_ptr<VStation> station = VStation::Create(1, 1);
        station->Load(Describe("station"));
        station->ApplyUpgrades();
        ASSERT_NE(station->GetCurrentAsset(), nullptr);
        EXPECT_STREQ(station->GetCurrentState().c_str(), c.state);
        // Owning the first as well changes nothing.
        Grant("kStation1", "aesthetic");
        station->Reset();
        EXPECT_STREQ(station->GetCurrentState().c_str(), c.owned ? c.state : "upgrade1");
    }
}

}  // namespace
