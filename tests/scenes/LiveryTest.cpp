// Cars in their own colours: the race car in the paint and neon stored for its own
// car number, the garage's cars each in their own paint, and opponents in liveries
// that never match the player's.
#include "RaceEnvironment.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UISystem.h"
#include "race/CarSpawn.h"
#include "scenes/GarageScene.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarLivery.h"
#include "vehicles/CarPaints.h"

#include <gtest/gtest.h>

#include <set>

namespace wl {
namespace {

std::shared_ptr<Texture> PaintOf(GameObject& car) { return car.GetComponent<CarLivery>()->paint->mainTexture(); }
std::shared_ptr<Texture> NeonOf(GameObject& car) { return car.GetComponent<CarLivery>()->neon->GetTexture("_ShadowTex"); }

TEST(Livery, TheRaceCarWearsThePaintAndNeonStoredForItsOwnCar)
{
    test::RaceEnvironment env;
    const auto& paints = carpaint::BodyPaints();
    const auto& neons = carpaint::NeonColors();
    // Another car's choices are stored too; they must not leak onto the raced car.
    Settings::SetInt("0_BodyPaint", 4);
    Settings::SetInt("0_NeonColor", 3);
    Settings::SetInt("1_BodyPaint", 1);
    Settings::SetInt("1_NeonColor", 2);

    TrackSceneOptions car1;
    car1.car = 1;
    Scene scene("Track1");
    TrackScene built;
    {
        Scene::BuildScope build(scene);
        built = BuildTrackScene(scene, LoadTrackById(1), car1);
    }
    GameObject& car = *built.carSpawn->GetCar();
    EXPECT_EQ(PaintOf(car), paints[1].texture);
    EXPECT_EQ(NeonOf(car), neons[2].texture);
    // The body, kits and spoilers show it through the car's own material.
    auto* livery = car.GetComponent<CarLivery>();
    int painted = 0;
    for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true)) painted += r->material == livery->paint;
    EXPECT_GE(painted, 3);
    EXPECT_EQ(livery->paint->color, Vec4(1.f));
    scene.Frame(0.02);
    EXPECT_TRUE(livery->neonObject->activeInHierarchy());
    EXPECT_GT(livery->neonLight->color.r, 0.9f);  // Amber
    for (GameObject* other : built.opponentCars) {
        EXPECT_NE(other->GetComponent<CarLivery>()->paint, livery->paint);
        EXPECT_NE(NeonOf(*other), NeonOf(car));
    }

    // A stored choice the lists don't offer races in choice 0.
    Settings::SetInt("1_BodyPaint", 99);
    Scene again("Track1");
    {
        Scene::BuildScope build(again);
        built = BuildTrackScene(again, LoadTrackById(1), car1);
    }
    EXPECT_EQ(PaintOf(*built.carSpawn->GetCar()), paints[0].texture);
}

TEST(Livery, NoOpponentWearsAGaragePaintAndEachHasItsOwnColourOnTheMinimap)
{
    test::RaceEnvironment env;
    std::set<const Texture*> garagePaints;
    for (const auto& p : carpaint::BodyPaints()) garagePaints.insert(p.texture.get());
    for (int paint = 0; paint < static_cast<int>(carpaint::BodyPaints().size()); ++paint) {
        SCOPED_TRACE("player paint " + std::to_string(paint));
        Settings::SetInt("0_BodyPaint", paint);
        Scene scene("Track4");
        TrackScene built;
        TrackSceneOptions options;
        options.opponents = 7;
        {
            Scene::BuildScope build(scene);
            built = BuildTrackScene(scene, LoadTrackById(4), options);
        }
        const auto player = PaintOf(*built.carSpawn->GetCar());
        std::set<const Texture*> seen;
        for (GameObject* car : built.opponentCars) {
            const auto paint = PaintOf(*car);
            EXPECT_NE(paint, player);
            EXPECT_FALSE(garagePaints.contains(paint.get()));
            seen.insert(paint.get());
            // The car's marker on the minimap is the colour of its livery.
            GameObject* marker = scene.Find("MiniMapMarker " + car->name);
            ASSERT_NE(marker, nullptr);
            const Vec4 mark = marker->GetComponent<MeshRenderer>()->material->color;
            const Vec4 own = ToColor(paint->bitmap().At(0, 0));
            EXPECT_NEAR(glm::distance(Vec3(mark), Vec3(own)), 0.f, 0.02f);
        }
        EXPECT_EQ(seen.size(), built.opponentCars.size());
    }
}

TEST(Livery, EveryGarageCarShowsItsOwnStoredPaint)
{
    test::RaceEnvironment env;
    Settings::SetInt("0_BodyPaint", 1);
    Settings::SetInt("2_BodyPaint", 2);
    Settings::SetInt("2_NeonColor", 1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    SceneManager::Frame(0.02);
    Scene& garage = *SceneManager::ActiveScene();
    std::vector<CarLivery*> cars = garage.FindObjectsOfType<CarLivery>(true);
    ASSERT_GE(cars.size(), 3u);
    const auto& paints = carpaint::BodyPaints();
    EXPECT_EQ(cars[0]->paint->mainTexture(), paints[1].texture);
    EXPECT_EQ(cars[1]->paint->mainTexture(), paints[0].texture);
    EXPECT_EQ(cars[2]->paint->mainTexture(), paints[2].texture);
    EXPECT_EQ(cars[2]->neon->GetTexture("_ShadowTex"), carpaint::NeonColors()[1].texture);
    EXPECT_NE(cars[0]->paint, cars[2]->paint);

    // Painting the car on the stand changes that car only.
    ASSERT_TRUE(UIOf(garage).Click("BtnTuning"));
    ASSERT_TRUE(UIOf(garage).Select("PaintDropdown", 3));
    SceneManager::Frame(0.02);
    EXPECT_EQ(cars[0]->paint->mainTexture(), paints[3].texture);
    EXPECT_EQ(cars[2]->paint->mainTexture(), paints[2].texture);
    EXPECT_EQ(Settings::GetInt("0_BodyPaint"), 3);
}

}  // namespace
}  // namespace wl
