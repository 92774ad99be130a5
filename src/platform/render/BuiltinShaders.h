#pragma once

namespace wl::shaders {

// Sources of the renderer's programs, in the GLSL ES 3.00 subset, without the
// version line (ShaderProgram adds it).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

}  // namespace wl::shaders
