/*
 * Writes speed, health and boost to labels and bars.
 */
#include "hud/CameraFollow.h"

#include "hud/Readout.h"
#include "vehicles/WheelVehicle.h"

namespace wl {

void CameraFollow::WriteReadout()
{
    readout::WriteSpeed(speedometer, vehicle, "Speed:");
    // The gauge dereferences vehicle, so it waits for WriteHealth to succeed.
    if (readout::WriteHealth(healthState, vehicle, "")) readout::WriteHealthGauge(healthQuantity, *vehicle);
    readout::WriteBoostGauge(boostQuantity, vehicle);
}

}  // namespace wl
