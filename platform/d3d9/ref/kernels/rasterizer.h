// Scan conversion of one set-up triangle over a band of rows: coverage and
// depth per sample, colour once per pixel at its centre, written to every
// covered sample that passes.
#pragma once

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/raster_target.h"
#include "d3d9/ref/texture_stages.h"
#include "d3d9/ref/triangle_setup.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// Rasterizes the rows [rowBegin, rowEnd) of the triangle.
void RasterizeTriangle(const Triangle& tri, const RasterTarget& rt, const PixelPipeline& pipeline,
                       const TextureStages& stages, int rowBegin, int rowEnd);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
