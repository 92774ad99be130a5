#pragma once
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace wl {

class Material;
class Texture;

// Body paint and neon colour: puts the chosen texture on the shared car material
// ("_MainTex") or neon material ("_ShadowTex") and stores the choice per car.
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

private:
    // The texture at index, or null (logged) when the list has none there.
    static std::shared_ptr<Texture> Pick(const std::vector<std::shared_ptr<Texture>>& list, int index,
                                         const char* what);
};

}  // namespace wl
