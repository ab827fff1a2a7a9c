// The report's motion section: the fan's edge crawl and the tube's shimmer
// on each device, with the animated crops beside the figures.
#pragma once

#include <string>
#include <vector>

#include "judge/output/results.h"

namespace judge {

// The pictures of report_pictures.h (MotionCropFileName, ShimmerCropFileName)
// must lie beside the page. Nothing when no device measured motion.
std::string MotionSection(const Results& results, const std::vector<int>& counts);

}  // namespace judge
