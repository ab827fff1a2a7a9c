/*
 * Runs the runtime's own default routine on a local set of values and copies the parts a pipeline
 * state holds, so no device has to exist.
 */
#include "tests/support/pipeline_defaults.h"

#include <cstring>

#include "d3d9/runtime/state.h"
#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"

d3d9::PipelineState DefaultPipelineState(UINT width, UINT height) {
    // The runtime's own defaults, so backend tests start where a real device does.
    d3d9::StateValues values{};
    d3d9::SetDefaultState(values, true, width, height);

    d3d9::PipelineState state{};
    // Each size is that of the destination table, so the copies rely on both structures laying
    // these tables out alike.
    std::memcpy(state.renderStates, values.renderStates, sizeof state.renderStates);
    std::memcpy(state.stageStates, values.stageStates, sizeof state.stageStates);
    std::memcpy(state.samplerStates, values.samplerStates, sizeof state.samplerStates);
    state.world = values.transforms[d3d9::kWorldSlot];
    state.view = values.transforms[d3d9::kViewSlot];
    state.projection = values.transforms[d3d9::kProjectionSlot];
    state.viewport = values.viewport;
    state.fvf = values.fvf;
    return state;
}
