// GL copies of the runtime's textures, one per texture object, uploaded again
// whenever its revision changes. Each keeps its Direct3D memory format: the
// GL upload reads the texels as they lie in memory.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

// How texels of a Direct3D format are handed to GL.
struct TextureFormat {
    bool valid = false;
    GLint internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    unsigned bytesPerTexel = 0;
    bool opaque = false;  // alpha reads as 1 (X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5)
};

TextureFormat GlFormatOf(D3DFORMAT format);

class TextureCache {
public:
    explicit TextureCache(const GlFunctions& gl) : gl_(gl) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture holding the view's current contents; 0 when its format
    // cannot be uploaded.
    GLuint Get(const TextureView& view, std::uint64_t frame);
    void EvictUnusedSince(std::uint64_t frame);
    void Abandon() { textures_.clear(); }

private:
    struct Texture {
        GLuint id = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };
    void Upload(const TextureView& view, const TextureFormat& format);

    const GlFunctions& gl_;
    std::unordered_map<std::uint64_t, Texture> textures_;
};

}  // namespace d3d9::hal
