// The phases the viewer's frame counter passes through with the animation on.
#pragma once

namespace judge {

// The phase of frame `frame` (0 first) at `speed` (finite, not negative),
// taken in the animation's period: frame times speed, the speed taken in the
// period first so that no finite speed overflows.
double MotionPhase(int frame, double speed);

}  // namespace judge
