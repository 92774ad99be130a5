#include "scenes/GarageScene.h"

#include "data/DBManager.h"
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
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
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
#include "scenes/TrackDefinition.h"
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

const std::vector<GarageUnlockRule>& GarageUnlockRules()
{
    // Ironclad GT after 2 tracks with the Rustler, Viper Strike after 3 with the
    // Juggernaut, Nightfang after 4 with the Ironclad GT.
    static const std::vector<GarageUnlockRule> rules = {
        {0, 3}, {0, 3}, {0, 3}, {1, 2}, {3, 3}, {4, 4},
    };
    return rules;
}

GameObject& CenteredWidget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 centre,
                           Vec2 size)
{
    // The kit places the widget's pivot, which sits at the anchor's own fraction
    // of the widget.
    return ui::Widget(scene, parent, name, anchor, centre + (anchor - Vec2(0.5f)) * size, size);
}

Button& CenteredButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                       Vec2 anchor, Vec2 centre, Vec2 size, Vec4 face, int fontSize)
{
    return ui::MakeButton(scene, parent, name, label, anchor, centre + (anchor - Vec2(0.5f)) * size, size, face,
                          fontSize);
}

namespace {

using ui::Palette;

const std::vector<std::string> kStageNames = {"Stage 0", "Stage 1", "Stage 2", "Stage 3"};

// What the builders share while the scene is put together.
struct Garage {
    explicit Garage(Scene& s) : scene(s) {}
    Scene& scene;
    GameObject* canvas = nullptr;
    DBManager* store = nullptr;
    MenuSound* sound = nullptr;
    SceneManagerScript* changer = nullptr;
    CreditsUI* credits = nullptr;
    RaceSelect* race = nullptr;
    CarSelect* cars = nullptr;
    std::vector<CarDefinition> carDefs;
    std::vector<TrackDefinition> trackDefs;
};

// Every button of the menus clicks.
Button& Clicky(Garage& g, Button& button)
{
    MenuSound* sound = g.sound;
    button.onClick.AddListener([sound] { sound->MakeSound(0); });
    return button;
}

Text& Label(Scene& scene, Transform& parent, const std::string& name, const std::string& text, Vec2 anchor,
            Vec2 position, Vec2 size, int fontSize, bool centered = false)
{
    auto& go = CenteredWidget(scene, parent, name, anchor, position, size);
    return ui::AddText(go, text, fontSize, Palette::TextLight, centered);
}

Dropdown& MakeDropdown(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position,
                       Vec2 size, const std::vector<std::string>& options, int fontSize = 24)
{
    auto& go = CenteredWidget(scene, parent, name, anchor, position, size);
    ui::AddImage(go, Palette::ButtonFace, "button");
    auto& dropdown = go.AddComponent<Dropdown>();
    auto& caption = ui::Stretch(scene, go.transform(), name + "Label", {14, 0}, {-36, 0});
    dropdown.captionText = &ui::AddText(caption, "", fontSize, Palette::TextLight, false);
    dropdown.AddOptions(options);
    return dropdown;
}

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

    BodyTuning::Cars parts;
    parts.name = def.name;
    if (auto* carParts = car.GetComponent<TuningParts>()) {
        parts.Kits = carParts->Kits;
        parts.Spoilers = carParts->Spoilers;
        for (size_t d = 0; d < carParts->WheelFL.size(); ++d) {
            auto& design = s.CreateGameObject("WheelDesign" + std::to_string(d), &car.transform());
            for (auto* list : {&carParts->WheelFL, &carParts->WheelFR, &carParts->WheelRL, &carParts->WheelRR})
                if (d < list->size()) (*list)[d]->transform().SetParent(&design.transform(), true);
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
    if (track.centreLine.size() < 2) return std::make_shared<Texture>(std::move(map), track.name);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : track.centreLine) {
        lo = glm::min(lo, Vec2(p.position.x, p.position.z));
        hi = glm::max(hi, Vec2(p.position.x, p.position.z));
    }
    const float margin = 14.f;  // pixels
    const Vec2 span = glm::max(hi - lo, Vec2(1.f));
    const float scale = std::min((width - 2 * margin) / span.x, (height - 2 * margin) / span.y);
    const Vec2 offset = (Vec2(width, height) - span * scale) * 0.5f;
    // North (+Z) up: the picture's rows run downwards.
    auto toPixel = [&](Vec3 p) { return offset + Vec2(p.x - lo.x, hi.y - p.z) * scale; };
    auto stamp = [&](Vec2 c, float r, Color32 colour) {
        for (int y = int(c.y - r); y <= int(c.y + r); ++y)
            for (int x = int(c.x - r); x <= int(c.x + r); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && glm::length(Vec2(x, y) - c) <= r) map.Set(x, y, colour);
    };
    const Color32 road{225, 225, 215, 255};
    const size_t n = track.centreLine.size();
    const size_t segments = track.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec2 a = toPixel(track.centreLine[i].position);
        const Vec2 b = toPixel(track.centreLine[(i + 1) % n].position);
        const int steps = std::max(1, int(glm::length(b - a)));
        for (int k = 0; k <= steps; ++k) stamp(glm::mix(a, b, float(k) / steps), 3.5f, road);
    }
    stamp(toPixel(track.centreLine.front().position), 7.f, ToColor32(Palette::Accent));
    return std::make_shared<Texture>(std::move(map), track.name);
}

