#include "d3d9/ref/kernels/texture_sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d9/ref/kernels/lane_level.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

// The fractional part, so that wrap addressing works on any coordinate;
// coordinates that are not finite read as 0.
inline FloatLanes Wrap(FloatLanes u) {
    // Beyond 2^23 every float is a whole number; NaN fails the comparison.
    const IntLanes inRange = (u < 8388608.0f) & (u > -8388608.0f);
    FloatLanes floor;
    FloorLanes(u, floor);
    const FloatLanes f = u - floor;
    return (inRange & (f < 1.0f)) ? f : Splat(0.0f);
}

// i wrapped into [0, size), for i in [-1, size) and in [0, size].
inline IntLanes WrapBelow(IntLanes i, IntLanes size) { return i + ((i < 0) & size); }
inline IntLanes WrapAbove(IntLanes i, IntLanes size) { return i - ((i == size) & size); }

// One mip level per lane. Every level of an image lies in one block of
// memory, so a lane's level is where it starts from the first level's texels.
struct LevelLanes {
    FloatLanes width, height;
    IntLanes widthInt, heightInt, pitch;
    IntLanes start;
    const std::uint32_t* texels;  // the first level's
};

[[gnu::always_inline]] inline LevelLanes GatherLevels(const TexelImage& image, IntLanes level) {
    LevelLanes l;
    l.texels = image.levels[0].texels;
    auto start = [&](const TexelLevel& t) { return static_cast<std::int32_t>(t.texels - l.texels); };
    if (Bits(level == level[0]) == (1u << kLanes) - 1) {
        // Neighbouring pixels mostly read the same level.
        const TexelLevel& t = image.levels[level[0]];
        l.widthInt = SplatInt(t.width);
        l.heightInt = SplatInt(t.height);
        l.pitch = SplatInt(t.pitch);
        l.start = SplatInt(start(t));
    } else {
        for (int i = 0; i < kLanes; ++i) {
            const TexelLevel& t = image.levels[level[i]];
            l.widthInt[i] = t.width;
            l.heightInt[i] = t.height;
            l.pitch[i] = t.pitch;
            l.start[i] = start(t);
        }
    }
    l.width = ToFloat(l.widthInt);
    l.height = ToFloat(l.heightInt);
    return l;
}

#ifdef SERRIVUE_LANES_AVX512
// The smallest and the largest of sixteen ints.
inline void Range(__m512i v, int& smallest, int& largest) {
    // The masked extracts keep GCC from warning about the unmasked ones.
    const __m256i a = _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, v, 0);
    const __m256i b = _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, v, 1);
    const __m256i least8 = _mm256_min_epi32(a, b), most8 = _mm256_max_epi32(a, b);
    __m128i least = _mm_min_epi32(_mm256_castsi256_si128(least8), _mm256_extracti128_si256(least8, 1));
    __m128i most = _mm_max_epi32(_mm256_castsi256_si128(most8), _mm256_extracti128_si256(most8, 1));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0x4E));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0x4E));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0xB1));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0xB1));
    smallest = _mm_cvtsi128_si32(least);
    largest = _mm_cvtsi128_si32(most);
}
#endif

// The texels at the given word offsets into each lane's level.
[[gnu::always_inline]] inline WordLanes Fetch(const LevelLanes& l, IntLanes offsets) {
    const IntLanes at = l.start + offsets;
#ifdef SERRIVUE_LANES_AVX512
    const __m512i where = reinterpret_cast<__m512i>(at);
    int first, last;
    Range(where, first, last);
    if (last - first < 32) {
        // Neighbouring pixels mostly read texels close together: one run of
        // words, picked from, costs less than a gather.
        const __m512i low = _mm512_loadu_si512(l.texels + first), high = _mm512_loadu_si512(l.texels + first + 16);
        return reinterpret_cast<WordLanes>(
            _mm512_permutex2var_epi32(low, _mm512_sub_epi32(where, _mm512_set1_epi32(first)), high));
    }
    // The masked forms, with their lanes' start given, keep GCC from warning about the unmasked ones.
    return reinterpret_cast<WordLanes>(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, where, l.texels, 4));
