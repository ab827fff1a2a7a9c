// One draw call through the whole pipeline: vertices and triangles when it is
// made, pixels band by band afterwards, possibly while the caller goes on.
#pragma once

#include <memory>
#include <vector>

#include "d3d9/backend.h"
#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/raster_target.h"
#include "d3d9/ref/render_target.h"
#include "d3d9/ref/texture_cache.h"
#include "d3d9/ref/texture_stages.h"
#include "d3d9/ref/triangle_setup.h"

namespace d3d9::ref {

// Everything the rasterization of one draw needs, owned, so that it does not
// read the caller's state, vertices or textures once the call has returned.
// The render target and the texture cache must stay as they are until every
// band has been drawn.
class PreparedDraw {
public:
    // Null when the call draws nothing.
    static std::unique_ptr<PreparedDraw> Prepare(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex,
                                                 UINT primitiveCount, RenderTarget& target, TextureCache& textures,
                                                 int bandRows);

    int BandCount() const { return lastBand_ - firstBand_ + 1; }
    // Draws every triangle into the rows of band i (0 .. BandCount() - 1).
    void DrawBand(int i) const;
    // The same for the target's band `band`, which the draw may not reach.
    void DrawTargetBand(int band) const {
        if (band >= firstBand_ && band <= lastBand_) DrawBand(band - firstBand_);
    }

private:
    PreparedDraw(const PipelineState& state, RenderTarget& target, TextureCache& textures, int texCoordSets);

    RasterTarget raster_;
    PixelPipeline pipeline_;
    TextureStages stages_;
    std::vector<Triangle> triangles_;
    int bandRows_ = 1;
    int firstBand_ = 0;
    int lastBand_ = -1;
};

}  // namespace d3d9::ref
