#include "scenes/RaceUI.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardButtons.h"
#include "platform/ui/Text.h"
#include "race/Chronometer.h"
#include "race/Countdown.h"
#include "race/DrivingKeys.h"
#include "race/EscToMenu.h"
#include "race/GameController.h"
#include "race/GameOver.h"
#include "race/OutcomeSting.h"
#include "race/Pause.h"
#include "race/RaceComplete.h"
#include "race/StartScreen.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

using ui::Palette;

void BuildStartPanel(Scene& scene, RaceUI& r)
{
    auto& panel = ui::Stretch(scene, r.canvas->transform(), "StartPanel");
    ui::AddImage(panel, {0.f, 0.f, 0.f, 0.35f});
    auto& title = ui::Widget(scene, panel.transform(), "StartTitle", {0.5f, 0.5f}, {0, 120}, {900, 100});
    ui::AddText(title, "Reach the finish line before the clock runs out", 34).bold = true;
    auto& start = ui::MakeButton(scene, panel.transform(), "BtnStart", "START", {0.5f, 0.5f}, {0, -20}, {320, 110},
                                 Palette::Accent, 48);
    r.startPanel = &panel;
    r.startScreen = &panel.AddComponent<StartScreen>();
    StartScreen* screen = r.startScreen;
    start.onClick.AddListener([screen] { screen->StartCountdown(); });
}

void BuildCountdown(Scene& scene, RaceUI& r)
{
    auto& holder = ui::Stretch(scene, r.canvas->transform(), "Countdown");
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = AudioClips::Get("beep");
    source.group = AudioGroup::UI;
    source.priority = 0;
    source.musicDuck = 0.3f;  // the beeps stand out over the music
    source.playOnAwake = false;
    auto& cd = holder.AddComponent<Countdown>();
    cd.goClip = AudioClips::Get("go");
    auto number = [&](const char* name, const char* text, Vec4 color) {
        auto& go = ui::Banner(scene, holder.transform(), name, text, color, {0, 60}, {260, 260}, 180);
        go.GetComponent<Image>()->sprite = "circle";
        go.SetActive(false);
        return &go;
    };
    cd.number3 = number("Number3", "3", Palette::Danger);
    cd.number2 = number("Number2", "2", Palette::Accent);
    cd.number1 = number("Number1", "1", {0.95f, 0.85f, 0.15f, 1.f});
    cd.go = &ui::Banner(scene, holder.transform(), "Go", "GO!", Palette::Good, {0, 60}, {420, 220}, 150);
    cd.go->SetActive(false);
    r.countdown = &cd;
    r.startScreen->CountdownUI = &holder;
}

void BuildClock(Scene& scene, RaceUI& r)
{
    auto& clock = ui::Widget(scene, r.canvas->transform(), "ChronometerUI", {0.5f, 1.f}, {0, -50}, {220, 80});
    ui::AddImage(clock, Palette::Panel).raycastTarget = false;
    clock.AddComponent<CanvasGroup>().alpha = 0.f;
    auto& label = ui::Stretch(scene, clock.transform(), "TxtTime");
    auto& text = ui::AddText(label, "1:00", 56);
    text.bold = true;
    auto& chrono = clock.AddComponent<Chronometer>();
    chrono.txtTime = &text;
    r.chronometerUI = &clock;
    r.chronometer = &chrono;
    r.countdown->Chronometer = &clock;
}

