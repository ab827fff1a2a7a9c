#include "d3d9/hal/gl_context.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3d9::hal {

namespace {

// Used when the implementation does not say how much memory it has.
constexpr std::uint64_t kDefaultMemoryBudget = 256ull << 20;
// Direct3D 9 reports available memory in 32 bits; a larger budget would make
// every reading saturate and the memory figure meaningless.
constexpr std::uint64_t kLargestMemoryBudget = 4095ull << 20;

constexpr unsigned kLargestSampleCount = 16;

// GLX_MESA_query_renderer, looked up by name so that no GLX header is needed.
constexpr int kGlxRendererVendorIdMesa = 0x8183;
constexpr int kGlxRendererDeviceIdMesa = 0x8184;
constexpr int kGlxRendererVideoMemoryMesa = 0x8187;
using GlxGetProcAddressFn = void* (*)(const unsigned char* name);
using GlxGetCurrentContextFn = void* (*)();
using GlxGetCurrentDisplayFn = void* (*)();
using GlxQueryExtensionsStringFn = const char* (*)(void* display, int screen);
using GlxQueryCurrentRendererIntegerFn = int (*)(int attribute, unsigned int* value);

// GL_NVX_gpu_memory_info and GL_ATI_meminfo tokens (kilobytes).
constexpr GLenum kGpuMemoryInfoDedicatedVidmemNvx = 0x9047;
constexpr GLenum kTextureFreeMemoryAti = 0x87FC;

bool ListContains(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Asks for a 3.3 core context, then for whatever the implementation gives by
// default (some offer 3.3 only as a compatibility context).
SDL_GLContext CreateContextOn(SDL_Window* window) {
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        context = SDL_GL_CreateContext(window);
    }

    // The attributes are process-wide; leave them as the window system set them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    return context;
}

// One integer GLX_MESA_query_renderer reports for the current GLX context;
// false without one. GLX is reached only where the process has loaded it
// already (SDL does for a GLX context): asking a GL loader for GLX names while
// an EGL context is current hands back stubs that must not be called.
bool GlxRendererInteger(int attribute, unsigned int& value) {
    void* library = nullptr;
    for (const char* name : {"libGLX.so.0", "libGL.so.1"}) {
        library = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        if (library) break;
    }
    if (!library) return false;
    bool answered = false;
    auto getProcAddress = reinterpret_cast<GlxGetProcAddressFn>(dlsym(library, "glXGetProcAddressARB"));
    auto getCurrentContext = reinterpret_cast<GlxGetCurrentContextFn>(dlsym(library, "glXGetCurrentContext"));
    auto getCurrentDisplay = reinterpret_cast<GlxGetCurrentDisplayFn>(dlsym(library, "glXGetCurrentDisplay"));
    auto queryExtensions = reinterpret_cast<GlxQueryExtensionsStringFn>(dlsym(library, "glXQueryExtensionsString"));
    void* display = getCurrentContext && getCurrentContext() && getCurrentDisplay ? getCurrentDisplay() : nullptr;
    if (display && getProcAddress && queryExtensions &&
        ListContains(queryExtensions(display, 0), "GLX_MESA_query_renderer")) {
        auto queryRenderer = reinterpret_cast<GlxQueryCurrentRendererIntegerFn>(
            getProcAddress(reinterpret_cast<const unsigned char*>("glXQueryCurrentRendererIntegerMESA")));
        answered = queryRenderer && queryRenderer(attribute, &value);
    }
    dlclose(library);
    return answered;
}

// The video memory GLX_MESA_query_renderer reports, in bytes; 0 without it.
std::uint64_t GlxReportedMemory() {
    unsigned int megabytes = 0;
    if (!GlxRendererInteger(kGlxRendererVideoMemoryMesa, megabytes)) return 0;
    return static_cast<std::uint64_t>(megabytes) << 20;
}

// The PCI vendor and device ids GLX_MESA_query_renderer reports (0 for a
// software renderer, or without GLX).
void GlxRendererIds(DWORD& vendorId, DWORD& deviceId) {
    unsigned int value = 0;
    if (GlxRendererInteger(kGlxRendererVendorIdMesa, value)) vendorId = value;
    value = 0;
    if (GlxRendererInteger(kGlxRendererDeviceIdMesa, value)) deviceId = value;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string& why) {
    why.clear();
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        why = "the window has no OpenGL";
        return nullptr;
    }
    // Our own reference on the GL library: SDL unloads it with the last GL
    // window, and the device may outlive its window.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        why = std::string("no GL library could be loaded (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GLContext context = CreateContextOn(window);
    if (!context) {
        why = std::string("the GL driver made no context (") + SDL_GetError() + ")";
        SDL_GL_UnloadLibrary();
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext(window, context));
    if (!result->MakeCurrent()) {
        why = "the GL context could not be made current";
        return nullptr;
    }
    why = result->Probe();
    if (!why.empty()) return nullptr;
    return result;
}

