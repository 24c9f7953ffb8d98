#include "platform/window/sdlwindow.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/os/loopwake.h"

namespace {

using window::EventKind;
using window::NativeEvent;

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window::WindowSetup setup;
        setup.title = "Quenmarth";
        setup.width = 480;
        setup.height = 360;
        ASSERT_TRUE(mWindow.Create(setup)) << mWindow.GetLastError();
        mSdlWindow = static_cast<SDL_Window*>(mWindow.GetNativeHandle());
        ASSERT_NE(mSdlWindow, nullptr);
        mId = SDL_GetWindowID(mSdlWindow);
        NativeEvent drained;
        while (mWindow.PollEvent(drained)) {
        }
    }

    // Pushes the event and reads it back through the window.
    NativeEvent RoundTrip(SDL_Event event) {
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        NativeEvent native;
        EXPECT_TRUE(mWindow.PollEvent(native));
        return native;
    }

    SDL_Event KeyEvent(uint32_t type, SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = mId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        return event;
    }

    SDL_Event WindowEvent(uint8_t windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = mId;
        event.window.event = windowEvent;
        return event;
    }

    window::SdlWindow mWindow;
    SDL_Window* mSdlWindow = nullptr;
    uint32_t mId = 0;
};

TEST_F(SdlWindowTest, OpensTheWindowAsAsked) {
    EXPECT_STREQ(SDL_GetWindowTitle(mSdlWindow), "Quenmarth");
    int width = 0, height = 0;
    SDL_GetWindowSize(mSdlWindow, &width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 360);
    EXPECT_TRUE(SDL_GetWindowFlags(mSdlWindow) & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(SDL_GetWindowFlags(mSdlWindow) & SDL_WINDOW_RESIZABLE);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE), "0");
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_FALSE(mWindow.Create({})) << "one window per object";

    mWindow.SetTitle("Caf\xC3\xA9");
    EXPECT_STREQ(SDL_GetWindowTitle(mSdlWindow), "Caf\xC3\xA9");
}

TEST_F(SdlWindowTest, TranslatesKeys) {
    NativeEvent down = RoundTrip(KeyEvent(SDL_KEYDOWN, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT));
    EXPECT_EQ(down.kind, EventKind::kKeyDown);
    EXPECT_EQ(down.key, 0x2D);
    EXPECT_TRUE(down.extended);
    EXPECT_EQ(down.modifiers, window::kModShift);

    NativeEvent up = RoundTrip(KeyEvent(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT | KMOD_LCTRL));
    EXPECT_EQ(up.kind, EventKind::kKeyUp);
    EXPECT_EQ(up.key, 13);
    EXPECT_EQ(up.modifiers, window::kModAlt | window::kModCtrl);

    NativeEvent keypad = RoundTrip(KeyEvent(SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM));
    EXPECT_EQ(keypad.key, 0x64) << "NumLock is read from the event";
}

TEST_F(SdlWindowTest, TranslatesTextAndWindowEvents) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = mId;
    std::strcpy(text.text.text, "\xE2\x82\xAC");
    NativeEvent native = RoundTrip(text);
    EXPECT_EQ(native.kind, EventKind::kText);
    EXPECT_STREQ(native.text, "\xE2\x82\xAC");

    struct Case {
        uint8_t sdl;
        EventKind kind;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_CLOSE, EventKind::kClose},           {SDL_WINDOWEVENT_EXPOSED, EventKind::kExposed},
        {SDL_WINDOWEVENT_MINIMIZED, EventKind::kMinimized},   {SDL_WINDOWEVENT_RESTORED, EventKind::kRestored},
        {SDL_WINDOWEVENT_FOCUS_GAINED, EventKind::kFocusGained}, {SDL_WINDOWEVENT_FOCUS_LOST, EventKind::kFocusLost},
        {SDL_WINDOWEVENT_ENTER, EventKind::kMouseEnter},      {SDL_WINDOWEVENT_LEAVE, EventKind::kMouseLeave},
        {SDL_WINDOWEVENT_MOVED, EventKind::kOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(WindowEvent(c.sdl)).kind, c.kind) << int{c.sdl};
    }
}

