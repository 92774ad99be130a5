// The options screen from the garage and from the pause panel: each change is
// stored under its Options.* key, applied at once and kept across runs.
#include "RaceEnvironment.h"

#include "data/SettingsKeys.h"
#include "data/VolumeOptions.h"
#include "flags/StaticVars.h"
#include "hud/VehicleCameraController.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "scenes/OptionsPanel.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {
Scene& S() { return *SceneManager::ActiveScene(); }
UISystem& UI() { return UIOf(S()); }
void Frames(int n)
{
    // Each frame advances the game by 0.02 s, so 50 frames are one second and Frames(4 * 50) runs
    // four.
    for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
}
std::string TextOf(const char* name) { return S().Find(name, true)->GetComponent<Text>()->text; }
}  // namespace

TEST(Options, ChangesAreStoredAppliedAndKeptAcrossRuns)
{
    test::RaceEnvironment env;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage"));
    Frames(2);
    ASSERT_TRUE(UI().Click("BtnOptions"));
    EXPECT_EQ(TextOf("OptMasterValue"), "100 %");
    ASSERT_TRUE(UI().Click("OptMasterDown"));
    ASSERT_TRUE(UI().Click("OptMasterDown"));
    ASSERT_TRUE(UI().Click("OptEngineDown"));
    ASSERT_TRUE(UI().Click("OptMusicDown"));
    ASSERT_TRUE(UI().Click("OptMusicDown"));
    ASSERT_TRUE(UI().Click("OptMusicDown"));
    ASSERT_TRUE(UI().Click("OptVsync"));
    ASSERT_TRUE(UI().Click("OptRenderScaleDown"));
    ASSERT_TRUE(UI().Select("OptTouch", 1));
    ASSERT_TRUE(UI().Select("OptCamera", 2));
    EXPECT_EQ(TextOf("OptMasterValue"), "80 %");

    // Each click on a Down button takes 10 off a value that starts at 100: two on master give 80,
    // one on engine 90, three on music 70, one on render scale 90. The table is checked twice,
    // right after the clicks and again after the restart.
    const std::pair<const char*, int> stored[] = {
        {SettingsKeys::MasterVolume, 80}, {SettingsKeys::EngineVolume, 90}, {SettingsKeys::Vsync, 0},
        {SettingsKeys::RenderScale, 90},  {SettingsKeys::TouchControls, 1}, {SettingsKeys::DefaultCamera, 2},
        {SettingsKeys::MusicVolume, 70},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(Settings::GetInt(key), value) << key;
    // Applied at once.
    EXPECT_FLOAT_EQ(AudioMix::masterLevel(), VolumeOptions::Level(80));
    // The expected level goes through the same VolumeOptions conversion, so the test holds the
    // mixer to the stored percentage without fixing the curve between the two.
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Engine), VolumeOptions::Level(90));
    EXPECT_FLOAT_EQ(AudioMix::level(AudioGroup::Music), VolumeOptions::Level(70));
    // The setting is a percentage while the renderer takes a fraction, so a stored 90 must arrive
    // as 0.9.
    EXPECT_FLOAT_EQ(Renderer::renderScale(), 0.9f);
    ASSERT_TRUE(UI().Click("BtnCloseOptions"));
    // Unloading comes before Restart because that call destroys the engine context the scene runs
    // in.
    SceneManager::UnloadAll();

    // The next run reads them back from the settings file.
    env.Restart();
    for (const auto& [key, value] : stored) EXPECT_EQ(Settings::GetInt(key), value) << key;
    EXPECT_EQ(options::Touch(), options::TouchControls::Always);

    // From the pause panel: the same options, and the race starts on the stored camera.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    Frames(1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Track1"));
    Frames(2);
    // The stored 2 is an index into the options, so CameraModeOf turns it into the camera's own
    // mode number before comparing.
    EXPECT_EQ(static_cast<int>(S().FindObjectOfType<VehicleCameraController>()->mode), options::CameraModeOf(2));
    ASSERT_TRUE(UI().Click("BtnStart"));
    // Four seconds outlast the countdown; the pause below is then taken in a running race.
    Frames(4 * 50);
    ASSERT_TRUE(StaticVars::start);
    ASSERT_TRUE(UI().Click("BtnPause"));
    ASSERT_TRUE(UI().Click("BtnPauseOptions"));
    EXPECT_EQ(TextOf("OptMasterValue"), "80 %");
    EXPECT_EQ(TextOf("OptRenderScaleValue"), "90 %");
    ASSERT_TRUE(UI().Click("OptMasterUp"));
    // One step up from the 80 kept across the restart, which shows that the pause panel writes to
    // the same key as the garage.
    EXPECT_EQ(Settings::GetInt(SettingsKeys::MasterVolume), 90);
}
