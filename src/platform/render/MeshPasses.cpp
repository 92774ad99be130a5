// One camera's picture after its lights: the clear and the sky, the opaque meshes,
// then what blends (transparent meshes, trails, particle effects).
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

namespace wl::render {

using namespace gl;

namespace {

// Normals need the inverse transpose to stay at right angles to a surface under uneven scale: a
// scale of (2, 1, 1) becomes (0.5, 1, 1) here.
Mat4 NormalMatrix(const Mat4& model) { return glm::transpose(glm::inverse(model)); }

// With no sun, a fixed downward direction still gives the programs a usable unit vector, while
// SunColor sends black.
Vec3 SunDirection(const Light* sun) { return sun ? sun->direction() : math::Normalized(Vec3(0.3f, -1.f, 0.4f)); }
Vec3 SunColor(const Light* sun) { return sun ? sun->color * sun->intensity : Vec3(0.f); }

}  // namespace

// Prepares the camera's rectangle of the target. The state set here matters to glClear itself: it
// obeys the scissor box and the write masks but ignores the viewport. Without the scissor one
// camera would wipe another's part of the picture, and with depth writes still off from an earlier
// sky or blended draw the old depth would survive.
void ClearPicture(const View& view)
{
    const Camera& camera = view.camera;
    const Vec4 rect = camera.pixelRect();
    const GLint rx = static_cast<GLint>(rect.x), ry = static_cast<GLint>(rect.y);
    const GLsizei rw = static_cast<GLsizei>(rect.z), rh = static_cast<GLsizei>(rect.w);
    glViewport(rx, ry, rw, rh);
    glScissor(rx, ry, rw, rh);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Skybox clears depth alone, because DrawSky later fills the colour wherever depth is still at
    // the far plane.
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing: break;
    }
}

