/*
 * Turns a draw call into screen triangles once, then rasterizes them one band of rows at a time.
 * Prepare intersects the viewport with the target, processes the call's vertices and hands each
 * primitive to AssembleTriangle, which rejects, clips and sets it up. The surviving triangles, the
 * pipeline and texture stages and the range of bands are kept in the PreparedDraw. DrawBand is
 * const and works from these, so it can run after Prepare has returned.
 */
#include "d3d9/ref/draw.h"

#include <algorithm>
#include <vector>

#include "d3d9/ref/clipper.h"
#include "d3d9/ref/kernels.h"
#include "d3d9/ref/vertex_processing.h"

namespace d3d9::ref {

namespace {

constexpr DWORD kMaxAnisotropy = 16;

// Turns primitive i into set-up triangles (more than one when clipping cuts it).
void AssembleTriangle(const ProcessedVertices& pv, const UINT index[3], bool flipWinding, DWORD cullMode,
                      const ViewportTransform& viewport, std::vector<Triangle>& out) {
    // One invalid vertex drops the whole primitive, before any outcode or position is used.
    for (int i = 0; i < 3; ++i) {
        if (pv.invalid[index[i]]) return;
    }
    // Outcodes 1, 1 and 3 share bit 1, so the triangle is dropped; 1, 2 and 0 share none but give
    // any = 3, so it is clipped against those two planes only.
    const std::uint8_t any = pv.outcode[index[0]] | pv.outcode[index[1]] | pv.outcode[index[2]];
    const std::uint8_t all = pv.outcode[index[0]] & pv.outcode[index[1]] & pv.outcode[index[2]];
    if (all != 0) return;  // wholly outside one plane
    Triangle tri;
    if (any == 0) {
        if (SetupTriangle(pv.screen[index[0]], pv.screen[index[1]], pv.screen[index[2]], pv.attributeCount, cullMode,
                          flipWinding, tri)) {
            out.push_back(tri);
        }
        return;
    }
    const ClipVertex* in[3] = {&pv.clip[index[0]], &pv.clip[index[1]], &pv.clip[index[2]]};
    ClipVertex polygon[kMaxClippedVertices];
    const int n = ClipTriangle(in, any, viewport, pv.attributeCount, polygon);
    ScreenVertex screen[kMaxClippedVertices];
    // Vertices made by clipping exist in clip space only, so the polygon is projected here;
    // pv.screen serves uncut triangles.
    for (int i = 0; i < n; ++i) screen[i] = viewport.ToScreen(polygon[i], pv.attributeCount);
    // Clipping keeps the winding, so the fan's triangles cull like the original.
    for (int i = 1; i + 1 < n; ++i) {
        // Five vertices give the fan (0,1,2), (0,2,3), (0,3,4); fewer than three give no triangle.
        if (SetupTriangle(screen[0], screen[i], screen[i + 1], pv.attributeCount, cullMode, flipWinding, tri)) {
            out.push_back(tri);
        }
    }
}

}  // namespace

PreparedDraw::PreparedDraw(const PipelineState& state, RenderTarget& target, TextureCache& textures,
                           int texCoordSets)
    : pipeline_(state, target.HasDepth(), target.HasAlpha()),
      stages_(state, textures, kMaxAnisotropy, texCoordSets) {}

std::unique_ptr<PreparedDraw> PreparedDraw::Prepare(const PipelineState& state, D3DPRIMITIVETYPE type,
                                                    UINT startVertex, UINT primitiveCount, RenderTarget& target,
                                                    TextureCache& textures, int bandRows) {
    if ((type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP) || primitiveCount == 0) return nullptr;
    const D3DVIEWPORT9& vp = state.viewport;
    // X + Width is summed in 64 bits and capped at 2^30, so it neither wraps nor turns negative as
    // an int: X = 0xFFFFFFFF with Width = 2 gives 2^30, not 1.
    const PixelRect scissor =
        Intersect(PixelRect{static_cast<int>(std::min<DWORD>(vp.X, 1u << 30)),
                            static_cast<int>(std::min<DWORD>(vp.Y, 1u << 30)),
                            static_cast<int>(std::min<std::uint64_t>(std::uint64_t{vp.X} + vp.Width, 1u << 30)),
                            static_cast<int>(std::min<std::uint64_t>(std::uint64_t{vp.Y} + vp.Height, 1u << 30))},
                  PixelRect{0, 0, target.Width(), target.Height()});
    if (scissor.Empty()) return nullptr;

    const VertexLayout layout = LayoutOf(state.fvf);
    const ViewportTransform viewport(vp);
    const std::uint64_t vertexCount =
        type == D3DPT_TRIANGLELIST ? std::uint64_t{primitiveCount} * 3 : std::uint64_t{primitiveCount} + 2;
    // Tested on the 64-bit count, before the cast to UINT below can cut it; it also keeps 3 * p +
    // 2 from overflowing.
    if (vertexCount > (1u << 24)) return nullptr;
    ProcessedVertices pv;
    if (!ProcessVertices(state, layout, viewport, startVertex, static_cast<UINT>(vertexCount), pv)) return nullptr;

    const DWORD cullMode = state.renderStates[D3DRS_CULLMODE];
    std::vector<Triangle> triangles;
    triangles.reserve(primitiveCount);
    for (UINT p = 0; p < primitiveCount; ++p) {
        if (type == D3DPT_TRIANGLELIST) {
            const UINT index[3] = {3 * p, 3 * p + 1, 3 * p + 2};
            AssembleTriangle(pv, index, false, cullMode, viewport, triangles);
        } else {
            // Every other triangle of a strip runs the other way round.
            const UINT index[3] = {p, p + 1, p + 2};
            AssembleTriangle(pv, index, (p & 1) != 0, cullMode, viewport, triangles);
        }
    }
    if (triangles.empty()) return nullptr;

    // The constructor is private, so std::make_unique cannot call it. Pipeline and stages are
    // built only once a triangle has survived.
    std::unique_ptr<PreparedDraw> draw(new PreparedDraw(state, target, textures, layout.texSets));
    draw->triangles_ = std::move(triangles);
    RasterTarget& rt = draw->raster_;
    rt.target = &target;
    rt.scissor = scissor;
    rt.pattern = SamplePatternFor(target.Samples());
    if (!state.renderStates[D3DRS_MULTISAMPLEANTIALIAS]) {
        // Without multisample antialiasing every sample takes the pixel centre.
        for (UINT s = 0; s < rt.pattern.count; ++s) rt.pattern.positions[s] = {8, 8};
    }
    // A target with one sample ignores the mask state and keeps its only sample enabled.
    rt.sampleMask = target.Samples() > 1 ? state.renderStates[D3DRS_MULTISAMPLEMASK] : 1u;
    draw->bandRows_ = bandRows;
    // Both ends are inclusive, and y1 is one past the last row. With 64 rows to a band, rows 100
    // to 199 give bands 1 to 3.
    draw->firstBand_ = scissor.y0 / bandRows;
    draw->lastBand_ = (scissor.y1 - 1) / bandRows;
    return draw;
}

void PreparedDraw::DrawBand(int i) const {
    const int band = firstBand_ + i;
    // The first and last bands may be cut by the scissor: in that example band 1 starts at row 100
    // and band 3 ends before row 200.
    const int rowBegin = std::max(band * bandRows_, raster_.scissor.y0);
    const int rowEnd = std::min((band + 1) * bandRows_, raster_.scissor.y1);
    // The band's pending clears first, so its memory is in cache for the triangles.
    raster_.target->FlushClears(rowBegin, rowEnd);
    const Kernels& kernels = ActiveKernels();
    for (const Triangle& tri : triangles_) {
        // A triangle across several bands is drawn in each, limited to its rows; the list's order
        // keeps primitives in call order within a band.
        if (tri.bounds.y1 <= rowBegin || tri.bounds.y0 >= rowEnd) continue;
        kernels.rasterizeTriangle(tri, raster_, pipeline_, stages_, rowBegin, rowEnd);
    }
}

}  // namespace d3d9::ref
