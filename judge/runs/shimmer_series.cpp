/*
 * Makes the ideal frame of each phase, then draws the tube with each filter setting and measures
 * those frames against the ideals. The ideals go through one loop that fills an IdealFrames in
 * phase order, in memory or on disk, so index t means the same phase in `phases`, the ideals and
 * the parts. The measuring draws on the calling thread while one helper thread adds the frame
 * before to the setting's tally. An empty result means failure, with the cause in `reason`.
 */
#include "judge/runs/shimmer_series.h"

#include <future>
#include <memory>

#include "judge/measure/filters.h"

namespace judge {

namespace {

std::string OfCount(std::size_t index, std::size_t count) {
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

std::string SettingName(const FilterSetting& setting) {
    return std::string(FilterName(setting.first)) + ", mipmapping " + (setting.second ? "on" : "off");
}

constexpr const char* kIdealsUnreadable = "cannot read back the ideal frames kept on disk";

// The ideals of `phases` handed to `keep` in order; false with `reason` when one failed.
bool TubeIdealsInto(const OpenReference& openReference, const std::vector<double>& phases, const Progress& progress,
                    std::string& reason, int perAxis, IdealFrames& keep) {
    Renderer* reference = nullptr;
    // Opened at the first phase the cache lacks, then kept for the rest.
    const OpenReference openOnce = [&](std::string& why) {
        // The pointer is kept but not owned: the renderer belongs to whoever supplied
        // openReference and must outlive this loop.
        if (reference == nullptr) reference = openReference(why);
        return reference;
    };
    for (std::size_t i = 0; i < phases.size(); ++i) {
        std::size_t earlier = 0;
        while (earlier < i && PhaseInPeriod(phases[earlier]) != PhaseInPeriod(phases[i])) ++earlier;
        // The scan stops at the first phase equal within the period, or at i when there is none.
        // For phases p, q, p the third stops at 0, so frame 0 is stored again and the progress
        // line reads "ideal 3 of 3: the same phase as frame 1". The copy is needed because callers
        // look frames up by phase index.
        if (earlier < i) {
            if (!keep.Add(keep.At(earlier), reason)) return false;
            if (progress) progress("ideal " + OfCount(i, phases.size()) + ": the same phase as frame " +
                                   std::to_string(earlier + 1));
            continue;
        }
        TubeIdealResult ideal = TubeIdeal(openOnce, phases[i], perAxis);
        if (ideal.image.Empty()) {
            reason = ideal.reason;
            return false;
        }
        if (progress) progress("ideal " + OfCount(i, phases.size()) + (ideal.fromCache ? ", from the cache" : ""));
        if (!keep.Add(ideal.image, reason)) return false;
    }
    return true;
}

}  // namespace

std::vector<FloatImage> TubeIdealsAt(const OpenReference& openReference, const std::vector<double>& phases,
                                     const Progress& progress, std::string& reason, int perAxis) {
    IdealFrames kept;
    if (!TubeIdealsInto(openReference, phases, progress, reason, perAxis, kept)) return {};
    std::vector<FloatImage> ideals;
    for (std::size_t i = 0; i < kept.size(); ++i) ideals.push_back(kept.At(i));
    return ideals;
}

std::vector<FloatImage> TubeIdealsAt(const std::vector<double>& phases, const Progress& progress,
                                     std::string& reason) {
    // Declared outside the lambda because the lambda hands out a bare pointer; the renderer lives
    // until the ideals are made and is closed on return.
    std::unique_ptr<Renderer> reference;
    return TubeIdealsAt(
        [&](std::string& why) {
            reference = Renderer::Open(Device::Ref, why);
            return reference.get();
        },
        phases, progress, reason);
}

IdealFrames TubeIdealFramesAt(const std::vector<double>& phases, const Progress& progress, std::string& reason) {
    std::unique_ptr<Renderer> reference;
    IdealFrames kept = IdealFrames::OnDisk();
    const OpenReference open = [&](std::string& why) {
        reference = Renderer::Open(Device::Ref, why);
        return reference.get();
    };
    // Frames stored before a failure are dropped, so a caller never takes a partial set for a
    // whole one.
    if (!TubeIdealsInto(open, phases, progress, reason, kIdealSamplesPerAxis, kept)) return IdealFrames();
    return kept;
}

std::vector<FilterSetting> AllFilterSettings() {
    std::vector<FilterSetting> settings;
    for (const TextureFilter filter : kTextureFilters) {
        for (const bool mipmapping : {false, true}) settings.emplace_back(filter, mipmapping);
    }
    return settings;
}

std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const IdealFrames& ideals, const std::vector<FilterSetting>& settings,
                                             const Progress& progress, std::string& reason,
                                             const ShimmerFrameSeen& frameSeen) {
    TubePhaseParts parts;
    std::vector<TubeView> views;
    // When the counts differ no views are drawn; the call below then returns with the reason
    // before it waits for the parts.
    if (ideals.size() == phases.size() &&
        !TubePhaseParts::ViewsAt(renderer, phases, ideals.Width(), ideals.Height(), views, reason)) {
        return {};
    }
    parts.Find(std::move(views));
    return MeasureShimmerSeries(renderer, phases, ideals, settings, parts, progress, reason, frameSeen);
}

std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const IdealFrames& ideals, const std::vector<FilterSetting>& settings,
                                             TubePhaseParts& parts, const Progress& progress, std::string& reason,
                                             const ShimmerFrameSeen& frameSeen) {
    const std::string device = DeviceName(renderer.Which());
    if (phases.size() < 2 || ideals.size() != phases.size()) {
        reason = phases.size() < 2 ? "the animation needs two frames or more" : "one ideal frame per phase is needed";
        return {};
    }
    // The overlay's rows, left out as the filters table leaves them out; the
    // overlay does not move with the animation, so the first phase shows them.
    FrameSettings frame;
    frame.phase = phases.front();
    const RenderedFrame withOverlay = renderer.Render(frame);
    // The same settings object draws the measured frames further down, so the overlay stays off
    // for them too.
    frame.overlay = false;
    const RenderedFrame withoutOverlay = renderer.Render(frame);
    if (withOverlay.status != RenderStatus::Done || withoutOverlay.status != RenderStatus::Done) {
        reason = "cannot draw the tube on the " + device + " device";
        return {};
    }
    const std::vector<bool> overlayRows = DifferingRows(withOverlay.image, withoutOverlay.image);

    // The parts may still be in the making while the two frames above are drawn; they must be
    // complete before the helper thread asks for them.
    if (!parts.Wait(reason)) return {};

    std::vector<ShimmerRow> rows;
    for (const FilterSetting& setting : settings) {
        ShimmerRow row;
        row.filter = setting.first;
        row.mipmapping = setting.second;
        frame.filter = setting.first;
        frame.mipmapping = setting.second;
        // A tally covers one setting only; sharing it would mix the figures of different filters.
        ShimmerTally tally;
        // Each frame is read back with its ideal and parts and added to the
        // tally on a thread of its own while the device draws the next one:
        // one frame at a time and in order, so the figures are the same as
        // adding them here. Declared after the tally, so that a return waits
        // for the frame being added before the tally goes.
        std::future<bool> adding;
        // True before the first frame, when there is nothing to wait for. Otherwise get() waits
        // for the thread, returns its verdict and leaves the future invalid, so each result is
        // taken once.
        const auto added = [&] { return !adding.valid() || adding.get(); };
        for (std::size_t t = 0; t < phases.size(); ++t) {
            if (progress) progress(device + ": tube, " + SettingName(setting) + ", frame " + OfCount(t, phases.size()));
            frame.phase = phases[t];
            RenderedFrame drawn = renderer.Render(frame);
            if (drawn.status != RenderStatus::Done) {
                reason = "cannot draw the tube with " + SettingName(setting) + " on the " + device + " device";
                return {};
            }
            // The image must be handed over or copied here, since it is moved into the helper
            // thread below.
            if (frameSeen) {
                frameSeen(setting, t, drawn.image);
            } else {
                row.frames.push_back(drawn.image);
            }
            // The wait comes after drawing, which is what lets the two overlap: frame 1 is drawn
            // while frame 0 is added, and frame 1 is added only once frame 0 is done. The tally
            // therefore needs no lock. A failure with frame 0 is noticed only here, after
            // `frameSeen` has already had frame 1.
            if (!added()) {
                reason = kIdealsUnreadable;
                return {};
            }
            // The async policy matters: a deferred task would run only inside get(), on this
            // thread, with no overlap. The index and the image are captured by value because both
            // change or end with this pass of the loop; the rest is captured by reference and
            // outlives the thread.
            adding = std::async(std::launch::async,
                                [&tally, &ideals, &parts, &overlayRows, t, image = std::move(drawn.image)]() mutable {
                                    FloatImage ideal = ideals.At(t);
                                    PixelParts phaseParts = parts.At(t, overlayRows);
                                    if (ideal.Empty() || phaseParts.empty()) return false;
                                    tally.Add(std::move(image), std::move(ideal), std::move(phaseParts));
                                    return true;
                                });
        }
        // The loop leaves the last frame still being added; without this wait its failure would go
        // unseen and the figures would be read while the thread writes them.
        if (!added()) {
            reason = kIdealsUnreadable;
            return {};
        }
        row.figures = tally.Figures();
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace judge
