/*
 * Drives the pause panel, the escape key's slow motion, the fading scene change and the menu sound
 * in a loaded race scene, 0.02 s per frame. The tests set static flags, press keys or click
 * buttons, then check the time scale, the sound, the visible panels and the active scene's name.
 * The flags, time scale and audio pause are global and outlive a scene, so each exit has to put
 * them right itself. LoadSceneNow takes effect at once, while loads started by the race scripts
 * wait for the end of a frame or longer.
 */
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "race/EscToMenu.h"
#include "race/MenuSound.h"
#include "race/Pause.h"
#include "race/SceneManagerScript.h"
#include "flags/StaticVars.h"
#include "scenes/RaceSpineScene.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wl;

namespace {

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Register("RaceSpine", BuildRaceSpineScene);
        SceneManager::Register("Garage", [](Scene& s) { s.CreateGameObject("GarageMarker"); });
        ASSERT_TRUE(SceneManager::LoadSceneNow("RaceSpine"));
        // The first frame lets the controller start and clear the flags; a test that set a flag
        // before it would lose it.
        Frames(1);
    }
    static void Frames(int n)
    {
        // Fifty frames make one second of real time; game time also depends on the time scale.
        for (int i = 0; i < n; ++i) SceneManager::Frame(0.02);
    }
    // Looked up on every call, because a load replaces the active scene and a kept reference would
    // point into the old one.
    static Scene& S() { return *SceneManager::ActiveScene(); }
    // Passing true includes inactive objects, since the pause button is hidden during the slow
    // motion.
    static Pause& P() { return *S().FindObjectOfType<Pause>(true); }
};

}  // namespace

