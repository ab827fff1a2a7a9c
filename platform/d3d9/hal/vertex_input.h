// Vertex data of stream 0 in GL buffers, one per vertex buffer, uploaded again
// whenever its revision changes, and the attribute layout of its vertex format.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

// Byte offsets of the attributes inside one vertex of a flexible vertex format.
struct VertexLayout {
    bool valid = false;         // a position type this device draws
    bool pretransformed = false;
    unsigned size = 0;          // bytes the format needs per vertex
    unsigned diffuse = 0;       // offset, when the format has D3DFVF_DIFFUSE
    unsigned specular = 0;      // offset, when the format has D3DFVF_SPECULAR
    unsigned texCoords = 0;     // offset of set 0; each set is two floats
    unsigned texCoordCount = 0;
};

VertexLayout LayoutOf(DWORD fvf);

class VertexInput {
public:
    explicit VertexInput(const GlFunctions& gl);
    ~VertexInput();
    VertexInput(const VertexInput&) = delete;
    VertexInput& operator=(const VertexInput&) = delete;

    // Binds the stream's data and points the attributes at it. False when the
    // format or the stream cannot be drawn.
    bool Bind(const StreamView& stream, DWORD fvf, std::uint64_t frame);
    // Deletes the buffers not used since the given frame: vertex buffers are
    // made and dropped every frame (the overlay's), and their GL copies must
    // not pile up.
    void EvictUnusedSince(std::uint64_t frame);
    void Abandon() {
        buffers_.clear();
        vertexArray_ = 0;
    }

private:
    struct Buffer {
        GLuint id = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };

    const GlFunctions& gl_;
    GLuint vertexArray_ = 0;
    std::unordered_map<std::uint64_t, Buffer> buffers_;
};

}  // namespace d3d9::hal
