/*
 * Turns vertex format bits into a vertex size, and a primitive type and count into a number of
 * vertices. Both answer 0 for input they do not handle.
 */
#include "d3d9/runtime/fvf.h"

namespace d3d9 {

// Adds up the parts that the bits name: D3DFVF_XYZ with a diffuse colour and one two-float texture
// set gives 12 + 4 + 8 = 24 bytes.
UINT FvfVertexSize(DWORD fvf) {
    constexpr DWORD kPointSize = 0x020;
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
        size = 16;
        break;
    default:
        return 0;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & kPointSize) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The widths of eight sets fill bits 16 to 31, so a ninth set would shift by 32, which is
    // undefined for a DWORD.
    if (texCount > 8) return 0;
    // Two bits per set from bit 16 give its width: 0 two floats, 1 three, 2 four, 3 one.
    for (DWORD set = 0; set < texCount; ++set) {
        static constexpr UINT kFloats[4] = {2, 3, 4, 1};
        size += 4 * kFloats[(fvf >> (16 + 2 * set)) & 3];
    }
    return size;
}

// Five triangles use 15 vertices as a list, but 7 as a strip or fan, where each one after the
// first adds a single vertex.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return 2 * primitiveCount;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return 3 * primitiveCount;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    }
    return 0;
}

}  // namespace d3d9
