/*
 * Builds the widget tree of a race and wires its controllers to each other. BuildRaceUI makes the
 * canvas, then runs the Build functions in a fixed order, passing one RaceUI struct through most
 * of them: early steps store handles in it and later steps read them. So the start screen has to
 * exist before the countdown, the countdown before the clock and the driving overlay, and the
 * overlay before the pause menu. The outcome buttons get their listeners last, once both the pause
 * component and the race controller exist.
 */
#include "scenes/RaceUI.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Platform.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardButtons.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/Chronometer.h"
#include "race/Countdown.h"
#include "race/DrivingKeys.h"
#include "race/EscToMenu.h"
#include "race/GameController.h"
#include "race/GameOver.h"
#include "race/OutcomeSting.h"
#include "race/Pause.h"
#include "race/PenaltyNotice.h"
#include "race/RaceComplete.h"
#include "race/StartScreen.h"
#include "race/TouchButtonsShown.h"
#include "scenes/OptionsPanel.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

using ui::Palette;

constexpr float kMargin = 8.f;  // dp
// Anchors are fractions of the parent with y running upwards, so offsets from kTop are negative to
// go down into the screen.
constexpr Vec2 kBottom{0.5f, 0.f}, kTop{0.5f, 1.f}, kCentre{0.5f, 0.5f};

void BuildStartPanel(Scene& scene, RaceUI& r)
{
    auto& panel = ui::FullScreen(scene, r.canvas->transform(), "StartPanel");
    ui::AddImage(panel, {0.f, 0.f, 0.f, 0.35f});
    auto& area = ui::Stretch(scene, panel.transform(), "StartArea");
    // Title and button hang from this inner area, which keeps to the safe area, while the dimming
    // image belongs to the full-screen panel itself.
    RectTransform::Of(area).ignoreSafeArea = false;
    // Stretched across the width with 16 dp left free on each side, from 40 to 96 dp above the
    // middle. The button below reaches up to 24 dp, which leaves a gap of 16 dp.
    auto& title = ui::Place(scene, area.transform(), "StartTitle", {0.f, 0.5f}, {1.f, 0.5f}, {16.f, 40.f},
                            {-16.f, 96.f});
    ui::AddText(title, "Reach the finish line before the clock runs out", 18).bold = true;
    auto& start = ui::PlaceButton(scene, area.transform(), "BtnStart", "START", kCentre, kCentre, {-90.f, -40.f},
                                  {90.f, 24.f}, Palette::Accent, 26);
    r.startPanel = &panel;
    r.startScreen = &panel.AddComponent<StartScreen>();
    // The listener captures this copy of the pointer and not r, which is a local of BuildRaceUI
    // and may be gone by the time the button is pressed.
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
    // The beep belongs to the countdown, so it must not sound as soon as the scene starts.
    source.playOnAwake = false;
    auto& cd = holder.AddComponent<Countdown>();
    cd.goClip = AudioClips::Get("go");
    // Makes one hidden number and returns its object for Countdown to hold. All three share the
    // same centre and size, and GO! sits at the same centre, so they would cover each other if
    // several were active together.
    auto number = [&](const char* name, const char* text, Vec4 color) {
        auto& go = ui::Banner(scene, holder.transform(), name, text, color, {0, -30}, {120, 120}, 80);
        // Relies on Banner putting its Image on the returned object itself and not on a child.
        go.GetComponent<Image>()->sprite = "circle";
        go.SetActive(false);
        return &go;
    };
    cd.number3 = number("Number3", "3", Palette::Danger);
    cd.number2 = number("Number2", "2", Palette::Accent);
    cd.number1 = number("Number1", "1", {0.95f, 0.85f, 0.15f, 1.f});
    cd.go = &ui::Banner(scene, holder.transform(), "Go", "GO!", Palette::Good, {0, -30}, {200, 110}, 64);
    cd.go->SetActive(false);
    r.countdown = &cd;
    // The holder itself stays active here; just the numbers and GO! inside it start switched off.
    r.startScreen->CountdownUI = &holder;
}

