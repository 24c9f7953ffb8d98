// Colours read off the screen in the eye's terms, for the cases that ask
// whether a player tells two things apart.
#pragma once

#include <cmath>
#include <cstdint>

// A drawn colour in the eye's terms: lightness from 0 (black) to 100
// (white), and the two colour axes, green to red and blue to yellow.
struct SeenColour {
    float lightness;
    float redness;
    float yellowness;
};

inline float LinearChannel(uint32_t value) {
    const float c = static_cast<float>(value & 255u) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float SeenCurve(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }

inline SeenColour SeenOf(uint32_t pixel) {
    const float r = LinearChannel(pixel >> 16), g = LinearChannel(pixel >> 8), b = LinearChannel(pixel);
    const float fx = SeenCurve((0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f);
    const float fy = SeenCurve(0.2126f * r + 0.7152f * g + 0.0722f * b);
    const float fz = SeenCurve((0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

inline float SeenDistance(const SeenColour& one, const SeenColour& other) {
    return std::hypot(one.lightness - other.lightness, one.redness - other.redness, one.yellowness - other.yellowness);
}
