/*
 * Keeps the modal stack, with the newest window at the front of mModals. Pushing nests the new
 * window as a child of the previous top, pauses that top's clock, gives the new window the focus
 * and makes it the script's current modal. Popping detaches the top, defers its deletion, stops
 * its tasks, refocuses the next top, tells the popped window's descendants through
 * TModalPoppedSpider and sets mPopped so drawing in progress stops; the new top's clock then
 * starts again. The root window is never popped.
 */
#include "core/windows/windowmanager.h"

#include <algorithm>

#include "core/windows/modalwindow.h"
#include "core/windows/windowmanagerlists.h"
#include "core/windows/windowscriptlink.h"
#include "foundation/log/debuglog.h"
#include "graphics/render/renderer.h"

// The modal stack: pushing and popping modal windows, and the root screen at
// its bottom that is never popped.

namespace {

// A modal window is known by its name and by its id text.
bool NamedBy(const TWindow* window, const TString& nameOrId) {
    return window->GetName() == nameOrId || window->GetIdString() == nameOrId;
}

}  // namespace

// Children are visited before their own OnModalPopped, so the deepest windows hear first;
// returning true keeps the walk going.
bool TModalPoppedSpider::Visit(TWindow* window) {
    TModalPoppedSpider children;
    window->VisitChildren(children, false);
    window->OnModalPopped();
    return true;
}

void TWindowManager::PushModal(TModalWindow* window) {
    if (!window || Contains(mModals, window)) {
        DebugLog("TWindowManager::PushModal: no window, or the window is already on the modal stack");
        return;
    }
    // Clears the hover and releases every capture, so no window below the new modal keeps the
    // mouse.
    mHover = nullptr;
    if (!mCaptures.empty()) CancelCaptures(true);
    TModalWindow* previous = GetTopModal();
    mModals.push_front(window);
    if (previous) {
        previous->AddChild(window, false);
        previous->GetClock()->Pause();
    }
    SetFocus(window);
    if (mScript) mScript->SetCurrentModal(window);
    window->OnAttach();
    // Only a zero width triggers this; the window then takes its parent's size, e.g. a parent of
    // 800x600 gives 800x600.
    if (window->GetWidth() == 0 && window->GetParent()) {
        window->SetSize(window->GetParent()->GetWidth(), window->GetParent()->GetHeight());
    }
    Invalidate();
}

bool TWindowManager::IsRoot(const TModalWindow* modal) const {
    return mRootWindow && modal == mRootWindow;
}

void TWindowManager::PopTopModal() {
    TModalWindow* top = GetTopModal();
    if (!top) return;
    // Without the root screen no event would reach any window again.
    if (IsRoot(top)) {
        DebugLog("TWindowManager::PopTopModal: the root screen is not popped");
        return;
    }
    PopTop();
    ResumeTopClock();
}

void TWindowManager::ResumeTopClock() {
    if (TModalWindow* top = GetTopModal()) top->GetClock()->Start();
}

void TWindowManager::PopTop() {
    // Precondition: mModals is not empty; both callers check the top first.
    TModalWindow* top = mModals.front();
    if (TWindow* parent = top->GetParent()) parent->RemoveChild(top);
    // Deletion waits for the next event, so top stays valid for the calls below.
    DestroyWindowDeferred(top);
    mModals.pop_front();
    top->StopTasks();
    TModalWindow* next = GetTopModal();
    if (mScript) mScript->SetCurrentModal(next);
    if (next) SetFocus(next);
    TModalPoppedSpider spider;
    top->VisitChildren(spider, false);
    Invalidate();
    // DrawModalStack and UpdateFrame read this and stop drawing the stack that just changed.
    mPopped = true;
}

void TWindowManager::PopModal(const TString& nameOrId) {
    // Searches from the top, so the topmost window with that name or id is matched.
    auto match = std::find_if(mModals.begin(), mModals.end(),
                              [&nameOrId](const TModalWindow* modal) { return NamedBy(modal, nameOrId); });
    if (match != mModals.end() && IsRoot(*match)) {
        DebugLog("TWindowManager::PopModal: the root screen '%s' is not popped", nameOrId.c_str());
    } else if (match != mModals.end()) {
        // Handlers of the popped windows may pop further modals themselves.
        TModalWindow* last = *match;
        while (Contains(mModals, last)) PopTop();
    }
    // Runs even when nothing matched or the root was refused.
    ResumeTopClock();
}

void TWindowManager::SetRootWindow(TModalWindow* window) {
    if (!window) {
        DebugLog("TWindowManager::SetRootWindow: no window");
        return;
    }
    mRootWindow = window;
    // OnAttach then runs a second time after PushModal's own call; the size comes from the screen,
    // e.g. a screen rect of (0,0)-(1024,768) gives 1024x768.
    if (!Contains(mModals, window)) PushModal(window);
    TRect screen = TRenderer::GetInstance()->GetScreenRect();
    window->SetSize(screen.right - screen.left, screen.bottom - screen.top);
    window->OnAttach();
}
