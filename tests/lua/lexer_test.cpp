// The lexer: token codes and texts, numbers (decimal and hexadecimal),
// strings with their escapes, wide strings, long strings and comments, and
// 16-bit little-endian sources.
#include "tests/lua/chunktesting.h"

#include "lua/lexer.h"
#include "lua/strings.h"

#include <vector>

namespace script {
using chunktesting::StateTest;

namespace {

// One token as lex saw it. The number is copied for every token but means something only for
// number tokens; text is filled only for names and 8-bit strings, and units only for wide strings,
// so other tokens leave both empty.
struct Lexed {
    int code;
    lua_Number number;
    std::string text;               // names and 8-bit strings
    std::vector<lua_WChar> units;   // wide strings
    int line;
};

// Fixture on StateTest's state L; lex and single give each test the token stream of a source
// string without compiling it.
class LexerTest : public StateTest {
protected:
    // Every token of `source` up to the end (the end itself not included).
    std::vector<Lexed> lex(const std::string& source)
    {
        chunktesting::Pieces pieces{&source, 0, 3};  // small pieces cross token boundaries
        ChunkInput input(L, chunktesting::readPiece, &pieces);
        // The leading = names the chunk exactly t, in the same way ChunkNamesInMessages shows
        // =exact name becoming exact name.
        Lexer lexer(L, input, newString(L, "=t"));
        std::vector<Lexed> out;
        // The first next reads the first token. The loop stops on kTokenEos without storing it, so
        // an empty or comment-only source gives an empty vector.
        for (lexer.next(); lexer.token().code != kTokenEos; lexer.next()) {
            const Token& t = lexer.token();
            // The line is taken once the token has been read, so a string that runs over a line
            // end moves the line of every later token.
            Lexed l{t.code, t.number, "", {}, lexer.line()};
            // Keywords and operators are told apart by their code alone here; only names and 8-bit
            // strings carry text.
            if (t.code == kTokenName || t.code == kTokenString)
                l.text.assign(t.string->chars(), t.string->length);
            // The length counts 16-bit units, not bytes, so the copy takes length entries starting
            // at units().
            if (t.code == kTokenWideString)
                l.units.assign(t.string->units(), t.string->units() + t.string->length);
            out.push_back(l);
        }
        return out;
    }

