/*
 * Hands the report's pictures to the jobs, each as a file name and a function that encodes the
 * bytes. The fan, texture and motion functions walk the findings, take the names from
 * report_pictures.h and pass the pixels to one of two helpers, for still PNGs or animated WebPs.
 * The page links to the same names, so a pattern or crop skipped here as refused must be one that
 * the page shows as refused too.
 */
#include "judge/output/report_files.h"

#include <cstdint>
#include <string>
#include <utility>

#include "judge/output/animated_picture.h"
#include "judge/output/image_file.h"
#include "judge/output/report_pictures.h"

namespace judge {

namespace {

constexpr int kCropMagnification = 8;
constexpr int kPatternCellSize = 8;

// A PNG of `image`, encoded by the jobs.
void AddPng(PictureJobs& jobs, std::string name, Image image) {
    jobs.Add(std::move(name), [image = std::move(image)] { return EncodePng(image); });
}

constexpr int kMotionFrameMilliseconds = 100;

// The crops are kept at their own size and magnified only as the encoder takes them, one frame at a time.
void AddAnimation(PictureJobs& jobs, std::string name, std::vector<Image> crops) {
    // The job owns the crops, so it does not depend on the caller's copy; `magnified` may hold
    // them by reference because it is used within the job's own call.
    jobs.Add(std::move(name), [crops = std::move(crops)] {
        const auto magnified = [&](std::size_t i) {
            const CropRegion whole{"the whole crop", 0, 0, crops[i].width, crops[i].height};
            return MagnifiedCrop(crops[i], whole, kCropMagnification);
        };
        return EncodeAnimatedWebp(crops.size(), magnified, kMotionFrameMilliseconds);
    });
}

}  // namespace

void AddFanPictures(PictureJobs& jobs, const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    for (const DeviceFindings& findings : devices) {
        for (const PatternResult& pattern : findings.patterns) {
            if (pattern.refused) continue;
            AddPng(jobs, PatternFileName(findings.device, pattern.samples),
                   PatternPicture(pattern.found, kPatternCellSize));
        }
        for (const EdgeRow& row : findings.edges) {
            if (row.refused) continue;
            for (const CropRegion& region : EdgeCrops()) {
                AddPng(jobs, CropFileName(findings.device, row.samples, region),
                       MagnifiedCrop(row.frame, region, kCropMagnification));
            }
        }
    }
    if (devices.size() == 2) {
        // Rows are paired by position: edges[i] of both devices must belong to counts[i], and HAL
        // must come first, or the sign of the difference flips.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const EdgeRow& hal = devices[0].edges[i];
            const EdgeRow& ref = devices[1].edges[i];
            if (hal.refused || ref.refused) continue;
            AddPng(jobs, DifferenceFileName(counts[i]), DifferenceImage(hal.frame, ref.frame));
        }
    }
}

void AddTexturePictures(PictureJobs& jobs, const FloatImage& ideal, const std::vector<DeviceTextureFindings>& devices) {
    AddPng(jobs, IdealFileName(), Rounded(ideal));
    for (const DeviceTextureFindings& findings : devices) {
        for (const FilterRow& row : findings.filters) {
            AddPng(jobs, FilterFrameFileName(findings.device, row.filter, row.mipmapping), row.frame);
            // The unrounded ideal is passed, so fractions count: 100 against 99.5 gives 128 + 4 *
            // 0.5 = 130. The page states the 4 as text.
            AddPng(jobs, FilterDifferenceFileName(findings.device, row.filter, row.mipmapping),
                   AmplifiedDifference(row.frame, ideal, 4));
        }
    }
}

void AddMotionPictures(PictureJobs& jobs, Device device, const DeviceMotionFindings& motion, MotionCrops crops) {
    for (std::size_t i = 0; i < motion.crawl.size(); ++i) {
        if (motion.crawl[i].refused) continue;
        for (std::size_t r = 0; r < EdgeCrops().size(); ++r) {
            // fan[i][r] must belong to crawl row i and region r; each entry is moved out once,
            // which leaves `crops` spent.
            AddAnimation(jobs, MotionCropFileName(device, motion.crawl[i].samples, EdgeCrops()[r]),
                         std::move(crops.fan[i][r]));
        }
    }
    for (std::size_t i = 0; i < motion.shimmer.size(); ++i) {
        const ShimmerRow& row = motion.shimmer[i];
        // tube[i] must belong to shimmer row i.
        AddAnimation(jobs, ShimmerCropFileName(device, row.filter, row.mipmapping), std::move(crops.tube[i]));
    }
}

}  // namespace judge
