// The display shelf: shown and sized by its upgrades, chocolates named by
// their places and counted by the vendor, the choice of the one to take by a
// click on the station or on the chocolate, a full shelf, expiry, a bottle
// that is no chocolate, a shrinking shelf and a running tutorial.
#include "game/machines/display.h"

#include <gtest/gtest.h>

#include <string>

#include "game/sprites/spritemanager.h"
#include "tests/levelscreen/specialstationtesting.h"

namespace {

// Fixture for the display shelf, built on the special-station helpers. Shelf grants each named
// upgrade and then loads station 11 as a display station.
class DisplayTest : public SpecialStationTest {
protected:
    std::shared_ptr<VDisplay> Shelf(std::initializer_list<const char*> owned = {"kDisplay1"}) {
        for (const char* upgrade : owned) Grant(upgrade, "station");
        // The player point 'a' is the name of the walk step a chocolate click queues; the fetch
        // check in the two-place test compares against it.
        return Loaded<VDisplay>(11, VStation::kDisplayStation, "{ playerPoint = 'a' }");
    }

    // The shapes the vendor counts as shown.
    std::set<int> ShownShapes() const { return vendor->GetDisplayed(VChocolateVendor::kShownShape); }

    // A click on a shelved chocolate, its listeners up to date.
    void ClickOn(const std::shared_ptr<VChocolate>& chocolate) {
        chocolate->Update(false);
        // Sends a click at the default point with an identity transform, which reaches the
        // chocolate's own listeners rather than the station's.
        chocolate->SendEvent(VSprite::kEventClick, TPoint(), Identity(), 0);
    }
};

TEST_F(DisplayTest, TheUpgradesShowTheShelfAndGiveItASecondPlace) {
    // With no upgrades the shelf is hidden but still reports one place. kDisplay2 raises the
    // capacity to 2, and the slot vector always matches the capacity here.
    struct Case {
        std::initializer_list<const char*> owned;
        bool visible;
        int capacity;
    } cases[] = {{{}, false, 1}, {{"kDisplay1"}, true, 1}, {{"kDisplay1", "kDisplay2"}, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::shared_ptr<VDisplay> shelf = Shelf(c.owned);
        EXPECT_EQ(shelf->IsVisible(), c.visible);
        EXPECT_EQ(shelf->GetCapacity(), c.capacity);
        EXPECT_EQ(shelf->GetSlots().size(), static_cast<size_t>(c.capacity));
    }
}

TEST_F(DisplayTest, ShelvedChocolatesAreNamedByPlaceAndCountedByTheVendorUntilTaken) {
    std::shared_ptr<VDisplay> shelf = Shelf({"kDisplay1", "kDisplay2"});
    std::shared_ptr<VChocolate> bar = Finished(1, 0);
    std::shared_ptr<VChocolate> truffle = Finished(1, 1);
    // The third chocolate finds no free place on a two-place shelf, so the count stays at 2 and it
    // gets no name.
    shelf->PlaceChocolate(bar);
    shelf->PlaceChocolate(truffle);
    shelf->PlaceChocolate(Finished(1, 2));
    EXPECT_EQ(shelf->GetCount(), 2);
    // Names follow place order counted from 1: the first place gives chocolate1 and the second
    // gives chocolate2.
    EXPECT_STREQ(bar->GetName().c_str(), "chocolate1");
    EXPECT_STREQ(truffle->GetName().c_str(), "chocolate2");
    // A shelved chocolate becomes a clickable, non-leaf sprite on layer 2, so a click on it can
    // choose it.
    EXPECT_TRUE(truffle->IsClickable());
    EXPECT_FALSE(truffle->IsLeaf());
    EXPECT_EQ(truffle->GetLayer(), 2);
    EXPECT_EQ(ShownShapes(), (std::set<int>{0, 1}));
    // DisplayUsed reads "2" once two chocolates are shelved on the two-place shelf.
    EXPECT_EQ(TGameState::Get()->GetState("DisplayUsed"), TString("2"));

    // Removal leaves a null hole at place 0 instead of shifting the truffle down. The bar loses
    // its owner and its clickability, and the vendor drops shape 0.
    shelf->RemoveChocolate(bar);
    EXPECT_EQ(shelf->GetCount(), 1);
    EXPECT_EQ(shelf->GetSlots()[0], nullptr);
    EXPECT_EQ(bar->GetOwner(), nullptr);
    EXPECT_FALSE(bar->IsClickable());
    EXPECT_EQ(ShownShapes(), (std::set<int>{1}));
    // The freed first place is taken first.
    std::shared_ptr<VChocolate> novelty = Finished(1, 2);
    shelf->PlaceChocolate(novelty);
    EXPECT_STREQ(novelty->GetName().c_str(), "chocolate1");

    // A new level's shelf starts empty and the vendor forgets what it showed.
    shelf->Load(Describe("special"));
    EXPECT_EQ(shelf->GetCount(), 0);
    EXPECT_TRUE(ShownShapes().empty());
}

// With one place, a click on the station chooses its only chocolate. The visit then hands that
// chocolate to the right hand and clears the choice.
TEST_F(DisplayTest, OnePlaceIsChosenByAStationClickTwoNeedAClickOnTheChocolate) {
    std::shared_ptr<VPlayer> player = Player();
    std::shared_ptr<VDisplay> single = Shelf();
    std::shared_ptr<VChocolate> shelved = Finished();
    single->PlaceChocolate(shelved);
    single->OnClick();
    EXPECT_EQ(single->GetSelected(), shelved);
    single->Interact(player, nullptr);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kRightHand, nullptr), shelved);
    EXPECT_EQ(single->GetCount(), 0);
    EXPECT_EQ(single->GetSelected(), nullptr);

