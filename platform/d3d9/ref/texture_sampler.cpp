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
    __m128i widthInt, heightInt, pitch;
    const std::uint32_t* texels[kLanes];
};

[[gnu::always_inline]] inline LevelLanes GatherLevels(const TexelImage& image, __m128i levels) {
    LevelLanes l;
    alignas(16) int level[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(level), levels);
    const bool shared = _mm_movemask_epi8(_mm_cmpeq_epi32(levels, _mm_set1_epi32(level[0]))) == 0xFFFF;
    if (shared) {
        // Neighbouring pixels mostly read the same level.
        const TexelLevel& t = image.levels[level[0]];
        l.widthInt = _mm_set1_epi32(t.width);
        l.heightInt = _mm_set1_epi32(t.height);
        l.pitch = _mm_set1_epi32(t.pitch);
        for (int i = 0; i < kLanes; ++i) l.texels[i] = t.texels;
    } else {
        const TexelLevel& t0 = image.levels[level[0]];
        const TexelLevel& t1 = image.levels[level[1]];
        const TexelLevel& t2 = image.levels[level[2]];
        const TexelLevel& t3 = image.levels[level[3]];
        l.widthInt = _mm_setr_epi32(t0.width, t1.width, t2.width, t3.width);
        l.heightInt = _mm_setr_epi32(t0.height, t1.height, t2.height, t3.height);
        l.pitch = _mm_setr_epi32(t0.pitch, t1.pitch, t2.pitch, t3.pitch);
        l.texels[0] = t0.texels, l.texels[1] = t1.texels, l.texels[2] = t2.texels, l.texels[3] = t3.texels;
    }
    l.width = _mm_cvtepi32_ps(l.widthInt);
    l.height = _mm_cvtepi32_ps(l.heightInt);
    return l;
}

// The word offset of row j: j * pitch. Textures are at most 16384 texels on a
// side, so both factors fit the 16-bit multiply-add.
inline __m128i RowOffset(__m128i j, __m128i pitch) { return _mm_madd_epi16(j, pitch); }

// The four lanes of v as integers, taken from the register rather than through memory.
struct LaneInts {
    int i[kLanes];
};
[[gnu::always_inline]] inline LaneInts Lanes(__m128i v) {
    return {{_mm_cvtsi128_si32(v), _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0x55)),
             _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xAA)), _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xFF))}};
}

// The texels at the given word offsets into each lane's level, as four words.
[[gnu::always_inline]] inline __m128i Fetch(const LevelLanes& l, __m128i offsets) {
    const LaneInts o = Lanes(offsets);
    return _mm_setr_epi32(static_cast<int>(l.texels[0][o.i[0]]), static_cast<int>(l.texels[1][o.i[1]]),
                          static_cast<int>(l.texels[2][o.i[2]]), static_cast<int>(l.texels[3][o.i[3]]));
}

// The texels at offsets o and o + 1 of each lane's level, as two times four words.
[[gnu::always_inline]] inline void FetchPairs(const LevelLanes& l, __m128i offsets, __m128i& first, __m128i& second) {
    const LaneInts o = Lanes(offsets);
    auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(l.texels[i] + o.i[i])); };
    const __m128 lanes01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
    const __m128 lanes23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
    first = _mm_castps_si128(_mm_shuffle_ps(lanes01, lanes23, _MM_SHUFFLE(2, 0, 2, 0)));
    second = _mm_castps_si128(_mm_shuffle_ps(lanes01, lanes23, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Point and linear samples of one level per lane, as floats 0 .. 255.
// u and v are already wrapped into [0, 1).
[[gnu::always_inline]] inline ColorLanes SamplePoint(const LevelLanes& l, __m128 u, __m128 v) {
    auto index = [](__m128 t, __m128 size, __m128i sizeInt) {
        const __m128i i = _mm_cvttps_epi32(_mm_mul_ps(t, size));
        const __m128i last = _mm_sub_epi32(sizeInt, _mm_set1_epi32(1));
        const __m128i over = _mm_cmpgt_epi32(i, last);
        return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, i));
    };
    const __m128i i = index(u, l.width, l.widthInt), j = index(v, l.height, l.heightInt);
    return UnpackWords(Fetch(l, _mm_add_epi32(RowOffset(j, l.pitch), i)));
}

