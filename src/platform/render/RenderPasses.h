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
#include <optional>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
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

// What a variant of a built-in program is compiled with (each a #define), so a
// draw runs only the shader code it uses.
namespace feature {
// Lit and unlit programs.
constexpr uint32_t kTextured = 1u << 0;
constexpr uint32_t kShadows = 1u << 1;  // lit
// Lit: how many lamps light the draw, in these bits (the lamp loop unrolled, its
// uniforms read at fixed indices).
constexpr uint32_t kLampShift = 8;
constexpr uint32_t kLampBits = 0xFu << kLampShift;
constexpr uint32_t kGloss = 1u << 3;    // lit
constexpr uint32_t kWaves = 1u << 4;    // lit
constexpr uint32_t kFog = 1u << 5;
constexpr uint32_t kFogFade = 1u << 6;  // unlit: towards black
// Sky.
constexpr uint32_t kStars = 1u << 0;
constexpr uint32_t kSunDisc = 1u << 1;
constexpr uint32_t kClouds = 1u << 2;
}  // namespace feature

// GPU objects every scene's renderer shares; remade when the context changes.
class GpuCache {
public:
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
    // The variants of the lit, unlit and sky programs, made on first use.
    ShaderProgram& Lit(uint32_t features);
    ShaderProgram& Unlit(uint32_t features);
    ShaderProgram& Sky(uint32_t features);
    unsigned EmptyVao();
    // A depth texture with comparison sampling, and a framebuffer drawing only depth.
    bool EnsureShadowMap(int size);

private:
    using Variants = std::map<uint32_t, std::unique_ptr<ShaderProgram>>;
    Variants lit_, unlit_, sky_;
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

// Where fog hides opaque meshes: wholly beyond `end` m from `eye` and below its
// height, a mesh is fog colour, as the fogged ground or water behind it is.
struct FogCut {
    Vec3 eye{0.f};
    float end = INFINITY;
    bool Hides(Vec3 centre, float radius, float top) const
    {
        return top < eye.y && glm::distance(centre, eye) - radius > end;
    }
};

// Draws a bound mesh: the sections whose spheres (after `model`) are in view,
// those that follow one another in one call; a mesh of one section whole. With
// `fog`, the sections of a mesh laid out in world space (an identity `model`)
// that the fog hides are skipped.
struct DrawnSections {
    int calls = 0;
    size_t triangles = 0;
};
DrawnSections DrawSections(const Mesh& mesh, const Mat4& model, const Planes& planes, const FogCut* fog = nullptr);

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
    Vec3 shadowCentre{0.f};           // the sphere the shadow map covers
    float shadowRadius = 0.f;

    explicit View(Camera& camera);
    // Pixels across the picture a sphere of this radius covers.
    float PixelsAcross(Vec3 centre, float radius) const;
};

// The point lights whose reach is in view, nearest to the camera first, at most `max`.
std::vector<Light*> PickPointLights(const FrameContents& frame, const View& view, int max);

// Texels per side of the sun's shadow map for a picture this many pixels high.
int ShadowMapSize(const Light& sun, float pictureHeight);
// Draws the sun's depth over a sphere around the nearer part of the view into the
// shared shadow map; sets the view's shadow matrix. False when there are no shadows.
bool DrawShadowMap(const FrameContents& frame, View& view, RenderStats& stats);

// Sets the GL state the camera's picture starts from and clears it as the camera says.
void ClearPicture(const View& view);
// The sky where the picture's depth is still clear (after the opaque meshes).
void DrawSky(const View& view, const RenderSettings& settings, const Light* sun, RenderStats& stats);

// Draws meshes with the built-in programs: picks the program variant for a
// material and a mesh (only the features it uses: its texture, fog past where
// the fog starts, shadows inside the shadow map's reach, the lamps reaching it),
// sets the picture's uniforms once a program and the material's per draw.
class MeshDrawer {
public:
    MeshDrawer(const View& view, const RenderSettings& settings, const Light* sun, RenderStats& stats);

    // `reach`: the mesh's world bounds (null: it may reach anything). Puts in use
    // the variant for the material drawn with `shader`, with the material's
    // uniforms, blending, depth writes and culling; `fallbackTexture` when the
    // material has none. Null when the program can't be built.
    ShaderProgram* UseFor(const Material& material, ShaderType shader, const Bounds* reach, bool receiveShadows,
                          Texture* fallbackTexture);
    void Draw(Mesh& mesh, const Material& material, const Mat4& model, bool receiveShadows,
              const Bounds* reach = nullptr);
    // Which program variant Draw would use (for grouping draws).
    uint32_t VariantFor(const Material& material, const Bounds* reach, bool receiveShadows) const;
    // Counts draws of `triangles` made by the caller.
    void Count(size_t triangles, int calls = 1);
    // Another program was put in use between draws (the sky).
    void ProgramUsedElsewhere() { current_ = nullptr; }
    // Whether the fog hides a mesh of the material within `bounds` (world space):
    // an opaque one drawn in fog colour, with fogged ground behind it.
    bool FogHides(const Material& material, const Bounds& bounds) const;

    GpuCache& gpu() { return gpu_; }

private:
    uint32_t FeaturesFor(const Material& material, bool lit, bool textured, const Bounds* reach, bool receiveShadows,
                         uint32_t lampMask) const;
    ShaderProgram* Use(bool lit, uint32_t features);
    // Which of the picture's lamps reach the bounds (a bit each).
    uint32_t LampsReaching(const Bounds* reach) const;
    void SetLamps(ShaderProgram& program, uint32_t mask);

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
    std::optional<FogCut> fog_;  // with the picture's fog on
    ShaderProgram* current_ = nullptr;
    std::unordered_set<const ShaderProgram*> primed_;           // have this picture's uniforms
    std::unordered_map<const ShaderProgram*, uint32_t> lampMasks_;  // the lamps each lit program has now
    std::vector<Lamp> lamps_;                                    // the picture's point lights
};

// Opaque meshes in view, by queue, near to far.
void DrawOpaque(const FrameContents& frame, const View& view, MeshDrawer& drawer);
// Transparent meshes, trails and particle effects, far to near within each queue.
void DrawBlended(const FrameContents& frame, const View& view, MeshDrawer& drawer);

// The billboards of every particle effect in `group` (they share one material) as
// camera-facing quads in world space, back to front where any asks for it.
void BuildParticleQuads(const std::vector<ParticleRenderer*>& group, const View& view, Mesh& out);

}  // namespace render
}  // namespace wl
