// GLSL 3.30 text of the vertex and fragment shader that carry out one
// fixed-function key.
//
// Vertex positions become OpenGL clip coordinates laid out so that the back
// buffer's rows are stored top row first (GL row 0 is Direct3D row 0): y is
// negated, x and y move a little short of half a pixel so that Direct3D's
// pixel centres (on integer coordinates) fall just before GL's (on
// half-integers; see kPixelCentreOffsetX), and z from Direct3D's 0..w range
// is mapped onto GL's -w..w.
#pragma once

#include <string>

#include "d3d9/hal/fixed_function_key.h"

namespace d3d9::hal {

// Attribute locations shared by the shaders and the vertex input.
constexpr unsigned kPositionAttribute = 0;
constexpr unsigned kDiffuseAttribute = 1;
constexpr unsigned kFirstTexCoordAttribute = 2;
// The specular colour, read for its alpha: the fog factor of pre-transformed vertices.
constexpr unsigned kSpecularAttribute = kFirstTexCoordAttribute + D3D_TEXTURESTAGE_COUNT;
constexpr unsigned kAttributeCount = kSpecularAttribute + 1;

std::string VertexShaderSource(const FixedFunctionKey& key);
std::string FragmentShaderSource(const FixedFunctionKey& key);

}  // namespace d3d9::hal
