/*
 * Resets the current engine context's race flags together by assigning a default-constructed set.
 */
#include "flags/StaticVars.h"

namespace wl {

void StaticVars::RestoreVars()
{
    Engine::Current().Get<RaceFlagState>() = RaceFlagState{};
}

}  // namespace wl
