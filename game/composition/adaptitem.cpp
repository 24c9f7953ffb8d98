/*
 * Makes and undoes the items of a composition window. Texts and images are child windows that the
 * item creates on Start and deletes when it is destroyed. Each animation and sound gets a task on
 * the animation host's task list. Item and task point at each other, and whichever is destroyed
 * first clears the other's pointer, so the survivor does not reach the freed one.
 */
#include "game/composition/adaptitem.h"

#include "core/app/tasklist.h"
#include "core/windows/windowmanager.h"
#include "foundation/text/stringtable.h"
#include "game/composition/adapt.h"
#include "game/composition/spritelayer.h"
#include "scriptedsprites/animatedsprite.h"
#include "scriptedsprites/animationhost.h"
#include "graphics/animatedtexture.h"
#include "graphics/texture.h"
#include "widgets/image.h"
#include "widgets/text.h"
#include "sound/sound.h"
#include "sound/soundinstance.h"

namespace {

const char* const kAnimFunction = "DoAnim";

// Schedules the task delay ms from now, repeating, and lists it; false
// (the task deleted) without a list.
bool Schedule(TAnimTask* task, int32_t delay) {
    TTaskList* list = AdaptTaskList();
    // Without a list, the item keeps a null task and its animation or sound never runs.
    if (!list) {
        delete task;
        return false;
    }
    task->Start(delay, true, true, false);
    list->Add(task);
    return true;
}

// Takes the task off the list and deletes it; a task the list no longer
// holds is the list's to delete.
void Unschedule(TTask* task) {
    TTaskList* list = AdaptTaskList();
    // Removing first tells whether this code or the list still owns the task.
    if (list && list->Remove(task)) delete task;
}

// The window leaves the owner and goes.
void DeleteChildWindow(RAdapt& owner, TWindow* window) {
    if (!window) return;
    owner.RemoveChild(window);
    delete window;
}

}  // namespace

TTaskList* AdaptTaskList() {
    TAnimationHost* host = GetAnimationHost();
    return host ? &host->GetTaskList() : nullptr;
}

std::unique_ptr<RAdaptObject> RAdaptObject::Create(RAdapt& owner, const RAdaptRecord& record) {
    switch (record.kind) {
        case RAdaptKind::kText: return std::make_unique<RAdaptText>(owner, record);
        case RAdaptKind::kImage: return std::make_unique<RAdaptImage>(owner, record);
        case RAdaptKind::kAnim: return std::make_unique<RAdaptAnim>(owner, record);
        case RAdaptKind::kSound: return std::make_unique<RAdaptSound>(owner, record);
    }
    // An unknown kind gives no item.
    return nullptr;
}

// --- Text ---

RAdaptText::~RAdaptText() {
    DeleteChildWindow(mOwner, mWindow);
}

void RAdaptText::Start() {
    mWindow = new TText();
    // An empty label stays empty rather than showing the table's missing text.
    TString label = mRecord.label;
    const TStringTable* strings = RAdapt::GetStringTable();
    // A non-empty label is a key into the string table; without a table, it shows as written.
    if (strings && label.Length() > 0) label = strings->GetString(label);
    mWindow->CreateLayout(mRecord.width, mRecord.height, mRecord.padding, mRecord.font, mRecord.fontSize,
                          mRecord.color, mRecord.AlignFlags(), label);
    mOwner.AddChild(mWindow, false);
    mWindow->SetPosition(mRecord.x, mRecord.y);
    mWindow->SetRotation(mRecord.rotation, 0, 0);
    mWindow->SetAlpha(mRecord.alpha);
}

// --- Image ---

RAdaptImage::~RAdaptImage() {
    DeleteChildWindow(mOwner, mWindow);
}

