/*
 * Feeds a device buffer from spoolers for one playing sound. The buffer is split into two halves;
 * Refill, called by the manager's sweep, writes whichever half the play cursor has left and
 * returns false once the stream is done. When a source runs out, a queued spooler takes over in
 * the middle of a half, and the old data link moves to mFinishedData, which Update reports on the
 * main thread; the destructor reports the remaining links. Without a buffer (the manager not
 * started), the stream is timed on its clock against the source's duration. Each public method
 * takes the manager's recursive lock.
 */
#include "sound/soundstream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "sound/audioerror.h"
#include "sound/soundinstance.h"
#include "sound/soundmanager.h"
#include "sound/volume.h"

namespace {

const char kStreamModule[] = ".\\soundstream";
// Bounds on a buffer's size in bytes; BufferBytesFor clamps to them.
const uint32_t kMinBufferBytes = 4;
const uint32_t kMaxBufferBytes = 0x0FFFFFFF;
// Which half Refill last wrote is kept in mLastHalf, so each half is written once per turn.
const int kFirstHalf = 1;
const int kSecondHalf = 2;

// Device volume in hundredths of a decibel for a level of 0..1.
int32_t HundredthsDb(float level) {
    // Silence maps to the device minimum rather than to -5000.
    if (level == 0.0f) {
        return audio::kVolumeMin;
    }
    // Linear in level: 1 gives 0, 0.5 gives -2500 (-25 dB), and levels near 0 approach -5000.
    return static_cast<int32_t>(-(1.0f - level) * 5000.0f);
}

}  // namespace

std::shared_ptr<TSoundStream> TSoundStream::Create(TSoundManager* manager, TStreamSpooler* spooler, bool loop,
                                                   int group, const std::weak_ptr<TStreamNotify>& data) {
    if (!manager || !spooler) {
        return nullptr;
    }
    std::shared_ptr<TSoundStream> stream(new TSoundStream(manager, spooler, loop, group, data));
    // The live list owns the stream from here on; the returned pointer is one more reference.
    manager->AddStream(stream);
    return stream;
}

TSoundStream::TSoundStream(TSoundManager* manager, TStreamSpooler* spooler, bool loop, int group,
                           const std::weak_ptr<TStreamNotify>& data)
    : mManager(manager), mCurrentSpooler(spooler), mCurrentData(data), mGroup(group), mLoop(loop) {}

TSoundStream::~TSoundStream() {
    // The current spooler goes before the notices and the buffer stops last; the instance's link
    // is cleared only while it still points at this stream.
    TSoundLock lock(*mManager);
    mCurrentSpooler.reset();
    NotifyDone();
    mNextSpooler.reset();
    if (auto instance = mInstance.lock(); instance && instance->GetStream() == this) {
        instance->SetStream(nullptr);
    }
    if (mBuffer) {
        Check(mBuffer->Stop(), 83);
    }
}

bool TSoundStream::Check(audio::Result result, int line) {
    if (audio::Succeeded(result)) {
        return true;
    }
    LogAudioError(result, kStreamModule, line);
    return false;
}

void TSoundStream::SetInstance(const std::weak_ptr<TSoundInstance>& instance) {
    TSoundLock lock(*mManager);
    mInstance = instance;
}

std::shared_ptr<TSoundInstance> TSoundStream::GetInstance() const {
    TSoundLock lock(*mManager);
    return mInstance.lock();
}

uint32_t TSoundStream::BufferBytesFor(uint64_t bytesPerSecond, float seconds) {
    double exact = static_cast<double>(bytesPerSecond) * seconds;
    // Zero, negative or NaN sizes give the minimum.
    if (!(exact > 0.0)) {
        return kMinBufferBytes;
    }
    if (exact >= static_cast<double>(kMaxBufferBytes)) {
        return kMaxBufferBytes;
    }
    // Rounded to the nearest byte, then up to a multiple of 8: 11025 Hz mono 16-bit for 0.1 s is
    // 2205 bytes, giving 2208.
    uint64_t bytes = (static_cast<uint64_t>(std::llround(exact)) + 7) & ~uint64_t{7};
    // An exact size below 0.5 rounds to 0 and also gets the minimum.
    if (bytes == 0) {
        return kMinBufferBytes;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, kMaxBufferBytes));
}

