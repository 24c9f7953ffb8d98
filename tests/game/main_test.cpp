// The game program run as a process, headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/recordreader.h"
#include "platform/os/singleinstance.h"
#include "tests/support/tempfolder.h"

extern char** environ;

namespace {

// A started program; killed when the test ends before it did.
class Process {
public:
    // Standard output and error go to the files given, else where the test's go.
    Process(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::string& outputPath = "",
            const std::string& errorPath = "") {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> variables = environment;
        for (char** entry = environ; *entry; ++entry) variables.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        if (!outputPath.empty()) posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), flags, 0644);
        if (!errorPath.empty()) posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), flags, 0644);
        if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (mPid <= 0) return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }

    bool Started() const { return mPid > 0; }
    // The exit code, or -1 when it has not ended within the time (or was killed).
    int Wait(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (mPid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    bool Running() { return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }
    pid_t Id() const { return mPid; }
    void Terminate() { kill(mPid, SIGTERM); }
    void Signal(int number) {
        mBlockingBefore = ThreadsBlocking(number);
        kill(mPid, number);
    }
    // True once the signal sent is pending no more and its handler has
    // returned, or the process has ended. A signal that came while the
    // handler still ran would have its own handler run first.
    bool SignalTaken(int number, std::chrono::milliseconds limit) const {
        auto end = std::chrono::steady_clock::now() + limit;
        while (Pending(number) || InHandler(number)) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    // The system's sets of pending signals, the process's and its main
    // thread's.
    bool Pending(int number) const {
        std::map<std::string, std::string> status = ProcStatus(ProcFolder() / "status");
        return MaskHolds(status["ShdPnd"], number) || MaskHolds(status["SigPnd"], number);
    }

    // A thread runs a signal's handler with the signal blocked; threads
    // that block it for good (the media library's) never take it.
    bool InHandler(int number) const {
        if (Ended()) return false;
        for (const std::string& thread : ThreadsBlocking(number)) {
            if (mBlockingBefore.count(thread) == 0) return true;
        }
        return false;
    }

    // Ended and not yet waited for: the status keeps the mask it ended with.
    bool Ended() const {
        std::map<std::string, std::string> status = ProcStatus(ProcFolder() / "status");
        return status.count("State") == 0 || status["State"].find('Z') != std::string::npos;
    }

    std::set<std::string> ThreadsBlocking(int number) const {
        std::set<std::string> blocking;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(ProcFolder() / "task", error)) {
            if (MaskHolds(ProcStatus(task.path() / "status")["SigBlk"], number)) {
                blocking.insert(task.path().filename());
            }
        }
        return blocking;
    }

    std::filesystem::path ProcFolder() const { return "/proc/" + std::to_string(mPid); }

    // The fields of a status file of the system's, by name.
    static std::map<std::string, std::string> ProcStatus(const std::filesystem::path& path) {
        std::map<std::string, std::string> fields;
        std::ifstream status(path);
        std::string line;
        while (std::getline(status, line)) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 1);
        }
        return fields;
    }

    // A signal set as the status writes it, in hexadecimal, holds the signal.
    static bool MaskHolds(const std::string& mask, int number) {
        return !mask.empty() && (std::stoull(mask, nullptr, 16) >> (number - 1) & 1u);
    }

    pid_t mPid = -1;
    std::set<std::string> mBlockingBefore;
};

// Log lines of a run: the display is made (the first screen's drawing still
// to come), the first screen of "stay" has run (the game's loop next), and
// the loop has shown its first frame.
const char kDisplayMade[] = "D3DDESC: ";
const char kFirstScreenUp[] = "the first screen is up";
const char kFirstFrameShown[] = "The first frame is shown.";

struct ProgramTest : ::testing::Test {
    ProgramTest() {
        temp.Write("quit/assets/scripts/mainloop.lua", "PostMessage(CreateNamedMessage(5, \"quit\")) -- kQuitNow\n");
        // The error is the script's only way into the log: it tells the
        // game's loop comes next.
        temp.Write("stay/assets/scripts/mainloop.lua",
                   std::string("error(\"") + kFirstScreenUp + "\") -- and stays until the program ends\n");
        temp.Write("loop/assets/scripts/mainloop.lua", "while true do end -- never returns to the game's loop\n");
        std::filesystem::create_directories(temp / "run");
    }

