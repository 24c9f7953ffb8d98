// Integer points and rectangles. A rectangle's right and bottom edges are
// exclusive; inverted or empty rectangles are kept as they are.
#pragma once

struct TPoint {
    int x = 0;
    int y = 0;

    TPoint() = default;
    TPoint(int xValue, int yValue) : x(xValue), y(yValue) {}
    bool operator==(const TPoint& other) const = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    TRect() = default;
    TRect(int leftEdge, int topEdge, int rightEdge, int bottomEdge)
        : left(leftEdge), top(topEdge), right(rightEdge), bottom(bottomEdge) {}
    bool operator==(const TRect& other) const = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(const TPoint& point) const;
    // No pixel inside: zero or negative width or height.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // This becomes the bounding rectangle of a and b.
    void Union(const TRect& a, const TRect& b);
    // This becomes the overlap of a and b; empty or inverted when they are disjoint.
    void Intersect(const TRect& a, const TRect& b);
    TRect Moved(int dx, int dy) const { return TRect(left + dx, top + dy, right + dx, bottom + dy); }
    // Larger by the pixels on every side.
    TRect Grown(int by) const { return TRect(left - by, top - by, right + by, bottom + by); }
};