void BuildClock(Scene& scene, RaceUI& r)
{
    // A box of 110 by 44 dp whose top edge is one margin below the top of the canvas: from -52 to
    // -8 dp.
    auto& clock = ui::Place(scene, r.canvas->transform(), "ChronometerUI", kTop, kTop, {-55.f, -kMargin - 44.f},
                            {55.f, -kMargin});
    // The clock is for reading only, so its background takes no touches.
    ui::AddImage(clock, Palette::Panel).raycastTarget = false;
    // Hidden by alpha and not by SetActive, so the object and the Chronometer added below stay
    // active while nothing is drawn.
    clock.AddComponent<CanvasGroup>().alpha = 0.f;
    auto& label = ui::Stretch(scene, clock.transform(), "TxtTime");
    auto& text = ui::AddText(label, "1:00", 28);
    text.bold = true;
    auto& chrono = clock.AddComponent<Chronometer>();
    chrono.txtTime = &text;
    r.chronometerUI = &clock;
    r.chronometer = &chrono;
    r.countdown->Chronometer = &clock;

    // Why the clock jumped: "-5 s Hornet" under it for a moment.
    auto& noticeHolder = scene.CreateGameObject("PenaltyNotice", &r.canvas->transform());
    // The label is a separate object from the holder that carries PenaltyNotice, so switching the
    // label off leaves the component's own object active. The strip is 20 dp high and starts 4 dp
    // under the clock: the clock ends 44 dp below the margin, the label begins at 48.
    auto& notice = ui::Place(scene, r.canvas->transform(), "TxtPenalty", kTop, kTop, {-110.f, -kMargin - 68.f},
                             {110.f, -kMargin - 48.f});
    auto& noticeText = ui::AddText(notice, "", ui::BodyTextSize + 1, Palette::Danger);
    noticeText.bold = true;
    notice.SetActive(false);
    r.penaltyNotice = &noticeHolder.AddComponent<PenaltyNotice>();
    r.penaltyNotice->label = &noticeText;
}

// The six driving buttons for the thumbs: steering bottom left, throttle and brake
// bottom right with boost and drift above them; the pause button top right.
void BuildCarUI(Scene& scene, RaceUI& r)
{
    auto& overlay = ui::Stretch(scene, r.canvas->transform(), "CarUI");
    // As with the clock, the overlay starts transparent but active. It is handed to the start
    // screen, the countdown and both pause components.
    overlay.AddComponent<CanvasGroup>().alpha = 0.f;
    const Vec4 face{1.f, 1.f, 1.f, 0.28f};
    // The six driving buttons get a parent of their own with its own CanvasGroup, so they can be
    // hidden on desktop while the pause button, a sibling under the overlay, stays visible.
    auto& drive = ui::Stretch(scene, overlay.transform(), "DrivingButtons");
    Transform& d = drive.transform();
    // Both anchors of each button are the same corner, so the buttons keep their size in dp and
    // stay in reach of the thumbs whatever the screen size.
    const Vec2 bl{0.f, 0.f}, br{1.f, 0.f};
    // With the margin of 8 dp this button covers 8 to 84 dp and the next one 92 to 168, so two
    // neighbours are 8 dp apart.
    ui::PlaceButton(scene, d, "btnLeft", "<", bl, bl, {kMargin, kMargin}, {kMargin + 76.f, kMargin + 76.f}, face, 36);
    ui::PlaceButton(scene, d, "btnRight", ">", bl, bl, {kMargin + 84.f, kMargin}, {kMargin + 160.f, kMargin + 76.f},
                    face, 36);
    ui::PlaceButton(scene, d, "btnThrottle", "GAS", br, br, {-kMargin - 76.f, kMargin}, {-kMargin, kMargin + 92.f},
                    face, 18);
    ui::PlaceButton(scene, d, "btnBrake", "BRAKE", br, br, {-kMargin - 160.f, kMargin}, {-kMargin - 84.f, kMargin + 76.f},
                    face, 15);
    // Upper row: the throttle ends at 100 dp and this starts at 108; the brake ends at 84 and
    // DRIFT starts at 92. The columns line up and the gap is again 8 dp, so a change to a lower
    // button's height has to be carried over here.
    ui::PlaceButton(scene, d, "btnBoost", "BOOST", br, br, {-kMargin - 76.f, kMargin + 100.f},
                    {-kMargin, kMargin + 156.f}, {1.f, 0.55f, 0.1f, 0.35f}, 15);
    ui::PlaceButton(scene, d, "btnHandbrake", "DRIFT", br, br, {-kMargin - 160.f, kMargin + 84.f},
                    {-kMargin - 84.f, kMargin + 140.f}, face, 15);
    // BuildPauseMenu looks this button up by its name directly under the overlay, so name and
    // parent must stay in step with that lookup.
    ui::PlaceButton(scene, overlay.transform(), "BtnPause", "II", {1.f, 1.f}, {1.f, 1.f}, {-kMargin - 52.f, -kMargin - 52.f},
                    {-kMargin, -kMargin}, Palette::ButtonFace, 20);
    auto& shown = drive.AddComponent<TouchButtonsShown>();
    shown.group = &drive.AddComponent<CanvasGroup>();
    // A plain cast between two number ranges: the values options::Touch returns must match the
    // order of TouchButtonsShown::Mode.
    shown.mode = static_cast<TouchButtonsShown::Mode>(options::Touch());
    shown.touchScreen = Platform::TouchFirst();
    r.carUI = &overlay;
    r.drivingButtons = &drive;
    r.startScreen->CarUI = &overlay;
    r.countdown->CarUI = &overlay;
}

