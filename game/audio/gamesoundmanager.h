// The game's front end to the engine's sound: effects, music tracks with
// cross-fades and voice-over lines spoken one after another. It keeps every
// sound it started until that sound is done, and every effect it loaded for
// as long as it lives, pauses by group and offers all of this to the
// scripts. Main thread only.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>

#include "foundation/tasks/task.h"
#include "foundation/tasks/clock.h"
#include "foundation/text/tstring.h"
#include "sound/soundcallback.h"

class TSound;
class TSoundInstance;
class VSound;

// Marks its sound done when the instance ends; the manager's next update
// stops and drops it.
class VSoundCallBack : public TSoundCallBack {
public:
    void SetSound(const std::weak_ptr<VSound>& sound) { mSound = sound; }
    void OnDone(const std::shared_ptr<TSoundInstance>& instance, const std::shared_ptr<TSound>& following) override;

private:
    std::weak_ptr<VSound> mSound;
};

// The callback of voice-over lines. Like every callback it only marks the
// line done: the manager's next update ends it as the current line, since
// releasing the line here would delete the callback while it runs.
class VVOCallBack : public VSoundCallBack {};

// One sound the manager started, with the callback it owns.
class VSound : public std::enable_shared_from_this<VSound> {
public:
    // Points the callback's link at the new sound and takes it.
    static std::shared_ptr<VSound> Create(const std::shared_ptr<TSound>& sound,
                                          std::unique_ptr<VSoundCallBack> callback);
    // A sound let go stops its instance, unheard by the callback: the
    // manager keeps its effects, so their instances outlive the last play.
    virtual ~VSound();
    VSound(const VSound&) = delete;
    VSound& operator=(const VSound&) = delete;

    // A sound that cannot start counts as done at once.
    void Play(bool loop);
    bool Stop();
    void Pause(bool pause);
    // 0 without an instance.
    int GetGroup() const;
    // Deletes the callback held before.
    void SetCallback(std::unique_ptr<TSoundCallBack> callback);

    bool IsDone() const { return mDone; }
    void SetDone(bool done) { mDone = done; }
    const std::shared_ptr<TSound>& GetSound() const { return mSound; }
    const std::shared_ptr<TSoundInstance>& GetInstance() const { return mInstance; }

private:
    explicit VSound(const std::shared_ptr<TSound>& sound) : mSound(sound) {}

    std::unique_ptr<TSoundCallBack> mCallback;
    std::shared_ptr<TSound> mSound;
    std::shared_ptr<TSoundInstance> mInstance;
    bool mDone = false;
};

// Moves a sound's volume linearly between silence and the level of its group
// when the fade began; a finished fade-out marks the sound done.
class VSoundFade : public TAnimTask {
public:
    VSoundFade(const std::shared_ptr<VSound>& sound, bool fadeIn, int32_t duration);
    bool Animate() override;

private:
    std::shared_ptr<VSound> mSound;
    bool mFadeIn;
    float mStartLevel = 0.0f;
    int32_t mDuration;
    TClock mFadeClock;
    bool mStartRead = false;
    int32_t mStartTime = 0;
};

// Runs the live manager's update; ends once there is none. While the
// manager has nothing to update it waits for no time, so that a screen
// without sound is not woken for it, until a sound is tracked again.
class VSoundManagerUpdate : public TAnimTask {
public:
    // The list deletes it; the manager then wakes it no more.
    ~VSoundManagerUpdate() override;
    bool Animate() override;
    // Runs again from the next tick, when it rests.
    void Wake();
};

class VSoundManager {
public:
    static constexpr int kEffectGroup = 1000;
    static constexpr int kMusicGroup = 1001;
    // The player's preference that silences all sound when 1.
    static constexpr char kSoundOffKey[] = "soundoff";

    // Releases any existing manager first.
    static VSoundManager* Create();
    static void Release();
    // Null before Create and after Release.
    static VSoundManager* Get();
    // The sound effect, where the game has its sound manager.
    static void PlayEffect(const TString& name);

    virtual ~VSoundManager();
    VSoundManager(const VSoundManager&) = delete;
    VSoundManager& operator=(const VSoundManager&) = delete;

    // Music streams; the rest is decoded into memory. Null (logged) when missing.
    std::shared_ptr<TSound> GetSound(const TString& name, int group);
    // An effect loaded once is kept for the manager's life and reused.
    std::shared_ptr<TSoundInstance> PlaySFX(const TString& name, std::unique_ptr<VSoundCallBack> callback = nullptr,
                                            bool loop = false);
    // The playing track of that name goes on without a restart.
    std::shared_ptr<TSoundInstance> PlayMusic(const TString& name, std::unique_ptr<VSoundCallBack> callback = nullptr,
                                              bool loop = false, bool crossFade = false);
    // Queues a line; only-if-idle drops it while lines wait, interrupt
    // replaces the line being spoken and the waiting ones.
    void PlayVO(const TString& name, std::unique_ptr<VSoundCallBack> callback = nullptr, bool interrupt = false,
                bool onlyIfIdle = false);
    // Forgets every sound; those nothing else holds (the current music and
    // line do) stop at once, unheard.
    void PurgeSounds();
    void PurgeVOQueue();
    // A group below 0 pauses or resumes every sound.
    void PauseSounds(bool pause, int group);
    // False when no fade runs: an empty sound, or sound off (a fade-out then
    // ends the sound at the next update).
    bool StartFade(const std::shared_ptr<VSound>& sound, bool fadeIn);
    // The current user's "soundoff" is 1.
    bool IsSoundOff() const;
    // Ends a finished current line, starts the next waiting one, and stops
    // and drops the sounds that are done.
    void Update();

    // The update task is gone with its list.
    void ForgetUpdateTask(const VSoundManagerUpdate* task);
    // No sound to watch and no line waiting: Update has nothing to do.
    bool IsIdle() const { return mSounds.empty() && mVOQueue.empty() && !mCurrentVO; }

    const std::list<std::shared_ptr<VSound>>& GetSounds() const { return mSounds; }
    // Tests hear each effect as it starts, by name: it may end before they
    // look at the sounds playing.
    using EffectObserver = std::function<void(const TString& name)>;
    void SetEffectObserver(EffectObserver observer) { mEffectObserver = std::move(observer); }
    const std::list<std::shared_ptr<VSound>>& GetVOQueue() const { return mVOQueue; }
    const std::shared_ptr<VSound>& GetCurrentMusic() const { return mCurrentMusic; }
    const std::shared_ptr<VSound>& GetCurrentVO() const { return mCurrentVO; }

private:
    VSoundManager();

    // The kept effect of that name, else GetSound's, kept when it loaded.
    std::shared_ptr<TSound> GetEffect(const TString& name);
    std::shared_ptr<VSound> Track(const std::shared_ptr<TSound>& sound, std::unique_ptr<VSoundCallBack> callback,
                                  std::list<std::shared_ptr<VSound>>& list);
    void StartNextLine();
    void DropDoneSounds();

    std::list<std::shared_ptr<VSound>> mSounds;
    std::list<std::shared_ptr<VSound>> mVOQueue;
    std::shared_ptr<VSound> mCurrentMusic;
    std::shared_ptr<VSound> mCurrentVO;
    // Every effect loaded, by the name it was asked for. The asset cache
    // lets a sound go with its last play, and decoding it again at each
    // play costs more than keeping the game's few short effects.
    std::map<TString, std::shared_ptr<TSound>> mEffects;
    // In the platform task list, which owns it; null without a platform.
    VSoundManagerUpdate* mUpdateTask = nullptr;
    EffectObserver mEffectObserver;
};
