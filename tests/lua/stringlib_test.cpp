// The string library: the engine's format options, wide-string rejection and
// method calls on strings.
#include "libfixture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace {

TEST_F(LibraryTest, QuoteForTheLexerEscapesControlCharacters) {
    // %Q writes a double-quoted text the lexer can read back, and a newline inside it comes out as
    // the two characters backslash and n.
    EXPECT_EQ(run("return string.format('%Q', 'a\\nb')"), "\"a\\nb\"");
    EXPECT_EQ(run("return string.format('%Q', '\\a\\b\\t\\v\\f\\r\"\\\\')"), "\"\\a\\b\\t\\v\\f\\r\\\"\\\\\"");
    // Bytes with no named escape take two hex digits: the decimal escapes \1 and \200 come out as
    // \x01 and \xc8 (200 is 0xc8), and the plain x stays as it is.
    EXPECT_EQ(run("return string.format('%Q', '\\1\\200x')"), "\"\\x01\\xc8x\"");
    // A number argument is turned into text and then quoted like a string.
    EXPECT_EQ(run("return string.format('%Q', 12)"), "\"12\"");
}

TEST_F(LibraryTest, QuoteForTheLexerWritesWideStringsWithFourDigitEscapes) {
    // The L prefix is kept, and the unit 0x263A is written as \x263a, with four lowercase hex
    // digits.
    EXPECT_EQ(run("return string.format('%Q', L\"a\\x263A\\n\")"), "L\"a\\x263a\\n\"");
    // What %Q writes reads back to the same value.
    EXPECT_EQ(run("local w = L\"x\\x0100\\\"\\\\y\" "
                  "return loadstring('return ' .. string.format('%Q', w))() == w"),
              "true");
    // The 8-bit round trip covers a zero byte, byte 255, a newline and a quote.
    EXPECT_EQ(run("local s = 'a\\0\\255\\n\"' "
                  "return loadstring('return ' .. string.format('%Q', s))() == s"),
              "true");
}

TEST_F(LibraryTest, FormatBooleanAcceptsBooleansAndNil) {
    // nil counts as false.
    EXPECT_EQ(run("return string.format('%B %B %B', true, false, nil)"), "true false false");
    // A number is rejected even though it is truthy. Here the expected message carries a test:1:
    // position because the call sits inside a Lua function; it has none where string.format is
    // passed to pcall directly.
    EXPECT_EQ(run("return pcall(function() string.format('%B', 1) end)"),
              "false|test:1: bad argument #2 to `format' (boolean expected, got number)");
}

TEST_F(LibraryTest, FormatBinaryWritesLittleEndianBytes) {
    // 258 is 0x0102, so the two bytes that %bw writes are 2 and then 1, lowest first.
    EXPECT_EQ(run("return string.byte(string.format('%bw', 258), 1, 1), string.byte(string.format('%bw', 258), 2)"),
              "2|1");
    // As the unpack positions below show, %bF takes 8 bytes and %bd takes 4; the five conversions
    // together take 19.
    EXPECT_EQ(run("return string.len(string.format('%bF%bf%bd%bw%bb', 1, 1, 1, 1, 1))"), "19");
    // %bd truncates toward zero: -2.9 is stored as the 4-byte integer -2, and unpack reports 5 as
    // the next position.
    EXPECT_EQ(run("return string.unpack(string.format('%bd', -2.9), 'i')"), "5|-2");
    // %bF stores a double in 8 bytes, so unpack returns position 9 and the exact value 0.25.
    EXPECT_EQ(run("return string.unpack(string.format('%bF', 0.25), 'd')"), "9|0.25");
    // An unknown letter writes nothing but still takes its argument.
    EXPECT_EQ(run("return string.format('[%bq]%d', 1, 2)"), "[]2");
    // %b with no letter after it is a bad option, not an empty write.
    EXPECT_EQ(run("return pcall(string.format, '%b', 1)"), "false|invalid option to `format'");
}

TEST_F(LibraryTest, FormatKeepsTheClassicOptions) {
    // %5.1f pads 3.1 to width 5, %-4d left-aligns 7 in 4 columns, %x gives ff for 255, and %q
    // escapes the inner quote.
    EXPECT_EQ(run("return string.format('%5.1f|%-4d|%x|%q', 3.14159, 7, 255, 'a\"b')"), "  3.1|7   |ff|\"a\\\"b\"");
    // A run of six flag characters is rejected.
    EXPECT_EQ(run("return pcall(string.format, '%------d', 1)"), "false|invalid format (repeated flags)");
    EXPECT_EQ(run("return pcall(string.format, '%y', 1)"), "false|invalid option to `format'");
    EXPECT_EQ(run("return string.format('%s', string.rep('x', 150)) == string.rep('x', 150)"), "true");
    // '%5.2s' cuts 'abc' to 'ab' and pads it to width 5 with three spaces; '%.0s' writes nothing;
    // '%-4s' pads 'ab' on the right.
    EXPECT_EQ(run("return string.format('[%5.2s|%.0s|%-4s]', 'abc', 'abc', 'ab')"), "[   ab||ab  ]");
    // %c of 0 keeps its zero byte.
    EXPECT_EQ(run("return string.format('%c', 0) == '\\0', string.len(string.format('%3c', 0))"), "true|3");
}

