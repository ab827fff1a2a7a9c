// Sizes of flexible vertex formats and of primitive runs.
#pragma once

#include "d3d9/d3d9.h"

namespace d3d9 {

// Bytes of one vertex of the format; 0 for a format these devices cannot draw
// (no position, or a blended position).
UINT FvfVertexSize(DWORD fvf);
// Vertices that primitiveCount primitives of the type use.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);

}  // namespace d3d9
