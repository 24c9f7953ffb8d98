// Machines: the factory, the option buttons a load keeps by key, the start
// of work and its step delay, going idle, the hands an item is taken from,
// items in and out, and a hold on a part the machine lacks.
#include "game/machines/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/chocolatespec.h"
#include "game/floor/customer.h"
#include "game/machines/machinebutton.h"
#include "game/machines/mixer.h"
#include "game/sprites/hoverglow.h"
#include "game/machines/press.h"
#include "game/objects/carriable.h"
#include "tests/levelscreen/machinetesting.h"

namespace {

// Works on a selected item, holding itself until the named part's animation ends.
class WorkingMachine : public VMachine {
public:
    // mPart names the child whose animation keeps the machine suspended once work starts.
    explicit WorkingMachine(const char* part) : mPart(part) {}
    // Work starts only when an option is selected and an item is held; otherwise it returns false
    // without touching the machine.
    bool TryStartWork() override {
        if (GetSelection() < 0 || !GetItem()) return false;
        StartWork();
        return true;
    }
    // The base StartWork runs first, then the machine waits on the named part; the missing-part
    // test shows that a part the machine lacks, "anim_gone", is released after one frame.
    void StartWork() override {
        VMachine::StartWork();
        SuspendUntilAsset(mPart);
    }

private:
    TString mPart;
};

// A carriable that expires when told.
class PerishableItem : public VCarriable {
public:
    PerishableItem() : VCarriable(1) {}
    bool IsExpired() const override { return expired; }
    // Public so a test can expire the item between frames.
    bool expired = false;
};

// Waits at its station for the chocolate it is given.
class WaitingCustomer : public VCustomer {
public:
    // Built with no description and put straight into the waiting state; a test may still change
    // the state afterwards with SetState.
    explicit WaitingCustomer(const std::shared_ptr<VChocolate>& wanted) : VCustomer(nullptr), mWanted(wanted) {
        SetState(kWaiting);
    }
    // Reports the chocolate it wants as its current item, which FindHand weighs against the
    // chocolates in the player's hands.
    std::shared_ptr<VCarriable> GetCurrentItem() const override { return mWanted; }

private:
    std::shared_ptr<VChocolate> mWanted;
};

// A chocolate with no description and only its type set; the last test treats type 1 as milk.
std::shared_ptr<VChocolate> Chocolate(int type) {
    auto chocolate = VChocolate::Create(nullptr);
    chocolate->SetChocolateType(type);
    return chocolate;
}

class MachineTest : public MachineFloorTest {
protected:
    // A machine of the fixture's description, made by the test, on a station.
    template <class T, class... Args>
    std::shared_ptr<T> OnStation(Args&&... args) {
        // MakeOwned adopts the test's own machine class the way the factories adopt theirs.
        auto machine = MakeOwned<T>(std::forward<Args>(args)...);
        machine->Load(Describe("machine"));
        // Upgrades are applied right after loading, so a grant made before this call, such as
        // kSteam1, shows up in the step delay.
        machine->ApplyUpgrades();
        machine->SetManager(manager);
        // Each call makes a new station numbered 1 and stores it in the fixture, so station always
        // belongs to the latest machine.
        station = VStation::Create(1, 2);
        station->SetManager(manager);
        machine->SetStation(station);
        return machine;
    }

