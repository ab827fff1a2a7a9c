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
inline __m128 Wrap(__m128 u) {
    // Beyond 2^23 every float is a whole number; NaN fails the comparison.
    const __m128 inRange = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), u), _mm_set1_ps(8388608.0f));
    __m128 floor;
    FloorLanes(u, floor);
    const __m128 f = _mm_sub_ps(u, floor);
    return _mm_and_ps(_mm_and_ps(inRange, _mm_cmplt_ps(f, _mm_set1_ps(1.0f))), f);
}

// i wrapped into [0, size) for i in [-size, 2 size).
inline __m128i WrapIndex(__m128i i, __m128i size) {
    const __m128i below = _mm_cmplt_epi32(i, _mm_setzero_si128());
    const __m128i beyond = _mm_cmpgt_epi32(i, _mm_sub_epi32(size, _mm_set1_epi32(1)));
    return _mm_sub_epi32(_mm_add_epi32(i, _mm_and_si128(below, size)), _mm_and_si128(beyond, size));
}

// One mip level per lane.
struct LevelLanes {
    __m128 width, height;
    __m128i widthInt, heightInt;
    const std::uint32_t* texels[kLanes];
    int pitch[kLanes];
};

LevelLanes GatherLevels(const TexelImage& image, const int (&level)[kLanes]) {
    LevelLanes l;
    alignas(16) int width[kLanes], height[kLanes];
    for (int i = 0; i < kLanes; ++i) {
        const TexelLevel& t = image.levels[level[i]];
        width[i] = t.width;
        height[i] = t.height;
        l.texels[i] = t.texels;
        l.pitch[i] = t.pitch;
    }
    l.widthInt = _mm_load_si128(reinterpret_cast<const __m128i*>(width));
    l.heightInt = _mm_load_si128(reinterpret_cast<const __m128i*>(height));
    l.width = _mm_cvtepi32_ps(l.widthInt);
    l.height = _mm_cvtepi32_ps(l.heightInt);
    return l;
}

// The texel at (column, row) of each lane's level, as four words.
inline __m128i Fetch(const LevelLanes& l, const int (&column)[kLanes], const int (&row)[kLanes]) {
    alignas(16) std::uint32_t words[kLanes];
    for (int i = 0; i < kLanes; ++i) words[i] = l.texels[i][static_cast<std::ptrdiff_t>(row[i]) * l.pitch[i] + column[i]];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(words));
}

inline void Store(int (&out)[kLanes], __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(out), v); }

// Point and linear samples of one level per lane, as floats 0 .. 255.
// u and v are already wrapped into [0, 1).
ColorLanes SamplePoint(const LevelLanes& l, __m128 u, __m128 v) {
    auto index = [](__m128 t, __m128 size, __m128i sizeInt) {
        const __m128i i = _mm_cvttps_epi32(_mm_mul_ps(t, size));
        const __m128i last = _mm_sub_epi32(sizeInt, _mm_set1_epi32(1));
        const __m128i over = _mm_cmpgt_epi32(i, last);
        return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, i));
    };
    alignas(16) int i[kLanes], j[kLanes];
    Store(i, index(u, l.width, l.widthInt));
    Store(j, index(v, l.height, l.heightInt));
    return UnpackWords(Fetch(l, i, j));
}

