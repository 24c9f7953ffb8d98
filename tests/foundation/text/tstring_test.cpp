/*
 * Tests TString, a text type whose copies share one buffer until a writer unshares it, and which
 * keeps its length equal to the position of the first zero byte. Most tests are tables run in a
 * loop, with SCOPED_TRACE or streamed labels naming the failing row. Out-of-range positions,
 * negative counts and empty inputs are checked next to ordinary ones, and they give empty text, 0
 * or -1 rather than failing. Search, replace, erase, WriteAt, formatting, code-point encoding and
 * lowering are each covered. The sharing and length tests apply every writer to the same kind of
 * shared copy.
 */
#include "foundation/text/tstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads exactly Length() bytes rather than stopping at the first zero, so a kept length that
// disagreed with the terminator would show up as extra or missing bytes in the comparisons.
std::string BytesOf(const TString& s) {
    return std::string(s.c_str(), s.Length());
}

TEST(TString, EmptyFormsAreEqualAndReadAsEmptyText) {
    TString none;
    TString fromEmpty("");
    // A null pointer must construct the same empty text as the default and "" forms, with a
    // non-null c_str().
    TString fromNull(static_cast<const char*>(nullptr));
    for (const TString* s : {&none, &fromEmpty, &fromNull}) {
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_EQ(s->Length(), 0);
        EXPECT_EQ(s->ToInt(), 0);
        EXPECT_EQ(s->ToFloat(), 0.0f);
    }
    EXPECT_EQ(none.Compare(fromEmpty), 0);
    EXPECT_EQ(fromNull.Compare(none), 0);
    // Compare returns exactly -1, 0 or 1, and empty text sorts before any non-empty text.
    EXPECT_EQ(none.Compare(TString("a")), -1);
    EXPECT_EQ(TString("a").Compare(none), 1);
}

TEST(TString, CompareTreatsBytesAsUnsigned) {
    // Read as unsigned, 0xff is 255 and sorts after 'a' (97). Read as signed char it would be -1
    // and sort first.
    EXPECT_TRUE(TString("a") < TString("\xff"));
    EXPECT_EQ(TString("abc").Compare(TString("abd")), -1);
    EXPECT_EQ(TString("abd").Compare(TString("abc")), 1);
    // A prefix sorts before the longer text that starts with it.
    EXPECT_EQ(TString("ab").Compare(TString("abc")), -1);
    EXPECT_TRUE(TString("x") == TString("x"));
    EXPECT_FALSE(TString("X") == TString("x"));
}

TEST(TString, BufferConstructorStopsAtCountOrFirstZero) {
    EXPECT_EQ(BytesOf(TString("abcdef", 3)), "abc");
    // The count of 5 is cut at the embedded zero, so only "ab" is kept.
    EXPECT_EQ(BytesOf(TString("ab\0cd", 5)), "ab");
    EXPECT_EQ(BytesOf(TString("abc", 0)), "");
    // Negative counts give empty text rather than reading up to the terminator.
    EXPECT_EQ(BytesOf(TString("abc", -1)), "");
    EXPECT_EQ(BytesOf(TString("abc", -100)), "");
}

TEST(TString, NumbersAndCharacterAccess) {
    EXPECT_EQ(TString("42abc").ToInt(), 42);
    EXPECT_FLOAT_EQ(TString("2.5").ToFloat(), 2.5f);
    TString s("abc");
    EXPECT_EQ(s.CharAt(0), 'a');
    EXPECT_EQ(s.CharAt(2), 'c');
    // Index 3 is the terminator. Negative indexes and indexes past the end also return 0 instead
    // of reading outside the text.
    EXPECT_EQ(s.CharAt(3), 0);
    EXPECT_EQ(s.CharAt(-1), 0);
    EXPECT_EQ(s.CharAt(-1000), 0);
    EXPECT_EQ(TString().CharAt(0), 0);
}

