#include "platform/audio/sdldevice.h"

#include <SDL.h>

namespace audio {

namespace {

const uint16_t kBlockFrames = 512;

}  // namespace

SdlDevice::SdlDevice() : Device(kBlockFrames) {}

SdlDevice::~SdlDevice() {
    // Closing waits for the audio thread, so the mixer is idle before it goes;
    // a thread resting for a voice is let go first.
    if (mOutput != 0) {
        GetMixer().Release();
        SDL_CloseAudioDevice(mOutput);
    }
    if (mInitialized) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Result SdlDevice::Initialize() {
    if (!mInitialized) {
        mInitialized = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return mInitialized ? Result::kOk : Result::kNoDriver;
}

Result SdlDevice::CreatePrimaryBuffer() {
    if (!mInitialized) {
        return Result::kNotInitialized;
    }
    if (mOutput != 0) {
        return Result::kOk;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kOutputFormat.sampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(kOutputFormat.channels);
    wanted.samples = kBlockFrames;
    wanted.callback = MixCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts if the hardware runs otherwise.
    mOutput = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (mOutput == 0) {
        return Result::kNoDevice;
    }
    GetMixer().SetBlockFrames(obtained.samples);
    SDL_PauseAudioDevice(mOutput, 0);
    return Result::kOk;
}

void SdlDevice::MixCallback(void* device, uint8_t* stream, int length) {
    uint32_t frames = static_cast<uint32_t>(length) / kOutputFormat.BlockAlign();
    Mixer& mixer = static_cast<SdlDevice*>(device)->GetMixer();
    // SDL would call again every block with nothing to play: the thread
    // rests until a voice starts. What the output played last was the
    // voices' end and silence, so the pause is silent, and the block mixed
    // once woken starts with the new voice.
    mixer.WaitForVoice();
    mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace audio
