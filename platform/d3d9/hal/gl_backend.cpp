/*
 * Carries out Direct3D 9 clears, draws, read-backs and presents through an OpenGL context. A draw
 * is checked against its vertex stream, reduced to a FixedFunctionKey that selects a program, and
 * then issued once buffers, uniforms, textures and fixed state are set. The caches share the
 * context's function table and are stamped with a frame counter that Present advances, which is
 * also where unused copies are dropped. GL work starts by making the context current, and a
 * failure there ends the call. The two factory functions at the end differ in who owns the window.
 */
#include "d3d9/hal/gl_backend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "d3d9/hal/fixed_function_key.h"
#include "d3d9/hal/gl_context.h"
#include "d3d9/hal/pipeline_state.h"
#include "d3d9/hal/presentation.h"
#include "d3d9/hal/program_cache.h"
#include "d3d9/hal/render_targets.h"
#include "d3d9/hal/sampler_cache.h"
#include "d3d9/hal/texture_cache.h"
#include "d3d9/hal/vertex_input.h"
#include "testhooks/testhooks.h"

namespace d3d9::hal {

namespace {

// For 4 triangles a list needs 12 vertices, a strip or fan 6. An unknown type yields 0, which
// makes Draw return early.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
        case D3DPT_POINTLIST: return primitives;
        case D3DPT_LINELIST: return primitives * 2;
        case D3DPT_LINESTRIP: return primitives + 1;
        case D3DPT_TRIANGLELIST: return primitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return primitives + 2;
    }
    return 0;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Row vectors: a vertex is transformed by world, then view, then projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    // The left operand is applied first, so Multiply(world, view) takes a vertex through world and
    // then view.
    D3DMATRIX product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

// A render state that holds a float's bits; what is not a finite number counts as 0.
float StateFloat(const PipelineState& state, DWORD renderState) {
    // The DWORD is reinterpreted, not converted: 0x3F800000 becomes 1.0f.
    const float value = std::bit_cast<float>(state.renderStates[renderState]);
    return std::isfinite(value) ? value : 0.0f;
}

// D3DCOLOR is packed as ARGB while GL wants RGBA: 0x80FF0000 gives (1, 0, 0, 0.502).
void ColorOf(D3DCOLOR color, GLfloat out[4]) {
    out[0] = static_cast<GLfloat>(color >> 16 & 0xFF) / 255.0f;
    out[1] = static_cast<GLfloat>(color >> 8 & 0xFF) / 255.0f;
    out[2] = static_cast<GLfloat>(color & 0xFF) / 255.0f;
    out[3] = static_cast<GLfloat>(color >> 24 & 0xFF) / 255.0f;
}

struct WindowDestroyer {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<SDL_Window, WindowDestroyer>;

// Member order matters here. Members are built in the order they are declared and destroyed in
// reverse, so the caches come after the context whose functions they use, and the context after
// the window it was made on.
class GlBackend final : public DeviceBackend {
public:
    GlBackend(std::unique_ptr<GlContext> context, OwnedWindow ownWindow)
        : ownWindow_(std::move(ownWindow)),
          context_(std::move(context)),
          gl_(context_->Gl()),
          programs_(gl_),
          vertices_(gl_),
          textures_(gl_),
          samplers_(gl_, context_->MaxAnisotropy()),
          targets_(gl_) {}

    ~GlBackend() override {
        // The members are destroyed after this body, so the context made current here is still
        // there when the caches go.
        if (context_->MakeCurrent()) return;
        // The window went first and took the context's drawable with it; the
        // objects go with the context.
        programs_.Abandon();
        vertices_.Abandon();
        textures_.Abandon();
        samplers_.Abandon();
        targets_.Abandon();
    }

    D3DDEVTYPE Type() const override { return D3DDEVTYPE_HAL; }
    DWORD MaxAnisotropy() const override { return context_->MaxAnisotropy(); }
    DWORD MaxTextureSize() const override { return context_->MaxTextureSize(); }
    std::uint64_t MemoryBudget() const override { return context_->MemoryBudget(); }
    bool SupportsSampleCount(D3DMULTISAMPLE_TYPE samples) const override {
        return context_->OffersSampleCount(samples);
    }
    AdapterIdentity Identity() const override {
        const GlCapabilities& caps = context_->Capabilities();
        AdapterIdentity identity;
        identity.description = caps.renderer;
        // GL_VERSION names the driver and its version after the GL version,
        // e.g. "4.5 (Core Profile) Mesa 22.3.6".
        identity.driver = "OpenGL " + caps.version;
        identity.driverVersion = DriverVersionOf(caps.version);
        identity.vendorId = caps.vendorId;
        identity.deviceId = caps.deviceId;
        return identity;
    }

