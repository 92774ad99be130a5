/*
 * Puts the garage together: the cars on a turntable, the columns that choose and buy cars and
 * tracks, the tuning choosers, the results board and the top bar. BuildGarageScene loads the car
 * and track definitions and passes a Garage struct through the builders, which take from it what
 * earlier steps stored and add what later ones need. So the order counts: sound and canvas come
 * before the panels, the track panel before the car panel, and the car panel before the tuning.
 * Button listeners capture pointers to scene components, since the struct itself ends with the
 * build.
 */
#include "scenes/GarageScene.h"

#include "data/DBManager.h"
#include "data/Economy.h"
#include "data/SettingsKeys.h"
#include "garage/BodyTuning.h"
#include "garage/CarSelect.h"
#include "garage/CreditsUI.h"
#include "garage/GarageCameraController.h"
#include "garage/LoadRanking.h"
#include "garage/PaintTuning.h"
#include "garage/PerformancesTuning.h"
#include "garage/RaceSelect.h"
#include "garage/RankingScript.h"
#include "garage/TuningMenu.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "platform/render/ui/UISprites.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/MenuSound.h"
#include "race/SceneManagerScript.h"
#include "scenes/DataNoticePanel.h"
#include "scenes/MenuKit.h"
#include "scenes/OptionsPanel.h"
#include "scenes/SceneList.h"
#include "scenes/TrackCatalogue.h"
#include "scenes/UiKit.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/CarLivery.h"
#include "vehicles/CarPaints.h"
#include "vehicles/TuningParts.h"
#include "vehicles/CarPrefabs.h"
#include "vehicles/WheelVehicle.h"

#include <algorithm>
#include <cmath>

