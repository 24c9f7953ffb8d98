/*
 * Checks ReadCommandLineSwitches, which turns one command-line string into a TCommandLineSwitches
 * holding option pairs, working folder, cheat code, parent window handle and plain flags. It also
 * checks JoinCommandLine and UnknownArguments, which work on an argv array. Most tests run a table
 * of literal lines through the parser and compare the parsed fields, so each row pins down the
 * result for one input. JoinCommandLine's output is fed back into ReadCommandLineSwitches to show
 * that the two agree on quoting folders that contain blanks. Only the socket test touches the
 * system, to get a descriptor number that is really open.
 */
#include "runtime/commandline.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the parsed options into std::string pairs in the order the parser gives them, so
// EXPECT_EQ can compare whole lists and print them on failure; a repeated key stays as separate
// pairs.
Pairs OptionsOf(const std::string& line) {
    Pairs pairs;
    for (const auto& [key, value] : ReadCommandLineSwitches(line.c_str()).options) {
        pairs.emplace_back(key.c_str(), value.c_str());
    }
    return pairs;
}

// Pairs are split on '&', and a word with no '=' is dropped, so 'options=a=1&novalue' keeps only
// a=1; a blank straight after 'options=' gives nothing at all.
TEST(CommandLine, OptionPairs) {
    const struct {
        const char* line;
        Pairs expected;
    } cases[] = {
        {"options=a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"options=a=1 b=2", {{"a", "1"}, {"b", "2"}}},
        {"options= a=1", {}},
        {"options=novalue", {}},
        {"options=a=1&novalue", {{"a", "1"}}},
        {"options=a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"options=a=", {{"a", ""}}},
        {"options=a=1&", {{"a", "1"}}},
        // With an "&" further on, the value runs past the blank to it.
        {"options=a=1 -x&b=2", {{"a", "1 -x"}, {"b", "2"}}},
        // Without one, a blank ends the value and the next word is read on,
        // even when it is another switch.
        {"options=a=1 --multiple", {{"a", "1"}}},
        {"--multiple options=vsync=0&utf8mode=1 -wd=x", {{"vsync", "0"}, {"utf8mode", "1"}, {"-wd", "x"}}},
        {"options=", {}},
        {"no options here", {}},
        // Each options switch counts, read up to the next; the settings take
        // the pairs in this order, so a later key overrides an earlier one.
        {"options=installkey=unknown options=checkframes=1", {{"installkey", "unknown"}, {"checkframes", "1"}}},
        {"options=a=1 --multiple options=a=2&b=3", {{"a", "1"}, {"a", "2"}, {"b", "3"}}},
        {"options=a=1&b=2 -wd=x options=c=3", {{"a", "1"}, {"b", "2"}, {"-wd", "x"}, {"c", "3"}}},
        {"-wd=/games/options=x options=a=1", {{"a", "1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(OptionsOf(c.line), c.expected) << c.line;
}

// An unquoted folder ends at the next blank, and a quoted one at its closing quote or, if
// unclosed, at the end of the line; an empty value still counts as given, so the flag and the text
// are checked separately.
TEST(CommandLine, WorkingFolderQuotedOrUpToABlank) {
    const struct {
        const char* line;
        bool given;
        const char* folder;
    } cases[] = {
        {"-wd=/games/shop --multiple", true, "/games/shop"},
        {"--multiple -wd=\"/my games/shop\" -msn", true, "/my games/shop"},
        {"-wd=\"/my games/shop", true, "/my games/shop"},
        {"-wd=\"\"", true, ""},
        {"-wd=", true, ""},
        {"--multiple", false, ""},
    };
    for (const auto& c : cases) {
        TCommandLineSwitches switches = ReadCommandLineSwitches(c.line);
        EXPECT_EQ(switches.workingFolderGiven, c.given) << c.line;
        EXPECT_STREQ(switches.workingFolder.c_str(), c.folder) << c.line;
    }
}

// The cheat code may follow either '=' or one blank, so '--multiple --cheat abc' gives abc just as
// '--cheat=abc' does.
TEST(CommandLine, CheatCodeInTheMiddleAndAtTheEnd) {
    const struct {
        const char* line;
        bool given;
        const char* code;
    } cases[] = {
        {"--cheat=abc --multiple", true, "abc"},
        {"--multiple --cheat abc", true, "abc"},
        {"--cheat=", true, ""},
        // Nothing follows the switch: no separator is read past the end.
        {"--multiple --cheat", false, ""},
        {"--multiple", false, ""},
    };
    for (const auto& c : cases) {
        TCommandLineSwitches switches = ReadCommandLineSwitches(c.line);
        EXPECT_EQ(switches.cheatCodeGiven, c.given) << c.line;
        EXPECT_STREQ(switches.cheatCode.c_str(), c.code) << c.line;
    }
}

// The value is read as hex with or without 0x; zero, non-hex text, a negative, an overlong value
// and 80000000 all give host::kNoWindow, yet parentGiven is true for each because the switch
// itself was present.
TEST(CommandLine, ParentWindowHandles) {
    const struct {
        const char* line;
        host::Handle handle;
    } cases[] = {
        {"-wnd=1f", 0x1f},
        {"-wnd=0x10 --multiple", 0x10},
        {"-wnd=0", host::kNoWindow},
        {"-wnd=garbage", host::kNoWindow},
        {"-wnd=", host::kNoWindow},
        {"-wnd=-5", host::kNoWindow},
        {"-wnd=ffffffffffffffffffff", host::kNoWindow},
        {"-wnd=80000000", host::kNoWindow},
    };
    for (const auto& c : cases) {
        TCommandLineSwitches switches = ReadCommandLineSwitches(c.line);
        EXPECT_TRUE(switches.parentGiven) << c.line;
        EXPECT_EQ(switches.parentWindow, c.handle) << c.line;
    }
    EXPECT_FALSE(ReadCommandLineSwitches("-wd=x").parentGiven);
}

// The descriptor number is written in hex, as -wnd= is read, and both ends are closed afterwards.
TEST(CommandLine, ALiveSocketIsReadAsItsHandle) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    TString line = TString::Format("--axtest -wnd=%x", ends[0]);
    EXPECT_EQ(ReadCommandLineSwitches(line).parentWindow, ends[0]);
    close(ends[0]);
    close(ends[1]);
}

// Switches are found as substrings even when glued to other text, as in 'x--multiple' and
// '-msn-zylom', but matching is case-sensitive, so '--MULTIPLE' is missed.
TEST(CommandLine, PlainSwitchesAreFoundAnywhere) {
    TCommandLineSwitches none = ReadCommandLineSwitches("");
    EXPECT_FALSE(none.multiple || none.msn || none.zylom || none.axtest || none.parentGiven || none.cheatCodeGiven);

    TCommandLineSwitches all = ReadCommandLineSwitches("x--multiple -msn-zylom --axtest -pq=1");
    EXPECT_TRUE(all.multiple && all.msn && all.zylom && all.axtest);
    EXPECT_TRUE(IsHostedMode("x--multiple -msn-zylom --axtest -pq=1"));
    EXPECT_FALSE(ReadCommandLineSwitches("--MULTIPLE").multiple);
}

// argv[0] is skipped and the rest joined with blanks; only the -wd= folder containing a blank is
// quoted, and with argc of 1 the result is empty. Read back, the line yields the first -wd=
// folder.
TEST(CommandLine, ArgumentsAreJoinedWithFoldersQuoted) {
    const char* argv[] = {"vandermoot", "--multiple", "-wd=/my games/shop", "-wd=/plain", "options=a=1"};
    TString line = JoinCommandLine(5, argv);
    EXPECT_STREQ(line.c_str(), "--multiple -wd=\"/my games/shop\" -wd=/plain options=a=1");
    EXPECT_STREQ(ReadCommandLineSwitches(line).workingFolder.c_str(), "/my games/shop");
    EXPECT_STREQ(JoinCommandLine(1, argv).c_str(), "");
}

// --cheat takes the following word with it, so 'code' is not reported; '--multiple=no' and a bare
// 'options' do not match their switch's form and are listed, in argv order, while the trailing
// --cheat with nothing after it is not.
TEST(CommandLine, ArgumentsThatAreNoSwitchAreUnknown) {
    const char* argv[] = {"vandermoot", "--multiple", "-wd=/a", "-wnd=1f", "-pq=x", "-host=prog", "--cheat", "code",
                          "--cheatword", "options=a=1", "-msn", "-zylom", "--axtest", "--help", "--version",
                          "--bogus", "-x", "stray", "--multiple=no", "options", "--cheat"};
    const int argc = sizeof argv / sizeof argv[0];
    EXPECT_EQ(UnknownArguments(argc, argv),
              (std::vector<std::string>{"--bogus", "-x", "stray", "--multiple=no", "options"}));
    EXPECT_TRUE(UnknownArguments(1, argv).empty());
}

}  // namespace
