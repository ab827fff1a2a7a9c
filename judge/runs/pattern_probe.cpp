/*
 * Draws a probe block on a device and finds the sample positions from the frame's pixels. A
 * refused count is a result of its own, while another failure gives none.
 */
#include "judge/runs/pattern_probe.h"

namespace judge {

namespace {

// Away from the frame's border, where the probe block lies.
constexpr int kProbeOrigin = 16;

}  // namespace

std::optional<PatternResult> MeasurePattern(Renderer& renderer, int samples) {
    PatternResult result;
    result.samples = samples;
    const RenderedFrame frame = renderer.RenderWhiteTriangles(samples, PatternProbe(kProbeOrigin, kProbeOrigin));
    if (frame.status == RenderStatus::Refused) {
        result.refused = true;
        return result;
    }
    if (frame.status != RenderStatus::Done) return std::nullopt;
    // The search must use the origin the probe was drawn at.
    result.found = Sorted(FindSamplePositions(frame.image, kProbeOrigin, kProbeOrigin, samples));
    // A count of one is not asked about, and reported is left as it was when the query gives
    // nothing.
    if (renderer.Which() == Device::Hal && samples > 1) {
        if (auto positions = QueryGlSamplePositions(samples)) result.reported = OnSubPixelGrid(*positions);
    }
    return result;
}

}  // namespace judge
