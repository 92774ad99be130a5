/*
 * Resolves a track, runs one race on it without a window and turns the result into output and an
 * exit code. RunHeadlessRace gets the track from TrackNamed, which lets FindTrack match the text,
 * then copies the command line into a RaceSetup for RunTrackRace. Failures before or during the
 * race return early with a message on stderr. A race that ran is still printed when storing its
 * result failed.
 */
#include "app/HeadlessRace.h"

#include "platform/render/Screen.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/TrackSceneRace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace wl {

namespace {

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

int FindTrack(const std::string& wanted, const std::vector<TrackDefinition>& tracks)
{
    // all_of is true for an empty string, so emptiness is tested first; otherwise stoi below would
    // get no digits and throw.
    const bool number = !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](unsigned char c) { return std::isdigit(c); });
    for (const TrackDefinition& t : tracks) {
        // At most 8 digits reach stoi, so the value fits an int and can't throw out_of_range.
        // "007" matches id 7, and digits that are no id can still match a name below.
        if (number && wanted.size() < 9 && std::stoi(wanted) == t.id) return t.id;
        if (Lower(wanted) == Lower(t.sceneName) || Lower(wanted) == Lower(t.name)) return t.id;
    }
    return 0;
}

const TrackDefinition* TrackNamed(const std::string& track, int& failure)
{
    try {
        const auto& tracks = TrackCatalogue();
        const int id = FindTrack(track, tracks);
        // No match comes back as id 0, which no track may have as its own id, or this search would
        // return that track instead of reporting the failure.
        for (const auto& t : tracks)
            if (t.id == id) return &t;
        std::cerr << "wreckline: no track '" << track << "'. Tracks:";
        for (const auto& t : tracks) std::cerr << "\n  " << t.id << "  " << t.sceneName << "  " << t.name;
        std::cerr << "\n";
        failure = 2;
    } catch (const TrackDefinitionError& e) {
        std::cerr << "wreckline: the tracks can't be read: " << e.what() << "\n";
        failure = 1;
    }
    return nullptr;
}

int RunHeadlessRace(const CommandLine& options)
{
    Screen::SetSeen(false);  // nobody watches: no effects that only make the picture
    RaceSetup setup;
    int failure = 0;
    const TrackDefinition* track = TrackNamed(options.race, failure);
    if (!track) return failure;
    setup.trackId = track->id;
    setup.car = options.raceCar;
    setup.opponents = options.raceOpponents;
    setup.autopilot = options.autopilot;
    // A name that isn't a known profile falls back to the expert without a message.
    setup.driver = DriverProfile::Named(options.driver).value_or(DriverProfile::Expert());
    setup.seed = options.seed;

    RaceResult r;
    try {
        r = RunTrackRace(setup);
    } catch (const RaceSetupError& e) {
        std::cerr << "wreckline: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "wreckline: the race couldn't be run: " << e.what() << "\n";
        return 1;
    }

    // The summary is for a person: on stdout, or with --json (which owns stdout)
    // on stderr when --verbose asks for everything there.
    // A finished race whose result wasn't stored is a failure, with its cause.
    const int code = r.error.empty() ? 0 : 1;
    if (code) std::cerr << "wreckline: the race's result was not stored: " << r.error << "\n";
    if (options.json) {
        std::cout << RaceResultJson(r) << std::endl;
        // The exit code is settled before any printing, so it is the same whether or not the
        // summary follows.
        if (!options.verbose) return code;
    }
    std::ostream& summary = options.json ? std::cerr : std::cout;
    char line[512];
    // snprintf cuts the text at 511 characters, so a long outcome string shortens the summary
    // rather than overrunning the buffer.
    std::snprintf(line, sizeof line,
                  "Race on track %d with car %d and %d opponents: %s after %.2f s of game time\n"
                  "  time left %.2f s, health %d%%, opponents destroyed %d, opponents at the finish %d\n"
                  "  position %d, contacts %d, damage dealt %.0f, kills %d, self-wrecks %d, stuck %d, closest %.1f m\n"
                  "  reward %d credits, balance %d credits\n",
                  r.track, r.car, r.opponents, r.outcome.c_str(), r.gameTime, r.timeRemaining, r.health, r.destroyed,
                  r.opponentsFinished, r.position, r.contacts, r.damageDealt, r.kills, r.selfWrecks, r.stuck, r.minGap,
                  r.reward, r.balance);
    summary << line;
    return code;
}

}  // namespace wl
