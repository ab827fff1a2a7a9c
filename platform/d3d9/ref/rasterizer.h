// Scan conversion of one set-up triangle over a band of rows: coverage and
// depth per sample, colour once per pixel at its centre, written to every
// covered sample that passes.
#pragma once

#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/render_target.h"
#include "d3d9/ref/sample_patterns.h"
#include "d3d9/ref/texture_stages.h"
#include "d3d9/ref/triangle_setup.h"

namespace d3d9::ref {

struct RasterTarget {
    RenderTarget* target;
    PixelRect scissor;         // the viewport inside the target
    SamplePattern pattern;     // where coverage and depth are taken
    std::uint32_t sampleMask;  // D3DRS_MULTISAMPLEMASK
};

// Rasterizes the rows [rowBegin, rowEnd) of the triangle.
void RasterizeTriangle(const Triangle& tri, const RasterTarget& rt, const PixelPipeline& pipeline,
                       const TextureStages& stages, int rowBegin, int rowEnd);

}  // namespace d3d9::ref