// Two buttons side by side at the bottom centre of a panel, above the HUD's speed.
constexpr float kOutcomeButtons = 60.f;  // dp from the bottom

// Hands both buttons back as game objects through the reference parameters, because that is the
// type GameOver and RaceComplete store. Each is 144 dp wide, from -150 to -6 and from 6 to 150,
// leaving 12 dp in the middle. The right one takes the accent colour, so the main action belongs
// there.
void ButtonPair(Scene& scene, Transform& panel, const char* leftName, const char* leftText, const char* rightName,
                const char* rightText, GameObject*& left, GameObject*& right)
{
    left = &ui::PlaceButton(scene, panel, leftName, leftText, kBottom, kBottom, {-150.f, kOutcomeButtons},
                            {-6.f, kOutcomeButtons + ui::TouchSize})
                .gameObject();
    right = &ui::PlaceButton(scene, panel, rightName, rightText, kBottom, kBottom, {6.f, kOutcomeButtons},
                             {150.f, kOutcomeButtons + ui::TouchSize}, Palette::Accent)
                 .gameObject();
}

// The losing outcomes: a banner at the top, the buttons at the bottom, the middle
// of the screen left clear so the wreck's explosion stays in view.
void BuildGameOver(Scene& scene, RaceUI& r)
{
    auto& panel = ui::Stretch(scene, r.canvas->transform(), "GameOverUI");
    auto& over = panel.AddComponent<GameOver>();
    // Both losing banners take exactly the same place, so just one of them can be readable at a
    // time.
    auto banner = [&](const char* name, const char* text, Vec4 color) {
        auto& b = ui::Banner(scene, panel.transform(), name, text, color, {0, 0}, {280, 60}, 34);
        // Replaces the placement Banner was given: from -130 to -68 dp at the top, 62 dp high,
        // which clears the clock ending at -52 and the pause button ending at -60.
        RectTransform::Of(b).SetOffsets(kTop, kTop, {-140.f, -kMargin - 52.f - 70.f}, {140.f, -kMargin - 60.f});
        return &b;
    };
    over.GameOverImage = banner("GameOverImage", "WRECKED", Palette::Danger);
    over.OutOfTimeImage = banner("OutOfTimeImage", "OUT OF TIME", Palette::Accent);
    ButtonPair(scene, panel.transform(), "BtnGoToGarage", "GARAGE", "BtnRestart", "RESTART", over.BtnGoToGarage,
               over.BtnRestart);
    // The children are hidden one by one and the panel is not, so GameOver, which sits on the
    // panel, stays on an active object and can show the ones it needs.
    for (GameObject* g : {over.GameOverImage, over.OutOfTimeImage, over.BtnGoToGarage, over.BtnRestart})
        g->SetActive(false);
    r.gameOverUI = &panel;
}

