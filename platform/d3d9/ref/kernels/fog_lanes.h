// Table fog and vertex fog applied to a group of pixels.
#pragma once

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/pixel_pipeline.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// Mixes the fog colour in by the fog factor at each lane's fog distance: the
// depth where fogFromDepth, else the eye-space w.
void ApplyFog(const PixelPipeline& p, FloatLanes depth, FloatLanes w, ColorLanes& c);
// Mixes the fog colour in by an interpolated fog factor (1: none, 0: all fog).
void ApplyFogFactor(const PixelPipeline& p, FloatLanes factor, ColorLanes& c);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
