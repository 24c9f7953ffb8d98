// The registry through which the managers above the shell enter the game:
// what an entry answers, filled, emptied or never filled, and what the log
// tells of the misses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/managers/registry.h"
#include "tests/support/luatesting.h"

namespace {

// Minimal managed type. Idle() hands out one shared instance numbered -1; the cases below expect
// Get to answer with it for any entry that yields no manager.
class Counter {
public:
    virtual ~Counter() = default;
    static std::shared_ptr<Counter> Idle() {
        // A function-local static, so every call returns the same instance rather than a fresh
        // one.
        static const auto idle = std::make_shared<Counter>(-1);
        return idle;
    }
    explicit Counter(int number) : mNumber(number) {}
    int Number() const { return mNumber; }

private:
    int mNumber;
};

using Counters = VRegistry<Counter>;

// The exact log line the registry writes for a miss; the miss test counts how often it appears.
std::string MissLine(const char* name) {
    return std::string("No manager entered the game as \"") + name + "\"";
}

// Get never answers null: a factory yielding empty, an emptied entry and an unknown name all give
// the -1 instance. GetIfLiving answers null (0 in the table) only for "gone" and for "living"
// while its liveness callable returns null; "emptied" and "never filled" still give -1.
TEST(RegistryTest, AnEntryAnswersItsManagerOrTheDoNothingOne) {
    auto seven = std::make_shared<Counter>(7);
    std::shared_ptr<Counter> living;
    Counters::Enter("filled", [seven] { return seven; });
    Counters::Enter("gone", [] { return std::shared_ptr<Counter>(); });
    Counters::Enter("living", [seven] { return seven; }, [&living] { return living; });
    Counters::Enter("emptied", [seven] { return seven; });
    // Entering null under an existing name replaces its factory, so "emptied" acts like a name
    // never entered.
    Counters::Enter("emptied", nullptr);
    const struct {
        const char* name;
        int got;
        int gotIfLiving;
    } cases[] = {
        {"filled", 7, 7},
        {"gone", -1, 0},
        {"living", 7, 0},
        {"emptied", -1, -1},
        {"never filled", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Counters::Get(c.name)->Number(), c.got);
        std::shared_ptr<Counter> ifLiving = Counters::GetIfLiving(c.name);
        EXPECT_EQ(ifLiving ? ifLiving->Number() : 0, c.gotIfLiving);
    }
    // The liveness callable captured `living` by reference, so this assignment changes its answer
    // without entering the name again.
    living = seven;
    EXPECT_EQ(Counters::GetIfLiving("living"), seven);
}

TEST(RegistryTest, AMissIsToldOnceUntilTheEntryIsEnteredAgain) {
    TestLog log;
    // Three rounds of both lookups, six misses in all, must still log a single line.
    for (int ask = 0; ask < 3; ++ask) {
        Counters::Get("missing");
        Counters::GetIfLiving("missing");
    }
    EXPECT_EQ(log.Count(MissLine("missing")), 1u) << log.Text();
    // A filled entry is not a miss.
    Counters::Enter("present", [] { return std::make_shared<Counter>(1); });
    Counters::Get("present");
    EXPECT_FALSE(log.Contains(MissLine("present"))) << log.Text();
    // Emptied anew, its next miss is told again, once.
    Counters::Enter("present", nullptr);
    Counters::Get("present");
    Counters::Get("present");
    EXPECT_EQ(log.Count(MissLine("present")), 1u) << log.Text();
    // Entering the name again, even with null, lets its next miss be told a second time.
    Counters::Enter("missing", nullptr);
    Counters::Get("missing");
    EXPECT_EQ(log.Count(MissLine("missing")), 2u) << log.Text();
}

}  // namespace
