/*
 * Tests of the voice mixer through ManualDevice, whose Render(n) mixes n output frames on demand
 * and returns them as interleaved stereo, so exact sample values can be checked. The first group
 * covers gain from hundredths of a decibel, mono and half-rate sources, saturation of sums,
 * volume, looping and one-shot ends, and the play and write cursors. The second group runs the
 * OutputThread of audiotesting.h, which waits for a voice and then mixes one block, to check when
 * the mixer rests and that a play wakes it.
 */
#include "platform/audio/voicemixer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/voice.h"
#include "tests/platform/audio/audiotesting.h"

namespace {

class MixerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mDevice.Initialize(), audio::Result::kOk); }

    // The 512 is the block length in output frames, the distance by which the write cursor leads
    // in WriteCursorLeadsByWhatTheNextBlockReads.
    audio::ManualDevice mDevice{512};
};

TEST_F(MixerTest, GainFollowsHundredthsOfADecibel) {
    struct Case {
        int32_t hundredthsDb;
        int32_t gain;
    };
    // Gains are fixed point with 65536 as unity. -2000 gives 10^-1 · 65536 = 6553.6, rounded to
    // 6554. -602 gives 10^-0.301 ≈ 0.50003, so 32770. -9999 gives about 0.656, rounded to 1.
    // -10000 would also round to 1, but it is forced to 0.
    const Case cases[] = {
        {0, 65536},      // unchanged
        {-2000, 6554},   // -20 dB: a tenth
        {-602, 32770},   // about a half
        {-9999, 1},      // barely audible
        {-10000, 0},     // silence, not 10^-5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio::Voice::GainFor(c.hundredthsDb), c.gain) << c.hundredthsDb;
    }
}

TEST_F(MixerTest, StereoAtTheOutputRateIsCopiedExactly) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 100; ++i) {
        // The left channel climbs in steps of 300 from -15000 and the right counts down from 0, so
        // a swap or a mix of the channels would show.
        samples.push_back(static_cast<int16_t>(i * 300 - 15000));
        samples.push_back(static_cast<int16_t>(-i));
    }
    auto buffer = FilledBuffer(mDevice, kStereo, samples);
    ASSERT_EQ(buffer->Play(false), audio::Result::kOk);
    std::vector<int16_t> out = mDevice.Render(100);
    // At the output's own format no conversion happens, so the output equals the input sample for
    // sample.
    EXPECT_EQ(out, samples);
}

TEST_F(MixerTest, MonoGoesToBothChannels) {
    auto buffer = FilledBuffer(mDevice, kMono, Ramp(1000, 64));
    buffer->Play(false);
    std::vector<int16_t> out = mDevice.Render(64);
    EXPECT_EQ(Channel(out, 0), Ramp(1000, 64));
    EXPECT_EQ(Channel(out, 1), Ramp(1000, 64));
}

TEST_F(MixerTest, HalfRateIsInterpolatedLinearly) {
    std::vector<int16_t> source = {0, 1000, 2000, -2000};
    auto buffer = FilledBuffer(mDevice, kMonoHalfRate, source);
    buffer->Play(false);
    std::vector<int16_t> left = Channel(mDevice.Render(10), 0);
    // Every second output frame falls halfway between two source frames; the
    // last frame of a one-shot holds its value, then the voice has stopped.
    std::vector<int16_t> expected = {0, 500, 1000, 1500, 2000, 0, -2000, -2000, 0, 0};
    // Output frame 2k is source frame k, and frame 2k+1 lies halfway to frame k+1: 0, 500, 1000,
    // 1500, 2000, then 0 halfway between 2000 and -2000, then -2000 twice, then silence.
    EXPECT_EQ(left, expected);
}

TEST_F(MixerTest, SumsSaturateToSixteenBits) {
    auto loud = FilledBuffer(mDevice, kMono, {30000, -30000, 100});
    auto louder = FilledBuffer(mDevice, kMono, {30000, -30000, 100});
    loud->Play(false);
    louder->Play(false);
    std::vector<int16_t> left = Channel(mDevice.Render(3), 0);
    // 30000 + 30000 = 60000 clamps to 32767 and -60000 to -32768, while 100 + 100 = 200 passes
    // unchanged, so saturation applies to the sum and not to each voice.
    EXPECT_EQ(left, (std::vector<int16_t>{32767, -32768, 200}));
}

