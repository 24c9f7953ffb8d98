// TPlatformData's message pump: one event per call, pending state first,
// then one window event, else an idle tick.
#include "runtime/platformdata.h"

#include <algorithm>

#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "graphics/display/displaylink.h"
#include "graphics/render/renderer.h"
#include "platform/os/termination.h"
#include "sound/soundmanager.h"

namespace {

using window::EventKind;
using window::NativeEvent;

// Virtual keys the pump treats apart.
const int32_t kKeyBack = 0x08;
const int32_t kKeyTab = 0x09;
const int32_t kKeyReturn = 0x0D;
const int32_t kKeyEscape = 0x1B;
const int32_t kKeyInsert = 0x2D;
const int32_t kKeyF1 = 0x70;

// Modifier bits of key events beside the native ones.
const int32_t kKeyExtended = 8;
const uint32_t kMouseModifierMask = window::kModShift | window::kModCtrl;

// Button codes of type-6 events.
enum : int32_t {
    kRightUp = 0,
    kRightDown = 1,
    kMiddleUp = 2,
    kMiddleDown = 3,
    kExtra1Down = 4,
    kExtra2Down = 5,
    kWheelForward = 6,
    kWheelBack = 7,
};

// The idle tick's shortest wait (ms), while work is due. A window's wait
// runs until the next due work, since input and the loop's wake end it;
// a sleep, which nothing ends, and the wait of a game with a host, whose
// records no wait watches, last at most kLongestBlindWait.
const uint32_t kIdleWait = 1;
const uint32_t kLongestBlindWait = 12;
// How far after the first due task step the idle wait runs on for others,
// half the usual period of 16 ms: steps of that period line up whatever
// their phase.
const int32_t kGatherWait = 8;

void SetEvent(TPlatformEvent& event, int32_t type, int32_t param = 0) {
    event = TPlatformEvent{};
    event.type = type;
    event.param = param;
}

// The native modifier bits are the events' own Shift, Ctrl and Alt bits.
static_assert(window::kModShift == 1 && window::kModCtrl == 2 && window::kModAlt == 4);

int32_t KeyModifiers(const NativeEvent& native) {
    return static_cast<int32_t>(native.modifiers) | (native.extended ? kKeyExtended : 0);
}

// The keys whose key-down also types a control character.
bool TypesControl(int32_t key) {
    return key == kKeyBack || key == kKeyTab || key == kKeyReturn || key == kKeyEscape;
}

bool IsMoviePlaying() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager && manager->IsMovieShown();
}

bool IsMouseMessage(EventKind kind) {
    return kind == EventKind::kMouseMove || kind == EventKind::kButtonDown || kind == EventKind::kButtonUp ||
           kind == EventKind::kWheel;
}

bool IsInputBlocked() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager && manager->BlocksInput();
}

}  // namespace

void TPlatformData::GetEvent(TPlatformEvent& event) {
    SetEvent(event, TPlatformEvent::kNothing);
    if (mGameStatePump.BeginEvent(event, [this] { return TakeHeldMessage(); })) return;
    if (TakePending(event) || TakeMessage(event)) return;
    Idle(event);
}

bool TPlatformData::TakeHeldMessage() {
    NativeEvent native;
    if (!mWindow->PollEvent(native)) return false;
    TPlatformEvent ignored;
    HandleWindowEvent(native);
    Translate(native, ignored);
    return ignored.type == TPlatformEvent::kQuit;
}

// The state the window procedure left, in the order it is reported.
bool TPlatformData::TakePending(TPlatformEvent& event) {
    if (mActivationPending) {
        mActivationPending = false;
        if (!mActive && mDisplay) mDisplay->Deactivated();
        SetEvent(event, TPlatformEvent::kActivation, mActive);
        return true;
    }
    // A window the window system lost never gets its display back.
    if (IsDisplayLost() && (mQuitPosted || mWindow->IsQuitWaiting() || TakeWindowLoss())) {
        SetEvent(event, TPlatformEvent::kQuit);
        return true;
    }
    if (IsDisplayLost() && !mMinimized && mActive) {
        mDisplay->Restore();
        return true;
    }
    if (mDisplayNoticePending) {
        mDisplayNoticePending = false;
        SetEvent(event, TPlatformEvent::kDisplayNotice);
        return true;
    }
    if (mRedrawPending) {
        mRedrawPending = false;
        SetEvent(event, TPlatformEvent::kRedraw);
        if (IsDisplayLost() && !mMinimized) mDisplay->Restore();
        return true;
    }
    if (mAppActivationPending) {
        mAppActivationPending = false;
        SetEvent(event, TPlatformEvent::kActivation, mAppActive);
        return true;
    }
    if (mCloseRequested) {
        mCloseRequested = false;
        SetEvent(event, TPlatformEvent::kCloseRequest);
        return true;
    }
    if (mMouseCancelPending) {
        mMouseCancelPending = false;
        SetMouseEvent(event, TPlatformEvent::kMouseCancel);
        return true;
    }
    return false;
}

