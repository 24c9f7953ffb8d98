/*
 * Tests TTestHarness, which loads a hook library, offers it the command line, exposes a window
 * descriptor, posts a quit record to that window and logs what went wrong on loading. Environment
 * variables set around each harness steer what the hook does. Each test points the debug log at
 * its own temporary folder so LogProblems can be checked by reading logfile.txt, where an empty
 * log means nothing was reported.
 */
#include "runtime/testharness.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "foundation/log/debuglog.h"
#include "platform/host/recordreader.h"
#include "tests/support/tempfolder.h"

namespace {

struct HarnessTest : ::testing::Test {
    // The log folder is cleared in the destructor body, which runs before the temp member is
    // destroyed.
    HarnessTest() { SetLogFolder(temp.Path().c_str()); }
    ~HarnessTest() override { SetLogFolder(nullptr); }
    std::string Log() const { return temp.Read("logfile.txt"); }

    TempFolder temp;
};

TEST_F(HarnessTest, TheHookReplacesTheCommandLineAndHearsOfTheEnd) {
    int ends[2];
    // One end is handed to the harness as its window; the other is read to see what PostQuit sent.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ScopedEnv line("HARNESS_COMMAND_LINE", "--multiple -wd=elsewhere");
    ScopedEnv window("HARNESS_WINDOW", std::to_string(ends[0]));

    // The hook replaces the line with HARNESS_COMMAND_LINE, and GetWindow then returns the
    // descriptor given in HARNESS_WINDOW.
    TTestHarness harness(HARNESS_MODULE);
    TString commandLine = "-wnd=0";
    harness.Offer(commandLine);
    EXPECT_STREQ(commandLine.c_str(), "--multiple -wd=elsewhere");
    EXPECT_EQ(harness.GetWindow(), ends[0]);

    harness.PostQuit();
    uint8_t bytes[host::kRecordSize];
    // MSG_DONTWAIT makes recv fail rather than block, so the record must already be there when
    // PostQuit returns; exactly one record's worth of bytes is expected.
    ASSERT_EQ(recv(ends[1], bytes, sizeof bytes, MSG_DONTWAIT), static_cast<ssize_t>(sizeof bytes));
    host::RecordReader reader;
    reader.Feed(bytes, sizeof bytes);
    host::Record record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record, (host::Record{0x12, 0, 0}));
    harness.LogProblems();
    EXPECT_EQ(Log(), "");
    close(ends[0]);
    close(ends[1]);
}

// With neither variable set, the line stays as offered, the window is kNoWindow and PostQuit logs
// nothing.
TEST_F(HarnessTest, AHookThatLeavesTheLineKeepsItAndNamesNoWindow) {
    TTestHarness harness(HARNESS_MODULE);
    TString commandLine = "--multiple";
    harness.Offer(commandLine);
    EXPECT_STREQ(commandLine.c_str(), "--multiple");
    EXPECT_EQ(harness.GetWindow(), host::kNoWindow);
    harness.PostQuit();
    harness.LogProblems();
    EXPECT_EQ(Log(), "");
}

TEST_F(HarnessTest, AMissingHarnessIsSilentAndAnUnusableOneIsLogged) {
    temp.Write("broken.so", "not a library");
    // A library that does not exist leaves the log empty; a file that is not a library, or a real
    // library without the TestHook export, each leave a line naming the cause, and the command
    // line and window stay as they were in all three.
    const struct {
        std::string library;
        const char* logged;
    } cases[] = {
        {temp / "missing.so", nullptr},
        {temp / "broken.so", "Test harness skipped: cannot load"},
        {HANDLER_MODULE, "lacks the export TestHook"},
    };
    for (const auto& c : cases) {
        SetLogFolder(temp.Path().c_str());
        TTestHarness harness(c.library.c_str());
        TString commandLine = "--multiple";
        harness.Offer(commandLine);
        harness.LogProblems();
        EXPECT_STREQ(commandLine.c_str(), "--multiple") << c.library;
        EXPECT_EQ(harness.GetWindow(), host::kNoWindow) << c.library;
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        } else {
            EXPECT_EQ(Log(), "");
        }
    }
}

}  // namespace
