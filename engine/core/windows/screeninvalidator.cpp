/*
 * A repaint task. On each run it checks its owner token, its optional condition and its optional
 * area function. It then asks the window manager link to invalidate that area, or the whole
 * screen.
 */
#include "core/windows/screeninvalidator.h"

#include <utility>

#include "core/windows/windowmanagerlink.h"

RScreenInvalidator* RScreenInvalidator::Create() {
    return new RScreenInvalidator();
}

RScreenInvalidator::RScreenInvalidator() {
    // The base reads its clock when constructed, before this member exists.
    mOwnClock.Start();
    SetClock(&mOwnClock);
    // Arguments are delay, repeat, from-now and catch-up, as in TWindow::StartAnimation: every
    // kPeriod ms, repeating, counted from now, with catch-up off.
    Start(kPeriod, true, true, false);
}

void RScreenInvalidator::BindTo(std::weak_ptr<const void> ownerToken) {
    mOwnerToken = std::move(ownerToken);
    mBound = true;
}

void RScreenInvalidator::InvalidateOnlyWhen(std::function<bool()> condition) {
    mCondition = std::move(condition);
}

void RScreenInvalidator::InvalidateOnlyArea(std::function<bool(TDirtyRegion&)> area) {
    mArea = std::move(area);
}

bool RScreenInvalidator::Animate() {
    // Returning false ends the task; only a bound task can expire, so an unbound one keeps
    // running.
    if (mBound && mOwnerToken.expired()) return false;
    if (mCondition && !mCondition()) return true;
    TWindowManagerLink* manager = GetWindowManagerLink();
    if (!manager) return true;
    TDirtyRegion area;
    // With no area function, or one that answers false, the whole screen is invalidated.
    if (mArea && mArea(area)) {
        for (const TRect& rect : area.Rects()) manager->InvalidateRect(rect);
    } else {
        manager->Invalidate();
    }
    return true;
}
