// Linked GL programs, one per fixed-function key, made on first use.
#pragma once

#include <map>
#include <string>

#include "d3d9/hal/fixed_function_key.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

struct Program {
    GLuint id = 0;
    GLint transform = -1;
    GLint worldView = -1;
    GLint viewport = -1;
    GLint clipMap = -1;
    GLint textureFactor = -1;
    GLint alphaRef = -1;
    GLint fogColor = -1;
    GLint fogDensity = -1;
    GLint fogStart = -1;
    GLint fogEnd = -1;
};

class ProgramCache {
public:
    explicit ProgramCache(const GlFunctions& gl) : gl_(gl) {}
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program for the key; id 0 when it does not compile (then
    // LastError says why).
    const Program& Get(const FixedFunctionKey& key);
    const std::string& LastError() const { return lastError_; }
    // Drops the GL objects' names without deleting them: the context that
    // held them is gone.
    void Abandon() { programs_.clear(); }

private:
    Program Build(const FixedFunctionKey& key);
    GLuint Compile(GLenum type, const std::string& source);

    const GlFunctions& gl_;
    std::map<FixedFunctionKey, Program> programs_;
    std::string lastError_;
};

}  // namespace d3d9::hal