// Belongs after the opaque meshes, whose depth then rejects the covered sky pixels. It leaves
// depth writes and culling off, so later draws have to set both again, as UseFor does for each
// material.
void DrawSky(const View& view, const RenderSettings& rs, const Light* sun, RenderStats& stats)
{
    GpuCache& gpu = Gpu();
    uint32_t features = 0;
    if (rs.stars > 0.f) features |= feature::kStars;
    // The disc needs a real light: the fallback direction of SunDirection alone doesn't bring it
    // up.
    if (rs.sunDisc && sun) features |= feature::kSunDisc;
    if (rs.cloudCover > 0.f) features |= feature::kClouds;
    ShaderProgram& sky = gpu.Sky(features);
    if (!sky.Use()) return;
    sky.Set("uInvViewProj", glm::inverse(view.viewProj));
    sky.Set("uCameraPos", view.position);
    sky.Set("uViewForward", view.forward);
    sky.Set("uOrthographic", view.camera.orthographic ? 1.f : 0.f);
    sky.Set("uSkyTop", rs.skyTopColor);
    sky.Set("uSkyHorizon", rs.skyHorizonColor);
    sky.Set("uSkyGround", rs.skyGroundColor);
    sky.Set("uSunDir", SunDirection(sun));
    sky.Set("uSunColor", SunColor(sun));
    sky.Set("uDiscSize", rs.sunDiscSize);
    sky.Set("uCloudCover", rs.cloudCover);
    sky.Set("uCloudColor", rs.cloudColor);
    sky.Set("uStars", rs.stars);
    sky.Set("uTime", view.time);
    sky.Set("uCloudTex", 2);
    BindTexture(2, gpu.clouds.get(), *gpu.white);
    // At the far plane, where nothing was drawn: the rasteriser tests depth before
    // shading, so only the sky that shows costs its shader.
    glEnable(GL_DEPTH_TEST);
    // LEQUAL rather than LESS, since the sky lies at the same depth as a cleared pixel and would
    // otherwise fail against it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Core OpenGL refuses to draw without a vertex array bound, even for three vertices that read
    // no attributes.
    glBindVertexArray(gpu.EmptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// ---- Meshes --------------------------------------------------------------------

MeshDrawer::MeshDrawer(const View& view, const RenderSettings& settings, const Light* sun, RenderStats& stats)
    : gpu_(Gpu()), view_(view), settings_(settings), sun_(sun), stats_(stats)
{
    // A lamp's place in lamps_ is its bit in the lamp masks and SetLamps copies into arrays of
    // Renderer::kMaxPointLights, so the view must not list more lights than that. The range is
    // kept at 0.01 or more, so it is never zero or negative.
    for (const Light* l : view.pointLights)
        lamps_.push_back({l->transform().position(), std::max(l->range, 0.01f), l->color * l->intensity});
    // While fog is off fog_ stays empty, which also switches off the culling by fog in Draw and
    // FogHides.
    if (settings.fog) fog_ = FogCut{view.position, settings.fogEndDistance};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Matches the clockwise front faces of Mesh; the other winding would cull the outside of each
    // closed mesh.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Shadow map on unit 1 for the lit programs.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_.shadowTexture.id());
}

// Picks the smallest set of shader features that this mesh needs, treating its bounds as a sphere
// of half their diagonal. With a centre 50 m away, a half diagonal of 10 m and fog starting at 55
// m, 60 > 55 turns fog on. A null reach means the extent is unknown, so the distance tests count
// as passed.
uint32_t MeshDrawer::FeaturesFor(const Material& mat, bool lit, bool textured, const Bounds* reach,
                                 bool receiveShadows, uint32_t lampMask) const
{
    uint32_t features = textured ? feature::kTextured : 0u;
    // Fog where the mesh reaches past where the fog starts (all of it when unknown).
    const bool fogged = settings_.fog && (!reach || glm::distance(reach->center(), view_.position) +
                                                            glm::length(reach->size()) * 0.5f >
                                                        settings_.fogStartDistance);
    if (!lit) {
        // These two add to what is behind them, so mixing them toward the fog colour would
        // brighten the fog; they take a separate feature bit.
        const bool additive = mat.shader == ShaderType::Additive || mat.shader == ShaderType::Glow;
        if (fogged) features |= additive ? feature::kFogFade : feature::kFog;
        return features;
    }
    if (fogged) features |= feature::kFog;
    // Shadows where the mesh meets the sphere the shadow map covers.
    if (view_.shadowsOn && receiveShadows &&
        (!reach || glm::distance(reach->center(), view_.shadowCentre) < glm::length(reach->size()) * 0.5f + view_.shadowRadius))
        features |= feature::kShadows;
    // Just the number of lamps is part of the variant: masks 0011 and 1010 both give 2 and share a
    // program, and SetLamps then supplies which two.
    features |= static_cast<uint32_t>(std::popcount(lampMask)) << feature::kLampShift;
    if (mat.GetFloat("_Glossiness", 0.2f) > 0.f) features |= feature::kGloss;
    if (mat.GetFloat("_Waves", 0.f) > 0.f) features |= feature::kWaves;
    return features;
}

// Makes the program current and returns it, or null when it can't be used. Skipping the bind when
// p is current_ relies on no other code switching programs between this drawer's draws. The first
// use in a picture also sends the uniforms that stay the same for all its meshes.
ShaderProgram* MeshDrawer::Use(bool lit, uint32_t features)
{
    ShaderProgram* p = lit ? &gpu_.Lit(features) : &gpu_.Unlit(features);
    if (p == current_) return p;
    if (!p->Use()) return nullptr;
    current_ = p;
    // A program keeps its uniforms: the picture's are set once per picture.
    if (!primed_.insert(p).second) return p;
    const RenderSettings& rs = settings_;
    p->Set("uViewProj", view_.viewProj);
    p->Set("uCameraPos", view_.position);
    p->Set("uMainTex", 0);
    p->Set("uFogColor", rs.fogColor);
    p->Set("uFogRange", Vec2(rs.fogStartDistance, rs.fogEndDistance));
    if (!lit) {
        p->Set("uShadowMatrix", Mat4(1.f));
        return p;
    }
    p->Set("uShadowMap", 1);
    p->Set("uShadowMatrix", view_.shadowMatrix);
    p->Set("uShadowStrength", sun_ ? sun_->shadowStrength : 0.f);
    p->Set("uShadowBias", sun_ ? sun_->shadowBias : 0.f);
    // The size of one shadow map texel in texture coordinates, 1/1024 for a 1024 map. The max
    // avoids dividing by zero while the map has no size.
    p->Set("uShadowTexel", Vec2(1.f / static_cast<float>(std::max(gpu_.shadowSize, 1))));
    p->Set("uSunDir", SunDirection(sun_));
    p->Set("uSunColor", SunColor(sun_));
    p->Set("uAmbientSky", rs.ambientSkyColor * rs.ambientIntensity);
    p->Set("uAmbientGround", rs.ambientGroundColor * rs.ambientIntensity);
    p->Set("uSkyTop", rs.skyTopColor);
    p->Set("uSkyHorizon", rs.skyHorizonColor);
    p->Set("uTime", view_.time);
    // A mask only 32 lamps could produce, standing for "nothing sent yet", so the first SetLamps
    // uploads even when its mask is 0.
    lampMasks_[p] = ~0u;
    return p;
}

// Sphere against sphere: a mesh 12 m from a lamp, with a half diagonal of 3 m and a lamp range of
// 10 m, is reached since 12 < 13. With no reach given, each lamp counts.
uint32_t MeshDrawer::LampsReaching(const Bounds* reach) const
{
    uint32_t mask = 0;
    for (size_t i = 0; i < lamps_.size(); ++i) {
        const Lamp& lamp = lamps_[i];
        if (!reach || glm::distance(reach->center(), lamp.position) < glm::length(reach->size()) * 0.5f + lamp.range)
            mask |= 1u << i;
    }
    return mask;
}

// Sends the chosen lamps only when they differ from the last ones this program got. They are
// packed without gaps, so mask 101 puts lamps 0 and 2 in slots 0 and 1, matching the count
// FeaturesFor built into the program.
void MeshDrawer::SetLamps(ShaderProgram& p, uint32_t mask)
{
    uint32_t& current = lampMasks_[&p];
    if (mask == current) return;
    current = mask;
    std::array<Vec4, Renderer::kMaxPointLights> posRange;
    std::array<Vec3, Renderer::kMaxPointLights> colors;
    int count = 0;
    for (size_t i = 0; i < lamps_.size(); ++i)
        if (mask & (1u << i)) {
            posRange[count] = Vec4(lamps_[i].position, lamps_[i].range);
            colors[count] = lamps_[i].color;
            ++count;
        }
    p.SetArray("uPointPosRange[0]", posRange.data(), count);
    p.SetArray("uPointColor[0]", colors.data(), count);
}

// A sort key that predicts the program UseFor will choose: the feature bits moved up by one, with
// lit in the lowest bit, so features 5 on a lit material give 11. Keep its slot, lamps and
// features in step with UseFor; if they drift apart the picture stays right but the sort no longer
// groups by program.
uint32_t MeshDrawer::VariantFor(const Material& mat, const Bounds* reach, bool receiveShadows) const
{
    const bool lit = mat.shader == ShaderType::Standard;
    const char* slot = mat.shader == ShaderType::Glow ? "_ShadowTex" : "_MainTex";
    const uint32_t features = FeaturesFor(mat, lit, mat.HasTexture(slot), reach, receiveShadows, lit ? LampsReaching(reach) : 0u);
    return (features << 1) | (lit ? 1u : 0u);
}

// Two shader types meet here: `shader` chooses the lit or unlit program, while mat.shader chooses
// the texture slot and blending. They differ for particles with a Standard material, which are
// drawn unlit.
ShaderProgram* MeshDrawer::UseFor(const Material& mat, ShaderType shader, const Bounds* reach, bool receiveShadows,
                                  Texture* fallbackTexture)
{
    const bool lit = shader == ShaderType::Standard;
    const char* slot = mat.shader == ShaderType::Glow ? "_ShadowTex" : "_MainTex";
    Texture* texture = mat.GetTexture(slot).get();
    // Done before the features are worked out, so a fallback also turns on kTextured.
    if (!texture) texture = fallbackTexture;
    const uint32_t lamps = lit ? LampsReaching(reach) : 0u;
    ShaderProgram* p = Use(lit, FeaturesFor(mat, lit, texture != nullptr, reach, receiveShadows, lamps));
    if (!p) return nullptr;
    // Has to follow Use, which creates this program's entry in lampMasks_ on first use.
    if (lit) SetLamps(*p, lamps);
    // Sent for each draw, because materials with the same features share one program and would
    // otherwise inherit each other's values.
    p->Set("uColor", mat.color);
    p->Set("uEmission", Vec3(mat.GetColor("_EmissionColor")));
    p->Set("uMainTexST", Vec4(mat.mainTextureScale, mat.mainTextureOffset));
    if (lit) {
        p->Set("uGlossiness", mat.GetFloat("_Glossiness", 0.2f));
        p->Set("uWaves", mat.GetFloat("_Waves", 0.f));
    }
    if (texture) BindTexture(0, texture, *gpu_.white);
    switch (mat.shader) {
    case ShaderType::Standard:
    case ShaderType::Unlit:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case ShaderType::Transparent:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 + 0.5
        // x 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against depth but don't write it, so one can't hide
        // another drawn after it.
        glDepthMask(GL_FALSE);
        break;
    case ShaderType::Additive:
    case ShaderType::Glow:
        glEnable(GL_BLEND);
        // Colour is added, weighted by source alpha, and the target's own alpha is left as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
    if (mat.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    return p;
}

// Sets up the program before the mesh, and gives up quietly if either is unusable. A transparent
// mesh is bound as not opaque, which keeps its triangles in their given order, and it is exempt
// from fog culling here just as in FogHides.
void MeshDrawer::Draw(Mesh& mesh, const Material& mat, const Mat4& model, bool receiveShadows, const Bounds* reach)
{
    ShaderProgram* p = UseFor(mat, mat.shader, reach, receiveShadows, nullptr);
    if (!p) return;
    p->Set("uModel", model);
    p->Set("uNormalMatrix", NormalMatrix(model));
    if (!mesh.BindForDraw(!mat.transparent())) return;
    const DrawnSections drawn = DrawSections(mesh, model, view_.planes, fog_ && !mat.transparent() ? &*fog_ : nullptr);
    Count(drawn.triangles, drawn.calls);
}

bool MeshDrawer::FogHides(const Material& mat, const Bounds& bounds) const
{
    return fog_ && !mat.transparent() && fog_->Hides(bounds.center(), glm::length(bounds.size()) * 0.5f, bounds.max.y);
}

void MeshDrawer::Count(size_t triangles, int calls)
{
    stats_.drawCalls += calls;
    stats_.triangles += static_cast<int>(triangles);
}

namespace {

// `bounds` is written only once the layer test has passed, so callers may read it only after true.
// Half the diagonal gives a sphere round the whole box: a size of (6, 2, 3) has a diagonal of 7
// and a radius of 3.5.
bool InView(const View& view, const MeshRenderer& m, Bounds& bounds)
{
    if (!view.camera.DrawsLayer(m.gameObject().layer)) return false;
    bounds = m.worldBounds();
    return SphereVisible(view.planes, bounds.center(), glm::length(bounds.size()) * 0.5f);
}

}  // namespace

// Collects what is visible, sorts it, then draws it. Each renderer in frame.meshes must already
// have a material and a mesh, since both are used unchecked.
void DrawOpaque(const FrameContents& frame, const View& view, MeshDrawer& drawer)
{
    struct Opaque {
        MeshRenderer* renderer;
        Mesh* mesh;  // the renderer's, or its stand-in where it is small in the picture
        Bounds bounds;
        float nearest;     // m from the camera to the bounds' sphere
        uint32_t variant;  // of the program it is drawn with
    };
    std::vector<Opaque> opaque;
    Bounds bounds;
    for (MeshRenderer* m : frame.meshes) {
        if (m->material->transparent() || !InView(view, *m, bounds) || drawer.FogHides(*m->material, bounds)) continue;
        const float radius = glm::length(bounds.size()) * 0.5f;
        const bool small = m->lodMesh && view.PixelsAcross(bounds.center(), radius) < m->lodPixels;
        opaque.push_back({m, small ? m->lodMesh.get() : m->mesh.get(), bounds,
                          glm::distance(bounds.center(), view.position) - radius,
                          drawer.VariantFor(*m->material, &bounds, m->receiveShadows)});
    }
    // Near to far, so the depth test spares the shading of what is hidden.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        // The queue is a hard order. Within it, grouping by program comes before distance, so near
        // to far holds only among meshes that share a variant. `nearest` goes negative when the
        // camera is inside the sphere, which puts that mesh first in its group.
        const int qa = a.renderer->material->renderQueue, qb = b.renderer->material->renderQueue;
        if (qa != qb) return qa < qb;
        if (a.variant != b.variant) return a.variant < b.variant;
        return a.nearest < b.nearest;
    });
    for (const Opaque& o : opaque)
        drawer.Draw(*o.mesh, *o.renderer->material, o.renderer->transform().localToWorldMatrix(),
                    o.renderer->receiveShadows, &o.bounds);
}

// Runs after the opaque meshes, whose depth hides what lies behind them. Meshes, trails and
// particle groups go into one list because they must be blended in a common order; distances are
// measured along the view direction.
void DrawBlended(const FrameContents& frame, const View& view, MeshDrawer& drawer)
{
    struct Blended {
        float distance;
        MeshRenderer* mesh = nullptr;
        ParticleRenderer* particles = nullptr;
        TrailRenderer* trail = nullptr;
        int queue = 0;
    };
    const Camera& camera = view.camera;
    std::vector<Blended> blended;
    Bounds bounds;
    for (MeshRenderer* m : frame.meshes)
        if (m->material->transparent() && InView(view, *m, bounds))
            blended.push_back({glm::dot(bounds.center() - view.position, view.forward), m, nullptr, nullptr,
                               m->material->renderQueue});
    // Particle effects sharing a material are drawn together, where the nearest of
    // them sorts.
    std::unordered_map<const Material*, std::vector<ParticleRenderer*>> particleGroups;
    // Holds places in `blended` rather than pointers, which would dangle when the vector grows.
    std::unordered_map<const Material*, size_t> groupEntry;
    for (ParticleRenderer* p : frame.particles) {
        if (!camera.DrawsLayer(p->gameObject().layer) || !p->material) continue;
        const float distance = glm::dot(p->transform().position() - view.position, view.forward);
        particleGroups[p->material.get()].push_back(p);
        // blended.size() is the place the next push_back fills, so the push must follow at once.
        // Effects at 12 m and 8 m sharing a material end as one entry at 8 m, drawn after a mesh
        // at 10 m in the same queue.
        auto [at, added] = groupEntry.try_emplace(p->material.get(), blended.size());
        if (added)
            blended.push_back({distance, nullptr, p, nullptr, p->material->renderQueue});
        else
            blended[at->second].distance = std::min(blended[at->second].distance, distance);
    }
    for (TrailRenderer* t : frame.trails)
        if (camera.DrawsLayer(t->gameObject().layer))
            blended.push_back({glm::dot(t->mesh()->bounds().center() - view.position, view.forward), nullptr,
                               nullptr, t, t->material->renderQueue - 1});  // ground marks go under other effects

    // Lower queues first, then far to near, so that nearer things blend over farther ones.
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    GpuCache& gpu = drawer.gpu();
    for (const Blended& item : blended) {
        if (item.mesh) {
            // Uses the full mesh whatever its size in the picture; lodMesh is only considered for
            // opaque ones.
            drawer.Draw(*item.mesh->mesh, *item.mesh->material, item.mesh->transform().localToWorldMatrix(), false);
        } else if (item.trail) {
            drawer.Draw(*item.trail->mesh(), *item.trail->material, Mat4(1.f), false);
        } else if (item.particles) {
            // Every particle effect with this material is drawn here, in one call:
            // one-shot bursts (sparks, smoke puffs, debris) share their prefab's material.
            Material& mat = *item.particles->material;
            // One scratch mesh serves all groups, so each must be drawn before the next is built
            // over it.
            Mesh& quads = gpu.scratch;
            BuildParticleQuads(particleGroups[&mat], view, quads);
            if (quads.indices.empty()) continue;
            // Particles are never lit; without a texture of their own they are soft spots.
            ShaderProgram* p = drawer.UseFor(mat, mat.shader == ShaderType::Standard ? ShaderType::Unlit : mat.shader,
                                             nullptr, false, gpu.particle.get());
            if (!p) continue;
            // Must follow UseFor, which turns culling on for single-sided materials; flat or
            // stretched quads can show their back to the camera.
            glDisable(GL_CULL_FACE);
            // Also overrides UseFor, which has just turned blending off and depth writes on for
            // such a material.
            if (!mat.transparent()) {
                // An opaque material on particles still blends by alpha.
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            // The quads are built in world space already, so no transform is left to apply.
            p->Set("uModel", Mat4(1.f));
            p->Set("uNormalMatrix", Mat4(1.f));
            if (!quads.BindForDraw()) continue;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.indices.size()), GL_UNSIGNED_INT, nullptr);
            drawer.Count(quads.triangleCount());
        }
    }
}

}  // namespace wl::render
