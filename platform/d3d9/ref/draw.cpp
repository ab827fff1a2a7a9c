#include "d3d9/ref/draw.h"

namespace d3d9::ref {

void DrawPrimitives(const PipelineState&, D3DPRIMITIVETYPE, UINT, UINT, RenderTarget&, TextureCache&, WorkerPool&,
                    int) {}

}  // namespace d3d9::ref
