// The alert: closing by delay and by click, each way switched off, a
// single closing, and modal names that need escaping.
#include <gtest/gtest.h>

#include <string>

#include "game/scripting/luacommand.h"
#include "game/widgets/alert.h"
#include "tests/widgets/widgetstesting.h"

namespace {

class AlertTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Every PopModal call in the script appends the popped name in brackets to the global
        // popped, so a test can read which modals closed and in what order.
        ASSERT_EQ(Run("popped = '' function PopModal(name) popped = popped .. '[' .. name .. ']' end"), "");
    }
    // Moves the fake clock on and then runs the dialog's tasks, so a delay is only checked at
    // these steps.
    void Step(uint32_t milliseconds) {
        timer.Advance(milliseconds);
        dialog->RunTasks(0);
    }
    // Runs the queued commands; the names they popped.
    std::string RunQueue() {
        // Calls each queued command in order and then empties the queue, so a second call does not
        // pop the same modals again.
        EXPECT_EQ(Run("for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end gCommandQueue = {}"), "");
        return Eval("popped");
    }
};

TEST_F(AlertTest, DelayAndClickEachSwitchable) {
    const struct {
        const char* keys;
        bool byDelay;
        bool byClick;
    } cases[] = {
        {"", true, true},
        {", usedelay = false", false, true},
        {", allowclick = false", true, false},
        {", usedelay = false, allowclick = false", false, false},
    };
    // Each combination of usedelay and allowclick is tried, and 300 ms is the delay in every case.
    for (const auto& c : cases) {
        RAlert* alert = Make<RAlert>(std::string("{ x = 0, y = 0, w = 10, h = 10, delay = 300") + c.keys + " }");
        // The first 16 ms step does not count toward the delay: after 16 + 299 ms the alert is
        // still open, and it closes only after 16 ms more.
        Step(16);
        Step(299);
        EXPECT_FALSE(alert->IsDismissed()) << c.keys;
        Step(16);
        EXPECT_EQ(alert->IsDismissed(), c.byDelay) << c.keys;
        if (c.byDelay) continue;
        // OnMouseUp returns whether the click was taken, which happens only when allowclick is not
        // off.
        EXPECT_EQ(alert->OnMouseUp(TPoint(1, 1)), c.byClick) << c.keys;
        EXPECT_EQ(alert->IsDismissed(), c.byClick) << c.keys;
    }
    // Three of the four cases close (all but the one with both ways off), and each closing pops
    // 'dialog' once.
    EXPECT_EQ(RunQueue(), "[dialog][dialog][dialog]");
}

TEST_F(AlertTest, AClickJustBeforeTheDelayClosesOnce) {
    RAlert* alert = Make<RAlert>("{ x = 0, y = 0, w = 10, h = 10, delay = 100 }");
    Step(16);
    Step(90);
    // The click comes at 106 ms, before the 100 ms delay is reached on the next step, and the test
    // checks that the pop is still queued only once.
    alert->OnMouseUp(TPoint(1, 1));
    Step(20);
    EXPECT_EQ(RunQueue(), "[dialog]");
}

// Even after 100 s, a delay of -1 is never reached.
TEST_F(AlertTest, ANegativeDelayNeverPasses) {
    RAlert* alert = Make<RAlert>("{ x = 0, y = 0, w = 10, h = 10, delay = -1 }");
    Step(16);
    Step(100000);
    EXPECT_FALSE(alert->IsDismissed());
}

TEST_F(AlertTest, NamesWithQuotesAndBackslashesArePoppedAsTheyAre) {
    // The last name would end a single-quoted Lua string and run code if it were not escaped.
    for (const char* name : {"it's", "back\\slash", "line\nbreak", "end'); os.exit(); ('"}) {
        RecordingModal* modal = Push(name, TRect(0, 0, 800, 600));
        RAlert* alert = Make<RAlert>("{ x = 0, y = 0, w = 10, h = 10 }", modal);
        alert->Dismiss();
        // Clears popped after the Push, so each round checks only its own name.
        ASSERT_EQ(Run("popped = ''"), "");
        EXPECT_EQ(RunQueue(), std::string("[") + name + "]");
    }
    EXPECT_STREQ(QuoteLuaString("plain_name").c_str(), "'plain_name'");
    // The control byte becomes a three-digit decimal escape, \001, so the digit 2 that follows is
    // not read as part of the escape.
    EXPECT_STREQ(QuoteLuaString("a\x01" "2").c_str(), "'a\\0012'");
}

}  // namespace
