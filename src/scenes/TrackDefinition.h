#pragma once
#include "platform/core/Math.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

// Track definitions as read from content/tracks/*.json: plain data, no behaviour.
// The race scene builder (TrackScene.h) turns one into a race scene.
//
// Everything placed on the track is placed by route coordinates: `s` is the
// distance along the smoothed centre line from its first point (m), `lateral`
// the sideways offset from the centre line (m, positive to the right when
// facing along the route).

// One control point of the centre line; the road passes through every point.
struct CentreLinePoint {
    Vec3 position{0.f};  // m, world
    float bank = 0.f;    // degrees, road roll about the route; positive lifts the left edge (banks into a right turn)
};

struct RoutePlacement {
    float s = 0.f;        // m along the centre line
    float lateral = 0.f;  // m, positive to the right
};

struct BarrierDefinition {
    float height = 1.2f;     // m above the road edge
    float thickness = 0.6f;  // m
    float margin = 0.5f;     // m between the road edge and the barrier's inner face
};

enum class ObstacleShape { Box, Cylinder };

// Something on the road that the opponents' sensors see (tag "Obstacle").
struct ObstacleDefinition {
    ObstacleShape shape = ObstacleShape::Box;
    RoutePlacement at;
    Vec3 size{1.f};          // m: box sides (x across the road, y up, z along); cylinder: x diameter, y height
    float yaw = 0.f;         // degrees, turn about the up axis relative to the route direction
    bool movable = false;    // a rigid body that can be pushed around
    float mass = 100.f;      // kg, movable obstacles only
    Vec3 color{0.6f, 0.5f, 0.3f};  // linear RGB 0..1
};

// A jump on the road (not an obstacle): a ramp up to a lip, an optional flat top,
// and an optional slope back down that cars land on.
struct RampDefinition {
    RoutePlacement at;      // middle of the ramp's low edge, where it starts
    float length = 8.f;     // m along the route, from the foot to the lip
    float width = 8.f;      // m across the road
    float height = 1.2f;    // m at the lip
    float top = 0.f;        // m of flat top after the lip
    float down = 0.f;       // m of slope from the top back to the road; 0: a sheer drop
};

struct FinishDefinition {
    float s = 0.f;        // m along the centre line
    float depth = 3.f;    // m, trigger thickness along the route
    float height = 4.f;   // m, of the gate over the line
};

struct OpponentsDefinition {
    int count = 0;              // cars on the grid (at most the number of grid slots)
    std::vector<int> cars;      // garage positions of the opponents' car models, used in turn
    float lookAhead = 1.f;      // scale of the racing-line distance the progress trackers keep ahead
    float pace = 1.f;           // scale of the cornering and braking grip their speed plan counts on
    // 0..1 per grid slot, how hard each one goes for the player's car when it is near
    // (its target moves onto the player's line: to block it from behind, to hit it
    // from ahead); slots beyond the list take its last value, none: 0.
    std::vector<float> aggression;
};

struct TrackVisuals {
    Vec3 roadColor{0.25f, 0.25f, 0.27f};
    Vec3 barrierColor{0.75f, 0.72f, 0.68f};
    Vec3 groundColor{0.35f, 0.42f, 0.3f};
};

// The place around the road, all of it outside the barriers (scenery has no
// colliders, so it never changes how a race drives).
enum class WorldTheme { Plain, Dockyard, Quarry, Night, Scrapyard };

struct TrackSky {
    Vec3 top{0.24f, 0.46f, 0.80f};      // linear RGB at the zenith
    Vec3 horizon{0.72f, 0.82f, 0.92f};  // and at the horizon; the fog takes this colour
    Vec3 ground{0.36f, 0.36f, 0.34f};   // below the horizon
    float clouds = 0.f;                 // share of the sky covered, 0..1
    Vec3 cloudColor{1.f};
    float stars = 0.f;                  // brightness, 0..1
    float discSize = 1.f;               // the sun's or moon's disc, times the sun's usual size
};

struct TrackLight {
    float elevation = 45.f;             // degrees of the sun or moon above the horizon
    float azimuth = -35.f;              // degrees, turn about the vertical
    Vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    float shadowStrength = 0.85f;       // 0..1
    Vec3 ambientSky{0.52f, 0.58f, 0.68f};
    Vec3 ambientGround{0.30f, 0.27f, 0.24f};
    float fogStart = 90.f;              // m from the camera
    float fogEnd = 450.f;               // m
};

struct TrackWorld {
    WorldTheme theme = WorldTheme::Plain;
    TrackSky sky;
    TrackLight light;
    int seed = 1;                       // places the props
};

struct TrackDefinition {
    int id = 0;                  // the track's Id in the game database's tracks table
    std::string name;            // display name, as in the tracks table
    std::string sceneName;       // registered race scene the garage loads ("Track<id>")
    std::string description;
    bool closed = false;         // the centre line returns to its first point
    std::vector<CentreLinePoint> centreLine;
    float roadWidth = 12.f;      // m, kerb to kerb
    BarrierDefinition barriers;
    std::vector<ObstacleDefinition> obstacles;
    std::vector<RampDefinition> ramps;
    RoutePlacement spawn;                // the player's car, facing along the route
    std::vector<RoutePlacement> grid;    // opponents' start slots, in order
    FinishDefinition finish;
    OpponentsDefinition opponents;
    TrackVisuals visuals;
    TrackWorld world;
};

// A tracks file that can't be used: the message names the file and the field.
class TrackDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one track file. Throws TrackDefinitionError.
TrackDefinition LoadTrackDefinition(const std::filesystem::path& file);
// The same from text already read; sourceName names it in error messages.
TrackDefinition ParseTrackDefinition(std::string_view jsonText, const std::string& sourceName);
// Every track*.json of a folder, ordered by id; the ids must be 1..M without gaps.
std::vector<TrackDefinition> LoadTrackDefinitions(const std::filesystem::path& folder);
// content/tracks of the installed game (Paths::contentPath()).
std::filesystem::path DefaultTracksFolder();
// The race scene name of a track id: "Track" followed by the id.
std::string TrackSceneName(int trackId);

}  // namespace wl
