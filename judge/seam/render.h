// The judge's one way into the program: it starts the program headless
// (app/headless.h) on a hidden window (the offscreen video driver, EGL for
// the adapter), changes the program's settings through the program's own
// door (app/settings.h), draws with its BuildGeometry, LoadTextures and
// RenderFrame, and reads the resolved back buffer. Nothing else in judge/
// touches the program's globals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "judge/measure/image.h"
#include "judge/measure/texture_filter.h"
#include "judge/measure/triangle.h"
#include "judge/measure/tube_view.h"
#include "judge/seam/device.h"

struct Settings;

namespace judge {

// The animation turns the tube a full circle every 480 000 of phase and the
// fan every 1 800 000, so both come back to where they started every
// 7 200 000 (the program's frame counter, stepping 100 a frame, gets there
// in 72 000 frames).
constexpr double kAnimationPeriod = 7'200'000.0;

// The phase moved into [0, kAnimationPeriod), which draws the same picture;
// a phase that is not a finite number stays as it is.
double PhaseInPeriod(double phase);

// What the keys can choose for one frame.
struct FrameSettings {
    int samples = 1;   // 1: no multisampling (the program's key 1)
    TextureFilter filter = TextureFilter::Point;
    bool mipmapping = true;
    bool colouredMips = false;
    bool fog = false;
    bool tube = true;
    int textureStage = 0;
    // Set: the animation runs and the objects are turned to this phase (taken
    // in the period). A phase that is no finite number fails the frame.
    std::optional<double> phase;
    bool overlay = true;
};

// A textured quad in screen pixels (pre-transformed vertices, so rhw sets
// the perspective), with an opaque texture given level by level.
struct PlaneCorner {
    double x = 0.0, y = 0.0, z = 0.5, rhw = 1.0;
    double u = 0.0, v = 0.0;
};
struct PlaneScene {
    std::array<PlaneCorner, 4> corners;  // in strip order
    std::vector<Image> levels;           // level 0 first, each half the size of the one before
};

enum class RenderStatus { Done, Refused, Failed };

struct RenderedFrame {
    RenderStatus status = RenderStatus::Failed;
    Image image;
    // The spoke fan as BuildGeometry wrote it into the vertex buffer.
    std::vector<Triangle> spokes;
};

// The program's device of one type on its own hidden window, kept between
// frames so that changing the sample count is a reset, as with the keys.
class Renderer {
public:
    // Null with a one-line reason when the window or the device cannot be made.
    static std::unique_ptr<Renderer> Open(Device device, std::string& reason);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Device Which() const { return device_; }
    // The anisotropy the program sets for its anisotropic filter.
    int MaxAnisotropy() const;
    // The back buffer's size in pixels.
    int Width() const;
    int Height() const;

    // Refused: the device does not take that sample count.
    RenderedFrame Render(const FrameSettings& settings);

    // Clears the back buffer black and draws the triangles in opaque white,
    // without depth test, blending or texture, at this sample count, with
    // D3DRS_MULTISAMPLEANTIALIAS as `antialias` says.
    RenderedFrame RenderWhiteTriangles(int samples, const std::vector<Triangle>& triangles, bool antialias = true);

    // The tube at `phase` (as the animation turns it) without the overlay,
    // from its plain texture's level 0 with linear filtering, every vertex
    // moved by (dx, dy) pixels by a shift of the projection.
    Image RenderTubeLevelZero(double phase, double dx, double dy);

    // The plane on black with the program's drawing-stage and filter states;
    // without mipmapping only level 0 is made. Every vertex moved by (dx, dy)
    // pixels. Empty when it fails.
    Image RenderPlane(const PlaneScene& scene, TextureFilter filter, bool mipmapping, double dx = 0.0,
                      double dy = 0.0);

    // The tube at `phase` as RenderFrame draws it with `filter` and
    // mipmapping, without the overlay, its texture replaced by an opaque one
    // made of `levels`. Empty when it fails.
    Image RenderTubeWithLevels(double phase, TextureFilter filter, const std::vector<Image>& levels);

    // The tube's strip at `phase` through the transforms the frame sets;
    // an empty strip when it fails.
    TubeView ViewTube(double phase);

private:
    explicit Renderer(Device device) : device_(device) {}
    // The program's settings through its door, the device reset whether or
    // not the sample count and fog change: a reset also puts back the states
    // that the judge's own drawing changes.
    RenderStatus ResetTo(const ::Settings& wanted);
    // Builds the geometry turned to `phase`; false for a phase that is no finite number.
    bool BuildAtPhase(double phase);

    Device device_;
    void* window_ = nullptr;
    // The sample count and fog of the last reset, while only frames followed it.
    std::optional<std::pair<int, bool>> frameReset_;
};

}  // namespace judge