void RAdaptImage::Start() {
    mWindow = new TImage();
    mOwner.AddChild(mWindow, false);
    mWindow->SetPosition(mRecord.x, mRecord.y);
    if (mRecord.source.Length() > 0) mWindow->SetImage(TTexture::GetWithOptions(mRecord.source, 0), mRecord.scale);
    mWindow->SetAlpha(mRecord.alpha);
}

// --- Animation ---

RAdaptAnimTask::~RAdaptAnimTask() {
    // Keeps a surviving item from pointing at this freed task.
    if (mItem) mItem->mTask = nullptr;
}

bool RAdaptAnimTask::Animate() {
    // Once the item or its sprite is gone, the task keeps running idle until the item's destructor
    // unschedules it.
    if (!mItem || !mItem->mSprite) return true;
    TAnimatedSprite& sprite = *mItem->mSprite;
    if (!mItem->GetRecord().loop) {
        sprite.Play(kAnimFunction);
        // A non-looping animation plays once, and returning false makes that its only play.
        return false;
    }
    // A looping one is replayed only after the last play has finished or stopped, checked once
    // each period.
    if (!sprite.IsFinished(-1) && sprite.IsPlaying(-1)) return true;
    sprite.Play(kAnimFunction);
    return true;
}

// The sprite exists from construction, so the destructor can hand it to the layer even if Start
// never ran.
RAdaptAnim::RAdaptAnim(RAdapt& owner, const RAdaptRecord& record)
    : RAdaptObject(owner, record), mSprite(TAnimatedSprite::Create(0)) {}

RAdaptAnim::~RAdaptAnim() {
    if (mTask) {
        // The back-pointer is cleared first, so the task's destructor, when Unschedule deletes it,
        // does not write into this item.
        mTask->mItem = nullptr;
        Unschedule(mTask);
    }
    if (RSpriteLayer* layer = mOwner.GetSpriteLayer()) layer->RemoveSprite(mSprite);
}

void RAdaptAnim::Start() {
    RSpriteLayer* layer = mOwner.GetSpriteLayer();
    if (!layer || !mSprite) return;
    if (mRecord.source.Length() > 0) mSprite->SetTexture(TAnimatedTexture::Get(mRecord.source));
    layer->AddSprite(mSprite);
    TMat3& matrix = mSprite->GetDrawState().matrix;
    // The position goes into the matrix's translation row.
    matrix.m[2][0] = static_cast<float>(mRecord.x);
    matrix.m[2][1] = static_cast<float>(mRecord.y);
    auto* task = new RAdaptAnimTask(this);
    // The task is kept only when scheduled, because Schedule deletes it otherwise.
    if (Schedule(task, mRecord.delay)) mTask = task;
}

// --- Sound ---

RAdaptSoundTask::~RAdaptSoundTask() {
    if (mItem) mItem->mTask = nullptr;
}

bool RAdaptSoundTask::Animate() {
    // After the first play, the task lives while the instance has a stream, holding the sound so
    // it is not dropped.
    if (mSound) return mInstance && mInstance->GetStream();
    // An item destroyed before its delay ran out plays nothing.
    if (!mItem) return false;
    mSound = TSound::Get(mItem->GetRecord().source, 1, 0);
    if (!mSound) return false;
    mInstance = mSound->Play(mItem->GetRecord().loop);
    return mInstance != nullptr;
}

RAdaptSound::~RAdaptSound() {
    if (!mTask) return;
    mTask->mItem = nullptr;
    // A task not yet started is taken off the list and deleted. A started one stays on the list
    // with its item pointer already cleared.
    if (!mTask->mSound) {
        Unschedule(mTask);
        return;
    }
    // Started: a loop ends with its item, a one-shot plays out on its task.
    if (mRecord.loop && mTask->mInstance) mTask->mSound->Stop(mTask->mInstance);
}

void RAdaptSound::Start() {
    auto* task = new RAdaptSoundTask(this);
    // Each sound waits its own delay before the first Animate loads and plays it.
    if (Schedule(task, mRecord.delay)) mTask = task;
}
