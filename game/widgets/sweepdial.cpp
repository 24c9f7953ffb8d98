/*
 * Adds to a dial a sector image swept from the angle held at set-up to the current angle, drawn as
 * a fan of triangles about the centre. PostInit fixes the size, image and segment count, allocates
 * the fan once and marks it built. Every SetValue after that copies the dial's angle and rebuilds
 * the fan's edge vertices through EdgePoint. PostDraw tints the vertices with the needle alpha and
 * draws only the triangles the last build counted, before the dial draws itself over them.
 */
#include "game/widgets/sweepdial.h"

#include <cmath>

#include "core/windows/windowstyle.h"
#include "foundation/math/color.h"
#include "foundation/log/debuglog.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/renderer.h"

TWindow* KSweepDial::Create() {
    return new KSweepDial();
}

const char* KSweepDial::GetClassName() const {
    return "KSweepDial";
}

bool KSweepDial::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), KDial::ClassId(), KGauge::ClassId(), TWindow::ClassId()});
}

void KSweepDial::PostInit(const TWindowStyle& style) {
    mWidth = GetWidth();
    mHeight = GetHeight();
    mSweep = GetImage(style.GetString("sweep", TString()));
    int segments = style.GetInt("numsegments", mSegments);
    // An out-of-range count is logged and ignored, so the default or an earlier count stays.
    if (segments < 2 || segments > kMaxSegments) {
        DebugLog("KSweepDial: numsegments %d is outside 2..%d; %d are kept", segments, kMaxSegments, mSegments);
    } else {
        mSegments = segments;
    }
    // The height-to-width ratio is the slope of the window's corners seen from its middle; a zero
    // width gives 0.
    mAspect = mWidth > 0 ? static_cast<float>(mHeight) / static_cast<float>(mWidth) : 0;
    // The sweep starts from the angle the dial holds at set-up.
    mStartAngle = mCurrentAngle = mAngle;
    AllocateFan();
    // mBuilt is set first so that this SetValue builds the first sweep.
    mBuilt = true;
    SetValue(GetValue());
    KDial::PostInit(style);
}

void KSweepDial::AllocateFan() {
    // Edge vertices take indices 0 to N - 1 and the centre takes index N; triangle i joins the
    // centre with edge vertices i and i + 1, and only the first mTriangles triples are drawn.
    size_t count = static_cast<size_t>(mSegments) + 1;
    mVertices.assign(count, TRenderVertex());
    mIndices.assign(3 * count, 0);
    uint16_t centre = static_cast<uint16_t>(mSegments);
    for (size_t i = 0; i < count; ++i) {
        mVertices[i].diffuse = kOpaqueWhite;
        // Every triangle fans out from the centre.
        mIndices[3 * i] = centre;
        mIndices[3 * i + 1] = static_cast<uint16_t>(i);
        mIndices[3 * i + 2] = static_cast<uint16_t>(i + 1);
    }
    TRenderVertex& middle = mVertices[static_cast<size_t>(mSegments)];
    middle.x = static_cast<float>(mCenterX);
    middle.y = static_cast<float>(mCenterY);
    SetTexCoord(middle, mSweep);
}

void KSweepDial::SetValue(float value) {
    KDial::SetValue(value);
    mCurrentAngle = mAngle;
    if (mBuilt) BuildSweep();
}

void KSweepDial::BuildSweep() {
    // A sweep that runs backwards is drawn from the current angle up to the start, so the loop
    // always climbs.
    bool backwards = mCurrentAngle < mStartAngle;
    float from = backwards ? mCurrentAngle : mStartAngle;
    float to = (backwards ? mStartAngle : mCurrentAngle) + kOvershoot;
    float step = kFullTurn / static_cast<float>(mSegments);
    int n = 0;
    // At most N - 1 steps; a wider sector ends in one long triangle.
    for (float angle = from; n < mSegments - 1 && (n == 0 || angle < to); angle += step) {
        SetEdgeVertex(n, angle);
        ++n;
    }
    SetEdgeVertex(n, to);
    mTriangles = n;
}

void KSweepDial::SetEdgeVertex(int index, float angle) {
    TRenderVertex& vertex = mVertices[static_cast<size_t>(index)];
    TVec2 point = EdgePoint(angle);
    vertex.x = point.x;
    vertex.y = point.y;
    SetTexCoord(vertex, mSweep);
}

TVec2 KSweepDial::EdgePoint(float angle) const {
    float s = std::sin(angle);
    float cx = static_cast<float>(mCenterX);
    float cy = static_cast<float>(mCenterY);
    float width = static_cast<float>(mWidth);
    float height = static_cast<float>(mHeight);
    if (s == 0) return TVec2(cx, 0);
    // k is the ray's rise per unit across in window pixels (y down); angle pi / 2 gives s = 1 and
    // k = 0, so the point is (width, cy).
    float k = -std::cos(angle) / s;
    float e = mAspect;
    // Comparing k with the aspect picks the edge the ray crosses; the formulas place the crossing
    // on the far edges for a centre in the window's middle.
    if (s > 0) {
        if (k < -e) return TVec2(cx - cy / k, 0);
        if (k < e) return TVec2(width, cy + k * cx);
        return TVec2(cx + cy / k, height);
    }
    if (k > e) return TVec2(cx - cy / k, 0);
    if (k > -e) return TVec2(0, cy - k * cx);
    return TVec2(cx + cy / k, height);
}

void KSweepDial::PostDraw() {
    if (mSweep && mBuilt && GetValue() != 0) {
        // Every vertex gets white at the needle's alpha, so the sweep fades with the needle.
        uint32_t colour = TColor(TColor4f(1, 1, 1, mNeedleAlpha)).ARGB();
        for (TRenderVertex& vertex : mVertices) vertex.diffuse = colour;
        DrawIndexed(mSweep, TRenderer::kTriangleList, mVertices, mIndices.data(), 3 * mTriangles);
    }
    // The dial draws after the sweep, leaving its needle on top.
    KDial::PostDraw();
}