void BuildCarUI(Scene& scene, RaceUI& r)
{
    auto& overlay = ui::Stretch(scene, r.canvas->transform(), "CarUI");
    overlay.AddComponent<CanvasGroup>().alpha = 0.f;
    // Thumbs: steering on the left, throttle and brake on the right, boost and
    // handbrake above them.
    const Vec4 face{1.f, 1.f, 1.f, 0.28f};
    ui::MakeButton(scene, overlay.transform(), "btnLeft", "<", {0.f, 0.f}, {110, 110}, {170, 170}, face, 80);
    ui::MakeButton(scene, overlay.transform(), "btnRight", ">", {0.f, 0.f}, {300, 110}, {170, 170}, face, 80);
    ui::MakeButton(scene, overlay.transform(), "btnBrake", "BRAKE", {1.f, 0.f}, {-300, 100}, {170, 150}, face, 30);
    ui::MakeButton(scene, overlay.transform(), "btnThrottle", "GAS", {1.f, 0.f}, {-110, 110}, {170, 190}, face, 36);
    ui::MakeButton(scene, overlay.transform(), "btnBoost", "BOOST", {1.f, 0.f}, {-110, 300}, {150, 120},
                   {1.f, 0.55f, 0.1f, 0.35f}, 28);
    ui::MakeButton(scene, overlay.transform(), "btnHandbrake", "DRIFT", {1.f, 0.f}, {-290, 280}, {150, 110}, face,
                   26);
    auto& pauseBtn = ui::MakeButton(scene, overlay.transform(), "BtnPause", "II", {1.f, 1.f}, {-60, -60}, {90, 90},
                                    Palette::ButtonFace, 40);
    r.carUI = &overlay;
    r.startScreen->CarUI = &overlay;
    r.countdown->CarUI = &overlay;
    (void)pauseBtn;
}

void BuildGameOver(Scene& scene, RaceUI& r)
{
    auto& panel = ui::Stretch(scene, r.canvas->transform(), "GameOverUI");
    auto& over = panel.AddComponent<GameOver>();
    over.GameOverImage = &ui::Banner(scene, panel.transform(), "GameOverImage", "WRECKED", Palette::Danger);
    over.OutOfTimeImage = &ui::Banner(scene, panel.transform(), "OutOfTimeImage", "OUT OF TIME", Palette::Accent);
    over.BtnGoToGarage = &ui::MakeButton(scene, panel.transform(), "BtnGoToGarage", "GARAGE", {0.5f, 0.5f},
                                         {-170, -110}, {300, 96}).gameObject();
    over.BtnRestart = &ui::MakeButton(scene, panel.transform(), "BtnRestart", "RESTART", {0.5f, 0.5f}, {170, -110},
                                      {300, 96}, Palette::Accent).gameObject();
    for (GameObject* g : {over.GameOverImage, over.OutOfTimeImage, over.BtnGoToGarage, over.BtnRestart})
        g->SetActive(false);
    r.gameOverUI = &panel;
}

void BuildRaceComplete(Scene& scene, RaceUI& r)
{
    auto& panel = ui::Stretch(scene, r.canvas->transform(), "RaceCompleteUI");
    auto& rc = panel.AddComponent<RaceComplete>();
    rc.RaceCompleteImage = &ui::Banner(scene, panel.transform(), "RaceCompleteImage", "FINISHED!", Palette::Good,
                                       {0, 190}, {640, 140}, 80);
    auto& sheet = ui::Widget(scene, panel.transform(), "ResultSheet", {0.5f, 0.5f}, {0, 10}, {560, 200});
    auto line = [&](const char* name, float y) {
        auto& go = ui::Widget(scene, sheet.transform(), name, {0.5f, 1.f}, {0, y}, {520, 46});
        auto& t = ui::AddText(go, "", 34);
        go.SetActive(false);
        return &t;
    };
    rc.txtFinalTime = line("TxtFinalTime", -25);
    rc.txtFinalHealth = line("TxtFinalHealth", -75);
    rc.txtOpponentsDestroyed = line("TxtOpponentsDestroyed", -125);
    rc.txtCredits = line("TxtCredits", -175);
    rc.txtCredits->color = Palette::Accent;
    rc.txtCredits->bold = true;
    rc.BtnGoToGarage = &ui::MakeButton(scene, panel.transform(), "BtnCompleteGarage", "GARAGE", {0.5f, 0.5f},
                                       {-170, -170}, {300, 96}).gameObject();
    rc.BtnRestart = &ui::MakeButton(scene, panel.transform(), "BtnCompleteRestart", "RACE AGAIN", {0.5f, 0.5f},
                                    {170, -170}, {300, 96}, Palette::Accent).gameObject();
    auto& notSaved = ui::Widget(scene, panel.transform(), "TxtNotSaved", {0.5f, 0.5f}, {0, -260}, {1100, 46});
    rc.txtNotSaved = &ui::AddText(notSaved, "", 28);
    rc.txtNotSaved->color = Palette::Danger;
    notSaved.SetActive(false);
    for (GameObject* g : {rc.RaceCompleteImage, rc.BtnGoToGarage, rc.BtnRestart}) g->SetActive(false);
    rc.chronometer = r.chronometer;
    r.raceCompleteUI = &panel;
    r.raceComplete = &rc;
}

