// A pipeline state holding the defaults of a freshly reset device, for tests
// that drive a device backend directly without the runtime in between.
#pragma once

#include "d3d9/backend.h"

d3d9::PipelineState DefaultPipelineState(UINT width, UINT height);
