/*
 * Fills the GL function pointers through SDL and keeps the process-wide record of the context that
 * GL objects check their handles against.
 */
#include "platform/render/Gl.h"

#include <SDL2/SDL.h>

namespace wl::gl {

#define WL_GL_DEFINE(type, name) type name = nullptr;
WL_GL_FUNCTIONS(WL_GL_DEFINE)
#undef WL_GL_DEFINE

namespace {
bool g_alive = false;
bool g_gles = false;
uint64_t g_generation = 0;
}  // namespace

std::string LoadFunctions()
{
#define WL_GL_LOAD(type, name)                                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                      \
    if (!name) return #name;
    WL_GL_FUNCTIONS(WL_GL_LOAD)
#undef WL_GL_LOAD
    return {};
}

bool ContextAlive() { return g_alive; }
uint64_t ContextGeneration() { return g_generation; }

void ContextCreated(bool gles)
{
    ++g_generation;
    g_alive = true;
    g_gles = gles;
}

void ContextDestroyed()
{
    g_alive = false;
    // Counting on here as well as at creation keeps old stamps from matching: 1 in the first
    // context, 2 once it is gone, 3 in the next.
    ++g_generation;
}

bool IsGles() { return g_gles; }

}  // namespace wl::gl
