/*
 * Asks OpenGL where the samples of a multisampled framebuffer lie and turns the answer into
 * counted points on the sub-pixel grid. QueryGlSamplePositions makes a hidden window with a 3.3
 * core context, loads the entry points into GlCalls, lets Query read the positions and takes
 * everything down again. OnSubPixelGrid needs no context and works on the list alone.
 */
#include "judge/seam/gl_sample_positions.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cmath>

namespace judge {

namespace {

// Entry points are looked up at run time, so Load has to succeed with the context current before
// Query may call through them.
struct GlCalls {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLGETMULTISAMPLEFVPROC GetMultisamplefv = nullptr;

    template <typename Function>
    static bool Find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
        return function != nullptr;
    }
    // Stops at the first name that is not found, which leaves the later pointers null.
    bool Load() {
        return Find(GenFramebuffers, "glGenFramebuffers") && Find(DeleteFramebuffers, "glDeleteFramebuffers") &&
               Find(BindFramebuffer, "glBindFramebuffer") && Find(GenRenderbuffers, "glGenRenderbuffers") &&
               Find(DeleteRenderbuffers, "glDeleteRenderbuffers") && Find(BindRenderbuffer, "glBindRenderbuffer") &&
               Find(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample") &&
               Find(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Find(CheckFramebufferStatus, "glCheckFramebufferStatus") && Find(GetIntegerv, "glGetIntegerv") &&
               Find(GetMultisamplefv, "glGetMultisamplefv");
    }
};

// A 4 by 4 renderbuffer is enough, because the positions belong to the framebuffer's sample layout
// and nothing is drawn.
std::optional<std::vector<ReportedPosition>> Query(const GlCalls& gl, int samples) {
    GLuint framebuffer = 0, renderbuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 4, 4);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    std::optional<std::vector<ReportedPosition>> positions;
    GLint count = 0;
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        gl.GetIntegerv(GL_SAMPLES, &count);
        // GL may give more samples than were asked for. A request for 3 that yields 4 returns
        // nullopt, since those positions would describe another pattern.
        if (samples > 1 && count == samples) {
            positions.emplace();
            for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
                GLfloat xy[2] = {-1.0f, -1.0f};
                gl.GetMultisamplefv(GL_SAMPLE_POSITION, i, xy);
                positions->push_back(ReportedPosition{xy[0], xy[1]});
            }
        }
    }
    // Both objects are deleted on the failing paths too, since positions is simply left unset
    // there.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteRenderbuffers(1, &renderbuffer);
    return positions;
}

}  // namespace

// SDL counts subsystem starts, so the quit at the end undoes only this start and leaves video
// running for a caller that had it open.
std::optional<std::vector<ReportedPosition>> QueryGlSamplePositions(int samples) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    std::optional<std::vector<ReportedPosition>> positions;
    // The attributes are process-wide: leave them as they were.
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // SDL reads the attributes while it makes the window and the context, so they are set before
    // this and can be put back right after, even when either call fails.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 4, 4, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    GlCalls gl;
    if (context != nullptr && SDL_GL_MakeCurrent(window, context) == 0 && gl.Load()) positions = Query(gl, samples);
    if (context != nullptr) {
        // The context is released from the thread before it is deleted, and the window it was made
        // for goes last.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return positions;
}

std::vector<SamplePoint> OnSubPixelGrid(const std::vector<ReportedPosition>& positions) {
    std::vector<SamplePoint> points;
    for (const ReportedPosition& position : positions) {
        // Rounds to the nearest grid step: on a grid of 16, x = 0.5625 gives 9 and x = 0.53 (8.48
        // steps) gives 8.
        const int sx = static_cast<int>(std::lround(position.x * kSubPixelGrid));
        const int sy = static_cast<int>(std::lround(position.y * kSubPixelGrid));
        bool merged = false;
        // Samples that round to the same grid point become one entry with a higher count, so the
        // counts add up to the number of positions.
        for (SamplePoint& point : points) {
            if (point.sx == sx && point.sy == sy) {
                ++point.count;
                merged = true;
            }
        }
        if (!merged) points.push_back(SamplePoint{sx, sy, 1});
    }
    return Sorted(points);
}

}  // namespace judge
