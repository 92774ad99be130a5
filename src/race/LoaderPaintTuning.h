#pragma once
#include "platform/core/Component.h"

#include <cstdint>

namespace wl {

class CarLivery;

// Dresses the spawned race car in the paint and neon stored for it in the garage:
// reads "<CarNumber>_BodyPaint" and "<CarNumber>_NeonColor" when the car is
// created and puts those colours on the car's own materials, so a restart of the
// game races in the same colours.
class LoaderPaintTuning : public Component {
public:
    int32_t CarNumber = 0;        // the car's position in the garage list
    CarLivery* livery = nullptr;  // the car's materials; the one on this object when unset
    int32_t PaintSelected = 0;
    int32_t NeonSelected = 0;

    void Awake() override;
};

}  // namespace wl
