/*
 * Routes platform events to windows. HandleEvent drops queued window deletes first, then sends
 * each event by type: idle runs the top modal's tasks and draws a frame, keys go to the focus
 * window, and mouse events go through RouteMouse. RouteMouse offers an event to the capturing
 * windows first, then to the overlays when "overlaymouse" is on, and then to the window under the
 * pointer in the top modal. Capture and overlay lists are walked as TWindowWalk snapshots, so
 * handlers may capture, release or destroy windows mid-walk. Messages posted while an event is
 * handled are delivered before HandleEvent returns, except for activation.
 */
#include "core/windows/windowmanager.h"

#include "core/app/frameservices.h"
#include "core/app/message.h"
#include "core/app/platformevent.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanagerlists.h"
#include "foundation/settings/settings.h"
#include "graphics/render/renderer.h"

// Input routing: platform events to the capturing windows, the overlays, the
// window under the pointer or the focus.

namespace {

// Copies the event with only its point replaced, so each receiving window gets coordinates in its
// own local space.
TPlatformEvent MovedTo(const TPlatformEvent& event, const TPoint& point) {
    TPlatformEvent moved = event;
    moved.x = point.x;
    moved.y = point.y;
    return moved;
}

}  // namespace

// False when no hook is installed; otherwise whatever the hook answers.
bool TWindowManager::OfferToEventHook(TWindow* window, const TPoint& point) {
    return mEventHook && mEventHook->OnMouseLeave(window, point);
}

void TWindowManager::HandleEvent(const TPlatformEvent& event) {
    if (event.type == TPlatformEvent::kNothing) return;
    // The display was rebuilt: the cached image is gone with it.
    if (event.type == TPlatformEvent::kDisplayNotice) mCacheTarget.reset();
    // Windows queued by DestroyWindowDeferred are deleted here, before any routing, so none of
    // them can receive this event.
    FlushDeletes();
    TModalWindow* top = GetTopModal();
    // With an empty modal stack the event goes nowhere; a display notice has still dropped the
    // cache above.
    if (!top) return;

    switch (event.type) {
    case TPlatformEvent::kIdle:
        top->RunTasks(0);
        DeliverMessages();
        UpdateFrame();
        break;
    case TPlatformEvent::kMouseDown:
    case TPlatformEvent::kMouseButton:
    case TPlatformEvent::kMouseUp:
    case TPlatformEvent::kMouseMove:
    case TPlatformEvent::kMouseHover:
        RouteMouse(event);
        break;
    case TPlatformEvent::kMouseCancel:
        // Cancels without releasing: the capture list stays, and each capturing window hears
        // OnMouseCancel.
        if (!mCaptures.empty()) CancelCaptures(false);
        break;
    case TPlatformEvent::kKeyDown:
    case TPlatformEvent::kKeyUp:
    case TPlatformEvent::kChar:
    case TPlatformEvent::kWideChar:
        (mFocus ? mFocus : top)->RouteEvent(event, false);
        break;
    case TPlatformEvent::kRedraw:
        Invalidate();
        DeliverMessages();
        UpdateFrame();
        break;
    case TPlatformEvent::kActivation:
        // Returns before DeliverMessages, so nothing posted earlier is delivered on activation.
        return;
    default:
        // Messages are delivered first, then the event goes to whatever modal is on top after
        // delivery, which may have pushed or popped one.
        DeliverMessages();
        if (TModalWindow* current = GetTopModal()) current->RouteEvent(event, false);
        return;
    }
    // Delivers what the handlers of this event posted.
    DeliverMessages();
}

