#pragma once
#include "platform/core/Math.h"

#include <vector>

namespace wl {

// A point of a smoothed line: where it is, and where it lies between the control
// points (index of the control point it follows + fraction towards the next), so
// values given per control point (road banking) can be interpolated along it.
struct SplineSample {
    Vec3 position{0.f};
    float parameter = 0.f;
};

// Samples the centripetal Catmull-Rom spline through `points` (which passes
// through every control point and never loops or cusps between them) at about
// `spacing` metres. A closed line returns to its first point; its last sample is
// the first point again. An open line starts and ends at its end points.
std::vector<SplineSample> SampleCatmullRom(const std::vector<Vec3>& points, bool closed, float spacing);

}  // namespace wl