namespace wl {

namespace {

using ui::Palette;

const std::vector<std::string> kStageNames = {"Stage 0", "Stage 1", "Stage 2", "Stage 3"};

// What the builders share while the scene is put together.
struct Garage {
    explicit Garage(Scene& s) : scene(s) {}
    Scene& scene;
    // These pointers start null and are set as the build goes on. The builders use them without a
    // check, so a new step that needs one has to come after the step that sets it.
    GameObject* canvas = nullptr;
    DBManager* store = nullptr;
    MenuSound* sound = nullptr;
    SceneManagerScript* changer = nullptr;
    CreditsUI* credits = nullptr;
    RaceSelect* race = nullptr;
    CarSelect* cars = nullptr;
    // The order of these two lists is the numbering used throughout: dropdown entries, display
    // cars, unlock rules, part names and track pictures are built by walking them from the front,
    // so an index means the same car or track in each.
    std::vector<CarDefinition> carDefs;
    std::vector<TrackDefinition> trackDefs;
};

// Every button of the menus clicks.
Button& Clicky(Garage& g, Button& button) { return WithClick(*g.sound, button); }

Dropdown& MakeDropdown(Scene& scene, Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 offsetMin, Vec2 offsetMax, const std::vector<std::string>& options,
                       int fontSize = ui::ButtonTextSize)
{
    // The caption is a child laid over the button face. It starts blank, and the options may be
    // empty too, as they are for the tuning choosers, whose names are handed to TuningMenu
    // instead.
    auto& go = ui::Place(scene, parent, name, anchorMin, anchorMax, offsetMin, offsetMax);
    ui::AddImage(go, Palette::ButtonFace, "button");
    auto& dropdown = go.AddComponent<Dropdown>();
    auto& caption = ui::Stretch(scene, go.transform(), name + "Label", {10, 0}, {-26, 0});
    dropdown.captionText = &ui::AddText(caption, "", fontSize, Palette::TextLight, false);
    dropdown.AddOptions(options);
    return dropdown;
}

// Layout of the garage (dp): a top bar with the balance and the menu buttons, the
// car column on the left, the track column on the right and the car between them.
constexpr float kMargin = kMenuMargin;
constexpr float kGap = 6.f;
constexpr float kBar = ui::TouchSize;                 // top bar height
// Negative because offsets from a top anchor count upwards: the columns begin below the bar, with
// one margin above it and one beneath.
constexpr float kColumnTop = -(kMargin + kBar + kMargin);  // from the top edge
constexpr float kCarColumn = 230.f;
constexpr float kTrackColumn = 250.f;
constexpr Vec2 kTop{0.f, 1.f}, kTopRight{1.f, 1.f}, kBottomLeft{0.f, 0.f}, kBottomRight{1.f, 0.f};

// ---- The showroom -------------------------------------------------------------

void BuildShowroom(Garage& g)
{
    Scene& s = g.scene;
    auto& renderer = Renderer::Of(s);
    renderer.settings.fog = false;
    renderer.settings.sunDisc = false;
    renderer.settings.skyTopColor = {0.05f, 0.06f, 0.09f};
    renderer.settings.skyHorizonColor = {0.16f, 0.17f, 0.22f};
    renderer.settings.skyGroundColor = {0.05f, 0.05f, 0.06f};
    renderer.settings.ambientSkyColor = {0.55f, 0.58f, 0.66f};

    auto& sun = s.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({55.f, -35.f, 0.f});
    auto& light = sun.AddComponent<Light>();
    light.intensity = 1.1f;
    light.shadowDistance = 30.f;

    MeshBuilder floor;
    floor.color = {0.16f, 0.16f, 0.18f, 1.f};
    floor.AddBox({0.f, -0.05f, 0.f}, {40.f, 0.1f, 40.f});
    s.CreateGameObject("Floor").AddComponent<MeshRenderer>(
        floor.Build("ShowroomFloor"), std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Floor"));

    // The orbit pivot sits on the stand; the camera looks at the car from in front
    // and a little above.
    auto& pivot = s.CreateGameObject("CameraPivot");
    // The pivot has to be in place before the camera is aimed, as LookAt is given a point worked
    // out from it. The camera hangs 1.5 above the pivot, at a height of 0.6 + 1.5 = 2.1, and looks
    // at a point 0.7 high. As its child it goes round the stand when the pivot turns.
    pivot.transform().SetPosition({0.f, 0.6f, 0.f});
    pivot.AddComponent<GarageCameraController>();
    auto& cameraGo = s.CreateGameObject("Main Camera", &pivot.transform());
    cameraGo.tag = "MainCamera";
    cameraGo.transform().SetLocalPosition({0.f, 1.5f, 6.4f});
    cameraGo.transform().LookAt(pivot.transform().position() + Vec3(0.f, 0.1f, 0.f));
    auto& camera = cameraGo.AddComponent<Camera>();
    camera.fieldOfView = 45.f;
}

// Each car's own paint and neon materials, by car number.
struct CarMaterials {
    // PlaceDisplayCar appends to both lists together, and adds to neither for a car without a
    // CarLivery. An index is therefore the car number only as long as every car has a livery.
    std::vector<std::shared_ptr<Material>> car;
    std::vector<std::shared_ptr<Material>> neon;
};

// A car of the list on the stand: the race model, held still, with its wheel
// designs grouped so that one object shows each design.
BodyTuning::Cars PlaceDisplayCar(Garage& g, Transform& stand, const CarDefinition& def, CarSelect::Cars& entry,
                                 CarMaterials& paintMaterials)
{
    Scene& s = g.scene;
    GameObject& car = BuildPlayerCar(s, def);
    // BuildPlayerCar makes a car meant for driving. Here its tag is taken off so that searches by
    // tag pass it by, its body is made kinematic without gravity so that physics does not move it
    // off the stand, and its vehicle is told that it is not the player's.
    car.tag = "Untagged";
    car.transform().SetParent(&stand, false);
    if (auto* body = car.GetComponent<RigidBody>()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    if (auto* vehicle = car.GetComponent<WheelVehicle>()) vehicle->isPlayer = false;
    // The car wears its own paint and neon materials; the tuning puts the stored
    // choices on them (the paint texture carries the colour).
    if (auto* livery = car.GetComponent<CarLivery>()) {
        livery->paint->color = Vec4(1.f);
        paintMaterials.car.push_back(livery->paint);
        paintMaterials.neon.push_back(livery->neon);
    }

    // The car is described twice: `parts` goes back to the caller for the body tuning, while
    // `entry` gets the name and the object for CarSelect. The caller fills in the rest of `entry`,
    // the unlock rule and the numbers.
    BodyTuning::Cars parts;
    parts.name = def.name;
    if (auto* carParts = car.GetComponent<TuningParts>()) {
        parts.Kits = carParts->Kits;
        parts.Spoilers = carParts->Spoilers;
        // The front left list sets how many designs there are. The other corners are checked
        // against their own length, so a shorter list just leaves that corner out of the design.
        for (size_t d = 0; d < carParts->WheelFL.size(); ++d) {
            auto& design = s.CreateGameObject("WheelDesign" + std::to_string(d), &car.transform());
            for (auto* list : {&carParts->WheelFL, &carParts->WheelFR, &carParts->WheelRL, &carParts->WheelRR})
                if (d < list->size()) (*list)[d]->transform().SetParent(&design.transform(), true);
            // From here on the group object decides whether a design is seen. A wheel left
            // switched off itself would stay hidden even while its group is shown.
            for (auto* list : {&carParts->WheelFL, &carParts->WheelFR, &carParts->WheelRL, &carParts->WheelRR})
                if (d < list->size()) (*list)[d]->SetActive(true);
            parts.Wheels.push_back(&design);
        }
    }
    entry.name = def.name;
    entry.CarMesh = &car;
    return parts;
}

// ---- Track pictures ----------------------------------------------------------

// A top-down map of a track's centre line: the road as a thick light line on a
// dark plate, the start in the accent colour.
std::shared_ptr<Texture> TrackPicture(const TrackDefinition& track, int width, int height)
{
    Bitmap map(width, height, {18, 20, 28, 235});
    // With fewer than two points there is no line to draw, and the plain plate is the picture.
    if (track.centreLine.size() < 2) return std::make_shared<Texture>(std::move(map), track.name);
    // The corners start far outside in the wrong direction, so the first point replaces both of
    // them.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : track.centreLine) {
        lo = glm::min(lo, Vec2(p.position.x, p.position.z));
        hi = glm::max(hi, Vec2(p.position.x, p.position.z));
    }
    const float margin = 14.f;  // pixels
    // A track running straight along one axis has no width on the other; at least 1 m keeps the
    // division below from being by zero.
    const Vec2 span = glm::max(hi - lo, Vec2(1.f));
    // The smaller scale makes both directions fit. A track 664 by 172 m on a 360 by 200 picture
    // allows 332 / 664 = 0.5 across and 172 / 172 = 1 down, so 0.5 is used. It then covers 332 by
    // 86 pixels, and the offset (14, 57) centres it.
    const float scale = std::min((width - 2 * margin) / span.x, (height - 2 * margin) / span.y);
    const Vec2 offset = (Vec2(width, height) - span * scale) * 0.5f;
    // North (+Z) up: the picture's rows run downwards.
    auto toPixel = [&](Vec3 p) { return offset + Vec2(p.x - lo.x, hi.y - p.z) * scale; };
    // Fills a disc around c, testing each pixel of its bounding square. Pixels outside the bitmap
    // are skipped, so a disc may hang over the edge.
    auto stamp = [&](Vec2 c, float r, Color32 colour) {
        for (int y = int(c.y - r); y <= int(c.y + r); ++y)
            for (int x = int(c.x - r); x <= int(c.x + r); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && glm::length(Vec2(x, y) - c) <= r) map.Set(x, y, colour);
    };
    const Color32 road{225, 225, 215, 255};
    const size_t n = track.centreLine.size();
    // A closed track has one more segment, from the last point back to the first: four points give
    // four segments, or three when open. The % n below wraps for that closing segment alone.
    const size_t segments = track.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec2 a = toPixel(track.centreLine[i].position);
        const Vec2 b = toPixel(track.centreLine[(i + 1) % n].position);
        // About one disc per pixel of length, so discs of radius 3.5 overlap into an unbroken
        // line. At least one step keeps k / steps defined when both ends fall on the same pixel.
        const int steps = std::max(1, int(glm::length(b - a)));
        for (int k = 0; k <= steps; ++k) stamp(glm::mix(a, b, float(k) / steps), 3.5f, road);
    }
    // Stamped after the road, which would otherwise cover it. Its radius of 7 stays inside the 14
    // pixel margin.
    stamp(toPixel(track.centreLine.front().position), 7.f, ToColor32(Palette::Accent));
    return std::make_shared<Texture>(std::move(map), track.name);
}

// ---- Panels ------------------------------------------------------------------

GameObject& Panel(Garage& g, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax)
{
    auto& panel = ui::Place(g.scene, g.canvas->transform(), name, anchorMin, anchorMax, offsetMin, offsetMax);
    ui::AddImage(panel, Palette::Panel, "panel");
    return panel;
}

Text& MessageLine(Scene& s, Transform& p, const std::string& name, Vec2 offsetMin, Vec2 offsetMax)
{
    // The line is built blank and hidden; the component given the pointer has to fill it and
    // switch its object on.
    auto& message = PlacedLabel(s, p, name, "", kBottomLeft, kBottomRight, offsetMin, offsetMax, ui::BodyTextSize, true);
    message.color = Palette::Accent;
    message.bold = true;
    message.gameObject().SetActive(false);
    return message;
}

// The right column, bottom up: Go to, the price and BUY TRACK, a message line, the
// map (as high as there is room), the track chooser at the top.
GameObject& BuildTrackPanel(Garage& g)
{
    Scene& s = g.scene;
    auto& panel = Panel(g, "RaceSelect", kBottomRight, kTopRight, {-kMargin - kTrackColumn, kMargin},
                        {-kMargin, kColumnTop});
    Transform& p = panel.transform();
    std::vector<std::string> names;
    for (const auto& t : g.trackDefs) names.push_back(t.name);
    auto& race = panel.AddComponent<RaceSelect>();
    race.m_Dropdown = &MakeDropdown(s, p, "TrackDropdown", {0.f, 1.f}, {1.f, 1.f}, {kGap, -kGap - ui::TouchSize},
                                    {-kGap, -kGap}, names);
    // Two button rows with their gaps, then 26 for the message line. That line takes 4 to 22 above
    // the BUY TRACK row, which leaves 4 between it and the map.
    const float mapBottom = kGap + ui::TouchSize + kGap + ui::TouchSize + 26.f;
    // Scene names and pictures are pushed in the order of the dropdown's names, so one index
    // serves all three. The pictures lie on top of each other in the same rectangle, one for each
    // track.
    for (const auto& t : g.trackDefs) {
        // A definition that names no scene gets a name made from its id, which keeps this list as
        // long as the others.
        race.scenesName.push_back(t.sceneName.empty() ? TrackSceneName(t.id) : t.sceneName);
        const std::string sprite = "TrackMap" + std::to_string(t.id);
        // Registered before the image below asks for it by name. The id in the name keeps the
        // tracks' maps apart.
        UISprites::Register(sprite, TrackPicture(t, 360, 200));
        auto& picture = ui::Place(s, p, "TrackExhibition" + std::to_string(t.id), {0.f, 0.f}, {1.f, 1.f},
                                  {kGap, mapBottom}, {-kGap, -2.f * kGap - ui::TouchSize});
        auto& image = ui::AddImage(picture, Vec4(1.f), sprite);
        image.raycastTarget = false;
        // The map is drawn at 360 by 200, but its rectangle grows with the screen height; without
        // this the track would be stretched out of shape.
        image.preserveAspect = true;
        race.trackExhibitionList.push_back(&picture);
    }
    const float buyRow = kGap + ui::TouchSize + kGap;
    race.txtMessage = &MessageLine(s, p, "TrackMessage", {kGap, buyRow + ui::TouchSize + 4.f},
                                   {-kGap, buyRow + ui::TouchSize + 22.f});
    race.txtPrice = &PlacedLabel(s, p, "TrackPrice", "", kBottomLeft, kBottomLeft, {kGap, buyRow},
                                 {kGap + 100.f, buyRow + ui::TouchSize}, ui::BodyTextSize + 1, true);
    race.btnBuyTrack = &Clicky(g, ui::PlaceButton(s, p, "BtnBuyTrack", "BUY TRACK", kBottomLeft, kBottomRight,
                                                  {kGap + 104.f, buyRow}, {-kGap, buyRow + ui::TouchSize}));
    auto& start = Clicky(g, ui::PlaceButton(s, p, "BtnStartRace", "", kBottomLeft, kBottomRight, {kGap, kGap},
                                            {-kGap, kGap + ui::TouchSize}, Palette::Accent));
    auto& caption = ui::Stretch(s, start.transform(), "BtnStartText", {6, 0}, {-6, 0});
    race.btnStartText = &ui::AddText(caption, "Go to", ui::ButtonTextSize);
    race.btnStartText->bold = true;
    race.btnStart = &start;
    race.DBManagerGO = g.store;
    race.creditsUI = g.credits;
    // The listeners outlive this function, so they hold a copy of the component's pointer and
    // nothing from the stack. What Go to does when pressed is added in BuildGarageScene, because
    // it needs the car chooser, which does not exist yet.
    RaceSelect* r = &race;
    start.onDisabledPress.AddListener([r] { r->ExplainStart(); });
    r->btnBuyTrack->onClick.AddListener([r] { r->BuyTrack(); });
    r->btnBuyTrack->onDisabledPress.AddListener([r] { r->ExplainBuyTrack(); });
    // Read by BuildCarPanel and by the Go to listener, so this panel has to be built before them.
    g.race = &race;
    return panel;
}

// The left column: the car chooser, its stats, then the price or the lock message,
// a message line and, at the bottom, TUNE and BUY CAR.
Button& BuildCarPanel(Garage& g, Transform& stand, BodyTuning& body, PaintTuning& paint)
{
    Scene& s = g.scene;
    auto& panel = Panel(g, "CarSelectPanel", kBottomLeft, kTop, {kMargin, kMargin}, {kMargin + kCarColumn, kColumnTop});
    Transform& p = panel.transform();
    std::vector<std::string> names;
    for (const auto& c : g.carDefs) names.push_back(c.name);

    // The component turns the stand it sits on.
    auto& select = stand.gameObject().AddComponent<CarSelect>();
    select.m_Dropdown = &MakeDropdown(s, p, "CarDropdown", {0.f, 1.f}, {1.f, 1.f}, {kGap, -kGap - ui::TouchSize},
                                      {-kGap, -kGap}, names);
    const char* stats[] = {"TxtWeight", "TxtResistance", "TxtBoostAmount", "TxtBoostForce", "TxtMaxSpeed"};
    // Paired with the names above by position: the loop stores the label made from stats[i]
    // through fields[i], so the two arrays must keep the same order.
    Text** fields[] = {&select.txtWeight, &select.txtResistance, &select.txtBoostAmount, &select.txtBoostForce,
                       &select.txtMaxSpeed};
    // The dropdown takes the first gap and touch height from the top. Row i then reaches from 17 *
    // i to 17 * (i + 1) below this, so the third row lies between 34 and 51.
    const float statsTop = -2.f * kGap - ui::TouchSize;
    constexpr float line = 17.f;
    for (int i = 0; i < 5; ++i)
        *fields[i] = &PlacedLabel(s, p, stats[i], "", {0.f, 1.f}, {1.f, 1.f}, {10.f, statsTop - line * (i + 1)},
                                  {-kGap, statsTop - line * i}, ui::BodyTextSize);
    // Five rows of 17 and 2 of space put this 87 below the top of the stats. The price hangs from
    // here, and the lock message fills the column from here down.
    const float below = statsTop - 5.f * line - 2.f;
    select.txtPrice = &PlacedLabel(s, p, "CarPrice", "", {0.f, 1.f}, {1.f, 1.f}, {kGap, below - 20.f}, {-kGap, below},
                                   ui::BodyTextSize + 1, true);
    const float bottomRow = kGap + ui::TouchSize;
    select.txtMessage = &MessageLine(s, p, "CarMessage", {kGap, bottomRow + 2.f}, {-kGap, bottomRow + 34.f});
    select.btnBuyCar = &Clicky(g, ui::PlaceButton(s, p, "BtnBuyCar", "BUY CAR", kBottomLeft, kBottomRight,
                                                  {kGap + 96.f, kGap}, {-kGap, bottomRow}));
    // TUNE is 90 wide and BUY CAR begins at 96, which leaves 6 between them.
    auto& tune = Clicky(g, ui::PlaceButton(s, p, "BtnTuning", "TUNE", kBottomLeft, kBottomLeft, {kGap, kGap},
                                           {kGap + 90.f, bottomRow}));
    // A locked car's message takes the place of the price, the message line and the buttons.
    select.txtLocked = &PlacedLabel(s, p, "TxtLocked", "", {0.f, 0.f}, {1.f, 1.f}, {kGap, kGap}, {-kGap, below},
                                    ui::BodyTextSize - 1, true);
    select.txtLocked->color = Palette::Accent;

    // The rules are asked for with the car names in list order and read by the same index below,
    // so there has to be one for every car.
    const std::vector<GarageUnlock> rules = GarageUnlocks(LoadEconomy(DefaultEconomyFile()), names);
    CarMaterials materials;
    for (size_t i = 0; i < g.carDefs.size(); ++i) {
        CarSelect::Cars entry;
        body.CarList.push_back(PlaceDisplayCar(g, stand, g.carDefs[i], entry, materials));
        entry.idCarMaster = rules[i].idCarMaster;
        entry.numberOfTracksRequired = rules[i].numberOfTracksRequired;
        // The dropdown counts from 0 and bdId from 1: the second car gets 1 and 2. Moving a car in
        // the definitions therefore changes its bdId as well.
        entry.orderInDropDownCarList = static_cast<int>(i);
        entry.bdId = static_cast<int>(i) + 1;
        select.carList.push_back(entry);
    }
    // The materials are handed over once the loop has collected them from the cars, and before the
    // SetCarSelected calls below, which go by car number.
    paint.CarMaterials = std::move(materials.car);
    paint.NeonMaterials = std::move(materials.neon);
    // Every car shows its own stored paint, whichever is on the stand.
    for (size_t i = 0; i < paint.CarMaterials.size(); ++i) paint.SetCarSelected(static_cast<int>(i));
    // The loop ends with the last car selected; this goes back to the first.
    paint.SetCarSelected(0);
    select.DBManagerGO = g.store;
    select.creditsUI = g.credits;
    select.raceSelect = g.race;
    CarSelect* c = &select;
    select.btnBuyCar->onClick.AddListener([c] { c->BuyCar(); });
    select.btnBuyCar->onDisabledPress.AddListener([c] { c->ExplainBuyCar(); });
    g.cars = &select;
    return tune;
}

// The tuning choosers in two columns of three, over the track column and the space
// between the columns while TUNE is on. A car that isn't owned can't be tuned.
void BuildTuningPanel(Garage& g, BodyTuning& body, PaintTuning& paint, PerformancesTuning& perf, Button& toggle,
                      GameObject& trackPanel)
{
    Scene& s = g.scene;
    // The left edge is one margin past the car column: margin + 230 + margin. The car chooser
    // stays in reach while the track column is swapped out.
    auto& bar = Panel(g, "TuningBar", {0.f, 0.f}, {1.f, 1.f}, {2.f * kMargin + kCarColumn, kMargin},
                      {-kMargin, kColumnTop});
    bar.GetComponent<Image>()->color = {0.06f, 0.07f, 0.10f, 0.94f};
    Transform& p = bar.transform();
    // The menu lives on the always-shown car column, so it follows the car while hidden.
    auto& menu = toggle.transform().parent()->gameObject().AddComponent<TuningMenu>();
    // `field` is the address of a pointer in the menu, so that the loop can create the dropdown
    // and store it there in one go.
    struct Chooser {
        const char* name;
        const char* label;
        Dropdown** field;
    };
    const Chooser choosers[] = {
        {"KitDropdown", "BODY KIT", &menu.kitDropdown},    {"PaintDropdown", "PAINT", &menu.paintDropdown},
        {"SpoilerDropdown", "SPOILER", &menu.spoilerDropdown}, {"NeonDropdown", "NEON", &menu.neonDropdown},
        {"WheelsDropdown", "WHEELS", &menu.wheelsDropdown}, {"StageDropdown", "STAGE", &menu.stageDropdown},
    };
    // One chooser takes 18 for its title, the dropdown's touch height and 8 of space below.
    constexpr float row = 18.f + ui::TouchSize + 8.f;
    for (int i = 0; i < 6; ++i) {
        // Even entries go left and odd ones right, two to a row. NEON, at i = 3, has 3 % 2 = 1 and
        // 3 / 2 = 1, so it is on the right of the second row.
        const float left = i % 2 == 0 ? 0.f : 0.5f;
        const float right = left + 0.5f;
        const float top = -kGap - row * static_cast<float>(i / 2);
        // The edges facing each other take half a gap each, which makes the space between the
        // columns equal to the one at the sides.
        const Vec2 xs = i % 2 == 0 ? Vec2(kGap, -kGap * 0.5f) : Vec2(kGap * 0.5f, -kGap);
        PlacedLabel(s, p, std::string(choosers[i].name) + "Title", choosers[i].label, {left, 1.f}, {right, 1.f},
                    {xs.x + 4.f, top - 18.f}, {xs.y, top}, ui::BodyTextSize)
            .bold = true;
        *choosers[i].field = &MakeDropdown(s, p, choosers[i].name, {left, 1.f}, {right, 1.f},
                                           {xs.x, top - 18.f - ui::TouchSize}, {xs.y, top - 18.f}, {});
    }
    menu.carSelect = g.cars;
    menu.bodyTuning = &body;
    menu.paintTuning = &paint;
    menu.performancesTuning = &perf;
    // One entry is pushed for each car, even when it has no parts of a kind, so the menu can look
    // names up by car number. The stage offers below follow the same rule.
    for (const auto& c : g.carDefs) {
        TuningMenu::CarParts names;
        for (const auto& k : c.kits) names.kits.push_back(k.name);
        for (const auto& sp : c.spoilers) names.spoilers.push_back(sp.name);
        for (const auto& w : c.wheelDesigns) names.wheels.push_back(w.name);
        menu.partNames.push_back(names);
    }
    menu.paintNames = carpaint::Names(carpaint::BodyPaints());
    menu.neonNames = carpaint::Names(carpaint::NeonColors());
    menu.stageNames = kStageNames;
    for (const auto& c : g.carDefs) {
        // Torque and top speed are passed on as whole percentages, so 1.15 becomes 115. They are
        // rounded, as a product that falls just short of a whole number would lose one if it were
        // cut off.
        std::vector<TuningMenu::StageOffer> offers;
        for (const auto& st : c.stages)
            offers.push_back({st.cost, static_cast<int>(std::lround(st.torque * 100.f)), static_cast<int>(std::lround(st.topSpeed * 100.f))});
        menu.stageOffers.push_back(offers);
    }
    // Under the choosers: the next stage of the shown car, and BUY STAGE.
    {
        const float top = -kGap - row * 3.f;
        menu.txtStageOffer = &PlacedLabel(s, p, "TxtStageOffer", "", {0.f, 1.f}, {0.5f, 1.f},
                                          {kGap + 4.f, top - ui::TouchSize}, {-kGap * 0.5f, top}, ui::BodyTextSize, true);
        menu.btnBuyStage = &Clicky(g, ui::PlaceButton(s, p, "BtnBuyStage", "BUY STAGE", {0.5f, 1.f}, {1.f, 1.f},
                                                      {kGap * 0.5f, top - ui::TouchSize}, {-kGap, top}));
        // The caption is a child of the button, so it is looked up there; the menu gets it apart
        // from the button to be able to change the wording.
        menu.btnBuyStageText = menu.btnBuyStage->gameObject().GetComponentInChildren<Text>();
        menu.creditsUI = g.credits;
    }

    // TUNE swaps the track column for the choosers; pressed again, back.
    GameObject* barGo = &bar;
    GameObject* tracks = &trackPanel;
    Text* caption = toggle.gameObject().GetComponentInChildren<Text>();
    toggle.onClick.AddListener([barGo, tracks, caption] {
        // Whether the choosers are open is read from the bar itself rather than kept in a flag, so
        // this stays right after the listener below has closed it.
        const bool open = !barGo->activeSelf();
        barGo->SetActive(open);
        tracks->SetActive(!open);
        if (caption) caption->text = open ? "DONE" : "TUNE";
    });
    // A locked car has nothing to tune yet: its lock message takes TUNE's place.
    GameObject* toggleGo = &toggle.gameObject();
    CarSelect* cars = g.cars;
    cars->onOwnershipShown.AddListener([barGo, tracks, caption, toggleGo, cars](bool) {
        // The event's own argument is left aside: a car can be unowned without being locked, so
        // the lock is read from the message that shows it. That message has to be up to date
        // before the event is raised.
        const bool locked = cars->txtLocked && cars->txtLocked->gameObject().activeSelf();
        toggleGo->SetActive(!locked);
        // Coming to a locked car with the choosers open has to close them here, since the button
        // that would do it has just been hidden.
        if (locked && barGo->activeSelf()) {
            barGo->SetActive(false);
            tracks->SetActive(true);
            if (caption) caption->text = "TUNE";
        }
    });
    bar.SetActive(false);
}

// Columns of the results board, as fractions of its width: #, car, time left,
// health, destroyed.
constexpr float kResultColumns[] = {0.f, 0.1f, 0.46f, 0.65f, 0.82f, 1.f};
// Used both as the height of a row and as the spacing handed to LoadRanking, so rows follow each
// other without gap or overlap.
constexpr float kResultRow = 20.f;  // dp

GameObject& RowTemplate(Scene& s)
{
    // LoadRanking is given this function rather than a finished row. The row comes without a
    // parent and switched off, so whoever calls it has to place it, fill it and activate it.
    auto& row = s.CreateGameObject("PUNTAJE");
    row.layer = 5;
    RectTransform::Of(row).SetOffsets({0.f, 1.f}, {1.f, 1.f}, {0.f, -kResultRow}, {0.f, 0.f});
    auto& script = row.AddComponent<RankingScript>();
    // Same order as the column headers. Cell i lies between edges i and i + 1 of kResultColumns,
    // which is why five columns need six edges.
    GameObject** cells[] = {&script.Posicion, &script.CarName, &script.TimeRemaining, &script.Health,
                            &script.DestroyedCars};
    for (int i = 0; i < 5; ++i) {
        *cells[i] = &ui::Place(s, row.transform(), "Cell", {kResultColumns[i], 0.f}, {kResultColumns[i + 1], 1.f},
                               {2.f, 0.f}, {-2.f, 0.f});
        ui::AddText(**cells[i], "", ui::BodyTextSize);
    }
    row.SetActive(false);
    return row;
}

// The best results track by track over the whole garage: a title row with the
// track's name, the column headers, ten rows, and < CLOSE > at the bottom.
void BuildResultsBoard(Garage& g, Button& open)
{
    Scene& s = g.scene;
    auto& panel = ui::FullScreen(s, g.canvas->transform(), "ResultsPanel");
    ui::AddImage(panel, {0.04f, 0.05f, 0.08f, 0.97f});
    // The board itself keeps to the safe area: a child of the canvas laid out there.
    auto& area = ui::Stretch(s, g.canvas->transform(), "ResultsBoard", {kMargin, kMargin}, {-kMargin, -kMargin});
    Transform& p = area.transform();
    PlacedLabel(s, p, "ResultsTitle", "RESULTS", kTop, kTop, {0.f, -ui::TouchSize}, {140.f, 0.f}, 18).bold = true;
    auto& title = PlacedLabel(s, p, "TxtTrackName", "", kTop, kTopRight, {150.f, -ui::TouchSize}, {0.f, 0.f}, 18);
    title.color = Palette::Accent;
    title.bold = true;
    auto& header = ui::Place(s, p, "Header", kTop, kTopRight, {0.f, -ui::TouchSize - 22.f}, {0.f, -ui::TouchSize - 2.f});
    const char* columns[] = {"#", "CAR", "TIME LEFT", "HEALTH", "DESTROYED"};
    for (int i = 0; i < 5; ++i)
        PlacedLabel(s, header.transform(), std::string("Header") + columns[i], columns[i], {kResultColumns[i], 0.f},
                    {kResultColumns[i + 1], 1.f}, {2.f, 0.f}, {-2.f, 0.f}, ui::BodyTextSize, true)
            .bold = true;
    // The top edge is 24 below the title row, 2 under the headers' lower edge at 22. The bottom
    // edge leaves the height of the buttons and a gap.
    auto& body = ui::Place(s, p, "ResultsBody", {0.f, 0.f}, {1.f, 1.f}, {0.f, ui::TouchSize + kGap},
                           {0.f, -ui::TouchSize - 24.f});
    auto& board = area.AddComponent<LoadRanking>();
    board.dbManager = g.store;
    board.puntosTemplate = RowTemplate;
    board.puntosPadre = &body.transform();
    // Ten rows of 20 take 200 dp of the body's height.
    board.topRank = 10;
    board.rowSpacing = kResultRow;
    board.txtTrackName = &title;
    LoadRanking* b = &board;
    Clicky(g, ui::PlaceButton(s, p, "BtnPreviousTrack", "<", {0.5f, 0.f}, {0.5f, 0.f}, {-180.f, 0.f},
                              {-110.f, ui::TouchSize}))
        .onClick.AddListener([b] { b->PreviousTrack(); });
    Clicky(g, ui::PlaceButton(s, p, "BtnNextTrack", ">", {0.5f, 0.f}, {0.5f, 0.f}, {110.f, 0.f},
                              {180.f, ui::TouchSize}))
        .onClick.AddListener([b] { b->NextTrack(); });
    GameObject* panelGo = &panel;
    GameObject* areaGo = &area;
    Clicky(g, ui::PlaceButton(s, p, "BtnCloseResults", "CLOSE", {0.5f, 0.f}, {0.5f, 0.f}, {-90.f, 0.f},
                              {90.f, ui::TouchSize}))
        .onClick.AddListener([panelGo, areaGo] {
            panelGo->SetActive(false);
            areaGo->SetActive(false);
        });
    open.onClick.AddListener([panelGo, areaGo] {
        panelGo->SetActive(true);
        areaGo->SetActive(true);
    });
    // Hidden last, so the garage opens without the board until RESULTS is pressed.
    panel.SetActive(false);
    area.SetActive(false);
}

}  // namespace

void BuildGarageScene(Scene& scene)
{
    Garage g(scene);
    g.carDefs = LoadCarDefinitions(DefaultCarsFile());
    g.trackDefs = TrackCatalogue();

    // The store and the sound come first: the panels take the store's pointer, and Clicky
    // dereferences the sound for each button it wraps.
    g.store = &scene.CreateGameObject("DBManager").AddComponent<DBManager>();
    g.sound = &BuildMenuSound(scene);

    BuildShowroom(g);
    g.canvas = &ui::Canvas(scene, "Canvas");

    auto& creditsLabel = PlacedLabel(scene, g.canvas->transform(), "TxtCredits", "Credits: 0", kTop, kTop,
                                     {kMargin + 4.f, -kMargin - kBar}, {kMargin + 190.f, -kMargin}, 18);
    creditsLabel.bold = true;
    creditsLabel.color = Palette::Accent;
    g.credits = &creditsLabel.gameObject().AddComponent<CreditsUI>();
    g.credits->txtCredits = &creditsLabel;
    g.credits->DBManagerGO = &g.store->gameObject();

    g.changer = &BuildSceneFade(scene);

    auto& tuning = scene.CreateGameObject("Tuning");
    auto& body = tuning.AddComponent<BodyTuning>();
    auto& paint = tuning.AddComponent<PaintTuning>();
    // The textures are set before BuildCarPanel, which already calls SetCarSelected on this
    // component while it is being built.
    paint.Colors = carpaint::Textures(carpaint::BodyPaints());
    paint.NeonColors = carpaint::Textures(carpaint::NeonColors());
    auto& perf = tuning.AddComponent<PerformancesTuning>();

    auto& stand = scene.CreateGameObject("Stand");
    MeshBuilder turntable;
    turntable.color = {0.3f, 0.3f, 0.34f, 1.f};
    turntable.AddCylinder({0.f, -0.04f, 0.f}, math::Up, 3.4f, 0.08f, 48);
    stand.AddComponent<MeshRenderer>(turntable.Build("Turntable"),
                                     std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Turntable"));
    // The track panel goes first because the car panel copies g.race into its CarSelect; the other
    // way round it would copy null.
    GameObject& trackPanel = BuildTrackPanel(g);
    Button& tune = BuildCarPanel(g, stand.transform(), body, paint);
    // Go to: the shown track's race with the shown car, handed to the race scene by value.
    g.race->btnStart->onClick.AddListener([r = g.race, cars = g.cars, changer = g.changer] {
        // Nothing starts while the selection lies outside the track list, for instance when the
        // list is empty. Track and car are read at the press, so the race gets the choice as it
        // stands then.
        if (r->trackSelected < 0 || r->trackSelected >= static_cast<int>(r->tracks.size())) return;
        // The race is built by the track's Id, not by its place in the list; the two need not
        // agree.
        const int trackId = r->tracks[static_cast<size_t>(r->trackSelected)].Id;
        changer->CambioEscena(r->SceneToLoad, RaceSceneBuilder(trackId, cars->carSelected));
    });
    BuildTuningPanel(g, body, paint, perf, tune, trackPanel);

    // The menu buttons along the top, right to left from the corner.
    struct MenuButton {
        const char* name;
        const char* caption;
        const char* scene;  // null: opens a panel of the garage
        float width;        // dp
    };
    const MenuButton menu[] = {{"BtnOptions", "OPTIONS", nullptr, 80.f}, {"BtnCredits", "CREDITS", "Credits", 80.f},
                               {"BtnSqlConsole", "SQL", "SqlConsole", 50.f}, {"BtnScores", "SCORES", "Scores", 74.f},
                               {"BtnResults", "RESULTS", nullptr, 80.f}};
    // Right edge of the next button. It moves left by each width and 4 of space: OPTIONS is 80
    // wide, so CREDITS ends 84 left of where OPTIONS ends.
    float right = -kMargin;
    Button* results = nullptr;
    Button* options = nullptr;
    for (const MenuButton& m : menu) {
        auto& button = Clicky(g, ui::PlaceButton(scene, g.canvas->transform(), m.name, m.caption, kTopRight, kTopRight,
                                                 {right - m.width, -kMargin - kBar}, {right, -kMargin}, Palette::ButtonFace,
                                                 ui::ButtonTextSize - 1));
        right -= m.width + 4.f;
        if (m.scene) {
            SceneManagerScript* changer = g.changer;
            // The listener keeps its own copy of the name, as the menu table is local to this
            // function.
            std::string target = m.scene;
            button.onClick.AddListener([changer, target] { changer->CambioEscena(target); });
        } else if (std::string(m.name) == "BtnResults") {
            results = &button;
        } else {
            // An entry without a scene that is not BtnResults lands here. A third panel button
            // would need a branch of its own, or it would take the place of OPTIONS.
            options = &button;
        }
    }
    // Both pointers are dereferenced unchecked, so the table has to keep an entry for the results
    // and one for the options.
    BuildResultsBoard(g, *results);
    BuildOptionsPanel(scene, g.canvas->transform(), *options, g.sound);
    BuildDataNoticePanel(scene);
}

}  // namespace wl
