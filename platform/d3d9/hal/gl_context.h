// An OpenGL 3.3 context of its own on an SDL window, and what the GL
// implementation behind it offers the device: texture size, anisotropy,
// exact multisample counts and how much adapter memory it reports.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/wintypes.h"
#include "d3d9/hal/gl_capabilities.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

class GlContext {
public:
    // Null when the window is not a GL window or the GL implementation lacks
    // something the device needs; then `why` says what in one line.
    static std::unique_ptr<GlContext> Create(SDL_Window* window, std::string& why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current on its window; false once the window is gone.
    // Other contexts (another device, the window system's own) may have been
    // made current on this thread since our last call.
    bool MakeCurrent();
    // Asks that each swap wait for `interval` vertical retraces (0: none).
    // Where the driver refuses, says so once on standard error; the swaps then
    // go unsynchronised. False when it refused.
    bool SetSwapInterval(int interval);
    SDL_Window* Window() const { return window_; }
    const GlFunctions& Gl() const { return gl_; }

    bool HasExtension(const char* name) const;
    std::string Renderer() const { return caps_.renderer; }
    const GlCapabilities& Capabilities() const { return caps_; }

    DWORD MaxAnisotropy() const { return maxAnisotropy_; }
    DWORD MaxTextureSize() const { return maxTextureSize_; }
    std::uint64_t MemoryBudget() const { return memoryBudget_; }
    // 0 (no multisampling) or a count the implementation allocates exactly for
    // the colour format and both depth formats.
    bool OffersSampleCount(unsigned samples) const;

private:
    GlContext(SDL_Window* window, SDL_GLContext context);
    // Empty when the device can work here, else what is missing.
    std::string Probe();
    std::uint32_t ProbeSampleCounts(int maxSamples) const;
    bool AllocatesExactly(GLenum internalFormat, unsigned samples) const;
    std::uint64_t ReportedMemory() const;

    SDL_Window* window_;
    Uint32 windowId_;
    SDL_GLContext context_;
    GlFunctions gl_;
    DWORD maxAnisotropy_ = 1;
    DWORD maxTextureSize_ = 0;
    std::uint64_t memoryBudget_ = 0;
    std::uint32_t sampleCountMask_ = 0;  // bit n: n samples offered
    GlCapabilities caps_;
};

}  // namespace d3d9::hal
