#pragma once

namespace wl {

class Scene;

// A per-scene engine service (physics world, renderer, UI) that the scene's frame
// loop calls at fixed points. Systems are created on first use and destroyed with
// the scene, after all of its objects.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After FixedUpdate of all components, once per fixed step (dt in s of game time).
    virtual void FixedStep(Scene& scene, float dt) {}
    // After LateUpdate, before deferred destruction.
    virtual void LateFrame(Scene& scene) {}
    // Drawing, when the scene is rendered (never in headless runs).
    virtual void Render(Scene& scene) {}
    // Lower runs first.
    virtual int order() const { return 0; }
};

}  // namespace wl
