/*
 * Turns the program's arguments into a CommandLine, or prints help, the version or an error and
 * gives the exit code to end with. ParseCommandLine declares the options with CLI11, which writes
 * most values straight into the result and checks them one by one through validators; rules
 * between flags are tested once parsing is over. Sizes and safe areas are kept as text at first:
 * ParseSize and ParseSafeArea serve both as their validators and, afterwards, as their converters.
 * The same entry point reads the lines of a batch file, so what it accepts there follows from the
 * same rules.
 */
#include "app/CommandLine.h"

#include "samples/DriverProfile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <iterator>

namespace wl {

namespace {

// The description gets the other 80 - 26 = 54 characters.
constexpr size_t kNameColumn = 26;  // width of the option column of --help
constexpr size_t kLineWidth = 80;

// Breaks text into lines of at most `width` characters at spaces; every line but
// the first starts with `indent` spaces.
std::string Wrap(const std::string& text, size_t indent, size_t width)
{
    // Reading word by word turns any run of blanks or line breaks into one space. A word longer
    // than `width` isn't split but gets a line of its own.
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        // The 1 is the space before the word. At a width of 10, "alpha beta gamma" breaks after
        // "beta": 5 + 1 + 4 is exactly 10 and still fits.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

// --help as a table: the option and its value name in one column, the wrapped
// description beside it (on the next line when the option is too wide).
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* opt, bool positional) const override
    {
        std::string name = "  " + make_option_name(opt, positional) + make_option_opts(opt);
        const std::string desc = Wrap(opt->get_description(), kNameColumn, kLineWidth - kNameColumn);
        // At least one space must part the columns, so a name of 25 characters still shares the
        // line and one of 26 doesn't. "  --size WxH" has 12 characters and is followed by 14
        // spaces.
        if (name.size() + 1 > kNameColumn) return name + "\n" + std::string(kNameColumn, ' ') + desc + "\n";
        return name + std::string(kNameColumn - name.size(), ' ') + desc + "\n";
    }
    std::string make_option_opts(const CLI::Option* opt) const override
    {
        // The value's name alone, without what the validators add (":NONNEGATIVE").
        if (opt->get_type_size() == 0) return {};
        // "N:NONNEGATIVE" becomes "N". Without a colon, find gives npos and substr keeps the whole
        // name. Flags, which take no value, have returned above.
        const std::string type = opt->get_type_name();
        return " " + type.substr(0, type.find(':'));
    }
};

// This text doesn't go through Wrap, so its lines are broken and its columns aligned by hand. The
// exit codes at its end must agree with what ParseCommandLine and RunBatch return.
const char* kFooter = R"(Script commands (--script FILE, one a line; # starts a comment):
  wait SECONDS            let SECONDS of real time pass
  press NAME              hold the button NAME down (a finger of its own)
  release NAME            let the button NAME go
  click NAME              tap the button NAME
  select NAME INDEX       choose entry INDEX (from 0) of the drop-down NAME
  type NAME TEXT          enter TEXT into the text field NAME
  key KEY                 tap a key for one frame, e.g. key escape
  hold KEY / unhold KEY   hold a key down / let it go
  axis NAME VALUE         set an input axis, e.g. axis Drift 1; axis NAME off
                          releases it
  screenshot FILE         save a PNG of the next drawn frame
  layout FILE             write the visible widgets of the screen as JSON (name,
                          kind, rectangle in pixels, text, enabled, interactive)
  quit                    end the run
Widget names, scene by scene: wreckline --list-widgets (docs/script-widgets.md).

Screenshots: --screenshot FILE alone steps --frames frames (default 1) offscreen
and writes the last one. With --script it runs until the script ends or quits
(or --frames), writes the last frame to FILE, and the script's own screenshot
commands write theirs on the way. In a window, screenshot commands save what
the window shows.

Debug log: every line goes to the log file; stderr shows warnings and errors,
and every line with --verbose.
Exit codes: 0 done, 1 the game failed, 2 a bad flag or value.)";

// An empty value is a mistake (an unset shell variable), never "the default".
const CLI::Validator NonEmpty(
    [](std::string& value) { return value.empty() ? std::string("the value is empty") : std::string(); }, "");

// A finite number from lo to hi (CLI's own range lets "nan" through).
CLI::Validator FiniteRange(double lo, double hi)
{
    // A CLI11 validator returns an empty string to accept and the message to refuse.
    return CLI::Validator(
        [lo, hi](std::string& text) {
            double v = 0;
            try {
                size_t used = 0;
                v = std::stod(text, &used);
                // stod stops at the first character it can't use: "96dpi" gives 96 with 2 of 5
                // characters used, and is refused here.
                if (used != text.size()) return std::string("must be a number");
            } catch (const std::exception&) {
                // Reached both for text without a number and for one too large for a double, such
                // as 1e999.
                return std::string("must be a number");
            }
            // Both ends are allowed. NaN needs the isfinite test, as its comparisons with `lo` and
            // `hi` are both false.
            if (!std::isfinite(v) || v < lo || v > hi)
                return "must be a number from " + CLI::detail::to_string(lo) + " to " + CLI::detail::to_string(hi);
            return std::string();
        },
        "");
}

}  // namespace

