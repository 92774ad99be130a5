#pragma once
#include "platform/core/SceneManager.h"

namespace wl {

// Registers every scene builder of the game with the SceneManager.
void RegisterAllScenes();

struct TrackSceneOptions;
// How the registered race scenes are built from now on (e.g. with the autopilot
// driving the player's car, for demos and scripted runs).
void SetRegisteredRaceOptions(const TrackSceneOptions& options);

// A track's race scene as the garage starts it: the catalogue's track, the
// session's race options and this car (its garage position). A race scene loaded
// by its name alone (--scene, a script) races the car the garage shows (the
// stored "CarSelected").
SceneManager::Builder RaceSceneBuilder(int trackId, int car);

// The scene the game opens with when no --scene is given.
const char* FirstSceneName();

}  // namespace wl
