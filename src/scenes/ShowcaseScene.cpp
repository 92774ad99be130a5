/*
 * Builds a race scene with two opponents moved in front of the player, then damages them from a
 * component's first Update. The builder picks the cars and hands their DamageIA to HurtCars, which
 * acts once and then stays idle.
 */
#include "scenes/ShowcaseScene.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "scenes/TrackScene.h"
#include "vehicles/DamageIA.h"

namespace wl {

namespace {

// On the first frame, once every car has started: hurts the chosen cars.
class HurtCars : public Component {
public:
    DamageIA* burning = nullptr;
    DamageIA* wrecked = nullptr;

    void Update() override
    {
        if (done_) return;
        done_ = true;
        // Gives health * share * resistance * fixedDeltaTime. The callers divide the time step out
        // again, so with health 100, resistance 2 and share 0.8 ChangeHealth receives 160.
        auto impulseFor = [](const DamageIA& d, float share) {
            return d.initialHealth() * share * static_cast<float>(d.resistance()) * Time::fixedDeltaTime;
        };
        if (burning) burning->ChangeHealth(impulseFor(*burning, 0.8f) / Time::fixedDeltaTime);
        if (wrecked) {
            // A share of 1.1 asks for more than the full initial health; Death is then called
            // explicitly.
            wrecked->ChangeHealth(impulseFor(*wrecked, 1.1f) / Time::fixedDeltaTime);
            wrecked->Death();
        }
    }

private:
    bool done_ = false;
};

}  // namespace

void BuildWreckShowcaseScene(Scene& scene)
{
    TrackSceneOptions options;
    options.opponents = 7;
    const TrackScene built = BuildTrackScene(scene, LoadTrackById(4), options);
    auto& hurt = scene.CreateGameObject("HurtCars").AddComponent<HurtCars>();
    // With fewer than two opponents both pointers stay null and Update skips them.
    if (built.opponentCars.size() >= 2) {
        // Both just ahead of the player's car, where the chase camera sees them.
        const Transform& spawn = built.carSpawnGO->transform();
        const Vec3 ahead = spawn.forward(), right = spawn.right();
        built.opponentCars[0]->transform().SetPosition(spawn.position() + ahead * 8.f - right * 2.6f);
        built.opponentCars[1]->transform().SetPosition(spawn.position() + ahead * 12.5f + right * 2.4f);
        built.opponentCars[1]->transform().SetRotation(spawn.rotation() * math::Euler(0.f, 35.f, 0.f));
        hurt.burning = built.opponentCars[0]->GetComponent<DamageIA>();
        hurt.wrecked = built.opponentCars[1]->GetComponent<DamageIA>();
    }
}

}  // namespace wl