TEST_F(PauseTest, PauseTogglesTimeSoundAndPanelsOnlyAfterGo)
{
    P().PauseGame();
    EXPECT_FALSE(Pause::gameIsPaused);
    StaticVars::start = true;
    P().PauseGame();
    EXPECT_TRUE(Pause::gameIsPaused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(AudioListener::pause);
    // Find without a second argument sees only active objects, so here it tests what is visible.
    EXPECT_TRUE(S().Find("PauseMenu"));
    EXPECT_FALSE(S().Find("CarUI"));
    P().PauseGame();
    EXPECT_FALSE(Pause::gameIsPaused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_FALSE(S().Find("PauseMenu"));
    EXPECT_TRUE(S().Find("CarUI"));
}

TEST_F(PauseTest, RestartFromPauseResumesTimeAndSoundBeforeTheReload)
{
    StaticVars::start = true;
    P().PauseGame();
    P().Restart();
    // Checked before another frame runs: Restart itself has to undo the pause, or the reloaded
    // race would begin at time scale 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(StaticVars::start);  // restart clears nothing by itself
    Frames(1);                       // reload at the end of this frame
    Frames(1);                       // the new controller starts and clears the flags
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSpine");
    EXPECT_FALSE(StaticVars::start);
}

TEST_F(PauseTest, GarageFromPauseClearsFlagsButEscapeExitDoesNot)
{
    StaticVars::start = true;
    StaticVars::OutOfTime = true;
    P().PauseGame();
    P().GoToGarage();
    // The flags are cleared within the call, while the scene changes only at the end of the next
    // frame.
    EXPECT_FALSE(StaticVars::start || StaticVars::OutOfTime);
    EXPECT_FALSE(Pause::gameIsPaused);
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");

    ASSERT_TRUE(SceneManager::LoadSceneNow("RaceSpine"));
    Frames(1);
    StaticVars::start = true;
    S().FindObjectOfType<EscToMenu>()->GoToGarage();
    EXPECT_TRUE(StaticVars::start);
}

TEST_F(PauseTest, EscapeSlowsTimeAndPitchThenRestoresThem)
{
    auto& esc = *S().FindObjectOfType<EscToMenu>();
    auto* beep = S().Find("Countdown")->GetComponent<AudioSource>();
    // A pitch other than 1 tells restoring the old value apart from resetting it to the default.
    beep->pitch = 1.25f;
    Input::SetKey("escape", true);
    Frames(1);
    Input::SetKey("escape", false);
    EXPECT_TRUE(esc.IsPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    EXPECT_TRUE(S().Find("SlowMotionMenu"));  // its own controls, not the pause panel
    EXPECT_FALSE(S().Find("PauseMenu"));
    // Multiplying would give 1.25 * 0.3 = 0.375 on the first frame and less on each later one; an
    // assigned pitch stays at 0.3.
    Frames(5);
    EXPECT_FLOAT_EQ(beep->pitch, 0.3f);  // set, not shrunk frame after frame
    Input::SetKey("escape", true);
    Frames(1);
    Input::SetKey("escape", false);
    Frames(1);
    EXPECT_FALSE(esc.IsPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(beep->pitch, 1.25f);

    // With SlowTime off, MakePause still shows the slow motion panel but leaves the time scale at
    // 1.
    esc.SlowTime = false;
    esc.IsPause = true;
    esc.MakePause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);  // only the panels swap
    EXPECT_TRUE(S().Find("SlowMotionMenu"));
}

// Each panel's RESUME ends its own state, and GARAGE from either arrives at normal time.
TEST_F(PauseTest, EscapeAndPausePanelsEachResumeAndLeaveAtNormalTime)
{
    auto escape = [] {
        Input::SetKey("escape", true);
        Frames(1);
        Input::SetKey("escape", false);
        Frames(1);
    };
    // Fetched anew for each click, because the scene is replaced in the middle of this test.
    auto ui = [] { return &UIOf(S()); };
    StaticVars::start = true;
    escape();
    ASSERT_TRUE(ui()->Click("BtnSlowResume"));
    EXPECT_FALSE(S().FindObjectOfType<EscToMenu>()->IsPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(S().Find("SlowMotionMenu"));
    EXPECT_TRUE(S().Find("CarUI"));

    escape();
    ASSERT_TRUE(ui()->Click("BtnSlowGarage"));
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);

    ASSERT_TRUE(SceneManager::LoadSceneNow("RaceSpine"));
    Frames(1);
    StaticVars::start = true;
    ASSERT_TRUE(ui()->Click("BtnPause"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    ASSERT_TRUE(ui()->Click("BtnResume"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Pause::gameIsPaused);
    ASSERT_TRUE(ui()->Click("BtnPause"));
    ASSERT_TRUE(ui()->Click("BtnPauseGarage"));
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Pause::gameIsPaused);
}

TEST_F(PauseTest, PDuringTheSlowMotionEndsItAndPauses)
{
    // The second frame runs with the key up, so that one tap is one complete press and release.
    auto tap = [](const char* key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    };
    StaticVars::start = true;
    tap("escape");
    ASSERT_TRUE(S().Find("SlowMotionMenu"));
    // What P and the gamepad's start do: press the (hidden) pause button.
    S().FindObjectOfType<Pause>(true)->PauseGame();
    Frames(1);
    EXPECT_TRUE(Pause::gameIsPaused);
    EXPECT_FALSE(S().FindObjectOfType<EscToMenu>()->IsPause);
    EXPECT_FALSE(S().Find("SlowMotionMenu"));
    EXPECT_TRUE(S().Find("PauseMenu"));
    // The pause's 0 replaces the slow motion's 0.3, and 0.3 must not be kept as the value to
    // resume to.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    // Resuming the pause brings normal time back, not the slow motion.
    ASSERT_TRUE(UIOf(S()).Click("BtnResume"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(S().Find("SlowMotionMenu"));
}

TEST_F(PauseTest, SceneChangeFadesInRealTimeAndLoadsAfterGameTime)
{
    auto& holder = S().CreateGameObject("Fader");
    auto& img = holder.AddComponent<Image>();
    img.SetFadeAlpha(0.f);
    auto& changer = holder.AddComponent<SceneManagerScript>();
    changer.fade = &img;
    // At scale 0 only real time passes: the 100 frames below give the fade 2 s and the delayed
    // load nothing.
    Time::SetTimeScale(0.f);
    changer.CambioEscena("Garage");
    Frames(100);
    EXPECT_NEAR(img.fadeAlpha(), 1.f, 1e-4f);  // the fade ran in real time
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSpine");  // the load waits for game time
    Time::SetTimeScale(1.f);
    // 51 frames are 1.02 s of game time, enough for the load to happen.
    Frames(51);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Garage");
}

TEST_F(PauseTest, MenuSoundDropsRequestsWhilePlaying)
{
    auto& go = S().CreateGameObject("Menu");
    auto& source = go.AddComponent<AudioSource>();
    auto& menu = go.AddComponent<MenuSound>();
    menu.Source = &source;
    menu.Sounds = {AudioClips::Get("beep"), AudioClips::Get("go")};
    menu.MakeSound(1);
    EXPECT_EQ(source.clip, menu.Sounds[1]);
    EXPECT_TRUE(source.isPlaying());
    menu.MakeSound(0);
    EXPECT_EQ(source.clip, menu.Sounds[1]);  // dropped, not queued
    // 60 frames are 1.2 s, long enough for the clip to end, so the next request is accepted.
    Frames(60);
    EXPECT_FALSE(source.isPlaying());
    menu.MakeSound(0);
    EXPECT_EQ(source.clip, menu.Sounds[0]);
    menu.MakeSound(9);  // no such sound: ignored
}
