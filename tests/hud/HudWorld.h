#pragma once
#include "platform/core/Math.h"
#include "scenes/RaceHud.h"
#include "support/TestSupport.h"

#include <optional>
#include <string>

namespace wl {
class CarSpawn;
class GameObject;
class WheelVehicle;
}  // namespace wl

namespace wl::test {

// A headless race-like scene on a real physics world: flat ground (top at y = 0),
// a spawn point that creates the first shipped car, and optionally the race HUD.
class HudWorld {
public:
    struct Options {
        Vec3 spawnPosition{0.f, 0.6f, 0.f};  // m
        float spawnHeading = 0.f;            // degrees
        bool raceHud = true;                 // add BuildRaceHud's rig, HUD and minimap
        std::optional<MiniMapArea> miniMapArea = std::nullopt;  // for the minimap's backdrop
    };
    HudWorld() : HudWorld(Options{}) {}
    explicit HudWorld(const Options& options);

    Scene& scene() { return runner_.scene(); }
    void Step(int frames = 1) { runner_.Step(frames); }
    // One frame with a key going down in it, then the key released.
    void PressKey(const std::string& key);

    // A static box collider.
    GameObject& Box(const std::string& name, Vec3 centre, Vec3 size);

    GameObject& spawnPoint() { return *spawnGO_; }
    CarSpawn& spawn() { return *spawn_; }
    WheelVehicle& car();
    GameObject& carObject();
    const RaceHud& hud() const { return hud_; }

private:
    SceneRunner runner_{"HudTest"};
    GameObject* spawnGO_ = nullptr;
    CarSpawn* spawn_ = nullptr;
    RaceHud hud_;
};

// Yaw of a transform's heading in degrees, 0..360.
float Yaw(const Transform& t);

}  // namespace wl::test
