// The mixer: a whole cycle step by step with its sounds, the option's tint
// of the tube and spray, the chocolate filling the mould from below, no
// vendor, missing parts, the next chocolate in the visit that takes the
// last one, and the upgrades that show tanks and buttons.
#include "game/machines/mixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/machines/machinebutton.h"
#include "tests/levelscreen/workingmachinetesting.h"

namespace {

// The fixture readies the arm, tube and spray animations, then describes two machines. "mixer" has
// every part and three tanks. "bare" shares the mixer's assets and selections but has only the
// arm, so a cycle on it runs without a tube or a spray.
class MixerMachineTest : public WorkingMachineTest {
protected:
    void SetUp() override {
        WorkingMachineTest::SetUp();
        ForwardAndBack("arm");
        ForwardAndBack("tube");
        ForwardAndBack("spray");
        // button(id, icon) builds one selection whose id is the option number selected later.
        // option(sheet) gives a part three states, option_0 to option_2, one per option, all read
        // from anims/<sheet>.xml.
        Define(R"(
            local function button(id, icon)
                return { id = id, icon = icon, assets = { button = { anim = false, { file = "art/base.png" } },
                                                          icon = { anim = false, { file = "art/base.png" } } } }
            end
            local function option(sheet)
                local asset = {}
                for n = 0, 2 do
                    table.insert(asset, { state = "option_" .. n, file = "anims/" .. sheet .. ".xml", anim = true })
                end
                return { assets = { look = asset } }
            end
            mixer = { name = "mixer", assets = { base = { anim = false, { file = "art/base.png" } } },
                      selections = { button1 = button(0, "dark"), button2 = button(1, "milk"),
                                     button3 = button(2, "white") },
                      children = { anim_arm = Part("arm"), anim_tube = option("tube"), anim_spray = option("spray"),
                                   tank1 = Still(), tank2 = Still(), tank3 = Still() } }
            bare = { name = "bare", assets = mixer.assets, selections = mixer.selections,
                     children = { anim_arm = Part("arm") } }
        )");
    }

    // Every test but two builds its mixer here, from the named description and the two names
    // kMixer1 and kMixer2.
    std::shared_ptr<VMixer> Mixer(const char* global = "mixer") {
        return Working<VMixer>(2, global, {"kMixer1", "kMixer2"});
    }
};

// Option 1 gives a chocolate of type 1 at layer 2. The mixer's product sprite is the icon in the
// chocolate's first slot, and it stays hidden until the cycle ends.
TEST_F(MixerMachineTest, ACycleRunsItsPhasesWithTheirSoundsAndFillsTheMouldFromBelow) {
    std::shared_ptr<VMixer> mixer = Mixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetAnimationDelay(), 20.0f);
    mixer->Select(1);
    ASSERT_TRUE(mixer->TryStartWork());
    auto chocolate = std::dynamic_pointer_cast<VChocolate>(mixer->GetItem());
    ASSERT_NE(chocolate, nullptr);
    EXPECT_EQ(chocolate->GetChocolateType(), 1);
    EXPECT_EQ(chocolate->GetLayer(), 2);
    std::shared_ptr<VSprite> product = mixer->GetProductSprite();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product, chocolate->GetSlot(0)->GetChildObject("icon"));
    EXPECT_FALSE(product->IsVisible());

    // Cycle returns the sounds and phase changes in the order they came: three held phases, then
    // the free ones ending back at phase 0.
    std::vector<std::string> log = Cycle(mixer);
    EXPECT_EQ(log, (std::vector<std::string>{"pickup_drop", "robot_arm", "phase 1 held", "spray", "phase 2 held",
                                             "phase 3 held", "phase 4 free", "robot_arm_2", "phase 5 free",
                                             "phase 0 free"}));
    // frames holds the frame of each of the six logged phase changes, in log order, so a
    // difference between two neighbours is how long one phase ran.
    ASSERT_EQ(frames.size(), 6u);
    // The spray lasts 800 ms: fifty frames.
    EXPECT_EQ(frames[3] - frames[2], 50);
    // At the end the icon shows, the mixer lets go of the product sprite, and it still holds the
    // same chocolate, now processed.
    EXPECT_TRUE(product->IsVisible());
    EXPECT_EQ(mixer->GetProductSprite(), nullptr);
    EXPECT_TRUE(mixer->IsProcessed());
    EXPECT_EQ(mixer->GetItem(), chocolate);
}

TEST_F(MixerMachineTest, HalfWayThroughTheSprayTheLowerHalfOfTheBucketShows) {
    std::shared_ptr<VMixer> mixer = Mixer();
    mixer->Select(0);
    ASSERT_TRUE(mixer->TryStartWork());
    std::shared_ptr<VSprite> product = mixer->GetProductSprite();
    while (mixer->GetPhase() < 3) Step(mixer);
    // Twenty-five is half of the spray's fifty frames.
    for (int frame = 0; frame < 25; ++frame) Step(mixer);
    // A known view rect lets the last clip be checked as the view restored.
    Renderer().SetViewRect(TRect(0, 0, 800, 600));
    TRect bounds = product->GetBounds(product->GetOwner()->GetDrawState(), -1);
    // Clearing first leaves only this draw's calls to count.
    recorder->ClearCalls();
    DrawScene(mixer);
    std::vector<TRect> clips;
    for (const TRecordingRenderBackEnd::TCall& call : recorder->GetCalls()) {
        if (call.kind == TRecordingRenderBackEnd::kSetViewRect) clips.push_back(call.rect);
    }
    // There are two view changes: the clip around the filled part, then the full view back.
    ASSERT_EQ(clips.size(), 2u);
    // The clip's top should be the middle of the bucket's bounds; bounds from 100 to 200, for
    // example, give 150. The check allows one pixel of rounding.
    int half = bounds.top + (bounds.bottom - bounds.top) / 2;
    EXPECT_NEAR(clips[0].top, half, 1);
    EXPECT_EQ(clips[0].bottom, 600);
    EXPECT_EQ(clips[1], TRect(0, 0, 800, 600));
}