    // Each run writes its log below a data folder of its own.
    std::vector<std::string> Environment(const std::string& data) const {
        return {"XDG_DATA_HOME=" + temp / data, "XDG_RUNTIME_DIR=" + temp / "run", "HOME=" + temp.Path(),
                "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    }
    std::string LogOf(const std::string& data) const { return temp.Read(data + "/Quenmarth/vandermoot/logfile.txt"); }
    // True once the run's log holds its start-up line.
    bool WaitForStart(const std::string& data) const { return WaitForLogLine(data, ", version "); }

    bool WaitForLogLine(const std::string& data, const char* text) const {
        for (int i = 0; i < 1000; ++i) {
            if (LogOf(data).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempFolder temp;
};

TEST_F(ProgramTest, AParentWindowOfZeroEndsWith255) {
    Process run(VANDERMOOT_EXE, {"--multiple", "-wnd=0"}, Environment("data"));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 255);
    EXPECT_EQ(LogOf("data"), "");
}

TEST_F(ProgramTest, AFirstScreenThatQuitsEndsTheRunWith0) {
    Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "quit"}, Environment("data"));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
    std::string log = LogOf("data");
    EXPECT_NE(log.find("vandermoot, version "), std::string::npos) << log;
}

TEST_F(ProgramTest, ASecondStartOfTheSameProgramEndsWhileTheFirstRuns) {
    Process first(VANDERMOOT_EXE, {"-wd=" + temp / "stay"}, Environment("first"));
    ASSERT_TRUE(WaitForStart("first"));
    Process second(VANDERMOOT_EXE, {"-wd=" + temp / "stay"}, Environment("second"));
    EXPECT_EQ(second.Wait(std::chrono::seconds(10)), 0);
    EXPECT_EQ(LogOf("second"), "") << "the second start ends before it opens a log";
    EXPECT_TRUE(first.Running());

    // With "--multiple" both run.
    Process third(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "stay"}, Environment("third"));
    EXPECT_TRUE(WaitForStart("third"));
    EXPECT_TRUE(third.Running());
    EXPECT_TRUE(first.Running());
}

// The lines of a text that start with the program's name.
std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind("vandermoot: ", 0) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(ProgramTest, WithoutAssetsTheRunStopsAtOnceNamingTheFolderItLookedIn) {
    std::filesystem::create_directories(temp / "empty");
    Process run(VANDERMOOT_EXE, {"-wd=" + temp / "empty"}, Environment("data"), "", temp / "stderr.txt");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 1);
    std::vector<std::string> lines = ProgramLines(temp.Read("stderr.txt"));
    ASSERT_EQ(lines.size(), 1u) << temp.Read("stderr.txt");
    EXPECT_NE(lines[0].find(temp / "empty/assets"), std::string::npos) << lines[0];
    std::string log = LogOf("data");
    EXPECT_NE(log.find(temp / "empty/assets"), std::string::npos) << log;
    // The lock went with the run.
    ScopedEnv runtime("XDG_RUNTIME_DIR", temp / "run");
    char* path = realpath(VANDERMOOT_EXE, nullptr);
    os::SingleInstance lock;
    EXPECT_EQ(lock.Acquire(os::SingleInstanceText(path)), os::SingleInstance::Result::kFirst);
    free(path);
}

