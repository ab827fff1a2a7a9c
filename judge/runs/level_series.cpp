/*
 * Draws the tube with texture levels made to its own texture's size, maps the frame's pixels to
 * levels of detail and groups them by angle. The view read first supplies both the texture size
 * and the surface, so the frame must be drawn at the same phase.
 */
#include "judge/runs/level_series.h"

namespace judge {

std::optional<TubeLevels> MeasureTubeLevels(Renderer& renderer, double phase, TextureFilter filter,
                                             std::string& reason) {
    SurfaceOfView surfaces;
    return MeasureTubeLevels(renderer, phase, filter, surfaces, reason);
}

std::optional<TubeLevels> MeasureTubeLevels(Renderer& renderer, double phase, TextureFilter filter,
                                             SurfaceOfView& surfaces, std::string& reason) {
    const TubeView view = renderer.ViewTube(phase);
    if (view.strip.empty()) {
        reason = "cannot read the tube's geometry";
        return std::nullopt;
    }
    const std::vector<Image> levels = LevelRampTexture(view.textureWidth, view.textureHeight);
    const Image frame = renderer.RenderTubeWithLevels(phase, filter, levels);
    // An empty image is the sign of failure here, as there is no status to check.
    if (frame.Empty()) {
        reason = "cannot draw the tube with the level texture";
        return std::nullopt;
    }
    const int levelCount = static_cast<int>(levels.size());
    const std::vector<LevelPixel> pixels =
        LevelMap(frame, surfaces.For(view), levelCount, filter, renderer.MaxAnisotropy());
    return TubeLevels{RingsByAngle(pixels, levelCount), pixels.size()};
}

}  // namespace judge