    std::shared_ptr<VStation> station;
};

// Kind 2 must give a mixer and kind 4 a press; every other kind listed, including -1, gives a
// plain machine. Every machine is on sprite layer 7 and clickable.
TEST_F(MachineTest, EveryKindGetsItsClassAndTheOthersAPlainMachine) {
    struct Case {
        int kind;
        const std::type_info& type;
    } cases[] = {{0, typeid(VMachine)},  {1, typeid(VMachine)},  {2, typeid(VMixer)},   {4, typeid(VPress)},
                 {9, typeid(VMachine)},  {11, typeid(VMachine)}, {12, typeid(VMachine)}, {13, typeid(VMachine)},
                 {-1, typeid(VMachine)}};
    for (const Case& c : cases) {
        int kind = c.kind;
        std::shared_ptr<VMachine> machine = VMachine::Create(kind);
        ASSERT_NE(machine, nullptr) << kind;
        // typeid of the dereferenced object gives its dynamic type; typeid of the shared_ptr would
        // only give the pointer type.
        const VMachine& made = *machine;
        EXPECT_EQ(typeid(made), c.type) << kind;
        EXPECT_EQ(machine->GetSpriteLayer(), 7);
        EXPECT_TRUE(machine->IsClickable());
    }
}

TEST_F(MachineTest, ASecondLoadKeepsTheButtonsOfTheKeysThatRemain) {
    std::shared_ptr<VMachine> machine = LoadedMachine();
    // The description's "odd = 3" is not an option table and is not counted, and "Dark" is found
    // under the key "dark".
    EXPECT_EQ(machine->GetOptionCount(), 2);
    ASSERT_EQ(machine->GetSelections().size(), 2u);
    std::shared_ptr<VMachineButton> dark = machine->GetSelections().at("dark");
    std::shared_ptr<VMachineButton> milk = machine->GetSelections().at("milk");
    EXPECT_EQ(dark->GetId(), 0);
    EXPECT_EQ(milk->GetId(), 1);
    EXPECT_STREQ(machine->GetName().c_str(), "mixer");
    // The machine and its parts glow; its buttons do not.
    Frame(machine);
    EXPECT_EQ(machine->GetChildObject("static_still")->CountEffectsOf<VHoverGlow>(), 1);
    for (const auto& [key, button] : machine->GetSelections()) {
        EXPECT_EQ(button->CountEffectsOf<VHoverGlow>(), 0) << key.c_str();
        EXPECT_FALSE(button->IsVisible()) << key.c_str();
        EXPECT_EQ(button->GetOwner(), machine);
    }

    ASSERT_TRUE(machine->PutItem(Chocolate(0), 3, false));
    // On the second load, "DARK" maps to the key "dark" and keeps the very same button object.
    // "white" gets a new button even though its icon is "dark", "milk" is dropped, and the held
    // item is cleared.
    Define(R"(machine = Machine("mixer", { DARK = Option(0, "dark"), white = Option(2, "dark") }))");
    machine->Load(Describe("machine"));
    EXPECT_EQ(machine->GetItem(), nullptr);
    EXPECT_EQ(machine->GetOptionCount(), 2);
    ASSERT_EQ(machine->GetSelections().size(), 2u);
    EXPECT_EQ(machine->GetSelections().at("dark"), dark);
    EXPECT_NE(machine->GetSelections().at("white"), milk);
    EXPECT_EQ(machine->GetSelections().count("milk"), 0u);
}

TEST_F(MachineTest, WorkHoldsTheStationWithTheStepDelayOfTheSteamUpgrade) {
    struct Case {
        bool steam;
        int delay;
    };
    // The steam grant is only ever added, so the case without steam must run first; each case
    // builds its own machine through OnStation.
    for (const Case& c : {Case{false, 30}, Case{true, 26}}) {
        SCOPED_TRACE(c.steam);
        if (c.steam) Grant("kSteam1", "gameplay");
        std::shared_ptr<VMachine> machine = OnStation<VMachine>();
        // StartWork uses up the selection: afterwards it reads -1.
        machine->Select(1);
        std::shared_ptr<VObject> still = machine->GetChildObject("static_still");
        std::shared_ptr<VObject> work = machine->GetChildObject("anim_work");
        EXPECT_TRUE(still->IsVisible());
        EXPECT_FALSE(work->IsVisible());
        EXPECT_TRUE(work->IsLeaf());

        machine->StartWork();
        EXPECT_EQ(machine->GetDelay(), c.delay);
        EXPECT_EQ(work->GetDelay(), c.delay);
        EXPECT_FALSE(still->IsVisible());
        EXPECT_TRUE(station->IsSuspended());
        EXPECT_TRUE(machine->IsBusy());
        EXPECT_TRUE(machine->IsProcessed());
        EXPECT_EQ(machine->GetPhase(), 1);
        EXPECT_EQ(machine->GetSelection(), -1);
        EXPECT_STREQ(machine->GetForwardAnimation().c_str(), "DoAnim");
        EXPECT_STREQ(machine->GetBackwardAnimation().c_str(), "Reverse");

        // Only the machine frees the station; time does not.
        for (int frame = 0; frame < 10; ++frame) Frame(station);
        EXPECT_TRUE(station->IsSuspended());
        machine->GoIdle();
        EXPECT_FALSE(station->IsSuspended());
        EXPECT_FALSE(machine->IsBusy());
        EXPECT_EQ(machine->GetPhase(), 0);
        EXPECT_TRUE(still->IsVisible());
    }
}

// The listener is added and Update runs before any selection; the test expects Update to be needed
// for the listener to hear clicks.
TEST_F(MachineTest, SelectingWhileBusyIsHeardButKeepsTheSelection) {
    std::shared_ptr<VMachine> machine = OnStation<VMachine>();
    EventLog log;
    machine->AddListener(std::make_shared<LoggingListener>("listener", log));
    machine->Update(false);
    machine->Select(1);
    EXPECT_EQ(machine->GetSelection(), 1);
    machine->StartWork();
    // While busy, Select still sends a click and queues the machine at the station, but the
    // selection stays at -1.
    machine->Select(0);
    EXPECT_EQ(machine->GetSelection(), -1);
    EXPECT_EQ(log, (EventLog{"listener click", "listener click"}));
    // Each selection also queued the machine for the player.
    EXPECT_EQ(station->GetQueuedMachines(), (std::vector<TString>{"mixer", "mixer"}));
}

TEST_F(MachineTest, GoingIdleStartsWorkOnASelectedItemNotYetWorkedOn) {
    // WorkingMachine starts work from GoIdle when it has a selection and an item.
    auto machine = OnStation<WorkingMachine>("anim_work");
    machine->Select(0);
    ASSERT_TRUE(machine->PutItem(Chocolate(0), 3, false));
    // The first GoIdle starts work; the second ends it, and a fresh selection then does not
    // restart work on the same item.
    machine->GoIdle();
    EXPECT_TRUE(machine->IsBusy());
    // The same item, once worked on, is not started again.
    machine->GoIdle();
    machine->Select(0);
    machine->GoIdle();
    EXPECT_FALSE(machine->IsBusy());
}

TEST_F(MachineTest, AHoldOnAMissingPartFreesTheStationAfterAMillisecond) {
    // Both parts go through the same hold: "anim_work" exists and plays, while "anim_gone" is
    // absent.
    for (const char* part : {"anim_work", "anim_gone"}) {
        SCOPED_TRACE(part);
        auto machine = OnStation<WorkingMachine>(part);
        machine->Select(0);
        ASSERT_TRUE(machine->PutItem(Chocolate(0), 3, false));
        ASSERT_TRUE(machine->TryStartWork());
        EXPECT_TRUE(machine->IsSuspended());
        if (std::string(part) == "anim_work") {
            // Two frames of 30 ms.
            machine->GetChildObject(part)->DoAnim("DoAnim", false, false, 0);
            for (int frame = 0; frame < 2; ++frame) Frame(machine);
            EXPECT_TRUE(station->IsSuspended()) << "the part still plays";
            machine->GetChildObject(part)->StopAnimation(true);
        }
        // A single frame after the animation stops, or at once for the missing part, frees the
        // machine and the station.
        Frame(machine);
        EXPECT_FALSE(machine->IsBusy());
        EXPECT_FALSE(station->IsSuspended());
        EXPECT_FALSE(machine->IsSuspended());
    }
}

TEST_F(MachineTest, ItemsGoInOneAtATimeAndOutToHandsEnough) {
    std::shared_ptr<VMachine> machine = OnStation<VMachine>();
    // A null item is refused, and so is a second chocolate while one is held. Putting the same
    // item back with another layer is accepted.
    EXPECT_FALSE(machine->PutItem(nullptr, 3, false));
    std::shared_ptr<VChocolate> first = Chocolate(0);
    ASSERT_TRUE(machine->PutItem(first, 3, false));
    EXPECT_STREQ(first->GetName().c_str(), "chocolate");
    EXPECT_EQ(first->GetOwner(), machine);
    EXPECT_EQ(first->GetLayer(), 3);
    EXPECT_FALSE(machine->PutItem(Chocolate(1), 3, false));
    EXPECT_TRUE(machine->PutItem(first, 4, false));

    std::shared_ptr<VPlayer> player = Player();
    // The player already holds a one-handed item, so only one hand is free.
    player->PickUp(VCarriable::Create(1));
    // A two-handed item stays for a player with one hand free.
    first->SetKind(2);
    machine->Interact(player);
    EXPECT_EQ(machine->GetItem(), first);
    first->SetKind(1);
    // While the machine is busy the item stays; after GoIdle it goes to the player's free left
    // hand, and TakeItem on the now empty machine returns null.
    machine->StartWork();
    machine->Interact(player);
    EXPECT_EQ(machine->GetItem(), first) << "busy";
    machine->GoIdle();
    machine->Interact(player);
    EXPECT_EQ(machine->GetItem(), nullptr);
    EXPECT_EQ(player->GetLeftHand(), first);
    EXPECT_EQ(machine->TakeItem(false), nullptr);
}

TEST_F(MachineTest, AnExpiredItemLeavesAtTheNextUpdate) {
    std::shared_ptr<VMachine> machine = OnStation<VMachine>();
    auto item = MakeOwned<PerishableItem>();
    ASSERT_TRUE(machine->PutItem(item, 3, false));
    Frame(machine);
    EXPECT_EQ(machine->GetItem(), item);
    item->expired = true;
    // The expired item leaves at the next frame and is no longer owned by the machine.
    Frame(machine);
    EXPECT_EQ(machine->GetItem(), nullptr);
    EXPECT_EQ(item->GetOwner(), nullptr);
}

TEST_F(MachineTest, TheHandTakenIsTheOneWhoseChocolateTakesTheStage) {
    std::shared_ptr<VMachine> machine = OnStation<VMachine>();
    // With no player there is no hand to take from.
    EXPECT_EQ(machine->FindHand(nullptr, 1), -1);
    auto shaped = Chocolate(0);
    // A chocolate with a chocolate layer; the fourth case shows it loses to the plain chocolate in
    // the other hand.
    shaped->AddLayer(VChocolateLayer::Create(kChocolateLayer, 0, 0));
    struct Case {
        const char* what;
        std::shared_ptr<VCarriable> right, left;
        int hand;
    } cases[] = {
        {"a bottle and a bucket", VCarriable::Create(1), Chocolate(0), VPlayer::kLeftHand},
        {"a bucket and a bottle", Chocolate(0), VCarriable::Create(1), VPlayer::kRightHand},
        {"two bottles", VCarriable::Create(1), VCarriable::Create(1), -1},
        {"a shaped chocolate and a bucket", shaped, Chocolate(0), VPlayer::kLeftHand},
        {"nothing", nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<VPlayer> player = Player();
        // The right item is picked up first; the check below confirms it lands in the right hand.
        if (c.right) player->PickUp(c.right);
        if (c.left) player->PickUp(c.left);
        EXPECT_EQ(machine->FindHand(player, 1), c.hand);
        // Nothing is taken from the hands.
        EXPECT_EQ(player->GetRightHand(), c.right);
    }
}

// The hand whose item the player would hand over first.
int CurrentHandOf(const std::shared_ptr<VPlayer>& player) {
    // Stays -1 if GetHeldItem reports no hand, and callers assert against that.
    int hand = -1;
    player->GetHeldItem(VPlayer::kCurrentHand, &hand);
    return hand;
}

// Two chocolates that take the stage: the one the first waiting customer
// wants with the selection, else the one in the current hand, as when only
// one takes it: the machine never turns a fitting chocolate away.
TEST_F(MachineTest, TwoChocolatesForTheStageGoByWhatTheFirstWaitingCustomerWants) {
    std::shared_ptr<VMachine> machine = OnStation<VMachine>();
    // Option 2 matches ingredient 2 on the wanted chocolate; with another option the want no
    // longer decides.
    machine->Select(2);
    // Wants a milk chocolate with ingredient 2.
    auto wanted = Chocolate(1);
    wanted->AddLayer(VChocolateLayer::Create(kIngredientLayer, 0, 2));
    // Marks cases whose expected hand is the player's current hand; it is replaced with that hand
    // at the check.
    constexpr int kCurrent = -2;
    struct Case {
        const char* what;
        int rightType, leftType;
        int customerState;
        int hand;
    } cases[] = {
        {"the customer is not waiting yet", 0, 1, VCustomer::kOrdering, kCurrent},
        {"neither is milk", 0, 2, VCustomer::kWaiting, kCurrent},
        {"the right one is milk", 1, 2, VCustomer::kWaiting, VPlayer::kRightHand},
        {"the left one is milk", 0, 1, VCustomer::kWaiting, VPlayer::kLeftHand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is rebuilt for each case, so the previous case's station, customer and player
        // are gone.
        screen.reset();
        screen = CurrentScreen(clock);
        std::shared_ptr<VPlayer> player = Player();
        player->PickUp(Chocolate(c.rightType));
        player->PickUp(Chocolate(c.leftType));
        const int current = CurrentHandOf(player);
        ASSERT_NE(current, -1);
        // No counter, no customer: the current hand's.
        EXPECT_EQ(machine->FindHand(player, kIngredientLayer), current);
        // A plain station named "station01" holds the customer; attaching must succeed for the
        // case to mean anything.
        std::shared_ptr<VStation> counter = VStation::Create(1, VStation::kPlainStation);
        screen->AddStation("station01", counter);
        auto customer = MakeOwned<WaitingCustomer>(wanted);
        customer->SetState(c.customerState);
        ASSERT_TRUE(counter->AttachCustomer(customer));
        EXPECT_EQ(machine->FindHand(player, kIngredientLayer), c.hand == kCurrent ? current : c.hand);
    }
    // The customer wants the left one with option 2 only; a current hand
    // on the right shows the want decides.
    std::shared_ptr<VPlayer> player = screen->GetPlayer();
    const int current = CurrentHandOf(player);
    ASSERT_EQ(current, VPlayer::kRightHand);
    ASSERT_EQ(machine->FindHand(player, kIngredientLayer), VPlayer::kLeftHand);
    // With option 1 the left milk chocolate no longer matches, so FindHand falls back to the
    // current right hand.
    machine->Select(1);
    EXPECT_EQ(machine->FindHand(player, kIngredientLayer), current);
    machine->Select(2);
    // Option 2 is restored first, so only the missing screen explains the fallback.
    screen.reset();
    EXPECT_EQ(machine->FindHand(player, kIngredientLayer), current) << "no level screen";
}

}  // namespace
