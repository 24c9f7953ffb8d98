/*
 * Looks up or loads sound assets and starts, stops and chains their instances. Get splits a name
 * into a file name and a group, reuses the asset cached under a key built from both, and otherwise
 * loads the file into a new TSoundData. Play makes a stream over a memory spooler of that data,
 * links stream and instance both ways and records the instance in the data's set; Stop and the
 * destructor undo this. Stop, SetCallBack and the destructor hold the platform sound lock, Play
 * the manager's own.
 */
#include "sound/sound.h"

#include <cstdlib>
#include <vector>

#include "foundation/assets/assetmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "sound/memspooler.h"
#include "sound/sounddata.h"
#include "sound/soundinstance.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"

namespace {

const char kOggExtension[] = ".ogg";
const char kGroupOption[] = "group=";
// Sample size of every stream buffer, matching the 16-bit PCM that the data decodes.
const int kBits = 16;
// Length of each stream buffer; Play compares it with the sound's duration.
const float kBufferSeconds = 2.0f;

}  // namespace

TSound::TSound() : mData(std::make_shared<TSoundData>()) {}

TSound::~TSound() {
    TPlatformSoundLock lock;
    // A copy, because Stop removes each instance from the data's set.
    std::vector<std::shared_ptr<TSoundInstance>> instances = mData->GetInstances();
    // Every callback is detached before any instance stops, so none hears of these stops.
    for (const auto& instance : instances) {
        instance->DetachCallBack();
    }
    for (const auto& instance : instances) {
        Stop(instance);
    }
    // Under the lock: the worker thread reads the data only under it.
    mData.reset();
}

std::shared_ptr<TSound> TSound::Get(const TString& name, uint8_t loadIntoMemory, int defaultGroup) {
    if (name.Length() == 0) {
        return nullptr;
    }
    int query = name.FindChar('?');
    TString fileName = query >= 0 ? name.SubString(0, query) : name;
    int option = name.Find(kGroupOption);
    // For "door.ogg?group=3", query is 8, fileName is "door.ogg", option is 9, and atoi reads from
    // 9 + 6 (the length of "group="), giving group 3; the option is searched for in the whole
    // name, not only after the query.
    int group = option >= 0 ? std::atoi(name.c_str() + option + sizeof kGroupOption - 1) : defaultGroup;
    int memory = loadIntoMemory ? 1 : 0;
    // That name loaded into memory gives the key "door.ogg;1;3", so the same file in another group
    // or load mode is a separate asset.
    TString key = TString::Format("%s;%d;%d", fileName.c_str(), memory, group);
    TAssetManager* cache = GetAssetManager();
    if (cache) {
        // An asset of another class under the key is not reused; a new sound is then registered
        // under the same key.
        if (auto cached = std::dynamic_pointer_cast<TSound>(cache->GetAsset(key))) {
            return cached;
        }
    }
    auto sound = std::make_shared<TSound>();
    if (cache) {
        cache->RegisterAsset(key, sound);
    }
    sound->mData->SetFileName(fileName);
    sound->mData->SetGroup(group);
    // Any name containing ".ogg" in any case passes, such as "door.OGG".
    if (fileName.Find(kOggExtension, TString::kIgnoreCase) < 0) {
        return nullptr;
    }
    TFile* file = FileOpen(fileName, kFileReadBinary);
    if (!file) {
        DebugLog("TSound::Get: OGG file not found: %s", fileName.c_str());
        return nullptr;
    }
    // Load takes the file, whether it succeeds or not.
    if (!sound->mData->Load(file, !memory)) {
        DebugLog("TSound::Get: Error loading %s", fileName.c_str());
        return nullptr;
    }
    return sound;
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
    if (!mData) {
        DebugLog("Play of uninitialized sound");
        return nullptr;
    }
    TSoundManager* manager = GetSoundManager();
    if (!manager) {
        DebugLog("No Sound Manager");
        return nullptr;
    }
    TSoundLock lock(*manager);
    // The stream takes the spooler, and Create adds the stream to the manager's live list, which
    // keeps it alive beyond this call.
    auto stream = TSoundStream::Create(manager, new TMemSpooler(mData), loop, mData->GetGroup(), mData);
    auto instance = std::make_shared<TSoundInstance>();
    instance->SetStream(stream.get());
    instance->SetSound(Self());
    mData->AddInstance(instance);
    stream->SetInstance(instance);
    // Fails when the manager has not started; the stream then has no buffer and runs on its clock.
    stream->CreateBuffer(mData->GetSampleRate(), mData->GetChannels(), kBits, kBufferSeconds);
    // A sound shorter than the buffer plays once from it; others stream.
    stream->Play(!loop && stream->GetBufferSeconds() > mData->GetDuration());
    return instance;
}

