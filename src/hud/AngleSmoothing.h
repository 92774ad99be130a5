#pragma once
#include "platform/core/Math.h"

namespace wl {

// Critically damped smoothing of an angle in degrees: heads for the target the
// short way around the circle. `velocity` (degrees/s) is kept between calls.
inline float SmoothDampAngle(float currentDeg, float targetDeg, float& velocity, float smoothTime, float deltaTime)
{
    return math::SmoothDamp(currentDeg, currentDeg + math::DeltaAngle(currentDeg, targetDeg), velocity, smoothTime,
                            deltaTime);
}

}  // namespace wl
