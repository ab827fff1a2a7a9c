// The picture files beside the report page, given to the jobs that encode
// them and write them into its folder.
#pragma once

#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/motion_frames.h"
#include "judge/output/findings.h"
#include "judge/output/picture_jobs.h"

namespace judge {

// The sample patterns, the fan's magnified crops and, with both devices, their differences.
void AddFanPictures(PictureJobs& jobs, const std::vector<DeviceFindings>& devices, const std::vector<int>& counts);

// The ideal, each filter's frame and its amplified difference from the ideal.
void AddTexturePictures(PictureJobs& jobs, const FloatImage& ideal, const std::vector<DeviceTextureFindings>& devices);

// The animated crops of the motion section, one per fan region and count and
// one per tube setting; the crops are the jobs' from now on.
void AddMotionPictures(PictureJobs& jobs, Device device, const DeviceMotionFindings& motion, MotionCrops crops);

}  // namespace judge
