/*
 * Draws the judge's pictures with the viewer's own code on an offscreen window and reads them from
 * the back buffer. Device, geometry and textures are the program's globals, so a Renderer is a
 * handle on shared state, and both opening and destroying one release what those globals hold. A
 * drawing method brings the device to known settings, builds the tube where it needs one, draws
 * and reads back. frameReset_ holds the sample count and fog of the last program frame's reset,
 * which lets Render and RenderWhiteTriangles skip a reset; ResetTo forgets it.
 */
#include "judge/seam/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/headless.h"
#include "app/settings.h"
#include "app/shell.h"
#include "d3dx9/d3dx9.h"
#include "scene/frame.h"
#include "scene/geometry.h"

namespace judge {

namespace {

constexpr const char* kWindowClass = "serrivue-judge";

// The fields must keep the order and types that kWhiteVertexFvf tells the device. XYZRHW positions
// are already in screen space, so no transform applies to them.
struct WhiteVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
constexpr DWORD kWhiteVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The texture coordinates follow the colour, where D3DFVF_TEX1 expects them. Corners can differ in
// rhw, which gives the plane its perspective.
struct PlaneVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kPlaneVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One texture level per image, largest first. Direct3D derives the level sizes from levels[0], so
// each later image must halve the one before, rounded down and at least 1, or the copy below would
// not fit its level. Null when there are no levels or a call fails; the caller releases the
// texture.
IDirect3DTexture9* CreateOpaqueTexture(const std::vector<Image>& levels) {
    IDirect3DTexture9* texture = nullptr;
    if (levels.empty() ||
        FAILED(g_device->CreateTexture(static_cast<UINT>(levels[0].width), static_cast<UINT>(levels[0].height),
                                       static_cast<UINT>(levels.size()), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                       nullptr))) {
        return nullptr;
    }
    for (std::size_t level = 0; level < levels.size(); ++level) {
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(static_cast<UINT>(level), &locked, nullptr, 0))) {
            texture->Release();
            return nullptr;
        }
        const Image& image = levels[level];
        for (int y = 0; y < image.height; ++y) {
            // Rows lie Pitch bytes apart, which can be more than four times the width.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                         static_cast<std::size_t>(y) * locked.Pitch);
            for (int x = 0; x < image.width; ++x) row[x] = 0xFF000000u | image.At(x, y);
        }
        texture->UnlockRect(static_cast<UINT>(level));
    }
    return texture;
}

// The judge never shows a window, whatever display the environment names.
void UseOffscreenVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE); }

// The resolved back buffer, read as the program's screenshot reads it.
Image ReadBackBuffer() {
    // Without the leading :: the name would find this function itself, which takes no argument.
    BackBufferPixels read = ::ReadBackBuffer(g_device);
    Image image;
    image.width = read.width;
    image.height = read.height;
    image.pixels = std::move(read.pixels);
    return image;
}

std::uint32_t ColourOf(D3DCOLOR colour) { return colour & 0x00FFFFFFu; }

// Copies the triangles out of the program's own vertex buffer, three vertices each, so they belong
// to the geometry built last. The list is empty when there is no buffer or it cannot be locked,
// which Render counts as a failed frame.
std::vector<Triangle> ReadSpokes() {
    std::vector<Triangle> spokes;
    void* data = nullptr;
    if (g_spokesVB == nullptr || FAILED(g_spokesVB->Lock(0, 0, &data, D3DLOCK_READONLY))) return spokes;
    const auto* vertices = static_cast<const SpokeVertex*>(data);
    for (UINT first = 0; first + 3 <= kSpokeVertexCount; first += 3) {
        Triangle triangle;
        for (int corner = 0; corner < 3; ++corner) {
            const SpokeVertex& vertex = vertices[first + static_cast<UINT>(corner)];
            triangle.corners[static_cast<std::size_t>(corner)] = Point{vertex.x, vertex.y};
            triangle.colours[static_cast<std::size_t>(corner)] = ColourOf(vertex.diffuse);
        }
        spokes.push_back(triangle);
    }
    g_spokesVB->Unlock();
    return spokes;
}