// One waiting message: a posted quit, a signal's request to end or the loss
// of the window, a character typed earlier, a record of the host window, a
// window event, or a due hover. A signal's request is taken whichever quit
// comes with it: taking it gives the ending the time its save needs.
bool TPlatformData::TakeMessage(TPlatformEvent& event) {
    const bool signalled = os::TakeTerminationRequest();
    if (signalled || mQuitPosted || TakeWindowLoss()) {
        mQuitPosted = false;
        SetEvent(event, TPlatformEvent::kQuit);
        return true;
    }
    if (mTextInput.Next(event)) return true;
    if (mGameStatePump.DispatchHostRecord()) return true;
    NativeEvent native;
    if (mWindow->PollEvent(native)) {
        // The window's own handling first: a move tells the display where
        // the pointer is before the event asks it.
        HandleWindowEvent(native);
        Translate(native, event);
        return true;
    }
    if (mHover.IsDue(Timer())) {
        SetMouseEvent(event, TPlatformEvent::kMouseHover);
        return true;
    }
    return false;
}

bool TPlatformData::TakeWindowLoss() {
    if (mWindowLossTaken) return false;
    std::string loss = mWindow->GetLoss();
    if (loss.empty()) return false;
    mWindowLossTaken = true;
    DebugLog("The window system lost the game's window (%s); the game ends", loss.c_str());
    return true;
}

// Keeping the full-screen window in front is the window system's task here.
void TPlatformData::Idle(TPlatformEvent& event) {
    if (TSoundManager* sound = GetSoundManager()) sound->Update();
    mTasks.RunAll(0);
    SetEvent(event, TPlatformEvent::kIdle);
    uint32_t wait = IdleWait();
    if (mSetup.externalParent != host::kNoWindow) wait = std::min(wait, kLongestBlindWait);
    if (!mWindow->WaitForEvent(wait)) mSleep(std::min(wait, kLongestBlindWait));
}

// Until the next due work, so that a screen at rest wakes seldom; where the
// window system allows, input ends the wait early. Nothing due waits for
// input alone (kNeverDue). Task steps due a little
// apart are waited for together, never past other work: a step that repeats
// from the time it ran then keeps step with the others of its period, and a
// screen at rest wakes once for all of them.
uint32_t TPlatformData::IdleWait() const {
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    int64_t other = mHover.TimeUntilDue(Timer());
    if (manager) other = std::min<int64_t>(other, manager->TimeUntilMessageOrFrame());
    int64_t steps = mTasks.TimeUntilDue();
    if (top) steps = std::min<int64_t>(steps, top->TimeUntilTaskDue());
    int64_t due = std::min(steps, other);
    // A step due now, or one that waits for no time, gathers none.
    if (steps > 0 && steps <= other && steps < TTask::kNeverDue) {
        int32_t limit = static_cast<int32_t>(steps) + kGatherWait;
        int64_t last = std::max<int64_t>(steps, mTasks.TimeUntilLastDueWithin(limit));
        if (top) last = std::max<int64_t>(last, top->TimeUntilLastTaskDueWithin(limit));
        due = std::min(last, other);
    }
    return static_cast<uint32_t>(std::clamp<int64_t>(due, kIdleWait, TTask::kNeverDue));
}

void TPlatformData::Translate(const NativeEvent& native, TPlatformEvent& event) {
    if (mMouseBlocked && IsMouseMessage(native.kind)) return;
    switch (native.kind) {
        case EventKind::kQuit: SetEvent(event, TPlatformEvent::kQuit); break;
        case EventKind::kExposed:
            mHover.Stop();
            SetEvent(event, TPlatformEvent::kRedraw);
            break;
        case EventKind::kFocusLost: TranslateFocusLost(event); break;
        case EventKind::kMouseMove: TranslateMove(native, event); break;
        case EventKind::kButtonDown:
        case EventKind::kButtonUp: TranslateButton(native, event); break;
        case EventKind::kWheel: TranslateWheel(native, event); break;
        case EventKind::kKeyDown: TranslateKeyDown(native, event); break;
        case EventKind::kKeyUp:
            // With Alt held it is a system key, which the game never sees.
            if (native.key != 0 && !(native.modifiers & window::kModAlt)) {
                SetEvent(event, TPlatformEvent::kKeyUp, native.key);
                event.extra = KeyModifiers(native);
            }
            break;
        case EventKind::kText:
            mTextInput.QueueText(native.text);
            mTextInput.Next(event);
            break;
        default: break;
    }
}

