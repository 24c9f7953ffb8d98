// A day played without drawing its frames is the day played drawn: the same
// clicks at the same moments, the same customers served and lost, the same
// money and the same sounds in the same order, to the millisecond of game
// time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/playthrough/levelplayer.h"

namespace {

// A busy day of the second location, on another day's luck than the
// balance cases', by the quick player, whose clicks come fastest.
constexpr int kLevel = 18;
constexpr unsigned kSeed = 2;

// What the day came to and how it went: every figure of the day, the game
// time at its end and the sound of each thing that happened, in order.
struct PlayedDay {
    std::string figures;
    uint32_t endedAt = 0;
    std::vector<std::string> heard;
    // The screen held a picture of the game at the day's end.
    bool pictured = false;
};

std::string Figures(const DayResult& day) {
    const int figures[] = {day.level,  day.served, day.lost,   day.takings,   day.bank,           day.bankBeforeShop,
                           day.bankAfterShop, day.combos, day.boxes, day.goal, day.mastery, day.status,
                           static_cast<int>(day.lasted), day.mostAtCounters, day.orders, day.twoItemOrders,
                           day.chocolates, day.layers, SideGoalsMet(day)};
    std::string text;
    for (int figure : figures) text += std::to_string(figure) + " ";
    return text + day.unfitOrders;
}

class UndrawnDayTest : public LevelPlayer {
protected:
    void SetUp() override {
        mSeed = kSeed;
        LevelPlayer::SetUp();
    }

    PlayedDay PlayTheDay(bool drawn) {
        mDrawFrames = drawn;
        PlayedDay played;
        played.figures = Figures(PlayStoryLevel(kLevel, kQuick));
        played.endedAt = mTimer.Milliseconds();
        played.heard = mEffectsHeard;
        played.pictured = !ScreenPixels(TRect(0, 0, 800, 600)).empty();
        return played;
    }
};

TEST_F(UndrawnDayTest, ASeededDayPlaysTheSameDrawnOrNot) {
    const PlayedDay undrawn = PlayTheDay(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StartAfresh());
    const PlayedDay drawn = PlayTheDay(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(undrawn.pictured) << "the day meant to be played undrawn was drawn";
    EXPECT_TRUE(drawn.pictured) << "the day meant to be drawn was not";
    EXPECT_EQ(undrawn.figures, drawn.figures);
    EXPECT_EQ(undrawn.endedAt, drawn.endedAt) << "the day ended at another moment";
    EXPECT_EQ(undrawn.heard, drawn.heard) << "the day's events came otherwise";
    EXPECT_GT(drawn.heard.size(), 10u) << "too little happened to compare";
    ExpectNoScriptError();
}

}  // namespace
