/*
 * Checks that TMemSpooler reads the same PCM from a TSoundData whether the data was decoded whole
 * into memory or kept as a stream. The fixture writes each generated Ogg under a new test path and
 * loads it. Each test then calls Read with fixed byte counts and compares the 16-bit words against
 * DecodeOgg of the same bytes. The cases are the end of the data and the silence after it, loops
 * that wrap inside one read, very short sounds, data with no samples or already released, separate
 * positions on one shared stream, and seeking.
 */
#include "sound/memspooler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/files/file.h"
#include "sound/sounddata.h"
#include "tests/sound/soundtesting.h"

namespace {

class MemSpoolerTest : public SoundAssetTest {
protected:
    // The path takes the fixture's current file count, so several data objects in one test get
    // distinct names. A failed Load records a test failure but still returns the unloaded data
    // object.
    std::shared_ptr<TSoundData> Data(const std::string& bytes, bool streamed) {
        std::string name = "spool/" + std::to_string(mFiles.size()) + ".ogg";
        AddFile(name, bytes);
        auto data = std::make_shared<TSoundData>();
        EXPECT_TRUE(data->Load(FileOpen(name.c_str(), kFileReadBinary), streamed));
        return data;
    }

    struct Result {
        std::vector<int16_t> samples;
        uint32_t written;
        bool more;
    };

    // The buffer is pre-filled with 0xEE and the count with 12345. A read that leaves bytes
    // unwritten, or never sets the count, then fails the comparison with zeros or with the
    // expected count. Bytes are viewed as int16_t, so an odd byte count drops its last byte.
    static Result Read(TMemSpooler& spooler, uint32_t bytes, bool loop) {
        std::vector<uint8_t> out(bytes, 0xEE);
        uint32_t written = 12345;
        bool more = spooler.Read(bytes, out.data(), &written, loop);
        const auto* words = reinterpret_cast<const int16_t*>(out.data());
        return {std::vector<int16_t>(words, words + bytes / 2), written, more};
    }

    // The samples repeated to `count`.
    static std::vector<int16_t> Tiled(const std::vector<int16_t>& samples, size_t count) {
        // Appends whole copies and trims the last one with min, so the result has exactly count
        // entries; for example, samples a,b,c tiled to 7 give a,b,c,a,b,c,a.
        std::vector<int16_t> tiled;
        while (tiled.size() < count) {
            tiled.insert(tiled.end(), samples.begin(), samples.begin() + std::min(samples.size(), count - tiled.size()));
        }
        return tiled;
    }