    // With two places a station click chooses nothing: the arrival shelves
    // the current hand's chocolate.
    std::shared_ptr<VDisplay> pair = Shelf({"kDisplay1", "kDisplay2"});
    std::shared_ptr<VChocolate> first = Finished();
    pair->PlaceChocolate(first);
    pair->OnClick();
    EXPECT_EQ(pair->GetSelected(), nullptr);
    pair->Interact(player, nullptr);
    EXPECT_EQ(pair->GetCount(), 2);
    EXPECT_EQ(player->CountFreeHands(), 2);

    // Choosing a chocolate on the shelf sends the player to fetch it.
    size_t queued = player->GetQueue().size();
    ClickOn(first);
    EXPECT_EQ(pair->GetSelected(), first);
    ASSERT_EQ(player->GetQueue().size(), queued + 1);
    EXPECT_EQ(player->GetQueue().back()->GetName(), TString("a"));
    // The chosen chocolate goes to the current hand, leaving one chocolate on the shelf.
    pair->Interact(player, nullptr);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), first);
    EXPECT_EQ(pair->GetCount(), 1);
}

// A full shelf refuses the held chocolate. A carriable made with VCarriable::Create is not a
// chocolate, so the empty shelf refuses it as well.
TEST_F(DisplayTest, AFullShelfOrABottleLeavesTheHandsAsTheyWere) {
    std::shared_ptr<VPlayer> player = Player();
    std::shared_ptr<VDisplay> full = Shelf();
    full->PlaceChocolate(Finished());
    std::shared_ptr<VChocolate> held = Finished();
    player->PickUp(held);
    full->Interact(player, nullptr);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), held);
    EXPECT_EQ(full->GetCount(), 1);

    std::shared_ptr<VDisplay> empty = Shelf();
    // Empties the current hand so the bottle is the item that the next visit offers.
    player->TakeItemFromHand(VPlayer::kCurrentHand);
    std::shared_ptr<VCarriable> bottle = VCarriable::Create(1);
    player->PickUp(bottle);
    empty->Interact(player, nullptr);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), bottle);
    EXPECT_EQ(empty->GetCount(), 0);
    EXPECT_EQ(empty->GetSlots()[0], nullptr);
}