// The buffer's pieces sit on the stack above the arguments once the text
// outgrows it; a conversion with no argument left must not take one of them.
TEST_F(LibraryTest, FormatReportsAMissingArgumentAfterALongText) {
    // A missing-argument case holds the conversions appended after the padding text, the arguments
    // passed, and the tail of the expected message after 'bad argument '.
    struct Case {
        const char* conversions;
        const char* arguments;
        const char* message;
    };
    // The last case shows the argument number counting past the one supplied: %d takes 1 as #2,
    // and %s finds nothing at #3.
    const Case cases[] = {
        {"%s", "", "#2 to `format' (string expected, got no value)"},
        {"%Q%Q%Q", "", "#2 to `format' (string expected, got no value)"},
        {"%q", "", "#2 to `format' (string expected, got no value)"},
        {"%d", "", "#2 to `format' (number expected, got no value)"},
        {"%bF", "", "#2 to `format' (number expected, got no value)"},
        {"%B", "", "#2 to `format' (boolean expected, got no value)"},
        {"%d%s", ", 1", "#3 to `format' (string expected, got no value)"},
    };
    // Each case runs twice, with 10 and with 30000 characters of text before the conversions, so
    // both the short text and the one that outgrows the buffer are checked.
    for (const Case& c : cases)
        for (const char* length : {"10", "30000"}) {
            // For %s with length 10 the code reads: return pcall(function()
            // string.format(string.rep('x', 10) .. '%s') end).
            const std::string code = std::string("return pcall(function() string.format(string.rep('x', ") + length +
                                     ") .. '" + c.conversions + "'" + c.arguments + ") end)";
            EXPECT_EQ(run(code), std::string("false|test:1: bad argument ") + c.message) << code;
        }
}

// Some conversions are written without snprintf: every flag and width they
// take (and the ones they leave to it) must give what snprintf gives.
class FormatTest : public LibraryTest {
protected:
    // string.format(format, value) with a number or a string value.
    template <typename T>
    std::string format(const char* format, T value) {
        // Clearing the stack first keeps each call's result at index -1, whatever earlier calls
        // left.
        lua_settop(L, 0);
        lua_pushliteral(L, "string");
        // These are raw lookups, first of string in the globals table and then of format in it,
        // which leaves the library table below the function.
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushliteral(L, "format");
        lua_rawget(L, -2);
        lua_pushstring(L, format);
        // The value is pushed as a Lua string for const char* and as a number for every other
        // type, ints included.
        if constexpr (std::is_same_v<T, const char*>)
            lua_pushstring(L, value);
        else
            lua_pushnumber(L, value);
        // A failed call returns its error text with an error: prefix, so a mismatch against printf
        // shows the message.
        if (lua_pcall(L, 2, 1, 0) != 0) return std::string("error: ") + lua_tostring(L, -1);
        // The length comes from lua_strlen, so embedded zero bytes stay in the result.
        return std::string(lua_tostring(L, -1), lua_strlen(L, -1));
    }

    template <typename T>
    static std::string printed(const char* format, T value) {
        // 1024 bytes covers the longest output here, which is about 400 characters for -1e300
        // under %.99f.
        char text[1024];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }
};

TEST_F(FormatTest, IntegersAsPrintf) {
    // The formats cover width, zero padding, left alignment (which overrides the zero flag), both
    // sign flags, and a precision; under printf a precision also turns off the zero flag, as in
    // %08.3d.
    const char* const formats[] = {"%d", "%5d", "%05d", "%-5d", "%-05d", "%+d", "% d", "%.3d", "%08.3d", "%i"};
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int.
    const int integers[] = {0, 7, -7, 12345, -123456, 2147483647, -2147483647 - 1};
    for (const char* f : formats)
        for (int n : integers) EXPECT_EQ(format(f, n), printed(f, n)) << f << " " << n;
}

