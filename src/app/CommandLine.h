#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace wl {

// Bounds of the numbers the command line takes.
inline constexpr int64_t kMaxFrames = 1'000'000;  // 0.02 s each: 5.5 h of game time
inline constexpr int kMaxSide = 8192;             // pixels, a side of --size
inline constexpr int kMaxOpponents = 32;          // cars on the grid besides the player's
inline constexpr int kMaxRaces = 1'000'000;       // races of one batch
inline constexpr int kMaxJobs = 1024;             // threads of one batch

struct CommandLine {
    std::string dataDir;      // empty: $XDG_DATA_HOME/wreckline
    bool headless = false;
    std::string scene;        // empty: the first scene of the game
    std::optional<int64_t> frames;  // frames to step; headless default 1
    uint32_t seed = 12345;
    std::string logFile;      // empty: <data dir>/wreckline.log
    std::string screenshot;   // non-empty: draw --frames frames offscreen, write the last to this PNG
    int width = 1280;         // window or screenshot size in pixels (--size WxH)
    int height = 720;
    // Headless race: --race TRACK (id, scene name or track name) and its options.
    std::string race;               // empty: no race run
    std::optional<int> raceCar;     // garage position stored as "CarSelected" before the race
    std::optional<int> raceOpponents;  // opponents on the grid (default: the track's own count)
    bool autopilot = false;         // the player's car is driven through its buttons
    std::string driver = "expert";  // the autopilot's profile (--driver): expert, average, novice, rammer
    bool json = false;              // one JSON line (or array, for the lists) instead of text
    // Batches of headless races, one JSON line each: --races N with the race flags
    // (seeds S, S+1, …), or --batch FILE (one race's flags a line); --jobs threads.
    std::optional<int> races;
    std::string batchFile;
    int jobs = 0;                   // 0: one per core
    std::string script;             // scripted input file (--script), empty: none
    bool verbose = false;           // echo every debug-log line to stderr, not only warnings and errors
    // Lists printed instead of running the game.
    bool listTracks = false;
    bool listCars = false;
    bool listWidgets = false;
    float dpi = 0.f;                // display density (--dpi), 0: what SDL reports
    int safeArea[4] = {0, 0, 0, 0}; // --safe-area L,T,R,B: pixels no control may use at each edge
};

// Parses argv into options. Returns -1 to go on, or the exit code to leave with
// (0 after --help or --version, 2 for unknown flags or bad values).
int ParseCommandLine(int argc, char** argv, CommandLine& out);

// Reads "L,T,R,B" (pixels, each 0 to 4096); false when it isn't that.
bool ParseSafeArea(const std::string& text, int (&insets)[4]);

// Reads "WxH" (pixels, each 1 to kMaxSide); false when it isn't that.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace wl
