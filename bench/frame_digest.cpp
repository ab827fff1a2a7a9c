// Prints a digest of the reference device's resolved picture for every setting
// the program offers (object, filter, sample count, fog, mipmapping, coloured
// levels, depth format) and for a scene of random overlapping triangles with
// depth tests and blending at every sample count. Run it before and after a
// change to the rasterizer that must not change a single pixel, and compare:
//     ./build/bench/frame_digest > before.txt   (change, rebuild)
//     ./build/bench/frame_digest | diff before.txt -
// With arguments, only the settings whose name holds the text, each frame
// drawn `repeat` times: a fixed amount of work to profile or count, e.g.
//     valgrind --tool=callgrind ./build/bench/frame_digest "tube filter 2, 9 samples" 10
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "scene/geometry.h"

namespace {

// FNV-1a over the resolved back buffer, four bytes a pixel as the surface
// holds them: blue, green, red, then the X8 byte, which reads back as 0xFF.
bool Digest(std::uint64_t& digest) {
    const BackBufferPixels frame = ReadBackBuffer(g_device);
    if (frame.width == 0) return false;
    digest = 1469598103934665603ull;
    for (const std::uint32_t pixel : frame.pixels) {
        const std::uint32_t stored = 0xFF000000u | pixel;
        for (int byte = 0; byte < 4; ++byte) digest = (digest ^ ((stored >> (8 * byte)) & 0xFF)) * 1099511628211ull;
    }
    return true;
}

// Overlapping triangles of random place, depth and colour, some cut by the
// window's edges, half of them blended, drawn with the depth test on.
void DrawRandomTriangles(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-100.0f, 900.0f), y(-100.0f, 700.0f), z(0.0f, 1.0f);
    std::vector<SpokeVertex> vertices;
    for (int i = 0; i < 300; ++i) {
        const D3DCOLOR colour = random() | (i % 2 ? 0x80000000u : 0xFF000000u);
        for (int v = 0; v < 3; ++v) vertices.push_back({x(random), y(random), z(random), 1.0f, colour});
    }
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    g_device->BeginScene();
    g_device->SetTexture(0, nullptr);
    g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    g_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    g_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(SpokeVertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    if (SUCCEEDED(g_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, SpokeVertexFvf, D3DPOOL_MANAGED, &buffer,
                                               nullptr)) &&
        SUCCEEDED(buffer->Lock(0, bytes, &data, 0))) {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        g_device->SetFVF(SpokeVertexFvf);
        g_device->SetStreamSource(0, buffer, 0, sizeof(SpokeVertex));
        g_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size() / 3));
    }
    if (buffer) buffer->Release();
    g_device->EndScene();
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

struct Setting {
    bool tube;
    int filter, mipmapping, fog, textureStage;
    bool depth24;
    bool random;
};

std::string Name(const Setting& s, int samples) {
    if (s.random) return "random triangles, " + std::to_string(samples) + " samples" + (s.depth24 ? "" : ", D16");
    std::string name = s.tube ? std::string("tube filter ") + std::to_string(s.filter) : "fan";
    name += ", " + std::to_string(samples) + " samples";
    if (!s.mipmapping) name += ", no mips";
    if (s.fog) name += ", fog";
    if (s.textureStage) name += ", coloured levels";
    if (!s.depth24) name += ", D16";
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<Setting> settings;
    for (int filter : {0, 1, 2}) settings.push_back({true, filter, 1, 0, 0, true, false});
    settings.push_back({false, 1, 1, 0, 0, true, false});
    settings.push_back({true, 1, 0, 0, 0, true, false});
    settings.push_back({true, 2, 1, 1, 0, true, false});
    settings.push_back({true, 1, 1, 0, 1, false, false});
    settings.push_back({false, 1, 1, 0, 0, true, true});
    settings.push_back({false, 1, 1, 0, 0, false, true});
    int failures = 0;
    for (const Setting& s : settings) {
        for (int samples : {0, 2, 3, 4, 5, 6, 7, 8, 9, 16}) {
            if (Name(s, samples).find(only) == std::string::npos) continue;
            Settings wanted = SceneSettings({D3DDEVTYPE_REF, samples, s.filter, s.tube, s.fog});
            wanted.mipmapping = s.mipmapping != 0;
            wanted.textureStage = s.textureStage;
            wanted.depth24 = s.depth24;
            std::uint64_t digest = 0;
            bool ok = StartScene(wanted);
            for (double phase : {0.0, 0.37}) {
                if (!ok) break;
                for (int i = 0; i < repeat && ok; ++i) {
                    if (s.random) {
                        DrawRandomTriangles(phase == 0.0 ? 1u : 2u);
                    } else {
                        ok = SUCCEEDED(BuildGeometry(phase));
                        if (ok) RenderFrame();
                    }
                }
                std::uint64_t one = 0;
                ok = ok && Digest(one);
                digest = digest * 31 + one;
            }
            if (ok) {
                std::printf("%016llx  %s\n", static_cast<unsigned long long>(digest), Name(s, samples).c_str());
            } else {
                std::printf("%-16s  %s\n", "failed", Name(s, samples).c_str());
                ++failures;
            }
        }
    }
    ReleaseAll();
    return failures == 0 ? 0 : 1;
}