// Every in-place writer must leave other holders of the shared buffer untouched.
TEST(TString, EveryWriterUnsharesFirst) {
    struct Writer {
        const char* name;
        std::function<void(TString&)> write;
        const char* expected;
    };
    // Each row is one mutating operation and its result from "Hello World". "Append" takes only
    // one byte of "!?", "WriteAt end" with position -1 appends, and Reserve must unshare even
    // though the text does not change.
    const std::vector<Writer> writers = {
        {"+= string", [](TString& s) { s += TString("!"); }, "Hello World!"},
        {"+= char", [](TString& s) { s += '!'; }, "Hello World!"},
        {"Append", [](TString& s) { s.Append("!?", 1); }, "Hello World!"},
        {"WriteAt", [](TString& s) { s.WriteAt(0, "J", 1, false); }, "Jello World"},
        {"WriteAt end", [](TString& s) { s.WriteAt(-1, "!", 1, true); }, "Hello World!"},
        {"Reserve", [](TString& s) { s.Reserve(100); }, "Hello World"},
        {"ToLower", [](TString& s) { s.ToLower(); }, "hello world"},
        {"Erase", [](TString& s) { s.Erase(5); }, "Hello"},
        {"Replace", [](TString& s) { s.Replace("o", "0", TString::kReplaceAll); }, "Hell0 W0rld"},
        {"SetFormat", [](TString& s) { s.SetFormat("%d", 7); }, "7"},
        {"assign", [](TString& s) { s = "other"; }, "other"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        TString original("Hello World");
        // The original's buffer pointer is kept so that, after the copy is written, the original
        // can be shown to still use the very same buffer.
        const char* text = original.c_str();
        TString copy(original);
        // The pointers match before the write, so every row really starts from a shared buffer.
        ASSERT_EQ(copy.c_str(), text);  // shared until written
        w.write(copy);
        EXPECT_EQ(BytesOf(copy), w.expected);
        EXPECT_EQ(BytesOf(original), "Hello World");
        // Unsharing gives the writer a new buffer and leaves the other holder's buffer in place.
        EXPECT_EQ(original.c_str(), text);

        // And the other way round: writing the original leaves the copy alone.
        TString second(original);
        // The second pass writes the original while `second` shares it, which covers the writer
        // being the first holder.
        w.write(original);
        EXPECT_EQ(BytesOf(original), w.expected);
        EXPECT_EQ(BytesOf(second), "Hello World");
    }
}

TEST(TString, AppendingItselfDoublesTheText) {
    TString s("abc");
    // The argument aliases the destination, so the append must read the source as it was before
    // writing. The 40-byte case checks the same thing at 80 bytes.
    s += s;
    EXPECT_EQ(BytesOf(s), "abcabc");
    TString big(std::string(40, 'x').c_str());
    big += big;
    EXPECT_EQ(BytesOf(big), std::string(80, 'x'));
}

TEST(TString, ConcatenationMakesNewStrings) {
    TString a("foo");
    TString b = a + TString("bar");
    TString c = a + '!';
    EXPECT_EQ(BytesOf(a), "foo");
    EXPECT_EQ(BytesOf(b), "foobar");
    EXPECT_EQ(BytesOf(c), "foo!");
    // Adding two empty texts gives empty text, and adding a char to empty text gives that char
    // alone.
    EXPECT_EQ(BytesOf(TString() + TString()), "");
    EXPECT_EQ(BytesOf(TString() + 'z'), "z");
}

TEST(TString, FindCharCases) {
    struct Case {
        const char* text;
        char c;
        int flags;
        int start;
        int expected;
    };
    // Rows are text, char, flags, start and expected index. With kBackwards, start counts from the
    // end. In "abc", 'c' from start 1 skips index 2 and finds nothing, while 'a' from start 2
    // still reaches index 0. In "abca", start 0 finds the last 'a' at 3. A negative start, or a
    // forward start at the length, gives -1.
    const Case cases[] = {
        {"abc", 'a', 0, 0, 0},
        {"abc", 'c', 0, 0, 2},
        {"abc", 'b', 0, 2, -1},
        {"abc", 'A', 0, 0, -1},
        {"abc", 'A', TString::kIgnoreCase, 0, 0},
        {"abc", 'c', TString::kBackwards, 0, 2},
        {"abc", 'c', TString::kBackwards, 1, -1},
        {"abc", 'a', TString::kBackwards, 2, 0},
        {"abca", 'a', TString::kBackwards, 0, 3},
        {"abc", 'a', 0, 3, -1},
        {"abc", 'a', 0, -1, -1},
        {"abc", 'c', TString::kBackwards, -1, -1},
        {"abc", 'a', TString::kBackwards, -5, -1},
        {"", 'a', 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " '" << c.c << "' flags " << c.flags << " start " << c.start);
        EXPECT_EQ(TString(c.text).FindChar(c.c, c.flags, c.start), c.expected);
    }
}

TEST(TString, FindCases) {
    struct Case {
        const char* text;
        const char* needle;
        int flags;
        int start;
        int expected;
    };
    const int back = TString::kBackwards;
    const int icase = TString::kIgnoreCase;
    // Backward start 1 drops the last byte, so the "abc" at 6 can no longer match and the one at 0
    // is found, or the one at 3 with kIgnoreCase. An empty needle is found at the start in
    // non-empty text but not in empty text.
    const Case cases[] = {
        {"abcABCabc", "abc", 0, 0, 0},
        {"abcABCabc", "abc", 0, 1, 6},
        {"abcABCabc", "ABC", 0, 0, 3},
        {"abcABCabc", "abc", icase, 1, 3},
        {"abcABCabc", "abc", back, 0, 6},
        {"abcABCabc", "abc", back, 1, 0},
        {"abcABCabc", "abc", back | icase, 1, 3},
        {"abc", "c", back, 0, 2},
        {"abc", "abcd", 0, 0, -1},
        {"abc", "x", 0, 0, -1},
        {"abc", "c", 0, 3, -1},
        {"abc", "a", 0, -1, -1},
        {"abc", "a", back, -1, -1},
        {"abc", "ab", back, 2, -1},
        {"abc", "", 0, 1, 1},
        {"", "", 0, 0, -1},
        {"", "a", back, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.needle << " flags " << c.flags << " start " << c.start);
        EXPECT_EQ(TString(c.text).Find(c.needle, c.flags, c.start), c.expected);
    }
}

TEST(TString, ReplaceCases) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        int flags;
        int start;
        const char* expected;
    };
    const int all = TString::kReplaceAll;
    const int back = TString::kBackwards;
    const int icase = TString::kIgnoreCase;
    const std::string longText(100, 'L');
    // A start of 1 skips the first "one". Backward without kReplaceAll replaces only the last
    // match. "aaaa" becomes "bb", so matches do not overlap. "aaa" with "aa" ends at six bytes
    // because inserted text is not searched again. An empty search or a negative start leaves the
    // text unchanged. A nullptr expectation marks the long-replacement row.
    const Case cases[] = {
        {"one two one", "one", "1", 0, 0, "1 two one"},
        {"one two one", "one", "1", all, 0, "1 two 1"},
        {"one two one", "one", "1", 0, 1, "one two 1"},
        {"one two one", "one", "1", back, 0, "one two 1"},
        {"abab", "ab", "x", back | all, 0, "xx"},
        {"aaaa", "aa", "b", back | all, 0, "bb"},
        {"aaa", "a", "aa", all, 0, "aaaaaa"},
        {"aXa", "x", "--", icase, 0, "a--a"},
        {"One one ONE", "one", "2", icase | all, 0, "2 2 2"},
        {"a.b.c", ".", "::", all, 0, "a::b::c"},
        {"abc", "b", "", all, 0, "ac"},
        {"hello", "hello world", "x", all, 0, "hello"},
        {"ab", "b", longText.c_str(), 0, 0, nullptr},
        {"abc", "", "x", all, 0, "abc"},
        {"abc", "", "x", 0, 0, "abc"},
        {"", "", "x", all, 0, ""},
        {"", "a", "x", all, 0, ""},
        {"abc", "a", "x", 0, -1, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.search << " flags " << c.flags);
        TString s(c.text);
        s.Replace(c.search, c.replacement, c.flags, c.start);
        // The nullptr row expects "a" followed by the 100-byte replacement, which is built here
        // because the table holds only const char*.
        EXPECT_EQ(BytesOf(s), c.expected ? c.expected : "a" + longText);
    }
}

