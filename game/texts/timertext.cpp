/*
 * Shows a clock as minutes and two-digit seconds. It counts elapsed time up, or counts a start
 * time down by the elapsed time. Init reads the direction, start time and hiding from the style.
 * PostInit starts the periodic animation. While running, each Animate adds the animator clock's
 * change since the last frame. Start, Reset and SetElapsedTime change that state and the text
 * shown.
 */
#include "game/texts/timertext.h"

#include <algorithm>
#include <cstdint>

#include "core/windows/windowanim.h"
#include "core/windows/windowstyle.h"
#include "game/widgets/gamewindow.h"
#include "game/widgets/widgetclass.h"

TWindow* RTimer::Create() {
    return new RTimer();
}

const char* RTimer::GetClassName() const {
    return "RTimer";
}

bool RTimer::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TText::ClassId(), TWindow::ClassId()});
}

void RTimer::Init(const TWindowStyle& style) {
    TText::Init(style);
    mIncrementing = style.GetBool("isincrementing", mIncrementing);
    mStartTime = style.GetInt("starttime", mStartTime);
    mHide = style.GetBool("hide", mHide);
    UpdateText();
}

void RTimer::PostInit(const TWindowStyle& style) {
    TText::PostInit(style);
    // Hiding clears every window flag.
    if (mHide) SetFlags(0);
    StartAnimation(RWindow::kAnimationPeriod, true, true, false);
}

bool RTimer::Animate() {
    const TWindowAnim* animator = FindAnimator();
    if (!mRunning || !animator) return true;
    uint32_t now = static_cast<uint32_t>(animator->Now());
    // A zero last time means the first frame since Reset, so that frame adds nothing.
    if (mLastTime == 0) mLastTime = now;
    // Elapsed time wraps like the millisecond clock it follows.
    mElapsedTime = static_cast<int32_t>(static_cast<uint32_t>(mElapsedTime) + (now - mLastTime));
    mLastTime = now;
    if (mStartTime < 0) mStartTime = 0;
    UpdateText();
    return true;
}

void RTimer::UpdateText() {
    int64_t t = mElapsedTime;
    // Counting down subtracts in 64 bits; anything under 1 ms shows as 0:00.
    if (!mIncrementing) t = static_cast<int64_t>(mStartTime) - mElapsedTime;
    if (t < 1) t = 0;
    // Example: 125000 ms gives 2:05, with %.2d padding the seconds to two digits.
    SetText(TString::Format("%d:%.2d", static_cast<int>(t / 60000), static_cast<int>(t / 1000 % 60)));
}

void RTimer::SetElapsedTime(int64_t milliseconds) {
    // Clamped to 0..INT32_MAX so it fits the 32-bit field.
    mElapsedTime = static_cast<int32_t>(std::clamp<int64_t>(milliseconds, 0, INT32_MAX));
    UpdateText();
}

void RTimer::Start() {
    mRunning = true;
    const TWindowAnim* animator = FindAnimator();
    // Taking the clock now means the time before Start is not counted.
    mLastTime = animator ? static_cast<uint32_t>(animator->Now()) : 0;
}

void RTimer::Reset() {
    mLastTime = 0;
    mStartTime = 0;
    mElapsedTime = 0;
    // Runs again from zero; with mStartTime at 0, a countdown timer shows 0:00.
    mRunning = true;
}
