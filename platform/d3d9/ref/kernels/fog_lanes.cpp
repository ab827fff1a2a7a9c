/*
 * Blends a pipeline's constant fog colour into a group of pixels. ApplyFog turns each lane's
 * distance into a factor, with ExpLanes for exponentials, and hands it to ApplyFogFactor, which
 * does the mix.
 */
#include "d3d9/ref/kernels/fog_lanes.h"

#include "d3d9/ref/fog_factor.h"
#include "d3d9/ref/kernels/lane_exp.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

void ApplyFog(const PixelPipeline& p, FloatLanes depth, FloatLanes w, ColorLanes& c) {
    if (!IsFogFormula(p.fogMode)) return;
    // Depth is clamped to [0, 1] first; NaN fails both comparisons and passes through.
    const FloatLanes d = p.fogFromDepth ? (depth < 0.0f ? Splat(0.0f) : (1.0f < depth ? Splat(1.0f) : depth)) : w;
    const FloatLanes f =
        FogFactorOf(p.fogMode, p.fogDensity, p.fogStart, p.fogEnd, d, [](FloatLanes x) { return ExpLanes(x); });
    ApplyFogFactor(p, f, c);
}

void ApplyFogFactor(const PixelPipeline& p, FloatLanes f, ColorLanes& c) {
    const FloatLanes rest = 1.0f - f;
    const ColorLanes fog = Splat(p.fogColor);
    // Fog leaves alpha alone.
    c.b = f * c.b + rest * fog.b;
    c.g = f * c.g + rest * fog.g;
    c.r = f * c.r + rest * fog.r;
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
