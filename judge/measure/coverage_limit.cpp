/*
 * Rounds each exact coverage to a multiple of 1 / samples and summarises the errors left. With 4
 * samples, 0.3 becomes 0.25, an error of 0.05.
 */
#include "judge/measure/coverage_limit.h"

#include <cmath>

namespace judge {

double NearestLevel(double coverage, int samples) {
    return std::round(coverage * samples) / samples;
}

ErrorFigures LimitErrors(const std::vector<EdgePixel>& pixels, int samples) {
    std::vector<double> errors;
    errors.reserve(pixels.size());
    for (const EdgePixel& pixel : pixels) errors.push_back(std::abs(NearestLevel(pixel.exact, samples) - pixel.exact));
    return SummariseErrors(std::move(errors));
}

}  // namespace judge
