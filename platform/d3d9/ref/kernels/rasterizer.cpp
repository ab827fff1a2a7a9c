#include "d3d9/ref/kernels/rasterizer.h"

#include <algorithm>
#include <bit>

#include "d3d9/ref/kernels/color_write.h"
#include "d3d9/ref/kernels/depth_test.h"
#include "d3d9/ref/kernels/fog_lanes.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/kernels/stage_shading.h"
#include "d3d9/ref/vertex_processing.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

// Per edge and sample, the edge function's step from the pixel's top-left corner.
struct SampleOffsets {
    std::int64_t offset[3][kMaxSamples];
    std::int64_t minOffset[3];
    std::int64_t maxOffset[3];
    double depth[kMaxSamples];  // in depth-buffer steps
};

// depthScale turns depth in [0, 1] into the depth buffer's integer steps.
SampleOffsets MakeSampleOffsets(const Triangle& tri, const SamplePattern& pattern, double depthScale) {
    SampleOffsets so{};
    constexpr std::int64_t sixteenth = kSubpixelOne / 16;
    for (int e = 0; e < 3; ++e) {
        so.minOffset[e] = INT64_MAX;
        so.maxOffset[e] = INT64_MIN;
        for (UINT s = 0; s < pattern.count; ++s) {
            const std::int64_t o = tri.edges[e].a * pattern.positions[s].sx * sixteenth +
                                   tri.edges[e].b * pattern.positions[s].sy * sixteenth;
            so.offset[e][s] = o;
            so.minOffset[e] = std::min(so.minOffset[e], o);
            so.maxOffset[e] = std::max(so.maxOffset[e], o);
        }
    }
    for (UINT s = 0; s < pattern.count; ++s) {
        so.depth[s] = (tri.depthDx * pattern.positions[s].sx / 16.0 + tri.depthDy * pattern.positions[s].sy / 16.0) *
                      depthScale;
    }
    return so;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct PixelSpan {
    int x0, x1;
};

// The pixels of [x0, x1) at whose top-left corner every edge function plus
// that edge's `offset` is positive; edge holds the edge functions at the
// top-left corner of pixel x0. With each edge's least sample offset these are
// the pixels whose samples all lie inside; with its largest, every pixel that
// may hold a covered sample (with one sample, the two are the same).
PixelSpan SpanPast(const Triangle& tri, const std::int64_t (&offset)[3], const std::int64_t (&edge)[3], int x0,
                   int x1) {
    std::int64_t lo = 0, hi = x1 - x0;  // in pixels from x0
    for (int e = 0; e < 3 && lo < hi; ++e) {
        // Pixel x0 + k passes when k * step > need.
        const std::int64_t step = tri.edges[e].a * kSubpixelOne;
        const std::int64_t need = -offset[e] - edge[e];
        if (step > 0) {
            lo = std::max(lo, FloorDiv(need, step) + 1);
        } else if (step < 0) {
            hi = std::min(hi, -FloorDiv(need, -step));
        } else if (need >= 0) {
            hi = lo;
        }
    }
    if (lo >= hi) return {x0, x0};
    return {x0 + static_cast<int>(lo), x0 + static_cast<int>(hi)};
}

// Colour of kLanes neighbouring pixels of row py, from gx on, at their
// centres, perspective-correct, packed as A8R8G8B8 words.
WordLanes ShadeLanes(const Triangle& tri, const PixelPipeline& pipeline, const TextureStages& stages, int gx, int py,
                     unsigned active) {
    const FloatLanes fx = __builtin_convertvector((static_cast<double>(gx) + LaneIndex()) - tri.originX, FloatLanes);
    const FloatLanes fy = Splat(static_cast<float>(py - tri.originY));
    const FloatLanes w = 1.0f / Max(Splat(1e-20f), (tri.rhw.at + tri.rhw.dx * fx) + tri.rhw.dy * fy);
    auto evaluate = [&](const Plane& p) { return (p.at + (p.dx * fx + p.dy * fy)) * w; };
    auto saturate = [](FloatLanes v) { return Min(Max(v, Splat(0.0f)), Splat(1.0f)); };
    StageInputs in;
    in.diffuse = {saturate(evaluate(tri.attr[0])), saturate(evaluate(tri.attr[1])), saturate(evaluate(tri.attr[2])),
                  saturate(evaluate(tri.attr[3]))};
    TexCoordLanes coords[kMaxTexCoordSets];
    for (unsigned sets = stages.TexCoordSetsRead(); sets != 0; sets &= sets - 1) {
        const int set = std::countr_zero(sets);
        const int first = kColorAttributes + 2 * set;
        TexCoordLanes& c = coords[set];
        if (first + 1 >= tri.attributeCount) {
            // Vertices without this set read (0, 0).
            const FloatLanes zero = Splat(0.0f);
            c = {zero, zero, zero, zero, zero, zero};
            continue;
        }
        const Plane& pu = tri.attr[first];
        const Plane& pv = tri.attr[first + 1];
        c.u = evaluate(pu);
        c.v = evaluate(pv);
        // The exact derivative of (a / w) / (1 / w) on screen: (d(a / w) - a d(1 / w)) * w.
        c.dudx = (pu.dx - c.u * tri.rhw.dx) * w;
        c.dvdx = (pv.dx - c.v * tri.rhw.dx) * w;
        c.dudy = (pu.dy - c.u * tri.rhw.dy) * w;
        c.dvdy = (pv.dy - c.v * tri.rhw.dy) * w;
    }
    in.texCoords = coords;
    in.active = active;
    ColorLanes color;
    ShadeStages(stages, in, color);
    if (pipeline.fogMode != D3DFOG_NONE) {
        const FloatLanes depth = static_cast<float>(tri.depthAt) + (static_cast<float>(tri.depthDx) * fx +
                                                                     static_cast<float>(tri.depthDy) * fy);
        ApplyFog(pipeline, depth, w, color);
    } else if (pipeline.vertexFogAttribute >= 0 && pipeline.vertexFogAttribute < tri.attributeCount) {
        ApplyFogFactor(pipeline, saturate(evaluate(tri.attr[pipeline.vertexFogAttribute])), color);
    }
    return PackLanes(color);
}

// The rows of `area`, for N samples per pixel (0: as many as the pattern has).
// A count known when compiling turns the loops over a pixel's samples into
// straight code, four samples at a time.
template <UINT N>
void RasterizeRows(const Triangle& tri, const RasterTarget& rt, const PixelPipeline& pipeline,
                   const TextureStages& stages, const PixelRect& area, std::uint32_t fullMask) {
    RenderTarget& target = *rt.target;
    const UINT samples = N != 0 ? N : rt.pattern.count;
    const double depthMax = target.DepthMax();
    const SampleOffsets so = MakeSampleOffsets(tri, rt.pattern, depthMax);
    const bool depth16 = target.DepthFormat() == D3DFMT_D16;
    // Kept in locals: stores into the buffers could otherwise change them as far as the compiler knows.
    const bool depthTest = pipeline.depthTest, depthWrite = pipeline.depthWrite, alphaTest = pipeline.alphaTest;
    const std::uint32_t alphaPasses = pipeline.alphaPasses, alphaRef = pipeline.alphaRef;
    const DepthComparison depthComparison = MakeDepthComparison(pipeline.depthPasses);
    const int rowWidth = target.Width();
    // Whole groups of pixels with one sample, or with two to four, take their
    // depth test and writes a vector at a time; the alpha test would have to
    // come between the depth test and the depth writes. Other groups go pixel
    // by pixel, four samples at a time.
    const bool groupsOf4 = N >= 2 && N <= 4 && fullMask == (1u << N) - 1 && !alphaTest;
    const bool groupsOf1 = N == 1 && fullMask == 1 && !alphaTest;
    // Four bits per pixel, the first N of them used.
    std::uint64_t allSamplesOf4 = 0;
    for (int k = 0; k < kLanes; ++k) allSamplesOf4 |= std::uint64_t{fullMask} << (4 * k);

    for (int py = area.y0; py < area.y1; ++py) {
        const std::int64_t cornerX = static_cast<std::int64_t>(area.x0) * kSubpixelOne - kSubpixelOne / 2;
        const std::int64_t cornerY = static_cast<std::int64_t>(py) * kSubpixelOne - kSubpixelOne / 2;
        std::int64_t edge[3];
        for (int e = 0; e < 3; ++e) edge[e] = tri.edges[e].a * cornerX + tri.edges[e].b * cornerY + tri.edges[e].c;
        // Groups start at the row's first pixel that may be covered, so that
        // none of their lanes lie before it.
        const PixelSpan possible = SpanPast(tri, so.maxOffset, edge, area.x0, area.x1);
        if (possible.x0 >= possible.x1) continue;
        const int x0 = possible.x0, x1 = possible.x1;
        for (int e = 0; e < 3; ++e) edge[e] += tri.edges[e].a * kSubpixelOne * (x0 - area.x0);
        const PixelSpan inner = N == 1 ? possible : SpanPast(tri, so.minOffset, edge, x0, x1);
        std::uint32_t* const colorRow = target.ColorAt(0, py);
        std::uint16_t* const depth16Row = depthTest && depth16 ? target.Depth16At(0, py) : nullptr;
        std::uint32_t* const depth32Row = depthTest && !depth16 ? target.Depth32At(0, py) : nullptr;
        auto depthAt = [&](int px) {
            const std::size_t at = static_cast<std::size_t>(px) * samples;
            return depth16 ? DepthSamples{depth16Row + at, nullptr} : DepthSamples{nullptr, depth32Row + at};
        };
        const double rowDepth = tri.depthDy * (py - 0.5 - tri.originY);

        // A group of pixels at a time: coverage and depth one by one, colour for the group together.
        const std::int64_t step[3] = {tri.edges[0].a * kSubpixelOne, tri.edges[1].a * kSubpixelOne,
                                      tri.edges[2].a * kSubpixelOne};
        for (int gx = x0; gx < x1;
             gx += kLanes, edge[0] += step[0] * kLanes, edge[1] += step[1] * kLanes, edge[2] += step[2] * kLanes) {
            const int count = std::min(kLanes, x1 - gx);
            const unsigned present = (1u << count) - 1;  // a bit per pixel of the span
            const bool inside = gx >= inner.x0 && gx + count <= inner.x1;
            // With one sample the last group of a span takes the vector path
            // too where the row holds all its lanes: the pixels past the span
            // are read and written back as they were, by this thread, which
            // draws the row. (Groups of several samples work lane by lane, and
            // pay for the lanes past the span.)
            const bool wholeGroup = count == kLanes || gx + kLanes <= rowWidth;
            // Coverage of pixel gx + k: whole pixel in, whole pixel out, or sample by sample.
            auto covered = [&](int k) -> std::uint32_t {
                const int px = gx + k;
                if (inside || (px >= inner.x0 && px < inner.x1)) return fullMask;
                const std::int64_t e0 = edge[0] + step[0] * k, e1 = edge[1] + step[1] * k, e2 = edge[2] + step[2] * k;
                if (e0 + so.maxOffset[0] <= 0 || e1 + so.maxOffset[1] <= 0 || e2 + so.maxOffset[2] <= 0) return 0;
                if (e0 + so.minOffset[0] > 0 && e1 + so.minOffset[1] > 0 && e2 + so.minOffset[2] > 0) return fullMask;
                std::uint32_t mask = 0;
                for (UINT s = 0; s < samples; ++s) {
                    if (e0 + so.offset[0][s] > 0 && e1 + so.offset[1][s] > 0 && e2 + so.offset[2][s] > 0) {
                        mask |= 1u << s;
                    }
                }
                return mask & fullMask;
            };
            // Depth in buffer steps at the top-left corner of each pixel of half h of the group.
            auto cornerDepths = [&](int h) {
                const DoubleHalfLanes px = static_cast<double>(gx) + HalfLaneIndex(h);
                return (tri.depthAt + tri.depthDx * (px - 0.5 - tri.originX) + rowDepth) * depthMax;
            };
            unsigned active = 0;

            if (N == 1 && groupsOf1 && wholeGroup) {
                unsigned written = present;
                if (!inside) {
                    written = 0;
                    for (int k = 0; k < count; ++k) written |= covered(k) << k;
                    if (written == 0) continue;
                }
                if (depthTest) {
                    IntLanes depths;
                    const DoubleHalfLanes corners[2] = {cornerDepths(0), cornerDepths(1)};
                    written &= TestDepthGroup1(depthComparison, corners, so.depth[0], depthMax, depthAt(gx), depths);
                    if (written == 0) continue;
                    if (depthWrite) WriteDepthGroup1(written, depths, depthAt(gx));
                }
                WriteColorGroup1(pipeline, ShadeLanes(tri, pipeline, stages, gx, py, written), written,
                                 colorRow + gx);
                continue;
            }
            if constexpr (N >= 2 && N <= 4) {
                if (groupsOf4 && count == kLanes) {
                    std::uint64_t written = allSamplesOf4;
                    if (!inside) {
                        written = 0;
                        for (int k = 0; k < kLanes; ++k) written |= std::uint64_t{covered(k)} << (4 * k);
                        if (written == 0) continue;
                    }
                    if (depthTest) {
                        detail::FourWords depths[kLanes];
                        const DoubleHalfLanes corners[2] = {cornerDepths(0), cornerDepths(1)};
                        written &= TestDepthGroup4<N>(depthComparison, corners, so.depth, depthMax,
                                                      depthAt(gx), depths);
                        if (written == 0) continue;
                        if (depthWrite) WriteDepthGroup4<N>(written, depths, depthAt(gx));
                    }
                    for (int k = 0; k < kLanes; ++k) active |= ((written >> (4 * k)) & 0xF) != 0 ? 1u << k : 0u;
                    WriteColorGroup4<N>(pipeline, ShadeLanes(tri, pipeline, stages, gx, py, active), written,
                                        colorRow + static_cast<std::size_t>(gx) * N);
                    continue;
                }
            }

            std::uint32_t masks[kLanes] = {};
            // Depth per covered sample; written only once the pixel survives the alpha test.
            constexpr UINT kValues = N != 0 ? (N + 3) / 4 * 4 : kMaxSamples;
            std::uint32_t depthValue[kLanes][kValues];
            for (int k = 0; k < count; ++k) {
                std::uint32_t mask = covered(k);
                if (mask == 0) continue;
                if (depthTest) {
                    const int px = gx + k;
                    const double cornerDepth = (tri.depthAt + tri.depthDx * (px - 0.5 - tri.originX) + rowDepth) *
                                               depthMax;
                    mask = TestDepth(depthComparison, cornerDepth, so.depth, depthMax, samples, mask, depthAt(px),
                                     depthValue[k]);
                    if (mask == 0) continue;
                }
                masks[k] = mask;
                active |= 1u << k;
            }
            if (active == 0) continue;

            const WordLanes colors = ShadeLanes(tri, pipeline, stages, gx, py, active);
            for (unsigned lanes = active; lanes != 0; lanes &= lanes - 1) {
                const int k = std::countr_zero(lanes);
                const int px = gx + k;
                const std::uint32_t mask = masks[k];
                const std::uint32_t src = colors[k];
                if (alphaTest && !Passes(alphaPasses, src >> 24, alphaRef)) continue;
                if (depthWrite) WriteDepth(samples, mask, depthValue[k], depthAt(px));
                WriteColor(pipeline, src, samples, mask, colorRow + static_cast<std::size_t>(px) * samples);
            }
        }
    }
}

}  // namespace