void TWindowManager::RouteMouse(const TPlatformEvent& event) {
    if (!mCaptures.empty()) {
        RouteToCaptures(event);
        // A move that took the pointer out of every capturing window also
        // reaches the window it went into.
        if (event.type != TPlatformEvent::kMouseMove || !mCaptures.empty()) return;
    }
    // Relative moves that no capturing window kept end here.
    if (event.type == TPlatformEvent::kMouseMove && mServices.IsRelativeMouse()) return;
    bool overlayMouse = GetSettingBool(kSettingOverlayMouse);
    // An overlay that handles the event ends the routing; the modal stack never sees it.
    if (overlayMouse && RouteToOverlays(event)) return;

    TModalWindow* top = GetTopModal();
    TPoint point(event.x, event.y);
    TWindow* hit = top->FindWindowAtPoint(top->GlobalToLocal(point), -1);
    // Updating the hover may invalidate the screen when the highlight is on.
    SetHover(hit);
    // The event's point is converted into the hit window's own coordinates.
    bool handled = hit->RouteEvent(MovedTo(event, hit->GlobalToLocal(point)), false);
    // Without "overlaymouse" the modal window posts this itself.
    if (!handled && overlayMouse && event.type == TPlatformEvent::kMouseUp) {
        // An unhandled mouse-up under "overlaymouse" becomes a press-any-key message.
        PostMessage(new TMessage(TMessage::kPressAnyKey, "mouse:up", nullptr));
    }
}

void TWindowManager::RouteToCaptures(const TPlatformEvent& event) {
    TModalWindow* top = GetTopModal();
    TPoint point(event.x, event.y);
    // OnMouseCancel and the handlers may capture, release or delete windows.
    TWindowWalk walk(*this, mCaptures);
    // The walk stops as soon as a handler pushes or pops a modal, so no event reaches windows of
    // another stack.
    for (size_t i = 0; i < walk.Size() && GetTopModal() == top; ++i) {
        TWindow* window = walk[i];
        // Skips windows destroyed or released earlier in this walk.
        if (!window || !HasCapture(window)) continue;
        bool relative = mServices.IsRelativeMouse();
        // A pointer outside the window first cancels its press; when that cancel released the
        // capture or destroyed the window, the event is not sent.
        if (!relative && !window->GetGlobalRect().Contains(point)) {
            window->OnMouseCancel();
            if (!walk[i] || !HasCapture(window)) continue;
        }
        // Relative moves keep the event's own coordinates, unconverted.
        bool keepPoint = relative && event.type == TPlatformEvent::kMouseMove;
        window->RouteEvent(keepPoint ? event : MovedTo(event, window->GlobalToLocal(point)), false);
    }
}

bool TWindowManager::RouteToOverlays(const TPlatformEvent& event) {
    TPoint point(event.x, event.y);
    TWindowWalk walk(*this, mOverlays);
    // Overlays are tried in list order; the first that handles the event takes the hover and gets
    // its messages delivered at once.
    for (size_t i = 0; i < walk.Size(); ++i) {
        TWindow* overlay = walk[i];
        if (!overlay) continue;
        TWindow* hit = overlay->FindWindowAtPoint(overlay->GlobalToLocal(point), -1);
        if (hit->RouteEvent(MovedTo(event, hit->GlobalToLocal(point)), false)) {
            SetHover(hit);
            DeliverMessages();
            return true;
        }
    }
    return false;
}

void TWindowManager::CancelCaptures(bool release) {
    TModalWindow* top = GetTopModal();
    TWindowWalk walk(*this, mCaptures);
    // With release the list is emptied before the calls, so each window hears OnMouseCancel once
    // and handlers find no capture left.
    if (release) mCaptures.clear();
    for (size_t i = 0; i < walk.Size(); ++i) {
        TWindow* window = walk[i];
        if (!window) continue;
        // Without release, a cancel that changed the top modal stops the walk.
        if (!release && (GetTopModal() != top)) break;
        if (!release && !HasCapture(window)) continue;
        window->OnMouseCancel();
    }
}

void TWindowManager::SetHover(TWindow* window) {
    // The highlight outlines the hovered window, so only then does a change of hover need a new
    // frame.
    if (mHighlight && window != mHover) Invalidate();
    mHover = window;
}
