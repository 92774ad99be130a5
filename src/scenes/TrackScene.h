#pragma once
#include "samples/DriverProfile.h"
#include "scenes/RaceUI.h"
#include "scenes/TrackDefinition.h"

#include <optional>
#include <vector>

namespace wl {

class CarSpawn;
class DBManager;
class FinishLine;
class GameObject;
class Opponents;
class PlayerAutopilot;
class Scene;
class WaypointCircuit;

// How a race scene is built beyond what its track file says (headless runs, tests).
struct TrackSceneOptions {
    int car = 0;                   // the player's car: its position in the garage's car list
    std::optional<int> opponents;  // cars on the grid instead of the track's count (up to its grid slots)
    bool autopilot = false;        // the player's car is driven through its buttons by PlayerAutopilot
    DriverProfile driver;          // how the autopilot drives
};

// What the builder put in the scene.
struct TrackScene {
    WaypointCircuit* circuit = nullptr;
    GameObject* carSpawnGO = nullptr;
    CarSpawn* carSpawn = nullptr;
    Opponents* opponents = nullptr;
    std::vector<GameObject*> opponentCars;  // in grid order
    FinishLine* finishLine = nullptr;
    DBManager* dbManager = nullptr;
    PlayerAutopilot* autopilot = nullptr;
    RaceUI ui;
};

// Turns a track into its race scene: road, barriers, ramps and obstacles with
// their colliders and meshes; the waypoint circuit along the centre line; the
// finish trigger; the player's spawn point with every car of the garage (it creates
// options.car); the
// opponents on the grid, each with its target tracker; the race widgets and
// controllers, the HUD and the data store. Throws TrackDefinitionError when the
// track asks for cars that don't exist.
TrackScene BuildTrackScene(Scene& scene, const TrackDefinition& track, const TrackSceneOptions& options = {});

// The race scene of a track id, read from content/tracks (one line per scene in
// SceneList.cpp). Throws TrackDefinitionError when there is no such track.
void BuildTrackScene(Scene& scene, int trackId);

// The track of that id from content/tracks.
TrackDefinition LoadTrackById(int trackId);

}  // namespace wl
