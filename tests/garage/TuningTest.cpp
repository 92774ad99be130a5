/*
 * Checks the garage's car tuning and its camera, each with its own fixture. The tuning components
 * share stored settings under keys that begin with the car number, but each keeps its own selected
 * car and has to be told of a change separately. The camera tests put mouse or touch state into
 * Input, run a frame and read the angles the pivot has taken. Input set this way stays in force
 * over the following frames until a test changes it.
 */
#include "garage/BodyTuning.h"
#include "garage/GarageCameraController.h"
#include "garage/PaintTuning.h"
#include "garage/PerformancesTuning.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/ui/Image.h"
#include "support/TestSupport.h"
#include "scenes/UiKit.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

class Tuning : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner.Build([&](Scene& s) {
            auto& holder = s.CreateGameObject("Tuning");
            body = &holder.AddComponent<BodyTuning>();
            paint = &holder.AddComponent<PaintTuning>();
            perf = &holder.AddComponent<PerformancesTuning>();
            // Twelve cars, three alternatives of each part kind.
            for (int car = 0; car < 12; ++car) {
                // Filled completely before it is copied into CarList. The copy holds pointers to
                // the same scene objects, so switching a part on through the list is visible to
                // the tests.
                BodyTuning::Cars parts;
                parts.name = "Car" + std::to_string(car);
                for (int i = 0; i < 3; ++i) {
                    const std::string n = parts.name + "_" + std::to_string(i);
                    parts.Kits.push_back(&s.CreateGameObject("Kit" + n));
                    parts.Spoilers.push_back(&s.CreateGameObject("Spoiler" + n));
                    parts.Wheels.push_back(&s.CreateGameObject("Wheels" + n));
                }
                body->CarList.push_back(parts);
            }
            // Three paints and three neon colours make 0 to 2 the valid indices. The tests use -1
            // and 9 as values outside them.
            for (int i = 0; i < 3; ++i) {
                paint->Colors.push_back(ProceduralTextures::Checker(4, Vec4(1.f), Vec4(0.f), 2));
                paint->NeonColors.push_back(ProceduralTextures::RadialGlow(4, Vec4(1.f)));
            }
            paint->CarMaterial = std::make_shared<Material>();
            paint->NeonMaterial = std::make_shared<Material>(ShaderType::Glow);
        });
        runner.Step();
    }
    // Index of the one active object of a list, or -1 when not exactly one is.
    static int Active(const std::vector<GameObject*>& list)
    {
        int found = -1;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) {
                // A second active object ends the search. With objects 0 and 2 on, found is 0 when
                // i reaches 2, and the result is -1, so a part that was not switched off fails the
                // check.
                if (found >= 0) return -1;
                found = static_cast<int>(i);
            }
        return found;
    }
    // The index is not checked, so it must lie between 0 and 11.
    const BodyTuning::Cars& car(int i) const { return body->CarList[static_cast<size_t>(i)]; }

    test::SceneRunner runner{"Garage"};
    // Set in SetUp. The components belong to the scene object they were added to, so the tests
    // only borrow them.
    BodyTuning* body = nullptr;
    PaintTuning* paint = nullptr;
    PerformancesTuning* perf = nullptr;
};

}  // namespace

TEST_F(Tuning, AnUntunedCarShowsPartZeroOfEachListAndPaintZero)
{
    body->SetCarSelected(4);
    paint->SetCarSelected(4);
    EXPECT_EQ(Active(car(4).Kits), 0);
    EXPECT_EQ(Active(car(4).Spoilers), 0);
    EXPECT_EQ(Active(car(4).Wheels), 0);
    EXPECT_EQ(paint->CarMaterial->GetTexture("_MainTex"), paint->Colors[0]);
    EXPECT_EQ(paint->NeonMaterial->GetTexture("_ShadowTex"), paint->NeonColors[0]);
}

TEST_F(Tuning, ChoicesAreStoredPerCarAndCarOneNeverMeetsCarEleven)
{
    // Cars 1 and 11 are chosen because the text "11_BodyKit" contains "1_BodyKit": a key built or
    // matched loosely would mix the two cars up.
    body->SetCarSelected(1);
    body->SetKit(2);
    EXPECT_EQ(Settings::GetInt("1_BodyKit"), 2);
    EXPECT_EQ(Active(car(1).Kits), 2);
    body->SetSpoiler(1);
    body->SetWheels(2);
    paint->SetCarSelected(1);
    paint->SetPaint(2);
    paint->SetNeonPaint(1);
    perf->SetCarSelected(1);
    perf->SetPerformance(3);

    body->SetCarSelected(11);
    EXPECT_EQ(Active(car(11).Kits), 0);  // 11_ keys are not 1_ keys
    body->SetKit(1);
    paint->SetCarSelected(11);
    EXPECT_EQ(paint->CarMaterial->GetTexture("_MainTex"), paint->Colors[0]);
    paint->SetPaint(1);

    const std::pair<const char*, int> expected[] = {
        {"1_BodyKit", 2},  {"1_Spoiler", 1},   {"1_Wheels", 2},           {"1_BodyPaint", 2},
        {"1_NeonColor", 1}, {"1_PerformanceStage", 3}, {"11_BodyKit", 1}, {"11_BodyPaint", 1},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Settings::GetInt(key), value) << key;
    // Only a kit was chosen for car 11. Showing its default spoiler must not write a setting.
    EXPECT_FALSE(Settings::HasKey("11_Spoiler"));

    // Coming back to car 1 shows its own parts and paint; car 11's parts stay as set.
    body->SetCarSelected(1);
    paint->SetCarSelected(1);
    EXPECT_EQ(Active(car(1).Kits), 2);
    EXPECT_EQ(Active(car(1).Spoilers), 1);
    EXPECT_EQ(Active(car(1).Wheels), 2);
    EXPECT_EQ(Active(car(11).Kits), 1);
    EXPECT_EQ(paint->CarMaterial->GetTexture("_MainTex"), paint->Colors[2]);
    EXPECT_EQ(paint->NeonMaterial->GetTexture("_ShadowTex"), paint->NeonColors[1]);
}