bool TSoundStream::CreateBuffer(int sampleRate, int channels, int bits, float seconds) {
    TSoundLock lock(*mManager);
    // Without a started manager the stream stays bufferless, and Refill times it by its clock.
    if (!mManager->IsStarted()) {
        return false;
    }
    // A rate, channel count or sample size that gives no bytes per second
    // would divide by zero below, and the mixer plays only mono and stereo.
    bool playable = sampleRate > 0 && channels >= 1 && channels <= 2 && bits > 0;
    // 44100 Hz stereo 16-bit gives 176400 bytes per second.
    uint64_t bytesPerSecond = playable ? uint64_t(sampleRate) * (uint64_t(channels) * uint64_t(bits) / 8) : 0;
    if (bytesPerSecond == 0) {
        Check(audio::Result::kInvalidParam, 232);
        return false;
    }
    audio::Format format{uint32_t(sampleRate), uint32_t(channels), uint32_t(bits)};
    uint32_t bytes = BufferBytesFor(bytesPerSecond, seconds);
    std::unique_ptr<audio::Buffer> buffer;
    if (!Check(mManager->GetDevice().CreateBuffer(format, bytes, &buffer), 232)) {
        return false;
    }
    // Nothing waits on these positions: the worker thread polls the cursors.
    if (!Check(buffer->SetNotifyPositions({0, bytes / 2}), 258)) {
        return false;
    }
    mBuffer = std::move(buffer);
    mBufferBytes = bytes;
    // Measured from the rounded size: 352800 bytes at 176400 bytes per second is exactly 2.0 s,
    // which TSound::Play compares with the duration.
    mBufferSeconds = static_cast<float>(bytes / static_cast<double>(bytesPerSecond));
    // The tail starts as a whole buffer and is counted down only after the source runs out.
    mTailBytes = bytes;
    mExhausted = false;
    mBufferReady = true;
    // The first half is filled before playback starts.
    Refill(true);
    return true;
}

void TSoundStream::Play(bool once) {
    TSoundLock lock(*mManager);
    // Never cleared here: resuming from a pause calls Play again with the current flag.
    if (once) {
        mPlayOnce = true;
    }
    if (mBufferReady) {
        StartBuffer();
    }
    // The clock restarts on every Play, including the resume of a buffered stream; a bufferless
    // stream resumes its clock instead.
    mClock.Reset();
    mClock.Start();
}

void TSoundStream::StartBuffer() {
    SetVolume(mManager->GetGroupVolume(mGroup));
    // While the application is inactive the stream waits, marked as paused by focus so that
    // SetFocusPaused(false) starts it.
    if (!mManager->IsActive()) {
        mPaused = true;
        mPausedByFocus = true;
        return;
    }
    Check(mBuffer->Play(!mPlayOnce), mPlayOnce ? 558 : 560);
}

void TSoundStream::SetPaused(bool pause) {
    TSoundLock lock(*mManager);
    if (pause) {
        mPaused = true;
        // A pause by the game clears the focus mark, so regaining focus does not resume it.
        mPausedByFocus = false;
        mClock.Pause();
        if (mBufferReady) {
            Check(mBuffer->Stop(), 476);
        }
        return;
    }
    mPaused = false;
    if (mBufferReady) {
        Play(mPlayOnce);
    } else {
        mClock.Start();
    }
}

void TSoundStream::SetFocusPaused(bool pause) {
    TSoundLock lock(*mManager);
    // A stream that is already paused is left alone, so the game's pauses survive focus changes.
    if (pause && !mPaused) {
        SetPaused(true);
        // Set after SetPaused, which clears it.
        mPausedByFocus = true;
    } else if (!pause && mPausedByFocus) {
        mPausedByFocus = false;
        SetPaused(false);
    }
}

void TSoundStream::SetVolume(float level) {
    TSoundLock lock(*mManager);
    if (!mBufferReady) {
        return;
    }
    uint32_t status = 0;
    // A lost buffer is restored before its volume is set.
    if (Check(mBuffer->GetStatus(&status), 631) && (status & audio::kStatusLost)) {
        Check(mBuffer->Restore(), 635);
    }
    Check(mBuffer->SetVolume(HundredthsDb(ClampVolume(level))), 637);
}

// Returns false once the stream is done, so that the sweep retires or removes it; a failure to
// read the cursors counts as still playing.
bool TSoundStream::Refill(bool initial) {
    TSoundLock lock(*mManager);
    if (!mBufferReady) {
        return RefillBufferless();
    }
    uint32_t play = 0;
    uint32_t write = 0;
    if (!Check(mBuffer->GetCursors(&play, &write), 345)) {
        return true;
    }
    uint32_t half = mBufferBytes / 2;
    int target;
    if (initial) {
        target = kFirstHalf;
    } else if (write < half) {
        target = kSecondHalf;
    } else if (play > half) {
        target = kFirstHalf;
    } else {
        return true;  // the cursors straddle the middle
    }
    // This half was already written this turn; a play-once buffer is done once its play cursor no
    // longer trails the write cursor.
    if (target == mLastHalf) {
        return !(mPlayOnce && play >= write);
    }
    mLastHalf = target;
    if (mExhausted) {
        // After the source runs out, each turn counts off one half: a full 352800-byte tail
        // reaches 0 after two turns and the stream stops, unless a sound is queued.
        mTailBytes -= half;
        if (mTailBytes < 1 && !mNextSpooler) {
            Check(mBuffer->Stop(), 391);
            mCurrentSpooler.reset();
            return false;
        }
    }
    // A failed lock of the buffer makes Refill return false, ending the stream.
    return WriteHalf(target == kFirstHalf ? 0 : half, half);
}

