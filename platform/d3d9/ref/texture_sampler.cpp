#include "d3d9/ref/texture_sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3d9::ref {

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

Color Unpack(std::uint32_t t) {
    return {static_cast<float>((t >> 16) & 0xFF) * kInv255, static_cast<float>((t >> 8) & 0xFF) * kInv255,
            static_cast<float>(t & 0xFF) * kInv255, static_cast<float>(t >> 24) * kInv255};
}

// The fractional part, so that wrap addressing works on any coordinate;
// coordinates that are not finite read as 0.
float Wrap(float u) {
    if (!std::isfinite(u)) return 0.0f;
    const float f = u - std::floor(u);
    return f < 1.0f ? f : 0.0f;
}

int WrapIndex(int i, int size) {
    if (i < 0) return i + size;
    if (i >= size) return i - size;
    return i;
}

Color SamplePoint(const TexelLevel& level, float u, float v) {
    const int i = std::min(static_cast<int>(Wrap(u) * static_cast<float>(level.width)), level.width - 1);
    const int j = std::min(static_cast<int>(Wrap(v) * static_cast<float>(level.height)), level.height - 1);
    return Unpack(level.texels[static_cast<std::ptrdiff_t>(j) * level.pitch + i]);
}

Color SampleLinear(const TexelLevel& level, float u, float v) {
    const float x = Wrap(u) * static_cast<float>(level.width) - 0.5f;
    const float y = Wrap(v) * static_cast<float>(level.height) - 0.5f;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const float fx = x - fx0, fy = y - fy0;
    const int i0 = WrapIndex(static_cast<int>(fx0), level.width);
    const int j0 = WrapIndex(static_cast<int>(fy0), level.height);
    const int i1 = WrapIndex(i0 + 1, level.width);
    const int j1 = WrapIndex(j0 + 1, level.height);
    const std::uint32_t* row0 = level.texels + static_cast<std::ptrdiff_t>(j0) * level.pitch;
    const std::uint32_t* row1 = level.texels + static_cast<std::ptrdiff_t>(j1) * level.pitch;
    const Color c00 = Unpack(row0[i0]), c10 = Unpack(row0[i1]), c01 = Unpack(row1[i0]), c11 = Unpack(row1[i1]);
    const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    return {c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11, c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11,
            c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11, c00.a * w00 + c10.a * w10 + c01.a * w01 + c11.a * w11};
}

Color SampleLevel(const TexelImage& image, int level, DWORD filter, float u, float v) {
    const TexelLevel& l = image.levels[level];
    return filter == D3DTEXF_POINT ? SamplePoint(l, u, v) : SampleLinear(l, u, v);
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A minified sample at level of detail lod (log2 of texels per pixel), with
// the mip filter choosing or blending levels.
Color SampleMinified(const SamplerSetup& s, DWORD filter, float lod, float u, float v) {
    const TexelImage& image = *s.image;
    const int last = image.levelCount - 1;
    if (s.mipFilter == D3DTEXF_NONE || last <= s.baseLevel) return SampleLevel(image, s.baseLevel, filter, u, v);
    lod = std::clamp(lod, 0.0f, static_cast<float>(last));
    if (s.mipFilter == D3DTEXF_POINT) {
        const int level = std::clamp(static_cast<int>(std::floor(lod + 0.5f)), s.baseLevel, last);
        return SampleLevel(image, level, filter, u, v);
    }
    const float floorLod = std::floor(lod);
    const int level0 = static_cast<int>(floorLod);
    const float t = lod - floorLod;
    if (level0 < s.baseLevel) return SampleLevel(image, s.baseLevel, filter, u, v);
    const Color c0 = SampleLevel(image, level0, filter, u, v);
    if (t == 0.0f || level0 >= last) return c0;
    return Mix(c0, SampleLevel(image, level0 + 1, filter, u, v), t);
}

}  // namespace

