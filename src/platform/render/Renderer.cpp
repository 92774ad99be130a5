#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace wl {

using namespace gl;

namespace {

// GPU objects every scene's renderer shares; remade when the context changes.
struct GpuCache {
    ShaderProgram lit{"Standard", shaders::kLitVertex, shaders::kLitFragment};
    ShaderProgram unlit{"Unlit", shaders::kLitVertex, shaders::kUnlitFragment};
    ShaderProgram sky{"Sky", shaders::kSkyVertex, shaders::kSkyFragment};
    ShaderProgram depth{"ShadowDepth", shaders::kDepthVertex, shaders::kDepthFragment};
    std::shared_ptr<Texture> white = Texture::Solid({255, 255, 255, 255}, "White");
    std::shared_ptr<Texture> particle = ProceduralTextures::SoftSpot(64);
    std::shared_ptr<Texture> clouds = ProceduralTextures::Noise(128, Vec4(0.f, 0.f, 0.f, 1.f), Vec4(1.f), 4.f, 17);
    GlObject emptyVao{GlObject::Kind::VertexArray};
    GlObject shadowTexture{GlObject::Kind::Texture};
    GlObject shadowFbo{GlObject::Kind::Framebuffer};
    int shadowSize = 0;
    Mesh scratch;  // particles, rebuilt per draw

    GLuint EmptyVao()
    {
        if (!emptyVao.id()) emptyVao.Create();
        return emptyVao.id();
    }

