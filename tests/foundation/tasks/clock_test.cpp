/*
 * Tests TClock, a pausable clock, against a fake timer installed as the current timer for each
 * test. A new clock starts paused at zero; Start returns how long the pause it ends lasted, or 0
 * if already running, and Pause returns whether it was already paused. Time spent paused is left
 * out of GetTime, and SetTime, Reset and the 32-bit timer wrap are checked against these rules.
 */
#include "foundation/tasks/clock.h"

#include <gtest/gtest.h>

#include "platform/os/timer.h"

namespace {

class TClockTest : public testing::Test {
protected:
    void SetUp() override { os::SetCurrentTimer(&mTimer); }
    void TearDown() override { os::SetCurrentTimer(nullptr); }
    // Starts at 5000, not 0, so a clock reading 0 cannot just be the raw timer.
    os::FakeTimer mTimer{5000};
};

TEST_F(TClockTest, StartsPausedAtZero) {
    TClock clock;
    mTimer.Advance(300);
    EXPECT_EQ(clock.GetTime(), 0);
    EXPECT_EQ(clock.Start(), 0);
    mTimer.Advance(120);
    EXPECT_EQ(clock.GetTime(), 120);
}

TEST_F(TClockTest, PauseAndResumeSkipThePausedSpan) {
    TClock clock;
    clock.Start();
    mTimer.Advance(100);
    EXPECT_FALSE(clock.Pause());
    EXPECT_EQ(clock.GetTime(), 100);
    mTimer.Advance(500);
    EXPECT_TRUE(clock.Pause());  // already paused: nothing changes
    EXPECT_EQ(clock.GetTime(), 100);
    EXPECT_EQ(clock.Start(), 500);
    EXPECT_EQ(clock.GetTime(), 100);
    EXPECT_EQ(clock.Start(), 0);  // already running
    mTimer.Advance(40);
    EXPECT_EQ(clock.GetTime(), 140);

    clock.Pause();
    mTimer.Advance(60);
    EXPECT_EQ(clock.Start(), 60);
    mTimer.Advance(10);
    // 100 + 40 + 10 = 150; the 500 and 60 spent paused are not counted.
    EXPECT_EQ(clock.GetTime(), 150);
}

TEST_F(TClockTest, SetTimeAndReset) {
    TClock clock;
    clock.Start();
    EXPECT_EQ(clock.SetTime(1000), 1000);
    mTimer.Advance(25);
    EXPECT_EQ(clock.GetTime(), 1025);

    clock.Reset();
    mTimer.Advance(700);
    EXPECT_EQ(clock.GetTime(), 0);
    // Reset leaves the clock paused at zero: the 700 passes unseen and Start reports it as the
    // pause.
    EXPECT_EQ(clock.Start(), 700);
    mTimer.Advance(5);
    EXPECT_EQ(clock.GetTime(), 5);
}

TEST_F(TClockTest, RunsAcrossTheTimerWrap) {
    // Near the 32-bit limit: adding 32 wraps the timer to 0x10, and the clock still sees 32.
    mTimer.Set(0xFFFFFFF0u);
    TClock clock;
    clock.Start();
    mTimer.Advance(32);
    EXPECT_EQ(clock.GetTime(), 32);
}

}  // namespace
