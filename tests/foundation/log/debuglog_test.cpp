/*
 * Exercises the debug log: a folder given to SetLogFolder turns logging on with logfile.txt inside
 * it, clearing it turns logging off, and each DebugLog call appends one timestamped line. Other
 * tests cover how each set-up keeps the last run's log as logfile-previous.txt, a settings text
 * that leaves the log in place, the jump back to mid-file once the log reaches 102400 bytes, and
 * lines logged from several threads at once.
 */
#include "foundation/log/debuglog.h"

#include "tests/support/fullmatch.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kBanner[] = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

class DebugLogTest : public testing::Test {
protected:
    // Clearing the folder after each test stops later log calls from writing into this test's
    // temporary folder.
    void TearDown() override { SetLogFolder(nullptr); }

    std::string ReadLog() const { return mTemp.Read("logs/nested/logfile.txt"); }

    TempFolder mTemp;
    // Only the set-up test creates this nested folder itself, so the other tests rely on the log
    // making the missing folders.
    const fs::path mFolder = mTemp / "logs/nested";
    const fs::path mLog = mFolder / "logfile.txt";
};

TEST_F(DebugLogTest, WithoutFolderNothingIsWritten) {
    SetLogFolder(mFolder.c_str());
    SetLogFolder(nullptr);
    EXPECT_EQ(GetLogPath().Length(), 0);
    DebugLog("dropped %d", 1);
    EXPECT_FALSE(fs::exists(mLog));
}

TEST_F(DebugLogTest, LinesCarryLocalTimeAndTheMessage) {
    SetLogFolder(mFolder.c_str());
    EXPECT_STREQ(GetLogPath().c_str(), mLog.c_str());
    EXPECT_FALSE(fs::exists(mLog));
    DebugLog("ERROR: %s failed (%d)", "thing", 42);
    DebugLog("second");
    // Each line starts with a 24-character local time (weekday, month, space-padded day, hh:mm:ss,
    // year), then ": " and the printf-formatted message.
    const char* lines =
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}: ERROR: thing failed \\(42\\)\n"
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}: second\n";
    EXPECT_TRUE(FullMatch(ReadLog(), lines)) << ReadLog();
}

// Each set-up starts an empty log and keeps the one there as the previous
// run's, replacing the one kept before; a run that logged nothing keeps it.
TEST_F(DebugLogTest, SetUpKeepsThePreviousRunsLogBeside) {
    const fs::path previous = mFolder / "logfile-previous.txt";
    fs::create_directories(mFolder);
    std::ofstream(mLog) << "old run\n";
    std::ofstream(previous) << "the run before\n";
    SetLogFolder(mFolder.c_str());
    // Set-up moves the existing log aside, so no logfile.txt exists until the first line is
    // logged.
    EXPECT_FALSE(fs::exists(mLog));
    EXPECT_EQ(mTemp.Read("logs/nested/logfile-previous.txt"), "old run\n");
    DebugLog("new run");
    EXPECT_EQ(ReadLog().find("old run"), std::string::npos);

    // The second set-up keeps "new run" as the previous log; the third follows a run that logged
    // nothing, so that copy stays.
    SetLogFolder(mFolder.c_str());
    EXPECT_NE(mTemp.Read("logs/nested/logfile-previous.txt").find(": new run\n"), std::string::npos);
    SetLogFolder(mFolder.c_str());
    EXPECT_NE(mTemp.Read("logs/nested/logfile-previous.txt").find(": new run\n"), std::string::npos);
}

TEST_F(DebugLogTest, MemoryMaxTextKeepsTheLog) {
    SetLogFolder(mFolder.c_str());
    DebugLog("one");
    // This text is not taken as a folder: the path stays the same and "two" lands in the file that
    // already holds "one".
    SetLogFolder("__MEMORYMAX__=1000");
    DebugLog("two");
    EXPECT_STREQ(GetLogPath().c_str(), mLog.c_str());
    const std::string text = ReadLog();
    EXPECT_NE(text.find(": one\n"), std::string::npos);
    EXPECT_NE(text.find(": two\n"), std::string::npos);
}

TEST_F(DebugLogTest, WrapsToTheMiddleAfterTheLimit) {
    SetLogFolder(mFolder.c_str());
    // 24 time characters, ": ", the message and a line feed make 1024 bytes,
    // so line 100 starts exactly at the 102400-byte limit.
    const std::string padding(997 - 10, '.');
    // "line %04d " gives 10 characters and the padding 987, making the 997-byte message that the
    // 1024-byte line needs.
    auto logLine = [&](int n) { DebugLog("line %04d %s", n, padding.c_str()); };
    logLine(0);
    const uintmax_t lineLength = fs::file_size(mLog);
    ASSERT_EQ(lineLength, 1024u);
    for (int n = 1; n <= 100; ++n) {
        logLine(n);
    }
    // A line starting exactly at the limit is still written in place.
    EXPECT_EQ(fs::file_size(mLog), 101 * lineLength);
    EXPECT_EQ(ReadLog().substr(102400 + 24, 11), ": line 0100");

    logLine(101);
    const std::string text = ReadLog();
    EXPECT_EQ(text.size(), 101 * lineLength);  // never truncated
    const size_t banner = sizeof kBanner - 1;
    EXPECT_EQ(text.substr(51200, banner), kBanner);
    EXPECT_EQ(text.substr(51200 + banner + 24, 11), ": line 0101");
    // Older lines past the new one are left as they were.
    EXPECT_EQ(text.substr(102400 + 24, 11), ": line 0100");

    logLine(102);
    const std::string next = ReadLog();
    EXPECT_EQ(next.substr(51200 + banner + lineLength + 24, 11), ": line 0102");
    EXPECT_EQ(next.find(kBanner, 51200 + banner), std::string::npos);
}

TEST_F(DebugLogTest, LinesFromSeveralThreadsStayWhole) {
    SetLogFolder(mFolder.c_str());
    const int kThreads = 8;
    const int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                DebugLog("thread %d line %d", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(ReadLog());
    // The captured group is the bare message; 8 threads times 50 lines give 400 distinct messages,
    // so a set of that size shows every line arrived whole.
    const char* form = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}: (thread [0-9] line [0-9]+)";
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        std::string message;
        ASSERT_TRUE(FullMatch(line, form, &message)) << line;
        seen.insert(message);
    }
    EXPECT_EQ(seen.size(), size_t(kThreads * kLines));
}

}  // namespace