TEST_F(Tuning, IndicesTheListsDoNotOfferAreRefusedOrShownAsPartZero)
{
    LogCapture log;
    body->SetCarSelected(2);
    // Each list has three parts, so 5 is out of range, and a refused choice must not reach the
    // settings.
    body->SetKit(5);
    EXPECT_FALSE(Settings::HasKey("2_BodyKit"));
    // paint has not been given a car yet in this test, which is why the key checked next starts
    // with 0 and not with 2.
    paint->SetPaint(-1);
    EXPECT_FALSE(Settings::HasKey("0_BodyPaint"));
    // Stale stored values fall back to the first part.
    Settings::SetInt("2_Spoiler", 9);
    Settings::SetInt("2_BodyPaint", 9);
    // Car 2 is already selected in body, so its settings are read again explicitly. paint reads
    // its own when the car is selected on the next line.
    body->LoadBodyTuning();
    paint->SetCarSelected(2);
    EXPECT_EQ(Active(car(2).Spoilers), 0);
    EXPECT_EQ(paint->CarMaterial->GetTexture("_MainTex"), paint->Colors[0]);
    EXPECT_TRUE(log.Contains("no part 9"));
    // A car number without parts changes nothing.
    body->SetCarSelected(40);
    EXPECT_TRUE(log.Contains("BodyTuning: no car 40"));
}

namespace {

class Orbit : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner.Build([&](Scene& s) {
            auto& canvas = ui::Canvas(s);
            // The panel is 200 by 200 around (100, 100), so it covers the bottom-left corner and
            // leaves the rest of the screen free for dragging.
            ui::AddImage(ui::Widget(s, canvas.transform(), "Panel", {0.f, 0.f}, {100, 100}, {200, 200}), Vec4(1.f));
            pivot = &s.CreateGameObject("CameraPivot").AddComponent<GarageCameraController>();
        });
        runner.Step();
    }
    Vec3 Euler() const { return pivot->transform().eulerAngles(); }

    test::SceneRunner runner{"Garage"};
    GarageCameraController* pivot = nullptr;
};

}  // namespace

TEST_F(Orbit, TurnsOnlyWhileTheMiddleButtonIsHeldAndKeepsTheTiltWithinZeroToNinety)
{
    // The starting yaw of 30 is set on the transform only; yDeg stays 0. Without the button
    // neither may change.
    pivot->transform().SetEulerAngles({0.f, 30.f, 0.f});
    Input::SetAxis("Mouse X", 2.f);
    Input::SetAxis("Mouse Y", 50.f);
    runner.Step();
    EXPECT_FLOAT_EQ(pivot->yDeg, 0.f);
    EXPECT_NEAR(Euler().y, 30.f, 1e-3f);

    Input::SetMouseButton(2, true);
    runner.Step();
    EXPECT_FLOAT_EQ(pivot->yDeg, -2.f);  // right lowers the angle
    EXPECT_FLOAT_EQ(pivot->xDeg, 50.f);
    // The tilt would pass 90 in the first of these frames (50 + 50) and is held there, while the
    // yaw goes on by -2 a frame, from -2 to -8.
    runner.Step(3);
    EXPECT_FLOAT_EQ(pivot->xDeg, 90.f);
    EXPECT_FLOAT_EQ(pivot->yDeg, -8.f);
    Input::SetAxis("Mouse Y", -400.f);
    runner.Step();
    EXPECT_FLOAT_EQ(pivot->xDeg, 0.f);
    // Five frames with the button held give a yaw of -10, which reads as 350. The view is set from
    // yDeg and not added to the starting 30, which would have given 20.
    EXPECT_NEAR(Euler().y, 350.f, 1e-3f);
    EXPECT_NEAR(Euler().x, 0.f, 1e-3f);
}

TEST_F(Orbit, AOneFingerDragOnTheEmptyShowroomTurnsTheViewButNotOneOnAWidget)
{
    Input::SetScreenSize({1280.f, 720.f});
    // On the panel (bottom-left corner): the drag belongs to the widget.
    Input::SetTouch(1, TouchPhase::Began, {150.f, 600.f});
    runner.Step();
    Input::SetTouch(1, TouchPhase::Moved, {190.f, 600.f});
    runner.Step();
    EXPECT_FLOAT_EQ(pivot->yDeg, 0.f);
    // The first finger is lifted before the second touch begins, so the next drag is again made
    // with one finger.
    Input::SetTouch(1, TouchPhase::Ended, {190.f, 600.f});
    runner.Step();

    Input::SetTouch(2, TouchPhase::Began, {700.f, 300.f});
    runner.Step();
    Input::SetTouch(2, TouchPhase::Moved, {740.f, 200.f});
    runner.Step();
    // A drag turns the view by 0.1 degrees per pixel, with the same signs as the mouse: right
    // lowers the yaw and up raises the tilt.
    EXPECT_FLOAT_EQ(pivot->yDeg, -4.f);  // 40 px right
    EXPECT_FLOAT_EQ(pivot->xDeg, 10.f);  // 100 px up
}