ColorLanes SampleLinear(const LevelLanes& l, __m128 u, __m128 v) {
    const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128 x = _mm_sub_ps(_mm_mul_ps(u, l.width), half);
    const __m128 y = _mm_sub_ps(_mm_mul_ps(v, l.height), half);
    __m128 x0f, y0f;
    const __m128i x0 = FloorLanes(x, x0f), y0 = FloorLanes(y, y0f);
    const __m128 fx = _mm_sub_ps(x, x0f), fy = _mm_sub_ps(y, y0f);
    const __m128i i0 = WrapIndex(x0, l.widthInt), j0 = WrapIndex(y0, l.heightInt);
    const __m128i step = _mm_set1_epi32(1);
    alignas(16) int i0s[kLanes], i1s[kLanes], j0s[kLanes], j1s[kLanes];
    Store(i0s, i0);
    Store(i1s, WrapIndex(_mm_add_epi32(i0, step), l.widthInt));
    Store(j0s, j0);
    Store(j1s, WrapIndex(_mm_add_epi32(j0, step), l.heightInt));
    const ColorLanes t00 = UnpackWords(Fetch(l, i0s, j0s)), t01 = UnpackWords(Fetch(l, i1s, j0s));
    const ColorLanes t10 = UnpackWords(Fetch(l, i0s, j1s)), t11 = UnpackWords(Fetch(l, i1s, j1s));
    const __m128 gx = _mm_sub_ps(one, fx), gy = _mm_sub_ps(one, fy);
    auto bilinear = [&](__m128 c00, __m128 c01, __m128 c10, __m128 c11) {
        const __m128 top = _mm_add_ps(_mm_mul_ps(c00, gx), _mm_mul_ps(c01, fx));
        const __m128 bottom = _mm_add_ps(_mm_mul_ps(c10, gx), _mm_mul_ps(c11, fx));
        return _mm_add_ps(_mm_mul_ps(top, gy), _mm_mul_ps(bottom, fy));
    };
    return {bilinear(t00.b, t01.b, t10.b, t11.b), bilinear(t00.g, t01.g, t10.g, t11.g),
            bilinear(t00.r, t01.r, t10.r, t11.r), bilinear(t00.a, t01.a, t10.a, t11.a)};
}

ColorLanes SampleLevel(const LevelLanes& l, DWORD filter, __m128 u, __m128 v) {
    return filter == D3DTEXF_POINT ? SamplePoint(l, u, v) : SampleLinear(l, u, v);
}

ColorLanes Lerp(const ColorLanes& a, const ColorLanes& b, __m128 t) {
    auto lerp = [t](__m128 x, __m128 y) { return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(y, x), t)); };
    return {lerp(a.b, b.b), lerp(a.g, b.g), lerp(a.r, b.r), lerp(a.a, b.a)};
}

ColorLanes Add(const ColorLanes& a, const ColorLanes& b) {
    return {_mm_add_ps(a.b, b.b), _mm_add_ps(a.g, b.g), _mm_add_ps(a.r, b.r), _mm_add_ps(a.a, b.a)};
}

ColorLanes Scale(const ColorLanes& c, __m128 s) {
    return {_mm_mul_ps(c.b, s), _mm_mul_ps(c.g, s), _mm_mul_ps(c.r, s), _mm_mul_ps(c.a, s)};
}

// The levels a minified sample reads at level of detail lod (log2 of texels
// per pixel) and the weight of the second, as the mip filter chooses them.
struct MipChoice {
    int level0;
    int level1;  // equal to level0 when one level suffices
    float weight1;
};

