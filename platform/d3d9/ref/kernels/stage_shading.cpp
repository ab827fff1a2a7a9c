/*
 * Runs a group of pixels through the texture stages in order, carrying one running colour from the
 * diffuse input to the output. Each stage samples its texture if it has one, then either takes
 * that sample whole or combines the diffuse, running, texture and factor colours. Colour and alpha
 * are worked out by separate operations, and either may leave its channels as they were.
 */
#include "d3d9/ref/kernels/stage_shading.h"

#include "d3d9/ref/kernels/texture_sampler.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

// Holds references only, so it is built anew for each stage and must not outlive that stage's
// locals.
struct ArgumentSources {
    const ColorLanes& diffuse;
    const ColorLanes& current;
    const ColorLanes& texture;
    const ColorLanes& factor;
};

[[gnu::always_inline]] inline ColorLanes Argument(DWORD arg, const ArgumentSources& src) {
    ColorLanes c;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: c = src.diffuse; break;
        case D3DTA_TEXTURE: c = src.texture; break;
        case D3DTA_TFACTOR: c = src.factor; break;
        default: c = src.current; break;
    }
    // Both modifiers may apply: an alpha of 0.25 then gives 0.75 in all four channels.
    if (arg & D3DTA_ALPHAREPLICATE) c = {c.a, c.a, c.a, c.a};
    if (arg & D3DTA_COMPLEMENT) c = {1.0f - c.b, 1.0f - c.g, 1.0f - c.r, 1.0f - c.a};
    return c;
}

[[gnu::always_inline]] inline ColorLanes Operate(const TextureStages::Operation& op, const ArgumentSources& src) {
    switch (op.op) {
        case D3DTOP_SELECTARG1: return Argument(op.arg1, src);
        case D3DTOP_SELECTARG2: return Argument(op.arg2, src);
        default: {  // D3DTOP_MODULATE
            const ColorLanes a = Argument(op.arg1, src), b = Argument(op.arg2, src);
            return {a.b * b.b, a.g * b.g, a.r * b.r, a.a * b.a};
        }
    }
}

}  // namespace

void ShadeStages(const TextureStages& stages, const StageInputs& in, ColorLanes& out) {
    const ColorLanes factor = Splat(stages.TextureFactor());
    ColorLanes current = in.diffuse;
    for (const TextureStages::Stage& stage : stages.Stages()) {
        // A stage that samples nothing reads opaque black, so modulating by it clears the colour
        // but keeps alpha.
        ColorLanes texture = SplatColor(0, 0, 0, 1);
        if (stage.samples) {
            if (stage.texCoordSet >= 0) {
                SampleTexture(stage.sampler, in.texCoords[stage.texCoordSet], in.active, texture);
            } else {
                // Without a coordinate set every lane reads (0, 0); zero derivatives make the
                // footprint empty, which magnifies unless the bias is positive.
                const FloatLanes zero = Splat(0.0f);
                SampleTexture(stage.sampler, TexCoordLanes{zero, zero, zero, zero, zero, zero}, in.active, texture);
            }
        }
        if (stage.takesTexture) {
            current = texture;
            continue;
        }
        // Blue, green and red take the colour operation; alpha the alpha operation.
        const ArgumentSources src{in.diffuse, current, texture, factor};
        // src refers to current, so results gather in a copy: both operations read the colour that
        // entered the stage.
        ColorLanes next = current;
        if (!stage.colorPasses) {
            const ColorLanes colour = Operate(stage.color, src);
            next.b = colour.b, next.g = colour.g, next.r = colour.r;
        }
        if (!stage.alphaPasses) next.a = Operate(stage.alpha, src).a;
        current = next;
    }
    out = current;
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
