/*
 * Turns a pair of GLSL sources into a linked program on demand and sends values to its uniforms.
 * Use is the way in: it builds when there is no program yet, then binds the result. The Set and
 * SetArray calls write to whichever program is bound, so Use must have returned true on this
 * object just before them. Their locations come from a cache that lasts as long as one build.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

#include <glm/gtc/type_ptr.hpp>

namespace wl {

using namespace gl;

ShaderProgram::ShaderProgram(std::string programName, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(programName)), vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource))
{
}

std::string ShaderProgram::Preamble(bool fragment)
{
    if (!IsGles()) return "#version 330 core\n";
    return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

namespace {
// On failure this fills error, deletes the shader object and returns 0; otherwise the caller owns
// the returned shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& error)
{
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool ShaderProgram::Build()
{
    // Locations belong to one linked program, and a rebuilt one may number its uniforms
    // differently.
    locations_.clear();
    GLuint vs = Compile(GL_VERTEX_SHADER, Preamble(false) + vertexSource_, error_);
    // Skipped after a vertex failure, so error_ keeps the vertex stage's message.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, Preamble(true) + fragmentSource_, error_) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = program_.Create();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion; it lives on until the program lets go of it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error_ = std::string("link: ") + log;
        program_.Release();
        return false;
    }
    return true;
}

bool ShaderProgram::Use()
{
    if (!ContextAlive()) return false;
    if (!program_.id()) {
        // A failed build isn't repeated in the same context generation, which keeps the error from
        // being logged every frame. A new generation gets a fresh try.
        if (failedGeneration_ == ContextGeneration()) return false;
        if (!Build()) {
            failedGeneration_ = ContextGeneration();
            Log::Error("Shader '" + name_ + "' failed: " + error_);
            return false;
        }
    }
    glUseProgram(program_.id());
    return true;
}

int ShaderProgram::Location(const char* uniform)
{
    auto it = locations_.find(std::string_view(uniform));
    if (it != locations_.end()) return it->second;
    const int loc = glGetUniformLocation(program_.id(), uniform);
    // A name GL doesn't know gives -1, which is cached as well; GL ignores values sent to location
    // -1.
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void ShaderProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void ShaderProgram::Set(const char* u, Vec2 v) { glUniform2f(Location(u), v.x, v.y); }
void ShaderProgram::Set(const char* u, Vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* u, Vec4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
// No transpose is needed, as glm already stores matrices column by column.
void ShaderProgram::Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::SetArray(const char* u, const Vec3* v, int count)
{
    // values[0] is touched only when there is something to send, so an empty array is fine.
    if (count > 0) glUniform3fv(Location(u), count, glm::value_ptr(v[0]));
}
void ShaderProgram::SetArray(const char* u, const Vec4* v, int count)
{
    if (count > 0) glUniform4fv(Location(u), count, glm::value_ptr(v[0]));
}

}  // namespace wl
