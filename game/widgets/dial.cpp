/*
 * A gauge drawn as a needle image turned about a centre point, with an optional overlay centred
 * there. The value, clamped to 0..1, maps linearly onto an angle between the style's minimum and
 * maximum rotation, which default to 0 and a full turn. SetValue stores the angle and invalidates
 * a rectangle grown to cover the needle's sweep. GetValue maps the angle back.
 */
#include "game/widgets/dial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/windows/windowmanagerlink.h"
#include "core/windows/windowstyle.h"
#include "foundation/math/matrix.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/drawstate.h"
#include "graphics/texture.h"

namespace {

TMat3 Rotation(float angle) {
    TMat3 rotation;
    rotation.Rotate(angle);
    return rotation;
}

}  // namespace

TWindow* KDial::Create() {
    return new KDial();
}

const char* KDial::GetClassName() const {
    return "KDial";
}

bool KDial::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), KGauge::ClassId(), TWindow::ClassId()});
}

void KDial::Init(const TWindowStyle& style) {
    KGauge::Init(style);
    // Missing centre or registration keys give kUnsetPosition.
    mCenterX = style.GetInt("center_x", kUnsetPosition);
    mCenterY = style.GetInt("center_y", kUnsetPosition);
    mRegistrationX = style.GetInt("needle_regx", kUnsetPosition);
    mRegistrationY = style.GetInt("needle_regy", kUnsetPosition);
    mMinRotation = static_cast<float>(style.GetNumber("minrot", 0));
    mMaxRotation = static_cast<float>(style.GetNumber("maxrot", kFullTurn));
    mNeedle = GetImage(style.GetString("needle", TString()));
    mOverlay = GetImage(style.GetString("overlay", TString()));
    if (mNeedle) {
        // From the image's top-left to its centre, which it is drawn about.
        mRegistrationX -= mNeedle->GetWidth() / 2;
        // For example, a 40 by 10 needle with regx 20 and regy 5 ends at 0 and 0, turning about
        // its own centre.
        mRegistrationY -= mNeedle->GetHeight() / 2;
    }
    SetValue(static_cast<float>(style.GetNumber("startpos", 0)));
}

void KDial::SetValue(float value) {
    float angle = mMinRotation + (mMaxRotation - mMinRotation) * ClampUnit(value);
    // An unchanged angle causes no invalidation.
    if (angle == mAngle) return;
    mAngle = angle;
    if (TWindowManagerLink* link = GetWindowManagerLink()) link->InvalidateRect(ScreenArea());
}

// The needle turns and the overlay sits about the centre, and either may
// reach past the dial's rectangle.
TRect KDial::ScreenArea() const {
    double reach = 0;
    if (mNeedle) {
        // The registration offset from the image centre plus half the image bounds the farthest
        // corner. An offset of -15 and 0 on a 40 by 10 needle gives hypot(35, 5), about 35.4, and
        // so a margin of 37.
        reach = std::hypot(std::abs(mRegistrationX) + mNeedle->GetWidth() / 2.0,
                           std::abs(mRegistrationY) + mNeedle->GetHeight() / 2.0);
    }
    if (mOverlay) reach = std::max(reach, std::hypot(mOverlay->GetWidth() / 2.0, mOverlay->GetHeight() / 2.0));
    // Filtered edges reach a pixel further.
    int margin = static_cast<int>(std::ceil(reach)) + 1;
    TRect area = GetGlobalRect();
    int x = area.left + mCenterX, y = area.top + mCenterY;
    // Adds a square around the centre, of the margin on each side, to the window's own rectangle.
    area.Union(area, TRect(x, y, x, y).Grown(margin));
    return area;
}

float KDial::GetValue() const {
    float range = mMaxRotation - mMinRotation;
    // A zero range, or a non-finite ratio, reads as 0.
    if (range == 0) return 0;
    float value = (mAngle - mMinRotation) / range;
    return std::isfinite(value) ? value : 0;
}

void KDial::SetNeedleAlpha(float alpha) {
    mNeedleAlpha = ClampUnit(alpha);
}

float KDial::NormalizeAngle(float angle) {
    if (!std::isfinite(angle)) return 0;
    if (angle > kFullTurn) {
        // Whole turns taken off stop at 2 pi, not at 0.
        float rest = std::fmod(angle, kFullTurn);
        // Results stay within 0 to a full turn: four half turns give a full turn, and three half
        // turns give one half turn.
        return rest == 0 ? kFullTurn : rest;
    }
    if (angle < 0) {
        float rest = std::fmod(angle, kFullTurn);
        // A quarter turn backwards gives three quarter turns. An exact negative multiple gives 0.
        return rest < 0 ? rest + kFullTurn : 0;
    }
    // Angles from 0 to exactly one full turn are kept as given.
    return angle;
}

void KDial::PostDraw() {
    if (!mNeedle && !mOverlay) return;
    TDraw2dScope scope;
    if (!scope.IsOpen()) return;
    float centreX = static_cast<float>(mCenterX);
    float centreY = static_cast<float>(mCenterY);
    if (mNeedle) {
        // The registration point goes to the origin, turns there and moves
        // to the centre.
        TDrawState state(TVec2(0, 0), mNeedleAlpha, 1, 0);
        state.matrix = Translation(static_cast<float>(-mRegistrationX), static_cast<float>(-mRegistrationY)) *
                       Rotation(NormalizeAngle(mAngle)) * Translation(centreX, centreY);
        mNeedle->Draw(state);
    }
    // Drawn after the needle, and so over it, centred on the dial's centre.
    if (mOverlay) mOverlay->Draw(TDrawState(TVec2(centreX, centreY), 1, 1, 0));
}