void BuildRaceComplete(Scene& scene, RaceUI& r)
{
    auto& panel = ui::Stretch(scene, r.canvas->transform(), "RaceCompleteUI");
    auto& rc = panel.AddComponent<RaceComplete>();
    rc.RaceCompleteImage = &ui::Banner(scene, panel.transform(), "RaceCompleteImage", "FINISHED!", Palette::Good);
    // The same top edge as the losing banners, 68 dp down, but 58 dp high.
    RectTransform::Of(*rc.RaceCompleteImage)
        .SetOffsets(kTop, kTop, {-140.f, -kMargin - 52.f - 66.f}, {140.f, -kMargin - 60.f});
    // Banner was called without a font size here, so the size is set on its text afterwards to
    // match the 34 of the losing banners.
    rc.RaceCompleteImage->GetComponentInChildren<Text>()->fontSize = 34;
    // The result lines on a panel above the buttons (the car sits right behind them,
    // in any paint) and the line that says when nothing was stored.
    constexpr float sheetBottom = kOutcomeButtons + ui::TouchSize + 24.f;
    // The height of 92 dp is four lines of 20 plus 6 dp of padding above and below. A fifth result
    // line needs a taller sheet.
    auto& sheet = ui::Place(scene, panel.transform(), "ResultSheet", kBottom, kBottom, {-150.f, sheetBottom},
                            {150.f, sheetBottom + 92.f});
    ui::AddImage(sheet, Palette::Panel, "panel").raycastTarget = false;
    auto line = [&](const char* name, int i) {
        auto& go = ui::Place(scene, sheet.transform(), name, {0.f, 1.f}, {1.f, 1.f}, {8.f, -6.f - 20.f * (i + 1)},
                             {-8.f, -6.f - 20.f * i});
        auto& t = ui::AddText(go, "", ui::BodyTextSize + 2);
        go.SetActive(false);
        return &t;
    };
    rc.txtFinalTime = line("TxtFinalTime", 0);
    rc.txtFinalHealth = line("TxtFinalHealth", 1);
    rc.txtOpponentsDestroyed = line("TxtOpponentsDestroyed", 2);
    rc.txtCredits = line("TxtCredits", 3);
    rc.txtCredits->color = Palette::Accent;
    rc.txtCredits->bold = true;
    ButtonPair(scene, panel.transform(), "BtnCompleteGarage", "GARAGE", "BtnCompleteRestart", "RACE AGAIN",
               rc.BtnGoToGarage, rc.BtnRestart);
    // Uses the 24 dp left between the buttons and the sheet: it starts 2 dp above the buttons and
    // ends at the sheet's lower edge, so it is 22 dp high.
    auto& notSaved = ui::Place(scene, panel.transform(), "TxtNotSaved", {0.f, 0.f}, {1.f, 0.f},
                               {16.f, kOutcomeButtons + ui::TouchSize + 2.f}, {-16.f, sheetBottom});
    rc.txtNotSaved = &ui::AddText(notSaved, "", ui::BodyTextSize);
    rc.txtNotSaved->color = Palette::Danger;
    notSaved.SetActive(false);
    // The sheet is hidden as well as the lines inside it, so a line shows once both the sheet and
    // its own object are active.
    for (GameObject* g : {rc.RaceCompleteImage, rc.BtnGoToGarage, rc.BtnRestart, &sheet}) g->SetActive(false);
    rc.resultSheet = &sheet;
    // Taken from r, where BuildClock has stored it; building this panel first would leave a null
    // pointer here.
    rc.chronometer = r.chronometer;
    r.raceCompleteUI = &panel;
    r.raceComplete = &rc;
}

