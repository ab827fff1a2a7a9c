/*
 * Works out each phase from its frame number instead of adding up steps, so rounding errors do not
 * pile up along the animation.
 */
#include "judge/runs/motion_phase.h"

#include "judge/seam/render.h"

namespace judge {

double MotionPhase(int frame, double speed) {
    return PhaseInPeriod(static_cast<double>(frame) * PhaseInPeriod(speed));
}

std::vector<double> AnimationPhases(int frames, double speed) {
    std::vector<double> phases;
    for (int frame = 0; frame < frames; ++frame) phases.push_back(MotionPhase(frame, speed));
    return phases;
}

}  // namespace judge
