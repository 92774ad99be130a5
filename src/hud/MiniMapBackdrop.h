#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

namespace wl {

class Camera;
class Material;
class MeshRenderer;
class RenderTexture;

// The minimap's picture of the world that stays still (ground, road, barriers,
// scenery; not what has a rigid body, such as cars and loose obstacles), drawn once
// from above into a texture and shown by a quad on the minimap's own layer, under
// the markers. The minimap camera then draws that quad and the markers instead of
// the whole world a second time every frame.
//
// The texture is drawn in tiles of the minimap's view, each with the minimap
// camera as it would stand over that tile (same height, clip planes, lamps), so
// the map looks as the minimap drew it. It is drawn on the first frame, when every
// car is in place, and again if the GPU lost it (a lost context). Where it can't
// be drawn (no GL context) the minimap camera draws the world itself.
class MiniMapBackdrop : public Component {
public:
    // Texels per side of the backdrop at most; a larger area gets fewer texels a metre.
    static constexpr int kMaxTexels = 2048;

    Camera* miniMap = nullptr;  // the minimap camera, looking straight down
    int layer = 0;              // the layer only the minimap camera draws
    Vec3 areaMin{0.f};          // the ground the minimap can show (world bounds of the track)
    Vec3 areaMax{0.f};
    float quadHeight = 60.f;    // m, world height of the quad: under the markers, above all else the map shows

    void Update() override;

    // For tests: the texture drawn (null before), and whether the minimap shows it.
    const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
    bool shown() const { return shown_; }

private:
    bool Draw();
    void Show(bool backdrop);

    std::shared_ptr<RenderTexture> texture_;
    std::shared_ptr<Material> material_;
    MeshRenderer* quad_ = nullptr;
    uint32_t worldMask_ = 0;  // what the minimap camera drew before
    bool tried_ = false;
    bool shown_ = false;
};

}  // namespace wl
