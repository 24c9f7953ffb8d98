/*
 * Shared by every audio back end: the format checks and the creation of streaming buffers, each of
 * which is handed this device. Only the back ends open the output and report whether they are
 * initialised.
 */
#include "platform/audio/audiodevice.h"

#include "platform/audio/buffer.h"

namespace audio {

namespace {

const uint32_t kMinBufferBytes = 4;
const uint32_t kMaxBufferBytes = 0x0FFFFFFF;
const uint32_t kMaxSampleRate = 200000;

// Playable means 16-bit mono or stereo at 1 to 200,000 Hz.
bool IsPlayable(const Format& format) {
    return format.sampleRate > 0 && format.sampleRate <= kMaxSampleRate && format.channels >= 1 &&
           format.channels <= 2 && format.bitsPerSample == 16;
}

}  // namespace

Device::Device(uint32_t blockFrames) : mMixer(blockFrames) {}

Result Device::SetPrimaryFormat(const Format& format) const {
    if (!IsInitialized()) {
        return Result::kNotInitialized;
    }
    return format == kOutputFormat ? Result::kOk : Result::kUnsupportedFormat;
}

Result Device::CreateBuffer(const Format& format, uint32_t bytes, std::unique_ptr<Buffer>* buffer) {
    // Argument checks come before the initialisation check, so bad arguments give kInvalidParam
    // even before Initialize.
    if (!buffer || !IsPlayable(format) || bytes < kMinBufferBytes || bytes > kMaxBufferBytes) {
        return Result::kInvalidParam;
    }
    if (!IsInitialized()) {
        return Result::kNotInitialized;
    }
    *buffer = std::make_unique<Buffer>(*this, format, bytes);
    return Result::kOk;
}

// The base device ignores volume writes; a back end overrides it to record them.
void Device::VolumeWritten(const Buffer&, int32_t) {}

}  // namespace audio
