// What a GL implementation says it offers, asked of the driver once per
// context, and the one-line answer to whether the adapter device can work on
// it. Nothing here is assumed from the driver's name: a driver that lacks
// something is named by what it lacks.
#pragma once

#include <cstdint>
#include <string>

#include "common/wintypes.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

struct GlCapabilities {
    std::string vendor;    // GL_VENDOR
    std::string renderer;  // GL_RENDERER
    std::string version;   // GL_VERSION, the driver's own version at its end
    int major = 0;         // GL_MAJOR_VERSION, GL_MINOR_VERSION
    int minor = 0;
    const char* missingFunction = nullptr;  // the first GL entry point that did not load
    int maxTextureSize = 0;                 // GL_MAX_TEXTURE_SIZE
    int maxRenderbufferSize = 0;            // GL_MAX_RENDERBUFFER_SIZE
    int textureUnits = 0;                   // GL_MAX_TEXTURE_IMAGE_UNITS
    int vertexAttributes = 0;               // GL_MAX_VERTEX_ATTRIBS
    int maxViewportWidth = 0;               // GL_MAX_VIEWPORT_DIMS
    int maxViewportHeight = 0;
    bool anisotropicFiltering = false;      // GL_ARB/EXT_texture_filter_anisotropic or GL 4.6
    float maxAnisotropy = 1.0f;             // GL_MAX_TEXTURE_MAX_ANISOTROPY where offered
    int maxSamples = 0;                     // GL_MAX_SAMPLES
    std::uint32_t sampleCountMask = 1;      // bit n: n samples allocated exactly (bit 0: none)
    DWORD vendorId = 0;                     // PCI ids, where the window system says them
    DWORD deviceId = 0;
};

// Fills in everything but the sample counts from the current context; the
// entry points are those GlFunctions::Load found.
GlCapabilities QueryCapabilities(const GlFunctions& gl);

// Empty when the adapter device can work with these capabilities; otherwise
// one line naming what is missing and what the device needs, e.g. "the GL
// driver offers OpenGL 3.1; the HAL device needs 3.3".
std::string WhatTheAdapterDeviceLacks(const GlCapabilities& caps);

// The adapter device needs this much of any GL implementation.
constexpr int kNeededMajor = 3;
constexpr int kNeededMinor = 3;
constexpr int kNeededTextureSize = 1024;

// The driver's version from GL_VERSION: the numbers after "Mesa " or, for
// other drivers, the first dotted numbers after the GL version itself, packed
// as major << 48 | minor << 32 | patch << 16; 0 when it names none.
std::uint64_t DriverVersionOf(const std::string& glVersion);

// For tests: a change applied to every capability set just after it is asked
// of the driver, to show what the device does on a driver that lacks
// something. Null turns it off.
using CapabilityOverride = void (*)(GlCapabilities& caps);
void OverrideCapabilities(CapabilityOverride change);
void ApplyCapabilityOverride(GlCapabilities& caps);

}  // namespace d3d9::hal
