#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace wl {

// Draws a shared mesh with a shared material at its object's transform.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> sharedMesh, std::shared_ptr<Material> sharedMaterial)
        : mesh(std::move(sharedMesh)), material(std::move(sharedMaterial)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    // A simpler stand-in (same place, same material) drawn where the detail can't
    // be seen: where the mesh covers fewer than lodPixels pixels across, and into
    // shadow maps. Null: `mesh` everywhere.
    std::shared_ptr<Mesh> lodMesh;
    float lodPixels = 32.f;

    // World-space bounds of the mesh at the current transform (a box around the
    // transformed mesh bounds).
    Bounds worldBounds() const;
};

}  // namespace wl
