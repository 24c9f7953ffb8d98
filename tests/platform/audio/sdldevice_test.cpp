/*
 * Tests of the SDL audio device under SDL's dummy and disk drivers, picked through
 * SDL_AUDIODRIVER, which ScopedEnv sets for one test only. Each test initializes the device,
 * creates the primary buffer, fills a stereo buffer with a sine tone and plays it. The
 * dummy-driver tests then wait on the buffer's status and on the mixer's resting state. The
 * disk-driver test reads back the file SDL wrote and counts the tone's rises through zero.
 */
#include "platform/audio/sdldevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/audio/buffer.h"
#include "tests/platform/audio/audiotesting.h"
#include "tests/support/tempfolder.h"

namespace {

// Polls until the condition holds or two seconds passed.
template <typename Condition>
bool WaitFor(Condition condition) {
    // Two seconds, where Eventually in audiotesting.h allows ten; it also sleeps 5 ms between
    // polls instead of yielding.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A one-shot ends once the audio thread mixed it through.
bool PlaysThrough(audio::Buffer& buffer) {
    return WaitFor([&] {
        // Status starts at 1 so that a GetStatus that writes nothing counts as still playing; only
        // 0 ends the wait.
        uint32_t status = 1;
        buffer.GetStatus(&status);
        return status == 0;
    });
}

std::unique_ptr<audio::Buffer> SineBuffer(audio::Device& device, double hertz, uint32_t frames) {
    std::unique_ptr<audio::Buffer> buffer;
    // Four bytes a frame, two channels of 16 bits, so 4410 frames take 17640 bytes.
    EXPECT_EQ(device.CreateBuffer(kStereo, frames * 4, &buffer), audio::Result::kOk);
    if (!buffer) return nullptr;
    uint8_t* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, frames * 4, &data), audio::Result::kOk);
    auto* samples = reinterpret_cast<int16_t*>(data);
    for (uint32_t i = 0; i < frames; ++i) {
        // Amplitude 10000 at 44100 Hz, the same value on both channels. For 440 Hz, frame 25 gives
        // sin(2π·440·25/44100) = sin(1.567) ≈ 1, the 10000 that the disk test checks a quarter
        // period in.
        auto value = static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * hertz * i / 44100.0)));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    EXPECT_EQ(buffer->Unlock(), audio::Result::kOk);
    return buffer;
}

TEST(SdlDevice, OpensAndMixesUnderTheDummyDriver) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    audio::SdlDevice device;
    ASSERT_EQ(device.Initialize(), audio::Result::kOk);
    // A second Initialize on an initialized device must succeed as well.
    ASSERT_EQ(device.Initialize(), audio::Result::kOk);
    ASSERT_EQ(device.CreatePrimaryBuffer(), audio::Result::kOk);
    EXPECT_EQ(device.SetPrimaryFormat(audio::kOutputFormat), audio::Result::kOk);
    // At kOutputFormat the mixer works in blocks of 512 frames.
    EXPECT_EQ(device.GetMixer().BlockFrames(), 512u);
    auto buffer = SineBuffer(device, 440, 4410);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(false), audio::Result::kOk);
    EXPECT_TRUE(PlaysThrough(*buffer));
}

// SDL's audio thread rests while nothing plays instead of mixing silence
// every block; a play wakes it, and closing the device lets it go.
TEST(SdlDevice, TheAudioThreadRestsWhileNothingPlays) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    audio::SdlDevice device;
    ASSERT_EQ(device.Initialize(), audio::Result::kOk);
    ASSERT_EQ(device.CreatePrimaryBuffer(), audio::Result::kOk);
    audio::Mixer& mixer = device.GetMixer();
    // With no buffer played yet, the audio thread must come to rest.
    EXPECT_TRUE(WaitFor([&] { return mixer.IsResting(); }));
    auto buffer = SineBuffer(device, 440, 4410);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(false), audio::Result::kOk);
    EXPECT_TRUE(PlaysThrough(*buffer));
    // Once the one-shot has played through, the thread rests again.
    EXPECT_TRUE(WaitFor([&] { return mixer.IsResting(); }));
    buffer.reset();
}

TEST(SdlDevice, A440HertzToneLandsInTheDiskDriversFile) {
    TempFolder folder;
    std::string file = folder / "out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    const uint32_t frames = 22050;
    {
        audio::SdlDevice device;
        ASSERT_EQ(device.Initialize(), audio::Result::kOk);
        auto buffer = SineBuffer(device, 440, 44100);
        ASSERT_NE(buffer, nullptr);
        // A looping play issued before CreatePrimaryBuffer, so the tone is already playing when
        // the output opens.
        buffer->Play(true);
        ASSERT_EQ(device.CreatePrimaryBuffer(), audio::Result::kOk);
        // Room for the silence SDL may write before the output is unpaused.
        ASSERT_TRUE(WaitFor([&] {
            std::error_code error;
            // Waits for twice the checked half second, 2 · 22050 · 4 = 176400 bytes. A missing
            // file sets error and counts as not yet written.
            return std::filesystem::file_size(file, error) >= 2 * frames * 4 && !error;
        }));
    }
    std::vector<int16_t> left = Channel(Read16(folder.Read("out.raw")), 0);
    auto sounding = std::find_if(left.begin(), left.end(), [](int16_t sample) { return sample != 0; });
    ASSERT_NE(sounding, left.end());
    // sin(0) is 0, so the first nonzero sample is the tone's second frame and the tone starts one
    // frame earlier.
    size_t start = static_cast<size_t>(sounding - left.begin()) - 1;  // the tone starts at 0
    ASSERT_GE(left.size(), start + frames);
    int rising = 0;
    // Counts each step from a negative sample to a non-negative one over the half second.
    for (size_t i = start + 1; i < start + frames; ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) ++rising;
    }
    // Half a second of 440 Hz rises through zero 220 times.
    EXPECT_NEAR(rising, 220, 1);
    // 44100 / 440 / 4 ≈ 25.06 frames make a quarter period, where the sine peaks near 10000.
    EXPECT_NEAR(left[start + 25], 10000, 10);  // a quarter period in
}

}  // namespace