// The program's background: black left half, white right half but its last column.
void ClearAsTheFrameDoes() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // A D3DRECT leaves out its right and bottom edges: at a width of 640 this fills columns 320 to
    // 638, and column 639 stays black.
    const D3DRECT rightHalf{g_width / 2, 0, g_width - 1, g_height};
    g_device->Clear(1, &rightHalf, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
}

// Direct3D multiplies row vectors from the left, so `a` takes effect first and `b` second.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &a, &b);
    return product;
}

// Angles of one ring of the strip (every second vertex from `first`), read
// from the vertex positions scaled to a circle and unwrapped in strip order.
void SetRingAngles(std::vector<ScreenCorner>& strip, const TubeVertex* vertices, std::size_t first) {
    // Dividing by the largest |x| and |z| turns an elliptic ring into a circle before atan2 is
    // taken. The ring must leave 0 on both axes, or the division gives no angle.
    double radiusX = 0.0;
    double radiusZ = 0.0;
    for (std::size_t i = first; i < strip.size(); i += 2) {
        radiusX = std::max(radiusX, std::abs(static_cast<double>(vertices[i].x)));
        radiusZ = std::max(radiusZ, std::abs(static_cast<double>(vertices[i].z)));
    }
    double previous = 0.0;
    for (std::size_t i = first; i < strip.size(); i += 2) {
        double angle = std::atan2(vertices[i].x / radiusX, vertices[i].z / radiusZ);
        // atan2 jumps by a whole turn at pi. After an angle of 3.1 a raw -3.1 becomes about 3.18,
        // so neighbours stay within half a turn and a value between them does not run back round
        // the tube.
        if (i != first) {
            while (angle < previous - std::numbers::pi) angle += 2 * std::numbers::pi;
            while (angle > previous + std::numbers::pi) angle -= 2 * std::numbers::pi;
        }
        strip[i].around = angle;
        previous = angle;
    }
}

FilterMode ProgramFilter(TextureFilter filter) {
    switch (filter) {
    case TextureFilter::Point:
        return FilterMode::Point;
    case TextureFilter::Linear:
        return FilterMode::Linear;
    case TextureFilter::Anisotropic:
        return FilterMode::Anisotropic;
    }
    return FilterMode::Point;
}

// The judge counts 1 sample where the program has no multisampling.
D3DMULTISAMPLE_TYPE SampleType(int samples) {
    // From 2 up the enum's values equal their sample counts, but 1 is D3DMULTISAMPLE_NONMASKABLE,
    // so a count of 1 must not be cast.
    return samples <= 1 ? D3DMULTISAMPLE_NONE : static_cast<D3DMULTISAMPLE_TYPE>(samples);
}

// Refused: the device does not take the sample count (as with the keys, it
// goes on without multisampling) or cannot be reset at all.
RenderStatus Apply(HWND window, const Settings& wanted, DeviceReset reset) {
    const SettingsApplied applied = ApplySettings(window, wanted, reset);
    // The sample count in force is compared too, since the device may have settled for another one
    // without a failed step. While a device is left this is Refused, and a caller trying several
    // counts can go on to the next.
    if (applied.failedStep == CannotResetDevice || g_fsaaSamples != wanted.fsaaSamples) {
        return g_device != nullptr ? RenderStatus::Refused : RenderStatus::Failed;
    }
    return applied.failedStep == nullptr ? RenderStatus::Done : RenderStatus::Failed;
}

// What the judge's own drawing starts from: no multisampling, no fog.
Settings OneSampleWithoutFog() {
    // Starts from the settings in force, so a field set neither here nor by the caller carries
    // over from the last drawing.
    Settings settings = CurrentSettings();
    settings.fsaaSamples = D3DMULTISAMPLE_NONE;
    settings.fog = false;
    return settings;
}