[[gnu::always_inline]] inline ColorLanes SampleLinear(const LevelLanes& l, __m128 u, __m128 v) {
    const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128 x = _mm_sub_ps(_mm_mul_ps(u, l.width), half);
    const __m128 y = _mm_sub_ps(_mm_mul_ps(v, l.height), half);
    __m128 x0f, y0f;
    const __m128i x0 = FloorLanes(x, x0f), y0 = FloorLanes(y, y0f);
    const __m128 fx = _mm_sub_ps(x, x0f), fy = _mm_sub_ps(y, y0f);
    const __m128i step = _mm_set1_epi32(1);
    const __m128i i0 = WrapIndex(x0, l.widthInt), j0 = WrapIndex(y0, l.heightInt);
    const __m128i i1 = WrapIndex(_mm_add_epi32(i0, step), l.widthInt);
    const __m128i j1 = WrapIndex(_mm_add_epi32(j0, step), l.heightInt);
    const __m128i row0 = RowOffset(j0, l.pitch), row1 = RowOffset(j1, l.pitch);
    __m128i w00, w01, w10, w11;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(i1, _mm_add_epi32(i0, step))) == 0xFFFF) {
        // No lane wraps around the right edge: each pair of texels lies side by side.
        FetchPairs(l, _mm_add_epi32(row0, i0), w00, w01);
        FetchPairs(l, _mm_add_epi32(row1, i0), w10, w11);
    } else {
        w00 = Fetch(l, _mm_add_epi32(row0, i0));
        w01 = Fetch(l, _mm_add_epi32(row0, i1));
        w10 = Fetch(l, _mm_add_epi32(row1, i0));
        w11 = Fetch(l, _mm_add_epi32(row1, i1));
    }
    const ColorLanes t00 = UnpackWords(w00), t01 = UnpackWords(w01), t10 = UnpackWords(w10), t11 = UnpackWords(w11);
    const __m128 gx = _mm_sub_ps(one, fx), gy = _mm_sub_ps(one, fy);
    auto bilinear = [&](__m128 c00, __m128 c01, __m128 c10, __m128 c11) {
        const __m128 top = _mm_add_ps(_mm_mul_ps(c00, gx), _mm_mul_ps(c01, fx));
        const __m128 bottom = _mm_add_ps(_mm_mul_ps(c10, gx), _mm_mul_ps(c11, fx));
        return _mm_add_ps(_mm_mul_ps(top, gy), _mm_mul_ps(bottom, fy));
    };
    return {bilinear(t00.b, t01.b, t10.b, t11.b), bilinear(t00.g, t01.g, t10.g, t11.g),
            bilinear(t00.r, t01.r, t10.r, t11.r), bilinear(t00.a, t01.a, t10.a, t11.a)};
}

