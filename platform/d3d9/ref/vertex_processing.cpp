/*
 * Reads vertices from the stream and brings them to clip space and screen space, with their
 * colours, texture coordinates and fog factor as one row of floats. LayoutOf finds where each
 * element lies, VertexFogOf decides whether a fog attribute is added, and ProcessVertices uses
 * both for a range of vertices. Untransformed positions go through the matrices to clip space and
 * then to the screen; pre-transformed ones start on the screen and are taken back to clip space,
 * so that both kinds can be tested and clipped alike.
 */
#include "d3d9/ref/vertex_processing.h"

#include "d3d9/ref/fog_factor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9::ref {

namespace {

// Pixels of room around the viewport's centre in which vertices may lie.
constexpr double kGuardBandPixels = 8192.0;

// A pre-transformed vertex with rhw 0 lies at infinite w, which real drivers
// draw; so does one whose rhw is too small for 1 / rhw to be a float. Both
// take the smallest rhw the rasterizer tells apart from 0, so that nothing
// divides by zero and a triangle of such vertices keeps its colours.
constexpr float kSmallestRhw = 1e-20f;

// Row-vector convention, as in Direct3D: a point is multiplied from the left and the translation
// sits in row 3. Doubles keep the rounding of chained products small.
struct Matrix {
    double m[4][4];
};

// With row vectors, the product applies `a` first and then `b`. The result must start at zero
// because the loop adds into it.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Matrix FromD3D(const D3DMATRIX& d) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = d.m[i][j];
    return r;
}

// Copies the bytes, since a stream's offset and stride need not leave floats aligned.
float ReadFloat(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// In the lane order of the pixel pipeline's colours: blue, green, red, alpha.
void UnpackColor(DWORD c, float* attr) {
    attr[0] = static_cast<float>(c & 0xFF) / 255.0f;
    attr[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    attr[2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    attr[3] = static_cast<float>(c >> 24) / 255.0f;
}

// One bit for each plane the vertex lies outside of; 0 means it needs no clipping. The sides are
// tested against the widened guard band, depth against Direct3D's range of 0 to w. Pre-transformed
// vertices skip the depth tests.
std::uint8_t Outcode(const ClipVertex& v, const ViewportTransform& vp, bool pretransformed) {
    std::uint8_t code = 0;
    if (v.x < -vp.guardX * v.w) code |= kClipLeft;
    if (v.x > vp.guardX * v.w) code |= kClipRight;
    if (v.y < -vp.guardY * v.w) code |= kClipBottom;
    if (v.y > vp.guardY * v.w) code |= kClipTop;
    if (!pretransformed) {
        if (v.z < 0) code |= kClipNear;
        if (v.z > v.w) code |= kClipFar;
    }
    // Written as a negation so that a w that is not a number is caught too. It also keeps the
    // division in ToScreen away from zero and negative w.
    if (!(v.w > 1e-7f)) code |= kClipW;
    return code;
}

}  // namespace

// Elements follow each other in the fixed order of the vertex format, so each offset is the sum of
// the sizes before it. Position, normal, diffuse and one texture set give 12 + 12 + 4 = 28 for
// texOffset and 36 for the size.
VertexLayout LayoutOf(DWORD fvf) {
    VertexLayout l{};
    UINT offset;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ: offset = 12; break;
        case D3DFVF_XYZRHW: offset = 16; l.pretransformed = true; break;
        default: return l;  // no position this device can draw
    }
    // Normals are not read; they only move what follows.
    if (fvf & D3DFVF_NORMAL) offset += 12;
    if (fvf & D3DFVF_DIFFUSE) {
        l.hasDiffuse = true;
        l.diffuseOffset = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.hasSpecular = true;
        l.specularOffset = offset;
        offset += 4;
    }
    l.texOffset = offset;
    // Sets beyond kMaxTexCoordSets are left out of the size as well. The stride may be larger than
    // the size, so such vertices can still be read.
    l.texSets = std::min<int>(static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT), kMaxTexCoordSets);
    l.size = offset + 8 * static_cast<UINT>(l.texSets);
    l.valid = true;
    return l;
}