GlContext::GlContext(SDL_Window* window, SDL_GLContext context)
    : window_(window), windowId_(SDL_GetWindowID(window)), context_(context) {}

GlContext::~GlContext() {
    SDL_GL_DeleteContext(context_);
    SDL_GL_UnloadLibrary();
}

bool GlContext::MakeCurrent() {
    // A destroyed window's pointer must not reach SDL again; its id no longer resolves.
    if (SDL_GetWindowFromID(windowId_) != window_) return false;
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

bool GlContext::SetSwapInterval(int interval) {
    if (!MakeCurrent()) return false;
    if (SDL_GL_SetSwapInterval(interval) == 0) return true;
    static bool told = false;
    if (!told && interval != 0) {
        std::fprintf(stderr, "serrivue warning: the GL driver does not wait for the retrace (%s); frames are shown "
                             "unsynchronised\n",
                     SDL_GetError());
        told = true;
    }
    return false;
}

bool GlContext::HasExtension(const char* name) const {
    GLint count = 0;
    gl_.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, i));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

bool GlContext::OffersSampleCount(unsigned samples) const {
    return samples < 32 && (sampleCountMask_ >> samples & 1u) != 0;
}

std::string GlContext::Probe() {
    // Entry points that are missing are named by the capabilities below.
    gl_.Load();
    caps_ = QueryCapabilities(gl_);
    GlxRendererIds(caps_.vendorId, caps_.deviceId);
    // Sample counts only where every entry point they need is there.
    if (caps_.missingFunction == nullptr) caps_.sampleCountMask = ProbeSampleCounts(caps_.maxSamples);
    ApplyCapabilityOverride(caps_);
    const std::string lacking = WhatTheAdapterDeviceLacks(caps_);
    if (!lacking.empty()) return lacking;

    maxTextureSize_ = static_cast<DWORD>(std::max(caps_.maxTextureSize, 0));
    maxAnisotropy_ = caps_.anisotropicFiltering ? static_cast<DWORD>(std::clamp(caps_.maxAnisotropy, 1.0f, 16.0f)) : 1;
    const std::uint64_t reported = ReportedMemory();
    memoryBudget_ = std::min(reported ? reported : kDefaultMemoryBudget, kLargestMemoryBudget);
    sampleCountMask_ = caps_.sampleCountMask | 1u;
    return "";
}

// Asks for each count up to GL_MAX_SAMPLES and keeps those the implementation
// allocates as asked for the colour format and both depth formats: a driver
// that rounds 3 up to 4 does not offer 3, and one whose formats take no
// samples at all offers none.
std::uint32_t GlContext::ProbeSampleCounts(int maxSamples) const {
    std::uint32_t mask = 1u;
    for (unsigned samples = 2; samples <= kLargestSampleCount && samples <= static_cast<unsigned>(std::max(maxSamples, 0));
         ++samples) {
        if (AllocatesExactly(GL_RGBA8, samples) && AllocatesExactly(GL_DEPTH_COMPONENT16, samples) &&
            AllocatesExactly(GL_DEPTH_COMPONENT24, samples)) {
            mask |= 1u << samples;
        }
    }
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    return mask;
}

bool GlContext::AllocatesExactly(GLenum internalFormat, unsigned samples) const {
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    GLuint renderbuffer = 0;
    gl_.GenRenderbuffers(1, &renderbuffer);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), internalFormat, 4, 4);
    GLint allocated = 0;
    gl_.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &allocated);
    const bool exact = gl_.GetError() == GL_NO_ERROR && allocated == static_cast<GLint>(samples);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_.DeleteRenderbuffers(1, &renderbuffer);
    return exact;
}

std::uint64_t GlContext::ReportedMemory() const {
    const std::uint64_t glx = GlxReportedMemory();
    if (glx) return glx;
    if (HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        gl_.GetIntegerv(kGpuMemoryInfoDedicatedVidmemNvx, &kilobytes);
        if (kilobytes > 0) return static_cast<std::uint64_t>(kilobytes) << 10;
    }
    if (HasExtension("GL_ATI_meminfo")) {
        GLint kilobytes[4] = {};
        gl_.GetIntegerv(kTextureFreeMemoryAti, kilobytes);
        if (kilobytes[0] > 0) return static_cast<std::uint64_t>(kilobytes[0]) << 10;
    }
    return 0;
}

}  // namespace d3d9::hal
