// Gathering what identifies a run: this program and machine now, and the
// adapter behind each device measured.
#pragma once

#include "judge/output/results.h"
#include "judge/seam/render.h"

namespace judge {

// The program, its build, the processor, the operating system and the time, read now.
MachineIdentity IdentifyMachine();

// The device, its adapter and the anisotropy it filters with, from the open renderer.
DeviceResults IdentifyDevice(const Renderer& renderer);

}  // namespace judge
