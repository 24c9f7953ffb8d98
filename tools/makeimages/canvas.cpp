/*
 * Paints shapes onto a float RGBA canvas. Each shape is a signed-distance function, negative
 * inside, that Canvas::Paint samples at pixel centres to get a one-pixel soft coverage. It
 * composites a brush's colour over the existing pixel with straight alpha, and ToBytes quantises
 * the result to 8 bits. The distance helpers build on one another: HeartDistance uses
 * RoundedBoxDistance and CircleDistance, and ArrowDistance uses PolygonDistance, which uses
 * SegmentDistance. PatternCover supplies the mark weight that MarkedAt mixes between two colours.
 */
#include "tools/makeimages/canvas.h"

#include <algorithm>
#include <cmath>

namespace makeimages {

// Per channel, alpha included; t is not clamped, so values outside 0..1 extrapolate past a or b.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Colour(int r, int g, int b, float a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

Brush Solid(const Rgba& colour) {
    return [colour](float, float) { return colour; };
}

Brush Vertical(const Rgba& top, const Rgba& bottom, float from, float to) {
    // t is clamped, so rows above from stay top and rows below to stay bottom; with from 10 and to
    // 30, y 20 gives an even mix.
    return [=](float, float y) { return Mix(top, bottom, std::clamp((y - from) / (to - from), 0.0f, 1.0f)); };
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width * height), Rgba{0, 0, 0, 0}) {}

void Canvas::Paint(const std::function<float(float, float)>& distance,
                   const std::function<Rgba(float, float)>& paint) {
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            // Sampled at the pixel centre, so pixel (0, 0) is tested at (0.5, 0.5).
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            // One pixel of soft edge around the outline.
            float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            Rgba source = paint(px, py);
            // With distance 0, right on the outline, coverage is 0.5, so an opaque source lands at
            // half alpha.
            float alpha = source.a * coverage;
            Rgba& target = mPixels[static_cast<size_t>(y * mWidth + x)];
            // Source-over compositing: 0.5 over a target alpha of 0.5 gives 0.75.
            float outAlpha = alpha + target.a * (1.0f - alpha);
            // Both transparent; skipping avoids dividing by zero in blend.
            if (outAlpha <= 0.0f) continue;
            // Colours are weighted by their alpha contributions and divided by outAlpha, so the
            // stored colour stays straight, not premultiplied.
            auto blend = [&](float s, float t) { return (s * alpha + t * target.a * (1.0f - alpha)) / outAlpha; };
            target = {blend(source.r, target.r), blend(source.g, target.g), blend(source.b, target.b), outAlpha};
        }
    }
}

void Canvas::FillVertical(const Rgba& top, const Rgba& bottom) {
    for (int y = 0; y < mHeight; ++y) {
        // A one-row canvas gets the top colour alone.
        float t = mHeight > 1 ? static_cast<float>(y) / static_cast<float>(mHeight - 1) : 0.0f;
        std::fill_n(mPixels.begin() + y * mWidth, mWidth, Mix(top, bottom, t));
    }
}

std::vector<unsigned char> Canvas::ToBytes() const {
    std::vector<unsigned char> bytes;
    bytes.reserve(mPixels.size() * 4);
    // Rounds to nearest, so 0.5 becomes 128.
    auto channel = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (const Rgba& pixel : mPixels) {
        for (float v : {pixel.r, pixel.g, pixel.b, pixel.a}) bytes.push_back(channel(v));
    }
    return bytes;
}

float RoundedBoxDistance(float x, float y, float left, float top, float right, float bottom, float radius) {
    float cx = (left + right) * 0.5f;
    float cy = (top + bottom) * 0.5f;
    // The box is shrunk by the radius on every side; subtracting the radius at the end rounds its
    // corners back out.
    float qx = std::fabs(x - cx) - ((right - left) * 0.5f - radius);
    float qy = std::fabs(y - cy) - ((bottom - top) * 0.5f - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Inside, the outside term is 0 and the larger of qx and qy gives a negative distance to the
    // nearest side.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CircleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax;
    float dy = by - ay;
    // The projection onto a to b is clamped, so points beyond an end measure to that end point.
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + dx * t), y - (ay + dy * t));
}

