// The tube's measured pixels, each with its part (near, middle, far), at
// every phase of an animation: found from the device's views of the tube and
// kept on disk, a phase's parts being a frame's size. They are found on other
// threads while the device draws something else, and found again only for
// views that differ in any bit from the last ones: both devices place the
// tube alike, so the second device's series finds nothing.
#pragma once

#include <cstddef>
#include <future>
#include <string>
#include <vector>

#include "judge/measure/filters.h"
#include "judge/measure/tube_view.h"
#include "judge/runs/spill_file.h"
#include "judge/seam/render.h"

namespace judge {

class TubePhaseParts {
public:
    TubePhaseParts() = default;
    // Waits for parts still being found.
    ~TubePhaseParts();
    TubePhaseParts(const TubePhaseParts&) = delete;
    TubePhaseParts& operator=(const TubePhaseParts&) = delete;

    // The device's views of the tube at `phases`; false with `reason` when
    // the tube cannot be placed or the frame is not `width` x `height`.
    static bool ViewsAt(Renderer& renderer, const std::vector<double>& phases, int width, int height,
                        std::vector<TubeView>& views, std::string& reason);

    // Starts finding the parts of `views`, one per phase, unless they are the
    // views the parts were last found for.
    void Find(std::vector<TubeView> views);
    // Waits for the parts; false with `reason` when they could not be kept.
    bool Wait(std::string& reason);
    // After Wait: phase `t`'s parts with the rows of `skipRows` left out;
    // empty when they cannot be read back.
    PixelParts At(std::size_t t, const std::vector<bool>& skipRows) const;
    // How often parts were found (not kept from before).
    int Finds() const { return finds_; }

private:
    std::vector<TubeView> views_;
    SpillFile parts_;
    std::future<bool> finding_;
    std::string reason_;
    bool found_ = false;
    int finds_ = 0;
};

}  // namespace judge
