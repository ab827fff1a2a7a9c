// The fog formulas, shared by table fog (per pixel) and vertex fog (per
// vertex), so that both fog the same distance alike.
#pragma once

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

// The factor (1: no fog, 0: all fog) at distance d; mode is EXP, EXP2 or
// LINEAR. For one distance (a float) or a group's lanes of them (FloatLanes),
// with `exp` e^x of that type, so that a pixel's table fog and a vertex's fog
// come from one formula.
template <typename Number, typename Exp>
inline Number FogFactorOf(DWORD mode, float density, float start, float end, Number d, Exp exp) {
    const Number zero{};
    const Number one = zero + 1.0f;
    Number factor;
    switch (mode) {
        case D3DFOG_EXP: factor = exp(-density * d); break;
        case D3DFOG_EXP2: factor = exp(-(density * d) * (density * d)); break;
        default:
            // With start = end the ramp has no width: no fog before that distance, full fog from it on.
            if (end == start) {
                factor = d < end ? one : zero;
            } else {
                factor = (end - d) / (end - start);
            }
            break;
    }
    // std::clamp's order of tests, which a group of lanes can take too.
    return factor < 0.0f ? zero : (1.0f < factor ? one : factor);
}

inline float FogFactor(DWORD mode, float density, float start, float end, float d) {
    return FogFactorOf(mode, density, start, end, d, [](float x) { return std::exp(x); });
}

}  // namespace d3d9::ref