// The same with the animation on and the plain texture, mipmapped, on the tube.
Settings PlainAnimatedTube() {
    Settings settings = OneSampleWithoutFog();
    settings.mipmapping = true;
    settings.colouredMips = false;
    settings.animate = true;
    return settings;
}

}  // namespace

double PhaseInPeriod(double phase) {
    if (!std::isfinite(phase)) return phase;
    // fmod keeps the sign of the phase, so a negative one is lifted by a period: minus a quarter
    // period becomes three quarters. Infinities and NaN were passed through above, for
    // BuildAtPhase to refuse.
    const double inPeriod = std::fmod(phase, kAnimationPeriod);
    return inPeriod < 0.0 ? inPeriod + kAnimationPeriod : inPeriod;
}

std::unique_ptr<Renderer> Renderer::Open(Device device, std::string& reason) {
    // SDL reads this hint when its video starts, so it is set before the window is opened.
    UseOffscreenVideo();
    // The object exists before the window and the device, so each early return below runs its
    // destructor, which releases whatever was made by then.
    std::unique_ptr<Renderer> renderer(new Renderer(device));
    ReleaseAll();
    SetStartValues();
    // The viewer's window: its client area, and so its back buffer, is the
    // program's size wherever no window manager takes a frame off it.
    HWND window = OpenProgramWindow(kWindowClass, DefWindowProcA, g_width, g_height);
    if (window == nullptr) {
        reason = "cannot create a hidden window (SDL offscreen video)";
        return nullptr;
    }
    renderer->window_ = window;
    Settings start = CurrentSettings();
    start.deviceType = device == Device::Ref ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    ApplySettings(window, start);
    const char* failedStep = StartProgram(window);
    // These comparisons are between addresses, not texts, so the steps must be the program's own
    // constants.
    if (failedStep == CannotCreateDevice || failedStep == CannotResetDevice) {
        reason = std::string("cannot create the ") + DeviceName(device) + " device";
        return nullptr;
    }
    if (failedStep != nullptr) {
        reason = std::string("cannot load the textures or the geometry on the ") + DeviceName(device) + " device";
        return nullptr;
    }
    return renderer;
}

int Renderer::MaxAnisotropy() const { return static_cast<int>(g_maxAnisotropy); }
int Renderer::Width() const { return g_width; }
int Renderer::Height() const { return g_height; }

Renderer::~Renderer() {
    // The device goes before the window it was made for.
    ReleaseAll();
    if (window_ != nullptr) CloseProgramWindow(static_cast<HWND>(window_), kWindowClass);
}

// frameReset_ is forgotten before the reset is tried, so even after a failure the next Render
// starts from a reset of its own.
RenderStatus Renderer::ResetTo(const Settings& wanted) {
    frameReset_.reset();
    return Apply(static_cast<HWND>(window_), wanted, DeviceReset::Always);
}

// Builds the program's geometry for the phase taken into one period. Callers run it after the
// reset and before they draw or read vertices; a phase that is not finite fails here and leaves
// them without a picture.
bool Renderer::BuildAtPhase(double phase) {
    return std::isfinite(phase) && SUCCEEDED(BuildGeometry(PhaseInPeriod(phase)));
}

