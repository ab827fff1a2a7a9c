// The two test objects: the tapering tube (world space, a triangle strip) and
// the spoke fan (screen space, a triangle list), rewritten on every call.
#include <cmath>

#include "app/serrivue.h"
#include "scene/geometry.h"

namespace {

// 2 pi as the single-precision constant, widened: the angles are built on it.
constexpr double kTwoPi = static_cast<double>(6.2831855f);
// Twenty-five positions make 24 segments: the last one repeats the angle of the first, which
// closes the tube while letting u run on from -0.5 to 1.5. With two vertices each they fill
// exactly the 50 of kTubeVertexCount, so the two constants must change together.
constexpr int kTubePositions = 25;
constexpr int kSpokes = 60;

// An existing buffer is kept as it is, without comparing its length or format, so a new size takes
// effect only after the old buffer is released and its pointer set to null.
HRESULT EnsureBuffer(IDirect3DVertexBuffer9*& buffer, UINT length, DWORD fvf) {
    if (buffer != nullptr) return S_OK;
    if (FAILED(g_device->CreateVertexBuffer(length, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr))) return E_FAIL;
    return S_OK;
}

void WriteTube(TubeVertex* vertices, double phase) {
    // The offset counts in steps of 1/24 turn: a phase of 20000 gives 1.0, which turns the tube by
    // 15 degrees.
    double offset = g_animate ? phase * 0.00005 : 0.0;
    for (int i = 0; i < kTubePositions; ++i) {
        double theta = (i + offset) * kTwoPi / 24.0;
        double s = std::sin(theta);
        double c = std::cos(theta);
        auto u = static_cast<float>(2.0 * i / 24.0 - 0.5);
        vertices[2 * i] = TubeVertex{static_cast<float>(1.5 * s), -1.0f, static_cast<float>(2.0 * c),
                                     0xFFFFFFFF, u, 8.0f};
        vertices[2 * i + 1] = TubeVertex{static_cast<float>(0.25 * s), 32.0f, static_cast<float>(0.8 * c),
                                         0xFF808080, u, 4.0f};
    }
}

void WriteSpokes(SpokeVertex* vertices, double phase) {
    double width = g_width;
    double height = g_height;
    double cx = width / 2.0;
    double cy = height / 2.0;
    // Slightly less than half the height, to leave room for the 8-pixel shifts below: at height
    // 480 the radius is about 228.6, so the lowest vertex lies near 476.6.
    double radius = height / 2.1;
    double offset = g_animate ? phase * 0.0001 : 0.0;
    for (int k = 0; k < kSpokes; ++k) {
        int j = 3 * k;
        double phi = (j + offset) * kTwoPi / 180.0;
        double x = cx + radius * std::sin(phi);
        double y = cy + radius * std::cos(phi);
        auto k8 = static_cast<unsigned>(k);
        vertices[j] = SpokeVertex{static_cast<float>(x), static_cast<float>(y + 8.0), 0.5f, 1.0f,
                                  D3DCOLOR_ARGB(255, 255, 3 * k8, (15 * k8) % 256)};
        vertices[j + 1] = SpokeVertex{static_cast<float>(x + 8.0), static_cast<float>(y - 8.0), 0.5f, 1.0f,
                                      D3DCOLOR_ARGB(255, 255, 3 * k8, (12 * k8) % 256)};
        // With k at most 59, 255 - 3 * k8 ends at 78 and cannot wrap below zero.
        vertices[j + 2] = SpokeVertex{static_cast<float>(cx), static_cast<float>(cy), 0.5f, 1.0f,
                                      D3DCOLOR_ARGB(255, 255 - 3 * k8, (9 * k8) % 256, (12 * k8) % 256)};
    }
}

}  // namespace

HRESULT BuildGeometry(double phase) {
    void* data = nullptr;
    if (FAILED(EnsureBuffer(g_tubeVB, kTubeBufferBytes, TubeVertexFvf))) return E_FAIL;
    if (FAILED(g_tubeVB->Lock(0, 0, &data, 0))) return E_FAIL;
    WriteTube(static_cast<TubeVertex*>(data), phase);
    g_tubeVB->Unlock();

    if (FAILED(EnsureBuffer(g_spokesVB, kSpokeBufferBytes, SpokeVertexFvf))) return E_FAIL;
    if (FAILED(g_spokesVB->Lock(0, 0, &data, 0))) return E_FAIL;
    WriteSpokes(static_cast<SpokeVertex*>(data), phase);
    g_spokesVB->Unlock();

    // Reached only when both buffers are written; an earlier failure leaves the flag as it was, so
    // a blocked RenderFrame stays blocked.
    g_renderBlocked = false;
    return S_OK;
}
