/*
 * A single global manager listens for transition messages, holds back input while busy, and runs
 * overlays one at a time through the window manager's overlay list. A monitor task on the platform
 * list polls the current overlay. When that overlay is done, the manager queues its command,
 * resumes its waiting script, moves it to the finished list and starts the next queued overlay.
 * Finished overlays stay drawn until the next monitor step, which takes them back from the window
 * manager and deletes them. The monitor rests while the manager is idle, and StartOverlay wakes
 * it.
 */
#include "game/transitions/transitionmanager.h"

#include "core/app/platformevent.h"
#include "runtime/platform.h"
#include "core/scripting/script.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "game/transitions/overlay.h"
#include "game/transitions/transitionfunctions.h"
#include "game/transitions/transitions.h"
#include "game/scripting/luacommand.h"

namespace {

RTransitionManager* gInstance = nullptr;

constexpr int32_t kFirstMessageType = 1001;
constexpr int32_t kLastMessageType = 1013;

lua_State* ScriptState() {
    TWindowManager* manager = TWindowManager::GetInstance();
    TScript* script = manager ? manager->GetScript() : nullptr;
    return script ? script->GetState() : nullptr;
}

}  // namespace

RTransitionManagerMonitor::RTransitionManagerMonitor(RTransitionManager& manager) : mManager(manager) {
    Start(kPeriod, true, true, false);
}

RTransitionManagerMonitor::~RTransitionManagerMonitor() {
    // Clearing the manager's pointer stops it from waking a task that has been deleted.
    mManager.ForgetMonitor(this);
}

bool RTransitionManagerMonitor::Animate() {
    mManager.MonitorStep();
    // The cleared due time rests the monitor; Wake looks for this value to start it again.
    if (mManager.IsIdle()) mDueTime = kNoDueTime;
    return true;
}

void RTransitionManagerMonitor::Wake() {
    if (mDueTime == kNoDueTime) Start(kPeriod, true, true, false);
}

void RTransitionManager::Create() {
    // Deleting the old manager first withdraws its listener, task and script functions before the
    // new manager publishes them again.
    delete gInstance;
    gInstance = new RTransitionManager();
}

RTransitionManager* RTransitionManager::Get() {
    return gInstance;
}

void RTransitionManager::Destroy() {
    // The destructor clears gInstance, so Get returns null afterwards.
    delete gInstance;
}

RTransitionManager::RTransitionManager() : mMonitor(new RTransitionManagerMonitor(*this)) {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager) {
        manager->AddMessageListener(this);
    } else {
        DebugLog("RTransitionManager: no window manager; posted transitions are not heard");
    }
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddTask(mMonitor);
        mMonitorQueued = true;
    } else {
        DebugLog("RTransitionManager: no platform task list; transitions never end");
    }
    TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script) {
        DebugLog("RTransitionManager: no window script; \"DoTransition\" is not defined");
        return;
    }
    PublishTransitionFunctions(*script);
}

RTransitionManager::~RTransitionManager() {
    if (gInstance == this) gInstance = nullptr;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager) manager->RemoveMessageListener(this);
    // Overlays the window manager still lists are taken back and deleted;
    // one it no longer lists has gone with it.
    for (ROverlay* overlay : mFinished) {
        if (manager && manager->RemoveOverlayWindow(overlay)) delete overlay;
    }
    // The current overlay is handled the same way; its waiting script is not resumed, and deleting
    // the overlay releases the coroutine.
    if (mCurrent && manager && manager->RemoveOverlayWindow(mCurrent)) delete mCurrent;
    if (!mMonitorQueued) {
        delete mMonitor;
    } else if (TPlatform* platform = TPlatform::GetInstance(); platform && platform->RemoveTask(mMonitor)) {
        delete mMonitor;
    }
    // Queued overlays were never given to the window manager, so they are deleted directly.
    for (ROverlay* overlay : mQueue) delete overlay;
    // The script state is read afresh, so the functions are withdrawn only while a script still
    // exists.
    if (lua_State* L = ScriptState()) WithdrawTransitionFunctions(L);
}

bool RTransitionManager::OnMessage(TMessage* message) {
    // A null message reads as type 0, which is outside the range, so it is not consumed; a type
    // within the range is consumed even when no overlay is made for it.
    int32_t type = message ? message->GetType() : 0;
    if (type < kFirstMessageType || type > kLastMessageType) return false;
    PlayTransition(type, message->GetName());
    return true;
}

bool RTransitionManager::FilterEvent(const TPlatformEvent* event) const {
    if (!event) return false;
    switch (event->type) {
    case TPlatformEvent::kMouseDown:
    case TPlatformEvent::kMouseButton:
    case TPlatformEvent::kMouseUp:
    case TPlatformEvent::kMouseMove:
    case TPlatformEvent::kMouseHover:
    case TPlatformEvent::kKeyDown:
    case TPlatformEvent::kKeyUp:
    case TPlatformEvent::kChar:
        // Input is held back while a transition runs or waits in the queue; every other event type
        // passes through.
        return IsBusy();
    default:
        return false;
    }
}

bool RTransitionManager::PlayTransition(int type, const TString& command) {
    return StartOverlay(CreateTransition(type, command));
}

bool RTransitionManager::StartOverlay(ROverlay* overlay) {
    if (!overlay) return false;
    if (mCurrent) {
        // A queued overlay is not yet on the window manager's list; FinishCurrent starts it later.
        mQueue.push_back(overlay);
        return false;
    }
    mCurrent = overlay;
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->AddOverlayWindow(overlay);
    // A resting monitor starts again, so the new overlay is watched from the next period on.
    if (mMonitor) mMonitor->Wake();
    return true;
}

void RTransitionManager::ForgetMonitor(const RTransitionManagerMonitor* monitor) {
    if (mMonitor == monitor) mMonitor = nullptr;
}

void RTransitionManager::MonitorStep() {
    std::vector<ROverlay*> finished;
    // Swapping first means overlays that FinishCurrent ends below wait until the next step, so
    // each ended overlay is drawn once more in its end state before deletion.
    finished.swap(mFinished);
    TWindowManager* manager = TWindowManager::GetInstance();
    for (ROverlay* overlay : finished) {
        if (manager && manager->RemoveOverlayWindow(overlay)) delete overlay;
    }
    if (mCurrent && mCurrent->IsDone()) FinishCurrent();
}

void RTransitionManager::FinishCurrent() {
    ROverlay* ended = mCurrent;
    // An empty command queues nothing.
    if (ended->GetCommand().Length() > 0) QueueLuaCommand(ended->GetCommand());
    // A script resumed here that asks for a further transition finds this
    // one still current, so its request waits in the queue.
    ended->ResumeWaitingThread();
    mFinished.push_back(ended);
    mCurrent = nullptr;
    if (mQueue.empty()) return;
    ROverlay* next = mQueue.front();
    mQueue.pop_front();
    // mCurrent is null by now, so StartOverlay runs the next overlay at once instead of queuing it
    // again.
    StartOverlay(next);
}
