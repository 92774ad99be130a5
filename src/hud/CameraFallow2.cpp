/*
 * Writes the car's speed and health to the chase camera's labels.
 */
#include "hud/CameraFallow2.h"

#include "hud/Readout.h"

namespace wl {

void CameraFallow2::WriteReadout()
{
    readout::WriteSpeed(speedometer, vehicle, "Speed:");
    readout::WriteHealth(healthState, vehicle, "Health:");
}

}  // namespace wl