// Where no display is found, SDL falls back to a driver that shows no
// window: the game does not run on unseen, but ends with a line on standard
// error and exit code 255. Asked for by name, as the tests do, that driver
// runs the game headless.
TEST_F(ProgramTest, WithoutADisplayTheRunEndsSayingSoUnlessHeadlessWasAskedFor) {
    const struct {
        const char* driver;
        int exitCode;
        size_t lines;
    } cases[] = {
        {"SDL_VIDEODRIVER=", 255, 1},
        {"SDL_VIDEODRIVER=offscreen", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        const std::string data = c.exitCode == 0 ? "headless" : "unseen";
        // The first of a name wins over the test's own environment.
        Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "quit"},
                    {c.driver, "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_DATA_HOME=" + temp / data,
                     "XDG_RUNTIME_DIR=" + temp / "run", "HOME=" + temp.Path(), "SDL_AUDIODRIVER=dummy"},
                    "", temp / "stderr.txt");
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(std::chrono::seconds(10)), c.exitCode);
        const std::vector<std::string> lines = ProgramLines(temp.Read("stderr.txt"));
        ASSERT_EQ(lines.size(), c.lines) << temp.Read("stderr.txt");
        if (c.lines == 0) continue;
        EXPECT_NE(lines[0].find("cannot start: the game window cannot be made: no display was found"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(LogOf(data).find("the game window cannot be created: no display was found"), std::string::npos)
            << LogOf(data);
    }
}

// A HOME whose ".local" is a file leaves no folder to save in: the run says
// so once on standard error, naming where it looked, plays on and writes
// neither the players file nor the log beside the program or in the
// working folder.
TEST_F(ProgramTest, WithoutAUsableDataFolderTheRunSaysSoOnceAndWritesNothingBesideItself) {
    temp.Write("home/.local", "a file where the folder goes");
    const std::filesystem::path program = std::filesystem::path(VANDERMOOT_EXE).parent_path();
    const std::vector<std::filesystem::path> unwritten = {program / "prefs.dat", program / "logfile.txt",
                                                          temp / "quit/prefs.dat", temp / "quit/logfile.txt"};
    std::vector<bool> existed;
    for (const auto& path : unwritten) existed.push_back(std::filesystem::exists(path));
    Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "quit"},
                {"XDG_DATA_HOME=", "HOME=" + temp / "home", "XDG_RUNTIME_DIR=" + temp / "run",
                 "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                "", temp / "stderr.txt");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
    const std::vector<std::string> lines = ProgramLines(temp.Read("stderr.txt"));
    ASSERT_EQ(lines.size(), 1u) << temp.Read("stderr.txt");
    EXPECT_NE(lines[0].find("progress cannot be saved"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(temp / "home/.local/share/Quenmarth/vandermoot "), std::string::npos) << lines[0];
    for (size_t i = 0; i < unwritten.size(); ++i) {
        EXPECT_EQ(std::filesystem::exists(unwritten[i]), existed[i]) << unwritten[i];
    }
}

// A player's file the test player's campaign kept is the program's own: the
// program, told the installation the tests play as, loads it whole and
// finds its player, as a developer who copies one into the data folder to
// play a later level by hand does.
TEST_F(ProgramTest, APlayersFileTheCampaignKeptLoadsWholeInTheProgram) {
    const std::filesystem::path kept = std::filesystem::path(VANDERMOOT_PLAYER_FILES) / "quick/before-level-11.dat";
    std::filesystem::create_directories(temp / "data/Quenmarth/vandermoot");
    std::filesystem::copy_file(kept, temp / "data/Quenmarth/vandermoot/prefs.dat");
    temp.Write("player/assets/scripts/mainloop.lua",
               "local player = 'the player ' .. GetCurrentUserName() .. ' of ' .. GetNumUsers()\n"
               "PostMessage(CreateNamedMessage(5, 'quit')) -- kQuitNow\n"
               "error(player)\n");
    Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "player", "options=installkey=unknown"},
                Environment("data"));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
    const std::string log = LogOf("data");
    EXPECT_NE(log.find("the player Ada of 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("TPrefs"), std::string::npos) << log;
}

TEST_F(ProgramTest, HelpPrintsTheOptionsAndEnds) {
    Process run(VANDERMOOT_EXE, {"--help"}, Environment("data"), temp / "stdout.txt");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
    std::string help = temp.Read("stdout.txt");
    for (const char* option : {"--help", "--version", "--multiple", "-wd=FOLDER", "options=KEY=VALUE&KEY=VALUE",
                               "--cheat", "-wnd=", "--axtest", "-pq=", "-host=", "-msn", "-zylom"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(LogOf("data"), "") << "nothing starts";
}

TEST_F(ProgramTest, AnUnknownOptionOrAMissingWorkingFolderGetsOneLineAndTheRunGoesOn) {
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"--multiple", "--bogus", "-wd=" + temp / "quit"}, "unknown option --bogus"},
        {{"--multiple", "stray", "--cheat", "code", "options=a=1&b=2", "-wd=" + temp / "quit"}, "unknown option stray"},
        // The run stays in the program's own folder, whose game starts.
        {{"--multiple", "-wd=" + temp / "absent"}, "cannot switch to the folder "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::filesystem::remove_all(temp / "data");
        Process run(VANDERMOOT_EXE, c.arguments, Environment("data"), "", temp / "stderr.txt");
        ASSERT_TRUE(WaitForStart("data"));
        run.Signal(SIGTERM);
        // A run still starting a second after the signal (a loaded machine)
        // ends by the signal's grace instead of its own quit.
        int code = run.Wait(std::chrono::seconds(10));
        EXPECT_TRUE(code == 0 || code == 128 + SIGTERM) << code;
        std::vector<std::string> lines = ProgramLines(temp.Read("stderr.txt"));
        ASSERT_EQ(lines.size(), 1u) << temp.Read("stderr.txt");
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    }
}

TEST_F(ProgramTest, SigtermAndSigintEndTheRunAlsoWhenAScriptNeverReturns) {
    // Signalled while it still starts, a loaded machine (or a sanitizer
    // build, whose first drawing takes seconds) could take the grace time to
    // reach the loop that reads the request: each run is signalled once the
    // log shows it where the case wants it.
    const struct {
        const char* folder;
        const char* signalledAfter;
        std::vector<int> signals;
        int exitCode;
    } cases[] = {
        // The game's loop reads the request as a quit and leaves normally.
        {"stay", kFirstScreenUp, {SIGTERM}, 0},
        {"stay", kFirstScreenUp, {SIGINT}, 0},
        // A script that never returns: the run ends after its grace time...
        {"loop", kDisplayMade, {SIGTERM}, 128 + SIGTERM},
        {"loop", kDisplayMade, {SIGINT}, 128 + SIGINT},
        // ...or at once on a second signal, which names the code.
        {"loop", kDisplayMade, {SIGINT, SIGTERM}, 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.signals.front()) + " x" +
                     std::to_string(c.signals.size()));
        std::filesystem::remove_all(temp / "data");
        Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / c.folder}, Environment("data"));
        ASSERT_TRUE(WaitForLogLine("data", c.signalledAfter));
        for (int number : c.signals) {
            run.Signal(number);
            // Signals pending together are taken in the system's order: the
            // next is sent once this one is taken.
            ASSERT_TRUE(run.SignalTaken(number, std::chrono::seconds(10))) << "signal " << number << " stays pending";
        }
        EXPECT_EQ(run.Wait(std::chrono::seconds(10)), c.exitCode);
    }
}

