#include "vehicles/effects/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/Screen.h"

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

void ParticleSystem::Clear()
{
    particles_.clear();
    firstAlive_ = 0;
    dieInOrder_ = true;
}

void ParticleSystem::Emit(int count)
{
    // Unseen frames: the effect keeps its clock and cycles but has nothing to show.
    if (count <= 0 || !Screen::seen()) return;
    const Quat toAxis = math::FromToRotation(math::Forward, shape.axis);  // the same for the whole burst
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) EmitOne(toAxis);
}

void ParticleSystem::EmitOne(Quat toAxis)
{
    const Transform& t = transform();
    // A direction inside the cone about the axis, then a start point within the radius.
    const float yaw = Random::Range(-shape.angle, shape.angle);
    const float pitch = Random::Range(-shape.angle, shape.angle);
    // Forward turned by Euler(pitch, yaw, 0): pitched about Right, then turned about Up.
    const float p = pitch * math::Deg2Rad, y = yaw * math::Deg2Rad;
    const Vec3 coneDir(std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y));
    const Vec3 localDir = toAxis * coneDir;
    const Vec3 offset = shape.radius > 0.f
                            ? Vec3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)) * shape.radius
                            : Vec3(0.f);
    const double diesAt = clock_ + static_cast<double>(main.startLifetime);
    if (particleCount() == 0) dieInOrder_ = true;
    else if (diesAt < particles_.back().diesAt) dieInOrder_ = false;
    particles_.push_back({t.TransformPoint(offset), t.TransformDirection(localDir) * main.startSpeed, clock_, diesAt});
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
    clock_ += static_cast<double>(dt);
    if (!emitting_ && particles_.empty()) {  // idle (the usual case where nobody watches)
        playing_ = false;
        return;
    }
    DropDead();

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
    if (playing_ && !emitting_ && particleCount() == 0) playing_ = false;
}

void ParticleSystem::DropDead()
{
    if (dieInOrder_) {
        while (firstAlive_ < particles_.size() && particles_[firstAlive_].diesAt <= clock_) ++firstAlive_;
    } else {
        const auto alive = std::remove_if(particles_.begin() + static_cast<std::ptrdiff_t>(firstAlive_), particles_.end(),
                                          [this](const Particle& p) { return p.diesAt <= clock_; });
        particles_.erase(alive, particles_.end());
    }
    // Reclaim the front once the dead there outnumber the living.
    if (firstAlive_ > 0 && firstAlive_ * 2 >= particles_.size()) {
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(firstAlive_));
        firstAlive_ = 0;
    }
}

void ParticleSystem::Draw(ParticleRenderer& renderer) const
{
    const Vec3 gravity(0.f, -9.81f * main.gravityModifier, 0.f);
    renderer.particles.reserve(static_cast<size_t>(particleCount()));
    for (size_t i = firstAlive_; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const double flown = clock_ - p.born, lifetime = p.diesAt - p.born;
        const float age = static_cast<float>(flown);
        const float life = lifetime > 0.0 ? static_cast<float>(flown / lifetime) : 1.f;
        Billboard b;
        b.position = p.origin + p.velocity * age + gravity * (0.5f * age * age);
        b.size = main.startSize * math::Lerp(1.f, main.endSizeFactor, life);
        b.color = main.startColor;
        b.color.a *= math::Lerp(1.f, main.endAlpha, life);
        b.velocity = p.velocity + gravity * age;
        renderer.Add(b);
    }
}

}  // namespace wl
