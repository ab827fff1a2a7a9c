/*
 * Sorts the tube's pixels at a series of phases into parts in a background task, one spill-file
 * record per phase in the order of the views. ViewsAt gathers the views on the calling thread,
 * Find starts the task when they differ from the last ones, Wait collects its outcome and At reads
 * one phase back. The task writes parts_ and reason_ without a lock, so At and the next search
 * have to come after Wait.
 */
#include "judge/runs/tube_phase_parts.h"

#include <cstdint>
#include <span>

namespace judge {

namespace {

bool SameViews(const std::vector<TubeView>& a, const std::vector<TubeView>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameView(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

TubePhaseParts::~TubePhaseParts() {
    if (finding_.valid()) finding_.wait();
}

bool TubePhaseParts::ViewsAt(Renderer& renderer, const std::vector<double>& phases, int width, int height,
                             std::vector<TubeView>& views, std::string& reason) {
    views.clear();
    for (const double phase : phases) {
        TubeView view = renderer.ViewTube(phase);
        if (view.strip.empty()) {
            reason = std::string("cannot place the tube on the ") + DeviceName(renderer.Which()) + " device";
            return false;
        }
        if (view.width != width || view.height != height) {
            reason = "the frame and the ideal differ in size";
            return false;
        }
        views.push_back(std::move(view));
    }
    return true;
}

void TubePhaseParts::Find(std::vector<TubeView> views) {
    std::string earlier;
    // Wait stands first so that a running task is over before views_ is compared or replaced. A
    // failed search clears found_, which starts a new one even for equal views.
    if (!Wait(earlier) || !found_ || !SameViews(views, views_)) {
        views_ = std::move(views);
        parts_ = SpillFile();
        found_ = true;
        ++finds_;
        // Only this thread touches views_, parts_ and reason_ until Wait.
        finding_ = std::async(std::launch::async, [this] {
            std::vector<SurfacePoint> surface;
            for (const TubeView& view : views_) {
                TraceSurface(view, surface);
                // The overlay's rows are left out when a phase is read back.
                const PixelParts phaseParts = TubeParts(surface, view.width, view.height, {});
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(phaseParts.data());
                if (!parts_.Append(std::span(bytes, phaseParts.size()), reason_)) return false;
            }
            return true;
        });
    }
}

bool TubePhaseParts::Wait(std::string& reason) {
    // get() leaves the future invalid, so one Wait reports a failure. After that views_ is empty
    // and At returns empty parts.
    if (finding_.valid() && !finding_.get()) {
        // Parts that could not be kept are found again next time.
        found_ = false;
        views_.clear();
        reason = reason_;
        return false;
    }
    return true;
}

PixelParts TubePhaseParts::At(std::size_t t, const std::vector<bool>& skipRows) const {
    PixelParts read(parts_.RecordSize(), kLeftOut);
    if (read.empty() || t >= views_.size() ||
        !parts_.Read(t, std::span(reinterpret_cast<std::uint8_t*>(read.data()), read.size()))) {
        return PixelParts();
    }
    const auto width = static_cast<std::size_t>(views_[t].width);
    // Stops at the last whole row: with a width of 4 and 12 pixels, rows 0 to 2 are handled and
    // further flags are ignored.
    for (std::size_t y = 0; y < skipRows.size() && (y + 1) * width <= read.size(); ++y) {
        if (skipRows[y]) std::fill_n(read.begin() + static_cast<std::ptrdiff_t>(y * width), width, kLeftOut);
    }
    return read;
}

}  // namespace judge
