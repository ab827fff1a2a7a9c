// Who drew the pictures: the adapter behind a device, as a driver names it.
#pragma once

#include <optional>
#include <string>

#include "judge/seam/render.h"

namespace judge {

struct AdapterIdentity {
    std::string description;  // the adapter, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string driver;       // who made the driver, e.g. "Mesa"
    std::string version;      // the driver's version, e.g. "OpenGL 4.5 (Core Profile) Mesa 22.3.6"
    std::optional<unsigned> vendorId;  // PCI ids, where the driver says them
    std::optional<unsigned> deviceId;
};

// The adapter behind the open device; fields the driver does not give stay empty.
AdapterIdentity IdentifyAdapter(const Renderer& renderer);

}  // namespace judge
