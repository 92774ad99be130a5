#pragma once

namespace wl {

// The race flags: process-wide, false at program start, kept across scene loads
// until RestoreVars clears them.
struct StaticVars {
    static inline bool start = false;            // the race is running
    static inline bool gameOver = false;         // an outcome has been shown
    static inline bool playerDestroyed = false;  // the player's car was destroyed
    static inline bool OutOfTime = false;        // the race clock reached zero
    static inline bool RaceComplete = false;     // the player's car crossed the finish line

    static void RestoreVars();
};

}  // namespace wl
