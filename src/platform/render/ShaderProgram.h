#pragma once
#include "platform/core/Math.h"
#include "platform/render/GlObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wl {

// A linked GLSL program made from sources written in the GLSL ES 3.00 subset; the
// version line ("#version 330 core" on desktop GL, "#version 300 es" on GLES) is
// put in front when it is compiled. Uniform locations are looked up once by name.
class ShaderProgram {
public:
    ShaderProgram(std::string programName, std::string vertexSource, std::string fragmentSource);

    // Compiles in the current context when needed; false (logged once per
    // context) when the sources don't compile or link.
    bool Use();
    const std::string& lastError() const { return error_; }

    void Set(const char* uniform, int value);
    void Set(const char* uniform, float value);
    void Set(const char* uniform, Vec2 value);
    void Set(const char* uniform, Vec3 value);
    void Set(const char* uniform, Vec4 value);
    void Set(const char* uniform, const Mat4& value);
    // The first `count` elements of a uniform array (named by its first element, "uName[0]").
    void SetArray(const char* uniform, const Vec3* values, int count);
    void SetArray(const char* uniform, const Vec4* values, int count);

    // The version line and precision statements for the current context.
    static std::string Preamble(bool fragment);

private:
    bool Build();
    int Location(const char* uniform);

    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    GlObject program_{GlObject::Kind::Program};
    // Looked up by the caller's string without making a std::string of it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
    std::string error_;
    uint64_t failedGeneration_ = 0;
};

}  // namespace wl
