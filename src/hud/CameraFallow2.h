#pragma once
#include "hud/SmoothChaseCamera.h"

namespace wl {

// Smooth chase camera whose readout is "Speed:<n> km/h" and "Health:<h>%".
class CameraFallow2 : public SmoothChaseCamera {
protected:
    void WriteReadout() override;
};

}  // namespace wl
