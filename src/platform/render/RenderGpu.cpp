// The GPU objects the renderer's passes share, and the frustum tests they cull with.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderPasses.h"

namespace wl::render {

using namespace gl;

GpuCache::GpuCache()
    : lit("Standard", shaders::kLitVertex, shaders::kLitFragment),
      unlit("Unlit", shaders::kLitVertex, shaders::kUnlitFragment),
      sky("Sky", shaders::kSkyVertex, shaders::kSkyFragment),
      depth("ShadowDepth", shaders::kDepthVertex, shaders::kDepthFragment)
{
}

unsigned GpuCache::EmptyVao()
{
    if (!emptyVao.id()) emptyVao.Create();
    return emptyVao.id();
}

bool GpuCache::EnsureShadowMap(int size)
{
    if (shadowTexture.id() && shadowFbo.id() && shadowSize == size) return true;
    GLuint tex = shadowTexture.Create();
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLuint fbo = shadowFbo.Create();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("Shadow map can't be made; shadows are off");
        shadowFbo.Release();
        return false;
    }
    shadowSize = size;
    return true;
}

GpuCache& Gpu() { return Engine::Current().Get<GpuCache>(); }

std::unordered_set<const Texture*>& SampledTextures()
{
    thread_local std::unordered_set<const Texture*> sampled;
    return sampled;
}

void BindTexture(int unit, Texture* texture, Texture& fallback)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint id = texture ? texture->nativeHandle() : 0;
    Texture* used = texture;
    if (!id) {
        id = fallback.nativeHandle();
        used = &fallback;
    }
    SampledTextures().insert(used);
    glBindTexture(GL_TEXTURE_2D, id);
}

Planes FrustumPlanes(const Mat4& vp)
{
    auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& plane : p) plane /= glm::length(Vec3(plane));
    return p;
}

bool SphereVisible(const Planes& planes, Vec3 centre, float radius)
{
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace wl::render