TEST(TString, ReplaceWithItselfAsArgument) {
    TString s("abc");
    // Using the text itself as the search replaces all of it. Using it as the replacement inserts
    // "ab" as it was before the change, so "ab" becomes "aab".
    s.Replace(s, TString("x"));
    EXPECT_EQ(BytesOf(s), "x");
    TString t("ab");
    t.Replace(TString("b"), t, TString::kReplaceAll);
    EXPECT_EQ(BytesOf(t), "aab");
}

TEST(TString, SubStringCases) {
    TString s("abcdef");
    // A count past the end is clamped. A start at the length, a negative start, or a start past
    // the end with count -1 all give empty text.
    EXPECT_EQ(BytesOf(s.SubString(0)), "abcdef");
    EXPECT_EQ(BytesOf(s.SubString(2, 3)), "cde");
    EXPECT_EQ(BytesOf(s.SubString(4, 100)), "ef");
    EXPECT_EQ(BytesOf(s.SubString(2, 0)), "");
    EXPECT_EQ(BytesOf(s.SubString(6)), "");
    EXPECT_EQ(BytesOf(TString("abc").SubString(5, -1)), "");
    EXPECT_EQ(BytesOf(s.SubString(-1, 2)), "");
    EXPECT_EQ(BytesOf(s.SubString(-100)), "");
}