// The offscreen display never gives keyboard focus: the window is taken as
// focused until the window system says it lost focus.
TEST_F(SdlWindowTest, HasFocusUntilTheWindowSystemTakesIt) {
    EXPECT_TRUE(mWindow.HasFocus());
    RoundTrip(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(mWindow.HasFocus());
    RoundTrip(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(mWindow.HasFocus());
}

TEST_F(SdlWindowTest, TranslatesTheMouse) {
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = mId;
    button.button.button = SDL_BUTTON_X2;
    button.button.x = 12;
    button.button.y = 34;
    NativeEvent down = RoundTrip(button);
    EXPECT_EQ(down.kind, EventKind::kButtonDown);
    EXPECT_EQ(down.button, window::Button::kExtra2);
    EXPECT_EQ(down.x, 12);
    EXPECT_EQ(down.y, 34);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = mId;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    NativeEvent turned = RoundTrip(wheel);
    EXPECT_EQ(turned.kind, EventKind::kWheel);
    EXPECT_EQ(turned.wheelY, -2) << "flipped wheels are turned back";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = mId;
    motion.motion.x = 7;
    motion.motion.y = 9;
    NativeEvent moved = RoundTrip(motion);
    EXPECT_EQ(moved.kind, EventKind::kMouseMove);
    EXPECT_EQ(moved.x, 7);
}

// SDL's own record already holds the moves still waiting in its queue.
TEST_F(SdlWindowTest, ThePointerIsWhereTheMoveHandedOutLastLeftIt) {
    for (int x : {30, 90}) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = mId;
        motion.motion.x = x;
        motion.motion.y = 40;
        ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
    }
    for (int x : {30, 90}) {
        NativeEvent moved;
        ASSERT_TRUE(mWindow.PollEvent(moved));
        int pointerX = 0, pointerY = 0;
        mWindow.GetPointer(pointerX, pointerY);
        EXPECT_EQ(pointerX, x);
        EXPECT_EQ(pointerY, 40);
    }
}

TEST_F(SdlWindowTest, IgnoresOtherWindowsAndSeesQuit) {
    SDL_Event foreign = KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0);
    foreign.key.windowID = mId + 100;
    EXPECT_EQ(RoundTrip(foreign).kind, EventKind::kOther);

    EXPECT_FALSE(mWindow.IsQuitWaiting());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_TRUE(mWindow.IsQuitWaiting());
    NativeEvent native;
    ASSERT_TRUE(mWindow.PollEvent(native));
    EXPECT_EQ(native.kind, EventKind::kQuit);
}

TEST_F(SdlWindowTest, KeepsClipboardText) {
    EXPECT_TRUE(mWindow.PutClipboardText("Caf\xC3\xA9"));
    EXPECT_EQ(mWindow.GetClipboardText(), "Caf\xC3\xA9");
}

TEST_F(SdlWindowTest, ATerminationSignalBecomesAQuit) {
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(mWindow.IsQuitWaiting());
    NativeEvent native;
    ASSERT_TRUE(mWindow.PollEvent(native));
    EXPECT_EQ(native.kind, EventKind::kQuit);
}