RenderedFrame Renderer::Render(const FrameSettings& settings) {
    RenderedFrame frame;
    Settings wanted = CurrentSettings();
    wanted.fsaaSamples = SampleType(settings.samples);
    wanted.fog = settings.fog;
    wanted.mipmapping = settings.mipmapping;
    wanted.colouredMips = settings.colouredMips;
    wanted.filterMode = ProgramFilter(settings.filter);
    wanted.textureStage = settings.textureStage;
    wanted.drawTube = settings.tube;
    wanted.animate = settings.phase.has_value();
    // The viewer resets only when the sample count or fog changes; the other
    // keys take effect in the next frame. So frames in a row with the same two
    // share one reset, unless something other than a frame came between them.
    const std::pair<int, bool> reset{settings.samples, settings.fog};
    // Two first frames at 4 samples with fog and a third without cost two resets: the second
    // matches frameReset_, the third does not.
    const RenderStatus status = frameReset_ == reset
                                    ? Apply(static_cast<HWND>(window_), wanted, DeviceReset::WhenChanged)
                                    : ResetTo(wanted);
    if (status != RenderStatus::Done) {
        frame.status = status;
        return frame;
    }
    frameReset_ = reset;
    // Without a phase the tube is built at phase 0. This runs even when the reset was skipped,
    // since frames that share a reset may differ in phase.
    if (!BuildAtPhase(settings.phase.value_or(0.0))) return frame;
    ComposeStatusLine();

    DrawFrame(settings.overlay);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    frame.image = ReadBackBuffer();
    frame.spokes = ReadSpokes();
    frame.status = frame.image.Empty() || frame.spokes.empty() ? RenderStatus::Failed : RenderStatus::Done;
    return frame;
}

RenderedFrame Renderer::RenderWhiteTriangles(int samples, const std::vector<Triangle>& triangles,
                                             bool antialias) {
    RenderedFrame frame;
    // Right after the program's frames at this count without fog, the device
    // is as a reset leaves it but for states that the drawing below sets
    // itself, so it is drawn without a reset of its own: at 9 samples a reset
    // costs more than both frames. Either way the program's next frame starts
    // from a reset, as it did.
    const bool freshAtThisCount = frameReset_ == std::pair<int, bool>{samples, false};
    frameReset_.reset();
    if (!freshAtThisCount) {
        Settings wanted = OneSampleWithoutFog();
        wanted.fsaaSamples = SampleType(samples);
        if (const RenderStatus status = ResetTo(wanted); status != RenderStatus::Done) {
            frame.status = status;
            return frame;
        }
    }
    const UINT vertexCount = static_cast<UINT>(triangles.size() * 3);
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    if (vertexCount == 0 ||
        FAILED(g_device->CreateVertexBuffer(vertexCount * sizeof(WhiteVertex), 0, kWhiteVertexFvf, D3DPOOL_MANAGED,
                                            &buffer, nullptr))) {
        return frame;
    }
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
        auto* vertices = static_cast<WhiteVertex*>(data);
        for (const Triangle& triangle : triangles) {
            // Corners are in pixels, and Direct3D 9 puts pixel centres on whole numbers: (4, 4) is
            // the centre of the fifth pixel of the fifth row, not a pixel's edge.
            for (const Point& corner : triangle.corners) {
                *vertices++ = WhiteVertex{static_cast<float>(corner.x), static_cast<float>(corner.y), 0.5f, 1.0f,
                                          0xFFFFFFFFu};
            }
        }
        buffer->Unlock();

        g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        g_device->BeginScene();
        // With no texture bound and stage 0 passing on the vertex colour, the triangles come out
        // white whatever was drawn before.
        for (DWORD stage = 0; stage < 8; ++stage) g_device->SetTexture(stage, nullptr);
        g_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        g_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        g_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        g_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        g_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        // All triangles share the depth 0.5, so the depth test is off and coverage alone decides
        // the pixels.
        g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        g_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, antialias ? TRUE : FALSE);
        // As the program's reset leaves them, whatever a frame drew before.
        g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        g_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        g_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        g_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                                             D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
        g_device->SetStreamSource(0, buffer, 0, sizeof(WhiteVertex));
        g_device->SetVertexShader(nullptr);
        g_device->SetFVF(kWhiteVertexFvf);
        g_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3);
        g_device->EndScene();
        g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        g_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
        frame.image = ReadBackBuffer();
        frame.status = frame.image.Empty() ? RenderStatus::Failed : RenderStatus::Done;
    }
    buffer->Release();
    return frame;
}