#elif defined(__AVX2__)
    return reinterpret_cast<WordLanes>(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(l.texels), reinterpret_cast<__m256i>(at), 4));
#else
    WordLanes w;
    for (int i = 0; i < kLanes; ++i) w[i] = l.texels[at[i]];
    return w;
#endif
}

// The texels at offsets o and o + 1 of each lane's level.
[[gnu::always_inline]] inline void FetchPairs(const LevelLanes& l, IntLanes offsets, WordLanes& first,
                                              WordLanes& second) {
#ifdef SERRIVUE_LANES_AVX512
    // Each pair is one 64-bit word: two gathers of eight, then the words sorted out.
    // (Picking the pairs from runs of memory, as Fetch does, almost never
    // applies: a group's pairs lie in several texel rows.)
    const __m512i at = reinterpret_cast<__m512i>(l.start + offsets);
    const __m512i zero = _mm512_setzero_si512();
    const __m256i lowIndex = _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, at, 0);
    const __m256i highIndex = _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, at, 1);
    const __m512i low = _mm512_mask_i32gather_epi64(zero, 0xFF, lowIndex, l.texels, 4);
    const __m512i high = _mm512_mask_i32gather_epi64(zero, 0xFF, highIndex, l.texels, 4);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    first = reinterpret_cast<WordLanes>(_mm512_permutex2var_epi32(low, even, high));
    second = reinterpret_cast<WordLanes>(_mm512_permutex2var_epi32(low, odd, high));
#elif defined(__AVX2__)
    // Each pair is one 64-bit word: two gathers of four, then the words sorted out.
    const __m256i at = reinterpret_cast<__m256i>(l.start + offsets);
    const long long* base = reinterpret_cast<const long long*>(l.texels);
    const __m256 low = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(at), 4));
    const __m256 high = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(at, 1), 4));
    first = reinterpret_cast<WordLanes>(
        _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, 0x88)), 0xD8));
    second = reinterpret_cast<WordLanes>(
        _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(low, high, 0xDD)), 0xD8));
#else
    const IntLanes at = l.start + offsets;
    for (int i = 0; i < kLanes; ++i) {
        const std::uint32_t* p = l.texels + at[i];
        first[i] = p[0];
        second[i] = p[1];
    }
#endif
}

// Point and linear samples of one level per lane, as floats 0 .. 255.
// u and v are already wrapped into [0, 1).
[[gnu::always_inline]] inline ColorLanes SamplePoint(const LevelLanes& l, FloatLanes u, FloatLanes v) {
    auto index = [](FloatLanes t, FloatLanes size, IntLanes sizeInt) {
        const IntLanes i = Truncate(t * size);
        const IntLanes last = sizeInt - 1;
        return i > last ? last : i;
    };
    const IntLanes i = index(u, l.width, l.widthInt), j = index(v, l.height, l.heightInt);
    return UnpackWords(Fetch(l, j * l.pitch + i));
}

[[gnu::always_inline]] inline ColorLanes SampleLinear(const LevelLanes& l, FloatLanes u, FloatLanes v) {
    const FloatLanes x = u * l.width - 0.5f;
    const FloatLanes y = v * l.height - 0.5f;
    FloatLanes x0f, y0f;
    const IntLanes x0 = FloorLanes(x, x0f), y0 = FloorLanes(y, y0f);
    const FloatLanes fx = x - x0f, fy = y - y0f;
    // u and v lie in [0, 1), so x0 and y0 lie in [-1, size).
    const IntLanes i0 = WrapBelow(x0, l.widthInt), j0 = WrapBelow(y0, l.heightInt);
    const IntLanes i1 = WrapAbove(i0 + 1, l.widthInt), j1 = WrapAbove(j0 + 1, l.heightInt);
    const IntLanes row0 = j0 * l.pitch, row1 = j1 * l.pitch;
    WordLanes w00, w01, w10, w11;
    if (Bits(i1 != i0 + 1) == 0) {
        // No lane wraps around the right edge: each pair of texels lies side by side.
        FetchPairs(l, row0 + i0, w00, w01);
        FetchPairs(l, row1 + i0, w10, w11);
    } else {
        w00 = Fetch(l, row0 + i0);
        w01 = Fetch(l, row0 + i1);
        w10 = Fetch(l, row1 + i0);
        w11 = Fetch(l, row1 + i1);
    }
    const ColorLanes t00 = UnpackWords(w00), t01 = UnpackWords(w01), t10 = UnpackWords(w10), t11 = UnpackWords(w11);
    const FloatLanes gx = 1.0f - fx, gy = 1.0f - fy;
    auto bilinear = [&](FloatLanes c00, FloatLanes c01, FloatLanes c10, FloatLanes c11) {
        const FloatLanes top = c00 * gx + c01 * fx;
        const FloatLanes bottom = c10 * gx + c11 * fx;
        return top * gy + bottom * fy;
    };
    return {bilinear(t00.b, t01.b, t10.b, t11.b), bilinear(t00.g, t01.g, t10.g, t11.g),
            bilinear(t00.r, t01.r, t10.r, t11.r), bilinear(t00.a, t01.a, t10.a, t11.a)};
}

