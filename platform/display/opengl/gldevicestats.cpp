/*
 * Gathers per-frame draw statistics. CountFill adds the clipped screen area of each triangle in
 * the batch, and CountWrite adds the area of a rectangle written directly. Both count a
 * full-screen pass when their extent covers the whole back buffer. Every count goes to the frame
 * total and to the group named by SetFrameGroup, whose entry CurrentGroup finds or appends on
 * first use and caches by index. EndFrameStats keeps the finished frame in mLastFrame and starts
 * an empty one.
 */
#include "platform/display/opengl/gldevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The frame statistics: pixels filled, full-screen passes and the frame
// groups they were asked under.

namespace display {

void GlDevice::EndFrameStats() {
    mLastFrame = mFrame;
    mFrame = {};
    SetFrameGroup(std::string());
}

void GlDevice::CountFill(size_t firstIndex, size_t firstVertex) {
    // What the clip cuts away is never filled.
    Rect bounds = Clipped({mViewport.x, mViewport.y, mViewport.x + mViewport.width, mViewport.y + mViewport.height});
    float left = static_cast<float>(bounds.left), top = static_cast<float>(bounds.top);
    // Right and bottom are kept at least left and top, so the clamp ranges below stay valid even
    // when the clip leaves nothing.
    float right = std::max(left, static_cast<float>(bounds.right));
    float bottom = std::max(top, static_cast<float>(bounds.bottom));
    const std::vector<uint32_t>& indices = mBatch.Indices();
    Rect reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    double pixels = 0;
    // Each step takes one triangle; the test stops before a trailing index or two that cannot make
    // a whole one.
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        bool behind = false;
        Landing corner[3];
        for (int k = 0; k < 3; ++k) {
            // mLandings is indexed from firstVertex, so a batch index is taken relative to it.
            corner[k] = mLandings[indices[i + k] - firstVertex];
            behind = behind || (mBatchKind != VertexKind::PreTransformed && corner[k].w <= 0);
            corner[k].x = std::clamp(corner[k].x, left, right);
            corner[k].y = std::clamp(corner[k].y, top, bottom);
            // The reach grows before the behind test, so a skipped triangle still widens it. With
            // no triangles at all it stays inverted, and CoversScreen fails on it.
            reach = {std::min(reach.left, static_cast<int>(corner[k].x)), std::min(reach.top, static_cast<int>(corner[k].y)),
                     std::max(reach.right, static_cast<int>(corner[k].x)),
                     std::max(reach.bottom, static_cast<int>(corner[k].y))};
        }
        if (behind) continue;
        // Twice the signed area, from the cross product of two edges: corners (0,0), (4,0), (0,3)
        // give 4*3 - 0*0 = 12, so 6 pixels.
        float twice = (corner[1].x - corner[0].x) * (corner[2].y - corner[0].y) -
                      (corner[2].x - corner[0].x) * (corner[1].y - corner[0].y);
        pixels += std::abs(twice) * 0.5;
    }
    AddFill(pixels, CurrentGroup());
    if (CoversScreen(reach)) ++mFrame.fullScreenPasses;
}

void GlDevice::CountWrite(const Rect& rect) {
    AddFill(static_cast<double>(rect.Width()) * rect.Height(), CurrentGroup());
    if (CoversScreen(rect)) ++mFrame.fullScreenPasses;
}

void GlDevice::SetFrameGroup(const std::string& name) {
    if (name == mGroupName && mGroup != kNoGroup) return;
    mGroupName = name;
    // The index is dropped rather than looked up, so a group gets an entry only once something is
    // counted under it.
    mGroup = kNoGroup;
}

size_t GlDevice::CurrentGroup() {
    if (mGroup != kNoGroup) return mGroup;
    std::vector<FrameGroup>& groups = mFrame.groups;
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&](const FrameGroup& group) { return group.name == mGroupName; });
    if (found == groups.end()) found = groups.insert(groups.end(), FrameGroup{mGroupName});
    // An index, not a pointer, is cached, because inserting a later group may move the vector's
    // storage.
    mGroup = static_cast<size_t>(found - groups.begin());
    return mGroup;
}

void GlDevice::CountDrawCall(size_t group) {
    ++mDrawCalls;
    ++mFrame.drawCalls;
    ++mFrame.groups[group].drawCalls;
}

void GlDevice::AddFill(double pixels, size_t group) {
    mFrame.pixelsFilled += pixels;
    mFrame.groups[group].pixelsFilled += pixels;
}

bool GlDevice::CoversScreen(const Rect& rect) const {
    auto back = mSurfaces.find(kBackBuffer);
    if (back == mSurfaces.end()) return false;
    return rect.left <= 0 && rect.top <= 0 && rect.right >= back->second.desc.width &&
           rect.bottom >= back->second.desc.height;
}

}  // namespace display
