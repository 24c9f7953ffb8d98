/*
 * An alert window that closes the top modal window by queueing a Lua PopModal call. With
 * "usedelay" this happens once the elapsed time reaches "delay". With "allowclick" it happens on a
 * mouse-up, and otherwise mouse-ups go to the base window.
 */
#include "game/widgets/alert.h"

#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/widgetclass.h"

TWindow* RAlert::Create() {
    return new RAlert();
}

const char* RAlert::GetClassName() const {
    return "RAlert";
}

bool RAlert::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

void RAlert::PostInit(const TWindowStyle& style) {
    RWindow::PostInit(style);
    // Each style key falls back to the member's current value.
    mDelay = style.GetInt("delay", mDelay);
    mAllowClick = style.GetBool("allowclick", mAllowClick);
    mUseDelay = style.GetBool("usedelay", mUseDelay);
}

bool RAlert::Animate() {
    RWindow::Animate();
    // Unsigned: a negative delay never passes.
    if (mUseDelay && GetElapsedTime() >= static_cast<uint32_t>(mDelay)) {
        Dismiss();
        return false;
    }
    return true;
}

bool RAlert::OnMouseUp(const TPoint& point) {
    if (!mAllowClick) return RWindow::OnMouseUp(point);
    Dismiss();
    return true;
}

void RAlert::Dismiss() {
    // The flag is set before the top modal is looked up, so an alert that found none does not try
    // again.
    if (mDismissed) return;
    mDismissed = true;
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (!top) return;
    // The modal's name goes in as a quoted Lua string, so the command names that window.
    QueueLuaCommand(TString::Format("PopModal( %s );", QuoteLuaString(top->GetName()).c_str()));
}
