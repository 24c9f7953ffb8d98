// The clock text: counting down to 0:00 and never below, counting up past
// an hour in minutes, and stopping while its modal window is covered.
#include <gtest/gtest.h>

#include <string>

#include "game/texts/timertext.h"
#include "tests/widgets/widgetstesting.h"

namespace {

// Fixture over WidgetsTest, whose fake timer and modal windows are shared by all its tests, so a
// clock sees time only as its modal's tasks run.
class TimerTest : public WidgetsTest {
protected:
    // The timer moves first, then only the given modal's tasks run, so a clock on another modal
    // sees none of this time.
    void Step(TModalWindow* modal, uint32_t milliseconds) {
        timer.Advance(milliseconds);
        modal->RunTasks(0);
    }
    // The returned text is turned into std::string so EXPECT_EQ compares characters.
    std::string Text(RTimer* clock) const { return clock->GetText().c_str(); }
};

TEST_F(TimerTest, CountsDownToZeroAndNeverBelow) {
    // Counting down from starttime 90000 ms, which is shown as 1:30.
    RTimer* clock = Make<RTimer>("{ x = 0, y = 0, w = 100, h = 30, isincrementing = false, starttime = 90000 }");
    EXPECT_EQ(Text(clock), "1:30");
    Step(dialog, 16);  // the first step only reads the clock
    EXPECT_EQ(Text(clock), "1:30");
    Step(dialog, 1000);
    EXPECT_EQ(Text(clock), "1:29");
    // Elapsed becomes 1000 + 88001 = 89001, leaving 999 ms, which shows as 0:00: remaining time is
    // shown in whole seconds with the fraction dropped.
    Step(dialog, 88001);
    EXPECT_EQ(clock->GetElapsedTime(), 89001);
    EXPECT_EQ(Text(clock), "0:00");
    Step(dialog, 5000);
    EXPECT_EQ(Text(clock), "0:00");
}

TEST_F(TimerTest, CountsUpInMinutesPastTheHour) {
    RTimer* clock = Make<RTimer>("{ x = 0, y = 0, w = 100, h = 30 }");
    EXPECT_EQ(Text(clock), "0:00");
    Step(dialog, 16);
    // 3665000 ms is 3665 s, or 61 min 5 s; minutes are not split into hours, so the text is 61:05.
    Step(dialog, 3665000);
    EXPECT_EQ(Text(clock), "61:05");
}

TEST_F(TimerTest, StopsWhileItsModalIsCoveredAndWhenStopped) {
    // A hidden clock still counts, as the 2000 below shows.
    RTimer* clock = Make<RTimer>("{ x = 0, y = 0, w = 100, h = 30, hide = true }");
    EXPECT_FALSE(clock->IsVisible());
    Step(dialog, 16);
    Step(dialog, 2000);
    EXPECT_EQ(clock->GetElapsedTime(), 2000);
    RecordingModal* cover = Push("cover", TRect(0, 0, 800, 600));
    // The cover's tasks run and the clock's do not, and the 10000 ms is not caught up after the
    // pop: 2000 + 16 = 2016.
    Step(cover, 10000);
    manager->PopModal("cover");
    Step(dialog, 16);
    EXPECT_EQ(clock->GetElapsedTime(), 2016);
    clock->SetRunning(false);
    Step(dialog, 3000);
    EXPECT_EQ(clock->GetElapsedTime(), 2016);
    clock->Reset();
    EXPECT_TRUE(clock->IsRunning());
    EXPECT_EQ(clock->GetElapsedTime(), 0);
    // After Reset the first step again only reads the clock, so only the 500 counts.
    Step(dialog, 16);
    Step(dialog, 500);
    EXPECT_EQ(clock->GetElapsedTime(), 500);
}

TEST_F(TimerTest, ASetElapsedTimeStaysWithinItsRangeAndCountingGoesOnFromIt) {
    RTimer* clock = Make<RTimer>("{ x = 0, y = 0, w = 100, h = 30 }");
    struct Case {
        int64_t set;
        int32_t kept;
        const char* text;
    };
    // 2^40 is held at INT32_MAX, which is 2147483 s, or 35791 min 23 s; -5 is held at 0.
    for (Case c : {Case{125000, 125000, "2:05"}, Case{-5, 0, "0:00"}, Case{int64_t{1} << 40, INT32_MAX, "35791:23"},
                   Case{0, 0, "0:00"}}) {
        clock->SetElapsedTime(c.set);
        EXPECT_EQ(clock->GetElapsedTime(), c.kept) << c.set;
        EXPECT_EQ(Text(clock), c.text) << c.set;
    }
    Step(dialog, 16);
    clock->SetElapsedTime(60000);
    Step(dialog, 1000);
    EXPECT_EQ(clock->GetElapsedTime(), 61000);
}

TEST_F(TimerTest, StartCountsFromNowAndLeavesTheTimeStoppedOut) {
    RTimer* clock = Make<RTimer>("{ x = 0, y = 0, w = 100, h = 30, isincrementing = false, starttime = 60000 }");
    Step(dialog, 16);
    Step(dialog, 1000);
    clock->SetRunning(false);
    Step(dialog, 5000);
    // Running again by the flag alone would count the stop as well.
    clock->Start();
    EXPECT_TRUE(clock->IsRunning());
    EXPECT_EQ(clock->GetStartTime(), 60000);
    Step(dialog, 250);
    // Stopping at 1000, Start leaves the 5000 ms out, and 250 more gives 1250; 60000 - 1250 =
    // 58750 shows as 0:58.
    EXPECT_EQ(clock->GetElapsedTime(), 1250);
    EXPECT_EQ(Text(clock), "0:58");
}

}  // namespace
