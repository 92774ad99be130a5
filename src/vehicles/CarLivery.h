#pragma once
#include "platform/core/Component.h"

#include <memory>

namespace wl {

class Light;
class Material;
class Texture;
struct PaintChoice;

// What a car wears, in materials of its own: the paint of its body, kits and
// spoilers ("_MainTex"), and its neon ("_ShadowTex"): a glow pool on the road
// under the car, an emissive strip along the sills and a coloured light. Whoever
// sets a texture on these materials (the garage's tuning, the race's loader)
// changes this car only; the light follows the neon texture's colour.
class CarLivery : public Component {
public:
    std::shared_ptr<Material> paint;
    std::shared_ptr<Material> neon;
    GameObject* neonObject = nullptr;  // pool, strip and light: shown while the neon has a texture
    Light* neonLight = nullptr;

    void Wear(const PaintChoice& choice);
    void WearNeon(const PaintChoice& choice);

    void Start() override;
    void LateUpdate() override;

private:
    void FollowNeon();
    const Texture* shownNeon_ = nullptr;
    bool synced_ = false;
};

}  // namespace wl
