/*
 * Reads the limits of the current GL context, judges them against the device's minimum and parses
 * version numbers out of the driver's text. The query helpers accept null entry points, so a
 * partly loaded table gives zeros and empty strings, which the later check turns into a refusal.
 * QueryCapabilities does not apply the override itself: a caller must do that between the query
 * and the check for it to count. The override is one pointer shared by the whole process.
 */
#include "d3d9/hal/gl_capabilities.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "d3d9/d3d9.h"
#include "d3d9/hal/shader_source.h"

namespace d3d9::hal {

namespace {

CapabilityOverride capabilityOverride = nullptr;

std::string StringOf(const GlFunctions& gl, GLenum name) {
    const char* text = gl.GetString ? reinterpret_cast<const char*>(gl.GetString(name)) : nullptr;
    return text ? text : "";
}

// Asks by index because a core profile no longer returns the extensions as one string. A context
// older than 3.0 rejects the count query, which leaves count at 0 and the answer false.
bool HasExtension(const GlFunctions& gl, const char* name) {
    if (!gl.GetIntegerv || !gl.GetStringi) return false;
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

int Integer(const GlFunctions& gl, GLenum name) {
    // GL writes nothing when it rejects a query, so an unknown name reads as 0. The error it
    // raises stays pending until QueryCapabilities drains it.
    GLint value = 0;
    if (gl.GetIntegerv) gl.GetIntegerv(name, &value);
    return value;
}

// The first entry point of the table that did not load.
const char* FirstMissingFunction(const GlFunctions& gl) {
// Each test returns a string literal, so the pointer kept in the capabilities never dangles.
#define SERRIVUE_GL_CHECK(name) \
    if (!gl.name) return "gl" #name;
    SERRIVUE_GL_FUNCTIONS(SERRIVUE_GL_CHECK)
#undef SERRIVUE_GL_CHECK
    return nullptr;
}

// Up to three dotted numbers from `at` on, packed; 0 when there is no number there.
std::uint64_t PackedVersionAt(const char* at) {
    std::uint64_t packed = 0;
    for (int part = 0; part < 3; ++part) {
        // Checked before strtoul, which would otherwise accept leading blanks or a sign. The cast
        // keeps negative char values out of isdigit.
        if (!std::isdigit(static_cast<unsigned char>(*at))) break;
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 10);
        // Parts land at bits 48, 32 and 16: "535.54.03" becomes 535 << 48 | 54 << 32 | 3 << 16.
        // The cap at 0xFFFF keeps a huge part from spilling into its neighbour.
        packed |= static_cast<std::uint64_t>(std::min(value, 0xFFFFul)) << (48 - 16 * part);
        at = end;
        if (*at != '.') break;
        ++at;
    }
    return packed;
}

}  // namespace

GlCapabilities QueryCapabilities(const GlFunctions& gl) {
    GlCapabilities caps;
    caps.vendor = StringOf(gl, GL_VENDOR);
    caps.renderer = StringOf(gl, GL_RENDERER);
    caps.version = StringOf(gl, GL_VERSION);
    caps.missingFunction = FirstMissingFunction(gl);
    // GL_MAJOR_VERSION is itself a 3.0 query: an older context gives its
    // version in the string only.
    caps.major = Integer(gl, GL_MAJOR_VERSION);
    caps.minor = Integer(gl, GL_MINOR_VERSION);
    // A string starting "2.1" gives major 2 and minor 1. One that does not start with a digit
    // leaves 0.0, which is refused as too old.
    if (caps.major == 0) {
        const std::uint64_t packed = PackedVersionAt(caps.version.c_str());
        caps.major = static_cast<int>(packed >> 48);
        caps.minor = static_cast<int>(packed >> 32 & 0xFFFF);
    }
    caps.maxTextureSize = Integer(gl, GL_MAX_TEXTURE_SIZE);
    caps.maxRenderbufferSize = Integer(gl, GL_MAX_RENDERBUFFER_SIZE);
    caps.textureUnits = Integer(gl, GL_MAX_TEXTURE_IMAGE_UNITS);
    caps.vertexAttributes = Integer(gl, GL_MAX_VERTEX_ATTRIBS);
    GLint viewportDims[2] = {0, 0};
    if (gl.GetIntegerv) gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
    caps.maxViewportWidth = viewportDims[0];
    caps.maxViewportHeight = viewportDims[1];
    caps.anisotropicFiltering = caps.major * 10 + caps.minor >= 46 ||
                                HasExtension(gl, "GL_ARB_texture_filter_anisotropic") ||
                                HasExtension(gl, "GL_EXT_texture_filter_anisotropic");
    if (caps.anisotropicFiltering && gl.GetFloatv) {
        GLfloat anisotropy = 1.0f;
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
        caps.maxAnisotropy = anisotropy;
    }
    caps.maxSamples = Integer(gl, GL_MAX_SAMPLES);
    // Queries this context does not know leave errors behind, and each GetError call clears just
    // one flag. Without the loop, a later error check would blame an unrelated call.
    if (gl.GetError) {
        while (gl.GetError() != GL_NO_ERROR) {
        }
    }
    return caps;
}

std::string WhatTheAdapterDeviceLacks(const GlCapabilities& caps) {
    const auto number = [](int value) { return std::to_string(value); };
    // Tested first, so an old context is named by its version and not by an entry point it lacks.
    // Version 3.1 compares as 31 against 33.
    if (caps.major * 10 + caps.minor < kNeededMajor * 10 + kNeededMinor) {
        return "the GL driver offers OpenGL " + number(caps.major) + "." + number(caps.minor) +
               "; the HAL device needs " + number(kNeededMajor) + "." + number(kNeededMinor);
    }
    if (caps.missingFunction) {
        return std::string("the GL driver has no ") + caps.missingFunction + "; the HAL device needs it";
    }
    if (caps.textureUnits < static_cast<int>(D3D_TEXTURESTAGE_COUNT)) {
        return "the GL driver offers " + number(caps.textureUnits) + " texture units; the HAL device needs " +
               number(D3D_TEXTURESTAGE_COUNT);
    }
    if (caps.vertexAttributes < static_cast<int>(kAttributeCount)) {
        return "the GL driver offers " + number(caps.vertexAttributes) +
               " vertex attributes; the HAL device needs " + number(kAttributeCount);
    }
    // The smaller limit decides and is the number reported: 16384 for textures with 512 for
    // renderbuffers is refused as 512.
    const int largest = std::min(caps.maxTextureSize, caps.maxRenderbufferSize);
    if (largest < kNeededTextureSize) {
        return "the GL driver's largest texture is " + number(largest) + " texels across; the HAL device needs " +
               number(kNeededTextureSize);
    }
    return "";
}

std::uint64_t DriverVersionOf(const std::string& glVersion) {
    const std::size_t mesa = glVersion.find("Mesa ");
    if (mesa != std::string::npos) return PackedVersionAt(glVersion.c_str() + mesa + 5);
    // "4.6.0 NVIDIA 535.54.03": the first numbers after the GL version.
    const std::size_t space = glVersion.find(' ');
    if (space == std::string::npos) return 0;
    // Starting at the first space skips the GL version, whose digits would otherwise match first.
    for (std::size_t i = space; i < glVersion.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(glVersion[i]))) return PackedVersionAt(glVersion.c_str() + i);
    }
    return 0;
}

void OverrideCapabilities(CapabilityOverride change) { capabilityOverride = change; }

void ApplyCapabilityOverride(GlCapabilities& caps) {
    if (capabilityOverride) capabilityOverride(caps);
}

}  // namespace d3d9::hal
