#pragma once
// The renderer's passes over one camera's picture, used by Renderer only: the
// GPU objects they share, what a frame holds, one camera's view of it, and the
// passes in the order a picture is drawn (point lights picked, the sun's shadow
// map, the clear, opaque meshes, the sky where they left it clear, then
// everything blended).
#include "platform/core/Math.h"
#include "platform/render/GlObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace wl {

class Camera;
class Light;
class MeshRenderer;
class ParticleRenderer;
class TrailRenderer;
struct RenderStats;

namespace render {

// GPU objects every scene's renderer shares; remade when the context changes.
struct GpuCache {
    ShaderProgram lit;
    ShaderProgram unlit;
    ShaderProgram sky;
    ShaderProgram depth;
    std::shared_ptr<Texture> white = Texture::Solid({255, 255, 255, 255}, "White");
    std::shared_ptr<Texture> particle = ProceduralTextures::SoftSpot(64);
    std::shared_ptr<Texture> clouds = ProceduralTextures::Noise(128, Vec4(0.f, 0.f, 0.f, 1.f), Vec4(1.f), 4.f, 17);
    GlObject emptyVao{GlObject::Kind::VertexArray};
    GlObject shadowTexture{GlObject::Kind::Texture};
    GlObject shadowFbo{GlObject::Kind::Framebuffer};
    int shadowSize = 0;
    Mesh scratch;  // particles, rebuilt per draw

    GpuCache();
    unsigned EmptyVao();
    // A depth texture with comparison sampling, and a framebuffer drawing only depth.
    bool EnsureShadowMap(int size);
};

// The current engine context's cache.
GpuCache& Gpu();

// Textures sampled this frame (for RenderStats::textureBytes); cleared per frame.
std::unordered_set<const Texture*>& SampledTextures();
// Binds the texture (or the fallback when it has no GPU copy) to the unit; true
// when it was the texture.
bool BindTexture(int unit, Texture* texture, Texture& fallback);

using Planes = std::array<Vec4, 6>;
// The six planes (xyz normal, w offset) of a view-projection's frustum.
Planes FrustumPlanes(const Mat4& viewProj);
bool SphereVisible(const Planes& planes, Vec3 centre, float radius);

// Draws a bound mesh: the sections whose spheres (after `model`) are in view,
// those that follow one another in one call; a mesh of one section whole.
struct DrawnSections {
    int calls = 0;
    size_t triangles = 0;
};
DrawnSections DrawSections(const Mesh& mesh, const Mat4& model, const Planes& planes);

// What the scene holds this frame, gathered once for every camera.
struct FrameContents {
    Light* sun = nullptr;
    std::vector<Light*> points;
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleRenderer*> particles;
    std::vector<TrailRenderer*> trails;
};

// One camera's view of the frame.
struct View {
    Camera& camera;
    Mat4 view{1.f};
    Mat4 proj{1.f};
    Mat4 viewProj{1.f};
    Planes planes{};
    Vec3 position{0.f};
    Vec3 forward{0.f, 0.f, 1.f};
    Vec3 right{1.f, 0.f, 0.f};
    Vec3 up{0.f, 1.f, 0.f};
    float time = 0.f;  // s of game time, for waves and drifting clouds
    // Pixels a metre covers across the picture: at 1 m from a perspective camera
    // (divide by the distance), anywhere for an orthographic one.
    float pixelsPerMetre = 1.f;

    // Filled by the passes:
    std::vector<Light*> pointLights;  // lighting this picture, nearest first
    Mat4 shadowMatrix{1.f};           // world to shadow-map texture space
    bool shadowsOn = false;

    explicit View(Camera& camera);
    // Pixels across the picture a sphere of this radius covers.
    float PixelsAcross(Vec3 centre, float radius) const;
};

// The point lights whose reach is in view, nearest to the camera first, at most `max`.
std::vector<Light*> PickPointLights(const FrameContents& frame, const View& view, int max);

// Draws the sun's depth over a sphere around the nearer part of the view into the
// shared shadow map; sets the view's shadow matrix. False when there are no shadows.
bool DrawShadowMap(const FrameContents& frame, View& view, RenderStats& stats);

// Sets the GL state the camera's picture starts from and clears it as the camera says.
void ClearPicture(const View& view);
// The sky where the picture's depth is still clear (after the opaque meshes).
void DrawSky(const View& view, const RenderSettings& settings, const Light* sun, RenderStats& stats);

// Draws meshes with the built-in programs: picks the program for a material,
// sets the frame's uniforms once a program and the material's per draw.
class MeshDrawer {
public:
    MeshDrawer(const View& view, const RenderSettings& settings, const Light* sun, RenderStats& stats);

    // The program for the shader, in use with this picture's uniforms; null when
    // it can't be built.
    ShaderProgram* Use(ShaderType type);
    // Blend, depth writes, culling and textures for the material.
    void ApplyMaterial(ShaderProgram& program, const Material& material);
    // `reach`: the mesh's world bounds, to light it only by the lamps reaching
    // them (null: by every lamp of the picture).
    void Draw(Mesh& mesh, const Material& material, const Mat4& model, bool receiveShadows,
              const Bounds* reach = nullptr);
    // Counts draws of `triangles` made by the caller.
    void Count(size_t triangles, int calls = 1);
    // Another program was put in use between draws (the sky).
    void ProgramUsedElsewhere() { current_ = nullptr; }

    GpuCache& gpu() { return gpu_; }

private:
    // Sets the lit program's point lights to those reaching the bounds.
    void LampsReaching(ShaderProgram& program, const Bounds* reach);

    struct Lamp {
        Vec3 position;
        float range;
        Vec3 color;
    };
    GpuCache& gpu_;
    const View& view_;
    const RenderSettings& settings_;
    const Light* sun_;
    RenderStats& stats_;
    ShaderProgram* current_ = nullptr;
    bool litPrimed_ = false;
    bool unlitPrimed_ = false;
    std::vector<Lamp> lamps_;        // the picture's point lights
    uint32_t lampMask_ = ~0u;        // which of them the lit program has now
};

// Opaque meshes in view, grouped by queue and program.
void DrawOpaque(const FrameContents& frame, const View& view, MeshDrawer& drawer);
// Transparent meshes, trails and particle effects, far to near within each queue.
void DrawBlended(const FrameContents& frame, const View& view, MeshDrawer& drawer);

// The billboards of every particle effect in `group` (they share one material) as
// camera-facing quads in world space, back to front where any asks for it.
void BuildParticleQuads(const std::vector<ParticleRenderer*>& group, const View& view, Mesh& out);

}  // namespace render
}  // namespace wl