// Each case starts a fresh mixer and checks both tinted parts. Only option 0 is drawn at half
// shade; the others keep full colour.
TEST_F(MixerMachineTest, TheTubeAndTheSprayTakeTheOptionsLookTheFirstGreyed) {
    struct Case {
        int option;
        const char* state;
        float shade;
    } cases[] = {{0, "option_0", 0.5f}, {1, "option_1", 1.0f}, {2, "option_2", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        std::shared_ptr<VMixer> mixer = Working<VMixer>(2, "mixer", {"kMixer1", "kMixer2", "kMixer3"});
        mixer->Select(c.option);
        ASSERT_TRUE(mixer->TryStartWork());
        for (const char* part : {"anim_tube", "anim_spray"}) {
            std::shared_ptr<VObject> child = mixer->GetChildObject(part);
            EXPECT_STREQ(child->GetCurrentState().c_str(), c.state) << part;
            EXPECT_EQ(child->GetDrawState().color, TColor4f(c.shade, c.shade, c.shade, 1.0f)) << part;
        }
    }
}

// Four refusals in turn: no option selected, no chocolate vendor, and a finished chocolate still
// waiting. The failed start with no vendor must leave no item and no busy state behind.
TEST_F(MixerMachineTest, NothingStartsWithoutAVendorAnOptionOrWhileAChocolateWaits) {
    std::shared_ptr<VMixer> mixer = Mixer();
    EXPECT_FALSE(mixer->TryStartWork());
    mixer->Select(0);
    screen->SetChocolateVendor(nullptr);
    EXPECT_FALSE(mixer->TryStartWork());
    EXPECT_EQ(mixer->GetItem(), nullptr);
    EXPECT_FALSE(mixer->IsBusy());
    screen->SetChocolateVendor(vendor);
    ASSERT_TRUE(mixer->TryStartWork());
    Cycle(mixer);
    mixer->Select(1);
    EXPECT_FALSE(mixer->TryStartWork());
}

// With no tube or spray, the phases that would wait for them still come and go, one frame each.
TEST_F(MixerMachineTest, MissingPartsPauseOneMillisecond) {
    std::shared_ptr<VMixer> mixer = Mixer("bare");
    mixer->Select(0);
    ASSERT_TRUE(mixer->TryStartWork());
    std::vector<std::string> log = Cycle(mixer);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(log.back(), "phase 0 free");
    // The tube's phase and its way back each take one frame.
    EXPECT_EQ(frames[2] - frames[1], 1);
    EXPECT_EQ(frames[4] - frames[3], 1);
}

// The first visit with an option selected starts a chocolate. The second visit, after a full
// cycle, puts the finished one in the player's current hand and at once starts a new chocolate of
// the newly selected option 1.
TEST_F(MixerMachineTest, AVisitTakesTheFinishedChocolateAndStartsTheNext) {
    std::shared_ptr<VMixer> mixer = Mixer();
    std::shared_ptr<VPlayer> player = Player();
    mixer->Select(0);
    mixer->Interact(player);
    std::shared_ptr<VCarriable> first = mixer->GetItem();
    ASSERT_NE(first, nullptr);
    Cycle(mixer);
    mixer->Select(1);
    mixer->Interact(player);
    EXPECT_EQ(player->GetHeldItem(VPlayer::kCurrentHand, nullptr), first);
    ASSERT_NE(mixer->GetItem(), nullptr);
    EXPECT_NE(mixer->GetItem(), first);
    EXPECT_TRUE(mixer->IsBusy());
    EXPECT_EQ(std::dynamic_pointer_cast<VChocolate>(mixer->GetItem())->GetChocolateType(), 1);
}

// Built with kMixer1, kMixer3 and kMixerQ3. Each case checks a tank's visibility against its
// button's visibility and availability. Tank and button names are "tank%i" and "button%i" with the
// option number.
TEST_F(MixerMachineTest, OwnedOptionsShowTheirTanksAndButtons) {
    std::shared_ptr<VMixer> mixer = Working<VMixer>(2, "mixer", {"kMixer1", "kMixer3", "kMixerQ3"});
    EXPECT_TRUE(mixer->IsEnabled());
    EXPECT_TRUE(mixer->IsVisible());
    const auto& buttons = mixer->GetSelections();
    struct Case {
        int option;
        bool shown;
        bool available;
    } cases[] = {{1, true, false}, {2, false, false}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(mixer->GetChildObject(TString::Format("tank%i", c.option))->IsVisible(), c.shown);
        const std::shared_ptr<VMachineButton>& button = buttons.at(TString::Format("button%i", c.option));
        EXPECT_EQ(button->IsVisible(), c.shown);
        EXPECT_EQ(button->IsAvailable(), c.available);
    }
    // The owned buttons were rebuilt after the tint cleared them.
    EXPECT_NE(buttons.at("button1")->GetIcon(), nullptr);

    // Releasing the manager and loading the test catalogue leaves the mixer disabled and hidden
    // once it applies its upgrades again.
    ReleaseManagerSingleton<VUpgradeManager>();
    VUpgradeManager::Get()->LoadCatalogue("locations/test/machines.xml");
    mixer->ApplyUpgrades();
    EXPECT_FALSE(mixer->IsEnabled());
    EXPECT_FALSE(mixer->IsVisible());
}

}  // namespace
