#pragma once

namespace wl {

// Registers every scene builder of the game with the SceneManager.
void RegisterAllScenes();

struct TrackSceneOptions;
// How the registered race scenes are built from now on (e.g. with the autopilot
// driving the player's car, for demos and scripted runs).
void SetRegisteredRaceOptions(const TrackSceneOptions& options);

// The scene the game opens with when no --scene is given.
const char* FirstSceneName();

}  // namespace wl
