// Vertex processing: reads the vertices of stream 0 in their flexible vertex
// format and brings them into clip space (D3DFVF_XYZ, through world, view and
// projection) or takes them as given screen positions (D3DFVF_XYZRHW).
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/backend.h"

namespace d3d9::ref {

constexpr int kMaxTexCoordSets = 8;
// Interpolated per vertex: diffuse blue, green, red, alpha, then u, v of each
// coordinate set, then the fog factor where fog is decided per vertex.
constexpr int kColorAttributes = 4;
constexpr int kMaxAttributes = kColorAttributes + 2 * kMaxTexCoordSets + 1;

struct ClipVertex {
    float x, y, z, w;  // homogeneous clip space
    float attr[kMaxAttributes];
};

struct ScreenVertex {
    float x, y;  // pixels, centres on integers
    float z;     // depth after the viewport's MinZ..MaxZ mapping
    float rhw;   // 1 / w
    float attr[kMaxAttributes];
};

// What the vertex format puts where.
struct VertexLayout {
    bool valid;
    bool pretransformed;   // D3DFVF_XYZRHW
    UINT diffuseOffset;    // meaningful when hasDiffuse
    bool hasDiffuse;
    UINT specularOffset;   // meaningful when hasSpecular
    bool hasSpecular;
    UINT texOffset;
    int texSets;
    UINT size;             // bytes the format needs per vertex
};

VertexLayout LayoutOf(DWORD fvf);

// Fog decided per vertex, where table fog is off: for transformed vertices by
// D3DRS_FOGVERTEXMODE from the eye-space depth, for pre-transformed vertices
// the specular colour's alpha (the vertex says its own fog). The factor is
// interpolated across the triangle as attribute `attribute`.
struct VertexFog {
    bool on = false;
    DWORD mode = 0;  // D3DFOG_EXP, D3DFOG_EXP2 or D3DFOG_LINEAR; 0 for the specular alpha
    int attribute = 0;
    float density = 0, start = 0, end = 0;
};
VertexFog VertexFogOf(const PipelineState& state, const VertexLayout& layout);

// Maps clip space to the viewport and back; the guard band bounds where
// vertices may lie on screen so that fixed-point edge arithmetic cannot overflow.
struct ViewportTransform {
    double x0, y0, halfWidth, halfHeight, minZ, zScale;
    double guardX, guardY;  // |x| <= guardX * w, |y| <= guardY * w

    explicit ViewportTransform(const D3DVIEWPORT9& vp);
    ScreenVertex ToScreen(const ClipVertex& v, int attributeCount) const;
    ClipVertex ToClip(const ScreenVertex& v, int attributeCount) const;
};

// Outcode bits: which clip planes a vertex lies outside.
enum ClipPlane : std::uint8_t {
    kClipLeft = 1,
    kClipRight = 2,
    kClipBottom = 4,
    kClipTop = 8,
    kClipNear = 16,
    kClipFar = 32,
    kClipW = 64,  // w too close to zero to divide by
};

struct ProcessedVertices {
    int attributeCount = 0;
    std::vector<ClipVertex> clip;
    std::vector<ScreenVertex> screen;   // valid where outcode is 0
    std::vector<std::uint8_t> outcode;
    std::vector<std::uint8_t> invalid;  // positions that are not finite numbers
};

// Reads vertices first .. first + count - 1. Returns false when the stream
// cannot supply them (no data, a stride too small for the format, or vertices
// beyond the end of the buffer).
bool ProcessVertices(const PipelineState& state, const VertexLayout& layout, const ViewportTransform& viewport,
                     UINT first, UINT count, ProcessedVertices& out);

}  // namespace d3d9::ref