[[gnu::always_inline]] inline ColorLanes SampleLevel(const LevelLanes& l, DWORD filter, FloatLanes u, FloatLanes v) {
    return filter == D3DTEXF_POINT ? SamplePoint(l, u, v) : SampleLinear(l, u, v);
}

ColorLanes Lerp(const ColorLanes& a, const ColorLanes& b, FloatLanes t) {
    return {a.b + (b.b - a.b) * t, a.g + (b.g - a.g) * t, a.r + (b.r - a.r) * t, a.a + (b.a - a.a) * t};
}

ColorLanes Scale(const ColorLanes& c, FloatLanes s) { return {c.b * s, c.g * s, c.r * s, c.a * s}; }

// The levels of every lane and the second level's weight.
struct MipLanes {
    IntLanes level0;
    IntLanes level1;  // equal to level0 in lanes where one level suffices
    FloatLanes weight1;
    bool twoLevels;  // some lane reads two levels
};

// ChooseLevels for every lane at once; lanes outside `minified` read the base level.
[[gnu::always_inline]] inline MipLanes ChooseLevels(const SamplerSetup& s, FloatLanes lod, IntLanes minified) {
    const int last = s.image->levelCount - 1;
    const IntLanes base = SplatInt(s.baseLevel);
    if (s.mipFilter == D3DTEXF_NONE || last <= s.baseLevel) return {base, base, Splat(0.0f), false};
    lod = Min(Max(lod, Splat(0.0f)), Splat(static_cast<float>(last)));
    FloatLanes unused;
    if (s.mipFilter == D3DTEXF_POINT) {
        IntLanes level = FloorLanes(lod + 0.5f, unused);
        level = level < base ? base : level;
        level = level > last ? SplatInt(last) : level;
        level = minified ? level : base;
        return {level, level, Splat(0.0f), false};
    }
    FloatLanes level0Float;
    const IntLanes level0 = FloorLanes(lod, level0Float);
    const FloatLanes t = lod - level0Float;
    const IntLanes belowBase = level0 < base;
    const IntLanes single = (t == 0.0f) | (level0 > last - 1);
    const IntLanes two = ~(belowBase | single) & minified;  // lanes of two levels
    MipLanes m;
    m.level0 = (~belowBase & minified) ? level0 : base;
    m.level1 = m.level0 - two;  // all-ones lanes add one
    m.weight1 = two ? t : Splat(0.0f);
    m.twoLevels = Bits(two) != 0;
    return m;
}

// How each lane reads the texture: `probes` samples from its levels with its
// filter, spaced along (stepU, stepV) around the centre, summed and scaled by
// `scale` from 0 .. 255 to [0, 1].
struct FootprintLanes {
    MipLanes mip;
    unsigned pointBits;  // lanes that filter by point, the others linearly
    IntLanes probes;
    FloatLanes first;  // the first probe's offset in steps
    FloatLanes stepU, stepV;
    FloatLanes scale;
};