// A table fog formula takes precedence and turns vertex fog off.
VertexFog VertexFogOf(const PipelineState& state, const VertexLayout& layout) {
    VertexFog fog;
    const DWORD* rs = state.renderStates;
    if (!rs[D3DRS_FOGENABLE] || IsFogFormula(rs[D3DRS_FOGTABLEMODE]) || !layout.valid) return fog;
    if (!layout.pretransformed && IsFogFormula(rs[D3DRS_FOGVERTEXMODE])) {
        fog.mode = rs[D3DRS_FOGVERTEXMODE];
    } else {
        // No formula applies (pre-transformed vertices take none): the fog
        // factor is the specular colour's alpha, and without a specular
        // colour the vertex names no fog.
        if (!layout.hasSpecular) return fog;
        fog.mode = 0;
    }
    fog.on = true;
    // Fog takes the slot after the last coordinate set, the same one that ProcessVertices adds to
    // attributeCount.
    fog.attribute = kColorAttributes + 2 * layout.texSets;
    fog.density = StateFloat(state, D3DRS_FOGDENSITY);
    fog.start = StateFloat(state, D3DRS_FOGSTART);
    fog.end = StateFloat(state, D3DRS_FOGEND);
    return fog;
}

// The guard factors say how many half-viewports from the centre a vertex may lie: a width of 640
// gives 8192 / 320 = 25.6. They are never below 1, so the viewport itself is not cut, and an empty
// viewport avoids the division.
ViewportTransform::ViewportTransform(const D3DVIEWPORT9& vp)
    : x0(vp.X),
      y0(vp.Y),
      halfWidth(vp.Width / 2.0),
      halfHeight(vp.Height / 2.0),
      minZ(vp.MinZ),
      zScale(static_cast<double>(vp.MaxZ) - vp.MinZ),
      guardX(halfWidth > 0 ? std::max(1.0, kGuardBandPixels / halfWidth) : 1.0),
      guardY(halfHeight > 0 ? std::max(1.0, kGuardBandPixels / halfHeight) : 1.0) {}

// Needs a w above zero, which a clear kClipW bit ensures. Clip space's y points up and the
// screen's down, hence 1 - y. The attributes are copied undivided; triangle setup multiplies them
// by rhw.
ScreenVertex ViewportTransform::ToScreen(const ClipVertex& v, int attributeCount) const {
    const double rhw = 1.0 / v.w;
    ScreenVertex s;
    s.x = static_cast<float>(x0 + (1.0 + v.x * rhw) * halfWidth);
    s.y = static_cast<float>(y0 + (1.0 - v.y * rhw) * halfHeight);
    s.z = static_cast<float>(minZ + v.z * rhw * zScale);
    s.rhw = static_cast<float>(rhw);
    std::copy_n(v.attr, attributeCount, s.attr);
    return s;
}

// The inverse of ToScreen. The rhw must not be 0, which ProcessVertices sees to by raising it to
// kSmallestRhw. A depth range without extent cannot be inverted, so z becomes 0.
ClipVertex ViewportTransform::ToClip(const ScreenVertex& s, int attributeCount) const {
    const double w = 1.0 / s.rhw;
    ClipVertex v;
    v.x = static_cast<float>(((s.x - x0) / halfWidth - 1.0) * w);
    v.y = static_cast<float>((1.0 - (s.y - y0) / halfHeight) * w);
    v.z = static_cast<float>(zScale != 0 ? (s.z - minZ) / zScale * w : 0.0);
    v.w = static_cast<float>(w);
    std::copy_n(s.attr, attributeCount, v.attr);
    return v;
}

