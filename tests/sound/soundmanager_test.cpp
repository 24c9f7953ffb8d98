/*
 * Tests TSoundManager on a manual audio device whose clock and worker passes the test drives. It
 * covers the worker thread's count and rest, device start failures and their log text, and the
 * sweeps that end streams and deliver completion notices. It also covers group and master volume,
 * focus pausing, shutdown order, and notices that change the stream list from inside Update.
 * Advance runs a worker pass under the manager's lock, and Update on the test thread delivers the
 * notices those passes queued. The last test plays through the real system output with SDL's dummy
 * driver.
 */
#include "sound/soundmanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "tests/platform/audio/audiotesting.h"
#include "tests/sound/soundtesting.h"
#include "tests/support/tempfolder.h"

namespace {

// One second of frames at 44100 Hz, so source lengths below read in seconds.
const uint32_t kSecondOfSamples = 44100;

class SoundManagerTest : public SoundTest {};

// MakeManager has already started the manager, so this second Start must succeed without starting
// a second worker.
TEST_F(SoundManagerTest, StartTwiceMakesOneThread) {
    MakeManager();
    // WorkerThreads counts threads named TSoundManager through /proc, so the count is per process
    // and needs every earlier manager destroyed.
    EXPECT_EQ(WorkerThreads(), 1);
    EXPECT_TRUE(mManager->Start());
    EXPECT_TRUE(mManager->IsStarted());
    EXPECT_EQ(WorkerThreads(), 1);
}

// With no live stream the worker rests instead of waking every 50 ms; a
// stream made wakes it, and once the last stream is gone it rests again.
TEST_F(SoundManagerTest, TheWorkerRestsWhileNoStreamLives) {
    MakeManager();
    EXPECT_TRUE(Eventually([this] { return mManager->IsWorkerResting(); }));
    // Only a weak pointer is kept, so the manager's own reference is what keeps the playing stream
    // alive.
    std::weak_ptr<TSoundStream> stream = Playing(Spooler(1, kSecondOfSamples), false, false, nullptr);
    EXPECT_TRUE(Eventually([this] { return !mManager->IsWorkerResting(); }));
    // Finish drops the manager's reference at once, which is why the next line can assert that the
    // stream has already expired.
    stream.lock()->Finish(false);
    ASSERT_TRUE(stream.expired());
    EXPECT_TRUE(Eventually([this] { return mManager->IsWorkerResting(); }));
}

TEST_F(SoundManagerTest, FailedStartKeepsOneThreadAndTriesTheDeviceAgain) {
    // Unstarted, so the refusal below is in place before the first attempt to open the device.
    MakeManager(false);
    mDevice->RefuseInitialize(audio::Result::kNoDriver);
    EXPECT_FALSE(mManager->Start());
    EXPECT_FALSE(mManager->Start());
    // The worker thread exists after a failed Start and is reused by each retry rather than made
    // again.
    EXPECT_EQ(WorkerThreads(), 1);
    mDevice->RefuseInitialize(audio::Result::kOk);
    // Once the device stops refusing, the same manager starts on a later try; a failure is not
    // remembered.
    EXPECT_TRUE(mManager->Start());
    EXPECT_EQ(WorkerThreads(), 1);
}

// Each case fails at a different device step, and exactly one error line must be logged, naming
// that step.
TEST_F(SoundManagerTest, DeviceFailuresAreLoggedWithTheirLine) {
    struct Case {
        audio::Result initialize;
        audio::Result primary;
        const char* line;
    };
    const Case cases[] = {
        {audio::Result::kNoDriver, audio::Result::kOk, "DX Error:  (0x1), File .\\soundmanager, Line 163"},
        {audio::Result::kOk, audio::Result::kNoDevice, "DX Error:  (0x2), File .\\soundmanager, Line 183"},
    };
    for (const Case& c : cases) {
        // A fresh log and manager per case, so each count covers one failed Start only.
        TestLog log;
        MakeManager(false);
        mDevice->RefuseInitialize(c.initialize);
        // In the first case initialization already fails, so the primary buffer refusal is never
        // reached; in the second only the primary buffer fails.
        mDevice->RefusePrimaryBuffer(c.primary);
        EXPECT_FALSE(mManager->Start());
        EXPECT_FALSE(mManager->IsStarted());
        EXPECT_EQ(log.Count("DX Error: "), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
}

TEST_F(SoundManagerTest, WithoutADeviceAStreamEndsOnItsClock) {
    MakeManager(false);
    mDevice->RefuseInitialize(audio::Result::kNoDriver);
    ASSERT_FALSE(mManager->Start());
    auto data = std::make_shared<RecordingNotify>();
    // A 3.5 second source with no device: the stream has to time itself on the clock.
    auto stream = TSoundStream::Create(mManager.get(), Spooler(1, kSecondOfSamples * 7 / 2), false, 0, data);
    // CreateBuffer fails quietly here, because the single error counted at the end is the one from
    // the refused initialization.
    EXPECT_FALSE(stream->CreateBuffer(44100, 2));
    stream->Play(false);
    // Dropping the test's reference leaves the stream owned only by the manager until a sweep ends
    // it.
    stream.reset();
    // Sweeps every 700 ms: the one at 3.5 s still finds it playing.
    for (int sweep = 1; sweep <= 5; ++sweep) {
        Advance(700);
        mManager->Update();
        EXPECT_EQ(data->notices, 0) << sweep;
    }
    // The sixth sweep, at 4.2 s, is the first one after the sound's end; the notice still waits
    // for Update.
    Advance(700);
    EXPECT_EQ(data->notices, 0);
    mManager->Update();
    EXPECT_EQ(data->notices, 1);
    // Notices are delivered on the thread that calls Update, not on the worker.
    EXPECT_EQ(data->lastThread, std::this_thread::get_id());
    EXPECT_EQ(mLog.Count("DX Error: "), 1u);
}

TEST_F(SoundManagerTest, SweepsComeOnlyAfterMoreThanHalfASecond) {
    MakeManager();
    auto data = std::make_shared<RecordingNotify>();
    // A zero-frame source ends at the first sweep that runs, so the notice count shows exactly
    // when sweeps begin.
    TSoundStream::Create(mManager.get(), Spooler(1, 0), false, 0, data)->Play(false);
    mTimer.Advance(1);
    Advance(499);  // 500 ms since the start: not yet
    mManager->Update();
    EXPECT_EQ(data->notices, 0);
    // 501 ms since the start, just over half a second, so this pass sweeps and Update delivers the
    // notice.
    Advance(1);
    mManager->Update();
    EXPECT_EQ(data->notices, 1);
}

TEST_F(SoundManagerTest, SweepOffTheThreadRemovesAtOnce) {
    MakeManager();
    auto data = std::make_shared<RecordingNotify>();
    std::weak_ptr<TSoundStream> stream = TSoundStream::Create(mManager.get(), Spooler(1, 0), false, 0, data);
    stream.lock()->Play(false);
    // With fromThread false the pass runs as if called off the worker, so the ended stream is
    // removed and notified during the pass, with no Update needed.
    Advance(501, false);
    EXPECT_TRUE(stream.expired());
    EXPECT_EQ(data->notices, 1);
}

TEST_F(SoundManagerTest, GroupVolumesMultiplyTheMaster) {
    MakeManager();
    mManager->SetMasterVolume(0.5f);
    mManager->SetGroupVolume(7, 0.5f);  // before any stream of the group
    // Group 7's stored value is scaled by the master: 0.5 times 0.5 gives 0.25. Group 8 was never
    // set, so it reads as the master alone.
    auto grouped = Playing(Spooler(1, kSecondOfSamples), false, false, nullptr, 7);
    auto ungrouped = Playing(Spooler(2, kSecondOfSamples), false, false, nullptr, 8);
    EXPECT_FLOAT_EQ(mManager->GetGroupVolume(7), 0.25f);
    EXPECT_FLOAT_EQ(mManager->GetGroupVolume(8), 0.5f);
    // Group -1 reads as the master volume when no volume was set for it.
    EXPECT_FLOAT_EQ(mManager->GetGroupVolume(-1), 0.5f);
    // 0.25 becomes -3750 and 0.5 becomes -2500 in the buffer's hundredths of a decibel, the same
    // mapping the stream tests pin.
    EXPECT_EQ(grouped->GetBuffer()->GetVolume(), -3750);
    EXPECT_EQ(ungrouped->GetBuffer()->GetVolume(), -2500);
}

// The master volume is no group's: a group numbered -1 scales only itself.
TEST_F(SoundManagerTest, MasterVolumeIsNotScaledByAnyGroup) {
    MakeManager();
    mManager->SetMasterVolume(0.5f);
    mManager->SetGroupVolume(-1, 0.5f);
    EXPECT_FLOAT_EQ(mManager->GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(mManager->GetGroupVolume(-1), 0.25f);
}

TEST_F(SoundManagerTest, VolumeChangesReachTheDeviceAsTwoWrites) {
    MakeManager();
    auto quiet = Playing(Spooler(1, kSecondOfSamples), false, false, nullptr, 7);
    auto loud = Playing(Spooler(2, kSecondOfSamples), false, false, nullptr, 8);
    // Only group 7 changes, yet both streams get written: the change is pushed to every live
    // stream.
    mManager->SetGroupVolume(7, 0.25f);
    // Below a half the step aside goes up, from a half on it goes down.
    std::vector<int32_t> quietWrites = mDevice->VolumeWrites(quiet->GetBuffer());
    ASSERT_GE(quietWrites.size(), 2u);
    // The last write of each pair is the settled volume; the write before it is the step aside.
    EXPECT_EQ(quietWrites[quietWrites.size() - 2], -3500);
    EXPECT_EQ(quietWrites.back(), -3750);
    std::vector<int32_t> loudWrites = mDevice->VolumeWrites(loud->GetBuffer());
    ASSERT_GE(loudWrites.size(), 2u);
    EXPECT_EQ(loudWrites[loudWrites.size() - 2], -250);
    EXPECT_EQ(loudWrites.back(), 0);
}

TEST_F(SoundManagerTest, VolumesFromCallersAreClamped) {
    MakeManager();
    struct Case {
        float volume;
        float stored;
    };
    // Out-of-range values clamp into 0..1, NaN counts as silence, and infinity as full volume.
    const Case cases[] = {{0.5f, 0.5f}, {3.0f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        mManager->SetMasterVolume(c.volume);
        EXPECT_FLOAT_EQ(mManager->GetGroupVolume(-1), c.stored) << c.volume;
        // Master reset to 1 before the group is set, so the group's reading is its clamped value
        // unscaled.
        mManager->SetMasterVolume(1.0f);
        mManager->SetGroupVolume(3, c.volume);
        EXPECT_FLOAT_EQ(mManager->GetGroupVolume(3), c.stored) << c.volume;
    }
}

TEST_F(SoundManagerTest, FocusPausesAllAndAGamePauseSurvives) {
    MakeManager();
    auto playing = Playing(Spooler(1, kSecondOfSamples * 3), false, false, nullptr);
    auto pausedByGame = Playing(Spooler(2, kSecondOfSamples * 3), false, false, nullptr);
    // A game pause, set before focus is lost, has to outlast the focus change.
    pausedByGame->SetPaused(true);
    mManager->SetActive(false);
    EXPECT_FALSE(mManager->IsActive());
    EXPECT_TRUE(playing->IsPaused());
    // Status 0 means the device buffer is stopped, not just muted.
    EXPECT_EQ(Status(playing), 0u);
    // A stream started while the manager is inactive starts paused and is resumed along with the
    // others.
    auto startedInactive = Playing(Spooler(3, kSecondOfSamples * 3), false, false, nullptr);
    EXPECT_TRUE(startedInactive->IsPaused());
    EXPECT_EQ(Status(startedInactive), 0u);
    std::vector<int16_t> silent = Play(200);
    EXPECT_EQ(Sounding(Spans(silent)), std::vector<Span>{});

    size_t writes = mDevice->VolumeWrites(playing->GetBuffer()).size();
    mManager->SetActive(true);
    EXPECT_FALSE(playing->IsPaused());
    EXPECT_NE(Status(playing) & audio::kStatusPlaying, 0u);
    EXPECT_NE(Status(startedInactive) & audio::kStatusPlaying, 0u);
    EXPECT_TRUE(pausedByGame->IsPaused());
    EXPECT_EQ(Status(pausedByGame), 0u);
    EXPECT_EQ(mDevice->VolumeWrites(playing->GetBuffer()).size(), writes + 3);  // Play, then the two writes
}

TEST_F(SoundManagerTest, ShutdownEndsTheThreadBeforeAnyNotice) {
    MakeManager();
    auto data = std::make_shared<RecordingNotify>();
    bool shuttingDown = false;
    TSoundManager* manager = mManager.get();
    // Shutting down is set only once the worker thread has been joined.
    data->onDone = [&](TSoundStream*) { shuttingDown = manager->IsShuttingDown(); };
    // One looping and one one-shot stream; shutdown must notify both even though neither ended on
    // its own.
    Playing(Spooler(1, kSecondOfSamples * 3), true, false, data);
    Playing(Spooler(2, kSecondOfSamples * 3), false, false, data);
    Play(100);
    // Destroying the manager joins the worker and then delivers the remaining notices.
    mManager.reset();
    EXPECT_EQ(data->notices, 2);
    EXPECT_TRUE(shuttingDown);
}

TEST_F(SoundManagerTest, NoticesMayPlayAndStopStreamsDuringUpdate) {
    MakeManager();
    auto bystanderData = std::make_shared<RecordingNotify>();
    // A looping five second stream that only the notice below can end.
    std::weak_ptr<TSoundStream> bystander = Playing(Spooler(1, kSecondOfSamples * 5), true, false, bystanderData);
    std::weak_ptr<TSoundStream> started;
    auto endingData = std::make_shared<RecordingNotify>();
    // Runs during Update: it starts a new stream and finishes another while Update delivers
    // notices.
    endingData->onDone = [&](TSoundStream*) {
        started = Playing(Spooler(3, kSecondOfSamples * 5), true, false, nullptr);
        if (auto stream = bystander.lock()) stream->Finish(false);
    };
    // Tenth of a second, played once, so its notice is queued by a sweep well within the 1500 ms.
    Playing(Spooler(2, kSecondOfSamples / 10), false, true, endingData);
    Play(1500);
    mManager->Update();
    EXPECT_EQ(endingData->notices, 1);
    // The bystander finished from inside a notice still gets its own notice in the same Update.
    EXPECT_EQ(bystanderData->notices, 1);
    EXPECT_TRUE(bystander.expired());
    // The stream started from the notice survives the Update that started it.
    ASSERT_FALSE(started.expired());

    // A stream that stops itself from its moved-on notice, while Update walks the live list.
    auto first = std::make_shared<RecordingNotify>();
    auto self = Playing(Spooler(4, kSecondOfSamples / 10), false, false, first);
    ASSERT_TRUE(self->QueueNext(std::weak_ptr<TStreamNotify>(), Spooler(5, kSecondOfSamples * 5)));
    std::weak_ptr<TSoundStream> weakSelf = self;
    // After this the manager holds the only reference, so the stream dies when it finishes itself.
    self.reset();
    first->onDone = [&](TSoundStream* stream) {
        // Only the stream that raised the notice finishes itself; a weak lock that fails yields
        // null, which matches no stream.
        if (stream == weakSelf.lock().get()) stream->Finish(false);
    };
    Play(600);
    mManager->Update();
    EXPECT_TRUE(weakSelf.expired());
    // At least one notice, because the first sound's notice is raised when the stream moves on to
    // the queued one.
    EXPECT_GE(first->notices, 1);
}

TEST(SoundManagerOutput, StartsOnTheSystemOutputAndPlays) {
    // Forces SDL's dummy output so the test needs no sound hardware.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    TestLog log;
    TSoundManager manager;
    ASSERT_TRUE(manager.Start());
    RampSpooler spooler(1, kSecondOfSamples);
    auto stream = TSoundStream::Create(&manager, &spooler, false, 0, {});
    ASSERT_TRUE(stream->CreateBuffer(44100, 2));
    stream->Play(false);
    // SDL's audio thread moves the play cursor on.
    uint32_t play = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls for up to two seconds, every 5 ms, until the play cursor leaves zero.
    while (play == 0 && std::chrono::steady_clock::now() < deadline) {
        uint32_t write = 0;
        stream->GetBuffer()->GetCursors(&play, &write);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(play, 0u);
    stream->Finish(false);
    // A real start must log no device error.
    EXPECT_FALSE(log.Contains("DX Error"));
}

}  // namespace