// Square roots of double lanes, correctly rounded as one at a time.
inline DoubleLanes Sqrt(DoubleLanes x) {
#ifndef SERRIVUE_REF_X86
    for (int i = 0; i < kLanes; ++i) x[i] = __builtin_sqrt(x[i]);
    return x;
#else
#ifdef SERRIVUE_LANES_AVX512
    using Half = __m512d;
#elif defined(__AVX2__)
    using Half = __m256d;
#else
    using Half = __m128d;
#endif
    static_assert(sizeof(DoubleLanes) == 2 * sizeof(Half));
    Half half[2];
    std::memcpy(half, &x, sizeof x);
    for (Half& h : half) {
#ifdef SERRIVUE_LANES_AVX512
        // The masked form keeps GCC from warning about the unmasked one.
        h = _mm512_mask_sqrt_pd(h, 0xFF, h);
#elif defined(__AVX2__)
        h = _mm256_sqrt_pd(h);
#else
        h = _mm_sqrt_pd(h);
#endif
    }
    std::memcpy(&x, half, sizeof x);
    return x;
#endif
}

inline DoubleLanes Abs(DoubleLanes x) {
    using Bits64 = std::int64_t __attribute__((vector_size(8 * kLanes)));
    return reinterpret_cast<DoubleLanes>(reinterpret_cast<Bits64>(x) & INT64_MAX);
}

inline DoubleLanes ToDouble(FloatLanes x) { return __builtin_convertvector(x, DoubleLanes); }
inline DoubleLanes ToDouble(IntLanes x) { return __builtin_convertvector(x, DoubleLanes); }
inline FloatLanes Narrow(DoubleLanes x) { return __builtin_convertvector(x, FloatLanes); }

// The anisotropic probes of the lanes of `minified`, along the footprint's
// major axis; lanes whose footprint is round enough keep the one ordinary
// sample f holds. fux .. fvy are the derivatives in level-0 texels. Worked out
// in double precision, every operation as for one lane alone.
void AnisotropicFootprints(const SamplerSetup& s, unsigned minified, FloatLanes fux, FloatLanes fvx, FloatLanes fuy,
                           FloatLanes fvy, float width, float height, FootprintLanes& f) {
    // The footprint's ellipse: its axes are the singular values of the
    // Jacobian [ux uy; vx vy], the major axis along the first singular vector.
    const DoubleLanes ux = ToDouble(fux), vx = ToDouble(fvx), uy = ToDouble(fuy), vy = ToDouble(fvy);
    const DoubleLanes a = ux * ux + uy * uy, b = ux * vx + uy * vy, c = vx * vx + vy * vy;
    const DoubleLanes root = Sqrt((a - c) * (a - c) + 4 * b * b);
    const DoubleLanes major2 = (a + c + root) / 2;
    DoubleLanes minor2 = (a + c - root) / 2;
    minor2 = minor2 > 0.0 ? minor2 : DoubleLanes{};
    const DoubleLanes major = Sqrt(major2), minor = Sqrt(minor2);
    // min(ceil(major / minor), most): the ceiling of the smaller, as `most` is whole.
    const double most = s.maxAnisotropy;
    DoubleLanes ratio = major / minor;
    ratio = most < ratio ? DoubleLanes{} + most : ratio;
    const IntLanes whole = __builtin_convertvector(ratio, IntLanes);
    const IntLanes ceiling = whole - __builtin_convertvector(ToDouble(whole) < ratio, IntLanes);
    const IntLanes probes = __builtin_convertvector(minor > 0.0, IntLanes) ? ceiling : SplatInt(s.maxAnisotropy);
    const unsigned elongated = minified & Bits(probes > 1);
    if (elongated == 0) return;

    // The unit direction of the major axis in texels.
    const auto other = Abs(major2 - c) + Abs(b) > Abs(b) + Abs(major2 - a);
    DoubleLanes dirU = other ? major2 - c : b;
    DoubleLanes dirV = other ? b : major2 - a;
    const DoubleLanes dirLength = Sqrt(dirU * dirU + dirV * dirV);
    const auto some = dirLength > 0.0;
    dirU = some ? dirU / dirLength : DoubleLanes{} + 1.0;
    dirV = some ? dirV / dirLength : DoubleLanes{};

    const DoubleLanes probesWide = ToDouble(probes);
    const DoubleLanes perProbe = major / probesWide;
    FloatLanes lod = Splat(0.0f);
    for (int i = 0; i < kLanes; ++i) {
        if (elongated & (1u << i)) lod[i] = static_cast<float>(std::log2(perProbe[i])) + s.lodBias;
    }
    const IntLanes chosen = LaneMask(elongated);
    const MipLanes along = ChooseLevels(s, lod, chosen);
    f.mip.level0 = chosen ? along.level0 : f.mip.level0;
    f.mip.level1 = chosen ? along.level1 : f.mip.level1;
    f.mip.weight1 = chosen ? along.weight1 : f.mip.weight1;
    f.mip.twoLevels = Bits(f.mip.level1 != f.mip.level0) != 0;
    f.pointBits &= ~elongated;
    f.probes = chosen ? probes : f.probes;
    // Probes evenly spaced across the major axis, one pixel long, as texture coordinates.
    f.stepU = chosen ? Narrow(dirU * major / probesWide / static_cast<double>(width)) : f.stepU;
    f.stepV = chosen ? Narrow(dirV * major / probesWide / static_cast<double>(height)) : f.stepV;
    const FloatLanes probesFloat = ToFloat(probes);
    f.first = chosen ? -0.5f * (probesFloat - 1.0f) : f.first;
    f.scale = chosen ? 1.0f / 255.0f / probesFloat : f.scale;
}

