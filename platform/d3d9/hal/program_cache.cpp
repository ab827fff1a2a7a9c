/*
 * Compiles and links a GL program the first time a fixed-function key is asked for, then serves it
 * from a map. Get calls Build, which has the two shader texts compiled, links them and looks up
 * the uniform locations. A failure at any step yields a Program with id 0 and leaves the driver's
 * log in lastError_. The destructor deletes GL objects, so it needs their context to be current
 * unless Abandon has emptied the map.
 */
#include "d3d9/hal/program_cache.h"

#include "d3d9/hal/shader_source.h"

namespace d3d9::hal {

ProgramCache::~ProgramCache() {
    for (const auto& [key, program] : programs_) {
        if (program.id) gl_.DeleteProgram(program.id);
    }
}

const Program& ProgramCache::Get(const FixedFunctionKey& key) {
    auto found = programs_.find(key);
    // A failed build is stored as well, so a bad key is not compiled again for each draw. Map
    // nodes do not move, so a returned reference survives later insertions.
    if (found == programs_.end()) found = programs_.emplace(key, Build(key)).first;
    return found->second;
}

GLuint ProgramCache::Compile(GLenum type, const std::string& source) {
    const GLuint shader = gl_.CreateShader(type);
    const char* text = source.c_str();
    gl_.ShaderSource(shader, 1, &text, nullptr);
    gl_.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    char log[1024] = {};
    gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    lastError_ = std::string(log) + "\n" + source;
    gl_.DeleteShader(shader);
    return 0;
}

Program ProgramCache::Build(const FixedFunctionKey& key) {
    Program program;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShaderSource(key));
    // Id 0 marks a failed compile; the fragment shader is then not tried, which keeps the vertex
    // shader's message in lastError_.
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key)) : 0;
    if (!fragment) {
        if (vertex) gl_.DeleteShader(vertex);
        return program;
    }
    const GLuint id = gl_.CreateProgram();
    gl_.AttachShader(id, vertex);
    gl_.AttachShader(id, fragment);
    gl_.LinkProgram(id);
    // GL keeps an attached shader until its program is deleted, so the names can be given up here
    // whether or not the link succeeded.
    gl_.DeleteShader(vertex);
    gl_.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl_.GetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(id, sizeof log, nullptr, log);
        lastError_ = log;
        gl_.DeleteProgram(id);
        return program;
    }

    program.id = id;
    program.transform = gl_.GetUniformLocation(id, "u_transform");
    program.worldView = gl_.GetUniformLocation(id, "u_worldView");
    program.viewport = gl_.GetUniformLocation(id, "u_viewport");
    program.clipMap = gl_.GetUniformLocation(id, "u_clipMap");
    program.textureFactor = gl_.GetUniformLocation(id, "u_textureFactor");
    program.alphaRef = gl_.GetUniformLocation(id, "u_alphaRef");
    program.fogColor = gl_.GetUniformLocation(id, "u_fogColor");
    program.fogDensity = gl_.GetUniformLocation(id, "u_fogDensity");
    program.fogStart = gl_.GetUniformLocation(id, "u_fogStart");
    program.fogEnd = gl_.GetUniformLocation(id, "u_fogEnd");
    // Stage i samples texture unit i for the program's whole life.
    gl_.UseProgram(id);
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const std::string name = "u_texture" + std::to_string(i);
        const GLint location = gl_.GetUniformLocation(id, name.c_str());
        // A location is -1 for a stage that samples no texture, since its sampler is not declared.
        if (location >= 0) gl_.Uniform1i(location, static_cast<GLint>(i));
    }
    return program;
}

}  // namespace d3d9::hal
