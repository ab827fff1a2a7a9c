// The part of a draw's state that decides the shader: vertex layout, the
// texture-stage chain (after the rules for disabled stages and stages without
// a texture are applied), alpha test and fog. Draws with equal keys share one
// generated program; everything else reaches the program as uniforms.
#pragma once

#include <compare>
#include <cstdint>

#include "d3d9/backend.h"

namespace d3d9::hal {

// How one stage combines its arguments, for colour or alpha.
enum class StageOp : std::uint8_t {
    PassCurrent,  // the stage leaves this channel as it was
    SelectArg1,
    SelectArg2,
    Modulate,
};

struct StageKey {
    StageOp colorOp = StageOp::PassCurrent;
    std::uint8_t colorArg1 = 0;  // D3DTA_* with its modifier bits
    std::uint8_t colorArg2 = 0;
    StageOp alphaOp = StageOp::PassCurrent;
    std::uint8_t alphaArg1 = 0;
    std::uint8_t alphaArg2 = 0;
    std::uint8_t texCoordSet = 0;  // coordinate set of the vertex; kNoTexCoords when absent
    bool sampled = false;          // the stage reads its texture
    auto operator<=>(const StageKey&) const = default;
};

constexpr std::uint8_t kNoTexCoords = 0xFF;

struct FixedFunctionKey {
    bool pretransformed = false;   // D3DFVF_XYZRHW
    bool hasDiffuse = false;
    std::uint8_t texCoordCount = 0;
    std::uint8_t stageCount = 0;   // stages before the first disabled colour operation
    StageKey stages[D3D_TEXTURESTAGE_COUNT] = {};
    std::uint8_t alphaFunc = 0;    // D3DCMP_*; 0 with the alpha test off
    std::uint8_t fogMode = 0;      // table fog: D3DFOG_EXP, D3DFOG_EXP2, D3DFOG_LINEAR; 0 without
    bool fogFromDepth = false;     // fog by depth (affine projection) instead of w
    // Fog decided per vertex where table fog is off: D3DRS_FOGVERTEXMODE's
    // formula on the eye-space depth for transformed vertices; 0 without.
    std::uint8_t vertexFogMode = 0;
    bool specularFog = false;      // no fog formula applies: the specular alpha is the fog factor
    auto operator<=>(const FixedFunctionKey&) const = default;
};

FixedFunctionKey MakeFixedFunctionKey(const PipelineState& state);

}  // namespace d3d9::hal
