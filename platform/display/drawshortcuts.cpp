/*
 * Works out which per-pixel work a batch can skip and still give the same pixels. LandingOf places
 * a vertex in target pixels with the half-pixel move; TexelExact checks that texture coordinates
 * follow those landings by whole texels, which lets ShortcutStates switch to point filtering. When
 * the batch's alpha comes out 255, ShortcutStates also drops the alpha test and source-alpha
 * blending. OpaqueRuns splits an index list into runs of opaque and other triangles.
 */
#include "platform/display/drawshortcuts.h"

#include <cmath>

namespace display {

namespace {

// How far from a whole texel step a coordinate may be and still sample
// like a texel centre: well below what 8-bit filter weights resolve.
constexpr float kTexelTolerance = 1.0f / 1024;

bool NearWhole(float value) {
    return std::abs(value - std::round(value)) <= kTexelTolerance;
}

// Whether an argument of the texture stage has alpha 255 everywhere.
bool ArgOpaque(uint32_t arg, const DrawStates& states, const BatchTraits& traits) {
    // A complemented argument turns alpha 255 into 0, so it is never counted as opaque.
    if (arg & kComplement) return false;
    switch (arg & 15) {
        case kArgTexture: return traits.texelsOpaque;
        case kArgTextureFactor: return states.textureFactor >> 24 == 255;
        default: return traits.diffuseOpaque;
    }
}

bool DrawsOpaque(const DrawStates& states, const BatchTraits& traits) {
    const StageState& stage = states.stage;
    if (!ArgOpaque(stage.alphaArg1, states, traits)) return false;
    // Only Modulate brings in the second argument; for every other operation only the first is
    // checked.
    return stage.alphaOp != StageOp::Modulate || ArgOpaque(stage.alphaArg2, states, traits);
}

bool TriangleOpaque(const std::vector<Vertex>& vertices, const uint32_t* corners) {
    for (int k = 0; k < 3; ++k) {
        // One corner below alpha 255 makes the whole triangle non-opaque.
        if (vertices[corners[k]].diffuse >> 24 != 255) return false;
    }
    return true;
}

}  // namespace

Landing LandingOf(const Vertex& vertex, VertexKind kind, const Matrix& matrix, const Viewport& viewport) {
    // Pre-transformed vertices only move by half a pixel: x 10 lands at 10.5.
    if (kind == VertexKind::PreTransformed) return {vertex.x + 0.5f, vertex.y + 0.5f, vertex.rhw};
    const float* m = matrix.m;
    float clip[4];
    // The vertex as the row (x, y, z, 1) times the matrix.
    for (int j = 0; j < 4; ++j) clip[j] = vertex.x * m[j] + vertex.y * m[4 + j] + vertex.z * m[8 + j] + m[12 + j];
    // At w of 0 or less there is nothing to project; x and y are 0 and only w is kept.
    if (clip[3] <= 0) return {0, 0, clip[3]};
    // In a 640 by 480 viewport at 0, 0, a clip point with x / w = 0 and y / w = 0 lands at 320.5,
    // 240.5.
    return {viewport.x + (clip[0] / clip[3] + 1) * 0.5f * viewport.width + 0.5f,
            viewport.y + (1 - clip[1] / clip[3]) * 0.5f * viewport.height + 0.5f, clip[3]};
}

bool TexelExact(const Landing* landings, const Vertex* vertices, int count, int width, int height) {
    if (count <= 0) return false;
    // The offset from pixel to texel: u = 10.5 / 64 on a 64-texel width is 10.5, and a landing at
    // 10.5 gives step 0, a whole number.
    float stepX = vertices[0].u * width - landings[0].x, stepY = vertices[0].v * height - landings[0].y;
    if (!NearWhole(stepX) || !NearWhole(stepY)) return false;
    for (int i = 1; i < count; ++i) {
        // Any difference in w would bend the mapping across the draw, so w must match exactly.
        if (landings[i].w != landings[0].w) return false;
        float x = vertices[i].u * width - landings[i].x, y = vertices[i].v * height - landings[i].y;
        if (std::abs(x - stepX) > kTexelTolerance || std::abs(y - stepY) > kTexelTolerance) return false;
    }
    return true;
}

DrawStates ShortcutStates(const DrawStates& states, const BatchTraits& traits) {
    DrawStates shortcut = states;
    // Point filtering depends only on texel alignment, so it applies before the opacity check, to
    // translucent batches too.
    if (traits.texelExact) shortcut.filter = Filter::Point;
    if (!DrawsOpaque(states, traits)) return shortcut;
    // Alpha 255 passes every reference up to 255.
    if (states.alphaRef <= 255) shortcut.alphaTestEnable = false;
    // An opaque source replaces the target under these factors, its alpha
    // included.
    if (states.srcBlend == Blend::SrcAlpha && states.destBlend == Blend::InvSrcAlpha) shortcut.blendEnable = false;
    return shortcut;
}

std::vector<TriangleRun> OpaqueRuns(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                                    size_t minTriangles) {
    std::vector<TriangleRun> runs;
    // Counts are in indices, so a run must hold minTriangles * 3 of them to stay opaque; a shorter
    // opaque stretch becomes non-opaque and merges with a neighbour of the same kind.
    auto add = [&](size_t first, size_t end, bool opaque) {
        opaque = opaque && end - first >= minTriangles * 3;
        if (!runs.empty() && runs.back().diffuseOpaque == opaque) {
            runs.back().count = end - runs.back().first;
        } else {
            runs.push_back({first, end - first, opaque});
        }
    };
    size_t start = 0;
    bool opaque = false;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool next = TriangleOpaque(vertices, &indices[i]);
        // Nothing is emitted on the first triangle, whose kind is not known until it is tested.
        if (i > start && next != opaque) {
            add(start, i, opaque);
            start = i;
        }
        opaque = next;
    }
    // A trailing partial triangle is dropped. With minTriangles 2 and triangles T, O, T, O, O, the
    // short O merges, giving runs {0, 9, non-opaque} and {9, 6, opaque}.
    if (indices.size() >= 3) add(start, indices.size() - indices.size() % 3, opaque);
    return runs;
}

}  // namespace display
