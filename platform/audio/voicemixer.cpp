/*
 * Keeps pointers to voices that their buffers own and mixes the playing ones block by block under
 * one mutex, which buffers also take. Mix sums into 32-bit samples and saturates once at the end.
 * WaitForVoice parks the mixing thread while nothing plays; a voice starting or Release wakes it,
 * and once Release has run, later waits return at once.
 */
#include "platform/audio/voicemixer.h"

#include <algorithm>

#include "platform/audio/voice.h"

namespace audio {

Mixer::Mixer(uint32_t blockFrames) : mBlockFrames(blockFrames) {}

void Mixer::SetBlockFrames(uint32_t frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    mBlockFrames = frames;
}

void Mixer::Add(Voice* voice) {
    // No lock here: callers hold Lock() around Add and Remove.
    mVoices.push_back(voice);
}

void Mixer::Remove(Voice* voice) {
    // Removes every entry of the voice, duplicates included.
    mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), voice), mVoices.end());
}

void Mixer::LoseAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Voice* voice : mVoices) {
        voice->lost = true;
        voice->playing = false;
    }
}

bool Mixer::AnyPlaying() const {
    return std::any_of(mVoices.begin(), mVoices.end(), [](const Voice* voice) { return voice->playing; });
}

void Mixer::WaitForVoice() {
    std::unique_lock<std::mutex> lock(mMutex);
    mResting = true;
    // The check runs under the lock, and voices start under the same lock, so a start is never
    // missed between the check and the wait.
    mWake.wait(lock, [this] { return mReleased || AnyPlaying(); });
    mResting = false;
}

void Mixer::Release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleased = true;
    mWake.notify_all();
}

bool Mixer::IsResting() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mResting;
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Two 32-bit sums per frame, one for each stereo channel.
    mAccumulator.assign(static_cast<size_t>(frames) * 2, 0);
    for (Voice* voice : mVoices) {
        voice->MixInto(mAccumulator.data(), frames);
    }
    for (size_t i = 0; i < mAccumulator.size(); ++i) {
        // Two voices at 30000 sum to 60000 and come out as 32767.
        out[i] = static_cast<int16_t>(std::clamp(mAccumulator[i], -32768, 32767));
    }
}

}  // namespace audio
