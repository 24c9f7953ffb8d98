/*
 * Plays effects, music and voice lines through VSound wrappers, each holding an engine sound, its
 * playing instance and a completion callback. One manager lives in a file-scope pointer that
 * Create sets and Release clears; its constructor registers a repeating update task with the
 * platform. Every played sound goes into mSounds, while voice lines wait in mVOQueue and are
 * started one at a time. Each update clears a finished current line, starts the next one, and
 * stops and drops sounds marked done, whether by their callback, a finished fade-out or a replaced
 * music track. Fades run as their own platform tasks that step an instance's volume.
 */
#include "game/audio/gamesoundmanager.h"

#include <algorithm>
#include <vector>

#include "runtime/platform.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "foundation/settings/prefs.h"
#include "game/saves/playerstore.h"
#include "game/scripting/mainscript.h"
#include "game/audio/soundfunctions.h"
#include "sound/sound.h"
#include "sound/soundinstance.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"

namespace {

VSoundManager* gSoundManager = nullptr;

const int32_t kTickMs = 16;
const int32_t kFadeMs = 1000;

}  // namespace

// The callback holds only a weak reference, so it never keeps its VSound alive; once that sound is
// gone, a late completion does nothing.
void VSoundCallBack::OnDone(const std::shared_ptr<TSoundInstance>&, const std::shared_ptr<TSound>&) {
    if (std::shared_ptr<VSound> sound = mSound.lock()) {
        sound->SetDone(true);
    }
}

std::shared_ptr<VSound> VSound::Create(const std::shared_ptr<TSound>& sound,
                                       std::unique_ptr<VSoundCallBack> callback) {
    // The wrapper is made first so the callback can be given a pointer to it; callback must not be
    // empty, which Track makes sure of.
    std::shared_ptr<VSound> made(new VSound(sound));
    callback->SetSound(made);
    made->SetCallback(std::move(callback));
    return made;
}

VSound::~VSound() {
    // The callback is unhooked before stopping, so the instance cannot call back into a wrapper
    // that is being destroyed.
    if (mInstance) {
        mInstance->SetCallBack(nullptr, nullptr);
        mInstance->Stop();
    }
}

void VSound::Play(bool loop) {
    mInstance = mSound->Play(loop);
    // A sound that fails to start is marked done at once, so the next update drops it.
    if (!mInstance) {
        mDone = true;
        return;
    }
    mInstance->SetCallBack(mCallback.get(), nullptr);
}

bool VSound::Stop() {
    return mSound->Stop(mInstance);
}

void VSound::Pause(bool pause) {
    TSoundStream* stream = mInstance ? mInstance->GetStream() : nullptr;
    if (stream) {
        stream->SetPaused(pause);
    }
}

int VSound::GetGroup() const {
    return mInstance ? mInstance->GetGroup() : 0;
}

void VSound::SetCallback(std::unique_ptr<TSoundCallBack> callback) {
    mCallback = std::move(callback);
}

VSoundFade::VSoundFade(const std::shared_ptr<VSound>& sound, bool fadeIn, int32_t duration)
    : mSound(sound), mFadeIn(fadeIn), mDuration(std::max(duration, 1)) {
    mFadeClock.Start();
    const std::shared_ptr<TSoundInstance>& instance = mSound->GetInstance();
    TSoundManager* engine = GetSoundManager();
    if (instance && engine) {
        // Without an instance or an engine, the start level stays at its initial value and the
        // volume is left unchanged.
        mStartLevel = engine->GetGroupVolume(instance->GetGroup());
        if (mFadeIn) {
            instance->SetVolume(0.0f);
        }
    }
    Start(kTickMs, true, true, false);
}

bool VSoundFade::Animate() {
    if (!mSound || !mSound->GetInstance() || mSound->IsDone()) {
        return false;
    }
    int32_t now = mFadeClock.GetTime();
    // Progress is counted from the first tick, not from construction.
    if (!mStartRead) {
        mStartTime = now;
        mStartRead = true;
    }
    // With a duration of 1000 ms and 250 ms gone, t is 0.25: from a start level of 0.8, a fade-in
    // sets 0.2 and a fade-out sets 0.6.
    float t = std::min(static_cast<float>(now - mStartTime) / static_cast<float>(mDuration), 1.0f);
    float level = mFadeIn ? t * mStartLevel : mStartLevel - t * mStartLevel;
    mSound->GetInstance()->SetVolume(level);
    // Only a fade-out ends its sound; the next manager update then stops and drops it.
    if (!mFadeIn && t >= 1.0f) {
        mSound->SetDone(true);
    }
    // Returning false ends the task; a fade-in stops once it reaches the start level.
    return t < 1.0f;
}