// ---- Panels ------------------------------------------------------------------

GameObject& Panel(Garage& g, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size)
{
    auto& panel = CenteredWidget(g.scene, g.canvas->transform(), name, anchor, position, size);
    ui::AddImage(panel, Palette::Panel, "panel");
    return panel;
}

void BuildTrackPanel(Garage& g)
{
    Scene& s = g.scene;
    auto& panel = Panel(g, "RaceSelect", {1.f, 0.5f}, {-215, 30}, {410, 520});
    Transform& p = panel.transform();
    Label(s, p, "TrackTitle", "TRACK", {0.5f, 1.f}, {0, -28}, {370, 36}, 22, true).bold = true;
    std::vector<std::string> names;
    for (const auto& t : g.trackDefs) names.push_back(t.name);
    auto& race = panel.AddComponent<RaceSelect>();
    race.m_Dropdown = &MakeDropdown(s, p, "TrackDropdown", {0.5f, 1.f}, {0, -80}, {370, 56}, names);
    for (const auto& t : g.trackDefs) {
        race.scenesName.push_back(t.sceneName.empty() ? TrackSceneName(t.id) : t.sceneName);
        const std::string sprite = "TrackMap" + std::to_string(t.id);
        UISprites::Register(sprite, TrackPicture(t, 360, 200));
        auto& picture = CenteredWidget(s, p, "TrackExhibition" + std::to_string(t.id), {0.5f, 1.f}, {0, -220}, {360, 200});
        ui::AddImage(picture, Vec4(1.f), sprite).raycastTarget = false;
        race.trackExhibitionList.push_back(&picture);
    }
    race.txtPrice = &Label(s, p, "TrackPrice", "", {0.5f, 0.f}, {0, 190}, {370, 40}, 28, true);
    race.btnBuyTrack = &Clicky(g, CenteredButton(s, p, "BtnBuyTrack", "BUY TRACK", {0.5f, 0.f}, {0, 130}, {280, 64}));
    auto& start = Clicky(g, CenteredButton(s, p, "BtnStartRace", "", {0.5f, 0.f}, {0, 50}, {380, 84},
                                           Palette::Accent));
    auto& caption = ui::Stretch(s, start.transform(), "BtnStartText", {10, 0}, {-10, 0});
    race.btnStartText = &ui::AddText(caption, "Go to", 28);
    race.btnStartText->bold = true;
    race.btnStart = &start;
    race.DBManagerGO = g.store;
    race.creditsUI = g.credits;
    RaceSelect* r = &race;
    SceneManagerScript* changer = g.changer;
    start.onClick.AddListener([r, changer] { changer->CambioEscena(r->SceneToLoad); });
    r->btnBuyTrack->onClick.AddListener([r] { r->BuyTrack(); });
    g.race = &race;
}

