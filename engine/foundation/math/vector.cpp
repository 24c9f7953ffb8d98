/*
 * In-place arithmetic for TVec2 and TVec3, each returning the vector for chaining.
 */
#include "foundation/math/vector.h"

#include <cmath>

TVec2& TVec2::operator+=(const TVec2& other) {
    x += other.x;
    y += other.y;
    return *this;
}

TVec2& TVec2::operator-=(const TVec2& other) {
    x -= other.x;
    y -= other.y;
    return *this;
}

TVec2& TVec2::operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
}

TVec2& TVec2::operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
}

float TVec2::Length() const {
    return std::sqrt(LengthSquared());
}

void TVec2::Normalize() {
    float length = Length();
    // Zero is skipped, as 0/0 would give NaN; (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length != 0.0f) {
        *this /= length;
    }
}

TVec3& TVec3::operator+=(const TVec3& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}
