#pragma once
#include <cstdint>
#include <random>

namespace wl {

// The engine context's one random generator; --seed sets it, so a run with the same
// seed makes the same choices.
class Random {
public:
    static void InitState(uint32_t seed);
    static float value();                            // [0, 1]
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);  // min when max <= min
    static uint32_t seed();
    static std::mt19937& engine();
};

}  // namespace wl