[[gnu::always_inline]] inline ColorLanes SampleLevel(const LevelLanes& l, DWORD filter, __m128 u, __m128 v) {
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

// The levels of every lane and the second level's weight.
struct MipLanes {
    __m128i level0;
    __m128i level1;  // equal to level0 in lanes where one level suffices
    __m128 weight1;
    bool twoLevels;  // some lane reads two levels
};

// ChooseLevels for four lanes at once; lanes outside `minified` read the base level.
[[gnu::always_inline]] inline MipLanes ChooseLevels(const SamplerSetup& s, __m128 lod, __m128 minified) {
    const int last = s.image->levelCount - 1;
    const __m128i base = _mm_set1_epi32(s.baseLevel);
    if (s.mipFilter == D3DTEXF_NONE || last <= s.baseLevel) return {base, base, _mm_setzero_ps(), false};
    const __m128i lastLevel = _mm_set1_epi32(last);
    const __m128i minifiedInt = _mm_castps_si128(minified);
    auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    lod = _mm_min_ps(_mm_max_ps(lod, _mm_setzero_ps()), _mm_set1_ps(static_cast<float>(last)));
    __m128 unused;
    if (s.mipFilter == D3DTEXF_POINT) {
        __m128i level = FloorLanes(_mm_add_ps(lod, _mm_set1_ps(0.5f)), unused);
        level = select(_mm_cmplt_epi32(level, base), base, level);
        level = select(_mm_cmpgt_epi32(level, lastLevel), lastLevel, level);
        level = select(minifiedInt, level, base);
        return {level, level, _mm_setzero_ps(), false};
    }
    __m128 level0Float;
    const __m128i level0 = FloorLanes(lod, level0Float);
    const __m128 t = _mm_sub_ps(lod, level0Float);
    const __m128i belowBase = _mm_cmplt_epi32(level0, base);
    const __m128i single = _mm_or_si128(_mm_castps_si128(_mm_cmpeq_ps(t, _mm_setzero_ps())),
                                        _mm_cmpgt_epi32(level0, _mm_sub_epi32(lastLevel, _mm_set1_epi32(1))));
    const __m128i one = _mm_andnot_si128(_mm_or_si128(belowBase, single), minifiedInt);  // lanes of two levels
    MipLanes m;
    m.level0 = select(_mm_andnot_si128(belowBase, minifiedInt), level0, base);
    m.level1 = _mm_sub_epi32(m.level0, one);  // all-ones lanes add one
    m.weight1 = _mm_and_ps(_mm_castsi128_ps(one), t);
    m.twoLevels = _mm_movemask_epi8(one) != 0;
    return m;
}

// One probe for every lane: from its levels, with the lanes' filters, at (u, v).
ColorLanes SampleMinified(const LevelLanes& level0, const LevelLanes* level1, __m128 weight1, DWORD filter,
                          __m128 u, __m128 v) {
    const ColorLanes c0 = SampleLevel(level0, filter, u, v);
    if (level1 == nullptr) return c0;
    // A lane of one level has its second level equal to the first and weight 0: c0 + 0 is c0.
    return Lerp(c0, SampleLevel(*level1, filter, u, v), weight1);
}

// Lanes of which some read anisotropically, or filter differently from the others.
ColorLanes SampleFootprints(const SamplerSetup& s, __m128 u, __m128 v, const LaneFootprint (&lane)[kLanes]) {
    const TexelImage& image = *s.image;
    alignas(16) int level0[kLanes], level1[kLanes], probes[kLanes];
    alignas(16) float weight1[kLanes], first[kLanes], stepU[kLanes], stepV[kLanes], scale[kLanes];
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
    const LevelLanes levels0 = GatherLevels(image, _mm_load_si128(reinterpret_cast<const __m128i*>(level0)));
    LevelLanes levels1;
    if (twoLevels) levels1 = GatherLevels(image, _mm_load_si128(reinterpret_cast<const __m128i*>(level1)));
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
    // A footprint of at most one texel with no positive bias magnifies whatever log2 gives, so skip it.
    const unsigned small = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(longer2, _mm_set1_ps(1.0f))));
    const unsigned minifiable = s.lodBias <= 0.0f ? active & ~small : active;
    if (minifiable == 0) {
        const MipLanes base = ChooseLevels(s, _mm_setzero_ps(), _mm_setzero_ps());
        return Scale(SampleLevel(GatherLevels(image, base.level0), s.magFilter, u, v), _mm_set1_ps(1.0f / 255.0f));
    }
    // log2 of the longer derivative's length, lane by lane.
    alignas(16) float log2Longer[kLanes] = {};
    alignas(16) float l2[kLanes];
    _mm_store_ps(l2, longer2);
    for (int i = 0; i < kLanes; ++i) {
        if (minifiable & (1u << i)) log2Longer[i] = std::log2(l2[i]);
    }
    const __m128 lod = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_load_ps(log2Longer)), _mm_set1_ps(s.lodBias));
    const unsigned minified = minifiable & static_cast<unsigned>(_mm_movemask_ps(_mm_cmpgt_ps(lod, _mm_setzero_ps())));
    const bool anisotropic = s.minFilter == D3DTEXF_ANISOTROPIC && s.maxAnisotropy > 1;
    const DWORD minFilter = s.minFilter == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    const bool oneFilter = minified == 0 || (minified == active && !anisotropic) || minFilter == s.magFilter;

    if ((!anisotropic || minified == 0) && oneFilter) {
        const DWORD filter = minified != 0 ? minFilter : s.magFilter;
        const MipLanes mip = ChooseLevels(s, lod, LaneMask(minified));
        const ColorLanes c0 = SampleLevel(GatherLevels(image, mip.level0), filter, u, v);
        if (!mip.twoLevels) return Scale(c0, _mm_set1_ps(1.0f / 255.0f));
        // Lanes of one level have weight 0 and their second level equal to the first: c0 + 0 is c0.
        const ColorLanes c1 = SampleLevel(GatherLevels(image, mip.level1), filter, u, v);
        return Scale(Lerp(c0, c1, mip.weight1), _mm_set1_ps(1.0f / 255.0f));
    }

    const LaneFootprint magnified = SingleSample({s.baseLevel, s.baseLevel, 0.0f}, s.magFilter);
    LaneFootprint lane[kLanes] = {magnified, magnified, magnified, magnified};
    alignas(16) float lods[kLanes], ux[kLanes], vx[kLanes], uy[kLanes], vy[kLanes];
    _mm_store_ps(lods, lod);
    _mm_store_ps(ux, fux), _mm_store_ps(vx, fvx), _mm_store_ps(uy, fuy), _mm_store_ps(vy, fvy);
    for (int i = 0; i < kLanes; ++i) {
        if (!(minified & (1u << i))) continue;
        lane[i] = anisotropic ? AnisotropicFootprint(s, lods[i], ux[i], vx[i], uy[i], vy[i], width, height)
                              : SingleSample(ChooseLevels(s, lods[i]), s.minFilter);
    }
    return SampleFootprints(s, u, v, lane);
}

}  // namespace d3d9::ref
