/*
 * Uploads vertex streams into GL buffers and describes their format to one shared vertex array.
 * Bind takes the offsets from LayoutOf, refreshes the buffer kept under the stream's id when its
 * revision differs, then enables or disables each attribute to suit the format. On success it
 * leaves both the vertex array and the buffer bound. The frame number passed to Bind decides what
 * EvictUnusedSince deletes.
 */
#include "d3d9/hal/vertex_input.h"

#include "d3d9/hal/shader_source.h"

namespace d3d9::hal {

// Adds up the fields in their fixed memory order: XYZ with diffuse and one texture set puts
// diffuse at 12, texCoords at 16 and size at 24. The valid flag is set last, so the early returns
// report a format that can't be drawn.
VertexLayout LayoutOf(DWORD fvf) {
    VertexLayout layout;
    unsigned offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ: offset = 12; break;
        case D3DFVF_XYZRHW: offset = 16; layout.pretransformed = true; break;
        default: return layout;
    }
    // Normals are stepped over; no attribute reads them.
    if (fvf & D3DFVF_NORMAL) offset += 12;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = offset;
        offset += 4;
    }
    layout.texCoords = offset;
    layout.texCoordCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (layout.texCoordCount > D3D_TEXTURESTAGE_COUNT) return layout;
    layout.size = offset + 8 * layout.texCoordCount;
    layout.valid = true;
    return layout;
}

VertexInput::VertexInput(const GlFunctions& gl) : gl_(gl) { gl_.GenVertexArrays(1, &vertexArray_); }

VertexInput::~VertexInput() {
    for (const auto& [id, buffer] : buffers_) gl_.DeleteBuffers(1, &buffer.id);
    if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
}

bool VertexInput::Bind(const StreamView& stream, DWORD fvf, std::uint64_t frame) {
    const VertexLayout layout = LayoutOf(fvf);
    if (!layout.valid || !stream.data || stream.size == 0 || stream.stride < layout.size) return false;

    Buffer& buffer = buffers_[stream.id];
    const bool fresh = buffer.id == 0;
    if (fresh) gl_.GenBuffers(1, &buffer.id);
    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer.id);
    // The whole buffer is uploaded and stream.offset is applied in the attribute pointers, so a
    // changed offset alone needs no new upload.
    if (fresh || buffer.revision != stream.revision) {
        gl_.BufferData(GL_ARRAY_BUFFER, stream.size, stream.data, GL_STREAM_DRAW);
        buffer.revision = stream.revision;
    }
    buffer.lastUsed = frame;

    // With a buffer bound to GL_ARRAY_BUFFER, GL takes the pointer argument as a byte offset into
    // it.
    const auto at = [&](unsigned offset) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(stream.offset + offset));
    };
    const auto stride = static_cast<GLsizei>(stream.stride);
    gl_.EnableVertexAttribArray(kPositionAttribute);
    gl_.VertexAttribPointer(kPositionAttribute, layout.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
    if (fvf & D3DFVF_DIFFUSE) {
        // A D3DCOLOR is stored B, G, R, A in memory.
        gl_.EnableVertexAttribArray(kDiffuseAttribute);
        gl_.VertexAttribPointer(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(layout.diffuse));
    } else {
        // The vertex array is shared by all formats, so an attribute left enabled by an earlier
        // one would still be fetched.
        gl_.DisableVertexAttribArray(kDiffuseAttribute);
    }
    if (fvf & D3DFVF_SPECULAR) {
        gl_.EnableVertexAttribArray(kSpecularAttribute);
        gl_.VertexAttribPointer(kSpecularAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(layout.specular));
    } else {
        gl_.DisableVertexAttribArray(kSpecularAttribute);
    }
    for (unsigned set = 0; set < D3D_TEXTURESTAGE_COUNT; ++set) {
        if (set < layout.texCoordCount) {
            gl_.EnableVertexAttribArray(kFirstTexCoordAttribute + set);
            gl_.VertexAttribPointer(kFirstTexCoordAttribute + set, 2, GL_FLOAT, GL_FALSE, stride,
                                    at(layout.texCoords + 8 * set));
        } else {
            gl_.DisableVertexAttribArray(kFirstTexCoordAttribute + set);
        }
    }
    return true;
}

void VertexInput::EvictUnusedSince(std::uint64_t frame) {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.lastUsed < frame) {
            gl_.DeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace d3d9::hal