void RasterizeTriangle(const Triangle& tri, const RasterTarget& rt, const PixelPipeline& pipeline,
                       const TextureStages& stages, int rowBegin, int rowEnd) {
    const PixelRect area = Intersect(Intersect(tri.bounds, rt.scissor), PixelRect{0, rowBegin, 1 << 30, rowEnd});
    if (area.Empty()) return;
    const UINT samples = rt.pattern.count;
    const std::uint32_t fullMask = ((samples >= 32 ? 0u : (1u << samples)) - 1) & rt.sampleMask;
    if (fullMask == 0) return;
    switch (samples) {
        case 1: return RasterizeRows<1>(tri, rt, pipeline, stages, area, fullMask);
        case 2: return RasterizeRows<2>(tri, rt, pipeline, stages, area, fullMask);
        case 3: return RasterizeRows<3>(tri, rt, pipeline, stages, area, fullMask);
        case 4: return RasterizeRows<4>(tri, rt, pipeline, stages, area, fullMask);
        case 5: return RasterizeRows<5>(tri, rt, pipeline, stages, area, fullMask);
        case 6: return RasterizeRows<6>(tri, rt, pipeline, stages, area, fullMask);
        case 7: return RasterizeRows<7>(tri, rt, pipeline, stages, area, fullMask);
        case 8: return RasterizeRows<8>(tri, rt, pipeline, stages, area, fullMask);
        case 9: return RasterizeRows<9>(tri, rt, pipeline, stages, area, fullMask);
        default: return RasterizeRows<0>(tri, rt, pipeline, stages, area, fullMask);
    }
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
