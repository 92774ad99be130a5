#pragma once
#include "platform/core/Engine.h"

namespace wl {

// The values behind the race flags, one set per engine context.
struct RaceFlagState {
    bool start = false;
    bool gameOver = false;
    bool playerDestroyed = false;
    bool OutOfTime = false;
    bool RaceComplete = false;
};

// The race flags: process-wide within the engine context, false at program
// start, kept across scene loads until RestoreVars clears them.
struct StaticVars {
    static inline ContextValue<RaceFlagState, &RaceFlagState::start> start;                      // the race is running
    static inline ContextValue<RaceFlagState, &RaceFlagState::gameOver> gameOver;                // an outcome has been shown
    static inline ContextValue<RaceFlagState, &RaceFlagState::playerDestroyed> playerDestroyed;  // the player's car was destroyed
    static inline ContextValue<RaceFlagState, &RaceFlagState::OutOfTime> OutOfTime;              // the race clock reached zero
    static inline ContextValue<RaceFlagState, &RaceFlagState::RaceComplete> RaceComplete;        // the player's car crossed the finish line

    static void RestoreVars();
};

}  // namespace wl