    // A depth texture with comparison sampling, and a framebuffer drawing only depth.
    bool EnsureShadowMap(int size)
    {
        if (shadowTexture.id() && shadowFbo.id() && shadowSize == size) return true;
        GLuint tex = shadowTexture.Create();
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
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
};

GpuCache& Gpu() { return Engine::Current().Get<GpuCache>(); }

// Textures sampled this frame, for RenderStats::textureBytes.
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

// The six planes (xyz normal, w offset) of a view-projection's frustum.
std::array<Vec4, 6> FrustumPlanes(const Mat4& vp)
{
    auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& plane : p) plane /= glm::length(Vec3(plane));
    return p;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius)
{
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

Mat4 NormalMatrix(const Mat4& model) { return glm::transpose(glm::inverse(model)); }

}  // namespace

struct Renderer::Frame {
    Light* sun = nullptr;
    std::vector<Light*> points;
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleRenderer*> particles;
    std::vector<TrailRenderer*> trails;
    // Per camera:
    Mat4 shadowMatrix{1.f};
    bool shadowsOn = false;
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::Of(Scene& scene) { return scene.GetOrAddSystem<Renderer>(); }

int Renderer::AddOverlay(Overlay overlay)
{
    overlays_.push_back({nextOverlay_, std::move(overlay)});
    return nextOverlay_++;
}

void Renderer::RemoveOverlay(int handle)
{
    std::erase_if(overlays_, [&](const OverlayEntry& e) { return e.handle == handle; });
}

namespace {
struct RenderScale {
    float scale = 1.f;            // of the screen's size, 0.5..1
    bool finishEachPart = false;  // wait for the GPU after the cameras and after the overlays
};
RenderScale& ScaleNow() { return Engine::Current().Get<RenderScale>(); }

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

float Renderer::renderScale() { return ScaleNow().scale; }
void Renderer::SetRenderScale(float scale) { ScaleNow().scale = std::clamp(scale, 0.5f, 1.f); }
void Renderer::SetFinishEachPart(bool on) { ScaleNow().finishEachPart = on; }

void Renderer::Render(Scene& scene)
{
    stats_ = {};
    if (!ContextAlive()) return;
    const auto started = std::chrono::steady_clock::now();
    SampledTextures().clear();

    Frame frame;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->intensity <= 0.f) continue;
        if (l->type == LightType::Point)
            frame.points.push_back(l);
        else if (!frame.sun)
            frame.sun = l;
    }
    for (MeshRenderer* m : scene.FindObjectsOfType<MeshRenderer>())
        if (m->enabled() && m->mesh && m->material) frame.meshes.push_back(m);
    for (ParticleRenderer* p : scene.FindObjectsOfType<ParticleRenderer>()) {
        if (!p->enabled()) continue;
        p->Gather();
        if (!p->particles.empty()) frame.particles.push_back(p);
    }
    for (TrailRenderer* t : scene.FindObjectsOfType<TrailRenderer>())
        if (t->enabled() && t->material && !t->mesh()->indices.empty()) frame.trails.push_back(t);

    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (cameras.empty()) {
        glViewport(0, 0, Screen::width(), Screen::height());
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // At a render scale below 1 the screen's cameras draw into a smaller picture,
    // stretched over the screen afterwards.
    const float renderScale = ScaleNow().scale;
    const bool finish = ScaleNow().finishEachPart;
    const int scaledW = std::max(1, static_cast<int>(std::lround(Screen::width() * renderScale)));
    const int scaledH = std::max(1, static_cast<int>(std::lround(Screen::height() * renderScale)));
    const bool scaled = renderScale < 0.999f && !cameras.empty();
    if (scaled) {
        if (!scaled_) scaled_ = std::make_shared<RenderTexture>(scaledW, scaledH, "ScaledScreen");
        if (scaled_->width() != scaledW || scaled_->height() != scaledH) scaled_->Resize(scaledW, scaledH);
    }
    for (Camera* c : cameras) {
        const bool toScreen = !c->targetTexture;
        if (scaled && toScreen) c->targetTexture = scaled_;
        DrawCamera(*c, frame);
        if (scaled && toScreen) c->targetTexture = nullptr;
        ++stats_.cameras;
    }
    if (scaled && scaled_->framebuffer()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, scaledW, scaledH, 0, 0, Screen::width(), Screen::height(), GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    // RGBA8 with a third more for mipmaps; the shadow map's 32-bit depth.
    for (const Texture* t : SampledTextures())
        stats_.textureBytes += static_cast<int64_t>(t->width()) * t->height() * 4 * 4 / 3;
    stats_.textureBytes += static_cast<int64_t>(Gpu().shadowSize) * Gpu().shadowSize * 4;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (finish) glFinish();
    stats_.seconds3d = SecondsSince(started);
    const auto overlaysStarted = std::chrono::steady_clock::now();
    // Overlays may add or remove overlays; run over a copy.
    auto overlays = overlays_;
    for (auto& o : overlays) {
        try {
            o.draw(scene);
        } catch (const std::exception& e) {
            Log::Error(std::string("Overlay failed: ") + e.what());
        }
    }
    if (finish) glFinish();
    stats_.overlaySeconds = SecondsSince(overlaysStarted);
}

void Renderer::DrawCamera(Camera& camera, Frame& frame)
{
    GpuCache& gpu = Gpu();
    GLuint fbo = 0;
    if (camera.targetTexture) {
        fbo = camera.targetTexture->framebuffer();
        if (!fbo) return;
    }
    const Vec4 rect = camera.pixelRect();
    if (rect.z < 1.f || rect.w < 1.f) return;

    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 proj = camera.projectionMatrix();
    const Mat4 viewProj = proj * view;
    const auto planes = FrustumPlanes(viewProj);
    const Vec3 camPos = camera.transform().position();
    const Vec3 camFwd = camera.transform().forward();

    // The point lights of this picture: those whose reach is in view, nearest to the
    // camera first (the followed car's own lights always among them), at most
    // kMaxPointLights.
    struct PointPick {
        float distance;
        Light* light;
    };
    std::vector<PointPick> picks;
    for (Light* l : frame.points) {
        if (!camera.DrawsLayer(l->gameObject().layer)) continue;
        const Vec3 at = l->transform().position();
        if (!SphereVisible(planes, at, l->range)) continue;
        picks.push_back({glm::distance(at, camPos), l});
    }
    std::sort(picks.begin(), picks.end(), [](const PointPick& a, const PointPick& b) { return a.distance < b.distance; });
    if (picks.size() > static_cast<size_t>(kMaxPointLights)) picks.resize(kMaxPointLights);
    stats_.pointLights = static_cast<int>(picks.size());

    // Shadow pass: the sun's depth over a sphere around the nearer part of the view.
    frame.shadowsOn = false;
    Light* sun = frame.sun;
    if (sun && sun->shadows && sun->shadowStrength > 0.f &&
        gpu.EnsureShadowMap(std::clamp(sun->shadowResolution, 256, 4096)) && gpu.depth.Use()) {
        const float shadowFar = std::min(camera.farClipPlane, std::max(sun->shadowDistance, camera.nearClipPlane + 1.f));
        Mat4 sliceProj = camera.orthographic
                             ? glm::orthoLH_NO(-camera.orthographicSize * camera.aspect(),
                                               camera.orthographicSize * camera.aspect(), -camera.orthographicSize,
                                               camera.orthographicSize, camera.nearClipPlane, shadowFar)
                             : glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), camera.aspect(),
                                                     camera.nearClipPlane, shadowFar);
        const Mat4 invSlice = glm::inverse(sliceProj * view);
        std::array<Vec3, 8> corners;
        Vec3 centre(0.f);
        for (int i = 0; i < 8; ++i) {
            Vec4 c = invSlice * Vec4((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f);
            corners[i] = Vec3(c) / c.w;
            centre += corners[i] / 8.f;
        }
        float radius = 1.f;
        for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, centre));
        radius = std::ceil(radius);

