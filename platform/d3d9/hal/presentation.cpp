#include "d3d9/hal/presentation.h"

#include <algorithm>

namespace d3d9::hal {

void ShowInWindow(const GlFunctions& gl, SDL_Window* window, RenderTargets& targets, bool windowed) {
    const GLuint picture = targets.Resolve();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const int width = static_cast<int>(targets.Width()), height = static_cast<int>(targets.Height());

    int scale = 1, left = 0, top = 0;
    if (!windowed) {
        scale = std::max(1, std::min(drawableWidth / width, drawableHeight / height));
        left = (drawableWidth - width * scale) / 2;
        top = (drawableHeight - height * scale) / 2;
    }

    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    // The window's framebuffer has its origin at the bottom: the picture's top
    // row goes to the highest row, which flips it upright.
    const int pictureTop = drawableHeight - top;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    gl.BlitFramebuffer(0, 0, width, height, left, pictureTop, left + width * scale, pictureTop - height * scale,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
}

}  // namespace d3d9::hal