// Returns false, with `out` untouched, when the layout or the stream cannot supply the whole
// range. Single bad vertices do not fail the call: they are flagged in `invalid` and get no
// outcode, so that flag must be looked at first.
bool ProcessVertices(const PipelineState& state, const VertexLayout& layout, const ViewportTransform& viewport,
                     UINT first, UINT count, ProcessedVertices& out) {
    const StreamView& stream = state.stream0;
    if (!layout.valid || stream.data == nullptr || stream.stride < layout.size || count == 0) return false;
    // The last vertex needs only layout.size bytes, not a full stride: with offset 0, stride 32,
    // size 24, first 2 and count 3, the end is 4 * 32 + 24 = 152. The 64-bit sum cannot wrap round
    // for large first and count values, and count is known not to be 0 here.
    const std::uint64_t end = stream.offset + (static_cast<std::uint64_t>(first) + count - 1) * stream.stride +
                              layout.size;
    if (end > stream.size) return false;

    const VertexFog fog = VertexFogOf(state, layout);
    out.attributeCount = kColorAttributes + 2 * layout.texSets + (fog.on ? 1 : 0);
    out.clip.resize(count);
    out.screen.resize(count);
    out.outcode.resize(count);
    out.invalid.resize(count);

    // World and view are kept as a product of their own because fog needs the depth before
    // projection.
    const Matrix worldView = Multiply(FromD3D(state.world), FromD3D(state.view));
    const Matrix wvp = Multiply(worldView, FromD3D(state.projection));
    for (UINT i = 0; i < count; ++i) {
        const std::uint8_t* v = stream.data + stream.offset + static_cast<std::uint64_t>(first + i) * stream.stride;
        float attr[kMaxAttributes];
        if (layout.hasDiffuse) {
            DWORD c;
            std::memcpy(&c, v + layout.diffuseOffset, 4);
            UnpackColor(c, attr);
        } else {
            // Without a diffuse colour the vertex is opaque white, which leaves a texture
            // unchanged when modulated.
            UnpackColor(0xFFFFFFFFu, attr);
        }
        for (int t = 0; t < layout.texSets; ++t) {
            attr[kColorAttributes + 2 * t] = ReadFloat(v + layout.texOffset + 8 * t);
            attr[kColorAttributes + 2 * t + 1] = ReadFloat(v + layout.texOffset + 8 * t + 4);
        }
        // Mode 0 is set only for layouts with a specular colour, so the offset is valid here.
        if (fog.on && fog.mode == 0) {
            DWORD specular;
            std::memcpy(&specular, v + layout.specularOffset, 4);
            attr[fog.attribute] = static_cast<float>(specular >> 24) / 255.0f;
        } else if (fog.on) {
            // The eye-space depth: z after world and view.
            double eyeZ = worldView.m[3][2];
            // Adds x, y and z times column 2 to the translation, as the position's w is 1. Only
            // untransformed vertices get here, since VertexFogOf gives the others no formula.
            for (int k = 0; k < 3; ++k) eyeZ += ReadFloat(v + 4 * k) * worldView.m[k][2];
            // A linear ramp without width has an infinite slope: Direct3D
            // fogs such a vertex fully on either side of the distance.
            const bool noRamp = fog.mode == D3DFOG_LINEAR && fog.start == fog.end;
            attr[fog.attribute] =
                noRamp ? 0.0f : FogFactor(fog.mode, fog.density, fog.start, fog.end, static_cast<float>(eyeZ));
        }

        ClipVertex& c = out.clip[i];
        ScreenVertex& s = out.screen[i];
        if (layout.pretransformed) {
            s.x = ReadFloat(v);
            s.y = ReadFloat(v + 4);
            s.z = ReadFloat(v + 8);
            s.rhw = ReadFloat(v + 12);
            std::copy_n(attr, out.attributeCount, s.attr);
            // Tested before the rhw is raised, so that a negative or non-finite rhw is rejected
            // instead of being turned into the smallest one.
            out.invalid[i] = !(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) &&
                               std::isfinite(s.rhw) && s.rhw >= 0);
            if (out.invalid[i]) continue;
            s.rhw = std::max(s.rhw, kSmallestRhw);
            c = viewport.ToClip(s, out.attributeCount);
            // Far enough out, the clip coordinates overflow.
            out.invalid[i] = !(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w));
            if (out.invalid[i]) continue;
        } else {
            const double p[4] = {ReadFloat(v), ReadFloat(v + 4), ReadFloat(v + 8), 1.0};
            double r[4] = {0, 0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) r[j] += p[k] * wvp.m[k][j];
            c.x = static_cast<float>(r[0]);
            c.y = static_cast<float>(r[1]);
            c.z = static_cast<float>(r[2]);
            c.w = static_cast<float>(r[3]);
            std::copy_n(attr, out.attributeCount, c.attr);
            // The sums are doubles, but narrowing them to float can still overflow to infinity, so
            // the check is made on the stored values.
            out.invalid[i] = !(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w));
            if (out.invalid[i]) continue;
        }
        out.outcode[i] = Outcode(c, viewport, layout.pretransformed);
        // An untransformed vertex with an outcode gets no screen position here; its `screen` entry
        // must not be used, and what clipping makes of it has to go through ToScreen.
        if (!layout.pretransformed && out.outcode[i] == 0) s = viewport.ToScreen(c, out.attributeCount);
    }
    return true;
}

}  // namespace d3d9::ref
