#include "vehicles/effects/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

namespace wl {

void ParticleSystem::Awake()
{
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play()
{
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.f;
    emitDebt_ = 0.f;
    if (emission.burstCount > 0) Emit(emission.burstCount);
}

void ParticleSystem::Stop()
{
    emitting_ = false;
    playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count)
{
    if (count <= 0) return;
    const Quat toAxis = math::FromToRotation(math::Forward, shape.axis);  // the same for the whole burst
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) EmitOne(toAxis);
}

void ParticleSystem::EmitOne(Quat toAxis)
{
    const Transform& t = transform();
    // A direction inside the cone about the axis, then a start point within the radius.
    const float yaw = Random::Range(-shape.angle, shape.angle);
    const float pitch = Random::Range(-shape.angle, shape.angle);
    const Quat cone = math::AngleAxis(yaw, math::Up) * math::AngleAxis(pitch, math::Right);  // Euler(pitch, yaw, 0)
    const Vec3 localDir = toAxis * (cone * math::Forward);
    const Vec3 offset = shape.radius > 0.f
                            ? Vec3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)) * shape.radius
                            : Vec3(0.f);
    particles_.push_back({t.TransformPoint(offset), t.TransformDirection(localDir) * main.startSpeed, 0.f,
                          main.startLifetime});
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime());
    ConnectRenderer();
}

void ParticleSystem::ConnectRenderer()
{
    if (renderer_) return;
    renderer_ = GetComponent<ParticleRenderer>();
    if (!renderer_) return;
    // The renderer asks for billboards only when it draws; an effect that is gone draws nothing.
    renderer_->source = [self = Ref<ParticleSystem>(this)](ParticleRenderer& r) {
        r.Clear();
        if (self) self->Draw(r);
    };
}

void ParticleSystem::Simulate(float dt)
{
    // One pass: age and move each particle, keeping the living ones in order.
    const Vec3 gravity(0.f, -9.81f * main.gravityModifier, 0.f);
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitting_) {
        time_ += dt;
        emitDebt_ += emission.rateOverTime * dt;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        if (time_ >= main.duration) {
            if (main.loop) {
                time_ = std::fmod(time_, std::max(main.duration, 1e-3f));
                if (emission.burstCount > 0) Emit(emission.burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // A one-shot cycle counts as playing until its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(ParticleRenderer& renderer) const
{
    renderer.particles.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const float life = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
        Billboard b;
        b.position = p.position;
        b.size = main.startSize * math::Lerp(1.f, main.endSizeFactor, life);
        b.color = main.startColor;
        b.color.a *= math::Lerp(1.f, main.endAlpha, life);
        b.velocity = p.velocity;
        renderer.Add(b);
    }
}

}  // namespace wl