// Gives one of the shifted frames that TubeIdeal averages. dx and dy are in pixels, right and
// down; the image is empty when the reset or the geometry fails.
Image Renderer::RenderTubeLevelZero(double phase, double dx, double dy) {
    Settings wanted = PlainAnimatedTube();
    wanted.textureStage = 0;
    if (ResetTo(wanted) != RenderStatus::Done || !BuildAtPhase(phase)) return Image();

    // RenderFrame's tube with two changes: the projection moved by a
    // fraction of a pixel, and the sampler kept on level 0.
    ClearAsTheFrameDoes();
    g_device->BeginScene();
    SetSceneTransforms();
    D3DXMATRIX projection;
    g_device->GetTransform(D3DTS_PROJECTION, &projection);
    // A clip-space translation scaled by w: every depth moves the same number of pixels.
    D3DXMATRIX shift;
    D3DXMatrixIdentity(&shift);
    // Clip space spans 2 units across the frame and its y points up, hence the factor 2 and the
    // minus below. At a width of 640 a dx of 0.5 gives 0.0015625, which is half a pixel after the
    // division by w.
    shift._41 = static_cast<float>(2.0 * dx / g_width);
    shift._42 = static_cast<float>(-2.0 * dy / g_height);
    // The shift follows the projection so that it acts on clip coordinates; put before it, near
    // parts would move further than far ones.
    const D3DXMATRIX shifted = Product(projection, shift);
    g_device->SetTransform(D3DTS_PROJECTION, &shifted);
    ResetTexturePipeline();
    SetDrawingStageStates(0);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetFilterStates(0, 1);
    // Comes after SetFilterStates to have the last word on the mip filter. D3DTEXF_NONE reads
    // level 0 however small the tube is drawn.
    g_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    g_device->SetStreamSource(0, g_tubeVB, 0, sizeof(TubeVertex));
    g_device->SetTexture(0, g_tubeTexture);
    g_device->SetVertexShader(nullptr);
    g_device->SetFVF(TubeVertexFvf);
    g_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, kTubeVertexCount - 2);
    g_device->EndScene();
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return ReadBackBuffer();
}

Image Renderer::RenderPlane(const PlaneScene& scene, TextureFilter filter, bool mipmapping, double dx,
                             double dy) {
    if (ResetTo(OneSampleWithoutFog()) != RenderStatus::Done) return Image();
    // Without mipmapping the texture gets level 0 alone, so there is no smaller level to read.
    // scene.levels must then hold at least one image.
    const std::vector<Image> levels =
        mipmapping ? scene.levels : std::vector<Image>(scene.levels.begin(), scene.levels.begin() + 1);
    IDirect3DTexture9* texture = CreateOpaqueTexture(levels);
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (texture == nullptr || FAILED(g_device->CreateVertexBuffer(4 * sizeof(PlaneVertex), 0, kPlaneVertexFvf,
                                                                   D3DPOOL_MANAGED, &buffer, nullptr))) {
        if (texture != nullptr) texture->Release();
        return Image();
    }
    Image image;
    void* data = nullptr;
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
        auto* vertices = static_cast<PlaneVertex*>(data);
        // The corners form a strip of two triangles, so they must come in zigzag order: top left,
        // top right, bottom left, bottom right. dx and dy are added directly because the positions
        // are already in pixels.
        for (const PlaneCorner& corner : scene.corners) {
            *vertices++ = PlaneVertex{static_cast<float>(corner.x + dx), static_cast<float>(corner.y + dy),
                                      static_cast<float>(corner.z), static_cast<float>(corner.rhw), 0xFFFFFFFFu,
                                      static_cast<float>(corner.u), static_cast<float>(corner.v)};
        }
        buffer->Unlock();
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        g_device->BeginScene();
        ResetTexturePipeline();
        SetDrawingStageStates(0);
        SetFilterStates(0, FilterModeValue(ProgramFilter(filter)));
        g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        g_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_device->SetTexture(0, texture);
        g_device->SetStreamSource(0, buffer, 0, sizeof(PlaneVertex));
        g_device->SetVertexShader(nullptr);
        g_device->SetFVF(kPlaneVertexFvf);
        g_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        g_device->EndScene();
        // A bound texture is held by the device, so it is unbound before the Release below.
        g_device->SetTexture(0, nullptr);
        image = ReadBackBuffer();
    }
    buffer->Release();
    texture->Release();
    return image;
}

