#include "platform/display/opengl/gldevice.h"

#include <algorithm>

#include "platform/display/opengl/glerrors.h"
#include "platform/display/presentpart.h"

// The present: the back buffer copied (or drawn scaled) into the window
// whole, or only the parts the damage list names where the window keeps the
// last frame.

namespace display {

Rect GlDevice::GetWindowBounds() {
    if (!mWindow) return {};
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(mWindow, &x, &y);
    SDL_GetWindowSize(mWindow, &width, &height);
    return {x, y, x + width, y + height};
}

Rect GlDevice::PresentRectOf(const Surface& back) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(mWindow, &windowWidth, &windowHeight);
    int width = windowWidth, height = windowHeight;
    if (mSetup.fullScreen) {
        // Letterbox: the largest frame of the back buffer's shape that fits.
        width = std::min(windowWidth, windowHeight * back.desc.width / back.desc.height);
        height = std::min(windowHeight, windowWidth * back.desc.height / back.desc.width);
    }
    int x = (windowWidth - width) / 2, y = (windowHeight - height) / 2;
    return {x, y, x + width, y + height};
}

Rect GlDevice::GetPresentRect() {
    const Surface* back = Find(kBackBuffer);
    if (!back || !mWindow) return {};
    return PresentRectOf(*back);
}

Result GlDevice::Present() {
    Surface* back = Find(kBackBuffer);
    Result usable = CheckUsable(back);
    if (usable != Result::Ok) return usable;
    Flush();
    // Resolves the samples into the texture shown below.
    ReadFramebufferOf(*back);
    Rect shown = PresentRectOf(*back);
    // The window keeps the last frame only where the last present put it,
    // and only a window that keeps its pixels or a copy of part of the
    // frame keeps the rest of the window.
    bool partsKept = mWindowKeepsPixels || mSubBuffer.IsAvailable();
    bool whole = mDamageWhole || !partsKept || shown != mShownBefore;
    std::vector<Rect> parts;
    if (!whole) {
        for (const Rect& damage : mDamage) {
            Rect part = PresentPart(damage, back->desc.width, back->desc.height, shown);
            if (part.Width() > 0 && part.Height() > 0) parts.push_back(part);
        }
    }
    mDamage.clear();
    mDamageWhole = false;
    mShownBefore = shown;
    if (!whole && parts.empty()) {
        EndFrameStats();
        return GlResult();
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    SetFrameGroup("present");
    if (whole) {
        ClearLetterbox(shown);
        parts.assign(1, shown);
        ++mFrame.fullScreenPasses;
    }
    for (const Rect& part : parts) {
        ShowPart(*back, shown, part);
        AddFill(static_cast<double>(part.Width()) * part.Height(), CurrentGroup());
    }
    EndFrameStats();
    if (whole) {
        SDL_GL_SwapWindow(mWindow);
    } else if (!mWindowKeepsPixels) {
        for (const Rect& part : parts) mSubBuffer.Show(part.left, part.top, part.Width(), part.Height());
    }
    BindTarget();
    return GlResult();
}

// Only a letterboxed frame leaves bars of the window to clear.
void GlDevice::ClearLetterbox(const Rect& shown) {
    glDisable(GL_SCISSOR_TEST);
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(mWindow, &windowWidth, &windowHeight);
    if (shown.left <= 0 && shown.top <= 0 && shown.Width() >= windowWidth && shown.Height() >= windowHeight) return;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    AddFill(static_cast<double>(windowWidth) * windowHeight, CurrentGroup());
    ++mFrame.fullScreenPasses;
}

void GlDevice::ShowPart(Surface& back, const Rect& shown, const Rect& part) {
    if (shown.Width() != back.desc.width || shown.Height() != back.desc.height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(part.left, part.top, part.Width(), part.Height());
        DrawBackBuffer(back, shown);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Rows from the top into the window's rows from the bottom: a driver
    // that keeps both with their top row first in memory copies the rows as
    // they are, with no draw.
    int top = shown.bottom - part.bottom, bottom = shown.bottom - part.top;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(back));
    glBlitFramebuffer(part.left - shown.left, top, part.right - shown.left, bottom, part.left, part.bottom, part.right,
                      part.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlDevice::DrawBackBuffer(const Surface& back, const Rect& shown) {
    glViewport(shown.left, shown.top, shown.Width(), shown.Height());
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    mPresentProgram.Draw(TextureOf(back));
    CountDrawCall(CurrentGroup());
    // The device's own objects for the draws that follow.
    glBindVertexArray(mVertexArray);
    glBindSampler(0, mSampler);
    mProgram.ForgetCurrent();
    glViewport(mViewport.x, mViewport.y, mViewport.width, mViewport.height);
}

Result GlDevice::GetFlipStatus() {
    // Swapping returns once the frame is handed over, so a flip is always done.
    return Result::Ok;
}

void GlDevice::SetVSync(bool on) {
    mVSync = on;
    if (mContext) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GlDevice::Damage(SurfaceId surface, const Rect& rect) {
    if (surface != kBackBuffer || mRepeatingFrame || rect.Width() <= 0 || rect.Height() <= 0) return;
    // Unclipped drawing belongs to a whole frame.
    if (!IsClipped()) mDamageWhole = true;
    // Each clip's drawing is shown as one part, apart from other clips'.
    if (mDamage.empty() || !mClipDamaged) {
        mDamage.push_back(rect);
        mClipDamaged = true;
        return;
    }
    Rect& last = mDamage.back();
    last = {std::min(last.left, rect.left), std::min(last.top, rect.top), std::max(last.right, rect.right),
            std::max(last.bottom, rect.bottom)};
}

}  // namespace display