    // The one token of `source`.
    Lexed single(const std::string& source)
    {
        std::vector<Lexed> tokens = lex(source);
        // More or fewer than one token fails the test but still returns. With none, an
        // end-of-source placeholder is returned so callers read a harmless value instead of
        // indexing an empty vector; with several, the first is returned.
        EXPECT_EQ(tokens.size(), 1u) << source;
        return tokens.empty() ? Lexed{kTokenEos, 0, "", {}, 0} : tokens[0];
    }
};

// Encodes text as a 16-bit little-endian source. It writes the bytes FF FE first, then each code
// unit low byte before high byte, so u'x' becomes 78 00 and U+263A becomes 3A 26.
std::string wideSource(const std::u16string& text)
{
    std::string bytes = "\xff\xfe";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST_F(LexerTest, TokenCodesAndTexts)
{
    // Token codes are checked as fixed numbers, so changing the order of the token list breaks
    // this test. Single-character tokens keep their character code, as '&' shows.
    EXPECT_EQ(kTokenAnd, 257);
    EXPECT_EQ(kTokenContinue, 259);
    EXPECT_EQ(kTokenWhile, 278);
    EXPECT_EQ(kTokenName, 279);
    EXPECT_EQ(kTokenWideString, 288);
    EXPECT_EQ(kTokenEos, 291);
    EXPECT_EQ(Lexer::tokenName(kTokenContinue), "continue");
    EXPECT_EQ(Lexer::tokenName(kTokenName), "*name");
    EXPECT_EQ(Lexer::tokenName(kTokenWideString), "*wstring");
    EXPECT_EQ(Lexer::tokenName(kTokenShl), "<<");
    EXPECT_EQ(Lexer::tokenName(kTokenShr), ">>");
    EXPECT_EQ(Lexer::tokenName(kTokenEos), "<eof>");
    EXPECT_EQ(Lexer::tokenName('&'), "&");

    std::vector<int> codes;
    // Each operator must come out as one token: << is kTokenShl, not two '<'. Likewise ~= is
    // kTokenNe, while a lone ~ is '~'.
    for (const Lexed& t : lex("continue and x .. ... == >= <= ~= << >> < > = ~ & | ^ [ ] -"))
        codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<int>{kTokenContinue, kTokenAnd, kTokenName, kTokenConcat, kTokenDots, kTokenEq,
                                       kTokenGe, kTokenLe, kTokenNe, kTokenShl, kTokenShr, '<', '>', '=', '~', '&',
                                       '|', '^', '[', ']', '-'}));
}

TEST_F(LexerTest, Numbers)
{
    struct NumberCase {
        const char* source;
        lua_Number value;
    };
    // A leading zero does not mean octal (007 is 7), and either side of the point may be empty.
    // 0xFFFFFFFF keeps its full value 4294967295.
    const NumberCase cases[] = {
        {"3", 3}, {"3.0", 3}, {"3.1416", 3.1416}, {"314.16e-2", 3.1416}, {"0.31416E1", 3.1416},
        {".5", 0.5}, {"5.", 5}, {"1e+2", 100}, {"0", 0}, {"0x0", 0}, {"0xff", 255}, {"0xabcDEF", 0xabcdef},
        {"0xFFFFFFFF", 4294967295.0}, {"0x00000001", 1}, {"007", 7},
    };
    for (const NumberCase& c : cases) {
        Lexed t = single(c.source);
        EXPECT_EQ(t.code, kTokenNumber) << c.source;
        EXPECT_DOUBLE_EQ(t.number, c.value) << c.source;
    }
    // At most eight hexadecimal digits are taken.
    std::vector<Lexed> split = lex("0x123456789");
    ASSERT_EQ(split.size(), 2u);
    // The ninth digit starts a new number: 0x12345678 is taken, and 9 follows as its own token.
    EXPECT_EQ(split[0].number, 0x12345678);
    EXPECT_EQ(split[1].number, 9);
    // Only a lowercase x makes a hexadecimal number.
    split = lex("0X1");
    ASSERT_EQ(split.size(), 2u);
    // 0X1 reads as the number 0 followed by the name X1.
    EXPECT_EQ(split[0].code, kTokenNumber);
    EXPECT_EQ(split[0].number, 0);
    EXPECT_EQ(split[1].code, kTokenName);
    EXPECT_EQ(split[1].text, "X1");
}

TEST_F(LexerTest, StringsAndEscapes)
{
    struct StringCase {
        const char* source;
        std::string value;
    };
    // \x takes one or two hex digits, and a decimal escape takes up to three. So \0491 is \049,
    // the character 1, then a plain 1, and \0672 is C then 2. \0 keeps a NUL byte, hence the
    // explicit three-byte string. An unknown escape such as \q gives the letter itself. Long
    // strings nest, skip only a first newline, keep backslashes as text, and end only at ]].
    const StringCase cases[] = {
        {"\"a\\x41b\"", "aAb"},
        {"'\\x4'", "\x04"},
        {"'\\x414'", "A4"},       // two digits at most
        {"'\\xg'", "xg"},         // no digit: the x itself
        {"'\\xFf'", "\xff"},
        {"'\\65\\066\\0672'", "ABC2"},
        {"'\\0491'", "11"},
        {"'a\\0b'", std::string("a\0b", 3)},
        {"'\\a\\b\\f\\n\\r\\t\\v'", "\a\b\f\n\r\t\v"},
        {"'\\\\\\\"\\''", "\\\"'"},
        {"'\\q'", "q"},
        {"\"it's\"", "it's"},
        {"[[simple]]", "simple"},
        {"[[\nskips the first newline]]", "skips the first newline"},
        {"[[a [[nested]] b]]", "a [[nested]] b"},
        {"[[double [[nest [[deep]] ]] ok]]", "double [[nest [[deep]] ]] ok"},
        {"[[no \\escapes\\n]]", "no \\escapes\\n"},
        {"[[contains ]=] and ']]", "contains ]=] and '"},
    };
    for (const StringCase& c : cases) {
        Lexed t = single(c.source);
        EXPECT_EQ(t.code, kTokenString) << c.source;
        EXPECT_EQ(t.text, c.value) << c.source;
    }
}

TEST_F(LexerTest, WideStrings)
{
    struct WideCase {
        const char* source;
        std::vector<lua_WChar> units;
    };
    // Wide strings read up to four hex digits after \x, so \x263A is 9786 and \x12345 is 0x1234
    // then '5'. A decimal escape may reach 255, and a raw 0xE9 byte of the 8-bit source becomes
    // the unit 0xE9.
    const WideCase cases[] = {
        {"L\"a\\x263Ab\"", {'a', 9786, 'b'}},
        {"L\"\\x12345\"", {0x1234, '5'}},
        {"L\"\\xz\"", {'x', 'z'}},
        {"L\"\\x7\"", {7}},
        {"L\"\\65\\255\"", {65, 255}},
        {"L\"\\n\\\"\"", {'\n', '"'}},
        {"L\"\"", {}},
        {"L\"\xe9\"", {0xe9}},
    };
    for (const WideCase& c : cases) {
        Lexed t = single(c.source);
        EXPECT_EQ(t.code, kTokenWideString) << c.source;
        EXPECT_EQ(t.units, c.units) << c.source;
    }
    // L starts a wide string only right before a double quote.
    std::vector<Lexed> tokens = lex("L'x' Lx L \"y\"");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].code, kTokenName);
    EXPECT_EQ(tokens[0].text, "L");
    EXPECT_EQ(tokens[1].code, kTokenString);
    EXPECT_EQ(tokens[2].text, "Lx");
    EXPECT_EQ(tokens[3].text, "L");
    EXPECT_EQ(tokens[4].code, kTokenString);
}