void BuildCarPanel(Garage& g, Transform& stand, BodyTuning& body, PaintTuning& paint)
{
    Scene& s = g.scene;
    auto& panel = Panel(g, "CarSelectPanel", {0.f, 0.5f}, {215, 30}, {410, 520});
    Transform& p = panel.transform();
    Label(s, p, "CarTitle", "CAR", {0.5f, 1.f}, {0, -28}, {370, 36}, 22, true).bold = true;
    std::vector<std::string> names;
    for (const auto& c : g.carDefs) names.push_back(c.name);

    // The component turns the stand it sits on.
    auto& select = stand.gameObject().AddComponent<CarSelect>();
    select.m_Dropdown = &MakeDropdown(s, p, "CarDropdown", {0.5f, 1.f}, {0, -80}, {370, 56}, names);
    const char* stats[] = {"TxtWeight", "TxtResistance", "TxtBoostAmount", "TxtBoostForce", "TxtMaxSpeed"};
    Text** fields[] = {&select.txtWeight, &select.txtResistance, &select.txtBoostAmount, &select.txtBoostForce,
                       &select.txtMaxSpeed};
    for (int i = 0; i < 5; ++i)
        *fields[i] = &Label(s, p, stats[i], "", {0.5f, 1.f}, {0, -140.f - 42.f * i}, {370, 40}, 26);
    select.txtPrice = &Label(s, p, "CarPrice", "", {0.5f, 0.f}, {0, 150}, {370, 40}, 28, true);
    select.btnBuyCar = &Clicky(g, CenteredButton(s, p, "BtnBuyCar", "BUY CAR", {0.5f, 0.f}, {0, 85}, {280, 64}));
    select.txtLocked = &Label(s, p, "TxtLocked", "", {0.5f, 0.f}, {0, 95}, {390, 120}, 24, true);
    select.txtLocked->color = Palette::Accent;

    const auto& rules = GarageUnlockRules();
    CarMaterials materials;
    for (size_t i = 0; i < g.carDefs.size(); ++i) {
        CarSelect::Cars entry;
        body.CarList.push_back(PlaceDisplayCar(g, stand, g.carDefs[i], entry, materials));
        if (i < rules.size()) {
            entry.idCarMaster = rules[i].idCarMaster;
            entry.numberOfTracksRequired = rules[i].numberOfTracksRequired;
        }
        entry.orderInDropDownCarList = static_cast<int>(i);
        entry.bdId = static_cast<int>(i) + 1;
        select.carList.push_back(entry);
    }
    paint.CarMaterials = std::move(materials.car);
    paint.NeonMaterials = std::move(materials.neon);
    // Every car shows its own stored paint, whichever is on the stand.
    for (size_t i = 0; i < paint.CarMaterials.size(); ++i) paint.SetCarSelected(static_cast<int>(i));
    paint.SetCarSelected(0);
    select.DBManagerGO = g.store;
    select.creditsUI = g.credits;
    select.raceSelect = g.race;
    CarSelect* c = &select;
    select.btnBuyCar->onClick.AddListener([c] { c->BuyCar(); });
    g.cars = &select;
}

void BuildTuningBar(Garage& g, BodyTuning& body, PaintTuning& paint, PerformancesTuning& perf)
{
    Scene& s = g.scene;
    auto& bar = CenteredWidget(s, g.canvas->transform(), "TuningBar", {0.5f, 1.f}, {0, -92}, {440, 172});
    Transform& p = bar.transform();
    auto& menu = bar.AddComponent<TuningMenu>();
    struct Chooser {
        const char* name;
        const char* label;
        Dropdown** field;
    };
    const Chooser choosers[] = {
        {"KitDropdown", "KIT", &menu.kitDropdown},        {"SpoilerDropdown", "SPOILER", &menu.spoilerDropdown},
        {"WheelsDropdown", "WHEELS", &menu.wheelsDropdown}, {"PaintDropdown", "PAINT", &menu.paintDropdown},
        {"NeonDropdown", "NEON", &menu.neonDropdown},     {"StageDropdown", "STAGE", &menu.stageDropdown},
    };
    for (int i = 0; i < 6; ++i) {
        const float x = -146.f + 146.f * (i % 3);
        const float y = i < 3 ? -24.f : -108.f;
        Label(s, p, std::string(choosers[i].label) + "Label", choosers[i].label, {0.5f, 1.f}, {x, y}, {140, 26}, 20,
              true);
        *choosers[i].field = &MakeDropdown(s, p, choosers[i].name, {0.5f, 1.f}, {x, y - 34.f}, {140, 44}, {}, 18);
    }
    menu.carSelect = g.cars;
    menu.bodyTuning = &body;
    menu.paintTuning = &paint;
    menu.performancesTuning = &perf;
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
}

GameObject& RowTemplate(Scene& s)
{
    auto& row = s.CreateGameObject("PUNTAJE");
    row.layer = 5;
    RectTransform::Of(row).SetAnchored({0.5f, 1.f}, {0, -20}, {900, 38});
    auto& script = row.AddComponent<RankingScript>();
    struct Cell {
        GameObject** field;
        float x, width;
    };
    const Cell cells[] = {{&script.Posicion, -390, 100}, {&script.CarName, -160, 340}, {&script.TimeRemaining, 90, 140},
                          {&script.Health, 240, 140},    {&script.DestroyedCars, 390, 140}};
    for (const Cell& c : cells) {
        *c.field = &CenteredWidget(s, row.transform(), "Cell", {0.5f, 0.5f}, {c.x, 0}, {c.width, 38});
        ui::AddText(**c.field, "", 24);
    }
    row.SetActive(false);
    return row;
}