bool TSound::Stop(const std::shared_ptr<TSoundInstance>& instance) {
    if (!instance) {
        return false;
    }
    TPlatformSoundLock lock;
    // The caller's pointer may live in a set that the stop changes.
    std::shared_ptr<TSoundInstance> held = instance;
    mData->RemoveInstance(held);
    TSoundStream* stream = held->GetStream();
    // A stream that moved on to a following sound plays another sound's data, so it is left
    // playing.
    if (stream && stream->GetCurrentData() == mData) {
        stream->Finish(false);
    }
    return true;
}

void TSound::SetCallBack(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* callback,
                         const std::shared_ptr<TSound>& following) {
    if (!instance) {
        return;
    }
    TPlatformSoundLock lock;
    if (following) {
        // The callback goes with the following sound even when it is null.
        QueueFollowing(instance, callback, following);
        return;
    }
    if (!callback) {
        instance->DetachCallBack();
        instance->SetQueuedSound(nullptr);
        return;
    }
    std::shared_ptr<TSoundInstance> target = instance->GetStream() ? instance : StandInForEnded();
    if (!target) {
        return;
    }
    target->AttachCallBack(callback);
    target->SetSound(Self());
    target->SetQueuedSound(nullptr);
}

void TSound::QueueFollowing(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* callback,
                            const std::shared_ptr<TSound>& following) {
    // Made before it is known whether the stream accepts it, so it is released on refusal.
    auto* spooler = new TMemSpooler(following->GetData());
    TSoundStream* stream = instance->GetStream();
    if (!stream || !stream->QueueNext(following->GetData(), spooler)) {
        spooler->Release();
        return;
    }
    instance->SetQueuedSound(following);
    instance->AttachCallBack(callback);
}

std::shared_ptr<TSound> TSound::Self() {
    return std::static_pointer_cast<TSound>(weak_from_this().lock());
}

std::shared_ptr<TSoundInstance> TSound::StandInForEnded() {
    TSoundManager* manager = GetSoundManager();
    if (!manager) {
        DebugLog("No Sound Manager");
        return nullptr;
    }
    // A bufferless stream, retired at once: the next Update destroys it and
    // its completion reaches the callback.
    auto stream = TSoundStream::Create(manager, new TMemSpooler(mData), false, mData->GetGroup(), mData);
    auto standIn = std::make_shared<TSoundInstance>();
    // The set keeps it until its completion is heard.
    mData->AddInstance(standIn);
    standIn->SetStream(stream.get());
    stream->SetInstance(standIn);
    // Retired, not removed: removing would destroy the stream when `stream` goes at return, before
    // SetCallBack attaches the callback, which would then miss the end.
    stream->Finish(true);
    return standIn;
}

TString TSound::GetFileName() const {
    return mData ? mData->GetFileName() : TString();
}

void RegisterSoundLoader() {
    TAssetMap::RegisterLoader("ogg", [](const TString& loadName) -> std::shared_ptr<TAsset> {
        // Asset maps load into memory and use group -1 unless the name has a group option.
        return TSound::Get(loadName, 1, -1);
    });
}
