/*
 * A streaming buffer owns one voice, which is in the device's mixer for the buffer's whole life.
 * Each operation that touches the voice or the buffer's volume and notify state takes the mixer
 * lock, so the mixing thread never sees half a change. Lock hands out a staging copy of a byte
 * range and Unlock copies it back under the lock in one step. After the device loses its buffers,
 * Lock, Unlock and Play fail with kBufferLost until Restore clears the voice to silence.
 */
#include "platform/audio/buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/audio/audiodevice.h"
#include "platform/audio/voicemixer.h"

namespace audio {

Buffer::Buffer(Device& device, const Format& format, uint32_t bytes)
    : mDevice(device), mMixer(device.GetMixer()), mFormat(format), mSize(bytes), mVoice(format, bytes) {
    // Add does not lock by itself, so the lock is taken here.
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    mMixer.Add(&mVoice);
}

Buffer::~Buffer() {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    // Leaving the mixer before the voice is destroyed keeps the mixing thread from reading freed
    // memory.
    mMixer.Remove(&mVoice);
}

Result Buffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** data) {
    // Comparing with mSize - offset avoids overflow: for 100 bytes, offset 90 and 20 bytes give 20
    // > 10 and are refused. A second Lock before Unlock is refused as well.
    if (!data || mLocked || bytes == 0 || offset > mSize || bytes > mSize - offset) {
        return Result::kInvalidParam;
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    if (mVoice.lost) {
        return Result::kBufferLost;
    }
    const uint8_t* memory = reinterpret_cast<const uint8_t*>(mVoice.samples.data());
    // The caller writes into the copy, so mixing goes on from the old samples until Unlock.
    mStaging.assign(memory + offset, memory + offset + bytes);
    mLockOffset = offset;
    mLocked = true;
    *data = mStaging.data();
    return Result::kOk;
}

Result Buffer::Unlock() {
    if (!mLocked) {
        return Result::kNotLocked;
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    // The lock ends even for a lost buffer, whose staged bytes are then dropped.
    mLocked = false;
    if (mVoice.lost) {
        return Result::kBufferLost;
    }
    uint8_t* memory = reinterpret_cast<uint8_t*>(mVoice.samples.data());
    std::memcpy(memory + mLockOffset, mStaging.data(), mStaging.size());
    return Result::kOk;
}

Result Buffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    if (mVoice.lost) {
        return Result::kBufferLost;
    }
    mVoice.playing = true;
    mVoice.looping = looping;
    // Playing is set under the lock before the wake, so a resting mixing thread sees the voice
    // when it checks.
    mMixer.VoiceStarted();
    return Result::kOk;
}

Result Buffer::Stop() {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    mVoice.playing = false;
    return Result::kOk;
}

Result Buffer::GetCursors(uint32_t* play, uint32_t* write) const {
    if (!play || !write) {
        return Result::kInvalidParam;
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    uint32_t blockAlign = mFormat.BlockAlign();
    // For stereo 16-bit (4 bytes a frame), play frame 100 and 512 frames ahead give 400 and 2448;
    // in a 600-frame buffer (2400 bytes) the write cursor is 48 when looping, 2400 otherwise.
    uint64_t playByte = static_cast<uint64_t>(mVoice.PlayFrame()) * blockAlign;
    uint64_t writeByte = playByte + static_cast<uint64_t>(mVoice.FramesAhead(mMixer.BlockFrames())) * blockAlign;
    // A looping buffer's next block wraps to its start; a one-shot's ends at its end.
    uint64_t end = static_cast<uint64_t>(mVoice.frames) * blockAlign;
    *play = static_cast<uint32_t>(playByte);
    *write = static_cast<uint32_t>(mVoice.looping ? writeByte % end : std::min(writeByte, end));
    return Result::kOk;
}

Result Buffer::SetVolume(int32_t hundredthsDb) {
    if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax) {
        return Result::kInvalidParam;
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    mVolume = hundredthsDb;
    mVoice.gain = Voice::GainFor(hundredthsDb);
    // The device hears of the volume while the lock is still held.
    mDevice.VolumeWritten(*this, hundredthsDb);
    return Result::kOk;
}

int32_t Buffer::GetVolume() const {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    return mVolume;
}

Result Buffer::GetStatus(uint32_t* status) const {
    if (!status) {
        return Result::kInvalidParam;
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    *status = (mVoice.playing ? kStatusPlaying : 0) | (mVoice.lost ? kStatusLost : 0) |
              (mVoice.playing && mVoice.looping ? kStatusLooping : 0);
    return Result::kOk;
}

Result Buffer::Restore() {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    if (mVoice.lost) {
        // The old sound is not brought back: a restored buffer is silent until it is filled again.
        // A buffer that was not lost is left as it is.
        std::fill(mVoice.samples.begin(), mVoice.samples.end(), 0);
        mVoice.lost = false;
    }
    return Result::kOk;
}

Result Buffer::SetNotifyPositions(const std::vector<uint32_t>& offsets) {
    for (uint32_t offset : offsets) {
        // One offset outside the buffer refuses the whole list and keeps the old one; an empty
        // list clears them.
        if (offset >= mSize) {
            return Result::kInvalidParam;
        }
    }
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    mNotifyPositions = offsets;
    return Result::kOk;
}

std::vector<uint32_t> Buffer::GetNotifyPositions() const {
    std::lock_guard<std::mutex> lock(mMixer.Lock());
    return mNotifyPositions;
}

}  // namespace audio
