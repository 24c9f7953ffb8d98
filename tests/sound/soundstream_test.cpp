/*
 * Tests TSoundStream against the manual device: buffer sizing and refused formats, and looping,
 * one-shot and queued playback traced through the ramp spoolers' frame tags. It also covers the
 * order of completion notices, game pausing, the volume mapping, restoring a lost buffer and clock
 * timing without a buffer. Play renders 50 ms blocks and runs a worker pass after each, while
 * completion notices and stream destruction wait for Update on the test thread. Spans turns the
 * rendered samples back into runs of source frames, so each expectation says which frames of which
 * source sounded, in order.
 */
#include "sound/soundstream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sound/sound.h"
#include "sound/soundinstance.h"
#include "tests/sound/soundtesting.h"

namespace {

// One second at 44100 Hz, the rate of every ramp spooler here unless given.
const uint32_t kSecondOfFrames = 44100;

// BufferBytesFor multiplies bytes per second by seconds and rounds up to a multiple of 8. Results
// of zero or below and NaN become 4, and anything too large is capped at 0x0FFFFFFF, which is not
// itself a multiple of 8.
TEST(SoundStreamSizing, BufferBytesRoundUpWithinTheDeviceLimits) {
    struct Case {
        uint64_t bytesPerSecond;
        float seconds;
        uint32_t bytes;
    };
    // 22050 bytes/s for 2 s is 44100 bytes, which rounds up to 44104; 3 bytes rounds up to 8.
    const Case cases[] = {
        {176400, 2.0f, 352800},     {44100, 2.0f, 88200},      {22050, 2.0f, 44104},  // up to a multiple of 8
        {3, 1.0f, 8},               {2, 0.1f, 4},              {176400, 0.0f, 4},     // nothing rounds to 4
        {176400, -1.0f, 4},         {176400, NAN, 4},          {200000000, 2.0f, 0x0FFFFFFF},
        {134217727, 2.0f, 0x0FFFFFFF},  // rounding up reaches 0x10000000
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TSoundStream::BufferBytesFor(c.bytesPerSecond, c.seconds), c.bytes)
            << c.bytesPerSecond << " bytes/s for " << c.seconds << " s";
    }
}

class SoundStreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Every test starts with a started manager; one test replaces it with an unstarted one.
        MakeManager();
    }
};

TEST_F(SoundStreamTest, BufferSizeHalvesAndNotifyPositions) {
    struct Case {
        int rate;
        int channels;
        uint32_t bytes;
        float seconds;
    };
    // 44100 Hz stereo 16-bit is 176400 bytes/s, times 2 s gives 352800. 11025 Hz mono gives 44100
    // bytes, rounded to 44104, so the reported seconds come from the rounded size.
    const Case cases[] = {{44100, 2, 352800, 2.0f}, {22050, 1, 88200, 2.0f}, {11025, 1, 44104, 44104 / 22050.0f}};
    for (const Case& c : cases) {
        auto stream = Stream(Spooler(1, 100, c.channels, c.rate), false, nullptr);
        ASSERT_TRUE(stream->CreateBuffer(c.rate, c.channels)) << c.rate;
        EXPECT_EQ(stream->GetBufferBytes(), c.bytes);
        EXPECT_FLOAT_EQ(stream->GetBufferSeconds(), c.seconds);
        ASSERT_NE(stream->GetBuffer(), nullptr);
        EXPECT_EQ(stream->GetBuffer()->GetSize(), c.bytes);
        // Notify points sit at the start and the middle, so each half is refilled as the other
        // plays.
        EXPECT_EQ(stream->GetBuffer()->GetNotifyPositions(), (std::vector<uint32_t>{0, c.bytes / 2}));
        stream->Finish(false);
    }
    EXPECT_FALSE(mLog.Contains("DX Error"));
}

