/*
 * Assembles GLSL from fixed pieces that the key selects, so most choices are settled here and not
 * in the running shader. Both public functions need the same key: the vertex shader's outputs
 * (v_diffuse, v_texcoordN, v_fog) are declared under the same conditions as the fragment shader's
 * inputs. The helpers return text that names variables such as current, texelN, alpha8 and d,
 * which the calling function must have declared earlier in the shader. In the fragment shader the
 * colour passes through the stages, then the alpha test, then the fog.
 */
#include "d3d9/hal/shader_source.h"

#include "d3d9/hal/pipeline_state.h"

namespace d3d9::hal {

namespace {

std::string TexCoordName(unsigned set) { return "v_texcoord" + std::to_string(set); }

// The result is a vec4 expression to which ChannelValue appends a swizzle. Since texelN is
// declared only for sampled stages, a used argument may name the texture only where the key marks
// the stage as sampled.
std::string ArgumentValue(std::uint8_t argument, unsigned stage) {
    std::string value;
    switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: value = "diffuse"; break;
        case D3DTA_CURRENT: value = "current"; break;
        case D3DTA_TEXTURE: value = "texel" + std::to_string(stage); break;
        case D3DTA_TFACTOR: value = "u_textureFactor"; break;
        default: value = "current"; break;
    }
    // Replication comes before the complement, so both flags on the texture factor give (vec4(1.0)
    // - u_textureFactor.aaaa). The parentheses let a swizzle or a product follow.
    if (argument & D3DTA_ALPHAREPLICATE) value = value + ".aaaa";
    if (argument & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The value of one channel ("rgb" or "a") after the stage's operation.
std::string ChannelValue(StageOp op, std::uint8_t arg1, std::uint8_t arg2, unsigned stage, const char* channel) {
    const std::string swizzle = std::string(".") + channel;
    switch (op) {
        case StageOp::SelectArg1: return ArgumentValue(arg1, stage) + swizzle;
        case StageOp::SelectArg2: return ArgumentValue(arg2, stage) + swizzle;
        case StageOp::Modulate: return ArgumentValue(arg1, stage) + swizzle + " * " + ArgumentValue(arg2, stage) + swizzle;
        case StageOp::PassCurrent: break;
    }
    return "current" + swizzle;
}

// Gives the condition under which a pixel passes; the caller negates it to discard. Both sides are
// on the 0 to 255 scale.
const char* AlphaComparison(std::uint8_t func) {
    switch (func) {
        case D3DCMP_NEVER: return "false";
        case D3DCMP_LESS: return "alpha8 < u_alphaRef";
        case D3DCMP_EQUAL: return "alpha8 == u_alphaRef";
        case D3DCMP_LESSEQUAL: return "alpha8 <= u_alphaRef";
        case D3DCMP_GREATER: return "alpha8 > u_alphaRef";
        case D3DCMP_NOTEQUAL: return "alpha8 != u_alphaRef";
        case D3DCMP_GREATEREQUAL: return "alpha8 >= u_alphaRef";
        default: return "true";
    }
}

// `float fog` from the distance `d` by the fog mode's formula.
std::string FogFormula(std::uint8_t mode) {
    // The factor is the share of the pixel's own colour that stays: 1 is no fog, 0 is full fog. A
    // linear ramp from 10 to 50 gives (50 - 20) / 40 = 0.75 at distance 20. The value can leave 0
    // to 1, so callers clamp it.
    switch (mode) {
        case D3DFOG_EXP: return "    float fog = exp(-u_fogDensity * d);\n";
        case D3DFOG_EXP2: return "    float fog = exp(-(u_fogDensity * d) * (u_fogDensity * d));\n";
        default:
            // With start = end: no fog before that distance, full fog from it on.
            return "    float fog = u_fogEnd != u_fogStart ? (u_fogEnd - d) / (u_fogEnd - u_fogStart)\n"
                   "                                       : (d < u_fogEnd ? 1.0 : 0.0);\n";
    }
}

// kPixelCentreOffsetX and Y as GLSL writes them; both are exact in a float.
std::string PixelCentreOffsetText() {
    // Stops the build when the constants change but the text below does not; MapViewport uses the
    // constants, and both paths must shift positions alike. std::to_string would round 0.4921875
    // to 0.492188.
    static_assert(kPixelCentreOffsetX == 126.0 / 256.0 && kPixelCentreOffsetY == 127.0 / 256.0);
    return "vec2(126.0 / 256.0, 127.0 / 256.0)";
}

}  // namespace

std::string VertexShaderSource(const FixedFunctionKey& key) {
    std::string s = "#version 330 core\n";
    s += "layout(location = " + std::to_string(kPositionAttribute) + ") in vec4 a_position;\n";
    if (key.hasDiffuse) s += "layout(location = " + std::to_string(kDiffuseAttribute) + ") in vec4 a_diffuse;\n";
    for (unsigned set = 0; set < key.texCoordCount; ++set) {
        s += "layout(location = " + std::to_string(kFirstTexCoordAttribute + set) + ") in vec2 a_texcoord" +
             std::to_string(set) + ";\n";
    }
    if (key.specularFog) {
        s += "layout(location = " + std::to_string(kSpecularAttribute) + ") in vec4 a_specular;\n";
    }
    if (key.specularFog || key.vertexFogMode != 0) s += "out float v_fog;\n";
    if (key.vertexFogMode != 0) {
        s += "uniform mat4 u_worldView;\n"
             "uniform float u_fogDensity;\n"
             "uniform float u_fogStart;\n"
             "uniform float u_fogEnd;\n";
    }
    s += "uniform mat4 u_transform;\n"
         "uniform vec4 u_viewport;  // the GL viewport: x, y, width, height in pixels\n"
         "uniform vec4 u_clipMap;   // Direct3D clip x, y to GL's: scale x, y, then offsets (times w)\n"
         "out vec4 v_diffuse;\n";
    for (unsigned set = 0; set < key.texCoordCount; ++set) s += "out vec2 " + TexCoordName(set) + ";\n";
    s += "void main() {\n";
    // Pre-transformed positions are already in pixels, so this inverts the GL viewport mapping.
    // For a Direct3D viewport at 0, 640 wide, MapViewport gives x -1 and width 641 where the
    // driver allows it; position 0 then lands at window x 0.4921875, just short of the centre at
    // 0.5. Multiplying by w cancels GL's division but keeps interpolation perspective-correct.
    if (key.pretransformed) {
        // rhw 0 is infinite w, which drivers draw: the smallest rhw the
        // reference device tells apart from 0 keeps the division finite.
        s += "    float rhw = a_position.w >= 0.0 ? max(a_position.w, 1e-20) : a_position.w;\n"
             "    float w = 1.0 / rhw;\n"
             "    vec2 ndc = (a_position.xy + " + PixelCentreOffsetText() + " - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;\n"
             "    gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);\n";
    } else {
        // The offsets are multiplied by w so that they survive the perspective division as
        // constant shifts.
        s += "    vec4 clip = u_transform * vec4(a_position.xyz, 1.0);\n"
             "    gl_Position = vec4(clip.xy * u_clipMap.xy + clip.w * u_clipMap.zw, 2.0 * clip.z - clip.w, clip.w);\n";
    }
    s += key.hasDiffuse ? "    v_diffuse = a_diffuse;\n" : "    v_diffuse = vec4(1.0);\n";
    // When the key also has a vertex fog mode, the computed factor below overwrites this one.
    if (key.specularFog) s += "    v_fog = a_specular.a;\n";
    if (key.vertexFogMode != 0) {
        // The eye-space depth: z after world and view.
        s += "    float d = (u_worldView * vec4(a_position.xyz, 1.0)).z;\n";
        s += FogFormula(key.vertexFogMode);
        s += "    v_fog = clamp(fog, 0.0, 1.0);\n";
        // A linear ramp without width has an infinite slope: Direct3D fogs
        // such a vertex fully on either side of the distance.
        if (key.vertexFogMode == D3DFOG_LINEAR) s += "    if (u_fogEnd == u_fogStart) v_fog = 0.0;\n";
    }
    for (unsigned set = 0; set < key.texCoordCount; ++set) {
        s += "    " + TexCoordName(set) + " = a_texcoord" + std::to_string(set) + ";\n";
    }
    s += "}\n";
    return s;
}

std::string FragmentShaderSource(const FixedFunctionKey& key) {
    std::string s = "#version 330 core\n"
                    "in vec4 v_diffuse;\n";
    for (unsigned set = 0; set < key.texCoordCount; ++set) s += "in vec2 " + TexCoordName(set) + ";\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].sampled) s += "uniform sampler2D u_texture" + std::to_string(i) + ";\n";
    }
    if (key.specularFog || key.vertexFogMode != 0) s += "in float v_fog;\n";
    // These are declared even when the key leaves them unused. The fog uniforms that the vertex
    // shader also declares are the same uniforms in the linked program, so their types must agree.
    s += "uniform vec4 u_textureFactor;\n"
         "uniform float u_alphaRef;\n"
         "uniform vec4 u_fogColor;\n"
         "uniform float u_fogDensity;\n"
         "uniform float u_fogStart;\n"
         "uniform float u_fogEnd;\n"
         "layout(location = 0) out vec4 o_color;\n"
         "void main() {\n"
         "    vec4 diffuse = v_diffuse;\n"
         "    vec4 current = diffuse;\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        const std::string n = std::to_string(i);
        if (stage.sampled) {
            // A set named here must be below texCoordCount, or its input is undeclared.
            const std::string coord = stage.texCoordSet == kNoTexCoords ? "vec2(0.0)" : TexCoordName(stage.texCoordSet);
            s += "    vec4 texel" + n + " = texture(u_texture" + n + ", " + coord + ");\n";
        }
        // One assignment replaces all four channels, so the colour and alpha operations both read
        // the previous stage's result, even when a colour argument replicates alpha.
        s += "    current = vec4(" + ChannelValue(stage.colorOp, stage.colorArg1, stage.colorArg2, i, "rgb") + ", " +
             ChannelValue(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, i, "a") + ");\n";
    }
    if (key.alphaFunc != 0) {
        // Direct3D compares the alpha at 8 bits against the reference value.
        s += "    float alpha8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // An alpha of 0.5 becomes floor(128.0) = 128 and fails D3DCMP_GREATER against a reference
        // of 128.
        s += std::string("    if (!(") + AlphaComparison(key.alphaFunc) + ")) discard;\n";
    }
    // Table fog takes precedence: v_fog is then declared but not read.
    if (key.fogMode != 0) {
        // Table fog at this pixel's depth (affine projection) or its eye-space w, 1 / gl_FragCoord.w.
        s += key.fogFromDepth ? "    float d = clamp(gl_FragCoord.z, 0.0, 1.0);\n"
                              : "    float d = 1.0 / gl_FragCoord.w;\n";
        s += FogFormula(key.fogMode);
        s += "    current.rgb = mix(u_fogColor.rgb, current.rgb, clamp(fog, 0.0, 1.0));\n";
    } else if (key.specularFog || key.vertexFogMode != 0) {
        // The clamp matters for a factor taken from specular alpha, which the vertex shader passes
        // on as it is. Fog leaves the pixel's alpha unchanged.
        s += "    current.rgb = mix(u_fogColor.rgb, current.rgb, clamp(v_fog, 0.0, 1.0));\n";
    }
    s += "    o_color = current;\n"
         "}\n";
    return s;
}

}  // namespace d3d9::hal