void BuildPauseMenu(Scene& scene, RaceUI& r)
{
    auto& host = ui::Stretch(scene, r.canvas->transform(), "PauseControls");
    auto& menu = ui::Stretch(scene, host.transform(), "PauseMenu");
    ui::AddImage(menu, {0.f, 0.f, 0.f, 0.6f});
    ui::Banner(scene, menu.transform(), "PausedBanner", "PAUSED", Palette::Panel, {0, 150}, {520, 130}, 80);
    auto& resume = ui::MakeButton(scene, menu.transform(), "BtnResume", "RESUME", {0.5f, 0.5f}, {0, 10}, {340, 90},
                                  Palette::Accent);
    auto& garage = ui::MakeButton(scene, menu.transform(), "BtnPauseGarage", "GARAGE", {0.5f, 0.5f}, {-180, -100},
                                  {320, 90});
    auto& restart = ui::MakeButton(scene, menu.transform(), "BtnPauseRestart", "RESTART", {0.5f, 0.5f},
                                   {180, -100}, {320, 90});
    menu.SetActive(false);

    auto& pause = host.AddComponent<Pause>();
    pause.PauseMenu = &menu;
    pause.CarUI = r.carUI;
    Pause* p = &pause;
    resume.onClick.AddListener([p] { p->PauseGame(); });
    garage.onClick.AddListener([p] { p->GoToGarage(); });
    restart.onClick.AddListener([p] { p->Restart(); });
    r.carUI->transform().Find("BtnPause")->gameObject().GetComponent<Button>()->onClick.AddListener(
        [p] { p->PauseGame(); });

    auto& esc = host.AddComponent<EscToMenu>();
    esc.PauseMenu = &menu;
    esc.CarUI = r.carUI;
    r.pauseMenu = &menu;
    r.pause = &pause;
}

// The sting of the outcome, over the music it ducks.
void BuildOutcomeSting(Scene& scene)
{
    auto& go = scene.CreateGameObject("OutcomeSting");
    auto& source = go.AddComponent<AudioSource>();
    source.group = AudioGroup::UI;
    source.priority = 0;
    source.musicDuck = 0.25f;
    auto& sting = go.AddComponent<OutcomeSting>();
    sting.source = &source;
    sting.win = AudioClips::Get("fanfare_win");
    sting.lose = AudioClips::Get("fanfare_lose");
}

}  // namespace

RaceUI BuildRaceUI(Scene& scene)
{
    RaceUI r;
    r.canvas = &ui::Canvas(scene, "Canvas");
    // Desktop keys and the gamepad press the driving buttons.
    auto& keys = r.canvas->AddComponent<KeyboardButtons>();
    keys.holds = DrivingKeyHolds();
    keys.taps = DrivingKeyTaps();
    BuildStartPanel(scene, r);
    BuildCountdown(scene, r);
    BuildClock(scene, r);
    BuildCarUI(scene, r);
    BuildGameOver(scene, r);

    BuildRaceComplete(scene, r);

    BuildPauseMenu(scene, r);
    BuildOutcomeSting(scene);

    auto& controllerGo = scene.CreateGameObject("GameController");
    auto& controller = controllerGo.AddComponent<GameController>();
    controller.GameOverUI = r.gameOverUI;
    controller.CarUI = r.carUI;
    controller.RaceCompleteUI = r.raceCompleteUI;
    r.gameController = &controller;

    auto* over = r.gameOverUI->GetComponent<GameOver>();
    Pause* p = r.pause;
    GameController* gc = r.gameController;
    over->BtnGoToGarage->GetComponent<Button>()->onClick.AddListener([p] { p->GoToGarage(); });
    over->BtnRestart->GetComponent<Button>()->onClick.AddListener([gc] { gc->Restart(); });
    r.raceComplete->BtnGoToGarage->GetComponent<Button>()->onClick.AddListener([p] { p->GoToGarage(); });
    r.raceComplete->BtnRestart->GetComponent<Button>()->onClick.AddListener([gc] { gc->Restart(); });
    return r;
}

}  // namespace wl
