// The fog formulas, shared by table fog (per pixel) and vertex fog (per
// vertex), so that both fog the same distance alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d9/backend.h"

namespace d3d9::ref {

// A float render state (fog density, start, end); a value that is no finite
// number reads as 0.
inline float StateFloat(const PipelineState& state, DWORD rs) {
    float f;
    std::memcpy(&f, &state.renderStates[rs], sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

inline bool IsFogFormula(DWORD mode) { return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR; }

// The factor (1: no fog, 0: all fog) at distance d; mode is EXP, EXP2 or LINEAR.
inline float FogFactor(DWORD mode, float density, float start, float end, float d) {
    float factor;
    switch (mode) {
        case D3DFOG_EXP: factor = std::exp(-density * d); break;
        case D3DFOG_EXP2: factor = std::exp(-(density * d) * (density * d)); break;
        default:
            // With start = end the ramp has no width: no fog before that distance, full fog from it on.
            if (end == start) {
                factor = d < end ? 1.0f : 0.0f;
            } else {
                factor = (end - d) / (end - start);
            }
            break;
    }
    return std::clamp(factor, 0.0f, 1.0f);
}

}  // namespace d3d9::ref
