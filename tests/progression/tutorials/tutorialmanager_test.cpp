// The tutorial manager: loading, finding, the option, triggers and requests
// that start a tutorial, its window's life, and what it reports.
#include "game/progression/tutorials/tutorialmanager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "core/app/message.h"
#include "game/level/level.h"
#include "game/global/game.h"
#include "game/levelscreen/shopwindow.h"
#include "tests/progression/tutorials/tutorialtesting.h"

namespace {

// Load, Find, Play, Frame, Window, Level, TutorialTime, Stat and Progress come from
// TutorialFixture.
class TutorialManagerTest : public TutorialFixture {
protected:
    // This reads a file from the build's asset directory. A file that cannot be opened gives an
    // empty string.
    static std::string ReadShipped(const std::string& name) {
        std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Tutorials started by customers: "any" by every one, "named" only by "ann".
    void LoadCustomerTutorials() {
        Load(R"(tutorials = {
            any = { modes = { 0 }, trigger_type = "customer_arrival", steps = { { w = 10, h = 10 } } },
            named = { modes = { 0 }, trigger_type = "customer_order", trigger_object = "ann",
                      steps = { { w = 10, h = 10 } } },
        })");
    }
    // A tutorial under the kind's name that its machine on the floor starts.
    static std::string FloorTip(const std::string& kind) {
        // The entry ends in ", " so that several tips can be joined inside one tutorials table.
        return kind + " = { modes = { 0 }, trigger_type = 'floor_machine', trigger_object = '" + kind +
               "', steps = { { w = 10, h = 10 } } }, ";
    }
    // A tutorial "t" whose first step the press of the button ends.
    void LoadButtonStep(const std::string& button) {
        Load("tutorials = { t = { modes = { 0 }, steps = { { w = 10, h = 10, trigger_objects = { { '" + button +
             "', 1 } } }, { w = 10, h = 10 } } } }");
    }
};

// The bytes of the player's block that keep the shipped tutorials' states;
// a new tutorial takes a new slot and joins this table.
TEST_F(TutorialManagerTest, TheShippedTutorialsKeepTheSlotsOfTheirSavedStates) {
    // The size check below fails as soon as a shipped tutorial is missing from this table, so
    // moving a slot or adding a tutorial means updating it here.
    const std::pair<const char*, int> kSavedSlots[] = {
        {"tutorial_endless_2", 0}, {"tutorial_intro", 1},       {"tutorial_machines", 2},
        {"tutorial_upgrades", 3},  {"tutorial_zepplin", 4},     {"tip_disposal", 5},
        {"tip_ingredient", 6},     {"tip_display", 7},          {"tip_topping", 8},
        {"tip_sauce", 9},          {"tip_delivery", 10},        {"tip_infusion", 11},
        {"tip_drink", 12},         {"tip_conveyor", 13},        {"tip_order_layers", 14},
        {"tip_order_two_items", 15}, {"tip_order_sauce", 16},   {"tip_order_drink", 17},
        {"tip_order_shape_1", 18}, {"tip_order_shape_2", 19},   {"tip_order_chocolate_2", 20},
        {"tip_order_ingredient_1", 21}, {"tip_order_ingredient_2", 22}, {"tip_order_chocolate_1", 23},
    };
    // The shipped script runs as the body of a function, and the value it returns becomes the
    // global "tutorials".
    Load("tutorials = (function() " + ReadShipped("scripts/shop/tutorials.lua") + "\nend)()");
    EXPECT_EQ(tutorials->GetTutorials().size(), std::size(kSavedSlots));
    for (const auto& [name, slot] : kSavedSlots) {
        std::shared_ptr<VTutorial> tutorial = Find(name);
        ASSERT_TRUE(tutorial) << name;
        EXPECT_EQ(tutorial->GetSlot(), slot) << name;
    }
}

TEST_F(TutorialManagerTest, ANameWithoutTutorialIsNotAdded) {
    Load("tutorials = { one = { modes = { 0 } } }");
    // Looking up, starting, loading progress for or preparing an unknown name never creates a
    // tutorial.
    EXPECT_FALSE(tutorials->FindTutorial("two"));
    tutorials->StartTutorial("two");
    tutorials->LoadProgress();
    tutorials->PrepareTutorials();
    EXPECT_EQ(tutorials->GetTutorials().size(), 1u);
    EXPECT_TRUE(tutorials->FindTutorial("one"));
}

TEST_F(TutorialManagerTest, ATableThatIsNoTableGivesNoTutorials) {
    Load("tutorials = { one = {} }");
    // A null table empties the tutorials loaded before it and leaves a message in the log.
    tutorials->LoadTutorials(nullptr, nullptr);
    EXPECT_TRUE(tutorials->GetTutorials().empty());
    EXPECT_TRUE(mLog.Contains("no tutorials table"));
}

TEST_F(TutorialManagerTest, InputIsAllowedExactlyWhileATutorialRuns) {
    Load("tutorials = { t = { modes = { 0 }, steps = { { w = 10, h = 10 } } } }");
    EXPECT_FALSE(tutorials->IsInputAllowed());
    tutorials->StartTutorial("t");
    EXPECT_TRUE(tutorials->IsInputAllowed());
    EXPECT_TRUE(Level()->IsInputRestricted());
    ASSERT_TRUE(Window());
    // The tutorial time reads "1" while a tutorial runs and "0" once it has ended.
    EXPECT_EQ(TutorialTime(), "1");
    Play(530);
    Find("t")->Advance();
    // Finished: no longer running, while the window still fades out.
    EXPECT_FALSE(tutorials->IsInputAllowed());
    Frame();
    EXPECT_TRUE(Window());
    EXPECT_FALSE(tutorials->GetActiveTutorial());
    EXPECT_FALSE(Level()->IsInputRestricted());
    EXPECT_EQ(TutorialTime(), "0");
    // A tutorial finished through its window reports "0" for TutorialEnd, while one skipped with
    // tutorials off reports "1".
    EXPECT_EQ(Stat("TutorialEnd"), "0");
    Play(540);
    // The window stays until its fade-out has run.
    EXPECT_FALSE(Window());
}

// The trigger type must match. A tutorial without trigger_object accepts any object, even the
// empty one, while "named" starts only for "ann".
TEST_F(TutorialManagerTest, TriggersMatchTheirTypeAndAnEmptyOrEqualObject) {
    const struct {
        const char* type;
        const char* object;
        const char* started;
    } kCases[] = {
        {"customer_arrival", "bob", "any"},
        {"customer_arrival", "", "any"},
        {"customer_order", "bob", nullptr},
        {"customer_order", "ann", "named"},
        {"customer_leaving", "ann", nullptr},
    };
    for (const auto& c : kCases) {
        LoadCustomerTutorials();
        tutorials->FireTrigger(c.type, c.object);
        const std::shared_ptr<VTutorial>& active = tutorials->GetActiveTutorial();
        if (c.started) {
            ASSERT_TRUE(active) << c.type << " " << c.object;
            EXPECT_EQ(active->GetName(), TString(c.started));
        } else {
            EXPECT_FALSE(active) << c.type << " " << c.object;
        }
        // Preparing the tutorials and running a frame closes whatever started, so each case begins
        // with none active.
        tutorials->PrepareTutorials();
        Frame();
    }
}

// Both tutorials answer the same trigger. The one that sorts first by name starts, whatever the
// order in the description, and while it runs the second fire starts nothing and adds no second
// window.
TEST_F(TutorialManagerTest, TwoTriggersInOneFrameStartOnlyTheFirst) {
    Load(R"(tutorials = {
        b_second = { modes = { 0 }, trigger_type = "customer_arrival", steps = { { w = 10, h = 10 } } },
        a_first = { modes = { 0 }, trigger_type = "customer_arrival", steps = { { w = 10, h = 10 } } },
    })");
    tutorials->FireTrigger("customer_arrival", "ann");
    tutorials->FireTrigger("customer_arrival", "bob");
    ASSERT_TRUE(tutorials->GetActiveTutorial());
    EXPECT_EQ(tutorials->GetActiveTutorial()->GetName(), TString("a_first"));
    EXPECT_EQ(Find("b_second")->GetState(), VTutorial::kNeverStarted);
    int windows = 0;
    for (TWindow* child : dialog->GetChildren()) windows += dynamic_cast<VTutorialWindow*>(child) ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

// Events posted while a tutorial runs wait for it; once it has ended they
// start their tutorials in the order posted, one at a time, each knowing
// the object of its event. An event whose object has gone starts nothing.
TEST_F(TutorialManagerTest, PostedTriggersWaitForTheRunningTutorialAndStartTheirsInTurn) {
    // "first" starts by name only. Each floor tip waits for its machine's event.
    Load("tutorials = { first = { modes = { 0 }, steps = { { w = 10, h = 10 } } }, " + FloorTip("bin") +
         FloorTip("mixer") + FloorTip("press") + " }");
    std::shared_ptr<VObject> press = LevelObject("station09");
    std::shared_ptr<VObject> mixer = LevelObject("station07");
    std::shared_ptr<VObject> bin = LevelObject("station15");
    tutorials->StartTutorial("first");
    tutorials->PostTrigger("floor_machine", "bin", bin);
    tutorials->PostTrigger("floor_machine", "press", press);
    tutorials->PostTrigger("floor_machine", "mixer", mixer);
    // The bin is taken off the level and its last reference is dropped, so its posted event no
    // longer has an object.
    level->RemoveSprite(bin);
    bin.reset();
    // While "first" runs, firing the posted events changes nothing.
    tutorials->FirePostedTriggers();
    EXPECT_EQ(tutorials->GetActiveTutorial(), Find("first"));
    for (const char* next : {"press", "mixer"}) {
        // The step's fade-in is let finish, the tutorial is ended, and a frame clears it; only
        // then can the next posted event start its tutorial.
        Play(530);
        tutorials->GetActiveTutorial()->Advance();
        Frame();
        ASSERT_FALSE(tutorials->GetActiveTutorial());
        tutorials->FirePostedTriggers();
        ASSERT_TRUE(tutorials->GetActiveTutorial()) << next;
        EXPECT_EQ(tutorials->GetActiveTutorial()->GetName(), TString(next));
    }
    // Each tutorial keeps the object of the event that started it.
    EXPECT_EQ(Find("press")->GetTriggerSprite(), press);
    EXPECT_EQ(Find("mixer")->GetTriggerSprite(), mixer);
    Play(530);
    tutorials->GetActiveTutorial()->Advance();
    Frame();
    tutorials->FirePostedTriggers();
    EXPECT_FALSE(tutorials->GetActiveTutorial());
    // The bin's event is passed over, so its tutorial never started.
    EXPECT_EQ(Find("bin")->GetState(), VTutorial::kNeverStarted);
}

// A new level forgets the events still waiting.
TEST_F(TutorialManagerTest, PreparingTheTutorialsForgetsThePostedTriggers) {
    Load("tutorials = { first = { modes = { 0 }, steps = { { w = 10, h = 10 } } }, " + FloorTip("mixer") + " }");
    tutorials->StartTutorial("first");
    tutorials->PostTrigger("floor_machine", "mixer", LevelObject("station07"));
    // Preparing the tutorials empties the queue of posted events, so nothing starts once "first"
    // is gone.
    tutorials->PrepareTutorials();
    Frame();
    tutorials->FirePostedTriggers();
    EXPECT_FALSE(tutorials->GetActiveTutorial());
}

// A tutorial with no modes starts in none. The level bounds are inclusive (level 4 starts with
// maxlevel 4, level 5 does not), and the saved state goes through the same CanStart rule as above.
TEST_F(TutorialManagerTest, ModesLevelsAndProgressDecideTheStart) {
    const struct {
        const char* keys;
        int mode;
        int level;
        int state;
        bool starts;
    } kCases[] = {
        {"", 0, 1, 0, false},
        {"modes = { 0 },", 0, 1, 0, true},
        {"modes = { 1, 2, 3 },", 0, 1, 0, false},
        {"modes = { 1, 2, 3 },", 2, 1, 0, true},
        {"modes = { 0 }, minlevel = 2, maxlevel = 4,", 0, 1, 0, false},
        {"modes = { 0 }, minlevel = 2, maxlevel = 4,", 0, 4, 0, true},
        {"modes = { 0 }, minlevel = 2, maxlevel = 4,", 0, 5, 0, false},
        {"modes = { 0 },", 0, 1, 3, false},
        {"modes = { 0 }, tryonce = true,", 0, 1, 1, false},
    };
    for (const auto& c : kCases) {
        VGame::Get()->SetCurrentGameMode(c.mode);
        tutorials->SetLevel(std::make_shared<VLevel>(c.level));
        Load(std::string("tutorials = { t = { ") + c.keys + " steps = { { w = 10, h = 10 } } } }");
        Find("t")->RaiseState(c.state, false);
        tutorials->StartTutorial("t");
        EXPECT_EQ(tutorials->GetActiveTutorial() != nullptr, c.starts) << c.keys << " mode " << c.mode;
        tutorials->PrepareTutorials();
        Frame();
    }
}

TEST_F(TutorialManagerTest, WithTutorialsOffATutorialCountsAsSeenWithoutWindow) {
    Load("tutorials = { t = { slot = 0, modes = { 0 }, steps = { { w = 10, h = 10 } } } }");
    // With tutorials off, a start only marks the tutorial started and saves the byte 1. No window
    // opens and none becomes active.
    tutorials->SetTutorialsShown(false, true);
    tutorials->StartTutorial("t");
    EXPECT_FALSE(tutorials->GetActiveTutorial());
    EXPECT_FALSE(Window());
    EXPECT_EQ(Find("t")->GetState(), VTutorial::kStarted);
    EXPECT_EQ(Progress()->ReadByte(0), 1);
    EXPECT_EQ(Stat("TutorialEnd"), "1");
    // The option is the player's: the next level reads it back.
    tutorials->SetTutorialsShown(true, false);
    tutorials->LoadProgress();
    EXPECT_FALSE(tutorials->AreTutorialsShown());
}

TEST_F(TutorialManagerTest, PreparingTheTutorialsClosesARunningWindowAtOnce) {
    Load("tutorials = { t = { modes = { 0 }, steps = { { w = 10, h = 10 } } } }");
    tutorials->StartTutorial("t");
    ASSERT_TRUE(Window());
    // Preparing the tutorials ends a running one at once: input, time and restriction clear before
    // any frame, and the window is gone after one frame.
    tutorials->PrepareTutorials();
    EXPECT_FALSE(tutorials->IsInputAllowed());
    // Its time and the level's input restriction end with it.
    EXPECT_EQ(TutorialTime(), "0");
    EXPECT_FALSE(Level()->IsInputRestricted());
    Frame();
    EXPECT_FALSE(Window());
}

TEST_F(TutorialManagerTest, MessagesGoToTheActiveTutorialOnly) {
    LoadButtonStep("go");
    TMessage press(TMessage::kButtonPress, "go", nullptr);
    // With no tutorial running, even the matching press is not taken.
    EXPECT_FALSE(tutorials->OfferMessage(&press));
    tutorials->StartTutorial("t");
    Play(530);
    TMessage other(TMessage::kButtonPress, "stay", nullptr);
    TMessage generic(TMessage::kGeneric, "go", nullptr);
    // Only a button press with the step's name is taken. A press of another button, or a generic
    // message under the same name, is passed on.
    EXPECT_FALSE(tutorials->OfferMessage(&other));
    EXPECT_FALSE(tutorials->OfferMessage(&generic));
    EXPECT_TRUE(tutorials->OfferMessage(&press));
    EXPECT_EQ(Find("t")->GetCurrentStepNumber(), 2);
}

TEST_F(TutorialManagerTest, TheLevelScreenOffersItsButtonPressesWhileATutorialRuns) {
    auto* shop = Make<ShopWindow>("{ name = 'shop', w = 800, h = 600 }");
    LoadButtonStep("mixer_button");
    TMessage early(TMessage::kButtonPress, "mixer_button", shop);
    // The shop window hands button presses to the tutorials only while one runs; before that, the
    // press is not handled.
    EXPECT_FALSE(shop->OnMessage(&early));
    tutorials->StartTutorial("t");
    Play(530);
    TMessage press(TMessage::kButtonPress, "mixer_button", shop);
    EXPECT_TRUE(shop->OnMessage(&press));
    EXPECT_EQ(Find("t")->GetCurrentStepNumber(), 2);
}

TEST_F(TutorialManagerTest, ClearEndsTheRunningTutorialAndForgetsEverything) {
    Load("tutorials = { t = { modes = { 0 }, steps = { { w = 10, h = 10 } } } }");
    tutorials->SetLevel(std::make_shared<VLevel>(3));
    tutorials->StartTutorial("t");
    ASSERT_TRUE(tutorials->IsInputAllowed());
    // Clear ends the running tutorial, empties the tutorial list and drops the sprite manager that
    // came with the level.
    tutorials->Clear();
    EXPECT_FALSE(tutorials->IsInputAllowed());
    EXPECT_EQ(TutorialTime(), "0");
    EXPECT_TRUE(tutorials->GetTutorials().empty());
    EXPECT_FALSE(tutorials->GetSpriteManager());
}

}  // namespace
