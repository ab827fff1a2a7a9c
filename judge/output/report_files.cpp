#include "judge/output/report_files.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "judge/output/animated_picture.h"
#include "judge/output/image_file.h"
#include "judge/output/report_pictures.h"

namespace judge {

namespace {

constexpr int kCropMagnification = 8;
constexpr int kPatternCellSize = 8;

bool WriteInto(const std::filesystem::path& folder, const std::string& name, const Image& image) {
    std::string reason;
    if (WritePicture((folder / name).string(), image, reason)) return true;
    std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
    return false;
}

constexpr int kMotionFrameMilliseconds = 100;

// The crops are kept at their own size and magnified only here, one picture at a time.
bool WriteAnimation(const std::filesystem::path& folder, const std::string& name, const std::vector<Image>& crops) {
    std::vector<Image> frames;
    for (const Image& crop : crops) {
        const CropRegion whole{"the whole crop", 0, 0, crop.width, crop.height};
        frames.push_back(MagnifiedCrop(crop, whole, kCropMagnification));
    }
    const std::vector<std::uint8_t> bytes = EncodeAnimatedWebp(frames, kMotionFrameMilliseconds);
    std::string reason = "cannot encode " + name;
    if (!bytes.empty() && WriteFileWhole((folder / name).string(), bytes, reason)) return true;
    std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
    return false;
}

}  // namespace

bool WriteFanPictures(const std::filesystem::path& folder, const std::vector<DeviceFindings>& devices,
                   const std::vector<int>& counts) {
    for (const DeviceFindings& findings : devices) {
        for (const PatternResult& pattern : findings.patterns) {
            if (!pattern.refused && !WriteInto(folder, PatternFileName(findings.device, pattern.samples),
                                               PatternPicture(pattern.found, kPatternCellSize))) {
                return false;
            }
        }
        for (const EdgeRow& row : findings.edges) {
            if (row.refused) continue;
            for (const CropRegion& region : EdgeCrops()) {
                if (!WriteInto(folder, CropFileName(findings.device, row.samples, region),
                               MagnifiedCrop(row.frame, region, kCropMagnification))) {
                    return false;
                }
            }
        }
    }
    if (devices.size() == 2) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const EdgeRow& hal = devices[0].edges[i];
            const EdgeRow& ref = devices[1].edges[i];
            if (hal.refused || ref.refused) continue;
            if (!WriteInto(folder, DifferenceFileName(counts[i]), DifferenceImage(hal.frame, ref.frame))) return false;
        }
    }
    return true;
}

bool WriteTexturePictures(const std::filesystem::path& folder, const FloatImage& ideal,
                          const std::vector<DeviceTextureFindings>& devices) {
    if (!WriteInto(folder, IdealFileName(), Rounded(ideal))) return false;
    for (const DeviceTextureFindings& findings : devices) {
        for (const FilterRow& row : findings.filters) {
            if (!WriteInto(folder, FilterFrameFileName(findings.device, row.filter, row.mipmapping), row.frame) ||
                !WriteInto(folder, FilterDifferenceFileName(findings.device, row.filter, row.mipmapping),
                           AmplifiedDifference(row.frame, ideal, 4))) {
                return false;
            }
        }
    }
    return true;
}

bool WriteMotionPictures(const std::filesystem::path& folder, Device device, const DeviceMotionFindings& motion,
                         const MotionCrops& crops) {
    for (std::size_t i = 0; i < motion.crawl.size(); ++i) {
        if (motion.crawl[i].refused) continue;
        for (std::size_t r = 0; r < EdgeCrops().size(); ++r) {
            if (!WriteAnimation(folder, MotionCropFileName(device, motion.crawl[i].samples, EdgeCrops()[r]),
                                crops.fan[i][r])) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < motion.shimmer.size(); ++i) {
        const ShimmerRow& row = motion.shimmer[i];
        if (!WriteAnimation(folder, ShimmerCropFileName(device, row.filter, row.mipmapping), crops.tube[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace judge
