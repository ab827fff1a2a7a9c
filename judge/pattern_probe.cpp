/*
 * Finds a device's sample positions by drawing a probe frame of white triangles and reading the
 * positions back from its pixels, then turns the result into text. MeasurePattern fills a
 * PatternResult, on HAL with the GL implementation's own positions beside the found ones, and
 * FormatPattern prints it and compares the two lists. A refused count is still a result, while any
 * other failed draw gives nullopt.
 */
#include "judge/pattern_probe.h"

#include <cstdio>

namespace judge {

namespace {

// Away from the frame's border, where the probe block lies.
constexpr int kProbeOrigin = 16;

// Samples that share a position get one entry with a multiplier: two at (8,8) print as " (8,8)x2".
// The leading space lets the list follow a label directly.
std::string PositionList(const std::vector<SamplePoint>& points) {
    std::string text;
    char item[48];
    for (const SamplePoint& point : points) {
        if (point.count > 1) {
            std::snprintf(item, sizeof item, " (%d,%d)x%d", point.sx, point.sy, point.count);
        } else {
            std::snprintf(item, sizeof item, " (%d,%d)", point.sx, point.sy);
        }
        text += item;
    }
    return text;
}

// Adds up the counts because the list's size would miss shared positions: (8,8)x2 and (4,12) are
// two entries but three samples.
int Total(const std::vector<SamplePoint>& points) {
    int total = 0;
    for (const SamplePoint& point : points) total += point.count;
    return total;
}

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
    // The origin must be the one the probe was drawn at. Sorting matters because FormatPattern
    // compares the lists with ==, which goes element by element in order.
    result.found = Sorted(FindSamplePositions(frame.image, kProbeOrigin, kProbeOrigin, samples));
    if (renderer.Which() == Device::Hal && samples > 1) {
        if (auto positions = QueryGlSamplePositions(samples)) result.reported = OnSubPixelGrid(*positions);
    }
    return result;
}

std::string FormatPattern(Device device, const PatternResult& result) {
    char line[160];
    std::string text;
    if (result.refused) {
        std::snprintf(line, sizeof line, "%s device, %d %s: refused\n", DeviceName(device), result.samples,
                      result.samples == 1 ? "sample" : "samples");
        return line;
    }
    std::snprintf(line, sizeof line, "%s device, %d %s: %d found, at (x,y) in 1/16 pixel from the top left:\n",
                  DeviceName(device), result.samples, result.samples == 1 ? "sample" : "samples", Total(result.found));
    text += line;
    text += PositionList(result.found) + "\n\n" + PatternText(result.found);
    if (device == Device::Hal) {
        if (result.reported) {
            text += "\nGL_SAMPLE_POSITION:" + PositionList(*result.reported) + "\n";
            text += *result.reported == result.found ? "the found positions equal the reported ones\n"
                                                     : "the found positions DIFFER from the reported ones\n";
        } else {
            text += "\nthe GL implementation reports no sample positions for this count\n";
        }
    }
    return text;
}

}  // namespace judge
