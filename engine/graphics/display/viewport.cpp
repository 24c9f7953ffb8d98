/*
 * Turns a rectangle of the display into a device viewport, and builds the 2D and perspective
 * projection matrices that draw into it. Both projections start from VisibleArea, which intersects
 * the viewport with the screen and then with the view rectangle. When that area is empty they
 * return false and leave the output matrix untouched. Projection2d maps view coordinates onto the
 * area orthographically. ProjectionPerspective narrows the field of view and shifts the centre so
 * that only the visible part of the viewport is projected.
 */
#include "graphics/display/viewport.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/matrix.h"
#include "foundation/math/vector.h"

namespace {

// Rounds to the nearest integer, halves away from zero: 3 at scale 1.5 is 4.5, which gives 5.
int Scaled(int value, float scale) {
    return static_cast<int>(std::lround(value * scale));
}

}  // namespace

display::Viewport DeviceViewport(const TRect& rect, int width, int height, bool embedded, float scale) {
    int left = std::max(rect.left, 0);
    int top = std::max(rect.top, 0);
    int right = std::max(rect.right, left);
    int bottom = std::max(rect.bottom, top);
    // Left and top are pulled inside the display only after right and bottom were raised to them.
    // A rectangle wholly past the right edge, such as left 1000 on an 800-wide display, therefore
    // ends as x 799 with width 1.
    left = std::min(left, width - 1);
    top = std::min(top, height - 1);
    display::Viewport viewport{left, top, std::min(width, right) - left, std::min(height, bottom) - top, 0, 1};
    if (!embedded) return viewport;
    // A NaN fails scale > 0, so NaN, zero, negative and infinite scales all fall back to 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
    viewport.x = Scaled(viewport.x, scale);
    viewport.y = Scaled(viewport.y, scale);
    // The size is cut at the scaled display's edge. With width 800 and scale 1.5 the edge is 1200,
    // so x 700 and width 100 become x 1050 and width min(150, 150).
    viewport.width = std::min(Scaled(viewport.width, scale), Scaled(width, scale) - viewport.x);
    viewport.height = std::min(Scaled(viewport.height, scale), Scaled(height, scale) - viewport.y);
    return viewport;
}

TRect VisibleArea(const TRect& viewport, const TRect& screen, const TRect& view) {
    TRect onScreen;
    onScreen.Intersect(viewport, screen);
    TRect visible;
    visible.Intersect(onScreen, view);
    return visible;
}

bool Projection2d(const TRect& viewport, const TRect& screen, const TRect& view, float pixelOffset,
                  display::Matrix& matrix) {
    TRect visible = VisibleArea(viewport, screen, view);
    if (visible.Width() <= 0 || visible.Height() <= 0) return false;
    // The view's offset into the viewport, or 0 when the view starts left of it. With viewport
    // left 100, view left 150, visible width 200 and offset 0.5, x spans 49.5 to 249.5.
    float ox = static_cast<float>(std::max(view.left - viewport.left, 0));
    float oy = static_cast<float>(std::max(view.top - viewport.top, 0));
    float left = ox - pixelOffset;
    float right = ox + static_cast<float>(visible.Width()) - pixelOffset;
    float top = oy - pixelOffset;
    float bottom = oy + static_cast<float>(visible.Height()) - pixelOffset;
    // Orthographic off-centre, y growing downwards, z kept as it is.
    matrix = display::Matrix{{2 / (right - left), 0, 0, 0,
                              0, 2 / (top - bottom), 0, 0,
                              0, 0, 1, 0,
                              (left + right) / (left - right), (top + bottom) / (bottom - top), 0, 1}};
    return true;
}

bool ProjectionPerspective(const TRect& viewport, const TRect& screen, const TRect& view, float nearPlane,
                           float farPlane, float fov, float aspect, display::Matrix& matrix) {
    TRect visible = VisibleArea(viewport, screen, view);
    float visibleWidth = static_cast<float>(visible.Width());
    float visibleHeight = static_cast<float>(visible.Height());
    float viewportWidth = static_cast<float>(viewport.Width());
    float viewportHeight = static_cast<float>(viewport.Height());
    if (visibleWidth <= 0 || visibleHeight <= 0 || viewportWidth <= 0 || viewportHeight <= 0) return false;
    // The default aspect is height over width: a 640x480 visible area gives 0.75.
    if (aspect == 0) aspect = visibleHeight / visibleWidth;
    // Only the visible part of the viewport is seen through the field of view.
    if (visibleHeight != viewportHeight) fov = 2 * std::atan(std::tan(fov / 2) * visibleHeight / viewportHeight);
    // The shift is the summed edge differences over the viewport size, and it is 0 when nothing is
    // cut. With 100 pixels cut from the right of an 800-wide viewport, x shift is (-100 + 0)/800 =
    // -0.125.
    TVec2 shift(static_cast<float>(visible.right - viewport.right + visible.left - viewport.left) / viewportWidth,
                static_cast<float>(visible.top - viewport.top + visible.bottom - viewport.bottom) / viewportHeight);
    TMat4 perspective;
    perspective.SetPerspective(nearPlane, farPlane, fov, aspect, shift);
    // Copies the row-major TMat4 into the flat matrix, so element [row][column] lands at
    // row*4+column.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) matrix.m[row * 4 + column] = perspective.m[row][column];
    }
    return true;
}
