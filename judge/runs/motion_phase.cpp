#include "judge/runs/motion_phase.h"

#include "judge/seam/render.h"

namespace judge {

double MotionPhase(int frame, double speed) {
    return PhaseInPeriod(static_cast<double>(frame) * PhaseInPeriod(speed));
}

}  // namespace judge