TEST_F(SoundStreamTest, FormatsThatCannotPlayAreRefusedAndLeaveTheStreamBufferless) {
    struct Case {
        int rate;
        int channels;
        int bits;
    };
    // Zero, negative, odd-sized and oversized rates, channel counts and sample sizes; 8-bit is
    // refused too, and only 1 or 2 channels of 16-bit pass.
    const Case cases[] = {{0, 2, 16},    {-5, 2, 16},  {44100, 0, 16},         {44100, 3, 16}, {44100, 2, 0},
                          {44100, 1, 7}, {44100, 2, 8}, {44100, 2147483647, 16}, {44100, 2, -16},
                          {44100, 2, 2147483647}, {2147483647, 2, 16}};
    int refused = 0;
    for (const Case& c : cases) {
        auto stream = Stream(Spooler(1, 100), false, nullptr);
        EXPECT_FALSE(stream->CreateBuffer(c.rate, c.channels, c.bits)) << c.rate << " " << c.channels << " " << c.bits;
        EXPECT_EQ(stream->GetBuffer(), nullptr);
        // Each refusal logs exactly one more error line, so the running count must equal the
        // number of cases so far.
        EXPECT_EQ(mLog.Count("DX Error:  (0x3), File .\\soundstream, Line 232"), static_cast<size_t>(++refused));
        stream->Finish(false);
    }
}

TEST_F(SoundStreamTest, OneShotShorterThanTheBufferPlaysOnceThenEnds) {
    auto data = std::make_shared<RecordingNotify>();
    // Half a second, not looping, played once; it fits in a single buffer half.
    std::weak_ptr<TSoundStream> stream = Playing(Spooler(1, kSecondOfFrames / 2), false, true, data);
    std::vector<Span> spans = Spans(Play(2500));
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (Span{1, 0, kSecondOfFrames / 2}));
    EXPECT_EQ(spans[1].id, 0);
    // The stream has stopped but is not destroyed until the main thread's Update.
    EXPECT_FALSE(stream.expired());  // retired, waiting for the main thread
    EXPECT_EQ(data->notices, 0);
    mManager->Update();
    EXPECT_TRUE(stream.expired());
    EXPECT_EQ(data->notices, 1);
}

TEST_F(SoundStreamTest, LoopWrapsWithoutAGap) {
    const uint32_t frames = kSecondOfFrames * 3 / 10;
    Playing(Spooler(1, frames), true, false, nullptr);
    std::vector<Span> spans = Spans(Play(3000));
    // Ten back-to-back runs of the whole source, each starting again at frame 0, with no silence
    // span between them.
    EXPECT_EQ(spans, std::vector<Span>(10, Span{1, 0, frames}));
}

TEST_F(SoundStreamTest, NonLoopingSourceStopsAfterTheTailAndReleasesItsSpoolerOnce) {
    auto data = std::make_shared<RecordingNotify>();
    // Three seconds, longer than the buffer, so the tail is written over more than one refill.
    RampSpooler* spooler = Spooler(1, kSecondOfFrames * 3);
    std::weak_ptr<TSoundStream> stream = Playing(spooler, false, false, data);
    std::vector<Span> spans = Spans(Play(6000));
    EXPECT_EQ(Sounding(spans), (std::vector<Span>{{1, 0, kSecondOfFrames * 3}}));
    mManager->Update();
    EXPECT_TRUE(stream.expired());
    EXPECT_EQ(data->notices, 1);
    // The spooler is released once even though both the end of playback and destruction could
    // release it.
    EXPECT_EQ(spooler->releases, 1);
}

