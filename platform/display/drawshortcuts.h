// Per-pixel work a batch can skip and still give the same pixels: blending
// by source alpha and the alpha test where every pixel it draws comes out
// opaque, and linear filtering where pixel centres fall on texel centres. A
// software rasteriser pays for each of them on every pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/types.h"

namespace display {

// Where a vertex lands in the target, in pixels with the vertex shader's
// half-pixel move, and its clip w.
struct Landing {
    float x = 0, y = 0, w = 1;
};
Landing LandingOf(const Vertex& vertex, VertexKind kind, const Matrix& matrix, const Viewport& viewport);

// What every draw gathered into one batch has, added draw by draw.
struct BatchTraits {
    // Every diffuse colour's alpha is 255.
    bool diffuseOpaque = true;
    // Every diffuse colour is opaque white: texels come out as they are.
    bool diffuseWhite = true;
    // Every texel the draws read has alpha 255.
    bool texelsOpaque = true;
    // Every texel lands on exactly one pixel's centre.
    bool texelExact = true;
};

// True when the vertices' texture coordinates, in texels of a texture of the
// size, are their landings moved by the same whole number of texels, all at
// one w: the draw then samples texel centres only.
bool TexelExact(const Landing* landings, const Vertex* vertices, int count, int width, int height);

// The states the batch draws with instead of the ones asked for.
DrawStates ShortcutStates(const DrawStates& states, const BatchTraits& traits);

// Indices [first, first + count) of a triangle list drawn as one call.
struct TriangleRun {
    size_t first = 0, count = 0;
    // Every diffuse colour of the run's triangles has alpha 255.
    bool diffuseOpaque = false;
};
// The triangles in their order, split where at least minTriangles in a row
// have only opaque diffuse colours: those can draw unblended, while a
// shorter stretch is not worth a draw call of its own and stays with its
// neighbours. Empty for no triangles.
std::vector<TriangleRun> OpaqueRuns(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                                    size_t minTriangles);

}  // namespace display
