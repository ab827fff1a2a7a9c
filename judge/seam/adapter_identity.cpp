#include "judge/seam/adapter_identity.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include "judge/seam/build_kind.h"
#include "serrivue_version.h"

namespace judge {

namespace {

// The strings of the GL context current on this thread: the adapter device's
// own, which it keeps current while it is open.
AdapterIdentity FromCurrentGlContext() {
    AdapterIdentity identity;
    if (SDL_GL_GetCurrentContext() == nullptr) return identity;
    using GetStringFn = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return identity;
    const auto text = [&](GLenum name) {
        const GLubyte* value = getString(name);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    identity.description = text(GL_RENDERER);
    identity.driver = text(GL_VENDOR);
    const std::string version = text(GL_VERSION);
    if (!version.empty()) identity.version = "OpenGL " + version;
    return identity;
}

}  // namespace

AdapterIdentity IdentifyAdapter(const Renderer& renderer) {
    if (renderer.Which() == Device::Hal) return FromCurrentGlContext();
    AdapterIdentity identity;
    identity.description = "Serrivue reference rasterizer";
    identity.driver = "Serrivue";
    identity.version = std::string(SERRIVUE_VERSION) + ", " + BuildKind() + " build";
    return identity;
}

}  // namespace judge
