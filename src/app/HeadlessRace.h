#pragma once
#include "app/CommandLine.h"
#include "scenes/TrackDefinition.h"

#include <string>
#include <vector>

namespace wl {

// `wreckline --headless --race TRACK`: simulates one race (see RunTrackRace) and
// prints its summary; with --json stdout carries the one JSON line alone (the
// summary goes to stderr with --verbose). Returns the exit code: 0 whatever the race's outcome,
// 2 for a track or car that doesn't exist, 1 when the race can't be run or a
// finished race's result could not be stored.
int RunHeadlessRace(const CommandLine& options);

// The id of TRACK (a track id, a race scene name or a track name, any case) among
// the tracks, or 0.
int FindTrack(const std::string& track, const std::vector<TrackDefinition>& tracks);

// The track TRACK (id, scene or name) names in the catalogue, or null with the
// reason printed on stderr and `failure` set to the exit code: 2 when there is no
// such track, 1 when the tracks can't be read.
const TrackDefinition* TrackNamed(const std::string& track, int& failure);

}  // namespace wl