// The pause button's panel (time stopped) and, apart from it, the Escape slow
// motion's own strip (time slowed, the race still in view).
void BuildPauseMenu(Scene& scene, RaceUI& r)
{
    // Pause and EscToMenu both live on this host, which stays active, while the panel and the
    // strip they show are separate children that start switched off.
    auto& host = ui::Stretch(scene, r.canvas->transform(), "PauseControls");
    auto& menu = ui::FullScreen(scene, host.transform(), "PauseMenu");
    ui::AddImage(menu, {0.f, 0.f, 0.f, 0.9f});  // the stopped race dimmed right down behind the controls
    auto& area = ui::Stretch(scene, menu.transform(), "PauseArea");
    RectTransform::Of(area).ignoreSafeArea = false;
    Transform& m = area.transform();
    auto& banner = ui::Banner(scene, m, "PausedBanner", "PAUSED", Palette::Panel, {0, 0}, {240, 64}, 36);
    RectTransform::Of(banner).SetOffsets(kTop, kTop, {-120.f, -kMargin - 60.f - 60.f}, {120.f, -kMargin - 60.f});
    auto& resume = ui::PlaceButton(scene, m, "BtnResume", "RESUME", kCentre, kCentre, {-90.f, 10.f},
                                   {90.f, 10.f + ui::TouchSize}, Palette::Accent);
    // The lower row holds three buttons of 120 dp with gaps of 6: -186 to -66, -60 to 60 and 66 to
    // 186.
    auto& garage = ui::PlaceButton(scene, m, "BtnPauseGarage", "GARAGE", kCentre, kCentre, {-186.f, -50.f},
                                   {-66.f, -50.f + ui::TouchSize});
    auto& restart = ui::PlaceButton(scene, m, "BtnPauseRestart", "RESTART", kCentre, kCentre, {-60.f, -50.f},
                                    {60.f, -50.f + ui::TouchSize});
    // Gets no listener in this function; it leaves through r.pauseOptions and BuildRaceUI passes
    // it to BuildOptionsPanel.
    auto& options = ui::PlaceButton(scene, m, "BtnPauseOptions", "OPTIONS", kCentre, kCentre, {66.f, -50.f},
                                    {186.f, -50.f + ui::TouchSize});
    menu.SetActive(false);

    auto& pause = host.AddComponent<Pause>();
    pause.PauseMenu = &menu;
    pause.CarUI = r.carUI;
    Pause* p = &pause;
    // RESUME and the pause button of the overlay are wired to the same PauseGame call, so that one
    // method has to serve both directions.
    resume.onClick.AddListener([p] { p->PauseGame(); });
    garage.onClick.AddListener([p] { p->GoToGarage(); });
    restart.onClick.AddListener([p] { p->Restart(); });
    // Depends on BuildCarUI having run and on Find reaching the button by name as a child of the
    // overlay.
    r.carUI->transform().Find("BtnPause")->gameObject().GetComponent<Button>()->onClick.AddListener(
        [p] { p->PauseGame(); });

    auto& slow = ui::Stretch(scene, host.transform(), "SlowMotionMenu");
    auto& strip = ui::Place(scene, slow.transform(), "SlowMotionStrip", kTop, kTop, {-190.f, -kMargin - 64.f - 60.f},
                            {190.f, -kMargin - 60.f});
    ui::AddImage(strip, Palette::Panel, "panel");
    ui::AddText(ui::Place(scene, strip.transform(), "SlowMotionTitle", {0.f, 0.f}, {0.f, 1.f}, {10.f, 0.f},
                          {130.f, 0.f}),
                "SLOW MOTION", ui::BodyTextSize + 1, Palette::Accent)
        .bold = true;
    // Anchored to the right edge of the strip: RESUME from -240 to -126 dp, GARAGE from -120 to
    // -8. The title keeps to the left, up to 130 dp of the 380.
    auto& slowResume = ui::PlaceButton(scene, strip.transform(), "BtnSlowResume", "RESUME", {1.f, 0.5f}, {1.f, 0.5f},
                                       {-240.f, -24.f}, {-126.f, 24.f}, Palette::Accent);
    auto& slowGarage = ui::PlaceButton(scene, strip.transform(), "BtnSlowGarage", "GARAGE", {1.f, 0.5f}, {1.f, 0.5f},
                                       {-120.f, -24.f}, {-8.f, 24.f});
    slow.SetActive(false);
    auto& esc = host.AddComponent<EscToMenu>();
    // The field is called PauseMenu, but here it receives the slow-motion strip and not the pause
    // panel built above.
    esc.PauseMenu = &slow;
    esc.CarUI = r.carUI;
    EscToMenu* e = &esc;
    slowResume.onClick.AddListener([e] { e->Resume(); });
    slowGarage.onClick.AddListener([e] { e->GoToGarage(); });
    r.pauseMenu = &menu;
    r.slowMotionMenu = &slow;
    r.pause = &pause;
    r.escToMenu = &esc;
    r.pauseOptions = &options;
}

// The sting of the outcome, over the music it ducks.
void BuildOutcomeSting(Scene& scene)
{
    // Lies outside the canvas, and no handle to it is kept in RaceUI, so code that wants the sting
    // has to find it in the scene.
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

// Returns the handles by value. They are plain pointers to objects and components in the scene, so
// they own nothing and hold good just as long as those objects do.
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
    // Needs the OPTIONS button, so it has to follow BuildPauseMenu.
    BuildOptionsPanel(scene, r.canvas->transform(), *r.pauseOptions, nullptr);

    auto& controllerGo = scene.CreateGameObject("GameController");
    auto& controller = controllerGo.AddComponent<GameController>();
    controller.GameOverUI = r.gameOverUI;
    controller.CarUI = r.carUI;
    controller.RaceCompleteUI = r.raceCompleteUI;
    r.gameController = &controller;

    // RaceUI has no field for GameOver, so it is fetched from its panel.
    auto* over = r.gameOverUI->GetComponent<GameOver>();
    // Local copies for the listeners to capture, so that none of them refers to r after the
    // return.
    Pause* p = r.pause;
    GameController* gc = r.gameController;
    // On the outcome panels GARAGE goes through Pause and RESTART through GameController, while
    // the pause menu sends both to Pause. A change to leaving or restarting has to cover both
    // routes.
    over->BtnGoToGarage->GetComponent<Button>()->onClick.AddListener([p] { p->GoToGarage(); });
    over->BtnRestart->GetComponent<Button>()->onClick.AddListener([gc] { gc->Restart(); });
    r.raceComplete->BtnGoToGarage->GetComponent<Button>()->onClick.AddListener([p] { p->GoToGarage(); });
    r.raceComplete->BtnRestart->GetComponent<Button>()->onClick.AddListener([gc] { gc->Restart(); });
    return r;
}

}  // namespace wl
