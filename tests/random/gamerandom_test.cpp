// The game's own generator, seeded from the platform's generator once per
// game, and
// the platform's generator as the shop floor draws from it, and floats drawn
// within a range.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "runtime/platform.h"
#include "foundation/math/random.h"
#include "game/random/gamerandom.h"
#include "platform/os/timer.h"
#include "tests/runtime/platformfolder.h"
#include "tests/support/luatesting.h"

namespace {

// A living platform on a fake timer, with the log read back.
class GameRandomTest : public testing::Test {
protected:
    void SetUp() override {
        os::SetCurrentTimer(&timer);
        platform = std::make_unique<TPlatform>(folder.MakeData());
    }
    void TearDown() override {
        platform.reset();
        os::SetCurrentTimer(nullptr);
    }

    os::FakeTimer timer{5000};
    TestPlatformFolder folder;
    TestLog log;
    std::unique_ptr<TPlatform> platform;
};

// The generator is made once per process: this is the only test that asks
// for it.
TEST_F(GameRandomTest, TheGeneratorIsSeededFromThePlatformsNextValueOnce) {
    TRandom platformCopy = platform->GetData().GetRandom();
    TRandom expected;
    expected.Seed(platformCopy.Next());
    TRandom& game = GetGameRandom();
    EXPECT_EQ(&GetGameRandom(), &game);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.Next(), expected.Next());
    // The platform's generator moved on by the one value.
    EXPECT_EQ(platform->Rand(), platformCopy.Next());
}

// A game started again on a new platform draws as the first did: its
// generator is seeded anew from the platform, not carried over.
TEST_F(GameRandomTest, AReleasedGeneratorIsSeededAgainFromThePlatform) {
    ReleaseGameRandom();
    TRandom platformCopy = platform->GetData().GetRandom();
    TRandom expected;
    expected.Seed(platformCopy.Next());
    EXPECT_EQ(GetGameRandom().Next(), expected.Next());
    GetGameRandom().Next();

    ReleaseGameRandom();
    TRandom again;
    again.Seed(platformCopy.Next());
    EXPECT_EQ(GetGameRandom().Next(), again.Next());
    EXPECT_EQ(platform->Rand(), platformCopy.Next());
    ReleaseGameRandom();
}

TEST_F(GameRandomTest, PlatformDrawsComeFromTheLivingPlatformElseZeroWithALogLine) {
    TRandom platformCopy = platform->GetData().GetRandom();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PlatformRandom(), platformCopy.Next());
    EXPECT_FALSE(log.Contains("PlatformRandom"));

    platform.reset();
    EXPECT_EQ(PlatformRandom(), 0u);
    EXPECT_TRUE(log.Contains("PlatformRandom: no platform"));
}

TEST(RandomFloat, SpansTheRangeWithoutReachingItsEnd) {
    struct Case {
        uint32_t drawn;
        float a;
        float b;
        float expected;
    };
    const Case cases[] = {
        {0, 2, 5, 2.0f},
        {0xFFFFFFFFu, 2, 5, static_cast<float>(2 + 3 * 0.99999994f)},
        {0x80000000u, 0, 1, 0.5f},
        {0, 5, 2, 5.0f},
        {0xFFFFFFFFu, 0, 1, 0.99999994f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RandomFloat(c.drawn, c.a, c.b), c.expected) << c.drawn << " in " << c.a << ".." << c.b;
    }
    EXPECT_EQ(RandomFloat(0xFFFFFFFFu, 2, 5), 5.0f);
    EXPECT_LT(RandomFloat(0xFFFFFFFFu, 0, 1), 1.0f);
}

TEST(RandomFloat, DrawsTheGeneratorsNextValue) {
    TRandom generator;
    generator.Seed(1234);
    TRandom copy = generator;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RandomFloat(generator, -3, 7), RandomFloat(copy.Next(), -3, 7));
}

}  // namespace
