/*
 * Tests TMat3 as a row-vector 2D transform, with the translation in its third row, and the layout
 * TMat4::SetPerspective produces. Products apply the left matrix first, and Rotate and Scale
 * change only the upper block, so they act before the translation.
 */
#include "foundation/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kHalfPi = 1.57079632679f;

void ExpectPoint(const TVec2& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

TEST(TMat3, TranslationLivesInTheThirdRow) {
    TMat3 m(1, 0, 0, 0, 1, 0, 10, 20, 1);
    ExpectPoint(m.TransformPoint(TVec2(1, 2)), 11, 22);
    // A direction with third component 0 ignores the translation; with 1 it picks it up.
    TVec3 v = m.TransformVector(TVec3(1, 2, 0));
    EXPECT_EQ(v, TVec3(1, 2, 0));
    EXPECT_EQ(m.TransformVector(TVec3(1, 2, 1)), TVec3(11, 22, 1));
    m.SetIdentity();
    ExpectPoint(m.TransformPoint(TVec2(3, 4)), 3, 4);
}

TEST(TMat3, TranslationMovesPointsAndLeavesDirections) {
    TMat3 move = Translation(10, -20);
    EXPECT_EQ(move, TMat3(1, 0, 0, 0, 1, 0, 10, -20, 1));
    ExpectPoint(move.TransformPoint(TVec2(1, 2)), 11, -18);
    EXPECT_EQ(move.TransformVector(TVec3(1, 2, 0)), TVec3(1, 2, 0));
}

TEST(TMat3, ProductAppliesTheLeftMatrixFirst) {
    TMat3 scale(2, 0, 0, 0, 3, 0, 0, 0, 1);
    TMat3 move(1, 0, 0, 0, 1, 0, 5, 7, 1);
    // Scale first maps (1,1) to (2,3) and then adds (5,7); the other order gives (6,8) and then
    // (12,24).
    ExpectPoint((scale * move).TransformPoint(TVec2(1, 1)), 7, 10);
    ExpectPoint((move * scale).TransformPoint(TVec2(1, 1)), 12, 24);
    TMat3 m = scale;
    m *= move;
    ExpectPoint(m.TransformPoint(TVec2(1, 1)), 7, 10);
}

TEST(TMat3, RotateAndScaleActBeforeTheTranslation) {
    TMat3 m(1, 0, 0, 0, 1, 0, 10, 20, 1);
    m.Rotate(kHalfPi);
    ExpectPoint(m.TransformPoint(TVec2(1, 0)), 10, 21);
    m.Scale(2, 3);
    ExpectPoint(m.TransformPoint(TVec2(1, 0)), 10, 23);  // rotated, then scaled
    // One argument scales both axes: the y offset 3 becomes 1.5.
    m.Scale(0.5f);
    ExpectPoint(m.TransformPoint(TVec2(1, 0)), 10, 21.5f);
    EXPECT_EQ(m.m[2][0], 10);
    EXPECT_EQ(m.m[2][1], 20);
}

TEST(TMat3, RotateClearsTheThirdColumnOfTheBlock) {
    // The third column starts as 5, 6, 1; Rotate(0) rewrites it to 0, 0, 1.
    TMat3 m(1, 0, 5, 0, 1, 6, 0, 0, 1);
    m.Rotate(0);
    EXPECT_EQ(m.m[0][2], 0);
    EXPECT_EQ(m.m[1][2], 0);
    EXPECT_EQ(m.m[2][2], 1);
}

TEST(TMat4, PerspectiveRows) {
    TMat4 m;
    // With near 1 and far 11 the depth terms are 11/10 and -11/10; a field of view of pi/2 gives a
    // y scale of 1.
    m.SetPerspective(1, 11, kHalfPi, 4.0f / 3.0f, TVec2(0.5f, 0.5f));
    EXPECT_NEAR(m.m[0][0], 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(m.m[1][1], 1, 1e-5f);
    EXPECT_FLOAT_EQ(m.m[2][0], -1);
    EXPECT_FLOAT_EQ(m.m[2][1], 1);
    EXPECT_FLOAT_EQ(m.m[2][2], 1.1f);
    EXPECT_FLOAT_EQ(m.m[2][3], 1);
    EXPECT_FLOAT_EQ(m.m[3][2], -1.1f);
    EXPECT_FLOAT_EQ(m.m[3][3], 0);
    EXPECT_FLOAT_EQ(m.m[0][1], 0);
    EXPECT_FLOAT_EQ(m.m[3][0], 0);
}

TEST(TMat4, ShiftAtTheEdgeGivesTheLargeConstant) {
    TMat4 m;
    // Both edge shifts, whatever their signs, give the same constant.
    for (TVec2 shift : {TVec2(1, -1), TVec2(-1, 1)}) {
        m.SetPerspective(1, 100, kHalfPi, 1, shift);
        EXPECT_EQ(m.m[2][0], -10000);
        EXPECT_EQ(m.m[2][1], -10000);
    }
    m.SetPerspective(1, 100, kHalfPi, 1, TVec2(0, 0));
    EXPECT_EQ(m.m[2][0], 0);
    EXPECT_EQ(m.m[2][1], 0);
}

}  // namespace