// Clears the manager's pointer to this task so it does not point at a deleted task.
VSoundManagerUpdate::~VSoundManagerUpdate() {
    if (VSoundManager* manager = VSoundManager::Get()) manager->ForgetUpdateTask(this);
}

bool VSoundManagerUpdate::Animate() {
    VSoundManager* manager = VSoundManager::Get();
    if (!manager) {
        return false;
    }
    manager->Update();
    // With nothing to do, the task is marked as not due and rests until Wake starts it again.
    if (manager->IsIdle()) mDueTime = kNoDueTime;
    return true;
}

void VSoundManagerUpdate::Wake() {
    // Only a resting task is restarted; a running one keeps its schedule.
    if (mDueTime == kNoDueTime) Start(kTickMs, true, true, false);
}

VSoundManager* VSoundManager::Create() {
    // Any earlier manager is deleted first, so at most one exists.
    Release();
    gSoundManager = new VSoundManager();
    return gSoundManager;
}

void VSoundManager::Release() {
    // The pointer is cleared before deleting, so the update task's destructor, run from the
    // manager's destructor, sees no manager and calls nothing on it.
    VSoundManager* manager = gSoundManager;
    gSoundManager = nullptr;
    delete manager;
}

VSoundManager* VSoundManager::Get() {
    return gSoundManager;
}

void VSoundManager::PlayEffect(const TString& name) {
    if (VSoundManager* sounds = Get()) sounds->PlaySFX(name);
}

VSoundManager::VSoundManager() {
    if (TPlatform* platform = TPlatform::GetInstance()) {
        mUpdateTask = new VSoundManagerUpdate();
        mUpdateTask->Start(kTickMs, true, true, false);
        platform->AddTask(mUpdateTask);
    }
    if (lua_State* L = GetMainScriptState()) PublishSoundFunctions(L);
}

// A platform torn down before the manager has deleted the task with its list.
VSoundManager::~VSoundManager() {
    TPlatform* platform = TPlatform::GetInstance();
    // The task is deleted only if the platform still held it and gave it back.
    if (mUpdateTask && platform && platform->RemoveTask(mUpdateTask)) {
        delete mUpdateTask;
    }
    PurgeSounds();
    PurgeVOQueue();
    mCurrentMusic.reset();
}

void VSoundManager::ForgetUpdateTask(const VSoundManagerUpdate* task) {
    if (mUpdateTask == task) mUpdateTask = nullptr;
}

std::shared_ptr<TSound> VSoundManager::GetSound(const TString& name, int group) {
    // Music is asked for with 0, the value an asset list uses for memory="false"; other groups are
    // asked for with 1.
    std::shared_ptr<TSound> sound = TSound::Get(name, group == kMusicGroup ? 0 : 1, group);
    if (!sound) {
        // Options after "?" are not part of the file's name.
        int query = name.FindChar('?');
        // For "sfx/click.ogg?loop", only "sfx/click.ogg" is checked for on disk.
        bool present = FileExists(query >= 0 ? name.SubString(0, query) : name);
        DebugLog(present ? "VSoundManager: Asset Damaged (%s)" : "VSoundManager: Asset Missing (%s)", name.c_str());
    }
    return sound;
}

std::shared_ptr<TSound> VSoundManager::GetEffect(const TString& name) {
    // Effects are cached by name; a name that fails is not cached, so it is tried again next time.
    auto kept = mEffects.find(name);
    if (kept != mEffects.end()) {
        return kept->second;
    }
    std::shared_ptr<TSound> sound = GetSound(name, kEffectGroup);
    if (sound) {
        mEffects.emplace(name, sound);
    }
    return sound;
}

std::shared_ptr<VSound> VSoundManager::Track(const std::shared_ptr<TSound>& sound,
                                             std::unique_ptr<VSoundCallBack> callback,
                                             std::list<std::shared_ptr<VSound>>& list) {
    std::shared_ptr<VSound> tracked = VSound::Create(sound, callback ? std::move(callback)
                                                                     : std::make_unique<VSoundCallBack>());
    list.push_back(tracked);
    // Wakes a resting update task so the new sound is watched until it is done.
    if (mUpdateTask) mUpdateTask->Wake();
    return tracked;
}

std::shared_ptr<TSoundInstance> VSoundManager::PlaySFX(const TString& name, std::unique_ptr<VSoundCallBack> callback,
                                                       bool loop) {
    std::shared_ptr<TSound> sound = GetEffect(name);
    if (!sound) {
        return nullptr;
    }
    std::shared_ptr<VSound> tracked = Track(sound, std::move(callback), mSounds);
    tracked->Play(loop);
    if (mEffectObserver) mEffectObserver(name);
    return tracked->GetInstance();
}

