// The vertex layouts of the test geometry and the sizes of its buffers.
#pragma once

#include "d3d9/d3d9.h"

// A tube vertex: object-space position, colour, texture coordinates of set 0.
struct TubeVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(TubeVertex) == 24);
constexpr DWORD TubeVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kTubeVertexCount = 50;
constexpr UINT kTubeBufferBytes = kTubeVertexCount * sizeof(TubeVertex);

// A spoke vertex: position in back-buffer pixels, depth, rhw, colour.
struct SpokeVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
static_assert(sizeof(SpokeVertex) == 20);
constexpr DWORD SpokeVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr UINT kSpokeVertexCount = 180;
constexpr UINT kSpokeBufferBytes = kSpokeVertexCount * sizeof(SpokeVertex);