TEST_F(SoundStreamTest, QueuedSoundFollowsWithoutAGap) {
    auto first = std::make_shared<RecordingNotify>();
    auto second = std::make_shared<RecordingNotify>();
    // 1.2 seconds, short enough for the buffer to reach the queued sound within 600 ms.
    auto stream = Playing(Spooler(1, kSecondOfFrames * 12 / 10), false, false, first);
    auto instance = std::make_shared<TSoundInstance>();
    auto queuedSound = std::make_shared<TSound>();
    // The instance's queued sound becomes its current sound at the moment the stream moves on.
    instance->SetQueuedSound(queuedSound);
    stream->SetInstance(instance);
    RampSpooler* next = Spooler(2, kSecondOfFrames);
    ASSERT_TRUE(stream->QueueNext(second, next));

    std::vector<int16_t> output = Play(600);
    // By 600 ms the refills have read past the first source's end, so the queued data is current.
    EXPECT_EQ(stream->GetCurrentData(), second);
    EXPECT_EQ(instance->GetSound(), queuedSound);
    EXPECT_EQ(instance->GetQueuedSound(), nullptr);
    EXPECT_EQ(instance->GetStream(), stream.get());
    mManager->Update();
    EXPECT_EQ(first->notices, 1);  // told it is done while the stream plays on
    EXPECT_EQ(second->notices, 0);

    // The manager keeps the stream playing with no reference from the test.
    stream.reset();
    std::vector<int16_t> rest = Play(4000);
    output.insert(output.end(), rest.begin(), rest.end());
    // Both sources sound whole and in order.
    EXPECT_EQ(Sounding(Spans(output)), (std::vector<Span>{{1, 0, kSecondOfFrames * 12 / 10}, {2, 0, kSecondOfFrames}}));
    mManager->Update();
    EXPECT_EQ(second->notices, 1);
    EXPECT_EQ(first->notices, 1);
    // The queued spooler is released once, after its own end.
    EXPECT_EQ(next->releases, 1);
}

TEST_F(SoundStreamTest, QueueingIsRefusedOnceTheTailRanOut) {
    auto stream = Playing(Spooler(1, kSecondOfFrames / 4), false, false, nullptr);
    // Five seconds is far past the quarter-second source, so the stream has already stopped.
    Play(5000);
    RampSpooler* late = Spooler(2, kSecondOfFrames);
    EXPECT_FALSE(stream->QueueNext(std::weak_ptr<TStreamNotify>(), late));
    // A refused queue leaves ownership of the spooler with the caller.
    EXPECT_EQ(late->releases, 0);  // still the caller's
}

TEST_F(SoundStreamTest, SoundQueuedAfterASilentHalfStillPlaysToItsEnd) {
    auto stream = Playing(Spooler(1, kSecondOfFrames * 3 / 10), false, false, nullptr);
    std::vector<int16_t> output = Play(600);  // the sweep at 550 ms wrote a silent half
    // Queued after the stream wrote silence past its source's end; the stream must still play it
    // through.
    ASSERT_TRUE(stream->QueueNext(std::weak_ptr<TStreamNotify>(), Spooler(2, kSecondOfFrames * 3 / 2)));
    std::vector<int16_t> rest = Play(6000);
    output.insert(output.end(), rest.begin(), rest.end());
    EXPECT_EQ(Sounding(Spans(output)),
              (std::vector<Span>{{1, 0, kSecondOfFrames * 3 / 10}, {2, 0, kSecondOfFrames * 3 / 2}}));
}

TEST_F(SoundStreamTest, DestructionNotifiesEachDataOnceAndUnlinksTheInstance) {
    auto data = std::make_shared<RecordingNotify>();
    auto stream = Playing(Spooler(1, kSecondOfFrames * 5), false, false, data);
    // The same data object is queued behind itself.
    ASSERT_TRUE(stream->QueueNext(data, Spooler(2, kSecondOfFrames)));  // the same data twice
    auto instance = std::make_shared<TSoundInstance>();
    instance->SetStream(stream.get());
    stream->SetInstance(instance);
    std::weak_ptr<TSoundStream> weak = stream;
    stream.reset();
    // Finishing drops the manager's reference, the last one, so the stream is destroyed here.
    weak.lock()->Finish(false);
    EXPECT_TRUE(weak.expired());
    // One notice although the data was attached for two sounds.
    EXPECT_EQ(data->notices, 1);
    EXPECT_EQ(instance->GetStream(), nullptr);
}

