#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleRenderer.h"

#include <vector>

namespace wl {

// A simple CPU particle effect: emits particles at a rate and in bursts from its
// object, lets them fly under gravity and die after their lifetime. A
// ParticleRenderer on the same object, if any, is given the living particles to
// draw when it draws.
class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.f;        // s of one emission cycle
        bool loop = true;            // start a new cycle after duration
        float startLifetime = 5.f;   // s a particle lives
        float startSpeed = 5.f;      // m/s along the emission direction
        float startSize = 1.f;       // m
        Vec4 startColor{1.f};
        float endSizeFactor = 1.f;   // size at death / startSize
        float endAlpha = 0.f;        // alpha at death (fades linearly)
        float gravityModifier = 0.f; // share of 9.81 m/s² pulling down
        int maxParticles = 1000;
        bool playOnAwake = true;
    };
    struct EmissionModule {
        float rateOverTime = 10.f;   // particles per s
        int burstCount = 0;          // particles emitted at once at the start of each cycle
    };
    struct ShapeModule {
        Vec3 axis{0.f, 0.f, 1.f};    // emission direction in the object's frame
        float angle = 25.f;          // degrees, half-angle of the emission cone about axis
        float radius = 0.f;          // m, particles start within this distance of the object
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;

    void Awake() override;
    void Update() override;

    // Starts emitting (a new cycle if it was stopped). Playing again is harmless.
    void Play();
    // Stops emitting; living particles carry on until they die.
    void Stop();
    // Removes every living particle.
    void Clear();
    // Emits `count` particles now.
    void Emit(int count);

    // Emitting, or a finished one-shot cycle whose particles are still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size() - firstAlive_); }
    float time() const { return time_; }  // s into the current cycle

    // Advances the effect by dt seconds (Update does it with the frame time).
    void Simulate(float dt);

private:
    // A particle flies ballistically from where and how fast it was emitted, so its
    // place is worked out only when it is drawn.
    struct Particle {
        Vec3 origin;    // world, m, at emission
        Vec3 velocity;  // world, m/s, at emission
        double born;    // on the effect's clock, s
        double diesAt;  // on the effect's clock, s
    };
    void EmitOne(Quat toAxis);  // toAxis: from +Z onto the shape's axis
    void ConnectRenderer();
    void Draw(ParticleRenderer& renderer) const;

    void DropDead();

    // Living particles are [firstAlive_, size): ones that die in the order they were
    // emitted (one lifetime for all, the usual case) leave from the front.
    std::vector<Particle> particles_;
    size_t firstAlive_ = 0;
    bool dieInOrder_ = true;
    double clock_ = 0.0;  // s the effect has been simulated
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.f;
    float emitDebt_ = 0.f;  // fractional particles owed by the rate
    Ref<ParticleRenderer> renderer_;  // draws these particles when the frame is drawn
};

}  // namespace wl
