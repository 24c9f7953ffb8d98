// The money register: its row of digits, the amount each context shows,
// and the digits rolling one step at a time.
#include "game/levelscreen/register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites/spritemanager.h"
#include "game/sprites/textsprite.h"
#include "tests/levelscreen/shoptesting.h"

namespace {

// Fixture for the money register. Digits are advanced by the fixture's timer in 16 ms steps, and
// the helpers build and read back a register.
class RegisterTest : public ShopTest {
protected:
    // Digits 20 pixels wide in a window 200 wide.
    VRegister* MakeRegister(int digits, const char* context = "prelevel") {
        // For example, MakeRegister(3) builds "{ x = 0, y = 0, w = 200, h = 40, numDigits = 3,
        // context = 'prelevel', digit = { w = 20 } }".
        return Make<VRegister>("{ x = 0, y = 0, w = 200, h = 40, numDigits = " + std::to_string(digits) +
                               ", context = '" + context + "', digit = { w = 20 } }");
    }

    // Sprite updates 16 ms apart, the amount left as shown, until every
    // digit rests; the updates it took.
    int Settle(VRegister* window) {
        // Gives up after 200 updates (3.2 s) and returns -1. A register that never settles
        // therefore fails only the checks that follow.
        for (int frame = 1; frame <= 200; ++frame) {
            mTimer.Advance(16);
            window->Update();
            bool resting = true;
            // A digit rests when the value it shows equals its target.
            for (const auto& digit : window->GetDigits()) resting = resting && digit->GetCurrent() == digit->GetTarget();
            if (resting) return frame;
        }
        return -1;
    }
    void Frame(VRegister* window) {
        mTimer.Advance(16);
        // Animate, unlike the Update used by Settle, is the call in which the register reads the
        // amount for its context. The context test reads the shown amount after a single frame.
        window->Animate();
    }

