/*
 * Keeps the one live manager reachable through a file-level pointer and the manager link, and
 * clears both last, after everything it owns is gone. Focus, captures, listeners, overlays and
 * deferred deletes are kept in plain lists whose add calls ignore null and duplicates. Posted
 * messages wait in a queue until DeliverMessages hands each to its target; a message without one
 * goes to the listeners, then to the focus or the top modal. OnWindowDestroyed removes a dying
 * window from every list and pointer the manager keeps, so no later walk or delivery reaches it.
 */
#include "core/windows/windowmanager.h"

#include <algorithm>

#include "core/app/frameservices.h"
#include "core/app/message.h"
#include "core/app/tasklist.h"
#include "core/scripting/luabinding.h"
#include "core/scripting/luamessagewrapper.h"
#include "core/scripting/script.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanagerlists.h"
#include "core/windows/windowscriptlink.h"
#include "core/windows/xsellwindow.h"
#include "foundation/log/debuglog.h"
#include "graphics/render/renderer.h"

// The window manager's life, focus and capture, the message queue and its
// listeners, overlays, deferred deletes and the window script. The modal
// stack, input routing and the frame have files of their own.

namespace {

// Set by the constructor and cleared by the destructor; GetInstance returns it.
TWindowManager* gInstance = nullptr;

// The name SetTopModalOnly is bound under in the window script; the destructor unregisters the
// binding by the same name.
constexpr const char* kTopModalOnlyFunction = "SetTopModalOnly";

}  // namespace

TWindowManager::TWindowManager(TFrameServices& services) : mServices(services) {
    gInstance = this;
    SetWindowManagerLink(this);
    // A frame capture must match the root window, whatever viewport a window
    // has pushed while it draws.
    TRenderer::GetInstance()->SetRootSizeSource(
        [this] { return mRootWindow ? TPoint(mRootWindow->GetWidth(), mRootWindow->GetHeight()) : TPoint(); });
}

TWindowManager::~TWindowManager() {
    if (TScript* script = GetScript()) UnregisterBinding(script->GetState(), kTopModalOnlyFunction);
    // Swapped out first, so a listener whose destructor calls RemoveMessageListener erases nothing
    // from the list this loop walks.
    std::list<TMessageListener*> listeners;
    listeners.swap(mListeners);
    for (TMessageListener* listener : listeners) delete listener;
    while (!mModals.empty()) PopTop();
    FlushDeletes();
    // If deleting an overlay reaches OnWindowDestroyed, that call erases from mOverlays, which is
    // already empty; the local list keeps this loop's iterators valid.
    std::list<TWindow*> overlays;
    overlays.swap(mOverlays);
    for (TWindow* overlay : overlays) delete overlay;
    for (TMessage* message : mQueue) delete message;
    mQueue.clear();
    mCacheTarget.reset();
    TRenderer::GetInstance()->SetRootSizeSource(nullptr);
    SetWindowManagerLink(nullptr);
    gInstance = nullptr;
}

TWindowManager* TWindowManager::GetInstance() {
    return gInstance;
}

TModalWindow* TWindowManager::GetTopModal() const {
    return mModals.empty() ? nullptr : mModals.front();
}

TScript* TWindowManager::GetScript() const {
    return mScript ? mScript->GetScript() : nullptr;
}

// Null clears the focus without calling any OnFocus. A modal window taking the focus is not
// recorded as its enclosing modal's focus window.
void TWindowManager::SetFocus(TWindow* window) {
    TWindow* previous = mFocus;
    mFocus = window;
    if (!window) return;
    // Its modal hands the focus back to it when a click inside the modal
    // gives the focus to the modal itself.
    if (!(window->GetFlags() & TWindow::kModal)) {
        if (auto* modal = dynamic_cast<TModalWindow*>(window->GetParentModal())) modal->SetFocusWindow(window);
    }
    window->OnFocus(previous);
}

// The newest capture goes to the front; a window that already holds a capture keeps its place and
// is not moved forward.
void TWindowManager::CaptureMouse(TWindow* window) {
    if (window && !HasCapture(window)) mCaptures.push_front(window);
}

void TWindowManager::ReleaseMouse(TWindow* window) {
    EraseFrom(mCaptures, window);
}

bool TWindowManager::HasCapture(const TWindow* window) const {
    return Contains(mCaptures, window);
}

void TWindowManager::PostMessage(TMessage* message) {
    if (message) mQueue.push_back(message);
}

void TWindowManager::QueueScriptMessage(TMessage* message) {
    if (mScript) {
        mScript->QueueMessage(message, nullptr);
    } else {
        delete message;
    }
}

void TWindowManager::AddMessageListener(TMessageListener* listener) {
    if (listener && !Contains(mListeners, listener)) mListeners.push_back(listener);
}

bool TWindowManager::RemoveMessageListener(TMessageListener* listener) {
    return EraseFrom(mListeners, listener);
}

void TWindowManager::AddOverlayWindow(TWindow* window) {
    if (window && !Contains(mOverlays, window)) mOverlays.push_back(window);
}

bool TWindowManager::RemoveOverlayWindow(TWindow* window) {
    return EraseFrom(mOverlays, window);
}

bool TWindowManager::IsInSubtree(const TWindow* window, const TWindow* root) {
    for (const TWindow* current = window; current; current = current->GetParent()) {
        if (current == root) return true;
    }
    return false;
}

