/*
 * Looks up rows and patterns by sample count with linear scans and returns pointers into the
 * caller's vectors, valid only while those stay unchanged. The single-device look-ups still return
 * a refused row, so callers test for null and for refusal; the look-up across devices skips such
 * rows.
 */
#include "judge/output/findings.h"

#include <string>

namespace judge {

const EdgeRow* RowFor(const DeviceFindings& findings, int samples) {
    for (const EdgeRow& row : findings.edges) {
        if (row.samples == samples) return &row;
    }
    return nullptr;
}

const PatternResult* PatternFor(const DeviceFindings& findings, int samples) {
    for (const PatternResult& pattern : findings.patterns) {
        if (pattern.samples == samples) return &pattern;
    }
    return nullptr;
}

const EdgeRow* LimitRow(const std::vector<DeviceFindings>& devices, int samples) {
    for (const DeviceFindings& findings : devices) {
        const EdgeRow* row = RowFor(findings, samples);
        if (row != nullptr && !row->refused) return row;
    }
    return nullptr;
}

namespace {

// Both public overloads end here, so the two kinds of row share one wording.
std::string ModeName(TextureFilter filter, bool mipmapping) {
    return std::string(FilterName(filter)) + (mipmapping ? ", mip on" : ", mip off");
}

}  // namespace

std::string ModeName(const FilterRow& row) { return ModeName(row.filter, row.mipmapping); }
std::string ModeName(const ShimmerRow& row) { return ModeName(row.filter, row.mipmapping); }

}  // namespace judge
