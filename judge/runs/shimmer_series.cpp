/*
 * Measures the tube's shimmer over an animation for each filter setting, against one ideal frame
 * per phase. TubeIdealsAt makes the ideals first, from the cache, an earlier equal phase or a
 * reference device opened on demand. MeasureShimmerSeries then finds the overlay's rows once and
 * the tube's parts once per phase, and draws all phases of a setting before measuring it. Phases,
 * ideals, parts and frames are parallel lists: index t means the same moment in each.
 */
#include "judge/runs/shimmer_series.h"

#include <memory>

#include "judge/measure/filters.h"

namespace judge {

namespace {

// Takes an index counted from 0: index 0 with a count of 32 reads "1 of 32".
std::string OfCount(std::size_t index, std::size_t count) {
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

std::string SettingName(const FilterSetting& setting) {
    return std::string(FilterName(setting.first)) + ", mipmapping " + (setting.second ? "on" : "off");
}

// The tube turns, so its inner pixels are found again at every phase. Empty
// when the tube cannot be placed or its frame is not the ideals' size.
std::vector<PixelParts> PartsAtPhases(Renderer& renderer, const std::vector<double>& phases,
                                      const std::vector<FloatImage>& ideals, const std::vector<bool>& overlayRows,
                                      std::string& reason) {
    std::vector<PixelParts> parts;
    std::vector<SurfacePoint> surface;
    for (std::size_t t = 0; t < phases.size(); ++t) {
        const TubeView view = renderer.ViewTube(phases[t]);
        if (view.strip.empty()) {
            reason = std::string("cannot place the tube on the ") + DeviceName(renderer.Which()) + " device";
            return {};
        }
        // There is an ideal at t because MeasureShimmerSeries has checked that there is one per
        // phase.
        if (view.width != ideals[t].width || view.height != ideals[t].height) {
            reason = "the frame and the ideal differ in size";
            return {};
        }
        TraceSurface(view, surface);
        parts.push_back(TubeParts(surface, view.width, view.height, overlayRows));
    }
    return parts;
}

}  // namespace

std::vector<FloatImage> TubeIdealsAt(const OpenReference& openReference, const std::vector<double>& phases,
                                     const Progress& progress, std::string& reason, int perAxis) {
    std::vector<FloatImage> ideals;
    // Borrowed: the caller's function keeps ownership, and the renderer must live until this
    // function returns.
    Renderer* reference = nullptr;
    // Opened at the first phase the cache lacks, then kept for the rest.
    const OpenReference openOnce = [&](std::string& why) {
        if (reference == nullptr) reference = openReference(why);
        return reference;
    };
    for (std::size_t i = 0; i < phases.size(); ++i) {
        // Looks for an earlier frame with the same phase in the period, and ends at i when there
        // is none. With phases 0, 0.5 and 0, the third stops at 0 and copies the first ideal.
        std::size_t earlier = 0;
        while (earlier < i && PhaseInPeriod(phases[earlier]) != PhaseInPeriod(phases[i])) ++earlier;
        if (earlier < i) {
            ideals.push_back(ideals[earlier]);
            if (progress) progress("ideal " + OfCount(i, phases.size()) + ": the same phase as frame " +
                                   std::to_string(earlier + 1));
            continue;
        }
        TubeIdealResult ideal = TubeIdeal(openOnce, phases[i], perAxis);
        // An empty image is how TubeIdeal reports failure; the ideals already made are dropped, so
        // the list is whole or empty.
        if (ideal.image.Empty()) {
            reason = ideal.reason;
            return {};
        }
        if (progress) progress("ideal " + OfCount(i, phases.size()) + (ideal.fromCache ? ", from the cache" : ""));
        ideals.push_back(std::move(ideal.image));
    }
    return ideals;
}

std::vector<FloatImage> TubeIdealsAt(const std::vector<double>& phases, const Progress& progress,
                                     std::string& reason) {
    // Declared outside the lambda so that the device stays open for the later phases; it closes
    // when this function returns.
    std::unique_ptr<Renderer> reference;
    return TubeIdealsAt(
        [&](std::string& why) {
            reference = Renderer::Open(Device::Ref, why);
            return reference.get();
        },
        phases, progress, reason);
}

std::vector<FilterSetting> AllFilterSettings() {
    std::vector<FilterSetting> settings;
    for (const TextureFilter filter : kTextureFilters) {
        // The same loops as in MeasureFilterSeries, so setting i here and row i there name the
        // same filter and mipmapping.
        for (const bool mipmapping : {false, true}) settings.emplace_back(filter, mipmapping);
    }
    return settings;
}

std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const std::vector<FloatImage>& ideals,
                                             const std::vector<FilterSetting>& settings, const Progress& progress,
                                             std::string& reason, const ShimmerFramesSeen& framesSeen) {
    const std::string device = DeviceName(renderer.Which());
    // A single frame has no change to measure, and the loops below index the ideals by phase.
    if (phases.size() < 2 || ideals.size() != phases.size()) {
        reason = phases.size() < 2 ? "the animation needs two frames or more" : "one ideal frame per phase is needed";
        return {};
    }
    // The overlay's rows, left out as the filters table leaves them out; the
    // overlay does not move with the animation, so the first phase shows them.
    FrameSettings frame;
    frame.phase = phases.front();
    const RenderedFrame withOverlay = renderer.Render(frame);
    // Stays off for the measured frames too, as this one settings object is reused throughout.
    frame.overlay = false;
    const RenderedFrame withoutOverlay = renderer.Render(frame);
    if (withOverlay.status != RenderStatus::Done || withoutOverlay.status != RenderStatus::Done) {
        reason = "cannot draw the tube on the " + device + " device";
        return {};
    }
    const std::vector<bool> overlayRows = DifferingRows(withOverlay.image, withoutOverlay.image);

    const std::vector<PixelParts> parts = PartsAtPhases(renderer, phases, ideals, overlayRows, reason);
    // There are at least two phases, so an empty list can only mean a failure, and the reason is
    // already set.
    if (parts.empty()) return {};

    std::vector<ShimmerRow> rows;
    for (const FilterSetting& setting : settings) {
        ShimmerRow row;
        row.filter = setting.first;
        row.mipmapping = setting.second;
        frame.filter = setting.first;
        frame.mipmapping = setting.second;
        for (std::size_t t = 0; t < phases.size(); ++t) {
            if (progress) progress(device + ": tube, " + SettingName(setting) + ", frame " + OfCount(t, phases.size()));
            frame.phase = phases[t];
            RenderedFrame drawn = renderer.Render(frame);
            if (drawn.status != RenderStatus::Done) {
                reason = "cannot draw the tube with " + SettingName(setting) + " on the " + device + " device";
                return {};
            }
            row.frames.push_back(std::move(drawn.image));
        }
        // Called once all frames of the setting are there, since it takes the sequence as a whole.
        row.figures = MeasureShimmer(row.frames, ideals, parts);
        if (framesSeen) {
            framesSeen(setting, row.frames);
            // The images go before the next setting is drawn, so a callee must copy the frames it
            // wants to keep.
            row.frames = {};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace judge
