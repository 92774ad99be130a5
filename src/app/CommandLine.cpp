#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace wl {

int ParseCommandLine(int argc, char** argv, CommandLine& out)
{
    CLI::App app{"Wreckline: 60-second car-combat races against computer-driven opponents.", "wreckline"};
    app.set_version_flag("--version", std::string("wreckline ") + WRECKLINE_VERSION);
    app.add_option("--data-dir", out.dataDir, "Writable data folder (default $XDG_DATA_HOME/wreckline)");
    auto* headless = app.add_flag("--headless", out.headless, "Run without a window, as fast as possible");
    app.add_option("--scene", out.scene, "Scene to open (default: the first scene of the game)");
    app.add_option("--frames", out.frames, "Frames to run, 0.02 s of game time each")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", out.seed, "Seed of the random generator");
    app.add_option("--log-file", out.logFile, "Debug log file (default <data dir>/wreckline.log)");
    auto* race = app.add_option("--race", out.race, "Simulate a whole race on TRACK (id, scene or name) and print its result")->needs(headless);
    app.add_option("--car", out.raceCar, "Race car: garage position, stored as the selected car")->check(CLI::NonNegativeNumber)->needs(race);
    app.add_option("--opponents", out.raceOpponents, "Opponents on the grid (default: the track's own number)")->check(CLI::NonNegativeNumber)->needs(race);
    app.add_flag("--autopilot", out.autopilot, "Drive the player's car through its on-screen buttons")->needs(race);
    app.add_flag("--json", out.json, "Print the race's result as one JSON line")->needs(race);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "wreckline: " << e.what() << "\nRun 'wreckline --help' for the options.\n";
        return 2;
    }
    return -1;
}

}  // namespace wl
