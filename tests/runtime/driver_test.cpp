/*
 * Runs EngineMain end to end inside a temporary home with offscreen video and dummy audio. The
 * game main routine it is given records into gSeen what the started engine made available: command
 * line, game state entries, settings, working folder and renderer overlay. DriverTest builds the
 * folder layout the driver needs (a run folder, an assets folder, a linked handler module and a
 * broken one) and restores the working folder afterwards. Run resets gSeen before each call, so
 * one test can start the engine several times and check that each run starts clean.
 */
#include "runtime/driver.h"
#include "graphics/render/renderer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/app/gamestate.h"
#include "core/app/msnzylomhandler.h"
#include "core/app/platformevent.h"
#include "runtime/platform.h"
#include "foundation/settings/settings.h"
#include "platform/os/library.h"
#include "platform/os/paths.h"
#include "platform/os/programpath.h"
#include "platform/os/singleinstance.h"
#include "tests/core/app/handlermodule.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

namespace {

// What the test's main routine found.
struct Seen {
    // Set only when the routine was handed the current platform instance, so it stays false
    // whenever EngineMain returns without calling the game.
    bool ran = false;
    std::string commandLine;
    std::string stateCommandLine;
    std::string userDataDir;
    std::string installKey;
    std::string startupDir;
    std::string cheatCode;
    std::string extra;
    std::string activex;
    std::string workingFolder;
    bool statsOverlay = false;
};

// Global because TestMain is passed as a plain function pointer with nowhere to keep context.
Seen gSeen;

// Gives "(none)" for a missing key, so an absent setting can be told from an empty one.
std::string SettingOf(const char* key) {
    return GetSetting(key, "(none)").c_str();
}

// Records everything first, then posts a quit and drains events until it arrives, so the engine
// leaves through its normal loop; it returns 1, though the runs below expect EngineMain itself to
// return 0.
int TestMain(TPlatform* platform, const TString& commandLine) {
    gSeen.ran = platform == TPlatform::GetInstance() && platform != nullptr;
    gSeen.commandLine = commandLine.c_str();
    TGameState* state = TGameState::Get();
    gSeen.stateCommandLine = state ? state->GetState("cmdline").c_str() : "";
    gSeen.userDataDir = state ? state->GetState("userdatadir").c_str() : "";
    gSeen.installKey = SettingOf(kSettingInstallKey);
    gSeen.startupDir = SettingOf("startupdir");
    gSeen.cheatCode = SettingOf(kSettingCheatCode);
    gSeen.extra = SettingOf("extra");
    gSeen.activex = SettingOf("activex");
    gSeen.workingFolder = os::WorkingFolder();
    gSeen.statsOverlay = TRenderer::GetInstance()->GetStatsOverlay() != nullptr;
    platform->PostQuit(0);
    TPlatformEvent event;
    do platform->GetEvent(event);
    while (event.type != TPlatformEvent::kQuit);
    return 1;
}

// Signalled as it runs, the game's loop takes the request as a quit; its
// exit save then takes longer than the signal's grace (a busy machine), and
// says on standard error once it is done.
int SlowSavingMain(TPlatform* platform, const TString&) {
    // The loop below ends only once the engine has turned this signal into a kQuit event.
    raise(SIGTERM);
    TPlatformEvent event;
    do platform->GetEvent(event);
    while (event.type != TPlatformEvent::kQuit);
    // EXPECT_EXIT looks for the line printed after this sleep, so the process must not end before
    // the save finishes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::fprintf(stderr, "the exit save is written\n");
    return 0;
}

// Counts the entries of /proc/self/task other than '.' and '..', one per thread; gives 0 if the
// folder cannot be opened.
size_t ThreadCount() {
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// Goes through unsigned char because tolower is undefined for negative char values.
std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

struct DriverTest : ::testing::Test {
    DriverTest() {
        os::MakeFolderTree(temp / "run");
        // Without an asset folder the driver would not start the game.
        os::MakeFolderTree(temp / "work/assets");
        // The driver loads host.qmmod from the working folder; broken.qmmod lets the first test
        // see a failed load logged without the run stopping.
        symlink(HANDLER_MODULE, (temp / "work/host.qmmod").c_str());
        temp.Write("work/broken.qmmod", "not a library");
    }
    ~DriverTest() override {
        os::ChangeWorkingFolder(before);
        ResetPortalState();
    }

    // argv[0] is a fixed name that the engine leaves out of the command line it hands the game, as
    // the first test's comparison shows.
    int Run(const std::vector<std::string>& arguments, int flags = 0, TGameMainFunction gameMain = TestMain) {
        gSeen = Seen();
        std::vector<const char*> argv{"driver_test"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        return EngineMain(static_cast<int>(argv.size()), argv.data(), gameMain, flags);
    }

    std::string before = os::WorkingFolder();
    TempFolder temp;
    ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    // HOME and the XDG folders point inside temp, so whatever the engine writes for the user lands
    // there.
    ScopedEnv home{"HOME", temp.Path()};
    ScopedEnv data{"XDG_DATA_HOME", temp / "data"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", temp / "run"};
};

TEST_F(DriverTest, RunsTheGameAndLeavesNothingBehindForTheNextRun) {
    os::Library module;
    ASSERT_TRUE(module.Open(temp / "work/host.qmmod")) << module.Error();
    // The record comes from the same loaded library the engine opens, so its counts accumulate
    // across runs: 1 and 1 after the first, 2 and 2 after the second.
    auto recordOf = reinterpret_cast<HandlerModuleRecordFunction>(module.Symbol("HandlerModuleRecordOf"));
    ASSERT_NE(recordOf, nullptr);
    const std::string userFolder = temp / "data/Quenmarth/vandermoot";
    const std::string exeFolder = os::FolderOf(os::ExecutablePath());
    // Taken before any run, so the later checks show that each run ended every thread it started.
    const size_t threads = ThreadCount();

    const std::string work = "-wd=" + temp / "work";
    EXPECT_EQ(Run({work, "--cheat=abc", "options=extra=1"}), 0);
    ASSERT_TRUE(gSeen.ran);
    EXPECT_EQ(gSeen.commandLine, work + " --cheat=abc options=extra=1");
    // Read through the host library's handler, which marks what it reads.
    EXPECT_EQ(gSeen.stateCommandLine, "module:" + gSeen.commandLine);
    EXPECT_EQ(gSeen.userDataDir, "module:" + userFolder);
    // For example, an executable folder /Opt/Game/ would give the install key /opt/game/.
    EXPECT_EQ(gSeen.installKey, Lowered(exeFolder));
    EXPECT_EQ(gSeen.startupDir, before);
    EXPECT_EQ(gSeen.cheatCode, "abc");
    EXPECT_EQ(gSeen.extra, "1");
    EXPECT_EQ(gSeen.workingFolder, temp / "work");
    EXPECT_TRUE(gSeen.statsOverlay);
    // The host library was let go with the platform.
    EXPECT_EQ(recordOf()->created, 1);
    EXPECT_EQ(recordOf()->destroyed, 1);
    std::string log = ReadFileBytes(userFolder + "/logfile.txt");
    EXPECT_NE(log.find("vandermoot, version "), std::string::npos) << log;
    EXPECT_NE(log.find("Switching current directory to: " + temp / "work"), std::string::npos) << log;
    EXPECT_NE(log.find("broken.qmmod"), std::string::npos) << log;

    // Nothing may outlive a run: no platform, no game state, no install key, the same thread
    // count, and the single-instance lock free again.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_EQ(TGameState::Current(), nullptr);
    EXPECT_EQ(SettingOf(kSettingInstallKey), "(none)");
    EXPECT_EQ(ThreadCount(), threads);
    os::SingleInstance lock;
    EXPECT_EQ(lock.Acquire(os::SingleInstanceText(os::ExecutablePath())), os::SingleInstance::Result::kFirst);
    lock.Release();

    // Without --cheat or options this time, the first run's settings must not show through.
    EXPECT_EQ(Run({work}), 0);
    ASSERT_TRUE(gSeen.ran);
    EXPECT_EQ(gSeen.commandLine, work);
    EXPECT_EQ(gSeen.cheatCode, "(none)");
    EXPECT_EQ(gSeen.extra, "(none)");
    EXPECT_EQ(recordOf()->created, 2);
    EXPECT_EQ(recordOf()->destroyed, 2);
    EXPECT_EQ(ThreadCount(), threads);
}

// The test holds the lock as the first copy; the engine's run knocks on it and returns 0 without
// calling the game.
TEST_F(DriverTest, ASecondCopyOfTheSameProgramEndsAtOnce) {
    os::SingleInstance first;
    ASSERT_EQ(first.Acquire(os::SingleInstanceText(os::ExecutablePath())), os::SingleInstance::Result::kFirst);
    EXPECT_EQ(Run({"-wd=" + temp / "work"}), 0);
    EXPECT_FALSE(gSeen.ran);
    EXPECT_TRUE(first.PollKnock());

    // Several copies may run when asked.
    EXPECT_EQ(Run({"--multiple", "-wd=" + temp / "work"}), 0);
    EXPECT_TRUE(gSeen.ran);
    // The flags argument can also allow several copies, here without --multiple.
    EXPECT_EQ(Run({"-wd=" + temp / "work"}, 0x101), 0);
    EXPECT_TRUE(gSeen.ran);
}

TEST_F(DriverTest, EmbeddedRunsKeepTheirDataBesideTheProgramAndWriteNoLog) {
    const std::string exeFolder = os::FolderOf(os::ExecutablePath());
    const std::string log = temp / "data/Quenmarth/vandermoot/logfile.txt";
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // The hosted case comes last, because its log would make the earlier empty-log checks fail.
    const struct {
        std::string parent;
        bool hosted;
    } cases[] = {
        {TString::Format("-wnd=%x", ends[0]).c_str(), false},
        {"--axtest", false},
        {"--axtest -pq=1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({c.parent, "-wd=" + temp / "work"}), 0) << c.parent;
        ASSERT_TRUE(gSeen.ran) << c.parent;
        EXPECT_EQ(gSeen.activex, "1") << c.parent;
        EXPECT_EQ(gSeen.workingFolder, temp / "work") << c.parent;
        if (c.hosted) {
            EXPECT_EQ(gSeen.userDataDir, "module:" + temp / "data/Quenmarth/vandermoot") << c.parent;
            EXPECT_NE(ReadFileBytes(log), "") << c.parent;
        } else {
            EXPECT_EQ(gSeen.userDataDir, "module:" + exeFolder) << c.parent;
            EXPECT_EQ(ReadFileBytes(log), "") << c.parent;
        }
    }
    // The platform's host channel owned the parent's end and closed it.
    close(ends[1]);
}

// What follows the game's own ending runs under the grace again: a busy
// machine may end the run by the signal's code then, but after the save.
TEST_F(DriverTest, ASignalTakenByTheGamesLoopLeavesItsExitSaveTheTimeItNeeds) {
    // The threadsafe style runs the test program anew for the child, so the fork happens in a
    // freshly started process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Either code counts, because the check that matters is that the save message was printed
    // first.
    const auto endedAfterTheSave = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + SIGTERM);
    };
    // std::exit makes the child's exit status carry Run's return value.
    EXPECT_EXIT(std::exit(Run({"--multiple", "-wd=" + temp / "work"}, 0, SlowSavingMain)), endedAfterTheSave,
                "the exit save is written");
}

// Each handle names no open window, so EngineMain returns -1 and the game never runs.
TEST_F(DriverTest, AParentWindowThatIsNotThereEndsTheRun) {
    for (const char* parent : {"-wnd=0", "-wnd=zz", "-wnd=7fff0000"}) {
        EXPECT_EQ(Run({parent}), -1) << parent;
        EXPECT_FALSE(gSeen.ran) << parent;
    }
}

}  // namespace
