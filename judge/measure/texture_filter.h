// The texture filters the program's key F steps through, numbered as the
// program numbers them.
#pragma once

#include <array>

namespace judge {

enum class TextureFilter : int { Point = 0, Linear = 1, Anisotropic = 2 };

constexpr std::array<TextureFilter, 3> kTextureFilters{TextureFilter::Point, TextureFilter::Linear,
                                                       TextureFilter::Anisotropic};

constexpr const char* FilterName(TextureFilter filter) {
    switch (filter) {
    case TextureFilter::Point:
        return "point";
    case TextureFilter::Linear:
        return "linear";
    case TextureFilter::Anisotropic:
        return "anisotropic";
    }
    return "?";
}

}  // namespace judge
