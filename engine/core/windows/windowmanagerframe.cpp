#include "core/windows/windowmanager.h"

#include <algorithm>

#include "core/app/frameservices.h"
#include "core/app/tasklist.h"
#include "core/windows/framechangesource.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanagerlists.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/tasks/task.h"
#include "graphics/render/renderer.h"

// The frame: redraw by area, with the changes the sources report, the modal
// stack drawn from the first window that covers the screen, and the frame
// check.

namespace {

constexpr int kHighlightWidth = 2;

}  // namespace

void TWindowManager::UpdateFrame() {
    mPopped = false;
    if (mMovieShown || !mDirty || !mServices.IsFrameDone()) return;
    uint32_t now = mServices.Timer();
    // The modular difference is the time elapsed, across the timer's wrap too.
    if (now - mLastFrameTime < static_cast<uint32_t>(FrameInterval())) return;
    mLastFrameTime = now;

    if (!GetTopModal()) return;
    TWindowClearFlags clearCached(~static_cast<uint32_t>(TWindow::kCached), true);
    clearCached.Visit(mModals.back());
    mServices.GetTaskList().RunAll(1);
    if (TModalWindow* current = GetTopModal()) current->RunTasks(1);
    // A frame task that popped a modal window leaves the stack to be drawn
    // from its new top, not an empty frame.
    mPopped = false;
    if (!GetTopModal()) return;

    if (mCacheTarget && mServices.BeginRenderTarget(mCacheTarget.get())) {
        DrawModalStack(TWindow::kDrawCache);
        mServices.EndRenderTarget();
    }
    InvalidateChanges();
    std::vector<TRect> areas;
    if (!FrameAreas(areas)) {
        mDirty = false;
        return;
    }
    bool whole = areas.front().IsEmpty();
    if (!mServices.BeginDraw()) {
        // What made this frame whole still holds for the next one.
        mDirtyWhole = mDirtyWhole || whole;
        return;
    }
    mDirty = false;
    mDirtyWhole = false;
    DrawAreas(areas);
    DrawChangesWhileDrawing();
    if (!whole && GetSettingBool(kSettingCheckFrames)) CheckFrame();
    mServices.EndDraw(true);
    // Start-up is over once the windows are on the screen: the log tells when.
    if (!mFrameShown) {
        mFrameShown = true;
        DebugLog("The first frame is shown.");
    }
}

// Each changed part is drawn on its own and drawing outside it is clipped
// away; the rest of the back buffer keeps the last frame.
void TWindowManager::DrawAreas(const std::vector<TRect>& areas) {
    TRenderer* renderer = TRenderer::GetInstance();
    for (const TRect& area : areas) {
        renderer->SetClip(area);
        DrawFrame();
    }
    renderer->SetClip(TRect());
}

void TWindowManager::AddChangeSource(TFrameChangeSource* source) {
    if (source && std::find(mChangeSources.begin(), mChangeSources.end(), source) == mChangeSources.end()) {
        mChangeSources.push_back(source);
    }
}

void TWindowManager::RemoveChangeSource(TFrameChangeSource* source) {
    std::erase(mChangeSources, source);
}

bool TWindowManager::CollectChanges(TDirtyRegion& region) {
    bool partial = true;
    // Every source the frame draws hands over, whatever the others answer.
    for (TFrameChangeSource* source : mChangeSources) {
        const TWindow* window = source->GetChangingWindow();
        if (window && !IsDrawnInFrame(*window)) continue;
        partial = source->CollectChanges(region) && partial;
    }
    return partial;
}

// Shown with every window it is in, on an overlay or on a modal window the
// frame draws: from the first that covers the screen up.
bool TWindowManager::IsDrawnInFrame(const TWindow& window) const {
    const TWindow* outer = &window;
    for (; outer->GetParent() && !(outer->GetFlags() & TWindow::kModal); outer = outer->GetParent()) {
        if (!outer->IsVisible()) return false;
    }
    if (!outer->IsVisible()) return false;
    if (std::find(mOverlays.begin(), mOverlays.end(), outer) != mOverlays.end()) return true;
    if (mModals.empty()) return false;
    if (mTopModalOnly) return outer == GetTopModal();
    TModalWindow* first = FirstDrawnModal();
    for (TModalWindow* modal : mModals) {
        if (modal == outer) return true;
        if (modal == first) break;
    }
    return false;
}

void TWindowManager::InvalidateChanges() {
    TDirtyRegion changed;
    if (!CollectChanges(changed)) {
        Invalidate();
        return;
    }
    for (const TRect& rect : changed.Rects()) InvalidateRect(rect);
}

// Effects place their sprites as they draw them: what drawing moved is drawn
// again where it was and is before the frame is shown. Drawing that goes on
// changing things leaves the rest to the next frame.
void TWindowManager::DrawChangesWhileDrawing() {
    for (int pass = 0; pass < kRedrawPasses; ++pass) {
        TDirtyRegion changed;
        if (!CollectChanges(changed)) {
            DrawAreas({TRect()});
            continue;
        }
        TRect screen = TRenderer::GetInstance()->GetScreenRect();
        if (!screen.IsEmpty()) changed.ClipTo(screen);
        if (changed.IsEmpty()) return;
        DrawAreas(changed.Rects());
    }
    InvalidateChanges();
}

