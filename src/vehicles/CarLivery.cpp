/*
 * Puts chosen textures on a car's own paint and neon materials and keeps the neon's object and
 * light in step. The neon texture is the single source: WearNeon syncs at once, while LateUpdate
 * compares textures to catch changes made directly on the material.
 */
#include "vehicles/CarLivery.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "vehicles/CarPaints.h"

#include <algorithm>

namespace wl {

void CarLivery::Wear(const PaintChoice& choice)
{
    if (!paint) return;
    paint->color = Vec4(1.f);  // the texture carries the colour
    paint->SetTexture("_MainTex", choice.texture);
}

void CarLivery::WearNeon(const PaintChoice& choice)
{
    if (!neon) return;
    neon->SetTexture("_ShadowTex", choice.texture);
    FollowNeon();
}

void CarLivery::Start() { FollowNeon(); }

void CarLivery::LateUpdate()
{
    if (!synced_ || (neon && neon->GetTexture("_ShadowTex").get() != shownNeon_)) FollowNeon();
}

void CarLivery::FollowNeon()
{
    synced_ = true;
    auto texture = neon ? neon->GetTexture("_ShadowTex") : nullptr;
    // Kept only for comparison, never dereferenced.
    shownNeon_ = texture.get();
    if (neonObject && neonObject->activeSelf() != (texture != nullptr)) neonObject->SetActive(texture != nullptr);
    if (!texture || !neonLight) return;
    // The cookie is brightest in its middle: that pixel is the neon's colour.
    const Bitmap& b = texture->bitmap();
    if (!b.empty()) {
        const Vec4 c = ToColor(b.At(b.width() / 2, b.height() / 2));
        // Scales the brightest channel to 1, so (0.5, 0.25, 0) gives (1, 0.5, 0); the floor avoids
        // dividing by zero on black.
        const float peak = std::max({c.r, c.g, c.b, 1e-3f});
        neonLight->color = Vec3(c) / peak;
    }
}

}  // namespace wl
