#include "vehicles/CarMeshes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/CarParts.h"
#include "platform/render/mesh/MeshBuilder.h"

#include <cmath>
#include <map>
#include <tuple>

namespace wl::carmesh {

namespace {

// One mesh for every wheel of a design and size in this engine context (and one
// for its stand-in): a grid of cars has dozens of wheels of a few kinds. Wheel
// meshes are never reshaped, so they can be shared.
std::shared_ptr<Mesh> WheelMesh(int style, float radius, float width, bool standIn)
{
    struct Made {
        std::map<std::tuple<int, float, float, bool>, std::shared_ptr<Mesh>> wheels;
    };
    std::shared_ptr<Mesh>& mesh = Engine::Current().Get<Made>().wheels[{style, radius, width, standIn}];
    if (!mesh) mesh = standIn ? CarParts::WheelLod(style, radius, width) : CarParts::Wheel(style, radius, width);
    return mesh;
}

// Glass, lights and grille: one material for every car of a game.
struct TrimMaterial {
    std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "CarTrim");
        m->SetFloat("_Glossiness", 0.8f);
        return m;
    }();
};
}  // namespace

std::shared_ptr<Material> Paint(Vec3 linearRgb)
{
    auto paint = std::make_shared<Material>(ShaderType::Standard, Vec4(linearRgb, 1.f), "CarPaint");
    paint->SetFloat("_Glossiness", 0.6f);
    return paint;
}

void AttachBody(GameObject& object, const CarBodyShape& shape, std::shared_ptr<Material> paint)
{
    object.AddComponent<MeshRenderer>(CarBody::Build(shape), std::move(paint));
    // Glass, lights and grille in their own colours: the paint doesn't tint them.
    const std::shared_ptr<Material>& trim = Engine::Current().Get<TrimMaterial>().material;
    auto& trimObject = object.scene().CreateGameObject("Trim", &object.transform());
    trimObject.layer = object.layer;
    trimObject.AddComponent<MeshRenderer>(CarBody::BuildTrim(shape), trim);
}

void AttachKit(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint)
{
    if (!Screen::seen()) return;  // a look only: nothing steers by it
    object.AddComponent<MeshRenderer>(CarParts::BodyKit(style, shape), std::move(paint));
}

void AttachSpoiler(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint)
{
    if (!Screen::seen()) return;  // a look only
    object.AddComponent<MeshRenderer>(CarParts::Spoiler(style, shape), std::move(paint));
}

Light& AttachNeon(GameObject& object, const CarBodyShape& shape, std::shared_ptr<Material> neon)
{
    Scene& scene = object.scene();
    // The pool: full colour under the car, fading out over a metre and a half round
    // it (the cookie's middle inside, its rim outside).
    MeshBuilder pool;
    const float y = 0.05f;  // just above the ground the car stands on
    const float iw = shape.width * 0.5f + 0.15f, il = shape.length * 0.5f + 0.1f, fade = 1.5f;
    const Vec2 centre(0.5f);
    Vec3 inner[8], outer[8];
    Vec2 rim[8];
    for (int k = 0; k < 8; ++k) {
        const float a = glm::radians(45.f * static_cast<float>(k));
        const Vec2 d(std::cos(a), std::sin(a));
        const Vec2 box(d.x > 0.3f ? 1.f : d.x < -0.3f ? -1.f : 0.f, d.y > 0.3f ? 1.f : d.y < -0.3f ? -1.f : 0.f);
        inner[k] = Vec3(box.x * iw, y, box.y * il);
        outer[k] = inner[k] + Vec3(box.x, 0.f, box.y) * fade;
        rim[k] = centre + glm::normalize(box) * 0.47f;
    }
    // The neon material is double-sided: the winding needn't face up.
    const uint32_t middle = pool.AddVertex(Vec3(0.f, y, 0.f), math::Up, centre);
    for (int k = 0; k < 8; ++k) {
        const int n = (k + 1) % 8;
        const uint32_t a = pool.AddVertex(inner[k], math::Up, centre), b = pool.AddVertex(outer[k], math::Up, rim[k]);
        const uint32_t c = pool.AddVertex(outer[n], math::Up, rim[n]), d = pool.AddVertex(inner[n], math::Up, centre);
        pool.AddTriangle(a, b, c);
        pool.AddTriangle(a, c, d);
        pool.AddTriangle(middle, a, d);
    }
    auto& poolObject = scene.CreateGameObject("NeonPool", &object.transform());
    poolObject.layer = object.layer;
    poolObject.AddComponent<MeshRenderer>(pool.Build("NeonPool"), neon).castShadows = false;

    MeshBuilder strip;
    const float sy = shape.groundClearance + 0.03f, sx = shape.width * 0.5f - 0.06f;
    for (float side : {-1.f, 1.f}) strip.AddBox({side * sx, sy, 0.f}, {0.05f, 0.05f, shape.length * 0.62f});
    strip.AddBox({0.f, sy, -shape.length * 0.47f}, {shape.width * 0.7f, 0.05f, 0.05f});
    auto stripMesh = strip.Build("NeonStrip");
    for (Vertex& v : stripMesh->vertices) v.uv = Vec2(0.5f);  // the cookie's full colour everywhere
    stripMesh->MarkChanged();
    auto& stripObject = scene.CreateGameObject("NeonStrip", &object.transform());
    stripObject.layer = object.layer;
    stripObject.AddComponent<MeshRenderer>(std::move(stripMesh), neon).castShadows = false;

    auto& lightObject = scene.CreateGameObject("NeonLight", &object.transform());
    lightObject.transform().SetLocalPosition({0.f, 0.35f, 0.f});
    auto& light = lightObject.AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 5.f;
    light.intensity = 2.2f;
    light.shadows = false;
    return light;
}

void AttachWheel(GameObject& object, int style, float radius, float width, bool leftSide)
{
    if (leftSide) object.transform().SetLocalRotation(math::Euler(0.f, 180.f, 0.f));
    if (!Screen::seen()) return;  // a look only
    auto& wheel = object.AddComponent<MeshRenderer>(WheelMesh(style, radius, width, false),
                                                    std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Wheel"));
    wheel.lodMesh = WheelMesh(style, radius, width, true);
}

}  // namespace wl::carmesh
