// Option buttons of a machine: the icon and stripe they build and tint, the
// expansion after the pointer rests on them, and what their machine hears.
#include "game/machines/machinebutton.h"

#include <gtest/gtest.h>

#include "tests/levelscreen/machinetesting.h"

namespace {

class MachineButtonTest : public MachineFloorTest {
protected:
    // The dark button starts hidden, as the machine test shows, so it is made visible before hover
    // and fades are exercised.
    void SetUp() override {
        MachineFloorTest::SetUp();
        machine = LoadedMachine();
        button = machine->GetSelections().at("dark");
        button->SetVisible(true);
    }

    // Frames of the scene until the fades have run their 300 ms.
    void RunFades() {
        for (int frame = 0; frame < 25; ++frame) Frame(machine);
    }

    std::shared_ptr<VMachine> machine;
    std::shared_ptr<VMachineButton> button;
};

TEST_F(MachineButtonTest, TheIconFadesInOverTheStripeAfterMoreThanHalfASecond) {
    ASSERT_NE(button->GetIcon(), nullptr);
    ASSERT_NE(button->GetStripe(), nullptr);
    std::shared_ptr<VObject> icon = button->GetIcon();
    std::shared_ptr<VObject> stripe = button->GetStripe();
    // The icon's state is the Option's icon name and the stripe's state is its stripe name.
    EXPECT_STREQ(icon->GetCurrentState().c_str(), "dark");
    EXPECT_STREQ(stripe->GetCurrentState().c_str(), "plain");
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_TRUE(stripe->IsVisible());

    button->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
    // The expansion needs strictly more than 500 ms of hover: 500 leaves it collapsed and 501
    // expands it.
    button->OnHoverTime(500);
    EXPECT_FALSE(button->IsExpanded());
    button->OnHoverTime(501);
    EXPECT_TRUE(button->IsExpanded());
    // The icon shows as soon as it starts fading in; the stripe stays until the fades finish.
    EXPECT_TRUE(icon->IsVisible());
    RunFades();
    // The icon that faded in stays; the stripe that faded out goes.
    EXPECT_TRUE(icon->IsVisible());
    EXPECT_FALSE(stripe->IsVisible());

    // Leaving collapses at once and shows the stripe again; the icon only hides after the fades.
    button->SendEvent(VSprite::kEventLeave, TPoint(), Identity(), 0);
    EXPECT_FALSE(button->IsExpanded());
    EXPECT_TRUE(stripe->IsVisible());
    RunFades();
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_TRUE(stripe->IsVisible());
}

TEST_F(MachineButtonTest, ADarkIconAndAnAvailableOptionAreTinted) {
    // Only the icon in the "dark" state gets the tint (0.5, 0.5, 1, 1); milk's icon does not.
    EXPECT_EQ(button->GetIcon()->GetDrawState().color, TColor4f(0.5f, 0.5f, 1.0f, 1.0f));
    std::shared_ptr<VMachineButton> milk = machine->GetSelections().at("milk");
    EXPECT_NE(milk->GetIcon()->GetDrawState().color, TColor4f(0.5f, 0.5f, 1.0f, 1.0f));

    TColor4f untinted = milk->GetDrawState().color;
    // Making an option unavailable leaves its colour alone. Making one available tints it (0, 1,
    // 1, 1) and removes its children, including the icon and stripe.
    milk->SetAvailable(false);
    EXPECT_FALSE(milk->IsAvailable());
    EXPECT_EQ(milk->GetDrawState().color, untinted);
    button->SetAvailable(true);
    EXPECT_TRUE(button->IsAvailable());
    EXPECT_EQ(button->GetDrawState().color, TColor4f(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(button->GetChildList().empty());
    EXPECT_EQ(button->GetIcon(), nullptr);
    // Its reset builds the icon and stripe again.
    button->Reset();
    ASSERT_NE(button->GetIcon(), nullptr);
    EXPECT_EQ(button->GetIcon()->GetOwner(), button);
    EXPECT_EQ(button->GetStripe()->GetOwner(), button);
    EXPECT_EQ(button->GetChildList().size(), 2u);
}

TEST_F(MachineButtonTest, TheMachineHearsThePointerAndTheClickSelectsTheOption) {
    EventLog log;
    machine->AddListener(std::make_shared<LoggingListener>("machine", log));
    // Update runs after the listener is added, as in the machine tests, before any event is sent.
    machine->Update(false);
    std::shared_ptr<VMachineButton> milk = machine->GetSelections().at("milk");
    milk->SendEvent(VSprite::kEventEnter, TPoint(), Identity(), 0);
    EXPECT_TRUE(machine->IsHovered());
    // Even after 600 ms of hover, leaving collapses the button. The machine's log holds only the
    // enter and the click, and the click selects milk's id, 1.
    milk->OnHoverTime(600);
    milk->SendEvent(VSprite::kEventLeave, TPoint(), Identity(), 0);
    EXPECT_FALSE(machine->IsHovered());
    EXPECT_FALSE(milk->IsExpanded());
    milk->SendEvent(VSprite::kEventClick, TPoint(), Identity(), 0);
    EXPECT_EQ(machine->GetSelection(), 1);
    EXPECT_EQ(log, (EventLog{"machine enter", "machine click"}));
}

}  // namespace