    HRESULT CreateTargets(const TargetDesc& desc) override {
        // Each failure has its own code: unsupported sample count, lost context, or targets that
        // could not be made. The swap interval is touched only after all three steps succeed, so a
        // failed call leaves the old one in force.
        if (!SupportsSampleCount(desc.samples)) return D3DERR_NOTAVAILABLE;
        if (!context_->MakeCurrent()) return D3DERR_DEVICELOST;
        if (!targets_.Create(desc)) return D3DERR_OUTOFVIDEOMEMORY;
        const int swapInterval = desc.waitForRetrace ? 1 : 0;
        testhooks::RecordSwapInterval(D3DDEVTYPE_HAL, swapInterval);
        context_->SetSwapInterval(swapInterval);
        return D3D_OK;
    }

    std::uint64_t TargetBytes() const override { return targets_.Bytes(); }

    void Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               const D3DVIEWPORT9& viewport) override;
    void Draw(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;

    void Finish() override {
        // Blocks until GL has completed the commands issued so far; without a context there is
        // nothing to wait for.
        if (context_->MakeCurrent()) gl_.Finish();
    }

    void ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) override;
    HRESULT Present(HWND window) override;

private:
    void BindTextures(const PipelineState& state, const FixedFunctionKey& key);
    void SetUniforms(const Program& program, const PipelineState& state, const GlViewport& glViewport);

    OwnedWindow ownWindow_;  // goes last, after the context made on it
    std::unique_ptr<GlContext> context_;
    // Refers into context_, so it has to be declared after it and before the caches that are
    // constructed from it.
    const GlFunctions& gl_;
    ProgramCache programs_;
    VertexInput vertices_;
    TextureCache textures_;
    SamplerCache samplers_;
    RenderTargets targets_;
    std::uint64_t frame_ = 1;  // counts presents; cached copies remember when they were last used
};

// Builds a mask of the buffers to clear, then issues one scissored GL clear per rectangle. Without
// a context or targets the call does nothing.
void GlBackend::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      const D3DVIEWPORT9& viewport) {
    if (!context_->MakeCurrent() || !targets_.Exist()) return;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) && targets_.HasDepth()) mask |= GL_DEPTH_BUFFER_BIT;
    // The mask is also empty when only depth was asked for and the target has none.
    if (!mask) return;

    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.DrawFramebuffer());
    // A GL clear obeys the write masks, and an earlier draw may have left them closed. Alpha stays
    // closed where the target's alpha is not writable.
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, targets_.AlphaWritable() ? GL_TRUE : GL_FALSE);
    gl_.DepthMask(GL_TRUE);
    GLfloat rgba[4];
    ColorOf(color, rgba);
    gl_.ClearColor(rgba[0], rgba[1], rgba[2], targets_.AlphaWritable() ? rgba[3] : 1.0f);
    gl_.ClearDepth(z);
    // GL clears ignore the viewport; only the scissor box confines them.
    gl_.Enable(GL_SCISSOR_TEST);

    // Everything is limited to the viewport and to the target.
    const LONG left = static_cast<LONG>(viewport.X), top = static_cast<LONG>(viewport.Y);
    // The sum is taken in 64 bits because X = 10 with Width = 0xFFFFFFFF would wrap to 9 in 32
    // bits. Here it is simply cut to the target's width.
    const LONG right = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{viewport.X} + viewport.Width, targets_.Width()));
    const LONG bottom =
        static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{viewport.Y} + viewport.Height, targets_.Height()));
    // Intersects one rectangle with those limits. With a right limit of 640, a rectangle from 600
    // to 700 is cleared from 600 to 640.
    const auto clearInside = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max(x1, left);
        y1 = std::max(y1, top);
        x2 = std::min(x2, right);
        y2 = std::min(y2, bottom);
        // Empty, inverted or fully outside rectangles are skipped; a negative size would be a GL
        // error.
        if (x1 >= x2 || y1 >= y2) return;
        // Rows are stored top first: a Direct3D rectangle is a GL rectangle.
        gl_.Scissor(x1, y1, x2 - x1, y2 - y1);
        gl_.Clear(mask);
    };
    if (count == 0 || !rects) {
        clearInside(left, top, right, bottom);
    } else {
        for (DWORD i = 0; i < count; ++i) clearInside(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    // The scissor test is context state: left on, the last rectangle could clip later drawing.
    gl_.Disable(GL_SCISSOR_TEST);
}

// Drops the draw silently when any precondition fails, since there is no result to report it
// through. The checks that need no GL objects come first.
void GlBackend::Draw(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!context_->MakeCurrent() || !targets_.Exist()) return;
    const UINT vertexCount = VertexCount(type, primitiveCount);
    const VertexLayout layout = LayoutOf(state.fvf);
    // A count of zero must not get past this line, as the range check below subtracts 1 from it.
    if (vertexCount == 0 || !layout.valid || state.stream0.stride == 0) return;
    // GL reads beyond a buffer's end are undefined: draw only what the stream holds.
    const std::uint64_t lastByte = std::uint64_t{state.stream0.offset} +
                                   (std::uint64_t{startVertex} + vertexCount - 1) * state.stream0.stride + layout.size;
    if (lastByte > state.stream0.size) return;

    const FixedFunctionKey key = MakeFixedFunctionKey(state);
    const Program& program = programs_.Get(key);
    // An id of 0 means there is no usable program for this key.
    if (!program.id) return;

    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.DrawFramebuffer());
    if (!vertices_.Bind(state.stream0, state.fvf, frame_)) return;
    // Must come before SetUniforms, because glUniform calls write to the program in use.
    gl_.UseProgram(program.id);
    const GlCapabilities& caps = context_->Capabilities();
    // The uniforms and the rasterizer state both take this one mapped viewport, so the two agree.
    const GlViewport glViewport = MapViewport(state.viewport, caps.maxViewportWidth, caps.maxViewportHeight);
    SetUniforms(program, state, glViewport);
    BindTextures(state, key);
    ApplyRasterizerState(gl_, state, glViewport, key.pretransformed);
    ApplyOutputState(gl_, state, targets_);
    gl_.DrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
}

