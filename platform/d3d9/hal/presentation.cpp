#include "d3d9/hal/presentation.h"

#include "win32/window_system.h"

namespace d3d9::hal {

void ShowInWindow(const GlFunctions& gl, SDL_Window* window, RenderTargets& targets) {
    const GLuint picture = targets.Resolve();
    // The GL drawable is the X window as it really is, which after a refused
    // fullscreen switch is not the size SDL reports.
    int drawableWidth = 0, drawableHeight = 0;
    if (!win32::DrawableSize(window, drawableWidth, drawableHeight)) {
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    }
    const int width = static_cast<int>(targets.Width()), height = static_cast<int>(targets.Height());
    const win32::PicturePlace at = win32::CentredPlace(drawableWidth, drawableHeight, width, height);

    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Some GL implementations (Mesa on some window systems) learn of a new
    // window size when the viewport is set.
    gl.Viewport(0, 0, drawableWidth, drawableHeight);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    // The window's framebuffer has its origin at the bottom: the picture's top
    // row goes to the highest row, which flips it upright.
    const int pictureTop = drawableHeight - at.top;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    gl.BlitFramebuffer(0, 0, width, height, at.left, pictureTop, at.left + width, pictureTop - height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.SwapWindow(window);
}

}  // namespace d3d9::hal
