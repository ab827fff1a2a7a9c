/*
 * Builds, resolves and frees the renderbuffers and framebuffers behind the back buffer. Create has
 * Allocate fill a fresh Set and swaps it in only on success, so a refused description leaves the
 * current picture usable. Allocate returns at the first failure and leaves the names it has made
 * in the Set, which Create then hands to Delete. The methods work on the current GL context and
 * change its framebuffer bindings, scissor test and write masks without restoring them.
 */
#include "d3d9/hal/render_targets.h"

namespace d3d9::hal {

RenderTargets::~RenderTargets() { Delete(current_); }

bool RenderTargets::Create(const TargetDesc& desc) {
    Set set;
    if (!Allocate(desc, set)) {
        Delete(set);
        return false;
    }
    // The old set goes only now, so both sets occupy memory for a moment.
    Delete(current_);
    current_ = set;
    return true;
}

GLuint RenderTargets::NewRenderbuffer(GLenum internalFormat, unsigned samples, UINT width, UINT height) {
    GLuint renderbuffer = 0;
    gl_.GenRenderbuffers(1, &renderbuffer);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    if (samples) {
        gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), internalFormat, w, h);
    } else {
        gl_.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, w, h);
    }
    // GL may round a sample count up: a request for 3 can give 4, which is refused below. Starting
    // at -1 makes a query that writes nothing count as a mismatch too, as a single-sampled buffer
    // reports 0.
    GLint allocated = -1;
    gl_.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &allocated);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (allocated != static_cast<GLint>(samples)) {
        gl_.DeleteRenderbuffers(1, &renderbuffer);
        return 0;
    }
    return renderbuffer;
}

bool RenderTargets::Allocate(const TargetDesc& desc, Set& set) {
    // Empties the queue of errors left by earlier calls, so that the GetError check further down
    // reports only this allocation's.
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    const unsigned samples = desc.samples;
    // No multisampling is written as 0, so 1 is refused; valid counts are 0 and 2 to 16.
    if (desc.width == 0 || desc.height == 0 || samples == 1 || samples > 16) return false;
    if (desc.colorFormat != D3DFMT_X8R8G8B8 && desc.colorFormat != D3DFMT_A8R8G8B8) return false;
    GLenum depthFormat = 0;
    unsigned depthBytes = 0;
    if (desc.depthBuffer) {
        if (desc.depthFormat == D3DFMT_D16) {
            depthFormat = GL_DEPTH_COMPONENT16;
            depthBytes = 2;
        } else if (desc.depthFormat == D3DFMT_D24X8) {
            depthFormat = GL_DEPTH_COMPONENT24;
            depthBytes = 4;
        } else {
            return false;
        }
    }

    set.width = desc.width;
    set.height = desc.height;
    set.samples = samples;
    set.alpha = desc.colorFormat == D3DFMT_A8R8G8B8;

    set.color = NewRenderbuffer(GL_RGBA8, samples, desc.width, desc.height);
    if (!set.color) return false;
    if (desc.depthBuffer) {
        set.depth = NewRenderbuffer(depthFormat, samples, desc.width, desc.height);
        if (!set.depth) return false;
    }
    gl_.GenFramebuffers(1, &set.drawFramebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, set.drawFramebuffer);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, set.color);
    if (set.depth) gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, set.depth);
    const bool drawComplete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!drawComplete) return false;

    if (samples) {
        set.resolveColor = NewRenderbuffer(GL_RGBA8, 0, desc.width, desc.height);
        if (!set.resolveColor) return false;
        gl_.GenFramebuffers(1, &set.resolveFramebuffer);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, set.resolveFramebuffer);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, set.resolveColor);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    if (gl_.GetError() != GL_NO_ERROR) return false;

    const std::uint64_t pixels = std::uint64_t{desc.width} * desc.height;
    const std::uint64_t perPixelSamples = samples ? samples : 1;
    // For 640 x 480 with 4 samples and D24X8: 307200 x 4 x 8 = 9830400 bytes, plus 307200 x 4 =
    // 1228800 to resolve into, 11059200 in all.
    set.bytes = pixels * perPixelSamples * (4 + depthBytes) + (samples ? pixels * 4 : 0);

    // A new back buffer starts black and opaque, the depth buffer at the far plane.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, set.drawFramebuffer);
    // The scissor test and write masks also limit Clear, so a previous draw's settings would leave
    // parts of the new buffers uncleared.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.ClearDepth(1.0);
    gl_.Clear(GL_COLOR_BUFFER_BIT | (set.depth ? GL_DEPTH_BUFFER_BIT : 0));
    return true;
}

GLuint RenderTargets::Resolve() {
    // Without multisampling the draw framebuffer already holds the finished picture, and no GL
    // state is touched.
    if (!current_.resolveFramebuffer) return current_.drawFramebuffer;
    const auto w = static_cast<GLint>(current_.width), h = static_cast<GLint>(current_.height);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, current_.drawFramebuffer);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, current_.resolveFramebuffer);
    // A blit is cut by the scissor too; the last draw's rectangle would leave stale pixels outside
    // it.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return current_.resolveFramebuffer;
}

// Accepts a half-built set: names still 0 are skipped. The reset at the end makes a second call on
// the same set do nothing.
void RenderTargets::Delete(Set& set) {
    if (set.drawFramebuffer) gl_.DeleteFramebuffers(1, &set.drawFramebuffer);
    if (set.resolveFramebuffer) gl_.DeleteFramebuffers(1, &set.resolveFramebuffer);
    const GLuint renderbuffers[] = {set.color, set.depth, set.resolveColor};
    for (GLuint renderbuffer : renderbuffers) {
        if (renderbuffer) gl_.DeleteRenderbuffers(1, &renderbuffer);
    }
    set = {};
}

}  // namespace d3d9::hal
