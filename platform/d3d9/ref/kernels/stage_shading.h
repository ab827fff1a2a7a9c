// The texture stages' colour and alpha operations over a group of pixels.
#pragma once

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/texture_stages.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// What the stages see of a group of pixels.
struct StageInputs {
    ColorLanes diffuse;
    const TexCoordLanes* texCoords;  // per coordinate set
    unsigned active;                 // the lanes that are drawn
};

void ShadeStages(const TextureStages& stages, const StageInputs& in, ColorLanes& out);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
