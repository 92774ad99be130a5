#pragma once
#include "platform/core/Math.h"

#include <memory>
#include <optional>

namespace wl {

class Camera;
class GameObject;
class Image;
class MiniMapArrow;
class MiniMapBackdrop;
class MiniMapCamera;
class RenderTexture;
class Scene;
class Slider;
class Text;
class Transform;
class VehicleCameraController;

// What BuildRaceHud adds to a race scene.
struct RaceHud {
    VehicleCameraController* rig = nullptr;  // the main camera and the HUD writer
    Camera* camera = nullptr;
    Text* speedometer = nullptr;
    Text* healthState = nullptr;
    Slider* healthQuantity = nullptr;
    Slider* boostQuantity = nullptr;
    MiniMapCamera* miniMapCamera = nullptr;
    MiniMapArrow* miniMapArrow = nullptr;
    MiniMapBackdrop* miniMapBackdrop = nullptr;  // null without an area for it
    Image* miniMapView = nullptr;            // shows the minimap camera's picture
    std::shared_ptr<RenderTexture> miniMapTexture;
};

// Layer of what only the minimap camera draws (the car's marker).
constexpr int kMiniMapLayer = 8;
// Half the ground height (m) the minimap shows.
constexpr float kMiniMapHalfSize = 40.f;
// Sprite id under which the minimap's picture is shown.
constexpr const char* kMiniMapSprite = "minimap";

// The ground a race's minimap can show (world bounds of the track).
struct MiniMapArea {
    Vec3 min{0.f};
    Vec3 max{0.f};
};

// Adds the race camera rig (main camera, five modes, C cycles them), the HUD
// (speed and health labels, health and boost gauges, on a canvas below the race
// panels) and the minimap (top-down camera into a texture, the car's marker) to a
// race scene. `carSpawnGO` carries the scene's CarSpawn. With an `area`, the
// minimap shows the still world from a backdrop drawn once (MiniMapBackdrop) under
// the markers; without, it draws the world every frame. Call it inside the scene's
// build, after the spawn point exists.
RaceHud BuildRaceHud(Scene& scene, GameObject& carSpawnGO, std::optional<MiniMapArea> area = std::nullopt);

// A smaller marker on the minimap over another car, in that car's colour (the
// player's own marker is drawn over it).
MiniMapArrow& AddMiniMapMarker(Scene& scene, Transform& car, Vec3 color);

}  // namespace wl
