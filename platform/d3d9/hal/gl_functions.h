// The OpenGL entry points the adapter device calls, loaded through SDL from the
// implementation behind the window's context (GLX or EGL), never linked
// directly: the same binary then runs on whichever GL the machine has.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

struct SDL_Window;

namespace d3d9::hal {

// Each entry: the function's name without its "gl" prefix.
#define SERRIVUE_GL_FUNCTIONS(X)                                                                    \
    X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindFragDataLocation)   \
    X(BindFramebuffer) X(BindRenderbuffer) X(BindSampler) X(BindTexture) X(BindVertexArray)        \
    X(BlendEquation) X(BlendFunc) X(BlitFramebuffer) X(BufferData) X(CheckFramebufferStatus)       \
    X(Clear) X(ClearColor) X(ClearDepth) X(ColorMask) X(CompileShader) X(CreateProgram)             \
    X(CreateShader) X(CullFace) X(DeleteBuffers) X(DeleteFramebuffers) X(DeleteProgram)             \
    X(DeleteRenderbuffers) X(DeleteSamplers) X(DeleteShader) X(DeleteTextures)                      \
    X(DeleteVertexArrays) X(DepthFunc) X(DepthMask) X(DepthRange) X(Disable)                        \
    X(DisableVertexAttribArray) X(DrawArrays) X(Enable) X(EnableVertexAttribArray) X(Finish)        \
    X(FramebufferRenderbuffer) X(FrontFace) X(GenBuffers) X(GenFramebuffers) X(GenRenderbuffers)   \
    X(GenSamplers) X(GenTextures) X(GenVertexArrays) X(GetError) X(GetFloatv) X(GetIntegerv)        \
    X(GetProgramInfoLog) X(GetProgramiv) X(GetRenderbufferParameteriv) X(GetShaderInfoLog)          \
    X(GetShaderiv) X(GetString) X(GetStringi) X(GetUniformLocation) X(LinkProgram) X(PixelStorei)   \
    X(PolygonMode) X(ReadBuffer) X(ReadPixels) X(RenderbufferStorage)                               \
    X(RenderbufferStorageMultisample) X(SamplerParameterf) X(SamplerParameterfv)                    \
    X(SamplerParameteri) X(Scissor) X(ShaderSource) X(TexImage2D) X(TexParameteri) X(Uniform1f)     \
    X(Uniform1i) X(Uniform4fv) X(UniformMatrix4fv) X(UseProgram) X(VertexAttrib4f)                  \
    X(VertexAttribPointer) X(Viewport)

struct GlFunctions {
#define SERRIVUE_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    SERRIVUE_GL_FUNCTIONS(SERRIVUE_GL_MEMBER)
#undef SERRIVUE_GL_MEMBER
    // The window system's swap ends each frame's GL work; it sits here with
    // the driver's other entries so that the same timing covers it.
    void (*SwapWindow)(SDL_Window* window) = nullptr;

    // Loads every entry from the current context's implementation; false when
    // one is missing (a GL older than 3.3). While GL calls are timed
    // (gl_call_timing.h) the entries are the timing wrappers.
    bool Load();
};

}  // namespace d3d9::hal