// An X server of the test's own, when the system has one to start.
class XServer {
public:
    explicit XServer(const TempFolder& temp)
        : mServer("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {},
                  temp / "xvfb.txt") {
        for (int i = 0; i < 500 && mName.empty(); ++i) {
            std::string number = temp.Read("xvfb.txt");
            if (!number.empty() && number.back() == '\n') mName = ":" + number.substr(0, number.size() - 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Empty when the server did not come up.
    const std::string& Name() const { return mName; }

private:
    Process mServer;
    std::string mName;
};

// Every top-level window on the server, of whichever program.
std::vector<Window> TopLevelWindows(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// The top-level windows of the process: the window library marks its own
// with the process's id, the passing windows of other libraries go unmarked.
std::vector<Window> WindowsOf(Display* display, pid_t process) {
    const Atom processId = XInternAtom(display, "_NET_WM_PID", False);
    std::vector<Window> windows;
    for (Window window : TopLevelWindows(display)) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, processId, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) != Success || !data) {
            continue;
        }
        if (count == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(process)) {
            windows.push_back(window);
        }
        XFree(data);
    }
    return windows;
}

TEST_F(ProgramTest, AWindowLostToTheWindowSystemEndsTheRunNormally) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb to run an X server";
    const struct {
        const char* how;
        void (*lose)(Display*, Window);
    } cases[] = {
        {"destroyed by another program", [](Display* d, Window w) { XDestroyWindow(d, w); }},
        {"its connection cut", [](Display* d, Window w) { XKillClient(d, w); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        XServer server(temp);
        ASSERT_FALSE(server.Name().empty());
        std::filesystem::remove_all(temp / "data");
        std::vector<std::string> environment{"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11"};
        for (const std::string& variable : Environment("data")) environment.push_back(variable);
        Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "stay"}, environment);
        ASSERT_TRUE(WaitForStart("data"));
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(display, nullptr);
        // The program makes and drops windows of its own meanwhile: one
        // already gone is no failure of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // Lost while the game runs, its first frame shown: a window lost in
        // the middle of the GL library's present of a frame is not survived
        // by that library.
        ASSERT_TRUE(WaitForLogLine("data", kFirstFrameShown)) << LogOf("data");
        std::vector<Window> windows = WindowsOf(display, run.Id());
        ASSERT_FALSE(windows.empty());
        for (Window window : windows) c.lose(display, window);
        XSync(display, False);
        XCloseDisplay(display);
        EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
        std::string log = LogOf("data");
        EXPECT_NE(log.find("The window system lost the game's window"), std::string::npos) << log;
    }
}

