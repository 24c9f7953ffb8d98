// The bin: both hands in one visit, hand 2 first, and what they held in
// "TrashUsedItemID"; an empty-handed visit; the counts inside and outside a
// tutorial; a bin not owned.
#include "game/machines/disposal.h"

#include <gtest/gtest.h>

#include <string>

#include "game/values/valuemanager.h"
#include "tests/levelscreen/specialstationtesting.h"

namespace {

// Fixture for the bin's tests; on top of SpecialStationTest it adds only a reader for the trash
// record.
class DisposalTest : public SpecialStationTest {
protected:
    // Turns the stored "TrashUsedItemID" into a std::string, so the expectations compare text and
    // not TString objects.
    static std::string Trashed() { return TGameState::Get()->GetState("TrashUsedItemID").c_str(); }
};

TEST_F(DisposalTest, BothHandsGoInOneVisitHandTwoFirst) {
    // Each case gives the record before the visit and the part expected to survive in front of it.
    // "-1" and an empty record are replaced; an earlier entry is kept and gets a trailing comma.
    struct Case {
        const char* before;
        std::string prefix;
    } cases[] = {{"-1", ""}, {"", ""}, {"chocolate(old)", "chocolate(old),"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TGameState::Get()->SetState("TrashUsedItemID", c.before);
        std::shared_ptr<VDisposal> bin = Bin();
        std::shared_ptr<VPlayer> player = Player();
        std::shared_ptr<VChocolate> right = Finished(0);
        std::shared_ptr<VChocolate> left = Finished(1);
        // The first item picked up is named right and the second left. The expected record lists
        // right before left.
        player->PickUp(right);
        player->PickUp(left);
        bin->Interact(player, nullptr);
        EXPECT_EQ(player->CountFreeHands(), 2);
        // Each entry is "chocolate" followed by the item's Describe text. In the third case the
        // record reads "chocolate(old),chocolate<right>,chocolate<left>".
        EXPECT_EQ(Trashed(), c.prefix + "chocolate" + right->Describe().c_str() + ",chocolate" +
                                 left->Describe().c_str());
    }
}

TEST_F(DisposalTest, AnEmptyHandedVisitStillOpensTheLidAndCounts) {
    std::shared_ptr<VDisposal> bin = Bin();
    // Starting from "-1" shows that an empty-handed visit rewrites the record to empty instead of
    // leaving it alone.
    TGameState::Get()->SetState("TrashUsedItemID", "-1");
    bin->Interact(Player(), nullptr);
    EXPECT_TRUE(LidMoves(*bin));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"disposal"});
    EXPECT_EQ(TGameState::Get()->GetState("TrashUsed"), TString("1"));
    EXPECT_EQ(Trashed(), "");
    // The visit counts as a use, since "TrashUsed" is "1", but it disposes of nothing, so the
    // per-level count stays at 0.
    EXPECT_EQ(VValueManager::Get()->GetInt("disposed_this_level", 0), 0);

    // Without a player nothing happens.
    bin->Interact(nullptr, nullptr);
    EXPECT_EQ(TGameState::Get()->GetState("TrashUsed"), TString("1"));
}

TEST_F(DisposalTest, DisposalsInATutorialCountForTheLevelOnly) {
    struct Case {
        bool tutorial;
        int total;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        std::shared_ptr<VValueManager> values = VValueManager::Get();
        // Both counters are reset on every pass, so the second case does not see the first case's
        // disposal.
        values->SetValue("num_disposed", 0, false);
        values->SetValue("disposed_this_level", 0, false);
        tutorials->held = c.tutorial;
        std::shared_ptr<VPlayer> player = Player();
        // A plain carriable of type 1 is enough here; the counters are checked without any
        // chocolate involved.
        player->PickUp(VCarriable::Create(1));
        Bin()->Interact(player, nullptr);
        EXPECT_EQ(values->GetInt("num_disposed", -1), c.total);
        // The per-level count reaches 1 in both cases; only the overall total is left unchanged
        // during a tutorial.
        EXPECT_EQ(values->GetInt("disposed_this_level", -1), 1);
    }
}

TEST_F(DisposalTest, ABinNotOwnedIsHidden) {
    // The factory is asked for a disposal-kind station with id 15, and the cast checks that it
    // really built a VDisposal.
    auto bin = std::dynamic_pointer_cast<VDisposal>(VStation::Create(15, VStation::kDisposalStation));
    ASSERT_NE(bin, nullptr);
    bin->Load(Describe("bin"));
    bin->ApplyUpgrades();
    EXPECT_FALSE(bin->IsVisible());
    Grant("kDisposal", "station");
    // ApplyUpgrades is called again after the grant, and visibility is only checked after that
    // second call.
    bin->ApplyUpgrades();
    EXPECT_TRUE(bin->IsVisible());
}

}  // namespace
