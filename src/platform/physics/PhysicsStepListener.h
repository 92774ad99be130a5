#pragma once

namespace wl {

class PhysicsWorld;

// Engine code that acts on bodies before every internal physics step (wheels).
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // dt: length of the internal step, s; substep: its index within the fixed step.
    virtual void PhysicsPreStep(PhysicsWorld& world, float dt, int substep) = 0;
};

}  // namespace wl
