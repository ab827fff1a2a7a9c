#include "judge/seam/adapter_identity.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdint>

#include "app/serrivue.h"
#include "judge/seam/ref_path.h"
#include "serrivue_version.h"

namespace judge {

namespace {

// Who made the adapter's driver: the adapter identifier has no field for it,
// so it comes from the GL context that the adapter device keeps current while
// it is open.
std::string GlVendor() {
    if (SDL_GL_GetCurrentContext() == nullptr) return {};
    using GetStringFn = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const GLubyte* vendor = getString(GL_VENDOR);
    return vendor != nullptr ? std::string(reinterpret_cast<const char*>(vendor)) : std::string();
}

}  // namespace

AdapterIdentity IdentifyAdapter(const Renderer& renderer) {
    AdapterIdentity identity;
    const bool hal = renderer.Which() == Device::Hal;
    // Read before anything else touches GL: the identifier may make a context of its own.
    if (hal) identity.driver = GlVendor();
    D3DADAPTER_IDENTIFIER9 adapter{};
    if (g_d3d == nullptr ||
        FAILED(g_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, hal ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF, 0, &adapter))) {
        return identity;
    }
    identity.description = adapter.Description;
    if (hal) {
        identity.version = adapter.Driver;  // the GL version string, e.g. "OpenGL 4.5 (Core Profile) Mesa 22.3.6"
        if (adapter.VendorId != 0) identity.vendorId = adapter.VendorId;
        if (adapter.DeviceId != 0) identity.deviceId = adapter.DeviceId;
    } else {
        identity.driver = "Serrivue";
        identity.version = std::string(SERRIVUE_VERSION) + ", " + RefPath() + " path, " + RefThreads();
    }
    return identity;
}

}  // namespace judge
