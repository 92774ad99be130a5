/*
 * Makes, hands out and deletes a single GL name. Each name is stamped with the context generation
 * when it is adopted, and later use compares that stamp with the current one. On a mismatch the
 * name is just zeroed, since the context that made it took the object with it.
 */
#include "platform/render/GlObject.h"

#include "platform/render/Gl.h"

namespace wl {

using namespace gl;

uint32_t GlObject::id()
{
    // The same number may already name a different object in the new context, so it can't be
    // handed out.
    if (id_ && (!ContextAlive() || generation_ != ContextGeneration())) id_ = 0;
    return id_;
}

uint32_t GlObject::Create()
{
    Release();
    if (!ContextAlive()) return 0;
    GLuint name = 0;
    switch (kind_) {
    case Kind::Texture: glGenTextures(1, &name); break;
    case Kind::Buffer: glGenBuffers(1, &name); break;
    case Kind::VertexArray: glGenVertexArrays(1, &name); break;
    case Kind::Framebuffer: glGenFramebuffers(1, &name); break;
    case Kind::Renderbuffer: glGenRenderbuffers(1, &name); break;
    case Kind::Program: name = glCreateProgram(); break;
    }
    // Going through Adopt stamps the name with the current generation, which id() and Release()
    // depend on.
    Adopt(name);
    return id_;
}

void GlObject::Adopt(uint32_t name)
{
    Release();
    id_ = name;
    generation_ = ContextGeneration();
}

void GlObject::Release()
{
    if (!id_) return;
    if (ContextAlive() && generation_ == ContextGeneration()) {
        GLuint name = id_;
        switch (kind_) {
        case Kind::Texture: glDeleteTextures(1, &name); break;
        case Kind::Buffer: glDeleteBuffers(1, &name); break;
        case Kind::VertexArray: glDeleteVertexArrays(1, &name); break;
        case Kind::Framebuffer: glDeleteFramebuffers(1, &name); break;
        case Kind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case Kind::Program: glDeleteProgram(name); break;
        }
    }
    id_ = 0;
}

}  // namespace wl