TEST_F(SoundStreamTest, GamePauseStopsTheBufferAndResumeGoesOn) {
    auto stream = Playing(Spooler(1, kSecondOfFrames * 5), false, false, nullptr);
    std::vector<int16_t> output = Play(300);
    // A game pause stops the device buffer rather than muting it.
    stream->SetPaused(true);
    EXPECT_TRUE(stream->IsPaused());
    EXPECT_EQ(Status(stream), 0u);
    std::vector<int16_t> paused = Play(200);
    EXPECT_EQ(Sounding(Spans(paused)), std::vector<Span>{});
    stream->SetPaused(false);
    // Resumed, the buffer plays looping, because the device buffer is a ring refilled half by half
    // whatever the source does.
    EXPECT_EQ(Status(stream), audio::kStatusPlaying | audio::kStatusLooping);
    std::vector<int16_t> rest = Play(300);
    output.insert(output.end(), rest.begin(), rest.end());
    // One unbroken run of 0.6 s: the pause neither skipped nor repeated frames.
    EXPECT_EQ(Spans(output), (std::vector<Span>{{1, 0, kSecondOfFrames * 6 / 10}}));
}

TEST_F(SoundStreamTest, VolumeLevelsBecomeHundredthsOfADecibel) {
    auto stream = Playing(Spooler(1, kSecondOfFrames), false, false, nullptr);
    struct Case {
        float level;
        int32_t hundredthsDb;
    };
    // 2.0 clamps to the same value as 1.0, and -1 and NaN to the same as 0.
    const Case cases[] = {{1.0f, 0},     {0.5f, -2500},       {0.25f, -3750},   {0.0f, -10000},
                          {2.0f, 0},     {-1.0f, -10000},     {NAN, -10000},    {0.001f, -4995}};
    for (const Case& c : cases) {
        stream->SetVolume(c.level);
        EXPECT_EQ(stream->GetBuffer()->GetVolume(), c.hundredthsDb) << c.level;
    }
}

TEST_F(SoundStreamTest, LostBufferIsRestoredBeforeAVolumeChange) {
    auto stream = Playing(Spooler(1, kSecondOfFrames), false, false, nullptr);
    // Marks every device buffer lost, as the device may do.
    mDevice->LoseBuffers();
    EXPECT_EQ(Status(stream), audio::kStatusLost);
    stream->SetVolume(0.5f);
    // SetVolume restores the buffer before writing, so it ends stopped instead of lost and the
    // volume takes effect.
    EXPECT_EQ(Status(stream), 0u);
    EXPECT_EQ(stream->GetBuffer()->GetVolume(), -2500);
}

TEST_F(SoundStreamTest, CreateNeedsAManagerAndASpooler) {
    EXPECT_EQ(TSoundStream::Create(nullptr, Spooler(1, 10), false, 0, {}), nullptr);
    EXPECT_EQ(TSoundStream::Create(mManager.get(), nullptr, false, 0, {}), nullptr);
}

TEST_F(SoundStreamTest, BufferlessStreamMovesOnToTheQueuedSoundOnItsClock) {
    // Replaces the started manager with one whose device never started.
    MakeManager(false);
    auto first = std::make_shared<RecordingNotify>();
    auto stream = Stream(Spooler(1, kSecondOfFrames), false, first);
    EXPECT_FALSE(stream->CreateBuffer(44100, 2));
    // With no started device, the failing CreateBuffer logs nothing, unlike a refused format on a
    // live device.
    EXPECT_FALSE(mLog.Contains("DX Error"));
    stream->Play(false);
    ASSERT_TRUE(stream->QueueNext(std::weak_ptr<TStreamNotify>(), Spooler(2, kSecondOfFrames)));
    // 1001 ms passes the first sound's one second, so the next Refill moves on to the queued
    // sound.
    mTimer.Advance(1001);
    EXPECT_TRUE(stream->Refill(false));
    // The move raises the first sound's notice, delivered here.
    mManager->Update();
    EXPECT_EQ(first->notices, 1);
    mTimer.Advance(1000);
    EXPECT_TRUE(stream->Refill(false));  // the clock started again with the second sound
    mTimer.Advance(1);
    // 1001 ms into the second sound it has ended, and Refill reports false.
    EXPECT_FALSE(stream->Refill(false));
}

}  // namespace
