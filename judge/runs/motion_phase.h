// The phases the viewer's frame counter passes through with the animation on.
#pragma once

#include <vector>

namespace judge {

// The phase of frame `frame` (0 first) at `speed` (finite, not negative),
// taken in the animation's period: frame times speed, the speed taken in the
// period first so that no finite speed overflows.
double MotionPhase(int frame, double speed);

// The phases of `frames` consecutive frames (MotionPhase of 0, 1, ...).
std::vector<double> AnimationPhases(int frames, double speed);

}  // namespace judge