TEST_F(MixerTest, VolumeScalesAndSilences) {
    auto buffer = FilledBuffer(mDevice, kMono, {10000, 10000, 10000, 10000});
    buffer->Play(true);
    // -20 dB is a gain of 6554, so 10000 · 6554 / 65536 ≈ 1000. The buffer loops, so each
    // one-frame render keeps reading it.
    ASSERT_EQ(buffer->SetVolume(-2000), audio::Result::kOk);
    EXPECT_NEAR(mDevice.Render(1)[0], 1000, 1);
    // kVolumeMin silences the voice and kVolumeMax returns it to unity, exactly 10000.
    ASSERT_EQ(buffer->SetVolume(audio::kVolumeMin), audio::Result::kOk);
    EXPECT_EQ(mDevice.Render(1)[0], 0);
    ASSERT_EQ(buffer->SetVolume(audio::kVolumeMax), audio::Result::kOk);
    EXPECT_EQ(mDevice.Render(1)[0], 10000);
}

TEST_F(MixerTest, LoopingWrapsAndOneShotStopsAtItsEnd) {
    auto looping = FilledBuffer(mDevice, kMono, Ramp(1, 4));
    looping->Play(true);
    // Four frames looped over ten output frames wrap twice and stop partway through a third pass.
    EXPECT_EQ(Channel(mDevice.Render(10), 0), (std::vector<int16_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
    looping->Stop();

    auto once = FilledBuffer(mDevice, kMono, Ramp(1, 4));
    once->Play(false);
    // After its four frames the one-shot gives silence; status 0 and both cursors at 0 show it has
    // stopped and rewound.
    EXPECT_EQ(Channel(mDevice.Render(6), 0), (std::vector<int16_t>{1, 2, 3, 4, 0, 0}));
    uint32_t status = 99;
    uint32_t play = 99;
    uint32_t write = 99;
    once->GetStatus(&status);
    once->GetCursors(&play, &write);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
}

TEST_F(MixerTest, WriteCursorLeadsByWhatTheNextBlockReads) {
    struct Case {
        audio::Format format;
        uint32_t renderFrames;
        uint32_t play;
        uint32_t write;
    };
    // 512 output frames ahead: 512 frames at the output rate, 256 at half of it.
    const Case cases[] = {
        {kStereo, 100, 400, 400 + 2048},
        {kMonoHalfRate, 100, 100, 100 + 512},
        {kStereo, 4800, 19200, 1248},  // a looping buffer's cursor wraps
    };
    // Trace: stereo uses 4 bytes a frame, so 100 frames put play at 400 and write 512 · 4 = 2048
    // bytes further on. At half rate, 100 output frames read 50 mono frames, 100 bytes, and the
    // next block reads 256 frames, 512 bytes. After 4800 frames, write would be 19200 + 2048 =
    // 21248, which wraps past 20000 to 1248.
    for (const Case& c : cases) {
        std::unique_ptr<audio::Buffer> buffer;
        // A 20000-byte buffer whose contents are never written; only its cursors are checked.
        ASSERT_EQ(mDevice.CreateBuffer(c.format, 20000, &buffer), audio::Result::kOk);
        buffer->Play(true);
        mDevice.Render(c.renderFrames);
        uint32_t play = 0;
        uint32_t write = 0;
        ASSERT_EQ(buffer->GetCursors(&play, &write), audio::Result::kOk);
        EXPECT_EQ(play, c.play);
        EXPECT_EQ(write, c.write);
    }
}

TEST_F(MixerTest, OneShotWriteCursorStopsAtTheEnd) {
    std::unique_ptr<audio::Buffer> buffer;
    ASSERT_EQ(mDevice.CreateBuffer(kStereo, 20000, &buffer), audio::Result::kOk);
    buffer->Play(false);
    mDevice.Render(4900);
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCursors(&play, &write);
    // 4900 frames of 4 bytes put play at 19600. The write cursor of a one-shot stops at the
    // buffer's end, 20000, where a loop would wrap to 1648.
    EXPECT_EQ(play, 19600u);
    EXPECT_EQ(write, 20000u);
}

}  // namespace

namespace {

using RestBuffers = std::vector<std::unique_ptr<audio::Buffer>>;

// A short mono voice added beside the others, not yet played.
audio::Buffer& AddShortVoice(audio::ManualDevice& device, RestBuffers& buffers) {
    // Eight frames, 1 to 8. The buffer is kept in the case's vector so that its voice outlives the
    // arrange lambda.
    buffers.push_back(FilledBuffer(device, kMono, Ramp(1, 8)));
    return *buffers.back();
}

// The output thread rests while no voice plays, whatever the buffers hold.
TEST(MixerRest, TheOutputRestsOnlyWhileNoVoicePlays) {
    struct Case {
        const char* what;
        std::function<void(audio::ManualDevice&, RestBuffers&)> arrange;
        bool rests;
    };
    // Trace: a one-shot that has rendered 4 of its 8 frames still plays, while one that has
    // rendered all 8 has ended. A loop rendered 20 frames keeps playing past its end. Stop and
    // LoseBuffers both take a loop out of play, but a one-shot still playing beside a stopped loop
    // keeps the output awake.
    const Case cases[] = {
        {"no buffer", [](audio::ManualDevice&, RestBuffers&) {}, true},
        {"a buffer never played", [](audio::ManualDevice& device, RestBuffers& buffers) { AddShortVoice(device, buffers); },
         true},
        {"a one-shot playing",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             AddShortVoice(device, buffers).Play(false);
             device.Render(4);
         },
         false},
        {"a one-shot played to its end",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             AddShortVoice(device, buffers).Play(false);
             device.Render(8);
         },
         true},
        {"a loop past its end",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             AddShortVoice(device, buffers).Play(true);
             device.Render(20);
         },
         false},
        {"a loop stopped beside a one-shot still playing",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             audio::Buffer& loop = AddShortVoice(device, buffers);
             loop.Play(true);
             AddShortVoice(device, buffers).Play(false);
             loop.Stop();
         },
         false},
        {"a loop stopped",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             audio::Buffer& loop = AddShortVoice(device, buffers);
             loop.Play(true);
             loop.Stop();
         },
         true},
        {"a loop lost with the device's buffers",
         [](audio::ManualDevice& device, RestBuffers& buffers) {
             AddShortVoice(device, buffers).Play(true);
             device.LoseBuffers();
         },
         true},
    };
    for (const Case& c : cases) {
        // A fresh device each case, so no voice from an earlier case is left.
        audio::ManualDevice device;
        ASSERT_EQ(device.Initialize(), audio::Result::kOk);
        RestBuffers buffers;
        c.arrange(device, buffers);
        // Made after arrange so the thread starts on the arranged state. Destroyed before the
        // buffers and the device, its destructor releases a resting thread and waits for it.
        OutputThread output(device, 512);
        EXPECT_EQ(output.Rests(), c.rests) << c.what;
    }
}

// A play wakes the resting output at once, and the first block it mixes
// starts with the voice's first frame.
TEST(MixerRest, APlayWakesTheOutputForItsNextBlock) {
    audio::ManualDevice device;
    ASSERT_EQ(device.Initialize(), audio::Result::kOk);
    auto buffer = FilledBuffer(device, kMono, Ramp(1000, 600));
    OutputThread output(device, 512);
    // The output must be resting before the play, so the block below comes from being woken.
    ASSERT_TRUE(output.Rests());
    ASSERT_EQ(buffer->Play(false), audio::Result::kOk);
    std::vector<int16_t> block = output.Block();
    // The block holds the voice's first 512 of 600 frames, from frame 1000 onward, with none
    // skipped.
    EXPECT_EQ(Channel(block, 0), Ramp(1000, 512));
    // 88 frames are still to play, so the mixer is not resting.
    EXPECT_FALSE(device.GetMixer().IsResting());
}

}  // namespace