Image Renderer::RenderTubeWithLevels(double phase, TextureFilter filter, const std::vector<Image>& levels) {
    Settings wanted = PlainAnimatedTube();
    wanted.filterMode = ProgramFilter(filter);
    wanted.textureStage = 0;
    wanted.drawTube = true;
    if (ResetTo(wanted) != RenderStatus::Done) return Image();
    // Made after the reset, and released on both paths below, whether or not the geometry could be
    // built.
    IDirect3DTexture9* texture = CreateOpaqueTexture(levels);
    if (texture == nullptr) return Image();
    Image image;
    if (BuildAtPhase(phase)) {
        DrawFrame(false, texture);
        g_device->SetTexture(0, nullptr);
        g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        image = ReadBackBuffer();
    }
    texture->Release();
    return image;
}

// Works out where the tube's vertices land on the screen without drawing anything. An empty strip
// means failure, which TubePhaseParts::ViewsAt tests for.
TubeView Renderer::ViewTube(double phase) {
    TubeView view;
    if (ResetTo(PlainAnimatedTube()) != RenderStatus::Done || !BuildAtPhase(phase)) return view;
    // Puts the scene's matrices on the device before they are read back, so the view follows the
    // same transforms that RenderTubeLevelZero draws with, less its shift.
    SetSceneTransforms();
    D3DXMATRIX world;
    D3DXMATRIX eye;
    D3DXMATRIX projection;
    g_device->GetTransform(D3DTS_WORLD, &world);
    g_device->GetTransform(D3DTS_VIEW, &eye);
    g_device->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX all = Product(Product(world, eye), projection);
    D3DSURFACE_DESC level0{};
    if (g_tubeTexture == nullptr || FAILED(g_tubeTexture->GetLevelDesc(0, &level0))) return view;

    void* data = nullptr;
    // The last step that can fail, so no return leaves the buffer locked.
    if (FAILED(g_tubeVB->Lock(0, 0, &data, D3DLOCK_READONLY))) return view;
    const auto* vertices = static_cast<const TubeVertex*>(data);
    view.width = g_width;
    view.height = g_height;
    view.textureWidth = static_cast<int>(level0.Width);
    view.textureHeight = static_cast<int>(level0.Height);
    view.strip.resize(kTubeVertexCount);
    for (std::size_t i = 0; i < kTubeVertexCount; ++i) {
        const double p[4] = {vertices[i].x, vertices[i].y, vertices[i].z, 1.0};
        double clip[4] = {0, 0, 0, 0};
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) clip[column] += p[row] * all.m[row][column];
        }
        ScreenCorner& corner = view.strip[i];
        corner.w = clip[3];
        // Maps -1 to 1 onto the frame's width, and below onto its height with y turned over. In a
        // 640 x 480 frame, 0.5 on both axes gives x = 480 and y = 120. w must not be 0.
        corner.x = (clip[0] / clip[3] + 1.0) * g_width / 2.0;
        corner.y = (1.0 - clip[1] / clip[3]) * g_height / 2.0;
        corner.z = clip[2] / clip[3];
        corner.u = vertices[i].u;
        corner.v = vertices[i].v;
        // Even vertices lie on one ring and odd ones on the other, the same alternation that the
        // two SetRingAngles calls rely on.
        corner.along = i % 2 == 0 ? 0.0 : 1.0;
    }
    // Runs while the buffer is still locked, since it reads the vertices again.
    SetRingAngles(view.strip, vertices, 0);
    SetRingAngles(view.strip, vertices, 1);
    g_tubeVB->Unlock();
    return view;
}

}  // namespace judge
