#include "d3d9/backend.h"
#include "d3d9/hal/gl_backend.h"
#include "win32/window_system.h"

namespace d3d9 {

std::unique_ptr<DeviceBackend> CreateAdapterBackend(HWND window) {
    // Questions about the adapter itself come without a window.
    if (window == nullptr) return hal::CreateGlBackendOnOwnWindow();
    return hal::CreateGlBackend(win32::SdlWindowOf(window));
}

}  // namespace d3d9