// Uploads all the values that the key leaves out. Expects the program to be in use already.
void GlBackend::SetUniforms(const Program& program, const PipelineState& state, const GlViewport& glViewport) {
    const D3DMATRIX transform = Multiply(Multiply(state.world, state.view), state.projection);
    // A row-major row-vector matrix read column-major is its transpose, the
    // column-vector matrix GLSL multiplies with.
    gl_.UniformMatrix4fv(program.transform, 1, GL_FALSE, &transform.m[0][0]);
    // A location of -1 means the program has no such uniform. GL ignores writes to -1, so the
    // other uploads go untested; this test saves a matrix product.
    if (program.worldView >= 0) {
        const D3DMATRIX worldView = Multiply(state.world, state.view);
        gl_.UniformMatrix4fv(program.worldView, 1, GL_FALSE, &worldView.m[0][0]);
    }
    const GLfloat viewport[4] = {static_cast<GLfloat>(glViewport.x), static_cast<GLfloat>(glViewport.y),
                                 static_cast<GLfloat>(glViewport.width), static_cast<GLfloat>(glViewport.height)};
    gl_.Uniform4fv(program.viewport, 1, viewport);
    // Packed as scale x, scale y, offset x, offset y.
    const GLfloat clipMap[4] = {glViewport.scale[0], glViewport.scale[1], glViewport.offset[0], glViewport.offset[1]};
    gl_.Uniform4fv(program.clipMap, 1, clipMap);
    GLfloat factor[4];
    ColorOf(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
    gl_.Uniform4fv(program.textureFactor, 1, factor);
    // The reference is passed on the 0 to 255 scale, not divided by 255 like the colours.
    gl_.Uniform1f(program.alphaRef, static_cast<GLfloat>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));
    GLfloat fog[4];
    ColorOf(state.renderStates[D3DRS_FOGCOLOR], fog);
    gl_.Uniform4fv(program.fogColor, 1, fog);
    gl_.Uniform1f(program.fogDensity, StateFloat(state, D3DRS_FOGDENSITY));
    gl_.Uniform1f(program.fogStart, StateFloat(state, D3DRS_FOGSTART));
    gl_.Uniform1f(program.fogEnd, StateFloat(state, D3DRS_FOGEND));
}