float HeartDistance(float x, float y, float cx, float cy, float size) {
    // A square turned 45 degrees with its point down, and a round lobe on
    // each of its upper sides; half is the square's half side, so the lobes
    // span the width.
    const float root = 0.70710678f;
    // Lobes sit half times root out from the centre with radius half, so the total width is 2
    // times half times (1 + root), which equals size; size 50 gives half about 14.6.
    const float half = size * 0.5f / (1.0f + root);
    const float squareY = cy + half * 0.146f;
    float dx = x - cx;
    float dy = y - squareY;
    // Rotates the offset by 45 degrees so an axis-aligned box becomes the turned square.
    float square = RoundedBoxDistance((dx + dy) * root, (dy - dx) * root, -half, -half, half, half, half * 0.1f);
    float lobeOffset = half * root;
    float left = CircleDistance(x, y, cx - lobeOffset, squareY - lobeOffset, half);
    float right = CircleDistance(x, y, cx + lobeOffset, squareY - lobeOffset, half);
    return std::min(square, std::min(left, right));
}

float ArrowDistance(float x, float y, float tipX, float tipY, float size) {
    // The outline, clockwise from the tip.
    const Point shape[] = {{0.0f, 0.0f},   {0.0f, 0.8f},  {0.2f, 0.62f}, {0.33f, 0.92f},
                           {0.45f, 0.87f}, {0.32f, 0.58f}, {0.57f, 0.58f}};
    std::vector<Point> points;
    // The unit outline is scaled by size and moved so that its first point is the tip.
    for (const Point& p : shape) points.push_back({tipX + p.x * size, tipY + p.y * size});
    return PolygonDistance(x, y, points);
}

float PolygonDistance(float x, float y, const std::vector<Point>& points) {
    float nearest = 1e9f;
    bool inside = false;
    // j trails i, so the first edge runs from the last point back to the first and closes the
    // polygon.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        nearest = std::min(nearest, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
        // Even-odd rule: each edge that a ray to the right crosses toggles inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -nearest : nearest;
}

float PatternCover(Pattern pattern, float x, float y, float cell) {
    switch (pattern) {
        case Pattern::kDots: {
            // Every other row shifted by half a cell, so the dots do not line up into stripes.
            const float row = std::floor(y / cell);
            // Odd rows get half a cell of shift, even rows none.
            const float shift = std::fmod(row, 2.0f) * 0.5f * cell;
            const float cx = (std::floor((x - shift) / cell) + 0.5f) * cell + shift;
            return std::clamp(0.5f - CircleDistance(x, y, cx, (row + 0.5f) * cell, cell * 0.32f), 0.0f, 1.0f);
        }
        case Pattern::kStripes: {
            // Slanted, so that they cross the edge of a band rather than run along
            // it; narrower than the gaps, so that the ground keeps its lightness.
            const float along = std::fmod(x + y + 1000.0f * cell, cell) / cell;
            // Covers where along lies within 0.2 of a cell edge: a stripe 0.4 cell wide, 1.2
            // pixels for a cell of 3.
            return std::clamp((std::fabs(along - 0.5f) - 0.3f) * cell + 0.5f, 0.0f, 1.0f);
        }
        case Pattern::kChecks: {
            const int column = static_cast<int>(std::floor(x / cell));
            const int row = static_cast<int>(std::floor(y / cell));
            // Hard checks with no soft edge; the cell containing the origin is covered.
            return ((column + row) & 1) == 0 ? 1.0f : 0.0f;
        }
        case Pattern::kPlain:
            break;
    }
    // kPlain leaves no marks, so MarkedAt gives the plain colour.
    return 0.0f;
}

Rgba MarkedAt(const MarkedColour& look, float x, float y, float cell) {
    return Mix(look.colour, look.mark, PatternCover(look.pattern, x, y, cell));
}

}  // namespace makeimages