void BuildResultsBoard(Garage& g, Button& open)
{
    Scene& s = g.scene;
    // Over the whole garage, drawn after every other widget.
    auto& panel = ui::Stretch(s, g.canvas->transform(), "ResultsPanel");
    ui::AddImage(panel, {0.04f, 0.05f, 0.08f, 0.97f});
    Transform& p = panel.transform();
    Label(s, p, "ResultsTitle", "RESULTS", {0.5f, 1.f}, {0, -30}, {400, 40}, 26, true).bold = true;
    auto& title = Label(s, p, "TxtTrackName", "", {0.5f, 1.f}, {0, -72}, {600, 44}, 32, true);
    title.color = Palette::Accent;
    auto& header = CenteredWidget(s, p, "Header", {0.5f, 1.f}, {0, -118}, {900, 34});
    const std::pair<const char*, float> columns[] = {{"#", -390}, {"CAR", -160}, {"TIME LEFT", 90}, {"HEALTH", 240},
                                                     {"DESTROYED", 390}};
    for (const auto& [text, x] : columns)
        Label(s, header.transform(), text, text, {0.5f, 0.5f}, {x, 0}, {160, 34}, 20, true).bold = true;
    auto& body = ui::Stretch(s, p, "ResultsBody", {20, 90}, {-20, -140});
    auto& board = panel.AddComponent<LoadRanking>();
    board.dbManager = g.store;
    board.puntosTemplate = RowTemplate;
    board.puntosPadre = &body.transform();
    board.topRank = 10;
    board.rowSpacing = 40.f;
    board.txtTrackName = &title;
    LoadRanking* b = &board;
    Clicky(g, CenteredButton(s, p, "BtnPreviousTrack", "<", {0.5f, 0.f}, {-300, 50}, {120, 64})).onClick.AddListener([b] {
        b->PreviousTrack();
    });
    Clicky(g, CenteredButton(s, p, "BtnNextTrack", ">", {0.5f, 0.f}, {300, 50}, {120, 64})).onClick.AddListener([b] {
        b->NextTrack();
    });
    GameObject* panelGo = &panel;
    Clicky(g, CenteredButton(s, p, "BtnCloseResults", "CLOSE", {0.5f, 0.f}, {0, 50}, {220, 64}))
        .onClick.AddListener([panelGo] { panelGo->SetActive(false); });
    open.onClick.AddListener([panelGo] { panelGo->SetActive(true); });
    panel.SetActive(false);
}

}  // namespace

MenuFrame BuildMenuFrame(Scene& scene, const std::string& title, bool backdrop)
{
    MenuFrame f;
    auto& soundGo = scene.CreateGameObject("MenuSound");
    auto& source = soundGo.AddComponent<AudioSource>();
    source.group = AudioGroup::UI;
    source.priority = 0;
    f.sound = &soundGo.AddComponent<MenuSound>();
    f.sound->Source = &source;
    f.sound->Sounds = {AudioClips::Get("click")};

    f.canvas = &ui::Canvas(scene, "MenuCanvas", 10);
    // Behind every menu widget; it also keeps touches from whatever lies under the
    // menu (the race controls behind the credits).
    ui::AddImage(ui::FullScreen(scene, f.canvas->transform(), "Backdrop"),
                 backdrop ? Vec4(0.05f, 0.06f, 0.09f, 1.f) : ui::Palette::Clear);
    Label(scene, f.canvas->transform(), "Title", title, {0.5f, 1.f}, {0, -45}, {900, 64}, 40, true).bold = true;

    // Faded scene changes: the whole screen goes black, then the next scene loads.
    auto& fadeCanvas = ui::Canvas(scene, "FadeCanvas", 100);
    auto& fadeGo = ui::FullScreen(scene, fadeCanvas.transform(), "Fade");
    auto& fade = ui::AddImage(fadeGo, {0.f, 0.f, 0.f, 1.f});
    fade.raycastTarget = false;
    fadeGo.AddComponent<Fade>().fade = &fade;
    f.changer = &scene.CreateGameObject("SceneManager").AddComponent<SceneManagerScript>();
    f.changer->fade = &fade;

    f.back = &WithClick(f, CenteredButton(scene, f.canvas->transform(), "BtnGarage", "GARAGE", {0.f, 1.f},
                                          {130, -45}, {220, 66}));
    SceneManagerScript* changer = f.changer;
    f.back->onClick.AddListener([changer] { changer->CambioEscena("Garage"); });
    return f;
}