// The partial frame is read, the same state drawn whole over it and read
// again: where the two differ, the frame missed a change. The whole redraw
// is counted apart from the frame's own drawing, and repeats what the
// partial frame shows: the present still shows only the parts.
void TWindowManager::CheckFrame() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!mFrameCheck.TakePartial(*renderer)) return;
    renderer->HoldFrameGroup(TFrameCheck::kGroup);
    renderer->SetRepeatingFrame(true);
    DrawAreas({TRect()});
    renderer->SetRepeatingFrame(false);
    renderer->ReleaseFrameGroup();
    mFrameCheck.CompareWhole(*renderer);
}

void TWindowManager::DrawFrame() {
    if (mCacheTarget) {
        TWindow::DrawWindowTree(mRootWindow, TWindow::kDrawAll);
        DrawModalStack(TWindow::kDrawUncached);
    } else {
        DrawModalStack(TWindow::kDrawAll);
    }
    TWindowWalk overlays(*this, mOverlays);
    for (size_t i = 0; i < overlays.Size(); ++i) TWindow::DrawWindowTree(overlays[i], TWindow::kDrawAll);
    if (mHighlight && mHover) DrawHighlight();
}

void TWindowManager::Invalidate() {
    mDirty = true;
    mDirtyWhole = true;
}

void TWindowManager::InvalidateRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    if (!mDirty) mDirtyRegion.Clear();
    if (!mDirtyWhole) mDirtyRegion.Add(rect);
    mDirty = true;
}

// The whole screen after a cached frame, a render target drawn since the
// last frame (its drawing went through the back buffer), with the
// statistics overlay or in the first frame without it, and always with
// "wholeframes".
bool TWindowManager::FrameAreas(std::vector<TRect>& areas) {
    TRenderer* renderer = TRenderer::GetInstance();
    bool overlay = renderer->IsStatsOverlayShown();
    bool whole = mDirtyWhole || mCacheTarget || renderer->TakeBackBufferOverwritten() || overlay || mOverlayDrawn ||
                 GetSettingBool(kSettingWholeFrames);
    mOverlayDrawn = overlay;
    if (whole) {
        areas = {TRect()};
        return true;
    }
    // A screen of unknown size clips nothing away.
    TRect screen = renderer->GetScreenRect();
    if (!screen.IsEmpty()) mDirtyRegion.ClipTo(screen);
    areas = mDirtyRegion.Rects();
    return !areas.empty();
}

int32_t TWindowManager::FrameInterval() const {
    bool fullRate = mServices.IsActiveWindow() || mServices.IsHosted();
    return fullRate ? kFrameInterval : kInactiveFrameInterval;
}

int32_t TWindowManager::TimeUntilMessageOrFrame() const {
    if (!mQueue.empty()) return 0;
    if (!mDirty || mMovieShown) return TTask::kNeverDue;
    uint32_t elapsed = mServices.Timer() - mLastFrameTime;
    uint32_t interval = static_cast<uint32_t>(FrameInterval());
    return elapsed >= interval ? 0 : static_cast<int32_t>(interval - elapsed);
}

TModalWindow* TWindowManager::FirstDrawnModal() const {
    if (mRootWindow) {
        for (TModalWindow* modal : mModals) {
            bool covers = (modal->GetFlags() & TWindow::kFullSize) && modal->GetWidth() == mRootWindow->GetWidth() &&
                          modal->GetHeight() == mRootWindow->GetHeight();
            if (covers) return modal;
        }
    }
    return mModals.back();
}

void TWindowManager::DrawModalStack(int pass) {
    if (mPopped || !mServices.CanDraw()) return;
    TModalWindow* top = GetTopModal();
    if (pass == TWindow::kDrawUncached || mTopModalOnly) {
        TWindow::DrawWindowTree(top, pass);
        return;
    }
    // Modal windows below a covering one are hidden: draw from it upwards.
    TModalWindow* first = FirstDrawnModal();
    std::vector<TModalWindow*> drawn;
    for (TModalWindow* modal : mModals) {
        drawn.push_back(modal);
        if (modal == first) break;
    }
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (pass == TWindow::kDrawCache && *it == top) continue;
        TWindow::DrawWindowTree(*it, pass);
        if (mPopped || !mServices.CanDraw()) return;
    }
}

void TWindowManager::DrawHighlight() {
    TRenderer* renderer = TRenderer::GetInstance();
    TRect frame = mHover->GetGlobalRect();
    renderer->PushViewport(mRootWindow ? mRootWindow->GetRect() : renderer->GetScreenRect());
    const TColor4f yellow(1.0f, 1.0f, 0.0f, 1.0f);
    renderer->FillRect(TRect(frame.left, frame.top, frame.right, frame.top + kHighlightWidth), yellow);
    renderer->FillRect(TRect(frame.right - kHighlightWidth, frame.top, frame.right, frame.bottom), yellow);
    renderer->FillRect(TRect(frame.left, frame.bottom - kHighlightWidth, frame.right, frame.bottom), yellow);
    renderer->FillRect(TRect(frame.left, frame.top, frame.left + kHighlightWidth, frame.bottom), yellow);
    renderer->PopViewport();
}
