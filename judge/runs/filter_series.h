// The tube drawn with each filter, mipmapping on and off, on one device and
// measured against the ideal frame.
#pragma once

#include <string>
#include <vector>

#include "judge/measure/filters.h"
#include "judge/measure/float_image.h"
#include "judge/seam/render.h"

namespace judge {

// Empty when a frame could not be drawn; `reason` then says why.
std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           std::string& reason);
// The same with the tube's surface taken from `surfaces`, which traces it
// only when the view differs from the last one.
std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           SurfaceOfView& surfaces, std::string& reason);

}  // namespace judge
