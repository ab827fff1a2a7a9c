// Clips a triangle in homogeneous clip space against the view volume: the near
// and far planes, and a guard band around the viewport at the sides (whatever
// lies between the viewport and the guard band is cut by the scissor instead,
// so shared edges inside the viewport never gain clipping vertices).
#pragma once

#include <cstdint>

#include "d3d9/ref/vertex_processing.h"

namespace d3d9::ref {

// Each plane can add one vertex to the three.
constexpr int kMaxClippedVertices = 3 + 7;

// Clips the triangle against the planes named in planes (ClipPlane bits).
// Returns the number of polygon vertices written to out (0 when nothing is left).
int ClipTriangle(const ClipVertex* const in[3], std::uint8_t planes, const ViewportTransform& viewport,
                 int attributeCount, ClipVertex out[kMaxClippedVertices]);

}  // namespace d3d9::ref