Button& WithClick(const MenuFrame& frame, Button& button)
{
    MenuSound* sound = frame.sound;
    button.onClick.AddListener([sound] { sound->MakeSound(0); });
    return button;
}

void BuildGarageScene(Scene& scene)
{
    Garage g(scene);
    g.carDefs = LoadCarDefinitions(DefaultCarsFile());
    g.trackDefs = LoadTrackDefinitions(DefaultTracksFolder());

    g.store = &scene.CreateGameObject("DBManager").AddComponent<DBManager>();
    auto& soundGo = scene.CreateGameObject("MenuSound");
    auto& source = soundGo.AddComponent<AudioSource>();
    source.group = AudioGroup::UI;
    source.priority = 0;
    g.sound = &soundGo.AddComponent<MenuSound>();
    g.sound->Source = &source;
    g.sound->Sounds = {AudioClips::Get("click")};

    BuildShowroom(g);
    g.canvas = &ui::Canvas(scene, "Canvas");

    auto& creditsLabel = Label(scene, g.canvas->transform(), "TxtCredits", "Credits: 0", {0.f, 1.f}, {215, -36},
                               {410, 56}, 34, true);
    creditsLabel.bold = true;
    creditsLabel.color = Palette::Accent;
    g.credits = &creditsLabel.gameObject().AddComponent<CreditsUI>();
    g.credits->txtCredits = &creditsLabel;
    g.credits->DBManagerGO = &g.store->gameObject();
    Label(scene, g.canvas->transform(), "GarageTitle", "WRECKLINE GARAGE", {1.f, 1.f}, {-215, -36}, {410, 56}, 30,
          true)
        .bold = true;

    // Faded scene changes: the whole screen goes black, then the next scene loads.
    auto& fadeCanvas = ui::Canvas(scene, "FadeCanvas", 100);
    auto& fadeGo = ui::FullScreen(scene, fadeCanvas.transform(), "Fade");
    auto& fade = ui::AddImage(fadeGo, {0.f, 0.f, 0.f, 1.f});
    fade.raycastTarget = false;
    fadeGo.AddComponent<Fade>().fade = &fade;
    g.changer = &scene.CreateGameObject("SceneManager").AddComponent<SceneManagerScript>();
    g.changer->fade = &fade;

    auto& tuning = scene.CreateGameObject("Tuning");
    auto& body = tuning.AddComponent<BodyTuning>();
    auto& paint = tuning.AddComponent<PaintTuning>();
    paint.Colors = carpaint::Textures(carpaint::BodyPaints());
    paint.NeonColors = carpaint::Textures(carpaint::NeonColors());
    auto& perf = tuning.AddComponent<PerformancesTuning>();

    auto& stand = scene.CreateGameObject("Stand");
    MeshBuilder turntable;
    turntable.color = {0.3f, 0.3f, 0.34f, 1.f};
    turntable.AddCylinder({0.f, -0.04f, 0.f}, math::Up, 3.4f, 0.08f, 48);
    stand.AddComponent<MeshRenderer>(turntable.Build("Turntable"),
                                     std::make_shared<Material>(ShaderType::Standard, Vec4(1.f), "Turntable"));
    BuildTrackPanel(g);
    BuildCarPanel(g, stand.transform(), body, paint);
    BuildTuningBar(g, body, paint, perf);

    // The menu row along the bottom.
    auto& results = Clicky(g, CenteredButton(scene, g.canvas->transform(), "BtnResults", "RESULTS", {0.5f, 0.f},
                                             {-300, 52}, {190, 70}));
    const std::pair<const char*, const char*> scenes[] = {{"BtnScores", "Scores"}, {"BtnSqlConsole", "SqlConsole"},
                                                          {"BtnCredits", "Credits"}};
    const char* captions[] = {"SCORES", "SQL", "CREDITS"};
    for (int i = 0; i < 3; ++i) {
        auto& button = Clicky(g, CenteredButton(scene, g.canvas->transform(), scenes[i].first, captions[i],
                                                {0.5f, 0.f}, {-100.f + 200.f * i, 52}, {190, 70}));
        SceneManagerScript* changer = g.changer;
        std::string target = scenes[i].second;
        button.onClick.AddListener([changer, target] { changer->CambioEscena(target); });
    }
    BuildResultsBoard(g, results);
    BuildDataNoticePanel(scene);
}

}  // namespace wl