TEST(TString, EraseCases) {
    struct Case {
        int position;
        int count;
        const char* expected;
    };
    // A count of -1 or one past the end erases to the end. A position at the length or negative,
    // or a count of 0, leaves the text unchanged.
    const Case cases[] = {
        {0, 1, "bcdef"}, {2, 2, "abef"}, {3, -1, "abc"}, {3, 100, "abc"},
        {6, 1, "abcdef"}, {2, 0, "abcdef"}, {-1, 2, "abcdef"}, {-100, -1, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.count);
        TString s("abcdef");
        s.Erase(c.position, c.count);
        EXPECT_EQ(BytesOf(s), c.expected);
    }
}

TEST(TString, WriteAtGrowsAndZeroFillsTheGap) {
    TString s("abcdefgh");
    s.Erase(2);  // leaves the old bytes behind the terminator
    // The return value is position plus count, 5 + 2 = 7. Bytes 2 to 4 are zero-filled, so the
    // first zero stays at 2 and the length stays 2 even though "XY" sits at 5 and 6.
    EXPECT_EQ(s.WriteAt(5, "XY", 2, true), 7);
    EXPECT_EQ(BytesOf(s), "ab");
    // These 8 bytes cover the zero-filled gap, the written bytes and the terminator added by
    // terminate=true.
    EXPECT_EQ(std::memcmp(s.c_str(), "ab\0\0\0XY\0", 8), 0);

    TString t("ab");
    // Position -1 writes at the current end: 2 + 2 = 4.
    EXPECT_EQ(t.WriteAt(-1, "cd", 2, true), 4);
    EXPECT_EQ(BytesOf(t), "abcd");
    // Without terminate the tail "cd" survives. The return is 1 + 1 = 2, not the length of 4.
    EXPECT_EQ(t.WriteAt(1, "Z", 1, false), 2);
    EXPECT_EQ(BytesOf(t), "aZcd");
    // With terminate the text ends right after the written byte.
    EXPECT_EQ(t.WriteAt(1, "Z", 1, true), 2);
    EXPECT_EQ(BytesOf(t), "aZ");

    const std::string big(1000, 'q');
    TString u;
    EXPECT_EQ(u.WriteAt(0, big.data(), 1000, true), 1000);
    EXPECT_EQ(BytesOf(u), big);
    // A position below -1 or a negative count returns -1 and leaves the 1000 bytes as they were.
    EXPECT_EQ(u.WriteAt(-2, "x", 1, true), -1);
    EXPECT_EQ(u.WriteAt(0, "x", -1, true), -1);
    EXPECT_EQ(BytesOf(u), big);
}

