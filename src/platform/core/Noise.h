#pragma once

namespace wl {

// Smooth 2-D gradient (Perlin) noise, deterministic, in 0..1; about 0.5 at whole
// coordinates.
float PerlinNoise(float x, float y);

}  // namespace wl