TEST_F(DisplayTest, AVisitThatNeitherShelvesNorTakesIsRefused) {
    // The refused column is what Shakes must report. Only shelving onto a free place, or taking
    // the chosen chocolate with a hand free, is accepted.
    const struct {
        const char* what;
        bool shelved;
        bool chosen;
        int carried;
        bool refused;
    } cases[] = {
        {"a chocolate onto the free place", false, false, 1, false},
        {"the chosen chocolate taken", true, true, 0, false},
        {"a chocolate onto the full shelf", true, false, 1, true},
        {"the chosen chocolate with full hands", true, true, 2, true},
        {"nothing to shelve or take", false, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<VDisplay> shelf = Shelf();
        std::shared_ptr<VPlayer> player = Player();
        std::shared_ptr<VChocolate> shelved = Finished();
        if (c.shelved) shelf->PlaceChocolate(shelved);
        // Select marks the chocolate as chosen without a click, the same state ClickOn reaches.
        if (c.chosen) shelf->Select(shelved);
        // Two chocolates fill both hands, so a chosen chocolate has nowhere to go.
        for (int item = 0; item < c.carried; ++item) player->PickUp(Finished());
        shelf->Interact(player, nullptr);
        EXPECT_EQ(Shakes(shelf), c.refused);
    }
}

TEST_F(DisplayTest, AnExpiredChocolateLeavesTheShelfUnlessPaused) {
    std::shared_ptr<VDisplay> shelf = Shelf();
    // A decay rate of 1000 with a 16 ms fade lets the chocolate expire within the 40-frame limit.
    VValueManager::Get()->SetValue("chocolate_decay_rate", 1000, false);
    VValueManager::Get()->SetValue("chocolate_fade_time", 16, false);
    std::shared_ptr<VChocolate> spoiled = Finished(1, 2);
    spoiled->SetManager(manager);
    spoiled->SetDecaying(true);
    shelf->PlaceChocolate(spoiled);
    for (int n = 0; n < 40 && !spoiled->IsExpired(); ++n) Frame(spoiled);
    ASSERT_TRUE(spoiled->IsExpired());
    Tick(16);
    // A paused update keeps the expired chocolate. Only the unpaused Run takes it off, and the
    // vendor then forgets its shape.
    shelf->Update(true);
    EXPECT_EQ(shelf->GetCount(), 1);
    Run(shelf);
    EXPECT_EQ(shelf->GetCount(), 0);
    EXPECT_TRUE(ShownShapes().empty());
}

TEST_F(DisplayTest, AShrinkingShelfKeepsTheChocolateOfItsLostPlace) {
    // Previewing kDisplay2 gives the shelf a second place. Reverting the preview drops the
    // capacity to 1, but the slot vector keeps the second place while it still holds a chocolate.
    VUpgradeManager::Get()->MakeAvailable("kDisplay2", "station");
    VUpgradeManager::Get()->PreviewUpgrade("kDisplay2", "station", nullptr);
    std::shared_ptr<VDisplay> shelf = Shelf();
    ASSERT_EQ(shelf->GetCapacity(), 2);
    std::shared_ptr<VChocolate> second = Finished();
    shelf->PlaceChocolate(Finished());
    shelf->PlaceChocolate(second);
    VUpgradeManager::Get()->RevertPreviews("kDisplay2", "station", nullptr);
    shelf->ApplyUpgrades();
    EXPECT_EQ(shelf->GetCapacity(), 1);
    ASSERT_EQ(shelf->GetSlots().size(), 2u);
    EXPECT_EQ(shelf->GetSlots()[1], second);

    // Taken back, its place goes; then the shelf holds one again.
    ClickOn(second);
    std::shared_ptr<VPlayer> player = Player();
    shelf->Interact(player, nullptr);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), second);
    EXPECT_EQ(shelf->GetSlots().size(), 1u);
    EXPECT_EQ(shelf->GetCount(), 1);
}

TEST_F(DisplayTest, ARunningTutorialLetsTheShelvedChocolateBeClicked) {
    std::shared_ptr<VPlayer> player = Player();
    std::shared_ptr<VSpriteManager> sprites = screen->GetSpriteManager();
    // With input restricted, the sprite manager accepts the shelved chocolate only while the
    // tutorial flag is held.
    sprites->SetInputRestricted(true);
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial);
        tutorials->held = tutorial;
        std::shared_ptr<VDisplay> shelf = Shelf();
        shelf->SetManager(sprites);
        std::shared_ptr<VChocolate> chocolate = Finished();
        player->PickUp(chocolate);
        shelf->Interact(player, nullptr);
        ASSERT_EQ(shelf->GetSlots()[0], chocolate);
        EXPECT_EQ(sprites->Accepts(chocolate), tutorial);
    }
}

}  // namespace
