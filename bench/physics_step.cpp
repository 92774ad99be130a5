// One physics step of a race-sized world: 8 test cars lapping on a flat floor inside a
// ring of 160 static barrier blocks. Reports the cost per car and step.
#include "physics/TestCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace wl;

constexpr int kCars = 8;
constexpr int kBarriers = 160;
constexpr float kTrackRadius = 120.f;  // m

struct Track {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("PhysicsBench");
    PhysicsWorld* world = nullptr;
};

void BuildTrack(Track& t, int substeps)
{
    Scene& s = *t.scene;
    {
        Scene::BuildScope scope(s);
        test::BuildFloor(s, 1000.f);
        for (int i = 0; i < kBarriers; ++i) {
            const float a = 2.f * math::Pi * static_cast<float>(i) / kBarriers;
            GameObject& block = s.CreateGameObject("Barrier");
            block.transform().SetPosition(Vec3(std::cos(a), 0.f, std::sin(a)) * (kTrackRadius + 15.f) + Vec3(0.f, 0.6f, 0.f));
            block.transform().SetRotation(math::Euler(0.f, -a * math::Rad2Deg, 0.f));
            block.AddComponent<BoxCollider>().SetSize(Vec3(0.5f, 1.2f, 5.f));
        }
        // Cars spread round the ring, each turning gently so they circle in their lane.
        for (int i = 0; i < kCars; ++i) {
            const float a = 2.f * math::Pi * static_cast<float>(i) / kCars;
            const Vec3 at = Vec3(std::cos(a), 0.f, std::sin(a)) * kTrackRadius + Vec3(0.f, test::RestHeight(), 0.f);
            test::TestCar car = test::BuildTestCar(s, at, math::Euler(0.f, -a * math::Rad2Deg, 0.f));
            car.driver->throttle = 0.4f;
            car.driver->steer = 4.f;
        }
    }
    t.world = &s.GetOrAddSystem<PhysicsWorld>();
    t.world->SetSubsteps(substeps);
    for (int i = 0; i < 250; ++i) s.Frame(Time::fixedDeltaTime);  // up to speed
}

void PhysicsStep(benchmark::State& state)
{
    EngineScope engine;  // each run starts at time 0
    Track track;
    BuildTrack(track, static_cast<int>(state.range(0)));
    for (auto _ : state) track.world->FixedStep(*track.scene, Time::fixedDeltaTime);
    state.counters["per_car_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PhysicsStep)->ArgName("substeps")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
