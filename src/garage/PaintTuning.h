#pragma once
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace wl {

class Material;
class Texture;

// Body paint and neon colour: puts the chosen texture on the car material
// ("_MainTex") or neon material ("_ShadowTex") and stores the choice per car.
// Each car has materials of its own: given CarMaterials and NeonMaterials (by car
// number), SetCarSelected points CarMaterial and NeonMaterial at the chosen car's,
// so every car shows its own paint.
class PaintTuning : public Component {
public:
    void SetCarSelected(int car);
    void LoadPaint();
    void SetPaint(int paint);
    void SetNeonPaint(int neon);

    int CarSelected = 0;
    std::vector<std::shared_ptr<Texture>> Colors;      // body paints
    std::shared_ptr<Material> CarMaterial;             // receives the body paint
    std::vector<std::shared_ptr<Texture>> NeonColors;  // neon colours
    std::shared_ptr<Material> NeonMaterial;            // receives the neon colour
    std::vector<std::shared_ptr<Material>> CarMaterials;   // each car's paint material, by car number
    std::vector<std::shared_ptr<Material>> NeonMaterials;  // each car's neon material, by car number

private:
    // The texture at index, or null (logged) when the list has none there.
    static std::shared_ptr<Texture> Pick(const std::vector<std::shared_ptr<Texture>>& list, int index,
                                         const char* what);
};

}  // namespace wl
