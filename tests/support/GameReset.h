#pragma once
// Puts the game's process-wide state back to program start, for tests that run
// cars or races: engine state, race flags, input, physics settings, and the
// silent sound output.
#include "platform/audio/AudioBackend.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "flags/StaticVars.h"
#include "support/TestSupport.h"

namespace wl::test {

inline void ResetGameState()
{
    ResetEngine();
    StaticVars::RestoreVars();
    Input::Reset();
    Physics::ResetSettings();
    AudioBackend::Install(nullptr);
}

}  // namespace wl::test