// Losing the focus takes the capture away from the game.
void TPlatformData::TranslateFocusLost(TPlatformEvent& event) {
    if (!mCaptured) return;
    SetCapture(false);
    SetEvent(event, TPlatformEvent::kMouseCancel);
}

void TPlatformData::TranslateMove(const NativeEvent& native, TPlatformEvent& event) {
    SetMouseEvent(event, TPlatformEvent::kMouseMove);
    mHover.Moved(TPoint(native.x, native.y), Timer());
    mLeaveTracking = true;
}

void TPlatformData::TranslateButton(const NativeEvent& native, TPlatformEvent& event) {
    bool down = native.kind == EventKind::kButtonDown;
    if (mClickGate.Drops(down, Timer(), IsMoviePlaying(), IsInputBlocked())) return;
    if (down && mSetup.embedded) mWindow->TakeFocus();
    SetCapture(down);
    int32_t modifiers = static_cast<int32_t>(native.modifiers & kMouseModifierMask);
    switch (native.button) {
        case window::Button::kLeft:
            SetMouseEvent(event, down ? TPlatformEvent::kMouseDown : TPlatformEvent::kMouseUp);
            if (down) event.extra = modifiers;
            break;
        case window::Button::kRight:
            SetMouseEvent(event, TPlatformEvent::kMouseButton);
            event.param = down ? kRightDown : kRightUp;
            if (down) event.extra = modifiers;
            break;
        case window::Button::kMiddle:
            SetMouseEvent(event, TPlatformEvent::kMouseButton);
            event.param = down ? kMiddleDown : kMiddleUp;
            if (down) event.extra = modifiers;
            break;
        case window::Button::kExtra1:
        case window::Button::kExtra2:
            // Only their downs are reported.
            if (!down) break;
            SetMouseEvent(event, TPlatformEvent::kMouseButton);
            event.param = native.button == window::Button::kExtra1 ? kExtra1Down : kExtra2Down;
            break;
        default: break;
    }
}

void TPlatformData::TranslateWheel(const NativeEvent& native, TPlatformEvent& event) {
    if (mClickGate.Drops(true, Timer(), IsMoviePlaying(), IsInputBlocked())) return;
    // A sideways-only turn is no wheel message the game knows.
    if (native.wheelY == 0 && native.wheelX != 0) return;
    SetMouseEvent(event, TPlatformEvent::kMouseButton);
    event.param = native.wheelY > 0 ? kWheelForward : kWheelBack;
    event.extra = static_cast<int32_t>(native.modifiers & kMouseModifierMask);
}

void TPlatformData::TranslateKeyDown(const NativeEvent& native, TPlatformEvent& event) {
    if (native.key == 0) return;
    if (native.modifiers & window::kModAlt) {
        TranslateAltKey(native, event);
        return;
    }
    // Insert alone or with Ctrl is left to the system; Shift+Insert pastes.
    if (native.key == kKeyInsert && native.modifiers != window::kModShift) return;
    SetEvent(event, TPlatformEvent::kKeyDown, native.key);
    event.extra = KeyModifiers(native);
    if (TypesControl(native.key)) mTextInput.QueueControl(native.key);
}

void TPlatformData::TranslateAltKey(const NativeEvent& native, TPlatformEvent& event) {
    if (native.key == kKeyReturn) {
        ToggleFullScreen(event);
    } else if (native.key == kKeyF1) {
        TRenderer::GetInstance()->ToggleStatsOverlay();
        // The overlay drawn or gone, the whole screen changes.
        if (TWindowManager* manager = GetWindowManager()) manager->Invalidate();
    } else {
        SetEvent(event, TPlatformEvent::kKeyDown, native.key);
        event.extra = KeyModifiers(native);
    }
}

// Alt+Enter. An embedded game switches only when a portal hosts it, and then
// through the host: its own display stays windowed.
void TPlatformData::ToggleFullScreen(TPlatformEvent& event) {
    if (mSetup.embedded && !mHostedMode) return;
    if (mHostedMode) {
        SetFullScreen(!IsFullScreen());
    } else if (mDisplay) {
        mDisplay->SetFullScreen(!mDisplay->IsFullScreen());
    }
    SetEvent(event, TPlatformEvent::kFullScreenToggled, IsDisplayFullScreen());
}

// Mouse events carry the cursor as 16-bit signed coordinates.
void TPlatformData::SetMouseEvent(TPlatformEvent& event, int32_t type) const {
    SetEvent(event, type);
    TPoint cursor = CursorPosition();
    event.x = static_cast<int16_t>(cursor.x);
    event.y = static_cast<int16_t>(cursor.y);
}
