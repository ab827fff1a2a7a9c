#include "d3d9/backend.h"

namespace d3d9 {

// Until the OpenGL device exists the adapter is served by the reference rasterizer.
std::unique_ptr<DeviceBackend> CreateAdapterBackend(HWND) { return CreateReferenceBackend(); }

}  // namespace d3d9