    // What each digit shows from the units up, "-" for a hidden one.
    static std::string Shown(const VRegister& window) {
        std::string shown;
        for (const auto& digit : window.GetDigits()) {
            // A hidden digit shows as "-". For example, amount 0 on six digits reads "0-----".
            shown += digit->IsVisible() ? digit->GetText()->GetText().c_str() : "-";
        }
        return shown;
    }
};

// Digits are listed units first and laid out from the right edge leftwards.
TEST_F(RegisterTest, DigitsAreNamedByTheirPowerAndEndAtTheRightEdge) {
    VRegister* window = MakeRegister(3);
    EXPECT_STREQ(window->GetClassName(), "VRegister");
    for (TWindowClassId id : {VRegister::ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                              TWindow::ClassId()}) {
        EXPECT_TRUE(window->IsA(id));
    }
    EXPECT_EQ(VRegister::GetFactory(), VRegister::ClassId());
    const std::vector<const char*> names = {"digit_1", "digit_10", "digit_100"};
    ASSERT_EQ(window->GetDigits().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::shared_ptr<VSprite> digit = window->FindSprite(names[i]);
        ASSERT_EQ(digit, window->GetDigits()[i]) << names[i];
        EXPECT_EQ(window->GetDigits()[i]->GetType(), TString("digit"));
        // Digit i starts at 180 - 20·i. digit_1 sits at 180 and ends on the window's right edge at
        // 200, digit_10 sits at 160 and digit_100 at 140.
        EXPECT_EQ(digit->GetPosition(), TVec2(180.0f - 20.0f * static_cast<float>(i), 0)) << names[i];
    }
    EXPECT_EQ(window->GetContext(), TString("prelevel"));
}

TEST_F(RegisterTest, DigitCountsBeyondTenAreCappedAndBelowOneCountAsOne) {
    struct Case {
        int asked;
        size_t made;
    };
    // A request for 12 digits yields 10 and is logged. A request for 0 or for -3 yields 1.
    for (Case c : {Case{12, 10u}, Case{10, 10u}, Case{0, 1u}, Case{-3, 1u}}) {
        VRegister* window = MakeRegister(c.asked);
        EXPECT_EQ(window->GetDigits().size(), c.made) << c.asked;
    }
    EXPECT_TRUE(mLog.Contains("VRegister: 12 digits"));
    // The tenth digit holds the 10^9 place without overflow.
    VRegister* wide = MakeRegister(12);
    // 2147483647 has exactly ten digits. Read from the units up it is "7463847412", so no place is
    // lost.
    wide->ShowAmount(2147483647);
    Settle(wide);
    EXPECT_EQ(Shown(*wide), "7463847412");
}

TEST_F(RegisterTest, AmountsShowWithoutLeadingZerosAndCutAboveTheDigits) {
    struct Case {
        int64_t amount;
        const char* shown;
    };
    // 1205 reads "5021--" from the units up. 1000000 needs seven places, so its leading 1 is cut
    // and six visible zeros remain. A negative amount shows as 0.
    for (Case c : {Case{0, "0-----"}, Case{1205, "5021--"}, Case{1000000, "000000"}, Case{-1, "0-----"},
                   Case{999999, "999999"}}) {
        VRegister* window = MakeRegister(6);
        window->ShowAmount(c.amount);
        Settle(window);
        EXPECT_EQ(Shown(*window), c.shown) << c.amount;
    }
}

TEST_F(RegisterTest, EachContextShowsItsAmount) {
    CreateGameWithUser();
    SetValue("current_worth", 300);
    SetValue("current_level_total", 120);
    struct Case {
        const char* context;
        int mode;
        int64_t amount;
    };
    // Worth is 300 and level total is 120. In mode 0, "endlevel" shows their sum, 420, and
    // "prelevel" shows the worth, 300. "hud" and an empty context show 0. In modes 2 and 1, both
    // contexts show the level total, 120.
    for (Case c : {Case{"endlevel", 0, 420}, Case{"prelevel", 0, 300}, Case{"hud", 0, 0}, Case{"", 0, 0},
                   Case{"prelevel", 2, 120}, Case{"endlevel", 1, 120}}) {
        VGame::Get()->SetCurrentGameMode(c.mode);
        VRegister* window = MakeRegister(6, c.context);
        Frame(window);
        EXPECT_EQ(window->GetShownAmount(), c.amount) << c.context << " mode " << c.mode;
    }
}

// Going from 1999 to 2000 makes three digits roll down and one roll up, each a single step at a
// time.
TEST_F(RegisterTest, ARegisterFollowsTheAmountAsItChanges) {
    SetValue("current_worth", 1999);
    VRegister* window = MakeRegister(4);
    Frame(window);
    Settle(window);
    EXPECT_EQ(Shown(*window), "9991");

    SetValue("current_worth", 2000);
    // Each change of a digit's text with its time on the clock.
    std::vector<std::vector<int32_t>> changes(4);
    std::vector<std::string> last;
    for (const auto& digit : window->GetDigits()) last.emplace_back(digit->GetText()->GetText().c_str());
    // Forty frames give 640 ms, enough for nine steps at 31 ms or more each.
    for (int frame = 0; frame < 40; ++frame) {
        Frame(window);
        for (size_t i = 0; i < 4; ++i) {
            std::string now = window->GetDigits()[i]->GetText()->GetText().c_str();
            if (now != last[i]) changes[i].push_back(dialog->GetClock()->GetTime());
            last[i] = now;
        }
    }
    EXPECT_EQ(Shown(*window), "0002");
    for (size_t i = 0; i < 3; ++i) {
        // Each of the lower three digits counts down from 9 through 8, 7 and so on to 0, which is
        // nine changes.
        ASSERT_EQ(changes[i].size(), 9u) << "digit " << i;
        for (size_t step = 1; step < changes[i].size(); ++step) {
            // Successive steps of a digit lie at least 31 ms apart, so a digit never moves twice
            // in consecutive 16 ms frames.
            EXPECT_GE(changes[i][step] - changes[i][step - 1], 31) << "digit " << i;
        }
    }
    // The thousands roll up once while the others roll down.
    EXPECT_EQ(changes[3].size(), 1u);
}

// A register whose digits show its amount is not stepped at all: its scene
// waits untouched until the amount changes, and then rolls at once.
TEST_F(RegisterTest, ARegisterAtRestIsNotSteppedUntilItsAmountChanges) {
    SetValue("current_worth", 250);
    VRegister* window = MakeRegister(4);
    Frame(window);
    ASSERT_GT(Settle(window), 0);
    ASSERT_EQ(Shown(*window), "052-");
    // Read once here, so that the check below sees only the ten frames that follow.
    window->GetSpriteManager()->GetElapsed();

    for (int frame = 0; frame < 10; ++frame) Frame(window);
    // Ten resting frames leave 160 ms of elapsed time in the sprite manager, because the scene was
    // not stepped.
    EXPECT_EQ(window->GetSpriteManager()->GetElapsed(), 10u * 16u);

    SetValue("current_worth", 260);
    Frame(window);
    // The first frame after the amount changes steps the scene, which empties the elapsed time,
    // and the tens digit already shows 6.
    EXPECT_EQ(window->GetSpriteManager()->GetElapsed(), 0u);
    EXPECT_EQ(Shown(*window), "062-");
}

// Without a text in its description, a digit makes its own text sprite showing "0". With one, it
// uses the first text, here "face".
TEST_F(RegisterTest, ADigitShowsItsDescriptionsFirstTextOrAPlainOne) {
    VRegister* plain = MakeRegister(1);
    std::shared_ptr<VDigit> digit = plain->GetDigits()[0];
    ASSERT_NE(digit->GetText(), nullptr);
    EXPECT_EQ(digit->GetText()->GetOwner(), digit);
    EXPECT_EQ(digit->GetText()->GetText(), TString("0"));

    VRegister* styled = Make<VRegister>(
        "{ w = 100, h = 40, digit = { w = 30, text = { face = { label = '#7', w = 30, h = 40 } } } }");
    digit = styled->GetDigits()[0];
    EXPECT_EQ(digit->GetText(), digit->GetTextSprite("face"));
    EXPECT_EQ(digit->GetText()->GetText(), TString("0"));
    // The styled register is 100 wide with digits 30 wide, so its single digit sits at 100 - 30 =
    // 70.
    EXPECT_EQ(digit->GetPosition(), TVec2(70, 0));

    for (int value : {-4, 12}) {
        digit->SetValue(value);
        // Targets are clamped to one decimal place: -4 becomes 0 and 12 becomes 9.
        EXPECT_EQ(digit->GetTarget(), value < 0 ? 0 : 9);
    }
}

}  // namespace