// Reads "1280x720" or "1280X720". `width` and `height` are set only when both numbers are good; on
// false they keep their values.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find_first_of("xX");
    // Both sides of the x need at least one character. A second x would fall into the height and
    // fail its digit test.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](std::string_view digits, int& value) {
        // Digits only, so signs and blanks are refused. Five digits reach 99999 at most, which
        // stoi can take without throwing. Leading zeros count: "000640" is too long.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        value = std::stoi(std::string(digits));
        return value >= 1 && value <= kMaxSide;
    };
    int w = 0, h = 0;
    if (!number(std::string_view(text).substr(0, x), w) || !number(std::string_view(text).substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// Reads four whole numbers from 0 to 4096, in the order left, top, right, bottom. `insets` keeps
// its values on false.
bool ParseSafeArea(const std::string& text, int (&insets)[4])
{
    int values[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers must end at a comma and the last takes the rest, so a fifth
        // number leaves a comma in it and fails the digit test. "80,0,80,0" is cut at 2, 4, 7 and
        // at its end, 9.
        const size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return false;
        const std::string digits = text.substr(start, end - start);
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        values[i] = std::stoi(digits);
        if (values[i] > 4096) return false;
        start = end + 1;
    }
    // Copied only after all four have passed, so a bad last number doesn't leave the array half
    // changed.
    std::copy(std::begin(values), std::end(values), std::begin(insets));
    return true;
}

// Returns -1 when the program should go on, otherwise its exit code. Options that aren't given
// keep what `out` held before, so the caller's defaults count. After an error `out` may be partly
// filled.
int ParseCommandLine(int argc, char** argv, CommandLine& out)
{
    CLI::App app{"Wreckline: 60-second car-combat races against computer-driven opponents.", "wreckline"};
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("--help", "Show these options and exit");
    app.set_version_flag("--version", std::string("wreckline ") + WRECKLINE_VERSION, "Show the version and exit");
    app.footer(kFooter);
    app.add_option("--data-dir", out.dataDir,
                   "Writable data folder: game database, settings, log (default $XDG_DATA_HOME/wreckline, "
                   "else ~/.local/share/wreckline)")
        ->type_name("DIR")
        ->check(NonEmpty);
    app.add_flag("--headless", out.headless, "No window: step frames as fast as possible");
    app.add_option("--scene", out.scene, "Scene to open (default Boot, which leads to the Garage)")
        ->type_name("NAME")
        ->check(NonEmpty);
    // CLI::Range takes both bounds as one type, hence the int64_t zero beside kMaxFrames.
    app.add_option("--frames", out.frames, "Frames to run, 0.02 s of game time each (headless default 1)")
        ->type_name("N")
        ->check(CLI::Range(int64_t{0}, kMaxFrames));
    app.add_option("--seed", out.seed, "Seed of the random generator: same seed, same race")->type_name("N");
    app.add_option("--log-file", out.logFile, "Debug log file (default <data dir>/wreckline.log)")
        ->type_name("FILE")
        ->check(NonEmpty);
    app.add_option("--screenshot", out.screenshot, "Draw offscreen (no display needed) and write a PNG; see below")
        ->type_name("FILE")
        ->check(NonEmpty);
    // The option refers to this local, which has to live until the parse is done. The validator
    // only tests the text and drops its numbers; they are read again at the end.
    std::string size;
    app.add_option("--size", size, "Window or screenshot size in pixels (default 1280x720)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) {
                int w = 0, h = 0;
                return ParseSize(text, w, h) ? std::string()
                                             : "must be WxH in pixels, each 1 to " + std::to_string(kMaxSide) +
                                                   ", like 1280x720";
            },
            ""));
    app.add_option("--dpi", out.dpi, "Display density for the layout, dots per inch (default: what the display reports)")
        ->type_name("N")
        ->check(FiniteRange(20, 2000));
    std::string safeArea;
    app.add_option("--safe-area", safeArea, "Pixels kept free of controls at each edge (a notch, round corners)")
        ->type_name("L,T,R,B")
        ->check(CLI::Validator(
            [](std::string& text) {
                int insets[4];
                return ParseSafeArea(text, insets) ? std::string() : "must be L,T,R,B in pixels, like 80,0,80,0";
            },
            ""));
    app.add_option("--script", out.script, "Scripted input, one command a line (listed below)")
        ->type_name("FILE")
        ->check(NonEmpty)
        ->check(CLI::ExistingFile);
    // Only emptiness is checked here. Whether the track exists shows later, when the name is
    // looked up among the loaded tracks.
    app.add_option("--race", out.race,
                   "Open the race on TRACK (id, scene or name) in a window; with --headless, simulate it to "
                   "the end and print the result")
        ->type_name("TRACK")
        ->check(NonEmpty);
    app.add_option("--car", out.raceCar, "The car for --race: its garage position (--list-cars)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--opponents", out.raceOpponents, "Opponents on the grid for --race (default: the track's own)")
        ->type_name("N")
        ->check(CLI::Range(0, kMaxOpponents));
    app.add_flag("--autopilot", out.autopilot, "The player's car drives itself through its buttons");
    // The accepted names come from DriverProfile, but the description lists them by hand, so a new
    // profile needs both.
    app.add_option("--driver", out.driver, "How the autopilot drives: expert (default), average, novice or rammer")
        ->type_name("PROFILE")
        ->check(CLI::IsMember(DriverProfile::Names()));
    app.add_flag("--json", out.json,
                 "With --headless --race: one JSON line with the result; in a window: one for every race played; "
                 "with a list: a JSON array");
    // The lower bound of 1 matters to RunBatch, whose limit on the threads needs at least one
    // race.
    app.add_option("--races", out.races,
                   "With --headless --race: run N races in one process, with seeds --seed, --seed + 1, ...; "
                   "one JSON line each")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxRaces));
    app.add_option("--batch", out.batchFile,
                   "With --headless: run the races of FILE, one race's flags a line (--race --car --opponents "
                   "--autopilot --driver --seed); one JSON line each")
        ->type_name("FILE")
        ->check(NonEmpty)
        ->check(CLI::ExistingFile);
    // A given value is at least 1, so both the check below and RunBatch can read a positive `jobs`
    // as "was given".
    app.add_option("--jobs", out.jobs, "Threads for --races or --batch (default: one per core)")
        ->type_name("J")
        ->check(CLI::Range(1, kMaxJobs));
    app.add_flag("--list-tracks", out.listTracks, "List the tracks (id, scene, name, opponents) and exit");
    app.add_flag("--list-cars", out.listCars, "List the cars (garage position, name, mass, resistance as the garage shows it, impact divisor, boost) and exit");
    app.add_flag("--list-widgets", out.listWidgets, "List the widget names a script can use, scene by scene, and exit");
    app.add_flag("--verbose", out.verbose, "Echo the whole debug log to stderr, not only warnings and errors");
    try {
        app.parse(argc, argv);
        // Flags that only mean something beside another one.
        auto needs = [&](const char* flag, bool given, bool other, const char* otherFlag) {
            // Thrown inside the try block, so a missing partner flag is reported like any other
            // bad flag and ends with 2.
            if (given && !other) throw CLI::ValidationError(std::string(flag) + " needs " + otherFlag);
        };
        const bool list = out.listTracks || out.listCars || out.listWidgets;
        needs("--car", out.raceCar.has_value(), !out.race.empty(), "--race");
        needs("--opponents", out.raceOpponents.has_value(), !out.race.empty(), "--race");
        // The count asks the parser whether the flag was given, so even --driver expert, which
        // names the default, is refused without --autopilot.
        needs("--driver", app.count("--driver") > 0, out.autopilot, "--autopilot");
        // Only refused in a headless run that has no race, no list and no batch file, where no
        // result would be printed.
        needs("--json", out.json, !out.race.empty() || list || !out.headless || !out.batchFile.empty(),
              "--race or a list");
        needs("--races", out.races.has_value(), out.headless && !out.race.empty(), "--headless and --race");
        // --races needs a race and --batch needs there to be none, so the two can't be combined.
        needs("--batch", !out.batchFile.empty(), out.headless && out.race.empty(), "--headless (and no --race)");
        needs("--jobs", out.jobs > 0, out.races.has_value() || !out.batchFile.empty(), "--races or --batch");
    } catch (const CLI::CallForHelp& e) {
        // Help and version arrive as exceptions derived from ParseError, so they must be caught
        // before it or they would be reported as errors. exit prints the text and returns 0, which
        // still tells the caller to stop.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "wreckline: " << e.what() << "\nRun 'wreckline --help' for the options.\n";
        // CLI11 has a code of its own for each kind of error; here they all become 2.
        return 2;
    }
    // The results can be ignored: the validators ran the same functions on the same texts. Without
    // the flag the text is empty and the defaults in `out` stay.
    if (!size.empty()) ParseSize(size, out.width, out.height);
    if (!safeArea.empty()) ParseSafeArea(safeArea, out.safeArea);
    return -1;
}

}  // namespace wl