// An X server of the test's own: Xvfb writes its display number to the pipe
// once it takes connections. The name is empty where it cannot be started.
class FocusTestXServer {
public:
    FocusTestXServer() {
        int pipeEnds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(pipeEnds) != 0) return;
        const std::string fd = std::to_string(pipeEnds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&mPid, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            mPid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (mPid > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        if (c == '\n' && !number.empty()) mName = ":" + number;
    }
    ~FocusTestXServer() {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    FocusTestXServer(const FocusTestXServer&) = delete;
    FocusTestXServer& operator=(const FocusTestXServer&) = delete;

    const std::string& Name() const { return mName; }

private:
    pid_t mPid = -1;
    std::string mName;
};

// An environment variable set for the scope, put back after.
class FocusTestVariable {
public:
    FocusTestVariable(const char* name, const std::string& value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~FocusTestVariable() {
        if (mOld) {
            setenv(mName, mOld->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    FocusTestVariable(const FocusTestVariable&) = delete;
    FocusTestVariable& operator=(const FocusTestVariable&) = delete;

private:
    const char* mName;
    std::optional<std::string> mOld;
};

// A display number that no X server serves here.
std::string UnservedDisplay() {
    for (int number = 917;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + std::to_string(number);
    }
}

// What a window manager does first: it names its check window on the root.
void AnnounceWindowManager(Display* display) {
    Window check = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, DefaultRootWindow(display), name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XSync(display, False);
}

// On X a window manager hands out keyboard focus: where one runs, a window it
// never gave focus (one started behind another) has none. On a bare server
// nobody gives focus, so there the window counts as focused until it loses it.
TEST(SdlWindowX11Test, AWindowNeverGivenFocusHasItOnlyWhereNoWindowManagerRuns) {
    FocusTestXServer server;
    if (server.Name().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr) << server.Name();
    FocusTestVariable displayName("DISPLAY", server.Name());
    FocusTestVariable driver("SDL_VIDEODRIVER", "x11");
    const struct {
        const char* what;
        bool managed;
        bool focused;
    } cases[] = {{"a bare server", false, true}, {"a window manager", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.managed) AnnounceWindowManager(display);
        window::SdlWindow window;
        window::WindowSetup setup;
        setup.width = 320;
        setup.height = 240;
        ASSERT_TRUE(window.Create(setup)) << window.GetLastError();
        EXPECT_EQ(window.HasFocus(), c.focused);
    }
    XCloseDisplay(display);
}

// A window on X waits for input as long as asked; the loop's wake, raised
// on another thread, ends the wait and is taken by it.
TEST(SdlWindowX11Test, TheLoopsWakeEndsTheWaitForInput) {
    FocusTestXServer server;
    if (server.Name().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
    FocusTestVariable displayName("DISPLAY", server.Name());
    FocusTestVariable driver("SDL_VIDEODRIVER", "x11");
    window::SdlWindow window;
    window::WindowSetup setup;
    setup.width = 320;
    setup.height = 240;
    ASSERT_TRUE(window.Create(setup)) << window.GetLastError();
    NativeEvent native;
    while (window.PollEvent(native)) {
    }
    ASSERT_GE(os::LoopWakeDescriptor(), 0);
    std::thread(os::WakeLoop).join();
    // Left unwatched, the wake would leave the wait to run its whole minute.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(window.WaitForEvent(60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    pollfd wake{os::LoopWakeDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 0), 0) << "the wake was taken";
}

// SDL's X11 driver failed once (on a busy machine the display did not
// answer in time) and SDL fell back by itself to a driver that shows no
// window; the display answers now, and the window opens on it.
TEST(SdlWindowX11Test, AfterSdlFellBackTheWindowOpensOnTheDisplayThatAnswersNow) {
    FocusTestXServer server;
    if (server.Name().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
    FocusTestVariable driver("SDL_VIDEODRIVER", "");
    FocusTestVariable wayland("WAYLAND_DISPLAY", "");
    {
        FocusTestVariable unserved("DISPLAY", UnservedDisplay());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    ASSERT_STRNE(SDL_GetCurrentVideoDriver(), "x11");
    FocusTestVariable displayName("DISPLAY", server.Name());
    {
        window::SdlWindow window;
        window::WindowSetup setup;
        setup.width = 320;
        setup.height = 240;
        EXPECT_TRUE(window.Create(setup)) << window.GetLastError();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Where the X11 driver fails, SDL falls back by itself to a driver that
// shows no window. With a display named, the window asks for the X11 driver
// by name once more and, failing again, tells the display and SDL's own
// reason, not that DISPLAY is unset; with none named it says to set one.
TEST(SdlWindowBareTest, AFailedX11DriverIsToldWithItsOwnReason) {
    const std::string unserved = UnservedDisplay();
    const struct {
        const char* what;
        std::string display;
        std::string told;
    } cases[] = {
        {"a display that does not answer", unserved, "the display \"" + unserved + "\" (DISPLAY) cannot be used: SDL's X11 driver says \""},
        {"no display named", "", "no display was found (is DISPLAY set?)"},
    };
    FocusTestVariable driver("SDL_VIDEODRIVER", "");
    FocusTestVariable wayland("WAYLAND_DISPLAY", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FocusTestVariable displayName("DISPLAY", c.display);
        window::SdlWindow window;
        window::WindowSetup setup;
        setup.width = 320;
        setup.height = 240;
        ASSERT_FALSE(window.Create(setup));
        EXPECT_EQ(window.GetLastError().rfind(c.told, 0), 0u) << window.GetLastError();
    }
}

TEST(SdlWindowBareTest, WorksWithoutAWindow) {
    window::SdlWindow window;
    NativeEvent native;
    EXPECT_FALSE(window.PollEvent(native));
    EXPECT_FALSE(window.HasFocus());
    EXPECT_EQ(window.GetClipboardText(), "");
    int x = 1, y = 1;
    window.GetPointer(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