// One probe for every lane: from its levels, with the lanes' filter, at (u, v).
ColorLanes SampleMinified(const LevelLanes& level0, const LevelLanes* level1, FloatLanes weight1, DWORD filter,
                          FloatLanes u, FloatLanes v) {
    const ColorLanes c0 = SampleLevel(level0, filter, u, v);
    if (level1 == nullptr) return c0;
    // A lane of one level has its second level equal to the first and weight 0: c0 + 0 is c0.
    return Lerp(c0, SampleLevel(*level1, filter, u, v), weight1);
}

// Lanes of which some read anisotropically, or filter differently from the others.
ColorLanes SampleFootprints(const SamplerSetup& s, FloatLanes u, FloatLanes v, const FootprintLanes& f) {
    const TexelImage& image = *s.image;
    const bool twoLevels = f.mip.twoLevels;
    constexpr unsigned kAll = (1u << kLanes) - 1;
    const bool mixedFilters = f.pointBits != 0 && f.pointBits != kAll;
    const DWORD filter = f.pointBits == kAll ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    int mostProbes = 1;
    for (int i = 0; i < kLanes; ++i) mostProbes = std::max(mostProbes, static_cast<int>(f.probes[i]));
    const LevelLanes levels0 = GatherLevels(image, f.mip.level0);
    LevelLanes levels1;
    if (twoLevels) levels1 = GatherLevels(image, f.mip.level1);
    const LevelLanes* second = twoLevels ? &levels1 : nullptr;
    const FloatLanes weight1 = f.mip.weight1;
    const IntLanes pointLanes = LaneMask(f.pointBits);
    auto probe = [&](FloatLanes pu, FloatLanes pv) {
        if (!mixedFilters) return SampleMinified(levels0, second, weight1, filter, pu, pv);
        return Select(pointLanes, SampleMinified(levels0, second, weight1, D3DTEXF_POINT, pu, pv),
                      SampleMinified(levels0, second, weight1, D3DTEXF_LINEAR, pu, pv));
    };

    if (mostProbes == 1) return Scale(probe(u, v), f.scale);
    ColorLanes sum = SplatColor(0, 0, 0, 0);
    for (int i = 0; i < mostProbes; ++i) {
        const FloatLanes offset = f.first + static_cast<float>(i);
        const ColorLanes c = probe(Wrap(u + offset * f.stepU), Wrap(v + offset * f.stepV));
        // Lanes with fewer probes add nothing more.
        const IntLanes counts = f.probes > i;
        const FloatLanes zero = Splat(0.0f);
        sum = {sum.b + (counts ? c.b : zero), sum.g + (counts ? c.g : zero), sum.r + (counts ? c.r : zero),
               sum.a + (counts ? c.a : zero)};
    }
    return Scale(sum, f.scale);
}

}  // namespace