bool TSoundStream::WriteHalf(uint32_t offset, uint32_t bytes) {
    uint8_t* data = nullptr;
    if (!Check(mBuffer->Lock(offset, bytes, &data), 408)) {
        return false;
    }
    uint32_t written = 0;
    // A short or failed read marks the source as exhausted.
    mExhausted = !ReadCurrent(bytes, data, &written);
    if (mExhausted && mNextSpooler) {
        MoveOnToNext();
        if (written < bytes) {
            // The rest of the same half comes from the start of the next source, so the two join
            // without a gap.
            mCurrentSpooler->Rewind();
            uint32_t rest = 0;
            mExhausted = !mCurrentSpooler->Read(bytes - written, data + written, &rest, mLoop);
        }
    }
    Check(mBuffer->Unlock(), 438);
    return true;
}

bool TSoundStream::ReadCurrent(uint32_t bytes, uint8_t* destination, uint32_t* written) {
    // With no source, the half is written as silence and counts as exhausted.
    if (!mCurrentSpooler) {
        std::memset(destination, 0, bytes);
        *written = 0;
        return false;
    }
    return mCurrentSpooler->Read(bytes, destination, written, mLoop);
}

bool TSoundStream::RefillBufferless() {
    // The source still plays while its duration in seconds is at least the clock's elapsed time: a
    // 3.0 s source is over once the clock passes 3000. Without a source, Refill never reports the
    // stream done.
    if (!mCurrentSpooler || mCurrentSpooler->GetDuration() >= mClock.GetTime() / 1000.0) {
        return true;
    }
    if (!mNextSpooler) {
        return false;
    }
    MoveOnToNext();
    // The clock times the new source from zero.
    mClock.Reset();
    mClock.Start();
    return true;
}

void TSoundStream::MoveOnToNext() {
    mCurrentSpooler = std::move(mNextSpooler);
    mExhausted = false;
    // The tail counts what plays after the end of the source now playing.
    mTailBytes = mBufferBytes;
    // The data that has just finished is kept for Update to take and report on the main thread.
    mFinishedData = mCurrentData;
    if (auto instance = mInstance.lock()) {
        instance->MoveToQueuedSound(this);
    }
    mCurrentData = mNextData;
    mNextData.reset();
}

bool TSoundStream::QueueNext(const std::weak_ptr<TStreamNotify>& data, TStreamSpooler* spooler) {
    TSoundLock lock(*mManager);
    // Refused once the buffered source has run out and its tail has fully played.
    if (!spooler || (mBufferReady && mExhausted && mTailBytes < 1)) {
        return false;
    }
    mNextData = data;
    mNextSpooler.reset(spooler);
    // A buffer that plays once stops at its end, before the following sound.
    if (mPlayOnce && mBufferReady) {
        // Switched to looping so that Refill keeps turning halves into the following sound.
        mPlayOnce = false;
        if (!mPaused) {
            Check(mBuffer->Play(true), 560);
        }
    }
    return true;
}

void TSoundStream::Finish(bool retire) {
    // The lock holds the manager through this reference, so releasing it needs nothing from this
    // stream, which removing may destroy.
    TSoundManager& manager = *mManager;
    TSoundLock lock(manager);
    if (mBufferReady) {
        Check(mBuffer->Stop(), 583);
    }
    // A queued sound is dropped so that nothing follows the stop.
    mNextSpooler.reset();
    mNextData.reset();
    // Removing may destroy this stream: nothing touches it afterwards.
    if (retire) {
        manager.RetireStream(this);
    } else {
        manager.RemoveStream(this);
    }
}

std::weak_ptr<TStreamNotify> TSoundStream::TakeFinishedData() {
    TSoundLock lock(*mManager);
    // Exchanged with an empty link, so each finished data is reported once.
    return std::exchange(mFinishedData, {});
}

std::shared_ptr<TStreamNotify> TSoundStream::GetCurrentData() const {
    TSoundLock lock(*mManager);
    return mCurrentData.lock();
}

void TSoundStream::NotifyDone() {
    // Each data is told once, even when it is linked more than once.
    std::vector<std::shared_ptr<TStreamNotify>> notices;
    // The finished, current and next links are each emptied, so a second call tells nothing.
    for (std::weak_ptr<TStreamNotify>* link : {&mFinishedData, &mCurrentData, &mNextData}) {
        std::shared_ptr<TStreamNotify> data = std::exchange(*link, {}).lock();
        if (data && std::find(notices.begin(), notices.end(), data) == notices.end()) {
            notices.push_back(std::move(data));
        }
    }
    for (const auto& data : notices) {
        data->OnStreamDone(this);
    }
}
