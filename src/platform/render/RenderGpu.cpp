// The GPU objects the renderer's passes share, and the frustum tests they cull with.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderPasses.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <cmath>
#include <cstdint>

namespace wl::render {

using namespace gl;

GpuCache::GpuCache() : depth("ShadowDepth", shaders::kDepthVertex, shaders::kDepthFragment) {}

namespace {

struct FeatureName {
    uint32_t bit;
    const char* define;
};

// The variant for `features`, its sources headed by their #defines.
ShaderProgram& Variant(std::map<uint32_t, std::unique_ptr<ShaderProgram>>& variants, uint32_t features,
                       const char* name, const char* vertex, const char* fragment,
                       std::initializer_list<FeatureName> names)
{
    // The whole bit set is the key. Sky bits reuse the values of lit and unlit ones (kStars and
    // kTextured are both 1), so each program family needs a map of its own.
    auto& slot = variants[features];
    if (!slot) {
        std::string defines, label = name;
        // Example: 0x321 holds a lamp count of 3 in bits 8 to 11 plus kTextured and kFog, so Lit
        // heads its sources with LAMPS 3, TEXTURED 1 and FOG 1. A count of zero leaves LAMPS
        // undefined.
        if (const uint32_t lamps = (features & feature::kLampBits) >> feature::kLampShift) {
            defines += "#define LAMPS " + std::to_string(lamps) + "\n";
            label += " LAMPS=" + std::to_string(lamps);
        }
        for (const FeatureName& f : names)
            if (features & f.bit) {
                defines += std::string("#define ") + f.define + " 1\n";
                label += std::string(" ") + f.define;
            }
        slot = std::make_unique<ShaderProgram>(label, defines + vertex, defines + fragment);
    }
    // The program sits behind a unique_ptr in the map, so this reference stays good while more
    // variants are added.
    return *slot;
}

}  // namespace

ShaderProgram& GpuCache::Lit(uint32_t features)
{
    using namespace feature;
    return Variant(lit_, features, "Standard", shaders::kLitVertex, shaders::kLitFragment,
                   {{kTextured, "TEXTURED"}, {kShadows, "SHADOWS"}, {kGloss, "GLOSS"},
                    {kWaves, "WAVES"}, {kFog, "FOG"}});
}

ShaderProgram& GpuCache::Unlit(uint32_t features)
{
    using namespace feature;
    return Variant(unlit_, features, "Unlit", shaders::kLitVertex, shaders::kUnlitFragment,
                   {{kTextured, "TEXTURED"}, {kFog, "FOG"}, {kFogFade, "FOG_FADE"}});
}

ShaderProgram& GpuCache::Sky(uint32_t features)
{
    using namespace feature;
    return Variant(sky_, features, "Sky", shaders::kSkyVertex, shaders::kSkyFragment,
                   {{kStars, "STARS"}, {kSunDisc, "SUN_DISC"}, {kClouds, "CLOUDS"}});
}

unsigned GpuCache::EmptyVao()
{
    // Id 0 means none has been made yet. Core-profile GL wants a vertex array bound even for a
    // draw that reads no attributes.
    if (!emptyVao.id()) emptyVao.Create();
    return emptyVao.id();
}

bool GpuCache::EnsureShadowMap(int size)
{
    // A failed attempt leaves the framebuffer's id at 0, so the next call tries again instead of
    // accepting the texture alone.
    if (shadowTexture.id() && shadowFbo.id() && shadowSize == size) return true;
    GLuint tex = shadowTexture.Create();
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of reference <= stored depth, and linear
    // filtering blends those outcomes rather than raw depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLuint fbo = shadowFbo.Create();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // With no colour attachment, the draw and read buffers must both be none, or some GL versions
    // call the framebuffer incomplete.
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

bool BindTexture(int unit, Texture* texture, Texture& fallback)
{
    // The unit is selected before any handle is asked for: a RenderTexture may create its storage
    // in nativeHandle and bind it to the active unit, which must not disturb another one.
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint id = texture ? texture->nativeHandle() : 0;
    Texture* used = texture;
    if (!id) {
        id = fallback.nativeHandle();
        used = &fallback;
    }
    SampledTextures().insert(used);
    glBindTexture(GL_TEXTURE_2D, id);
    return used == texture;
}

Planes FrustumPlanes(const Mat4& vp)
{
    // GLM stores columns, so a row takes one element from each. Clip space keeps -w <= x <= w,
    // hence row 3 + row 0 is the left plane and row 3 - row 0 the right; an identity matrix gives
    // x + 1 >= 0 and 1 - x >= 0.
    auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals turn dot + w into a distance in world units, which SphereVisible can compare
    // with a radius.
    for (Vec4& plane : p) plane /= glm::length(Vec3(plane));
    return p;
}

bool SphereVisible(const Planes& planes, Vec3 centre, float radius)
{
    // Normals point inwards, so a centre 2 outside a plane with radius 3 still counts as visible.
    // Near the frustum's corners a sphere wholly outside may pass too; that costs a draw but loses
    // nothing.
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

DrawnSections DrawSections(const Mesh& mesh, const Mat4& model, const Planes& planes, const FogCut* fog)
{
    DrawnSections drawn;
    const std::vector<MeshSection>& sections = mesh.sections();
    auto draw = [&](uint32_t first, uint32_t count) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++drawn.calls;
        drawn.triangles += count / 3;
    };
    if (sections.size() <= 1) {
        draw(0, static_cast<uint32_t>(mesh.indices.size()));
        return drawn;
    }
    // The longest of the model's axes scales the radius, so the sphere still covers a section
    // stretched unevenly: scales of 1, 2 and 3 give 3.
    const float scale = std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                                            glm::dot(Vec3(model[2]), Vec3(model[2]))}));
    // The fog test compares section centres with the eye directly, which only holds when model
    // space is world space.
    if (fog && model != Mat4(1.f)) fog = nullptr;
    uint32_t runStart = 0, runCount = 0;
    for (const MeshSection& s : sections) {
        if (fog && fog->Hides(s.centre, s.radius, s.top)) continue;
        if (!SphereVisible(planes, Vec3(model * Vec4(s.centre, 1.f)), s.radius * scale)) continue;
        // Sections starting at 0 (300 indices), 300 (150) and 600 (90) become two draws: 450
        // indices from 0, then 90 from 600. A culled section leaves a gap that ends the run in the
        // same way.
        if (runCount > 0 && runStart + runCount == s.firstIndex) {
            runCount += s.indexCount;
            continue;
        }
        if (runCount > 0) draw(runStart, runCount);
        runStart = s.firstIndex;
        runCount = s.indexCount;
    }
    // The last run has no following section to flush it.
    if (runCount > 0) draw(runStart, runCount);
    return drawn;
}

}  // namespace wl::render