// Hover is cleared outright because it may lie anywhere in the subtree. A queued message aimed at
// the window or a descendant loses its target, so Deliver later hands it to the listeners and then
// to the focus or top modal. Only the window's own capture is released, not those of its
// descendants.
void TWindowManager::DestroyWindowDeferred(TWindow* window) {
    // A second request would delete the window twice.
    if (!window || Contains(mDeleteList, window)) return;
    mDeleteList.push_back(window);
    mHover = nullptr;
    for (TMessage* message : mQueue) {
        if (message->GetTarget() && IsInSubtree(message->GetTarget(), window)) message->SetTarget(nullptr);
    }
    ReleaseMouse(window);
}

// With an empty list nothing is invalidated; otherwise the whole screen is marked for redraw once
// the windows are gone.
void TWindowManager::FlushDeletes() {
    if (mDeleteList.empty()) return;
    mHover = nullptr;
    // A window deleted with its parent leaves the list through
    // OnWindowDestroyed, and windows deferred by a destructor are reached too.
    while (!mDeleteList.empty()) {
        TWindow* window = mDeleteList.front();
        mDeleteList.pop_front();
        delete window;
    }
    Invalidate();
}

void TWindowManager::OnWindowDestroyed(TWindow* window) {
    mHover = nullptr;
    if (mFocus == window) mFocus = nullptr;
    ReleaseMouse(window);
    EraseFrom(mDeleteList, window);
    EraseFrom(mOverlays, window);
    for (std::vector<TWindow*>* walk : mWalks) {
        // The snapshot entry becomes null rather than being removed, so a walker's positions stay
        // valid and it only has to skip nulls.
        std::replace(walk->begin(), walk->end(), window, static_cast<TWindow*>(nullptr));
    }
    for (TMessage* message : mQueue) {
        if (message->GetTarget() == window) message->SetTarget(nullptr);
    }
    // A modal window deleted while stacked leaves the stack.
    mModals.remove_if([window](TModalWindow* modal) { return static_cast<TWindow*>(modal) == window; });
    if (mRootWindow && static_cast<TWindow*>(mRootWindow) == window) mRootWindow = nullptr;
    if (mScript) mScript->OnWindowDestroyed(window);
    // Starts at the top modal and climbs through its ancestors while each is a TModalWindow,
    // clearing the window wherever it is that modal's focus window; the climb stops at the first
    // ancestor that is not a modal window.
    for (TWindow* current = GetTopModal(); current; current = current->GetParent()) {
        TModalWindow* modal = dynamic_cast<TModalWindow*>(current);
        if (!modal) break;
        if (modal->GetFocusWindow() == window) modal->SetFocusWindow(nullptr);
    }
}

// Null detaches the script without unregistering the binding. Otherwise the current top modal is
// pushed as the window being filled, and the script's Lua state is added to the task list.
void TWindowManager::AttachScript(TWindowScriptLink* script) {
    mScript = script;
    if (!script) return;
    script->RegisterWindowType("XSellWindow", TXSellWindow::ClassId());
    if (TModalWindow* top = GetTopModal()) script->PushWindow(top);
    if (TScript* lua = script->GetScript()) {
        RegisterBinding(lua->GetState(), kTopModalOnlyFunction, this, &TWindowManager::SetTopModalOnly);
        mServices.GetTaskList().Add(lua);
    }
}

void TWindowManager::RegisterWindowType(const TString& name, TWindowClassId id) {
    if (!mScript) {
        DebugLog("TWindowManager::RegisterWindowType: no window script for '%s'", name.c_str());
        return;
    }
    mScript->RegisterWindowType(name, id);
}

bool TWindowManager::SetUtf8Mode(bool on) {
    if (!mScript) {
        DebugLog("TWindowManager::SetUtf8Mode: no window script");
        return false;
    }
    return mScript->SetUtf8Mode(on);
}

bool TWindowManager::IsUtf8Mode() const {
    return mScript && mScript->IsUtf8Mode();
}

void TWindowManager::RunWindowScript(TWindow* window, const TString& file) {
    TScript* lua = GetScript();
    if (!lua) {
        DebugLog("TWindowManager::RunWindowScript: no window script to run '%s'", file.c_str());
        return;
    }
    // The window is pushed only for this run and popped right after it.
    mScript->PushWindow(window);
    lua->RunScript(file);
    mScript->PopWindow();
}

// Each message is taken off the queue before delivery, so messages posted while it is handled are
// delivered in this same call.
void TWindowManager::DeliverMessages() {
    while (!mQueue.empty()) {
        TMessage* message = mQueue.front();
        mQueue.pop_front();
        Deliver(message);
    }
}

void TWindowManager::Deliver(TMessage* message) {
    // A quit request is handled before any target is looked at and asks the services to quit with
    // code 0.
    if (message->GetType() == TMessage::kQuitNow) {
        delete message;
        mServices.PostQuit(0);
        return;
    }
    TWindow* target = message->GetTarget();
    if (!target) {
        TMessage* offered = TLuaMessageWrapper::Offered(message);
        // A listener may remove others while it handles the message.
        std::vector<TMessageListener*> listeners(mListeners.begin(), mListeners.end());
        for (TMessageListener* listener : listeners) {
            if (offered && Contains(mListeners, listener) && listener->OnMessage(offered)) {
                delete message;
                return;
            }
        }
        // Without focus the top modal takes the message; with no modal either, the message is
        // dropped.
        target = mFocus ? mFocus : GetTopModal();
        if (!target) {
            delete message;
            return;
        }
        message->SetTarget(target);
    }
    target->DispatchMessage(message);
}
