#pragma once
#include "hud/SmoothChaseCamera.h"

namespace wl {

class Slider;

// Smooth chase camera whose readout is "Speed:<n> km/h", "<h>%" and the health
// and boost bars.
class CameraFollow : public SmoothChaseCamera {
public:
    Slider* boostQuantity = nullptr;   // 0..100
    Slider* healthQuantity = nullptr;  // 0..100

protected:
    void WriteReadout() override;
};

}  // namespace wl