        const Vec3 dir = sun->direction();
        const Vec3 up = std::fabs(dir.y) > 0.99f ? math::Forward : math::Up;
        const int size = gpu.shadowSize;
        // Snap the centre to whole shadow texels so the shadows don't crawl as the camera moves.
        Mat4 lightRot = glm::lookAtLH(Vec3(0.f), dir, up);
        Vec3 ls = Vec3(lightRot * Vec4(centre, 1.f));
        const float texel = 2.f * radius / static_cast<float>(size);
        ls.x = std::floor(ls.x / texel) * texel;
        ls.y = std::floor(ls.y / texel) * texel;
        centre = Vec3(glm::inverse(lightRot) * Vec4(ls, 1.f));
        const float back = radius + 150.f;
        const Mat4 lightView = glm::lookAtLH(centre - dir * back, centre, up);
        const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, back + radius + 10.f);
        const Mat4 lightVP = lightProj * lightView;
        const auto lightPlanes = FrustumPlanes(lightVP);

        glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo.id());
        glViewport(0, 0, size, size);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        gpu.depth.Set("uViewProj", lightVP);
        for (MeshRenderer* m : frame.meshes) {
            if (!m->castShadows || !camera.DrawsLayer(m->gameObject().layer) || m->material->transparent()) continue;
            const Bounds b = m->worldBounds();
            if (!SphereVisible(lightPlanes, b.center(), glm::length(b.size()) * 0.5f)) continue;
            if (!m->mesh->BindForDraw()) continue;
            gpu.depth.Set("uModel", m->transform().localToWorldMatrix());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m->mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats_.shadowCasters;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
        frame.shadowMatrix = bias * lightVP;
        frame.shadowsOn = true;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLint rx = static_cast<GLint>(rect.x), ry = static_cast<GLint>(rect.y);
    const GLsizei rw = static_cast<GLsizei>(rect.z), rh = static_cast<GLsizei>(rect.w);
    glViewport(rx, ry, rw, rh);
    glScissor(rx, ry, rw, rh);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    const RenderSettings& rs = settings;
    // Game time drives the waves and the clouds' drift (kept small for float precision).
    const float time = static_cast<float>(std::fmod(Time::time(), 3600.0));
    const Vec3 sunDir = sun ? sun->direction() : math::Normalized(Vec3(0.3f, -1.f, 0.4f));
    const Vec3 sunColor = sun ? sun->color * sun->intensity : Vec3(0.f);

    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        if (gpu.sky.Use()) {
            gpu.sky.Set("uInvViewProj", glm::inverse(viewProj));
            gpu.sky.Set("uSkyTop", rs.skyTopColor);
            gpu.sky.Set("uSkyHorizon", rs.skyHorizonColor);
            gpu.sky.Set("uSkyGround", rs.skyGroundColor);
            gpu.sky.Set("uSunDir", sunDir);
            gpu.sky.Set("uSunColor", sunColor);
            gpu.sky.Set("uSunDisc", rs.sunDisc && sun ? 1 : 0);
            gpu.sky.Set("uDiscSize", rs.sunDiscSize);
            gpu.sky.Set("uCloudCover", rs.cloudCover);
            gpu.sky.Set("uCloudColor", rs.cloudColor);
            gpu.sky.Set("uStars", rs.stars);
            gpu.sky.Set("uTime", time);
            gpu.sky.Set("uCloudTex", 2);
            BindTexture(2, gpu.clouds.get(), *gpu.white);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(gpu.EmptyVao());
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
        }
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Shadow map on unit 1 for the lit program.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTexture.id());

    ShaderProgram* current = nullptr;
    auto use = [&](ShaderType type) -> ShaderProgram* {
        ShaderProgram* p = type == ShaderType::Standard ? &gpu.lit : &gpu.unlit;
        if (p == current) return p;
        if (!p->Use()) return nullptr;
        current = p;
        p->Set("uViewProj", viewProj);
        p->Set("uCameraPos", camPos);
        p->Set("uMainTex", 0);
        p->Set("uFogColor", rs.fogColor);
        p->Set("uFogRange", Vec2(rs.fogStartDistance, rs.fogEndDistance));
        if (p == &gpu.lit) {
            p->Set("uShadowMap", 1);
            p->Set("uShadowMatrix", frame.shadowMatrix);
            p->Set("uShadowsOn", frame.shadowsOn ? 1 : 0);
            p->Set("uShadowStrength", sun ? sun->shadowStrength : 0.f);
            p->Set("uShadowBias", sun ? sun->shadowBias : 0.f);
            p->Set("uShadowTexel", Vec2(1.f / static_cast<float>(std::max(gpu.shadowSize, 1))));
            p->Set("uSunDir", sunDir);
            p->Set("uSunColor", sunColor);
            p->Set("uAmbientSky", rs.ambientSkyColor * rs.ambientIntensity);
            p->Set("uAmbientGround", rs.ambientGroundColor * rs.ambientIntensity);
            p->Set("uSkyTop", rs.skyTopColor);
            p->Set("uSkyHorizon", rs.skyHorizonColor);
            p->Set("uFogOn", rs.fog ? 1 : 0);
            p->Set("uTime", time);
            static const char* const kPos[kMaxPointLights] = {"uPointPosRange[0]", "uPointPosRange[1]", "uPointPosRange[2]",
                                                              "uPointPosRange[3]", "uPointPosRange[4]", "uPointPosRange[5]",
                                                              "uPointPosRange[6]", "uPointPosRange[7]"};
            static const char* const kColor[kMaxPointLights] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]",
                                                                "uPointColor[3]", "uPointColor[4]", "uPointColor[5]",
                                                                "uPointColor[6]", "uPointColor[7]"};
            p->Set("uPointCount", static_cast<int>(picks.size()));
            for (size_t i = 0; i < picks.size(); ++i) {
                const Light& l = *picks[i].light;
                p->Set(kPos[i], Vec4(l.transform().position(), std::max(l.range, 0.01f)));
                p->Set(kColor[i], l.color * l.intensity);
            }
        } else {
            p->Set("uShadowMatrix", Mat4(1.f));
        }
        return p;
    };

    auto applyMaterial = [&](ShaderProgram& p, const Material& mat) {
        p.Set("uColor", mat.color);
        p.Set("uEmission", Vec3(mat.GetColor("_EmissionColor")));
        p.Set("uMainTexST", Vec4(mat.mainTextureScale, mat.mainTextureOffset));
        if (&p == &gpu.lit) {
            p.Set("uGlossiness", mat.GetFloat("_Glossiness", 0.2f));
            p.Set("uWaves", mat.GetFloat("_Waves", 0.f));
        } else {
            const bool additive = mat.shader == ShaderType::Additive || mat.shader == ShaderType::Glow;
            p.Set("uFogMode", rs.fog ? (additive ? 2 : 1) : 0);
        }
        const char* slot = mat.shader == ShaderType::Glow ? "_ShadowTex" : "_MainTex";
        BindTexture(0, mat.GetTexture(slot).get(), *gpu.white);
        switch (mat.shader) {
        case ShaderType::Standard:
        case ShaderType::Unlit:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case ShaderType::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case ShaderType::Additive:
        case ShaderType::Glow:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        }
        if (mat.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    };

    auto drawMesh = [&](Mesh& mesh, const Material& mat, const Mat4& model, bool receiveShadows) {
        ShaderProgram* p = use(mat.shader);
        if (!p) return;
        applyMaterial(*p, mat);
        p->Set("uModel", model);
        p->Set("uNormalMatrix", NormalMatrix(model));
        if (p == &gpu.lit) p->Set("uReceiveShadows", receiveShadows ? 1 : 0);
        if (!mesh.BindForDraw()) return;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(mesh.triangleCount());
    };

    // Opaque meshes, grouped by program; then everything blended, far to near.
    struct Blended {
        float distance;
        MeshRenderer* mesh = nullptr;
        ParticleRenderer* particles = nullptr;
        TrailRenderer* trail = nullptr;
        int queue = 0;
    };
    std::vector<MeshRenderer*> opaque;
    std::vector<Blended> blended;
    for (MeshRenderer* m : frame.meshes) {
        if (!camera.DrawsLayer(m->gameObject().layer)) continue;
        const Bounds b = m->worldBounds();
        if (!SphereVisible(planes, b.center(), glm::length(b.size()) * 0.5f)) continue;
        if (m->material->transparent())
            blended.push_back({glm::dot(b.center() - camPos, camFwd), m, nullptr, nullptr, m->material->renderQueue});
        else
            opaque.push_back(m);
    }
    // Particle effects sharing a material are drawn together, where the nearest of
    // them sorts.
    std::unordered_map<const Material*, std::vector<ParticleRenderer*>> particleGroups;
    std::unordered_map<const Material*, size_t> groupEntry;
    for (ParticleRenderer* p : frame.particles) {
        if (!camera.DrawsLayer(p->gameObject().layer) || !p->material) continue;
        const float distance = glm::dot(p->transform().position() - camPos, camFwd);
        particleGroups[p->material.get()].push_back(p);
        auto [at, added] = groupEntry.try_emplace(p->material.get(), blended.size());
        if (added)
            blended.push_back({distance, nullptr, p, nullptr, p->material->renderQueue});
        else
            blended[at->second].distance = std::min(blended[at->second].distance, distance);
    }
    for (TrailRenderer* t : frame.trails)
        if (camera.DrawsLayer(t->gameObject().layer))
            blended.push_back({glm::dot(t->mesh()->bounds().center() - camPos, camFwd), nullptr, nullptr, t,
                               t->material->renderQueue - 1});  // ground marks go under other effects

    std::stable_sort(opaque.begin(), opaque.end(), [](MeshRenderer* a, MeshRenderer* b) {
        if (a->material->renderQueue != b->material->renderQueue)
            return a->material->renderQueue < b->material->renderQueue;
        return a->material->shader < b->material->shader;
    });
    for (MeshRenderer* m : opaque)
        drawMesh(*m->mesh, *m->material, m->transform().localToWorldMatrix(), m->receiveShadows);

    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    const Vec3 camRight = camera.transform().right();
    const Vec3 camUp = camera.transform().up();
    for (const Blended& item : blended) {
        if (item.mesh) {
            drawMesh(*item.mesh->mesh, *item.mesh->material, item.mesh->transform().localToWorldMatrix(), false);
        } else if (item.trail) {
            drawMesh(*item.trail->mesh(), *item.trail->material, Mat4(1.f), false);
        } else if (item.particles) {
            // Every particle effect with this material is drawn here, in one call:
            // one-shot bursts (sparks, smoke puffs, debris) share their prefab's material.
            Material& mat = *item.particles->material;
            std::vector<std::pair<float, const Billboard*>> order;
            std::vector<std::pair<const ParticleRenderer*, Mat4>> owners;
            std::vector<size_t> ownerOf;
            bool sort = false;
            for (ParticleRenderer* pr : particleGroups[&mat]) {
                const Mat4 toWorld = pr->worldSpace ? Mat4(1.f) : pr->transform().localToWorldMatrix();
                owners.push_back({pr, toWorld});
                sort = sort || pr->sortByDistance;
                for (const Billboard& b : pr->particles) {
                    const Vec3 w = Vec3(toWorld * Vec4(b.position, 1.f));
                    order.push_back({glm::dot(w - camPos, camFwd), &b});
                    ownerOf.push_back(owners.size() - 1);
                }
            }
            if (order.empty()) continue;
            std::vector<size_t> index(order.size());
            for (size_t i = 0; i < index.size(); ++i) index[i] = i;
            if (sort)
                std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return order[a].first > order[b].first; });
            Mesh& m = gpu.scratch;
            m.vertices.clear();
            m.indices.clear();
            for (size_t i : index) {
                const Billboard* b = order[i].second;
                const ParticleRenderer& pr = *owners[ownerOf[i]].first;
                const Mat4& toWorld = owners[ownerOf[i]].second;
                const Vec3 centre = Vec3(toWorld * Vec4(b->position, 1.f));
                const float h = b->size * 0.5f;
                Vec3 right = camRight, up = camUp;
                if (pr.renderMode == ParticleRenderMode::HorizontalBillboard) {
                    right = math::Right;
                    up = math::Forward;
                }
                if (b->rotation != 0.f) {
                    const float a = glm::radians(b->rotation), c = std::cos(a), s = std::sin(a);
                    const Vec3 r2 = right * c + up * s, u2 = up * c - right * s;
                    right = r2;
                    up = u2;
                }
                Vec3 halfRight = right * h, halfUp = up * h;
                if (pr.renderMode == ParticleRenderMode::StretchedBillboard) {
                    const Vec3 vel = Vec3(toWorld * Vec4(b->velocity, 0.f));
                    const float speed = glm::length(vel);
                    if (speed > 1e-4f) {
                        const Vec3 axis = vel / speed;
                        Vec3 side = math::Normalized(glm::cross(axis, centre - camPos));
                        if (glm::length(side) < 0.5f) side = camRight;
                        const float len = b->size * pr.lengthScale + speed * pr.velocityScale;
                        halfUp = axis * (len * 0.5f);
                        halfRight = side * h;
                    }
                }
                const uint32_t base = static_cast<uint32_t>(m.vertices.size());
                const Vec3 n = -camFwd;
                m.vertices.push_back({centre - halfRight - halfUp, n, Vec2(0, 0), b->color});
                m.vertices.push_back({centre - halfRight + halfUp, n, Vec2(0, 1), b->color});
                m.vertices.push_back({centre + halfRight + halfUp, n, Vec2(1, 1), b->color});
                m.vertices.push_back({centre + halfRight - halfUp, n, Vec2(1, 0), b->color});
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            m.MarkChanged();
            ShaderProgram* p = use(mat.shader == ShaderType::Standard ? ShaderType::Unlit : mat.shader);
            if (!p) continue;
            applyMaterial(*p, mat);
            if (!mat.HasTexture(mat.shader == ShaderType::Glow ? "_ShadowTex" : "_MainTex"))
                BindTexture(0, gpu.particle.get(), *gpu.white);
            glDisable(GL_CULL_FACE);
            if (!mat.transparent()) {
                // An opaque material on particles still blends by alpha.
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            p->Set("uModel", Mat4(1.f));
            p->Set("uNormalMatrix", Mat4(1.f));
            if (!m.BindForDraw()) continue;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(m.triangleCount());
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace wl
