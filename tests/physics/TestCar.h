#pragma once
// A procedural car for physics tests and benchmarks: a box body on four wheels and a
// driver component that turns throttle/brake/steer into wheel torques every physics
// step, with a torque curve that fades to zero at the top speed.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

#include <array>
#include <cmath>

namespace wl::test {

struct TestCarSetup {
    float mass = 1500.f;                 // kg
    Vec3 bodySize{2.f, 1.f, 4.5f};       // m
    Vec3 centerOfMass{0.f, -0.35f, 0.f}; // m, below the box centre
    float track = 1.7f;                  // m between left and right wheels
    float wheelbase = 2.7f;              // m between front and rear axles
    float wheelTop = -0.2f;              // m, top of the suspension below the box centre
    float wheelRadius = 0.35f;           // m
    float suspension = 0.25f;            // m of travel
    float peakTorque = 2500.f;           // N·m over all four wheels at standstill
    float topSpeedKmh = 200.f;           // km/h where the torque has faded to zero
    float brakeTorque = 1500.f;          // N·m per wheel at full brake
};

// Drives the car it sits on. throttle −1..1 (negative reverses), brake 0..1, steer in
// degrees for the front wheels.
class TestCarDriver : public Component {
public:
    float throttle = 0.f;
    float brake = 0.f;
    float steer = 0.f;
    TestCarSetup setup;
    RigidBody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

    float ForwardSpeedKmh() const
    {
        return glm::dot(body->velocity(), body->transform().forward()) * 3.6f;
    }

    void FixedUpdate() override
    {
        const float speed = std::fabs(ForwardSpeedKmh());
        const float curve = std::max(0.f, 1.f - speed / setup.topSpeedKmh);
        const float perWheel = throttle * setup.peakTorque * curve / 4.f;
        for (size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = perWheel;
            wheels[i]->brakeTorque = brake * setup.brakeTorque;
            if (i < 2) wheels[i]->steerAngle = steer;
        }
    }
};

struct TestCar {
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    TestCarDriver* driver = nullptr;
    std::array<WheelCollider*, 4> wheels{};
};

// Builds the car with its box bottom-centre clear of the ground; call inside a build
// scope (SceneRunner::Build) or the pieces wake one by one.
inline TestCar BuildTestCar(Scene& scene, Vec3 position, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f),
                            const TestCarSetup& setup = {})
{
    TestCar car;
    car.root = &scene.CreateGameObject("TestCar");
    car.root->transform().SetPosition(position);
    car.root->transform().SetRotation(rotation);
    auto& box = car.root->AddComponent<BoxCollider>();
    box.SetSize(setup.bodySize);
    car.body = &car.root->AddComponent<RigidBody>();
    car.body->SetMass(setup.mass);
    car.body->SetCenterOfMass(setup.centerOfMass);
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -0.5f : 0.5f) * setup.track;
        const float z = (i < 2 ? 0.5f : -0.5f) * setup.wheelbase;
        GameObject& w = scene.CreateGameObject(names[i], &car.root->transform());
        w.transform().SetLocalPosition(Vec3(x, setup.wheelTop, z));
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = setup.wheelRadius;
        wheel.suspensionDistance = setup.suspension;
        car.wheels[static_cast<size_t>(i)] = &wheel;
    }
    car.driver = &car.root->AddComponent<TestCarDriver>();
    car.driver->setup = setup;
    car.driver->body = car.body;
    car.driver->wheels = car.wheels;
    return car;
}

// Height of the box centre above flat ground with the suspension at its rest point.
inline float RestHeight(const TestCarSetup& setup = {})
{
    return -setup.wheelTop + setup.suspension * 0.5f + setup.wheelRadius;
}

// A flat static floor whose top is at y = 0.
inline GameObject& BuildFloor(Scene& scene, float size = 4000.f)
{
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition(Vec3(0.f, -0.5f, 0.f));
    floor.AddComponent<BoxCollider>().SetSize(Vec3(size, 1.f, size));
    return floor;
}

}  // namespace wl::test