    // Copies count samples starting at index from; callers keep from + count within the vector.
    static std::vector<int16_t> Slice(const std::vector<int16_t>& samples, size_t from, size_t count) {
        return std::vector<int16_t>(samples.begin() + from, samples.begin() + from + count);
    }
};

TEST_F(MemSpoolerTest, ReadsToTheEndThenSilence) {
    // 10,000 stereo frames are 20,000 samples, or 40,000 bytes. The first 24,000-byte read takes
    // 12,000 samples and reports more. The second asks for 24,000 bytes but finds only 16,000
    // left, so it writes 8,000 samples, reports no more and zero-fills the remaining 4,000.
    std::string sound = MakeOgg(44100, 2, 10000);
    std::vector<int16_t> expected = DecodeOgg(sound);
    ASSERT_EQ(expected.size(), 20000u);
    for (bool streamed : {false, true}) {
        auto data = Data(sound, streamed);
        TMemSpooler spooler(data);
        Result first = Read(spooler, 24000, false);
        EXPECT_TRUE(first.more) << streamed;
        EXPECT_EQ(first.written, 24000u);
        EXPECT_EQ(first.samples, Slice(expected, 0, 12000));
        Result second = Read(spooler, 24000, false);
        EXPECT_FALSE(second.more) << streamed;
        EXPECT_EQ(second.written, 16000u);
        EXPECT_EQ(Slice(second.samples, 0, 8000), Slice(expected, 12000, 8000));
        EXPECT_EQ(Slice(second.samples, 8000, 4000), std::vector<int16_t>(4000, 0));
    }
}

TEST_F(MemSpoolerTest, LoopingWrapsInsideARead) {
    // 3,000 stereo frames make a 12,000-byte loop, so each 17,640-byte read ends at a different
    // point inside the loop.
    std::string sound = MakeOgg(44100, 2, 3000, OggWave::kRamp);
    std::vector<int16_t> expected = DecodeOgg(sound);
    for (bool streamed : {false, true}) {
        auto data = Data(sound, streamed);
        TMemSpooler spooler(data);
        std::vector<int16_t> played;
        for (int i = 0; i < 4; ++i) {
            Result half = Read(spooler, 17640, true);  // 4,410 frames: one and a half loops
            EXPECT_TRUE(half.more);
            EXPECT_EQ(half.written, 17640u);
            played.insert(played.end(), half.samples.begin(), half.samples.end());
        }
        // Tiling the decoded loop to the played length means every wrap must restart at sample
        // zero, with no gap and no repeated sample.
        EXPECT_EQ(played, Tiled(expected, played.size())) << streamed;
    }
}

TEST_F(MemSpoolerTest, TinySoundsLoopThroughAWholeHalf) {
    // A 176,400-byte read is 44,100 stereo frames, so a 1-frame sound wraps 44,100 times inside
    // it. The 1,000-byte read is 250 frames, exactly one loop of the longest case.
    for (uint32_t frames : {1u, 3u, 250u}) {
        std::string sound = MakeOgg(44100, 2, frames, OggWave::kRamp);
        std::vector<int16_t> expected = DecodeOgg(sound);
        ASSERT_EQ(expected.size(), frames * 2);
        for (bool streamed : {false, true}) {
            auto data = Data(sound, streamed);
            TMemSpooler spooler(data);
            std::vector<int16_t> played;
            for (uint32_t bytes : {176400u, 1000u, 176400u}) {
                Result half = Read(spooler, bytes, true);
                EXPECT_TRUE(half.more);
                EXPECT_EQ(half.written, bytes);
                played.insert(played.end(), half.samples.begin(), half.samples.end());
            }
            EXPECT_EQ(played, Tiled(expected, played.size())) << frames << " " << streamed;
        }
    }
}

TEST_F(MemSpoolerTest, ALoopThatEndsExactlyOnAReadGoesOn) {
    // Mono 2,000 frames are 4,000 bytes, so each read ends exactly on the loop end. The next read
    // must still report more and begin again at the first sample.
    std::string sound = MakeOgg(44100, 1, 2000);
    std::vector<int16_t> expected = DecodeOgg(sound);
    for (bool streamed : {false, true}) {
        auto data = Data(sound, streamed);
        TMemSpooler spooler(data);
        for (int i = 0; i < 3; ++i) {
            Result whole = Read(spooler, 4000, true);
            EXPECT_TRUE(whole.more) << streamed << " " << i;
            EXPECT_EQ(whole.samples, expected) << streamed << " " << i;
        }
    }
}

// The three cases are data that was never loaded, and a zero-frame file loaded in memory and
// streamed. Even when looping, a read must overwrite the 0xEE fill with 88,200 zero samples,
// report zero bytes written and return false.
TEST_F(MemSpoolerTest, DataWithoutSamplesGivesSilenceEvenWhenLooping) {
    auto failed = std::make_shared<TSoundData>();
    auto noSamples = Data(MakeOgg(44100, 2, 0), false);
    auto noSamplesStreamed = Data(MakeOgg(44100, 2, 0), true);
    for (const auto& data : {failed, noSamples, noSamplesStreamed}) {
        TMemSpooler spooler(data);
        for (bool loop : {false, true}) {
            Result half = Read(spooler, 176400, loop);
            EXPECT_FALSE(half.more);
            EXPECT_EQ(half.written, 0u);
            EXPECT_EQ(half.samples, std::vector<int16_t>(88200, 0));
        }
    }
}

TEST_F(MemSpoolerTest, DataGoneGivesSilenceAndADurationOfZero) {
    // 22,050 mono frames at 22,050 Hz last 1.0 s. Data() keeps no copy, so after reset the test
    // expects the spooler to see the data as gone: silence, nothing written and a duration of
    // zero.
    auto data = Data(MakeOgg(22050, 1, 22050), false);
    TMemSpooler spooler(data);
    EXPECT_DOUBLE_EQ(spooler.GetDuration(), 1.0);
    data.reset();
    Result half = Read(spooler, 100, true);
    EXPECT_FALSE(half.more);
    EXPECT_EQ(half.written, 0u);
    EXPECT_EQ(half.samples, std::vector<int16_t>(50, 0));
    EXPECT_EQ(spooler.GetDuration(), 0.0);
}

TEST_F(MemSpoolerTest, SpoolersOfOneStreamKeepTheirOwnPositions) {
    // kHalf is 44,100 bytes, that is 22,050 samples. Interleaving the reads shows that the second
    // spooler starts at sample 0 even after the first has advanced, and that the first then goes
    // on from sample 44,100.
    std::string sound = MakeOgg(44100, 2, 44100 * 3);
    std::vector<int16_t> expected = DecodeOgg(sound);
    auto data = Data(sound, true);
    TMemSpooler first(data);
    TMemSpooler second(data);
    const uint32_t kHalf = 44100;  // a quarter second of stereo
    EXPECT_EQ(Read(first, kHalf, false).samples, Slice(expected, 0, kHalf / 2));
    EXPECT_EQ(Read(first, kHalf, false).samples, Slice(expected, kHalf / 2, kHalf / 2));
    EXPECT_EQ(Read(second, kHalf, false).samples, Slice(expected, 0, kHalf / 2));
    EXPECT_EQ(Read(first, kHalf, false).samples, Slice(expected, kHalf, kHalf / 2));
    EXPECT_EQ(Read(second, kHalf, false).samples, Slice(expected, kHalf / 2, kHalf / 2));
}

TEST_F(MemSpoolerTest, SeekAndRewind) {
    // One second of stereo at 22,050 Hz; Seek(0.5) lands on frame 11,025, sample index 22,050. A
    // 400-byte read is 200 samples. Seeking to -3.0 right after 0.25 shows that a negative time
    // moves to the start rather than keeping the earlier position.
    std::string sound = MakeOgg(22050, 2, 22050);
    std::vector<int16_t> expected = DecodeOgg(sound);
    for (bool streamed : {false, true}) {
        auto data = Data(sound, streamed);
        TMemSpooler spooler(data);
        spooler.Seek(0.5);
        EXPECT_EQ(Read(spooler, 400, false).samples, Slice(expected, 22050, 200)) << streamed;
        spooler.Rewind();
        EXPECT_EQ(Read(spooler, 400, false).samples, Slice(expected, 0, 200)) << streamed;
        spooler.Seek(0.25);
        spooler.Seek(-3.0);  // before the start: the start
        EXPECT_EQ(Read(spooler, 400, false).samples, Slice(expected, 0, 200)) << streamed;
    }
}

TEST_F(MemSpoolerTest, DecodedSoundSeeksStayInside) {
    std::string sound = MakeOgg(22050, 2, 22050);
    std::vector<int16_t> expected = DecodeOgg(sound);
    auto data = Data(sound, false);
    TMemSpooler spooler(data);
    // Negative, NaN and zero times all read from the start. 1e300 seconds lands past the end, so
    // the next read writes nothing and reports no more.
    for (double seconds : {-1.0, double(NAN), 0.0}) {
        spooler.Seek(seconds);
        EXPECT_EQ(Read(spooler, 400, false).samples, Slice(expected, 0, 200)) << seconds;
    }
    spooler.Seek(1e300);
    Result past = Read(spooler, 400, false);
    EXPECT_FALSE(past.more);
    EXPECT_EQ(past.written, 0u);
}

}  // namespace
