#include "d3d9/ref/texture_sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9::ref {

namespace {

// Floor for values well inside the int range (std::floor is a library call
// without SSE4.1).
inline int FloorToInt(float x) {
    const int i = static_cast<int>(x);
    return x < static_cast<float>(i) ? i - 1 : i;
}

// The fractional part, so that wrap addressing works on any coordinate;
// coordinates that are not finite read as 0.
inline float Wrap(float u) {
    // Beyond 2^23 every float is a whole number; NaN fails the comparison.
    if (!(std::abs(u) < 8388608.0f)) return 0.0f;
    const float f = u - static_cast<float>(FloorToInt(u));
    return f < 1.0f ? f : 0.0f;
}

inline int WrapIndex(int i, int size) {
    if (i < 0) return i + size;
    if (i >= size) return i - size;
    return i;
}

// Point and linear samples of one level, as floats 0 .. 255.
// u and v are already wrapped into [0, 1).
__m128 SamplePoint(const TexelLevel& level, float u, float v) {
    const int i = std::min(static_cast<int>(u * static_cast<float>(level.width)), level.width - 1);
    const int j = std::min(static_cast<int>(v * static_cast<float>(level.height)), level.height - 1);
    return UnpackBytes(level.texels[static_cast<std::ptrdiff_t>(j) * level.pitch + i]);
}

[[gnu::always_inline]] inline __m128 SampleLinear(const TexelLevel& level, float u, float v) {
    const float x = u * static_cast<float>(level.width) - 0.5f;
    const float y = v * static_cast<float>(level.height) - 0.5f;
    const int x0 = FloorToInt(x), y0 = FloorToInt(y);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const int i0 = WrapIndex(x0, level.width);
    const int j0 = WrapIndex(y0, level.height);
    const int i1 = WrapIndex(i0 + 1, level.width);
    const int j1 = WrapIndex(j0 + 1, level.height);
    const std::uint32_t* row0 = level.texels + static_cast<std::ptrdiff_t>(j0) * level.pitch;
    const std::uint32_t* row1 = level.texels + static_cast<std::ptrdiff_t>(j1) * level.pitch;
    const __m128 top = _mm_add_ps(_mm_mul_ps(UnpackBytes(row0[i0]), _mm_set1_ps(1 - fx)),
                                  _mm_mul_ps(UnpackBytes(row0[i1]), _mm_set1_ps(fx)));
    const __m128 bottom = _mm_add_ps(_mm_mul_ps(UnpackBytes(row1[i0]), _mm_set1_ps(1 - fx)),
                                     _mm_mul_ps(UnpackBytes(row1[i1]), _mm_set1_ps(fx)));
    return _mm_add_ps(_mm_mul_ps(top, _mm_set1_ps(1 - fy)), _mm_mul_ps(bottom, _mm_set1_ps(fy)));
}

[[gnu::always_inline]] inline __m128 SampleLevel(const TexelImage& image, int level, DWORD filter, float u, float v) {
    const TexelLevel& l = image.levels[level];
    return filter == D3DTEXF_POINT ? SamplePoint(l, u, v) : SampleLinear(l, u, v);
}

__m128 Lerp(__m128 a, __m128 b, float t) { return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(t))); }

// The levels a minified sample reads at level of detail lod (log2 of texels
// per pixel) and the weight of the second, as the mip filter chooses them.
struct MipChoice {
    int level0;
    int level1;  // equal to level0 when one level suffices
    float weight1;
};

[[gnu::always_inline]] inline MipChoice ChooseLevels(const SamplerSetup& s, float lod) {
    const int last = s.image->levelCount - 1;
    if (s.mipFilter == D3DTEXF_NONE || last <= s.baseLevel) return {s.baseLevel, s.baseLevel, 0.0f};
    lod = std::clamp(lod, 0.0f, static_cast<float>(last));
    if (s.mipFilter == D3DTEXF_POINT) {
        const int level = std::clamp(FloorToInt(lod + 0.5f), s.baseLevel, last);
        return {level, level, 0.0f};
    }
    const int level0 = FloorToInt(lod);
    const float t = lod - static_cast<float>(level0);
    if (level0 < s.baseLevel) return {s.baseLevel, s.baseLevel, 0.0f};
    if (t == 0.0f || level0 >= last) return {level0, level0, 0.0f};
    return {level0, level0 + 1, t};
}

