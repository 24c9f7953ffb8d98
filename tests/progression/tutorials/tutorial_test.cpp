// A tutorial: its description, its saved progress, when it may start, how
// it runs its steps, its button presses and its click test.
#include "game/progression/tutorials/tutorial.h"

#include <gtest/gtest.h>

#include "core/app/message.h"
#include "game/objects/spritebutton.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "tests/progression/tutorials/tutorialtesting.h"

namespace {

// Load, Find, Play, Progress and mLog come from TutorialFixture; each Load replaces the tutorials
// of the one before.
class TutorialTest : public TutorialFixture {};

// The description mixes good and bad entries. Only tables become tutorials, so "note" is dropped
// while "plain" is kept even though its steps are a string. "Intro" is then found as "intro".
TEST_F(TutorialTest, ReadsItsKeysAndStepsAndSkipsWhatIsNoTable) {
    Load(R"(tutorials = {
        Intro = { minlevel = 2, maxlevel = 4.9, window = "shop_window", pause = false, repeatable = true,
                  tryonce = true, modes = { 1.7, 0/0, -2 }, trigger_type = "customer_order",
                  steps = { { w = 10, h = 10 }, "no step", 5, { w = 0, h = 10 } },
                  skip = { name = "tutorial_skip" } },
        plain = { steps = "none" },
        note = "not a tutorial",
    })");
    ASSERT_EQ(tutorials->GetTutorials().size(), 2u);
    std::shared_ptr<VTutorial> intro = Find("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->GetMinLevel(), 2);
    // A fractional level is cut down, so maxlevel 4.9 reads as 4.
    EXPECT_EQ(intro->GetMaxLevel(), 4);
    EXPECT_EQ(intro->GetWindowName(), TString("shop_window"));
    EXPECT_FALSE(intro->IsPause());
    EXPECT_TRUE(intro->IsRepeatable());
    EXPECT_TRUE(intro->IsTryOnce());
    // Modes are cut to whole numbers the same way: 1.7 becomes 1, 0/0 (NaN) becomes 0, and -2
    // stays as it is.
    EXPECT_EQ(intro->GetModes(), (std::set<int>{1, 0, -2}));
    EXPECT_EQ(intro->GetProperty("trigger_type", ""), TString("customer_order"));
    EXPECT_FALSE(intro->IsClickable());
    // Entries that are no tables take no number: the steps follow on.
    ASSERT_EQ(intro->GetStepCount(), 2);
    // Step 2 comes from the table with w = 0, which reads as an empty step.
    EXPECT_FALSE(intro->GetStep(1)->IsEmpty());
    EXPECT_TRUE(intro->GetStep(2)->IsEmpty());
    ASSERT_TRUE(intro->GetSkipObject());
    EXPECT_EQ(intro->GetSkipObject()->GetName(), TString("tutorial_skip"));

    std::shared_ptr<VTutorial> plain = Find("plain");
    // These are the defaults of a tutorial whose keys are all missing. Level 0 up to INT_MAX means
    // no level bound, no modes, pausing on, and no window name.
    EXPECT_EQ(plain->GetStepCount(), 0);
    EXPECT_EQ(plain->GetMinLevel(), 0);
    EXPECT_EQ(plain->GetMaxLevel(), 2147483647);
    EXPECT_TRUE(plain->GetModes().empty());
    EXPECT_TRUE(plain->IsPause());
    EXPECT_EQ(plain->GetWindowName(), TString());
}

// The table comes down to this rule. A repeatable tutorial or one never started (state 0) may
// always start. A started one (state 1) is held back only by tryonce, and a completed one (state
// 3) only starts again if it is repeatable.
TEST_F(TutorialTest, CanStartFollowsStateTryOnceAndRepeatable) {
    const struct {
        int state;
        bool tryonce;
        bool repeatable;
        bool expected;
    } kCases[] = {
        {0, false, false, true}, {0, true, false, true},  {0, false, true, true},  {1, false, false, true},
        {1, true, false, false}, {1, true, true, true},   {3, false, false, false}, {3, true, false, false},
        {3, false, true, true},  {3, true, true, true},
    };
    for (const auto& c : kCases) {
        Load(std::string("tutorials = { t = { tryonce = ") + (c.tryonce ? "true" : "false") +
             ", repeatable = " + (c.repeatable ? "true" : "false") + " } }");
        std::shared_ptr<VTutorial> tutorial = Find("t");
        tutorial->RaiseState(c.state, false);
        EXPECT_EQ(tutorial->CanStart(), c.expected)
            << "state " << c.state << " tryonce " << c.tryonce << " repeatable " << c.repeatable;
    }
}

// Slots come from each tutorial's "slot" key, not from the order of its name, so zeta stays at
// byte 2 even though it sorts last.
TEST_F(TutorialTest, StatesAreSavedAtTheirOwnSlotsAndOnlyRaised) {
    const char kTutorials[] = "tutorials = { zeta = { slot = 2 }, Alpha = { slot = 0 }, mid = { slot = 1 } }";
    Load(kTutorials);
    EXPECT_EQ(Find("alpha")->GetSlot(), 0);
    EXPECT_EQ(Find("mid")->GetSlot(), 1);
    EXPECT_EQ(Find("zeta")->GetSlot(), 2);

    std::shared_ptr<VTutorial> mid = Find("mid");
    mid->RaiseState(VTutorial::kCompleted, true);
    // kCompleted is stored as the byte 3.
    EXPECT_EQ(Progress()->ReadByte(1), 3);
    // A lower state changes nothing and writes nothing.
    Progress()->WriteByte(1, 0);
    // RaiseState never lowers a state. Because the byte was cleared by hand just before, the 0
    // still there shows that the lower state wrote nothing.
    mid->RaiseState(VTutorial::kStarted, true);
    EXPECT_EQ(mid->GetState(), VTutorial::kCompleted);
    EXPECT_EQ(Progress()->ReadByte(1), 0);
    // Saved: a new load of the player's blocks finds it.
    Find("zeta")->RaiseState(VTutorial::kStarted, true);
    // The progress is loaded again and the tutorials rebuilt, so each state is read back from its
    // byte.
    VGame::Get()->LoadUserProgress();
    Load(kTutorials);
    EXPECT_EQ(Find("zeta")->GetState(), VTutorial::kStarted);
    EXPECT_EQ(Find("alpha")->GetState(), VTutorial::kNeverStarted);
}

// A tutorial added under a name that sorts first moves no saved state.
TEST_F(TutorialTest, AnAddedTutorialLeavesTheOthersWithTheirSavedStates) {
    Load("tutorials = { mid = { slot = 0 }, zeta = { slot = 1 } }");
    Find("mid")->RaiseState(VTutorial::kCompleted, true);
    Find("zeta")->RaiseState(VTutorial::kStarted, true);
    VGame::Get()->LoadUserProgress();
    // alpha is added with a slot of its own (2), and the others keep their bytes 0 and 1 and so
    // their saved states.
    Load("tutorials = { mid = { slot = 0 }, zeta = { slot = 1 }, alpha = { slot = 2 } }");
    EXPECT_EQ(Find("alpha")->GetState(), VTutorial::kNeverStarted);
    EXPECT_EQ(Find("mid")->GetState(), VTutorial::kCompleted);
    EXPECT_EQ(Find("zeta")->GetState(), VTutorial::kStarted);
}

// Without a slot of its own a tutorial's state lives in memory only: it
// overwrites no other tutorial's byte.
TEST_F(TutorialTest, ATutorialWithoutASlotOfItsOwnSavesNothing) {
    // There are three ways to lack a slot: no key, a negative slot, and a slot that "keep" already
    // holds. In each case "keep" holds slot 0 and its byte stays untouched.
    const struct {
        const char* tutorials;
        const char* unsaved;
    } kCases[] = {
        {"tutorials = { keep = { slot = 0 }, none = {} }", "none"},
        {"tutorials = { keep = { slot = 0 }, negative = { slot = -1 } }", "negative"},
        {"tutorials = { keep = { slot = 0 }, twin = { slot = 0 } }", "twin"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.tutorials);
        // Byte 0 is set before each load, so "keep" starts in kStarted and any write by the
        // unsaved tutorial would show up as a change.
        Progress()->WriteByte(0, VTutorial::kStarted);
        Load(c.tutorials);
        EXPECT_EQ(Find("keep")->GetSlot(), 0);
        std::shared_ptr<VTutorial> unsaved = Find(c.unsaved);
        unsaved->RaiseState(VTutorial::kCompleted, true);
        EXPECT_EQ(unsaved->GetState(), VTutorial::kCompleted);
        EXPECT_EQ(Find("keep")->GetState(), VTutorial::kStarted);
        EXPECT_EQ(Progress()->ReadByte(0), VTutorial::kStarted);
        EXPECT_TRUE(mLog.Contains(std::string("'") + c.unsaved + "' has no slot of its own"));
    }
}

// Only the bytes 0, 1 and 3 are known states. The byte 2, the byte 4 and the byte 255 each read as
// 0, never started.
TEST_F(TutorialTest, UnknownStateBytesReadAsNeverStarted) {
    const int kBytes[] = {0, 1, 2, 3, 4, 255};
    const int kStates[] = {0, 1, 0, 3, 0, 0};
    for (int n = 0; n < 6; ++n) {
        Progress()->WriteByte(0, static_cast<uint8_t>(kBytes[n]));
        Load("tutorials = { t = { slot = 0 } }");
        EXPECT_EQ(Find("t")->GetState(), kStates[n]) << "byte " << kBytes[n];
    }
}

TEST_F(TutorialTest, ASlotPastTheBlockKeepsItsStateInMemoryOnly) {
    // A stored entry shorter than the block's 50 bytes.
    Progress()->Resize(2);
    Progress()->Save();
    Load("tutorials = { a = { slot = 0 }, b = { slot = 1 }, c = { slot = 2 } }");
    std::shared_ptr<VTutorial> c = Find("c");
    ASSERT_EQ(c->GetSlot(), 2);
    c->RaiseState(VTutorial::kCompleted, true);
    EXPECT_EQ(c->GetState(), VTutorial::kCompleted);
    // Raising the state must not grow the stored block to reach the slot.
    EXPECT_EQ(Progress()->GetSize(), 2);
    EXPECT_TRUE(mLog.Contains("'c' has slot 2 of 2"));
    // Loading again leaves the state in memory as it was, instead of resetting it from a byte that
    // does not exist.
    c->LoadState();
    EXPECT_EQ(c->GetState(), VTutorial::kCompleted);
}

TEST_F(TutorialTest, WithoutStepsStartingCompletesAtOnce) {
    Load("tutorials = { t = { slot = 0 } }");
    std::shared_ptr<VTutorial> tutorial = Find("t");
    // With no steps, Start completes the tutorial at once and saves the byte 3 to slot 0.
    EXPECT_TRUE(tutorial->Start(true));
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(tutorial->GetState(), VTutorial::kCompleted);
    EXPECT_EQ(Progress()->ReadByte(0), 3);
}

// Start(false) skips every step. The step number ends one past the last step (3 for two steps),
// just as it does after the final Advance.
TEST_F(TutorialTest, StartingAtTheEndSkipsEveryStep) {
    Load("tutorials = { t = { steps = { { w = 10, h = 10 }, { w = 10, h = 10 } } } }");
    std::shared_ptr<VTutorial> tutorial = Find("t");
    tutorial->Start(false);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(tutorial->GetCurrentStepNumber(), 3);
    EXPECT_EQ(tutorial->GetState(), VTutorial::kCompleted);
}

TEST_F(TutorialTest, StepsFollowOneAnotherAndTheStateRises) {
    Load("tutorials = { t = { slot = 0, modes = { 0 }, "
         "steps = { { w = 10, h = 10, x = 5, y = 7 }, { w = 20, h = 30 } } } }");
    std::shared_ptr<VTutorial> tutorial = Find("t");
    // Before the start, the step rectangle is all zeros.
    EXPECT_EQ(tutorial->GetCurrentStepRect(), TRect(0, 0, 0, 0));
    tutorials->StartTutorial("t");
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_FALSE(tutorial->IsAborted());
    EXPECT_EQ(tutorial->GetState(), VTutorial::kStarted);
    // Starting writes kStarted, the byte 1, to slot 0.
    EXPECT_EQ(Progress()->ReadByte(0), 1);
    EXPECT_EQ(tutorial->GetCurrentStepNumber(), 1);
    // The rectangle is left, top, right, bottom: x 5 and w 10 give 5 to 15, and y 7 and h 10 give
    // 7 to 17.
    EXPECT_EQ(tutorial->GetCurrentStepRect(), TRect(5, 7, 15, 17));
    EXPECT_TRUE(tutorial->GetStep(1)->IsVisible());
    EXPECT_FALSE(tutorial->GetStep(2)->IsVisible());
    // A fade's first frame only starts its count.
    Play(530);
    tutorial->Advance();
    EXPECT_EQ(tutorial->GetCurrentStepNumber(), 2);
    EXPECT_TRUE(tutorial->GetStep(2)->IsVisible());
    // The first step fades out, then hides.
    EXPECT_TRUE(tutorial->GetStep(1)->IsVisible());
    Play(540);
    EXPECT_FALSE(tutorial->GetStep(1)->IsVisible());
    tutorial->Advance();
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(tutorial->GetState(), VTutorial::kCompleted);
    EXPECT_EQ(Progress()->ReadByte(0), 3);
    // The last step stays for the window's fade.
    Play(200);
    EXPECT_TRUE(tutorial->GetStep(2)->IsVisible());
    // Reset after the finish marks the tutorial aborted and hides the step that was still fading.
    tutorial->Reset();
    EXPECT_TRUE(tutorial->IsAborted());
    EXPECT_FALSE(tutorial->GetStep(2)->IsVisible());
}

}  // namespace