TEST_F(LexerTest, CommentsLinesAndFirstLine)
{
    std::vector<Lexed> tokens = lex("#!/usr/bin/env scriptrun\n"
                                    "a -- comment\n"
                                    "--[[ long\n [[nested]] comment ]] b\n"
                                    "---[[ only a line comment\n"
                                    "c 'x\\\ny' d\n");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].text, "a");
    EXPECT_EQ(tokens[0].line, 2);
    EXPECT_EQ(tokens[1].text, "b");
    EXPECT_EQ(tokens[1].line, 4);
    EXPECT_EQ(tokens[2].text, "c");
    EXPECT_EQ(tokens[2].line, 6);
    EXPECT_EQ(tokens[3].text, "x\ny");
    EXPECT_EQ(tokens[4].line, 7);
    // A carriage return is a space, not a line end.
    tokens = lex("a\r\nb\rc");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2].line, 2);
}

TEST_F(LexerTest, SixteenBitSources)
{
    // There are six tokens: local, x, =, the wide string, .. and the 8-bit string.
    std::vector<Lexed> tokens = lex(wideSource(u"local x = L\"\u263A\" .. '\u0141'"));
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].code, kTokenLocal);
    EXPECT_EQ(tokens[1].text, "x");
    EXPECT_EQ(tokens[3].units, (std::vector<lua_WChar>{0x263A}));
    // U+0141 has low byte 0x41, which is A.
    EXPECT_EQ(tokens[5].text, "A");  // an 8-bit string keeps the low 8 bits
    // Outside a string U+263A is invalid and is named by its value, char(9786).
    EXPECT_EQ(loadError(wideSource(u"x = 1 \u263A")), "t:1: invalid wide char near `char(9786)'");
    EXPECT_EQ(loadError(wideSource(u"x = \u0001")), "t:1: invalid control char near `char(1)'");
    // A lone FF is an ordinary (invalid) character of an 8-bit source.
    EXPECT_EQ(loadError("\xffx"), "t:1: invalid wide char near `char(255)'");
}

TEST_F(LexerTest, SixteenBitSourceCompilesLikeItsEightBitForm)
{
    // The 16-bit source holds only ASCII, with \x263A written as escape text, so both forms carry
    // the same characters and must compile to equal results. It covers & sizes, continue, for-in
    // over a table, varargs, shifts, bitwise operators, a hex number and a long string.
    const std::u16string source =
        u"local t = { &4 1, 2, x = L\"w\\x263A\" }\n"
        u"for k, v in t do if k == 1 then continue end t[k] = v end\n"
        u"-- comment\n"
        u"return function(a, ...) return a << 2 | 0xF0 & 7, [[long\nstring]], arg end\n";
    // Every unit here is below 0x80, so narrowing each char16_t to char keeps the character.
    std::string narrow(source.begin(), source.end());
    EXPECT_EQ(compile(wideSource(source)), compile(narrow));
}

}  // namespace

}  // namespace script
