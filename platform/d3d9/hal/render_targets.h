// The back buffer and depth buffer as GL renderbuffers of a framebuffer
// object, multisampled with exactly the requested count, plus a
// single-sampled buffer that the multisampled one resolves into.
//
// Rows are stored top row first (GL row 0 is Direct3D row 0), so reading back
// needs no flip and the GL sample positions keep Direct3D's orientation; the
// window sees the picture flipped by the final blit.
//
// Bytes charged, per pixel: colour 4 x samples, depth (2 for D16, 4 for
// D24X8) x samples, and 4 more for the resolve buffer when multisampled;
// one sample stands for no multisampling. The window's own framebuffer
// belongs to the window system and is not charged.
#pragma once

#include <cstdint>

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

class RenderTargets {
public:
    explicit RenderTargets(const GlFunctions& gl) : gl_(gl) {}
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Allocates a new set and replaces the old one only when the new one is
    // complete and holds exactly the requested sample count.
    bool Create(const TargetDesc& desc);
    bool Exist() const { return current_.drawFramebuffer != 0; }

    GLuint DrawFramebuffer() const { return current_.drawFramebuffer; }
    // Resolves the samples (when multisampled) and returns the framebuffer
    // holding the finished picture.
    GLuint Resolve();

    UINT Width() const { return current_.width; }
    UINT Height() const { return current_.height; }
    bool HasDepth() const { return current_.depth != 0; }
    bool AlphaWritable() const { return current_.alpha; }
    std::uint64_t Bytes() const { return current_.bytes; }

    void Abandon() { current_ = {}; }

private:
    struct Set {
        GLuint drawFramebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        GLuint resolveFramebuffer = 0;
        GLuint resolveColor = 0;
        UINT width = 0;
        UINT height = 0;
        unsigned samples = 0;
        bool alpha = false;
        std::uint64_t bytes = 0;
    };
    bool Allocate(const TargetDesc& desc, Set& set);
    GLuint NewRenderbuffer(GLenum internalFormat, unsigned samples, UINT width, UINT height);
    void Delete(Set& set);

    const GlFunctions& gl_;
    Set current_;
};

}  // namespace d3d9::hal
