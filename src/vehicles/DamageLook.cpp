/*
 * Shows a car's damage by polling its controller each frame. Judge turns health and the destroyed
 * flag into a stage, and LateUpdate calls Show when that differs from the stage on display. Show
 * moves only towards worse stages, so its one-time changes to fire, paint and loose parts are not
 * applied twice.
 */
#include "vehicles/DamageLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "vehicles/CarController.h"
#include "vehicles/CarLivery.h"
#include "vehicles/WheelVehicle.h"
#include "vehicles/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {
constexpr float kBurntPaint = 0.55f;              // share of the paint's brightness left while burning
constexpr Vec3 kCharred{0.07f, 0.065f, 0.06f};    // the wreck's paint
}  // namespace

void DamageLook::Start()
{
    if (!vehicle && !drivetrain) {
        vehicle = GetComponent<WheelVehicle>();
        drivetrain = GetComponent<CarController>();
    }
    if (!livery) livery = GetComponent<CarLivery>();
    if (fireLight) fireLight->SetEnabled(false);
    phase_ = static_cast<float>(gameObject().name.size()) * 1.7f;  // cars don't flicker in step
}

DamageLook::Stage DamageLook::Judge() const
{
    // The player's controller wins if both are set; with neither, the car counts as intact.
    // Destroyed is tested before health, so a wreck is a wreck at any percentage. The limits are
    // exclusive: 50 is still intact, 49 smokes, 24 burns.
    const bool destroyed = vehicle ? vehicle->destroyed : drivetrain && drivetrain->destroyed;
    const int health = vehicle ? vehicle->health : drivetrain ? drivetrain->health : 100;
    if (destroyed) return Stage::Wrecked;
    if (health < kBurningBelow) return Stage::Burning;
    if (health < kSmokingBelow) return Stage::Smoking;
    return Stage::Intact;
}

void DamageLook::LateUpdate()
{
    const Stage now = Judge();
    if (now != stage_) Show(now);
    if (fireLight && fireLight->enabled()) {
        // Flames flicker (from the clock, so races stay the same for the same seed).
        const float t = static_cast<float>(Time::time()) + phase_;
        // The three weights add up to 1, so flicker stays within -1 and 1 and the light within a
        // quarter of its base: 1.2 to 2.0 while burning, 1.95 to 3.25 on a wreck.
        const float flicker = 0.5f * std::sin(t * 17.f) + 0.3f * std::sin(t * 31.f + 1.3f) + 0.2f * std::sin(t * 7.f);
        fireLight->intensity = (stage_ == Stage::Wrecked ? 2.6f : 1.6f) * (1.f + 0.25f * flicker);
    }
}

void DamageLook::Show(Stage stage)
{
    // Damage only grows: a car never looks better than it did.
    if (stage < stage_) return;
    stage_ = stage;
    // Tests use "at least this stage" because one hard hit can jump from Intact straight to
    // Wrecked, which must start both smoke and fire.
    if (smoke && stage >= Stage::Smoking && !smoke->isEmitting()) smoke->Play();
    if (fire && stage >= Stage::Burning && !fire->isEmitting()) fire->Play();
    if (fireLight) fireLight->SetEnabled(stage >= Stage::Burning);
    if (fire && stage == Stage::Wrecked) {
        // Multiplies the current values, which is sound only because Wrecked is entered once.
        fire->emission.rateOverTime *= 1.8f;
        fire->main.startSize *= 1.4f;
    }
    if (livery && livery->paint) {
        // Remembers the colour at the first visible damage, before anything darkens it. A channel
        // of 0.8 burns down to 0.44.
        if (!havePaintColor_) {
            paintColor_ = livery->paint->color;
            havePaintColor_ = true;
        }
        Material& paint = *livery->paint;
        if (stage == Stage::Burning) paint.color = Vec4(Vec3(paintColor_) * kBurntPaint, paintColor_.a);
        if (stage == Stage::Wrecked) {
            paint.color = Vec4(kCharred, 1.f);
            paint.SetFloat("_Glossiness", 0.f);
        }
    }
    if (stage != Stage::Wrecked) return;
    if (livery && livery->neonObject) livery->neonObject->SetActive(false);
    // Parts knocked loose: each tilted and shifted a little, differently.
    for (size_t i = 0; i < looseParts.size(); ++i) {
        if (!looseParts[i]) continue;
        Transform& t = looseParts[i]->transform();
        // Even entries lean one way and odd ones the other.
        const float side = (i % 2) ? 1.f : -1.f;
        t.SetLocalRotation(t.localRotation() * math::Euler(side * 4.f, side * 3.f, -side * 6.f));
        t.SetLocalPosition(t.localPosition() + Vec3(side * 0.08f, -0.05f, -0.06f));
    }
    // An opponent's wreck is something the others steer round.
    if (drivetrain)
        for (GameObject* part : taggedParts)
            if (part) part->tag = "Obstacle";
}

}  // namespace wl
