// The pump on the real SDL window, offscreen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/platform.h"
#include "runtime/platformdata.h"
#include "runtime/platformdisplayhost.h"
#include "platform/window/sdlwindow.h"

namespace {

// Fixture with a real SdlWindow opened in SetUp and no display device given; each test drives SDL
// directly through the window's native handle and reads back what the platform's pump makes of it.
class SdlPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = std::make_unique<TPlatformData>(TPlatformSetup{}, std::make_unique<window::SdlWindow>());
        // Sleeping is replaced by a function that returns at once, so the loops that pump until
        // the idle tick never wait on real time.
        data->SetSleepFunction([](uint32_t) {});
        mPlatform = std::make_unique<TPlatform>(std::move(data));
        mPlatform->OpenWindow();
        // The native handle of an SdlWindow is taken as its SDL_Window*, so events can be aimed at
        // it by window ID and its size and place read back.
        mWindow = static_cast<SDL_Window*>(mPlatform->GetData().GetWindow().GetNativeHandle());
        ASSERT_NE(mWindow, nullptr);
        // What the window system said about the new window.
        TPlatformEvent event;
        // Draining to the first kIdle drops whatever opening the window queued, so each Push in a
        // test sees only the events its own SDL event caused.
        do mPlatform->GetEvent(event);
        while (event.type != TPlatformEvent::kIdle);
    }

    // Pushes the event and returns the pump's events up to the idle tick.
    std::vector<TPlatformEvent> Push(SDL_Event event) {
        // SDL_PushEvent returns 1 when the event is queued; 0 means a filter dropped it and a
        // negative value is an error, and either would leave the result empty.
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::vector<TPlatformEvent> events;
        TPlatformEvent next;
        // The idle tick marks a drained queue and ends the loop; it is not put in the result, so
        // an empty vector means the event produced nothing.
        for (mPlatform->GetEvent(next); next.type != TPlatformEvent::kIdle; mPlatform->GetEvent(next)) {
            events.push_back(next);
        }
        return events;
    }

    // Builds a key-down aimed at the fixture's window, with keycode, scancode and modifier bits
    // given apart so the pump's translation of each can be checked.
    SDL_Event Key(SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(mWindow);
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        return event;
    }

    std::unique_ptr<TPlatform> mPlatform;
    SDL_Window* mWindow = nullptr;
};

// Checks the title and the 480 x 360 size the platform gives its window, then the translation of
// each pushed SDL event kind, one Push at a time.
TEST_F(SdlPumpTest, OpensQuenmarthAndTurnsPushedEventsIntoPlatformEvents) {
    EXPECT_STREQ(SDL_GetWindowTitle(mWindow), "Quenmarth");
    int width = 0, height = 0;
    SDL_GetWindowSize(mWindow, &width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 360);

    // Return yields both a key-down and a character event, both with param 13.
    std::vector<TPlatformEvent> events = Push(Key(SDLK_RETURN, SDL_SCANCODE_RETURN, 0));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, TPlatformEvent::kKeyDown);
    EXPECT_EQ(events[0].param, 13);
    EXPECT_EQ(events[1].type, TPlatformEvent::kChar);
    EXPECT_EQ(events[1].param, 13);

    // A key with no text gives only the key-down: param 0x2D and, with left shift held, an extra
    // of 1 | 8.
    events = Push(Key(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TPlatformEvent::kKeyDown);
    EXPECT_EQ(events[0].param, 0x2D);
    EXPECT_EQ(events[0].extra, 1 | 8);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(mWindow);
    // Two characters of text, the first taking two bytes, give one kChar each carrying its code
    // point, so the result has two events.
    std::strcpy(text.text.text, "\xC3\xA9!");
    events = Push(text);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, TPlatformEvent::kChar);
    EXPECT_EQ(events[0].param, 0xE9);
    EXPECT_EQ(events[1].param, '!');

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(mWindow);
    // One wheel step with y = -1 arrives as a single kMouseButton event whose param is 7.
    wheel.wheel.y = -1;
    events = Push(wheel);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TPlatformEvent::kMouseButton);
    EXPECT_EQ(events[0].param, 7);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(mWindow);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    events = Push(close);
    // A close request on the window yields two events, and only the second, kCloseRequest, is
    // checked.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, TPlatformEvent::kCloseRequest);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_QUIT names no window and still arrives, as a single kQuit.
    events = Push(quit);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TPlatformEvent::kQuit);
}

// While the button is held the mouse is captured; every move still carries
// its own place, and the display host sees it on the desktop.
TEST_F(SdlPumpTest, ADragsMovesCarryThePointerOfEachMove) {
    // With the left button held, each motion event still gives one kMouseMove at its own x and y,
    // and the cursor the display host reports afterwards is the last move, (150, 70), offset by
    // the window's place on the desktop.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = SDL_GetWindowID(mWindow);
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    Push(down);
    const TPoint moves[] = {{30, 40}, {90, 40}, {150, 70}};
    for (const TPoint& move : moves) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(mWindow);
        motion.motion.state = SDL_BUTTON_LMASK;
        motion.motion.x = move.x;
        motion.motion.y = move.y;
        std::vector<TPlatformEvent> events = Push(motion);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, TPlatformEvent::kMouseMove);
        EXPECT_EQ(events[0].x, move.x);
        EXPECT_EQ(events[0].y, move.y);
    }
    // The host is built after the moves, so its cursor reading can only come from what the pump
    // last saw.
    TPlatformDisplayHost host(*mPlatform, mPlatform->GetData());
    int left = 0, top = 0;
    SDL_GetWindowPosition(mWindow, &left, &top);
    EXPECT_EQ(host.GetCursorPosition(), TPoint(left + 150, top + 70));
}

TEST_F(SdlPumpTest, ShowingTheWindowCentresOneAtTheOriginOnItsMonitor) {
    SDL_Rect monitor;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(mWindow), &monitor), 0) << SDL_GetError();
    TPlatformDisplayHost host(*mPlatform, mPlatform->GetData());
    // For each size the window is parked at (0, 0) and then shown; it must land centred on its
    // monitor, e.g. a 400-wide window on a monitor 1920 wide at x 0 goes to left (1920 - 400) / 2
    // = 760. The three cases are a small window, a monitor-sized full-screen one and one 2 pixels
    // narrower that is not full screen, whose left comes out 1 past the monitor's edge.
    struct Case {
        int width, height;
        bool fullScreen;
    } cases[] = {{400, 300, false}, {monitor.w, monitor.h, true}, {monitor.w - 2, monitor.h, false}};
    for (const Case& c : cases) {
        // The trace names the width, which differs between the three cases.
        SCOPED_TRACE(c.width);
        SDL_SetWindowSize(mWindow, c.width, c.height);
        SDL_SetWindowPosition(mWindow, 0, 0);
        host.ShowGameWindow(c.fullScreen);
        int left = -1, top = -1;
        SDL_GetWindowPosition(mWindow, &left, &top);
        EXPECT_EQ(left, monitor.x + (monitor.w - c.width) / 2);
        EXPECT_EQ(top, monitor.y + (monitor.h - c.height) / 2);
    }
}

}  // namespace