MipChoice ChooseLevels(const SamplerSetup& s, float lod) {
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

// How one lane reads the texture: `probes` samples from the chosen levels with
// one filter, spaced along (stepU, stepV) around the centre, summed and scaled
// by `scale` from 0 .. 255 to [0, 1].
struct LaneFootprint {
    MipChoice mip;
    DWORD filter;
    int probes;
    float first;  // the first probe's offset in steps
    float stepU, stepV;
    float scale;
};

LaneFootprint SingleSample(const MipChoice& mip, DWORD filter) {
    // Every filter other than point reads one level linearly.
    return {mip, filter == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR, 1, 0.0f, 0.0f, 0.0f, 1.0f / 255.0f};
}

// The probes of an anisotropic sample along the footprint's major axis, or one
// ordinary sample when the footprint is round enough. fux .. fvy are the
// derivatives in level-0 texels.
LaneFootprint AnisotropicFootprint(const SamplerSetup& s, float lod, float fux, float fvx, float fuy, float fvy,
                                   float width, float height) {
    // The footprint's ellipse: its axes are the singular values of the
    // Jacobian [ux uy; vx vy], the major axis along the first singular vector.
    const double ux = fux, vx = fvx, uy = fuy, vy = fvy;
    const double a = ux * ux + uy * uy, b = ux * vx + uy * vy, c = vx * vx + vy * vy;
    const double root = std::sqrt((a - c) * (a - c) + 4 * b * b);
    const double major2 = (a + c + root) / 2, minor2 = std::max(0.0, (a + c - root) / 2);
    const double major = std::sqrt(major2), minor = std::sqrt(minor2);
    const int probes = minor > 0 ? static_cast<int>(std::min<double>(std::ceil(major / minor), s.maxAnisotropy))
                                 : s.maxAnisotropy;
    if (probes <= 1) return SingleSample(ChooseLevels(s, lod), D3DTEXF_LINEAR);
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
    LaneFootprint f;
    f.mip = ChooseLevels(s, static_cast<float>(std::log2(major / probes)) + s.lodBias);
    f.filter = D3DTEXF_LINEAR;
    f.probes = probes;
    // Probes evenly spaced across the major axis, one pixel long, as texture coordinates.
    f.stepU = static_cast<float>(dirU * major / probes / width);
    f.stepV = static_cast<float>(dirV * major / probes / height);
    f.first = -0.5f * static_cast<float>(probes - 1);
    f.scale = 1.0f / 255.0f / static_cast<float>(probes);
    return f;
}

// One probe for every lane: from its levels, with the lanes' filters, at (u, v).
ColorLanes SampleMinified(const LevelLanes& level0, const LevelLanes* level1, __m128 weight1, DWORD filter,
                          __m128 u, __m128 v) {
    const ColorLanes c0 = SampleLevel(level0, filter, u, v);
    if (level1 == nullptr) return c0;
    // A lane of one level has its second level equal to the first and weight 0: c0 + 0 is c0.
    return Lerp(c0, SampleLevel(*level1, filter, u, v), weight1);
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

ColorLanes SampleTexture(const SamplerSetup& s, const TexCoordLanes& t, unsigned active) {
    const TexelImage& image = *s.image;
    // Wrap addressing: only the fraction of a coordinate matters.
    const __m128 u = Wrap(t.u), v = Wrap(t.v);
    const float width = static_cast<float>(image.levels[0].width);
    const float height = static_cast<float>(image.levels[0].height);
    // The footprint of one pixel in level-0 texels.
    const __m128 w = _mm_set1_ps(width), h = _mm_set1_ps(height);
    const __m128 fux = _mm_mul_ps(t.dudx, w), fvx = _mm_mul_ps(t.dvdx, h);
    const __m128 fuy = _mm_mul_ps(t.dudy, w), fvy = _mm_mul_ps(t.dvdy, h);
    const __m128 longer2 = _mm_max_ps(_mm_add_ps(_mm_mul_ps(fuy, fuy), _mm_mul_ps(fvy, fvy)),
                                      _mm_add_ps(_mm_mul_ps(fux, fux), _mm_mul_ps(fvx, fvx)));
    // A footprint of at most one texel with no positive bias magnifies whatever log2 gives.
    const unsigned small = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(longer2, _mm_set1_ps(1.0f))));
    const unsigned minifiable = s.lodBias <= 0.0f ? active & ~small : active;

    const LaneFootprint magnified = SingleSample({s.baseLevel, s.baseLevel, 0.0f}, s.magFilter);
    LaneFootprint lane[kLanes] = {magnified, magnified, magnified, magnified};
    if (minifiable != 0) {
        alignas(16) float l2[kLanes], ux[kLanes], vx[kLanes], uy[kLanes], vy[kLanes];
        _mm_store_ps(l2, longer2);
        _mm_store_ps(ux, fux), _mm_store_ps(vx, fvx), _mm_store_ps(uy, fuy), _mm_store_ps(vy, fvy);
        const bool anisotropic = s.minFilter == D3DTEXF_ANISOTROPIC && s.maxAnisotropy > 1;
        for (int i = 0; i < kLanes; ++i) {
            if (!(minifiable & (1u << i))) continue;
            // log2 of the longer derivative's length.
            const float lod = 0.5f * std::log2(l2[i]) + s.lodBias;
            if (!(lod > 0.0f)) continue;
            lane[i] = anisotropic ? AnisotropicFootprint(s, lod, ux[i], vx[i], uy[i], vy[i], width, height)
                                  : SingleSample(ChooseLevels(s, lod), s.minFilter);
        }
    }

    int level0[kLanes], level1[kLanes];
    alignas(16) float weight1[kLanes], first[kLanes], stepU[kLanes], stepV[kLanes], scale[kLanes];
    alignas(16) int probes[kLanes];
    bool twoLevels = false, mixedFilters = false;
    int mostProbes = 1;
    for (int i = 0; i < kLanes; ++i) {
        const LaneFootprint& f = lane[i];
        level0[i] = f.mip.level0;
        level1[i] = f.mip.level1;
        weight1[i] = f.mip.weight1;
        twoLevels |= f.mip.level1 != f.mip.level0;
        mixedFilters |= f.filter != lane[0].filter;
        first[i] = f.first;
        stepU[i] = f.stepU;
        stepV[i] = f.stepV;
        scale[i] = f.scale;
        probes[i] = f.probes;
        mostProbes = std::max(mostProbes, f.probes);
    }
    const LevelLanes levels0 = GatherLevels(image, level0);
    LevelLanes levels1;
    if (twoLevels) levels1 = GatherLevels(image, level1);
    const LevelLanes* second = twoLevels ? &levels1 : nullptr;
    const __m128 weight = _mm_load_ps(weight1);
    // Lanes that filter by point, when the lanes do not agree.
    __m128 pointLanes = _mm_setzero_ps();
    if (mixedFilters) {
        unsigned bits = 0;
        for (int i = 0; i < kLanes; ++i) bits |= (lane[i].filter == D3DTEXF_POINT ? 1u : 0u) << i;
        pointLanes = LaneMask(bits);
    }
    auto probe = [&](__m128 pu, __m128 pv) {
        if (!mixedFilters) return SampleMinified(levels0, second, weight, lane[0].filter, pu, pv);
        return Select(pointLanes, SampleMinified(levels0, second, weight, D3DTEXF_POINT, pu, pv),
                      SampleMinified(levels0, second, weight, D3DTEXF_LINEAR, pu, pv));
    };

    if (mostProbes == 1) return Scale(probe(u, v), _mm_load_ps(scale));
    const __m128 firstOffset = _mm_load_ps(first), du = _mm_load_ps(stepU), dv = _mm_load_ps(stepV);
    const __m128i probeCount = _mm_load_si128(reinterpret_cast<const __m128i*>(probes));
    ColorLanes sum = SplatColor(0, 0, 0, 0);
    for (int i = 0; i < mostProbes; ++i) {
        const __m128 offset = _mm_add_ps(firstOffset, _mm_set1_ps(static_cast<float>(i)));
        const __m128 pu = Wrap(_mm_add_ps(u, _mm_mul_ps(offset, du)));
        const __m128 pv = Wrap(_mm_add_ps(v, _mm_mul_ps(offset, dv)));
        const ColorLanes c = probe(pu, pv);
        // Lanes with fewer probes add nothing more.
        const __m128 counts = _mm_castsi128_ps(_mm_cmpgt_epi32(probeCount, _mm_set1_epi32(i)));
        sum = Add(sum, {_mm_and_ps(c.b, counts), _mm_and_ps(c.g, counts), _mm_and_ps(c.r, counts),
                        _mm_and_ps(c.a, counts)});
    }
    return Scale(sum, _mm_load_ps(scale));
}

}  // namespace d3d9::ref
