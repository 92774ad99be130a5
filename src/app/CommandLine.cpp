#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace wl {

bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](std::string_view digits, int& value) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        value = std::stoi(std::string(digits));
        return value >= 1 && value <= 16384;
    };
    int w = 0, h = 0;
    if (!number(std::string_view(text).substr(0, x), w) || !number(std::string_view(text).substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

int ParseCommandLine(int argc, char** argv, CommandLine& out)
{
    CLI::App app{"Wreckline: 60-second car-combat races against computer-driven opponents.", "wreckline"};
    app.set_version_flag("--version", std::string("wreckline ") + WRECKLINE_VERSION);
    app.add_option("--data-dir", out.dataDir, "Writable data folder (default $XDG_DATA_HOME/wreckline)");
    app.add_flag("--headless", out.headless, "Run without a window, as fast as possible");
    app.add_option("--scene", out.scene, "Scene to open (default: the first scene of the game)");
    app.add_option("--frames", out.frames, "Frames to run, 0.02 s of game time each")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", out.seed, "Seed of the random generator");
    app.add_option("--log-file", out.logFile, "Debug log file (default <data dir>/wreckline.log)");
    app.add_option("--screenshot", out.screenshot, "Draw --frames frames (default 1) offscreen and write the last to FILE (PNG)");
    std::string size;
    app.add_option("--size", size, "Window or screenshot size in pixels, WxH (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& text) {
                int w = 0, h = 0;
                return ParseSize(text, w, h) ? std::string() : "must be WxH in pixels, like 1280x720";
            },
            "WxH"));
    auto* race = app.add_option("--race", out.race,
                                "Race on TRACK (id, scene or name): in a window, or with --headless simulated "
                                "to the end with its result printed");
    app.add_option("--car", out.raceCar, "Race car: garage position, stored as the selected car")->check(CLI::NonNegativeNumber)->needs(race);
    app.add_option("--opponents", out.raceOpponents, "Opponents on the grid (default: the track's own number)")->check(CLI::NonNegativeNumber)->needs(race);
    app.add_flag("--autopilot", out.autopilot,
                 "Drive the player's car through its on-screen buttons (in every race of this run)");
    app.add_flag("--json", out.json, "Print the race's result as one JSON line")->needs(race);
    app.add_option("--script", out.script,
                   "Scripted input, one command a line: wait S, press/release/click NAME, select NAME I, "
                   "key KEY, axis NAME V, screenshot FILE, quit")
        ->check(CLI::ExistingFile);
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
    if (!size.empty()) ParseSize(size, out.width, out.height);
    return -1;
}

}  // namespace wl
