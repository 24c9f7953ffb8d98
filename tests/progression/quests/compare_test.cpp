// Comparison texts of goals parsed into flag bits, and values tested under
// every combination of the bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/progression/quests/compare.h"

namespace {

// The rows set the flag values: "not+" gives 1, "less than" 2, "+greaterthan+" 4, and ">=" gives
// 12 like its word form, so "not+>=" is 13. Terms split only at "+", case does not matter, and
// empty or unknown terms add nothing, while a tab, "equals" or "not equal" yields 0.
TEST(CompareTest, ParsesWordsAndSymbols) {
    const struct {
        const char* text;
        int flags;
    } kCases[] = {
        {"GreaterThan + Equal", 12},
        {">=", 12},
        {"<>", 6},
        {"!=", 9},
        {"not equal", 0},
        {"not+equal", 9},
        {"not+", 1},
        {"", 0},
        {"not+>=", 13},
        {"less\tthan", 0},
        {"less than", 2},
        {"LESSTHAN+nonsense", 2},
        {"+greaterthan+", 4},
        {"equals", 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ParseCompareFlags(c.text), c.flags) << '"' << c.text << '"';
    }
}

// Parsing takes the caller's TString and must not lowercase or trim it in place.
TEST(CompareTest, LeavesTheCallersTextAlone) {
    TString text = "Not+Equal";
    ParseCompareFlags(text);
    EXPECT_STREQ(text.c_str(), "Not+Equal");
}

// Every odd row is the exact negation of the row before it, except flags 6 and 7, which are false
// in every column; so NaN answers true only in the odd rows other than 7.
TEST(CompareTest, EvaluatesEveryFlagCombination) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Columns: 3 against 5, 5 against 5, 6 against 5, NaN against 5.
    const struct {
        int flags;
        bool below, same, above, notANumber;
    } kRows[] = {
        {0, false, false, false, false},  {1, true, true, true, true},
        {2, true, false, false, false},   {3, false, true, true, true},
        {4, false, false, true, false},   {5, true, true, false, true},
        {6, false, false, false, false},  {7, false, false, false, false},
        {8, false, true, false, false},   {9, true, false, true, true},
        {10, true, true, false, false},   {11, false, false, true, true},
        {12, false, true, true, false},   {13, true, false, false, true},
        {14, true, true, false, false},   {15, false, false, true, true},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(EvaluateCompare(3, 5, row.flags), row.below) << "flags " << row.flags;
        EXPECT_EQ(EvaluateCompare(5, 5, row.flags), row.same) << "flags " << row.flags;
        EXPECT_EQ(EvaluateCompare(6, 5, row.flags), row.above) << "flags " << row.flags;
        EXPECT_EQ(EvaluateCompare(nan, 5, row.flags), row.notANumber) << "flags " << row.flags;
    }
}

// A NaN goal fails an ordered test just as a NaN value does, and passes once negated; -0 equals 0,
// and infinities compare as the ordinary extremes.
TEST(CompareTest, NaNThresholdAndSignedZeroAndInfinity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(EvaluateCompare(5, nan, kCompareGreater | kCompareEqual));
    EXPECT_TRUE(EvaluateCompare(5, nan, kCompareNot | kCompareEqual));
    EXPECT_TRUE(EvaluateCompare(-0.0f, 0.0f, kCompareEqual));
    EXPECT_TRUE(EvaluateCompare(inf, inf, kCompareEqual));
    EXPECT_TRUE(EvaluateCompare(inf, 1e30f, kCompareGreater));
    EXPECT_TRUE(EvaluateCompare(-inf, 0, kCompareLess));
}

}  // namespace
