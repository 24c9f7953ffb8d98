/*
 * Builds a few coloured vertices for each shape and sends them through DrawLit2d, which draws them
 * untextured inside a TDraw2dScope and draws nothing when 2D drawing cannot be opened.
 */
#include "game/drawing/rectdraw.h"

#include "game/drawing/draw2dscope.h"
#include "graphics/render/renderer.h"
#include "graphics/render/vertexset.h"

namespace {

// Only position and diffuse colour are set; other vertex fields keep what TRenderVertex's default
// construction gives.
TRenderVertex Corner(int x, int y, uint32_t argb) {
    TRenderVertex vertex;
    vertex.x = static_cast<float>(x);
    vertex.y = static_cast<float>(y);
    vertex.diffuse = argb;
    return vertex;
}

void DrawLit2d(int primitiveType, const TRenderVertex* vertices, int count) {
    TDraw2dScope scope;
    if (!scope.IsOpen()) return;
    TVertexSet set;
    set.Init2d(vertices, count);
    TRenderer* renderer = TRenderer::GetInstance();
    // Untextured: an earlier draw's texture would tint the colour.
    renderer->SetTexture(nullptr);
    renderer->DrawVertices(primitiveType, set);
}

}  // namespace

void FillRectColor(const TRect& rect, const TColor4f& colour) {
    // The colour is packed to ARGB once and shared by every corner.
    uint32_t argb = TColor(colour).ARGB();
    // Order top-left, top-right, bottom-left, bottom-right, so the strip's two triangles cover the
    // rectangle.
    const TRenderVertex quad[4] = {Corner(rect.left, rect.top, argb), Corner(rect.right, rect.top, argb),
                                   Corner(rect.left, rect.bottom, argb), Corner(rect.right, rect.bottom, argb)};
    DrawLit2d(TRenderer::kTriangleStrip, quad, 4);
}

void DrawRectOutline(const TRect& rect, const TColor4f& colour) {
    uint32_t argb = TColor(colour).ARGB();
    // The fifth vertex repeats the first to close the loop.
    const TRenderVertex outline[5] = {Corner(rect.left, rect.top, argb), Corner(rect.right, rect.top, argb),
                                      Corner(rect.right, rect.bottom, argb), Corner(rect.left, rect.bottom, argb),
                                      Corner(rect.left, rect.top, argb)};
    DrawLit2d(TRenderer::kLineStrip, outline, 5);
}

void DrawLineColor(const TPoint& from, const TPoint& to, const TColor4f& colour) {
    uint32_t argb = TColor(colour).ARGB();
    const TRenderVertex line[2] = {Corner(from.x, from.y, argb), Corner(to.x, to.y, argb)};
    DrawLit2d(TRenderer::kLineList, line, 2);
}
