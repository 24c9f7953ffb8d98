/*
 * Tests process launching. SpawnLauncher starts a program with one argument passed verbatim and no
 * shell, refuses empty or missing programs, and reaps its children. LaunchProgram forwards to
 * whatever launcher SetCurrentLauncher installed, and after a reset to null it uses one fixed
 * default.
 */
#include "platform/os/launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/filebytes.h"

namespace {

// Waits until the file holds something (the child wrote and closed it).
std::string WaitForFile(const std::string& path) {
    // Polls up to 500 times at 10 ms each, about five seconds, and returns empty if the file never
    // fills.
    for (int i = 0; i < 500; ++i) {
        std::string text = ReadFileBytes(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(SpawnLauncherTest, PassesTheArgumentWholeWithoutAShell) {
    std::string folder = ::testing::TempDir() + "launch_test_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::string script = folder + "/echoarg";
    std::string output = folder + "/out";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the output appears whole and WaitForFile never reads it half-written.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << output << ".tmp'\nmv '" << output
                          << ".tmp' '" << output << "'\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    // Blanks, quotes and shell syntax stay inside the one argument.
    const std::string address = "http://example.invalid/a b?q=\"x\"&y='z'; touch " + folder + "/pwned";
    os::SpawnLauncher launcher;
    ASSERT_TRUE(launcher.Launch(script, address));
    // Expects "1|" followed by the address, meaning one argument that holds the whole string.
    EXPECT_EQ(WaitForFile(output), "1|" + address);
    // Had a shell parsed the address, its "; touch" part would have created this file.
    EXPECT_NE(access((folder + "/pwned").c_str(), F_OK), 0);
    system(("rm -rf '" + folder + "'").c_str());
}

TEST(SpawnLauncherTest, RefusesWhatCannotStart) {
    os::SpawnLauncher launcher;
    EXPECT_FALSE(launcher.Launch("", "x"));
    EXPECT_FALSE(launcher.Launch("/nonexistent/program-that-is-not-there", "x"));
}

TEST(SpawnLauncherTest, ReapsItsChildren) {
    os::SpawnLauncher launcher;
    ASSERT_TRUE(launcher.Launch("true", ""));
    // Once reaped, no child of ours is left to wait for.
    bool reaped = false;
    for (int i = 0; i < 500 && !reaped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The kernel lists this thread's unreaped children here, so an empty line means none
        // remain, zombies included.
        std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/children");
        std::string children;
        std::getline(stat, children);
        reaped = children.empty();
    }
    EXPECT_TRUE(reaped);
}

TEST(LaunchProgramTest, GoesThroughTheCurrentLauncher) {
    os::RecordingLauncher recording;
    os::SetCurrentLauncher(&recording);
    EXPECT_TRUE(os::LaunchProgram("xdg-open", "http://a b"));
    recording.result = false;
    EXPECT_FALSE(os::LaunchProgram("other", ""));
    os::SetCurrentLauncher(nullptr);
    ASSERT_EQ(recording.calls.size(), 2u);
    EXPECT_EQ(recording.calls[0].program, "xdg-open");
    EXPECT_EQ(recording.calls[0].argument, "http://a b");
    EXPECT_EQ(&os::CurrentLauncher(), &os::CurrentLauncher());
    EXPECT_NE(&os::CurrentLauncher(), static_cast<os::Launcher*>(&recording));
}

}  // namespace
