// Gathering what identifies a run: this program and machine now, and the
// adapter behind each device measured.
#pragma once

#include "judge/output/results.h"
#include "judge/seam/render.h"

namespace judge {

// The program, its build, the processor, the operating system and the time, read now.
MachineIdentity IdentifyMachine();

// The device, its adapter and the anisotropy it filters with, from the open renderer.
// Its driver's deviations come from the probes (judge/seam/driver_probes.h),
// which draw on it the first time.
DeviceResults IdentifyDevice(Renderer& renderer);

}  // namespace judge
