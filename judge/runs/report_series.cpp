/*
 * Runs the texture and the motion measurements on one open device and gathers rows, levels and
 * crops in the series the caller passes in. The motion half overlaps its work: the tube's views
 * are taken first, its parts are found while the fan is drawn, and the shimmer series then waits
 * for them. A failure returns false at once and leaves what was gathered so far in the series.
 */
#include "judge/runs/report_series.h"

#include <algorithm>
#include <optional>

#include "judge/runs/crawl_series.h"
#include "judge/runs/filter_series.h"
#include "judge/runs/level_series.h"
#include "judge/runs/shimmer_series.h"

namespace judge {

bool MeasureTextureSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                          const std::vector<TextureFilter>& levelFilters, SurfaceOfView& surfaces,
                          TextureSeries& series, std::string& reason) {
    series.filters = MeasureFilterSeries(renderer, ideal, phase, surfaces, reason);
    if (series.filters.empty()) return false;
    for (const TextureFilter filter : levelFilters) {
        std::optional<TubeLevels> levels = MeasureTubeLevels(renderer, phase, filter, surfaces, reason);
        if (!levels) return false;
        series.levels.push_back(FilterLevels{filter, std::move(*levels)});
    }
    return true;
}

bool MeasureMotionSeries(Renderer& renderer, const std::vector<int>& counts, const std::vector<double>& phases,
                         const IdealFrames& ideals, const std::vector<CropRegion>& fanRegions,
                         const CropRegion& tubeRegion, TubePhaseParts& tubeParts, MotionSeries& series,
                         std::string& reason) {
    // The tube's parts are found while the fan is drawn.
    std::vector<TubeView> views;
    if (!TubePhaseParts::ViewsAt(renderer, phases, ideals.Width(), ideals.Height(), views, reason)) return false;
    tubeParts.Find(std::move(views));
    MotionCrops& crops = series.crops;
    crops.fan.assign(counts.size(), std::vector<std::vector<Image>>(fanRegions.size()));
    const auto keepCrops = [&](int samples, int, const Image& frame) {
        // The callback gets the sample count, not its place in `counts`, so the place is looked
        // up; a frame of a count not in the list is skipped.
        const std::size_t index =
            static_cast<std::size_t>(std::find(counts.begin(), counts.end(), samples) - counts.begin());
        if (index == counts.size()) return;
        for (std::size_t r = 0; r < fanRegions.size(); ++r) {
            crops.fan[index][r].push_back(MagnifiedCrop(frame, fanRegions[r], 1));
        }
    };
    // The crawl is given a number of frames and a speed, not the phases, so both objects show the
    // same motion only when `phases` were made at this speed.
    series.crawl = MeasureCrawlSeries(renderer, counts, static_cast<int>(phases.size()), kDefaultMotionSpeed,
                                      nullptr, reason, keepCrops);
    if (series.crawl.empty()) return false;
    const auto keepTubeCrops = [&](const FilterSetting&, std::size_t frame, const Image& image) {
        // Frames come setting by setting, so frame 0 starts a new list: two settings of three
        // frames give two lists of three crops.
        if (frame == 0) crops.tube.emplace_back();
        crops.tube.back().push_back(MagnifiedCrop(image, tubeRegion, 1));
    };
    series.shimmer =
        MeasureShimmerSeries(renderer, phases, ideals, AllFilterSettings(), tubeParts, nullptr, reason, keepTubeCrops);
    return !series.shimmer.empty();
}

}  // namespace judge
