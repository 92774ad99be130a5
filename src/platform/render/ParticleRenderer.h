#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <functional>
#include <memory>
#include <vector>

namespace wl {

// One particle to draw this frame.
struct Billboard {
    Vec3 position{0.f};    // world space, or the object's local space (see worldSpace)
    float size = 1.f;      // m, width of the quad
    Vec4 color{1.f};
    float rotation = 0.f;  // degrees about the view axis
    Vec3 velocity{0.f};    // m/s; stretched billboards point along it
};

enum class ParticleRenderMode {
    Billboard,           // faces the camera
    StretchedBillboard,  // faces the camera, stretched along the velocity (sparks)
    HorizontalBillboard  // lies flat, facing up (ground splashes, shadows)
};

// Draws CPU particles as textured quads. Whatever simulates the particles either fills
// `particles` each frame (Clear, then Add) or sets `source`, which refills them only
// when the frame is drawn (so a headless run never builds billboards).
// Without a "_MainTex" the material gets a soft round spot.
class ParticleRenderer final : public Component {
public:
    std::shared_ptr<Material> material;  // usually Additive or Transparent
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    bool worldSpace = true;      // false: positions are in the object's local space
    float lengthScale = 1.f;     // stretched: length = size x lengthScale + |velocity| x velocityScale
    float velocityScale = 0.04f; // s
    bool sortByDistance = true;  // back to front (for alpha blending)

    std::vector<Billboard> particles;
    std::function<void(ParticleRenderer&)> source;  // refills `particles`, called by Gather
    void Clear() { particles.clear(); }
    void Add(const Billboard& b) { particles.push_back(b); }
    // Brings `particles` up to date for drawing.
    void Gather()
    {
        if (source) source(*this);
    }
};

}  // namespace wl