// The kept length must always be where the first NUL is, whatever wrote the
// bytes: writes that join bytes left behind the terminator, writes of a NUL,
// writes past the end.
TEST(TString, LengthFollowsTheFirstZeroAfterEveryWrite) {
    struct Step {
        const char* name;
        void (*apply)(TString&);
    };
    // The steps run in order on the same text, so each one starts from whatever the previous step
    // left, including bytes left behind an earlier terminator.
    const Step steps[] = {
        {"erase tail", [](TString& s) { s.Erase(2); }},
        {"rejoin old bytes", [](TString& s) { s.WriteAt(2, "Q", 1, false); }},
        {"write a zero", [](TString& s) { s.WriteAt(1, "\0", 1, false); }},
        {"write past the end", [](TString& s) { s.WriteAt(s.Length() + 3, "zz", 2, false); }},
        {"append char", [](TString& s) { s += 'c'; }},
        {"append zero char", [](TString& s) { s += '\0'; }},
        {"append text", [](TString& s) { s += TString("tail"); }},
        {"append buffer with zero", [](TString& s) { s.Append("ab\0cd", 5); }},
        {"replace", [](TString& s) { s.Replace("a", "long", TString::kReplaceAll); }},
        {"terminate early", [](TString& s) { s.WriteAt(1, "x", 1, true); }},
        {"overwrite to the end", [](TString& s) { s.WriteAt(0, "abcdefghij", 10, false); }},
        {"reserve", [](TString& s) { s.Reserve(100); }},
        {"lower", [](TString& s) { s.ToLower(); }},
    };
    TString s("abcdefghij");
    // The copy is taken before any step so that, at the end, it shows that none of the writers
    // reached the shared buffer.
    TString shared = s;
    for (const Step& step : steps) {
        step.apply(s);
        // The invariant is checked two ways: the kept length equals strlen, and the byte at
        // Length() is zero.
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(s.c_str()))) << step.name;
        EXPECT_EQ(s.CharAt(s.Length()), 0) << step.name;
    }
    EXPECT_EQ(BytesOf(shared), "abcdefghij");
    // Appending a zero char does not lengthen the text.
    EXPECT_EQ((TString("ab") + '\0').Length(), 2);
    EXPECT_EQ(TString::Format("%s", std::string(5000, 'f').c_str()).Length(), 5000);
}

TEST(TString, ReserveKeepsTheText) {
    TString s("keep");
    s.Reserve(2);  // never shrinks below the text
    EXPECT_EQ(BytesOf(s), "keep");
    s.Reserve(5000);
    s += " going";
    EXPECT_EQ(BytesOf(s), "keep going");
}

TEST(TString, FormatAroundTheLocalBufferSize) {
    // Lengths just below, at and above 4096 are tried, plus 0 and 100 KiB, so outputs both inside
    // and beyond that size are checked.
    for (size_t length : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(100 * 1024)}) {
        SCOPED_TRACE(length);
        const std::string body(length, 'f');
        TString s = TString::Format("%s", body.c_str());
        EXPECT_EQ(BytesOf(s), body);
        TString t;
        // The angle brackets add two bytes, so a 4095-byte body becomes 4097 bytes of output.
        t.SetFormat("<%s>", body.c_str());
        EXPECT_EQ(BytesOf(t), "<" + body + ">");
    }
    EXPECT_EQ(BytesOf(TString::Format("%d-%s-%.2f", 12, "x", 1.5)), "12-x-1.50");
}

TEST(TString, FromWideAcrossTheEncodingBoundaries) {
    struct Case {
        uint32_t codePoint;
        const char* expected;
    };
    // The code points sit on each side of the UTF-8 width limits 0x7F/0x80, 0x7FF/0x800,
    // 0xFFFF/0x10000 and 0x10FFFF/0x110000. 0xD800 is still encoded in three bytes. 0xFEFF,
    // 0xFFFE, 0xFFFF and everything above 0x10FFFF give empty text.
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, "\xED\xA0\x80"},
        {0xFEFF, ""},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFE, ""},
        {0xFFFF, ""},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.codePoint);
        EXPECT_EQ(BytesOf(TString::FromWide(c.codePoint)), c.expected);
    }
}

TEST(TString, ToLowerChangesOnlyLetters) {
    TString s("MiXeD 123 ABC");
    s.ToLower();
    EXPECT_EQ(BytesOf(s), "mixed 123 abc");
}

// A text with nothing to lower keeps the buffer it shares: names looked up
// in lower case are lowered again on every lookup.
TEST(TString, ToLowerWithNothingToChangeKeepsTheSharedBuffer) {
    TString original("mixed 123 abc");
    TString copy(original);
    copy.ToLower();
    // Equal pointers show that ToLower made no private copy when nothing changed.
    EXPECT_EQ(copy.c_str(), original.c_str());
    EXPECT_EQ(BytesOf(copy), "mixed 123 abc");
}

TEST(TString, LoweredGivesALowerCopyAndLeavesTheText) {
    const TString original("MiXeD 123 ABC");
    // Lowered works on a const text and returns a new one, leaving the source as it was.
    EXPECT_EQ(BytesOf(original.Lowered()), "mixed 123 abc");
    EXPECT_EQ(BytesOf(original), "MiXeD 123 ABC");
}

}  // namespace
