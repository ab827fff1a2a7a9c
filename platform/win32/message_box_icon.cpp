// The message box icons, drawn from simple shapes so that no icon theme is
// needed: a red disc with a cross (error), a yellow triangle with "!"
// (warning), a blue disc with "i" (information) or "?" (question). Each shape
// is a signed distance in the icon's unit square, turned into antialiased
// coverage per pixel.
#include <algorithm>
#include <cmath>

#include "win32/message_box_drawing.h"
#include "win32/win32.h"

namespace win32 {
namespace {

struct Point {
    float x, y;
};

constexpr float kPi = 3.14159265f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float DiscDistance(Point p, Point centre, float radius) { return Length(p.x - centre.x, p.y - centre.y) - radius; }

float StrokeDistance(Point p, Point a, Point b, float halfWidth) {
    float abX = b.x - a.x, abY = b.y - a.y;
    float t = ((p.x - a.x) * abX + (p.y - a.y) * abY) / (abX * abX + abY * abY);
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(p.x - a.x - t * abX, p.y - a.y - t * abY) - halfWidth;
}

// A triangle with its corners in clockwise order on screen (y down): inside
// is to the right of every edge.
float TriangleDistance(Point p, Point a, Point b, Point c) {
    float distance = -1e9f;
    const Point corners[] = {a, b, c, a};
    for (int i = 0; i < 3; ++i) {
        Point from = corners[i], to = corners[i + 1];
        float edgeX = to.x - from.x, edgeY = to.y - from.y;
        float length = Length(edgeX, edgeY);
        float outward = ((p.x - from.x) * edgeY - (p.y - from.y) * edgeX) / length;
        distance = std::max(distance, outward);
    }
    return distance;
}

// A stroke along the circle around `centre` from angle `from` to `to`
// (degrees, clockwise on screen, 0 pointing right).
float ArcDistance(Point p, Point centre, float radius, float from, float to, float halfWidth) {
    float angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0f / kPi;
    while (angle < from) angle += 360.0f;
    if (angle <= to) return std::fabs(Length(p.x - centre.x, p.y - centre.y) - radius) - halfWidth;
    auto end = [&](float degrees) {
        float radians = degrees * kPi / 180.0f;
        return Point{centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
    };
    Point start = end(from), finish = end(to);
    return std::min(DiscDistance(p, start, halfWidth), DiscDistance(p, finish, halfWidth));
}

// The icon's background shape and its mark, both in unit coordinates.
float BackgroundDistance(BoxIcon icon, Point p) {
    if (icon == BoxIcon::Warning) return TriangleDistance(p, {0.5f, 0.04f}, {0.97f, 0.92f}, {0.03f, 0.92f});
    return DiscDistance(p, {0.5f, 0.5f}, 0.47f);
}

float MarkDistance(BoxIcon icon, Point p) {
    switch (icon) {
    case BoxIcon::Error:
        return std::min(StrokeDistance(p, {0.32f, 0.32f}, {0.68f, 0.68f}, 0.055f),
                        StrokeDistance(p, {0.68f, 0.32f}, {0.32f, 0.68f}, 0.055f));
    case BoxIcon::Warning:
        return std::min(StrokeDistance(p, {0.5f, 0.36f}, {0.5f, 0.62f}, 0.05f), DiscDistance(p, {0.5f, 0.76f}, 0.06f));
    case BoxIcon::Information:
        return std::min(StrokeDistance(p, {0.5f, 0.44f}, {0.5f, 0.76f}, 0.055f),
                        DiscDistance(p, {0.5f, 0.27f}, 0.065f));
    case BoxIcon::Question: {
        Point hookEnd{0.5f + 0.14f * std::cos(kPi / 3), 0.39f + 0.14f * std::sin(kPi / 3)};
        float hook = ArcDistance(p, {0.5f, 0.39f}, 0.14f, 180.0f, 420.0f, 0.05f);
        float stem = StrokeDistance(p, hookEnd, {0.5f, 0.6f}, 0.05f);
        return std::min({hook, stem, DiscDistance(p, {0.5f, 0.76f}, 0.06f)});
    }
    case BoxIcon::None:
        break;
    }
    return 1e9f;
}

std::uint32_t BackgroundColour(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Error:
        return kErrorRed;
    case BoxIcon::Warning:
        return kWarningYellow;
    default:
        return kInformationBlue;
    }
}

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, float coverage) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        float a = static_cast<float>((under >> shift) & 0xFF), b = static_cast<float>((over >> shift) & 0xFF);
        result |= static_cast<std::uint32_t>(std::lround(a + (b - a) * coverage)) << shift;
    }
    return result;
}

// A distance in unit coordinates, scaled to pixels, as the part of the pixel
// that the shape covers.
float Coverage(float unitDistance, int size) {
    return std::clamp(0.5f - unitDistance * static_cast<float>(size), 0.0f, 1.0f);
}

}  // namespace

void DrawBoxIcon(BoxIcon icon, std::uint32_t* pixels, int pitch, int left, int top, int size) {
    if (icon == BoxIcon::None || size <= 0) return;
    std::uint32_t markColour = icon == BoxIcon::Warning ? kBoxText : kMarkWhite;
    for (int y = 0; y < size; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(top + y) * pitch + left;
        for (int x = 0; x < size; ++x) {
            Point p{(static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size)};
            float shape = Coverage(BackgroundDistance(icon, p), size);
            if (shape > 0.0f) row[x] = Blend(row[x], BackgroundColour(icon), shape);
            float mark = std::min(shape, Coverage(MarkDistance(icon, p), size));
            if (mark > 0.0f) row[x] = Blend(row[x], markColour, mark);
        }
    }
}

BoxIcon IconOfStyle(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
        return BoxIcon::Error;
    case MB_ICONQUESTION:
        return BoxIcon::Question;
    case MB_ICONWARNING:
        return BoxIcon::Warning;
    case MB_ICONINFORMATION:
        return BoxIcon::Information;
    default:
        return BoxIcon::None;
    }
}

}  // namespace win32
