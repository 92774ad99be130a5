/*
 * Draws from one Mersenne Twister held in the current engine context, so repeating a run needs the
 * same seed and the same order of draws.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace wl {

namespace {
struct State {
    uint32_t seed = 12345;
    std::mt19937 engine{12345};
};
State& S()
{
    return Engine::Current().Get<State>();
}
}  // namespace

void Random::InitState(uint32_t seed)
{
    S().seed = seed;
    S().engine.seed(seed);
}

float Random::value() { return std::uniform_real_distribution<float>(0.f, 1.f)(S().engine); }

float Random::Range(float lo, float hi)
{
    if (hi < lo) std::swap(lo, hi);
    return lo + (hi - lo) * value();
}

int Random::Range(int lo, int hi)
{
    // An empty range returns lo without advancing the generator. The distribution includes both
    // bounds, so Range(0, 3) asks it for 0 to 2.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(S().engine);
}

uint32_t Random::seed() { return S().seed; }
std::mt19937& Random::engine() { return S().engine; }

}  // namespace wl