// A window manager names its check window on the root window; no one else
// answers the window's requests here.
void NameAWindowManager(Display* display) {
    Window root = DefaultRootWindow(display);
    Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (Window window : {root, check}) {
        XChangeProperty(display, window, name, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    }
}

// The first start runs full screen. Without a window manager the window is
// placed over the display and asks for no full-screen state, which only a
// manager would grant (the window library waits for its answer); where a
// manager runs, the request goes to it.
TEST_F(ProgramTest, FullScreenAsksAWindowManagerOnlyWhereOneRuns) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb to run an X server";
    for (bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "a window manager" : "no window manager");
        XServer server(temp);
        ASSERT_FALSE(server.Name().empty());
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(display, nullptr);
        if (managed) NameAWindowManager(display);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
        std::filesystem::remove_all(temp / "data");
        std::vector<std::string> environment{"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11"};
        for (const std::string& variable : Environment("data")) environment.push_back(variable);
        Process run(VANDERMOOT_EXE, {"--multiple", "-wd=" + temp / "stay"}, environment);
        ASSERT_TRUE(WaitForLogLine("data", kFirstScreenUp)) << LogOf("data");
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        int requests = 0;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == state) ++requests;
        }
        EXPECT_EQ(requests > 0, managed);
        std::vector<Window> windows = WindowsOf(display, run.Id());
        ASSERT_EQ(windows.size(), 1u);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, windows[0], &attributes));
        EXPECT_EQ(attributes.width, 1024);
        EXPECT_EQ(attributes.height, 768);
        XCloseDisplay(display);
    }
}

TEST_F(ProgramTest, AHarnessBesideTheProgramRewritesItsCommandLine) {
    // A copy of the program with the harness beside it, seen by no other run.
    std::filesystem::create_directories(temp / "bin");
    std::filesystem::copy_file(VANDERMOOT_EXE, temp / "bin/vandermoot");
    std::filesystem::copy_file(HARNESS_MODULE, temp / "bin/qmHarness.so");
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::vector<std::string> environment = Environment("data");
    environment.push_back("HARNESS_COMMAND_LINE=--multiple -wd=" + temp / "quit");
    environment.push_back("HARNESS_WINDOW=" + std::to_string(ends[0]));

    // Left as it is, "-wnd=0" would end the run with 255.
    Process run(temp / "bin/vandermoot", {"-wnd=0"}, environment);
    EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
    uint8_t bytes[host::kRecordSize];
    ASSERT_EQ(recv(ends[1], bytes, sizeof bytes, MSG_DONTWAIT), static_cast<ssize_t>(sizeof bytes));
    host::RecordReader reader;
    reader.Feed(bytes, sizeof bytes);
    host::Record record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.message, 0x12u);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
