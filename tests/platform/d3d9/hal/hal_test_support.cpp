/*
 * Runs Direct3D 9 style drawing straight through the GL backend, with no device in between. A
 * test's SetUp opens a hidden window and its backend; the test then makes targets, clears, draws
 * and reads the pixels back. Streams and textures keep their data in ordinary memory and hand the
 * backend views that point into it, tagged with an id and a revision. Those views hold only while
 * their owner lives and its data stays put.
 */
#include "hal_test_support.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "d3d9/hal/gl_backend.h"

namespace haltest {

// Streams and textures draw from one counter, so no two of them get the same number from it; the
// first is 2^30 + 1.
std::uint64_t NewResourceId() {
    static std::uint64_t next = 1u << 30;
    return ++next;
}

std::uint64_t Stream::NextId() { return NewResourceId(); }

d3d9::StreamView Stream::View() const {
    return {bytes_.data(), static_cast<UINT>(bytes_.size()), 0, stride_, id_, revision_};
}

Texture::Texture(D3DFORMAT format, UINT bytesPerTexel) : bytesPerTexel_(bytesPerTexel) {
    view_.format = format;
    view_.id = NewResourceId();
    view_.revision = 1;
}

void Texture::AddLevel(UINT width, UINT height, const std::vector<std::uint32_t>& texels) {
    std::vector<std::uint8_t> bits(std::size_t{width} * height * bytesPerTexel_);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        // Keeps the low bytes of each word: with three bytes per texel, 0x123456 is stored as 56
        // 34 12. texels must hold at least width x height entries.
        std::memcpy(&bits[i * bytesPerTexel_], &texels[i], bytesPerTexel_);  // little-endian words
    }
    levels_.push_back(std::move(bits));
    view_.levels[view_.levelCount] = {width, height, width * bytesPerTexel_, nullptr};
    ++view_.levelCount;
}

const d3d9::TextureView* Texture::View() {
    // Pointers are set on every call, since AddLevel leaves them null and a copied Texture has
    // buffers of its own.
    for (UINT i = 0; i < view_.levelCount; ++i) view_.levels[i].bits = levels_[i].data();
    return &view_;
}


bool VideoAvailable() {
    // Started once and kept: connecting to an X server over and over fails now and then.
    static const bool available = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return available;
}

std::string CurrentRenderer() {
    constexpr unsigned kRenderer = 0x1F01;
    // Looked up at run time through SDL; if the lookup or the query yields null, the result is an
    // empty string.
    const auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const char* renderer = getString ? reinterpret_cast<const char*>(getString(kRenderer)) : nullptr;
    return renderer ? renderer : "";
}

bool RendererIsLlvmpipe() { return CurrentRenderer().find("llvmpipe") != std::string::npos; }

bool AdapterOffersSamples(D3DMULTISAMPLE_TYPE samples) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    const bool offered = SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                   TRUE, samples, nullptr));
    d3d->Release();
    return offered;
}

// Makes no targets; a test calls MakeTargets before it draws. Without a display the test is
// skipped, but a missing window or backend is a failure.
void HalTest::SetUp() {
    if (!VideoAvailable()) GTEST_SKIP() << "no display: " << SDL_GetError();
    window_ = SDL_CreateWindow("hal test", 0, 0, static_cast<int>(width_), static_cast<int>(height_),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    backend_ = d3d9::hal::CreateGlBackend(window_);
    ASSERT_NE(backend_, nullptr) << "no OpenGL 3.3 on the " << SDL_GetCurrentVideoDriver() << " driver";
}

void HalTest::TearDown() {
    // The backend draws into the window, so it goes first. After a skipped SetUp both are null and
    // nothing happens.
    backend_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

HRESULT HalTest::MakeTargets(D3DMULTISAMPLE_TYPE samples, D3DFORMAT depth, D3DFORMAT color) {
    d3d9::TargetDesc desc{};
    desc.width = width_;
    desc.height = height_;
    desc.colorFormat = color;
    desc.samples = samples;
    desc.depthBuffer = true;
    desc.depthFormat = depth;
    desc.windowed = true;
    return backend_->CreateTargets(desc);
}

void HalTest::ClearAll(D3DCOLOR color, float z) {
    const D3DVIEWPORT9 viewport{0, 0, width_, height_, 0.0f, 1.0f};
    backend_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, z, viewport);
}

void HalTest::Draw(d3d9::PipelineState state, const Stream& stream, DWORD fvf, D3DPRIMITIVETYPE type,
                   UINT primitives) {
    // state is a copy, so the format and stream set here never reach the caller's state.
    state.fvf = fvf;
    state.stream0 = stream.View();
    backend_->Draw(state, type, 0, primitives);
}

std::vector<std::uint32_t> HalTest::Read() {
    std::vector<std::uint32_t> pixels(std::size_t{width_} * height_);
    backend_->ReadBackBuffer(pixels.data(), width_);
    return pixels;
}

std::vector<ScreenVertex> ScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z, float u0,
                                     float v0, float u1, float v1) {
    // Both triangles share the diagonal from top right to bottom left. An rhw of 1 means w = 1, so
    // texture coordinates run evenly across.
    return {
        {x0, y0, z, 1.0f, color, u0, v0}, {x1, y0, z, 1.0f, color, u1, v0}, {x0, y1, z, 1.0f, color, u0, v1},
        {x1, y0, z, 1.0f, color, u1, v0}, {x1, y1, z, 1.0f, color, u1, v1}, {x0, y1, z, 1.0f, color, u0, v1},
    };
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Stops before bit 24, so alpha is not compared.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

}  // namespace haltest
