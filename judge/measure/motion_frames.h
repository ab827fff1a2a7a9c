// How many consecutive frames a motion series takes, and at what speed by
// default: the viewer draws them with the animation on, its frame counter
// stepping by the speed each frame from 0.
#pragma once

#include <vector>

#include "judge/measure/image.h"

namespace judge {

// A step needs two frames; past the most a run would only take long.
constexpr int kFewestMotionFrames = 2;
constexpr int kMostMotionFrames = 1024;
constexpr int kDefaultMotionFrames = 32;
// The viewer's speed when it starts (its LEFT and RIGHT keys change it).
constexpr double kDefaultMotionSpeed = 100.0;

// The crops of every frame of a motion series, as they are drawn: the frames
// themselves are let go at once (a device's tube frames alone would take
// hundreds of megabytes).
struct MotionCrops {
    // [count index][region] -> frames, for the fan
    std::vector<std::vector<std::vector<Image>>> fan;
    // [setting] -> frames, for the tube
    std::vector<std::vector<Image>> tube;
};

}  // namespace judge