SamplerSetup MakeSamplerSetup(const DWORD* states, const TexelImage* image, DWORD deviceMaxAnisotropy) {
    SamplerSetup s;
    s.image = image;
    s.magFilter = states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    s.minFilter = states[D3DSAMP_MINFILTER];
    if (s.minFilter != D3DTEXF_POINT && s.minFilter != D3DTEXF_ANISOTROPIC) s.minFilter = D3DTEXF_LINEAR;
    s.mipFilter = states[D3DSAMP_MIPFILTER];
    if (s.mipFilter > D3DTEXF_LINEAR) s.mipFilter = D3DTEXF_LINEAR;
    std::memcpy(&s.lodBias, &states[D3DSAMP_MIPMAPLODBIAS], sizeof s.lodBias);
    if (!std::isfinite(s.lodBias)) s.lodBias = 0.0f;
    s.maxAnisotropy = static_cast<int>(std::clamp<DWORD>(states[D3DSAMP_MAXANISOTROPY], 1, deviceMaxAnisotropy));
    s.baseLevel = image ? static_cast<int>(std::min<DWORD>(states[D3DSAMP_MAXMIPLEVEL],
                                                           static_cast<DWORD>(image->levelCount - 1)))
                        : 0;
    return s;
}

Color SampleTexture(const SamplerSetup& s, float u, float v, const TexCoordDerivatives& d) {
    const TexelImage& image = *s.image;
    const float width = static_cast<float>(image.levels[0].width);
    const float height = static_cast<float>(image.levels[0].height);
    // The footprint of one pixel in level-0 texels.
    const double ux = static_cast<double>(d.dudx) * width, vx = static_cast<double>(d.dvdx) * height;
    const double uy = static_cast<double>(d.dudy) * width, vy = static_cast<double>(d.dvdy) * height;
    const double lengthX = std::sqrt(ux * ux + vx * vx), lengthY = std::sqrt(uy * uy + vy * vy);
    const double rho = std::max(lengthX, lengthY);
    const float lod = static_cast<float>(std::log2(rho)) + s.lodBias;
    if (!(lod > 0.0f)) return SampleLevel(image, s.baseLevel, s.magFilter, u, v);

    if (s.minFilter != D3DTEXF_ANISOTROPIC || s.maxAnisotropy <= 1) return SampleMinified(s, s.minFilter, lod, u, v);

    // The footprint's ellipse: its axes are the singular values of the
    // Jacobian [ux uy; vx vy], the major axis along the first singular vector.
    const double a = ux * ux + uy * uy, b = ux * vx + uy * vy, c = vx * vx + vy * vy;
    const double root = std::sqrt((a - c) * (a - c) + 4 * b * b);
    const double major2 = (a + c + root) / 2, minor2 = std::max(0.0, (a + c - root) / 2);
    const double major = std::sqrt(major2), minor = std::sqrt(minor2);
    const int probes = minor > 0 ? static_cast<int>(std::min<double>(std::ceil(major / minor), s.maxAnisotropy))
                                 : s.maxAnisotropy;
    if (probes <= 1) return SampleMinified(s, D3DTEXF_LINEAR, lod, u, v);
    // The unit direction of the major axis in texels.
    double dirU = b, dirV = major2 - a;
    if (std::abs(major2 - c) + std::abs(b) > std::abs(dirU) + std::abs(dirV)) {
        dirU = major2 - c;
        dirV = b;
    }
    const double dirLength = std::sqrt(dirU * dirU + dirV * dirV);
    if (dirLength > 0) {
        dirU /= dirLength;
        dirV /= dirLength;
    } else {
        dirU = 1;
        dirV = 0;
    }
    const float probeLod = static_cast<float>(std::log2(major / probes)) + s.lodBias;
    // Probes evenly spaced across the major axis, one pixel long, as texture coordinates.
    const float stepU = static_cast<float>(dirU * major / probes / width);
    const float stepV = static_cast<float>(dirV * major / probes / height);
    const float first = -0.5f * static_cast<float>(probes - 1);
    Color sum{0, 0, 0, 0};
    for (int i = 0; i < probes; ++i) {
        const float t = first + static_cast<float>(i);
        const Color c = SampleMinified(s, D3DTEXF_LINEAR, probeLod, u + t * stepU, v + t * stepV);
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        sum.a += c.a;
    }
    const float inv = 1.0f / static_cast<float>(probes);
    return {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
}

}  // namespace d3d9::ref
