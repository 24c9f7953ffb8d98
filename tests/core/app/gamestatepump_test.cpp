/*
 * Drives TGameStatePump's event start against a recording host channel, and against a socket pair
 * on which the test plays the portal host. On its first call BeginEvent announces the session
 * once. While the game state is held, it calls the take callback each turn and dispatches waiting
 * host records; it returns true with a kQuit event when the callback asks to quit or the host is
 * lost. DispatchHostRecord turns user-message records into windowmessage writes to the game state.
 * In the socket tests, a thread reads and writes encoded records, and a five-second deadline
 * inside the take callback turns a stuck hold into a quit instead of a hang.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/gamestatepump.h"
#include "platform/host/recordreader.h"
#include "platform/host/socketchannel.h"
#include "tests/core/app/gamestatefakes.h"

namespace {

// The services are connected to the recording channel before the handler is added. HoldingHandler
// records each write; by the tests below, holdFor is the number of turns it keeps the game held,
// and -1 holds it until the wait ends some other way.
class PumpTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        services.ConnectHost(channel);
        handler = new HoldingHandler();
        TGameState::AddHandler(handler);
    }

    // The event is reset so a kQuit from an earlier call cannot carry over; an empty take is the
    // default.
    bool Begin(const TGameStatePump::TakeMessage& take = {}) {
        event = TPlatformEvent();
        return pump.BeginEvent(event, take);
    }

    host::RecordingChannel channel;
    HoldingHandler* handler = nullptr;
    TGameStatePump pump;
    TPlatformEvent event;
};

TEST_F(PumpTest, SessionReadyIsSaidOnTheFirstCallOnly) {
    EXPECT_FALSE(Begin());
    EXPECT_FALSE(Begin());
    // The second call writes nothing more, so the announcement happens once per pump.
    EXPECT_EQ(handler->writes, std::vector<std::string>{"sessionready="});
}

TEST_F(PumpTest, WhileHeldEachTurnTakesAMessageUntilReleased) {
    handler->holdFor = 3;
    int taken = 0;
    // The take callback runs once per held turn; returning false keeps the hold going.
    EXPECT_FALSE(Begin([&] {
        ++taken;
        return false;
    }));
    EXPECT_EQ(taken, 3);
}

TEST_F(PumpTest, AQuitMessageWhileHeldYieldsQuit) {
    handler->holdFor = -1;
    EXPECT_TRUE(Begin([] { return true; }));
    EXPECT_EQ(event.type, TPlatformEvent::kQuit);
}

TEST_F(PumpTest, HostRecordsReachTheGameStateWhileHeld) {
    handler->holdFor = 2;
    // Records queued before the call are dispatched in order during the hold, after the
    // announcement.
    channel.Send({host::kUserMessage, 3, 0});
    channel.Send({host::kUserMessage, 6, 0});
    EXPECT_FALSE(Begin());
    EXPECT_EQ(handler->writes, (std::vector<std::string>{"sessionready=", "windowmessage=3", "windowmessage=6"}));
}

TEST_F(PumpTest, AHostThatGoesAwayWhileHoldingYieldsQuit) {
    handler->holdFor = -1;
    int turns = 0;
    EXPECT_TRUE(Begin([&] {
        // Liveness is checked after each take, so the host going away on turn 2 ends the hold at
        // exactly two turns.
        if (++turns == 2) channel.SetAlive(kHost, false);
        return false;
    }));
    EXPECT_EQ(event.type, TPlatformEvent::kQuit);
    EXPECT_EQ(turns, 2);
}

TEST_F(PumpTest, ALostHostQuitsAtOnceOnlyForZylomOrPortalHostedRuns) {
    // With the default setup, a dead host is ignored. After the handler installed below, and again
    // once ResetPortalState runs and services.hosted is set, Begin quits at once.
    channel.SetAlive(kHost, false);
    EXPECT_FALSE(Begin());  // standalone msn or embedding: goes on
    InstallZylomHandler();
    EXPECT_TRUE(Begin());
    EXPECT_EQ(event.type, TPlatformEvent::kQuit);
    ResetPortalState();
    services.hosted = true;
    EXPECT_TRUE(Begin());
    // No host window at all is no lost host.
    services.window = host::kNoWindow;
    EXPECT_FALSE(Begin());
}

TEST_F(PumpTest, UserMessagesBecomeWindowMessagesAndOthersAreTakenSilently) {
    // DispatchHostRecord is false only when no record waits. Records that are not user messages
    // are still taken and return true, so this loop drains the channel.
    EXPECT_FALSE(pump.DispatchHostRecord());
    channel.Send({host::kUserMessage, 4, 77});
    // wParam 0xFFFFFFFF is written as a signed value, -1.
    channel.Send({host::kUserMessage, 0xFFFFFFFF, 0});
    channel.Send({host::kUserMessage + 1, 8, 0});
    while (pump.DispatchHostRecord()) {
    }
    EXPECT_EQ(handler->writes, (std::vector<std::string>{"windowmessage=4", "windowmessage=-1"}));
}

TEST_F(PumpTest, FullScreenWishesGoToThePortalHostOnly) {
    // Not hosted, nothing is posted; hosted, true posts wParam 1 and false posts 0.
    pump.SendFullScreen(true);
    EXPECT_TRUE(channel.Posts().empty());
    services.hosted = true;
    pump.SendFullScreen(true);
    pump.SendFullScreen(false);
    ASSERT_EQ(channel.Posts().size(), 2u);
    EXPECT_EQ(channel.Posts()[0].record, (host::Record{host::kUserMessage, 1, 0}));
    EXPECT_EQ(channel.Posts()[1].record, (host::Record{host::kUserMessage, 0, 0}));
}

// A test acting as the msn portal host over a real socket.
class PortalHostTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        int ends[2];
        // ends[1] is the test's host side. ends[0] serves both as the channel's socket and as the
        // host window number.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        hostEnd = ends[1];
        channel = std::make_unique<host::SocketChannel>(ends[0]);
        services.channel = channel.get();
        services.window = ends[0];
        InstallMsnHandler();
    }
    void TearDown() override {
        // The host thread is joined before its socket is closed, so it never reads from a closed
        // descriptor.
        if (hostThread.joinable()) hostThread.join();
        if (hostEnd >= 0) close(hostEnd);
        GameStateTest::TearDown();
        channel.reset();
    }

    void HostSends(int number) {
        uint8_t wire[host::kRecordSize];
        // The number travels as wParam of a user-message record, sent as one kRecordSize write.
        host::EncodeRecord({host::kUserMessage, uint32_t(number), 0}, wire);
        ASSERT_EQ(write(hostEnd, wire, sizeof wire), ssize_t(sizeof wire));
    }
    // The text of the user messages that make up `records` records.
    std::string HostReadsText(size_t records) {
        std::vector<uint8_t> bytes(records * host::kRecordSize);
        size_t got = 0;
        // Reading stops at the byte count or at end of stream, so a closed pump side cannot block
        // forever.
        while (got < bytes.size()) {
            ssize_t n = read(hostEnd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        host::RecordReader reader;
        reader.Feed(bytes.data(), got);
        std::string text;
        for (host::Record record; reader.Next(record);) {
            if (record.message != host::kUserMessage) continue;
            // Each user message carries eight text bytes: wParam then lParam, low byte first. Four
            // records give 32 bytes: the 29-character announcement plus three NULs.
            for (uint32_t word : {record.wParam, record.lParam}) {
                for (int i = 0; i < 4; ++i) text += char(word >> (8 * i));
            }
        }
        return text;
    }
    // Runs the pump's first steps; gives up (quit, noted) after five seconds.
    bool Begin() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        event = TPlatformEvent();
        // Every held turn sets holding. Past the deadline the callback returns true, which
        // BeginEvent turns into a quit, and timedOut records it.
        return pump.BeginEvent(event, [&] {
            holding = true;
            return timedOut = std::chrono::steady_clock::now() > deadline;
        });
    }
    // The action once the pump holds the game and waits on the host.
    void HostWhileHeld(const std::function<void()>& action) {
        holding = false;
        // The host thread waits up to five seconds for the pump to hold, then acts anyway. The
        // test checks holding afterwards to tell a late release from a proper one.
        hostThread = std::thread([this, action] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!holding && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            action();
        });
    }

    std::unique_ptr<host::SocketChannel> channel;
    int hostEnd = -1;
    TGameStatePump pump;
    TPlatformEvent event;
    bool timedOut = false;
    // The pump has waited on the host at least once while holding the game.
    std::atomic<bool> holding = false;
    std::thread hostThread;
};

TEST_F(PortalHostTest, TheHostHearsTheSessionAndHoldsAndReleasesTheGame) {
    std::string announced;
    hostThread = std::thread([&] {
        // The host reads the four announcement records, then sends 5, which releases the game, so
        // Begin returns false.
        announced = HostReadsText(4);
        HostSends(5);
    });
    EXPECT_FALSE(Begin());
    hostThread.join();
    EXPECT_EQ(announced, std::string("SessionReady(\"<data></data>\")") + std::string(3, '\0'));
    EXPECT_FALSE(TGameState::Get()->IsGameHeld());

    // Sent outside BeginEvent, 4 is dispatched directly and holds the game; the next Begin waits
    // until the thread's 5 releases it.
    HostSends(4);
    EXPECT_TRUE(pump.DispatchHostRecord());
    EXPECT_TRUE(TGameState::Get()->IsGameHeld());
    HostWhileHeld([this] { HostSends(5); });
    EXPECT_FALSE(Begin());
    hostThread.join();
    EXPECT_TRUE(holding) << "the game was released before the pump held it";
    EXPECT_FALSE(TGameState::Get()->IsGameHeld());
    EXPECT_FALSE(timedOut);
}

TEST_F(PortalHostTest, AHostClosingDuringAHoldYieldsQuit) {
    hostThread = std::thread([&] {
        HostReadsText(4);
        // The host closes its end while the game is held after the announcement, so the pump sees
        // the host gone and quits before its deadline.
        close(hostEnd);
        hostEnd = -1;
    });
    EXPECT_TRUE(Begin());
    hostThread.join();
    EXPECT_EQ(event.type, TPlatformEvent::kQuit);
    EXPECT_FALSE(timedOut);
}

}  // namespace
