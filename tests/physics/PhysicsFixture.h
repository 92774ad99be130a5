#pragma once
// Shared pieces of the physics tests: a scene with a world, quick object builders and a
// component that records the contact callbacks it gets.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wl::test {

class ContactRecorder : public Component {
public:
    struct Entry {
        std::string kind;       // "enter", "stay", "exit", "trigger enter", "trigger exit"
        std::string other;      // the other collider's object
        Vec3 impulse{0.f};
        Vec3 relativeVelocity{0.f};
        int contacts = 0;
        bool otherHasBody = false;
    };
    std::vector<Entry> log;

    int Count(const std::string& kind) const
    {
        int n = 0;
        for (const auto& e : log) n += e.kind == kind;
        return n;
    }
    const Entry* Last(const std::string& kind) const
    {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    void OnCollisionEnter(const Collision& c) override { Record("enter", c); }
    void OnCollisionStay(const Collision& c) override { Record("stay", c); }
    void OnCollisionExit(const Collision& c) override { Record("exit", c); }
    void OnTriggerEnter(Collider& other) override { log.push_back({"trigger enter", other.gameObject().name}); }
    void OnTriggerExit(Collider& other) override { log.push_back({"trigger exit", other.gameObject().name}); }

private:
    void Record(const char* kind, const Collision& c)
    {
        log.push_back({kind, c.collider->gameObject().name, c.impulse, c.relativeVelocity, c.contactCount(),
                       c.rigidbody != nullptr});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Scene& scene() { return runner.scene(); }
    PhysicsWorld& world() { return scene().GetOrAddSystem<PhysicsWorld>(); }

    // A box collider on a new object; with mass > 0 it gets a body.
    GameObject& Box(const std::string& name, Vec3 position, Vec3 size, float mass = 0.f, int layer = 0)
    {
        GameObject& go = scene().CreateGameObject(name);
        go.layer = layer;
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>().SetSize(size);
        if (mass > 0.f) go.AddComponent<RigidBody>().SetMass(mass);
        return go;
    }
    GameObject& Ground(float size = 100.f, int layer = 0)
    {
        return Box("Ground", Vec3(0.f, -0.5f, 0.f), Vec3(size, 1.f, size), 0.f, layer);
    }

    SceneRunner runner;
};

}  // namespace wl::test