// A minified sample from the chosen levels; floats 0 .. 255.
__m128 SampleMinified(const TexelImage& image, const MipChoice& mip, DWORD filter, float u, float v) {
    const __m128 c0 = SampleLevel(image, mip.level0, filter, u, v);
    if (mip.level1 == mip.level0) return c0;
    return Lerp(c0, SampleLevel(image, mip.level1, filter, u, v), mip.weight1);
}

Color FromBytes(__m128 bytes) { return {_mm_mul_ps(bytes, _mm_set1_ps(1.0f / 255.0f))}; }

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

Color SampleTexture(const SamplerSetup& s, float unwrappedU, float unwrappedV, const TexCoordDerivatives& d) {
    const TexelImage& image = *s.image;
    // Wrap addressing: only the fraction of a coordinate matters.
    const float u = Wrap(unwrappedU), v = Wrap(unwrappedV);
    const float width = static_cast<float>(image.levels[0].width);
    const float height = static_cast<float>(image.levels[0].height);
    // The footprint of one pixel in level-0 texels.
    const float fux = d.dudx * width, fvx = d.dvdx * height, fuy = d.dudy * width, fvy = d.dvdy * height;
    const float longer2 = std::max(fux * fux + fvx * fvx, fuy * fuy + fvy * fvy);
    // A footprint of at most one texel with no positive bias magnifies whatever log2 gives, so skip it.
    if (longer2 <= 1.0f && s.lodBias <= 0.0f) return FromBytes(SampleLevel(image, s.baseLevel, s.magFilter, u, v));
    // log2 of the longer derivative's length.
    const float lod = 0.5f * std::log2(longer2) + s.lodBias;
    if (!(lod > 0.0f)) return FromBytes(SampleLevel(image, s.baseLevel, s.magFilter, u, v));

    if (s.minFilter != D3DTEXF_ANISOTROPIC || s.maxAnisotropy <= 1) {
        return FromBytes(SampleMinified(image, ChooseLevels(s, lod), s.minFilter, u, v));
    }

    // The footprint's ellipse: its axes are the singular values of the
    // Jacobian [ux uy; vx vy], the major axis along the first singular vector.
    const double ux = fux, vx = fvx, uy = fuy, vy = fvy;
    const double a = ux * ux + uy * uy, b = ux * vx + uy * vy, c = vx * vx + vy * vy;
    const double root = std::sqrt((a - c) * (a - c) + 4 * b * b);
    const double major2 = (a + c + root) / 2, minor2 = std::max(0.0, (a + c - root) / 2);
    const double major = std::sqrt(major2), minor = std::sqrt(minor2);
    const int probes = minor > 0 ? static_cast<int>(std::min<double>(std::ceil(major / minor), s.maxAnisotropy))
                                 : s.maxAnisotropy;
    if (probes <= 1) return FromBytes(SampleMinified(image, ChooseLevels(s, lod), D3DTEXF_LINEAR, u, v));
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
    const MipChoice mip = ChooseLevels(s, static_cast<float>(std::log2(major / probes)) + s.lodBias);
    // Probes evenly spaced across the major axis, one pixel long, as texture coordinates.
    const float stepU = static_cast<float>(dirU * major / probes / width);
    const float stepV = static_cast<float>(dirV * major / probes / height);
    const float first = -0.5f * static_cast<float>(probes - 1);
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < probes; ++i) {
        const float t = first + static_cast<float>(i);
        sum = _mm_add_ps(sum, SampleMinified(image, mip, D3DTEXF_LINEAR, Wrap(u + t * stepU), Wrap(v + t * stepV)));
    }
    return {_mm_mul_ps(sum, _mm_set1_ps(1.0f / 255.0f / static_cast<float>(probes)))};
}

}  // namespace d3d9::ref
