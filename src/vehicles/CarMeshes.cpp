#include "vehicles/CarMeshes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/mesh/CarBody.h"
#include "platform/render/mesh/CarParts.h"

namespace wl::carmesh {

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
    static const auto trim = [] {
        auto m = std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "CarTrim");
        m->SetFloat("_Glossiness", 0.8f);
        return m;
    }();
    auto& trimObject = object.scene().CreateGameObject("Trim", &object.transform());
    trimObject.layer = object.layer;
    trimObject.AddComponent<MeshRenderer>(CarBody::BuildTrim(shape), trim);
}

void AttachKit(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint)
{
    object.AddComponent<MeshRenderer>(CarParts::BodyKit(style, shape), std::move(paint));
}

void AttachSpoiler(GameObject& object, int style, const CarBodyShape& shape, std::shared_ptr<Material> paint)
{
    object.AddComponent<MeshRenderer>(CarParts::Spoiler(style, shape), std::move(paint));
}

void AttachWheel(GameObject& object, int style, float radius, float width, bool leftSide)
{
    if (leftSide) object.transform().SetLocalRotation(math::Euler(0.f, 180.f, 0.f));
    object.AddComponent<MeshRenderer>(CarParts::Wheel(style, radius, width),
                                      std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Wheel"));
}

}  // namespace wl::carmesh