TEST_F(FormatTest, FixedPointAsPrintf) {
    // %#.0f keeps the point with no decimals, and %05.f has a lone dot, which means precision 0.
    const char* const formats[] = {"%f", "%.2f", "%.0f", "%10.3f", "%010.3f", "%-10.1f", "%+.2f", "%#.0f", "%.99f", "%05.f"};
    // The values include exact binary ties such as 0.125, 0.375 and 2.5, a negative zero, the
    // smallest denormal 5e-324, infinities and a NaN. 0.1 and 1.005 have binary values just off
    // their decimals, and 4503599627370495.5 is 2^52 - 0.5, an exact tie under %.0f.
    const double numbers[] = {0.0, -0.0, 0.125, 0.375, 2.5, -2.5, 0.005, 1.0 / 3, 1e22, -1e300, 5e-324,
                              123456.789, HUGE_VAL, -HUGE_VAL, std::nan(""), 0.1, 1.005, 8.5,
                              22517998136852.47, 22517998136852.48, 4503599627370495.5};
    // Each format is compared with each value. In the sweep that follows, for k = 1 the value 1/16
    // = 0.0625 becomes whole only when scaled by 10^4, so %.2f must round 6.25 while %.8f is
    // exact.
    for (const char* f : formats)
        for (double n : numbers) EXPECT_EQ(format(f, n), printed(f, n)) << f << " " << n;
    // Sixteenths and hundredths are whole numbers once scaled by some
    // precisions and not by others; thirds never are.
    for (int k = -3000; k <= 3000; k += 7)
        for (double n : {k / 16.0, k * 0.01, k / 3.0, k * 1e9 + 0.5})
            for (const char* f : {"%.2f", "%.0f", "%8.3f", "%f", "%.8f", "%.9f"})
                EXPECT_EQ(format(f, n), printed(f, n)) << f << " " << n;
}

TEST_F(FormatTest, StringsAsPrintf) {
    // The brackets around each conversion make padding and truncation visible in the compared
    // text.
    const char* const formats[] = {"[%s]", "[%5s]", "[%-5s]", "[%05s]", "[%.1s]", "[%3s]"};
    const char* const texts[] = {"", "ab", "abcdef"};
    for (const char* f : formats)
        for (const char* text : texts) EXPECT_EQ(format(f, text), printed(f, text)) << f << " " << text;
    // Like printf, a short string ends at its first zero byte.
    EXPECT_EQ(run("return string.format('[%s|%4s]', 'a\\0b', 'a\\0b')"), "[a|   a]");
    // %s accepts the number 12 and writes it as text, and %d then appends 3.
    EXPECT_EQ(run("return string.format('%s%d', 12, 3)"), "123");
}

TEST_F(LibraryTest, StockFunctionsRejectWideStrings) {
    // A wide string is reported under the type name wstring, whether it is the first argument, a
    // later one, or one taken by a format conversion.
    EXPECT_EQ(run("return pcall(function() string.len(L\"ab\") end)"),
              "false|test:1: bad argument #1 to `len' (string expected, got wstring)");
    EXPECT_EQ(run("return pcall(function() string.find('ab', L\"a\") end)"),
              "false|test:1: bad argument #2 to `find' (string expected, got wstring)");
    EXPECT_EQ(run("return pcall(function() string.format('%s', L\"a\") end)"),
              "false|test:1: bad argument #2 to `format' (string expected, got wstring)");
}

TEST_F(LibraryTest, StringsIndexTheLibraryTable) {
    // gsub also returns its replacement count, which gives the final 1.
    EXPECT_EQ(run("return ('abc'):upper(), ('x'):rep(3), ('a,b'):gsub(',', ';')"), "ABC|xxx|a;b|1");
    EXPECT_EQ(run("local s = 'hello' return s:sub(2, 3), s:len()"), "el|5");
}

TEST_F(LibraryTest, LibraryTableHoldsExactlyItsFunctions) {
    // The names are sorted so that the comparison does not depend on traversal order. A function
    // added to or removed from the library changes this list.
    EXPECT_EQ(run("local t = {} for k in pairs(string) do table.insert(t, k) end table.sort(t) "
                  "return table.concat(t, ' ')"),
              "byte char dump find format gfind gsub len lower lualex pack rep sub unpack upper");
}

TEST_F(LibraryTest, DumpedFunctionsLoadBack) {
    // The dumped chunk loads back as a function that still runs: 21 * 2 = 42.
    EXPECT_EQ(run("local f = loadstring(string.dump(function(a) return a * 2 end)) return f(21)"), "42");
    // print is a native function, and string.dump refuses it.
    EXPECT_EQ(run("return pcall(string.dump, print)"), "false|unable to dump given function");
}

TEST_F(LibraryTest, SubByteAndCharFollowTheClassicRules) {
    // -3 counts from the end, an end past the length is clipped, and a start of 0 acts as 1.
    EXPECT_EQ(run("return string.sub('hello', -3), string.sub('hello', 2, 100), string.sub('hello', 0)"),
              "llo|ello|hello");
    // string.byte('abc', 4) is past the end and returns no value, so only two results appear.
    EXPECT_EQ(run("return string.byte('A'), string.byte('abc', -1), string.byte('abc', 4)"), "65|99");
    // 256 lies outside the byte range 0 to 255.
    EXPECT_EQ(run("return pcall(function() string.char(256) end)"),
              "false|test:1: bad argument #1 to `char' (invalid value)");
    EXPECT_EQ(run("return string.rep('ab', 0), string.rep('ab', -1), string.rep('ab', 2)"), "||abab");
    // 10^12 copies of one byte are refused as too large.
    EXPECT_EQ(run("return pcall(string.rep, 'x', 1e12)"), "false|resulting string too large");
    // An empty string repeated 10^15 times stays empty and raises no size error.
    EXPECT_EQ(run("return string.len(string.rep('', 1e15))"), "0");
}

}  // namespace
