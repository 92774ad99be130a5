#include "hud/MiniMapBackdrop.h"

#include "hud/MiniMapCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/mesh/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

// The ground the backdrop covers: the area with room round it for the minimap's
// view turned any way over a car at the area's edge, in whole tiles.
struct Tiling {
    float x0 = 0.f, z0 = 0.f;  // world corner of the first tile
    float tile = 1.f;          // m of ground across a tile
    int tilesX = 1, tilesZ = 1;
    int texels = 1;            // per side of a tile

    float width() const { return tile * static_cast<float>(tilesX); }
    float depth() const { return tile * static_cast<float>(tilesZ); }
};

Tiling TilingFor(const Camera& miniMap, Vec3 lo, Vec3 hi, int maxTexels)
{
    Tiling t;
    const float half = std::max(miniMap.orthographicSize, 1.f);
    t.tile = 2.f * half;
    const float margin = half * 1.5f;  // more than half the view's diagonal
    t.x0 = lo.x - margin;
    t.z0 = lo.z - margin;
    t.tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x + 2.f * margin) / t.tile)));
    t.tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z + 2.f * margin) / t.tile)));
    // As many texels a metre as the minimap's own picture, fewer where the area is too big for that.
    const int viewTexels = miniMap.targetTexture ? miniMap.targetTexture->width() : 256;
    t.texels = std::clamp(maxTexels / std::max(t.tilesX, t.tilesZ), 1, viewTexels);
    return t;
}

}  // namespace

void MiniMapBackdrop::Update()
{
    if (!miniMap || !Screen::seen()) return;  // a picture for the eye only
    if (shown_ && texture_->HasPicture()) return;
    if (tried_ && !shown_) return;  // it couldn't be drawn: the minimap draws the world itself
    if (!tried_) worldMask_ = miniMap->cullingMask;
    tried_ = true;
    Show(Draw());
}

bool MiniMapBackdrop::Draw()
{
    Camera& camera = *miniMap;
    const Tiling t = TilingFor(camera, areaMin, areaMax, kMaxTexels);
    if (!texture_) texture_ = std::make_shared<RenderTexture>(t.tilesX * t.texels, t.tilesZ * t.texels, "MiniMapBackdrop");

    // The minimap camera over each tile in turn, north up (+Z at the top of the
    // picture, +X to the right), then back as it was.
    Transform& at = camera.transform();
    const Vec3 position = at.position();
    const Quat rotation = at.rotation();
    const ViewportRect rect = camera.rect;
    const auto target = camera.targetTexture;
    const uint32_t mask = camera.cullingMask;
    camera.targetTexture = texture_;
    camera.cullingMask = worldMask_ & ~(1u << layer);
    at.SetRotation(math::Euler(90.f, 0.f, 0.f));
    auto still = [](const MeshRenderer& m) { return m.gameObject().GetComponentInParent<RigidBody>() == nullptr; };
    Renderer& renderer = Renderer::Of(scene());
    bool drawn = true;
    for (int z = 0; z < t.tilesZ && drawn; ++z)
        for (int x = 0; x < t.tilesX && drawn; ++x) {
            camera.rect = {static_cast<float>(x) / t.tilesX, static_cast<float>(z) / t.tilesZ, 1.f / t.tilesX,
                           1.f / t.tilesZ};
            at.SetPosition({t.x0 + (x + 0.5f) * t.tile, MiniMapCamera::Height, t.z0 + (z + 0.5f) * t.tile});
            drawn = renderer.DrawNow(scene(), camera, still);
        }
    at.SetPositionAndRotation(position, rotation);
    camera.rect = rect;
    camera.targetTexture = target;
    camera.cullingMask = mask;
    texture_->ReleaseFramebuffer();  // only sampled from now on
    if (!drawn || quad_) return drawn;

    // The quad the backdrop lies on, texture-space corners on the tiles' corners.
    MeshBuilder b;
    const float x1 = t.x0 + t.width(), z1 = t.z0 + t.depth(), y = quadHeight;
    b.AddFlatQuad({t.x0, y, t.z0}, {t.x0, y, z1}, {x1, y, z1}, {x1, y, t.z0}, {0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f},
                  {1.f, 0.f});
    material_ = std::make_shared<Material>(ShaderType::Unlit, Vec4(1.f), "MiniMapBackdrop");
    material_->SetTexture("_MainTex", texture_);
    material_->doubleSided = true;
    material_->renderQueue = -1;  // under the markers
    GameObject& go = scene().CreateGameObject("MiniMapBackdrop");
    go.layer = layer;
    quad_ = &go.AddComponent<MeshRenderer>(b.Build("MiniMapBackdrop"), material_);
    quad_->castShadows = false;
    quad_->receiveShadows = false;
    return true;
}

void MiniMapBackdrop::Show(bool backdrop)
{
    shown_ = backdrop;
    if (quad_) quad_->gameObject().SetActive(backdrop);
    miniMap->cullingMask = backdrop ? 1u << layer : worldMask_;
}

}  // namespace wl
