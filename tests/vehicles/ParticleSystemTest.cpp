/*
 * Checks the life of a particle effect: when it emits, how its particles move and die, and when
 * the whole object goes away. Each test sets the values first, starts emission with Play or Emit,
 * and lets the scene run for a known time. What would be drawn is read from the renderer, which
 * has to Gather the particles first.
 */
#include "platform/core/Scene.h"
#include "platform/render/ParticleRenderer.h"
#include "support/TestSupport.h"
#include "vehicles/DestroyParticleSystem.h"
#include "vehicles/effects/ParticleSystem.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// An effect with a renderer that waits to be played.
struct Effect {
    test::SceneRunner runner;
    GameObject& object = runner.scene().CreateGameObject("Effect");
    ParticleRenderer& renderer = object.AddComponent<ParticleRenderer>();
    ParticleSystem& ps = object.AddComponent<ParticleSystem>();

    Effect()
    {
        ps.Stop();
    }
};

TEST(ParticleSystem, AOneShotPlaysUntilItsLastParticleDies)
{
    Effect e;
    e.ps.main.loop = false;
    e.ps.main.duration = 0.2f;
    e.ps.main.startLifetime = 0.5f;
    e.ps.emission.rateOverTime = 0.f;
    e.ps.emission.burstCount = 12;
    e.ps.Play();
    EXPECT_EQ(e.ps.particleCount(), 12);
    e.runner.StepSeconds(0.3);
    EXPECT_FALSE(e.ps.isEmitting());
    EXPECT_TRUE(e.ps.isPlaying());
    e.renderer.Gather();
    EXPECT_EQ(e.renderer.particles.size(), 12u);  // handed over to be drawn
    e.runner.StepSeconds(0.3);
    EXPECT_EQ(e.ps.particleCount(), 0);
    EXPECT_FALSE(e.ps.isPlaying());
}

TEST(ParticleSystem, EmitsAtItsRateAndStopLetsParticlesLiveOut)
{
    Effect e;
    // Longer than the 2 s this test runs, so no particle dies and the count changes only by
    // emission: 50 per second for 1 s.
    e.ps.main.startLifetime = 5.f;
    e.ps.emission.rateOverTime = 50.f;
    e.ps.Play();
    e.runner.StepSeconds(1.0);
    EXPECT_NEAR(e.ps.particleCount(), 50, 1);
    e.ps.Stop();
    EXPECT_FALSE(e.ps.isPlaying());
    e.runner.StepSeconds(1.0);
    EXPECT_NEAR(e.ps.particleCount(), 50, 1);
}

TEST(ParticleSystem, ParticlesFlyBallisticallyAndDieAfterTheirOwnLifetime)
{
    Effect e;
    e.ps.main.loop = false;
    e.ps.main.startSpeed = 4.f;
    e.ps.main.gravityModifier = 1.f;
    e.ps.shape.angle = 0.f;  // straight along the axis, +Z
    e.ps.emission.rateOverTime = 0.f;
    e.ps.main.startLifetime = 1.f;
    e.ps.Emit(1);
    // A particle keeps the lifetime set when it was emitted, so this change must not touch the
    // first one. At 0.5 s only the 1 s particle is left, and at 1.1 s none.
    e.ps.main.startLifetime = 0.3f;  // emitted later, dies first
    e.ps.Emit(1);
    e.runner.StepSeconds(0.5);
    ASSERT_EQ(e.ps.particleCount(), 1);
    e.renderer.Gather();
    ASSERT_EQ(e.renderer.particles.size(), 1u);
    const Billboard& b = e.renderer.particles[0];
    const float t = 0.5f;  // s in flight
    EXPECT_NEAR(b.position.z, 4.f * t, 1e-3f);
    // The tolerance asks for the exact parabola, -1.226 m here. Adding up velocity in 0.02 s steps
    // would be off by about 5 cm.
    EXPECT_NEAR(b.position.y, -0.5f * 9.81f * t * t, 1e-3f);
    EXPECT_NEAR(b.velocity.y, -9.81f * t, 1e-3f);
    e.runner.StepSeconds(0.6);
    EXPECT_EQ(e.ps.particleCount(), 0);
}

TEST(DestroyParticleSystem, RemovesItsObjectAfterDurationPlusLifetime)
{
    test::SceneRunner runner;
    Ref<GameObject> effect;
    runner.Build([&](Scene& s) {
        GameObject& o = s.CreateGameObject("Burst");
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.main.duration = 0.5f;
        ps.main.startLifetime = 1.f;
        o.AddComponent<DestroyParticleSystem>();
        effect = o;
    });
    // The object is due to go at 0.5 + 1 = 1.5 s, so it is checked just before, at 1.4 s, and just
    // after, at 1.6 s.
    runner.StepSeconds(1.4);
    EXPECT_TRUE(effect);
    runner.StepSeconds(0.2);
    EXPECT_FALSE(effect);
}

}  // namespace
}  // namespace wl