// Texture unit i serves stage i. Stages that do not sample are skipped, so their units keep what
// was bound before.
void GlBackend::BindTextures(const PipelineState& state, const FixedFunctionKey& key) {
    for (unsigned i = 0; i < key.stageCount; ++i) {
        if (!key.stages[i].sampled) continue;
        // The unit is selected before the cache is asked, since the code relies on Get to leave
        // its texture bound there.
        gl_.ActiveTexture(GL_TEXTURE0 + i);
        const GLuint texture = textures_.Get(*state.textures[i], frame_);
        // Without a texture the unit is emptied, or the stage would sample one left by an earlier
        // draw.
        if (!texture) gl_.BindTexture(GL_TEXTURE_2D, 0);
        // Samplers are bound by plain unit number, not by GL_TEXTURE0 + i.
        gl_.BindSampler(i, samplers_.Get(state.samplerStates[i]));
    }
    gl_.ActiveTexture(GL_TEXTURE0);
}

// The caller's buffer must hold a full pitch for each row but the last, which needs only the
// width. On an early return it is left untouched.
void GlBackend::ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) {
    if (!context_->MakeCurrent() || !targets_.Exist() || pitchInPixels < targets_.Width()) return;
    // Pixels cannot be read straight from a multisampled framebuffer, so the read uses the one
    // Resolve returns.
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, targets_.Resolve());
    gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // Counted in pixels: with a width of 640 and a pitch of 768, row 1 starts at pixels + 768 and
    // the 128 between are not written.
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitchInPixels));
    // GL row 0 is the top row: the rows arrive top first.
    gl_.ReadPixels(0, 0, static_cast<GLsizei>(targets_.Width()), static_cast<GLsizei>(targets_.Height()), GL_BGRA,
                   GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    // Pack state persists in the context and would skew later reads.
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, 0);
}

// The window argument is ignored; the picture goes to the window the context belongs to.
HRESULT GlBackend::Present(HWND) {
    if (!context_->MakeCurrent()) return D3DERR_DEVICELOST;
    if (!targets_.Exist()) return D3DERR_INVALIDCALL;
    ShowInWindow(gl_, context_->Window(), targets_);

    // What the last two frames did not use is dropped.
    if (frame_ > 1) {
        vertices_.EvictUnusedSince(frame_ - 1);
        textures_.EvictUnusedSince(frame_ - 1);
    }
    ++frame_;
    return D3D_OK;
}

// Says once per reason, on standard error, why the device cannot start: the
// same question comes again with every capability query.
void TellWhyNot(const std::string& why) {
    // Lives as long as the process and is shared by both factory functions, so a reason is printed
    // once whichever of them meets it.
    static std::set<std::string> told;
    if (why.empty() || !told.insert(why).second) return;
    std::fprintf(stderr, "serrivue: no HAL device: %s\n", why.c_str());
}

}  // namespace

std::unique_ptr<DeviceBackend> CreateGlBackend(SDL_Window* window) {
    std::string why;
    std::unique_ptr<GlContext> context = GlContext::Create(window, why);
    if (!context) {
        TellWhyNot(why);
        return nullptr;
    }
    // The null OwnedWindow leaves the window with the caller, so this backend will not destroy it.
    return std::make_unique<GlBackend>(std::move(context), nullptr);
}

std::unique_ptr<DeviceBackend> CreateGlBackendOnOwnWindow() {
    // Video is initialised only if nobody has done so yet. A failure here, or in creating the
    // window, returns null without a message.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // A context needs a window with the OpenGL flag, even though this one is hidden and a single
    // pixel in size.
    OwnedWindow window(SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!window) return nullptr;
    std::string why;
    std::unique_ptr<GlContext> context = GlContext::Create(window.get(), why);
    if (!context) {
        TellWhyNot(why);
        // The window is destroyed on this return by its owner; on success it moves into the
        // backend and outlives the context there.
        return nullptr;
    }
    return std::make_unique<GlBackend>(std::move(context), std::move(window));
}

}  // namespace d3d9::hal
