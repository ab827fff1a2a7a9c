#include "d3d9/ref/clipper.h"

#include <utility>

namespace d3d9::ref {

namespace {

// Signed distance to a plane: inside where it is >= 0.
double Distance(const ClipVertex& v, int plane, const ViewportTransform& vp) {
    switch (plane) {
        case kClipLeft: return static_cast<double>(v.x) + vp.guardX * v.w;
        case kClipRight: return vp.guardX * v.w - v.x;
        case kClipBottom: return static_cast<double>(v.y) + vp.guardY * v.w;
        case kClipTop: return vp.guardY * v.w - v.y;
        case kClipNear: return v.z;
        case kClipFar: return static_cast<double>(v.w) - v.z;
        default: return static_cast<double>(v.w) - 1e-6;  // kClipW
    }
}

// The point where the edge from inside vertex a to outside vertex b meets the
// plane. Always computed from the inside end, so that two triangles sharing an
// edge get exactly the same point.
ClipVertex Intersect(const ClipVertex& a, double da, const ClipVertex& b, double db, int attributeCount) {
    const float t = static_cast<float>(da / (da - db));
    ClipVertex r;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.z = a.z + t * (b.z - a.z);
    r.w = a.w + t * (b.w - a.w);
    for (int i = 0; i < attributeCount; ++i) r.attr[i] = a.attr[i] + t * (b.attr[i] - a.attr[i]);
    return r;
}

}  // namespace

int ClipTriangle(const ClipVertex* const in[3], std::uint8_t planes, const ViewportTransform& viewport,
                 int attributeCount, ClipVertex out[kMaxClippedVertices]) {
    ClipVertex bufferA[kMaxClippedVertices], bufferB[kMaxClippedVertices];
    ClipVertex* src = bufferA;
    ClipVertex* dst = bufferB;
    int count = 3;
    for (int i = 0; i < 3; ++i) src[i] = *in[i];

    // The w plane first, so that the others never see a vertex at w <= 0.
    static constexpr int kOrder[] = {kClipW, kClipNear, kClipFar, kClipLeft, kClipRight, kClipBottom, kClipTop};
    for (int plane : kOrder) {
        if (!(planes & plane)) continue;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = src[i];
            const ClipVertex& b = src[(i + 1) % count];
            const double da = Distance(a, plane, viewport);
            const double db = Distance(b, plane, viewport);
            if (da >= 0) dst[n++] = a;
            if ((da >= 0) != (db >= 0)) {
                dst[n++] = da >= 0 ? Intersect(a, da, b, db, attributeCount) : Intersect(b, db, a, da, attributeCount);
            }
        }
        count = n;
        std::swap(src, dst);
        if (count < 3) return 0;
    }
    for (int i = 0; i < count; ++i) out[i] = src[i];
    return count;
}

}  // namespace d3d9::ref