std::shared_ptr<TSoundInstance> VSoundManager::PlayMusic(const TString& name,
                                                         std::unique_ptr<VSoundCallBack> callback, bool loop,
                                                         bool crossFade) {
    // The same file already playing keeps going untouched, and the callback passed in is
    // discarded.
    if (mCurrentMusic && mCurrentMusic->GetSound()->GetFileName() == name) {
        return mCurrentMusic->GetInstance();
    }
    std::shared_ptr<TSound> sound = GetSound(name, kMusicGroup);
    if (!sound) {
        return nullptr;
    }
    std::shared_ptr<VSound> track = Track(sound, std::move(callback), mSounds);
    track->Play(loop);
    // With a cross-fade the old track fades out (nothing happens if there is none) and the new one
    // fades in; without one, the old track is marked done and dropped at the next update.
    if (crossFade) {
        StartFade(mCurrentMusic, false);
        StartFade(track, true);
    } else if (mCurrentMusic) {
        mCurrentMusic->SetDone(true);
    }
    mCurrentMusic = track;
    return track->GetInstance();
}

void VSoundManager::PlayVO(const TString& name, std::unique_ptr<VSoundCallBack> callback, bool interrupt,
                           bool onlyIfIdle) {
    std::shared_ptr<TSound> sound = GetSound(name, kEffectGroup);
    // onlyIfIdle looks only at the queue, so a line can still be queued while another is playing.
    if (!sound || (onlyIfIdle && !mVOQueue.empty())) {
        return;
    }
    if (interrupt && (!mVOQueue.empty() || mCurrentVO)) {
        PurgeVOQueue();
    }
    // The line is only queued here; StartNextLine plays it on a later update.
    Track(sound, callback ? std::move(callback) : std::make_unique<VVOCallBack>(), mVOQueue);
}

void VSoundManager::PurgeSounds() {
    std::list<std::shared_ptr<VSound>> released;
    // The list is emptied first and its sounds are let go when the local copy goes out of scope.
    released.swap(mSounds);
}

void VSoundManager::PurgeVOQueue() {
    // The current line is cleared before Stop, so callbacks run by stopping see no current line.
    if (std::shared_ptr<VSound> line = mCurrentVO) {
        mCurrentVO.reset();
        line->Stop();
    }
    std::list<std::shared_ptr<VSound>> released;
    released.swap(mVOQueue);
}

void VSoundManager::PauseSounds(bool pause, int group) {
    for (const auto& sound : mSounds) {
        // A negative group pauses or resumes every sound.
        if (group < 0 || group == sound->GetGroup()) {
            sound->Pause(pause);
        }
    }
}

bool VSoundManager::StartFade(const std::shared_ptr<VSound>& sound, bool fadeIn) {
    if (!sound) {
        return false;
    }
    TPlatform* platform = TPlatform::GetInstance();
    // With sound off or no platform there is no fade: a fade-out sound is marked done at once, and
    // a fade-in sound keeps playing at its current volume.
    if (IsSoundOff() || !platform) {
        sound->SetDone(!fadeIn);
        return false;
    }
    platform->AddTask(new VSoundFade(sound, fadeIn, kFadeMs));
    return true;
}

bool VSoundManager::IsSoundOff() const {
    TPrefs* prefs = GetGamePrefs();
    return prefs && prefs->GetInt(GetCurrentUserNumber(), kSoundOffKey, 0) == 1;
}

void VSoundManager::Update() {
    // A finished line is cleared before StartNextLine, so the next queued line starts in the same
    // update.
    if (mCurrentVO && mCurrentVO->IsDone()) {
        mCurrentVO.reset();
    }
    StartNextLine();
    DropDoneSounds();
}

void VSoundManager::StartNextLine() {
    if (mCurrentVO || mVOQueue.empty()) {
        return;
    }
    mCurrentVO = mVOQueue.front();
    mVOQueue.pop_front();
    // The line also joins mSounds, so DropDoneSounds stops and removes it once it is done.
    mSounds.push_back(mCurrentVO);
    mCurrentVO->Play(false);
}

// Stopping runs completion callbacks, so the walk goes over a copy.
void VSoundManager::DropDoneSounds() {
    std::vector<std::shared_ptr<VSound>> walk(mSounds.begin(), mSounds.end());
    for (const auto& sound : walk) {
        if (sound->IsDone()) {
            sound->Stop();
            mSounds.remove(sound);
        }
    }
}
