// One draw call through the whole pipeline: vertices, triangles, pixels.
#pragma once

#include "d3d9/backend.h"
#include "d3d9/ref/render_target.h"
#include "d3d9/ref/texture_cache.h"
#include "d3d9/ref/worker_pool.h"

namespace d3d9::ref {

void DrawPrimitives(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount,
                    RenderTarget& target, TextureCache& textures, WorkerPool& pool, int bandRows);

}  // namespace d3d9::ref