void SampleTexture(const SamplerSetup& s, const TexCoordLanes& t, unsigned active, ColorLanes& out) {
    const TexelImage& image = *s.image;
    // Wrap addressing: only the fraction of a coordinate matters.
    const FloatLanes u = Wrap(t.u), v = Wrap(t.v);
    const float width = static_cast<float>(image.levels[0].width);
    const float height = static_cast<float>(image.levels[0].height);
    // The footprint of one pixel in level-0 texels.
    const FloatLanes fux = t.dudx * width, fvx = t.dvdx * height;
    const FloatLanes fuy = t.dudy * width, fvy = t.dvdy * height;
    const FloatLanes longer2 = Max(fuy * fuy + fvy * fvy, fux * fux + fvx * fvx);
    // A footprint of at most one texel with no positive bias magnifies whatever log2 gives, so skip it.
    const unsigned small = Bits(longer2 <= 1.0f);
    const unsigned minifiable = s.lodBias <= 0.0f ? active & ~small : active;
    if (minifiable == 0) {
        const MipLanes base = ChooseLevels(s, Splat(0.0f), SplatInt(0));
        out = Scale(SampleLevel(GatherLevels(image, base.level0), s.magFilter, u, v), Splat(1.0f / 255.0f));
        return;
    }
    // Without a blend of two levels only the side of 0 and of the points
    // between levels matters: most lanes need no log2f for that.
    const bool levelOnly = s.mipFilter != D3DTEXF_LINEAR || s.image->levelCount - 1 <= s.baseLevel;
    FloatLanes sureLod;
    const unsigned sure = levelOnly ? LevelOfDetailWithoutLog2(longer2, s.lodBias, minifiable, sureLod) : 0u;
    // log2 of the longer derivative's length, lane by lane.
    FloatLanes log2Longer = Splat(0.0f);
    const unsigned exact = minifiable & ~sure;
    for (int i = 0; i < kLanes; ++i) {
        if (exact & (1u << i)) log2Longer[i] = std::log2(longer2[i]);
    }
    FloatLanes lod = 0.5f * log2Longer + s.lodBias;
    if (sure != 0) lod = LaneMask(sure) ? sureLod : lod;
    const unsigned minified = minifiable & Bits(lod > 0.0f);
    const bool anisotropic = s.minFilter == D3DTEXF_ANISOTROPIC && s.maxAnisotropy > 1;
    const DWORD minFilter = s.minFilter == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    const bool oneFilter = minified == 0 || (minified == active && !anisotropic) || minFilter == s.magFilter;

    if ((!anisotropic || minified == 0) && oneFilter) {
        const DWORD filter = minified != 0 ? minFilter : s.magFilter;
        const MipLanes mip = ChooseLevels(s, lod, LaneMask(minified));
        const ColorLanes c0 = SampleLevel(GatherLevels(image, mip.level0), filter, u, v);
        if (!mip.twoLevels) {
            out = Scale(c0, Splat(1.0f / 255.0f));
            return;
        }
        // Lanes of one level have weight 0 and their second level equal to the first: c0 + 0 is c0.
        const ColorLanes c1 = SampleLevel(GatherLevels(image, mip.level1), filter, u, v);
        out = Scale(Lerp(c0, c1, mip.weight1), Splat(1.0f / 255.0f));
        return;
    }

    // Each lane on its own: magnified lanes by the magnification filter from
    // the base level, minified ones by the minification filter from the levels
    // of their level of detail, unless they read anisotropically.
    FootprintLanes f;
    f.mip = ChooseLevels(s, lod, LaneMask(minified));
    const unsigned minPoint = minFilter == D3DTEXF_POINT && !anisotropic ? minified : 0u;
    const unsigned magPoint = s.magFilter == D3DTEXF_POINT ? ~minified & ((1u << kLanes) - 1) : 0u;
    f.pointBits = minPoint | magPoint;
    f.probes = SplatInt(1);
    f.first = f.stepU = f.stepV = Splat(0.0f);
    f.scale = Splat(1.0f / 255.0f);
    if (anisotropic) AnisotropicFootprints(s, minified, fux, fvx, fuy, fvy, width, height, f);
    out = SampleFootprints(s, u, v, f);
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
