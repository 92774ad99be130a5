#include "scenes/RaceHud.h"

#include "hud/MiniMapArrow.h"
#include "hud/MiniMapBackdrop.h"
#include "hud/MiniMapCamera.h"
#include "hud/VehicleCameraController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/mesh/MeshBuilder.h"
#include "platform/render/ui/UISprites.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/OptionsPanel.h"
#include "scenes/UiKit.h"

namespace wl {

namespace {

using ui::Palette;

constexpr Vec4 kHealthColor{0.30f, 0.85f, 0.40f, 1.f};
constexpr Vec4 kBoostColor{1.00f, 0.55f, 0.10f, 1.f};
constexpr Vec4 kGaugeBack{0.f, 0.f, 0.f, 0.55f};

void BuildRig(Scene& scene, GameObject& carSpawnGO, RaceHud& hud)
{
    auto& rigGo = scene.CreateGameObject("CameraRig");
    rigGo.tag = "MainCamera";
    // Start behind and above the spawn point, looking at it, so the first frames
    // do not sweep in from the world origin.
    const Transform& spawn = carSpawnGO.transform();
    rigGo.transform().SetPosition(spawn.position() - spawn.forward() * 10.f + math::Up * 5.f);
    rigGo.transform().LookAt(spawn.position());

    auto& camera = rigGo.AddComponent<Camera>();
    camera.fieldOfView = 60.f;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 1500.f;
    camera.cullingMask &= ~(1u << kMiniMapLayer);
    rigGo.AddComponent<AudioListener>();

    auto& rig = rigGo.AddComponent<VehicleCameraController>();
    rig.mode = static_cast<VehicleCameraController::Mode>(options::CameraModeOf(options::DefaultCamera()));
    rig.carSpawnGO = &carSpawnGO;
    rig.speedometer = hud.speedometer;
    rig.healthState = hud.healthState;
    rig.healthQuantity = hud.healthQuantity;
    rig.boostQuantity = hud.boostQuantity;
    hud.rig = &rig;
    hud.camera = &camera;
}

// A bar of 0..100: a dark trough with a coloured fill stretched to the value.
Slider& Gauge(Scene& scene, Transform& parent, const std::string& name, Vec2 position, Vec4 fillColor)
{
    auto& go = ui::Widget(scene, parent, name, {0.f, 1.f}, position, {78, 14});
    ui::AddImage(go, kGaugeBack, "panel").raycastTarget = false;
    auto& fill = ui::Stretch(scene, go.transform(), name + "Fill", {2, 2}, {-2, -2});
    ui::AddImage(fill, fillColor, "panel").raycastTarget = false;
    auto& slider = go.AddComponent<Slider>();
    slider.minValue = 0.f;
    slider.maxValue = 100.f;
    slider.fillRect = &RectTransform::Of(fill);
    slider.SetValueWithoutNotify(100.f);
    return slider;
}

Text& Label(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
            int fontSize)
{
    auto& go = ui::Widget(scene, parent, name, anchor, position, size);
    auto& text = ui::AddText(go, "", fontSize, Palette::TextLight, false);
    text.bold = true;
    return text;
}

void BuildReadouts(Scene& scene, Transform& canvas, RaceHud& hud)
{
    // Gauges top left under the minimap, clear of the clock and the pause button;
    // the speed at the bottom between the thumbs.
    // (dp) Under the minimap in the top-left corner; the speed at the bottom centre,
    // between the thumbs' buttons.
    auto& panel = ui::Widget(scene, canvas, "HudGauges", {0.f, 1.f}, {8, -120}, {140, 50});
    ui::AddImage(panel, Palette::Panel, "panel").raycastTarget = false;
    hud.healthState = &Label(scene, panel.transform(), "HealthState", {0.f, 1.f}, {6, -4}, {52, 20}, 14);
    hud.healthQuantity = &Gauge(scene, panel.transform(), "HealthQuantity", {58, -7}, kHealthColor);
    auto& boostLabel = Label(scene, panel.transform(), "BoostLabel", {0.f, 1.f}, {6, -26}, {52, 20}, 12);
    boostLabel.text = "BOOST";
    hud.boostQuantity = &Gauge(scene, panel.transform(), "BoostQuantity", {58, -29}, kBoostColor);

    auto& speed = ui::Widget(scene, canvas, "SpeedPanel", {0.5f, 0.f}, {0, 8}, {124, 40});
    ui::AddImage(speed, Palette::Panel, "panel").raycastTarget = false;
    hud.speedometer = &Label(scene, speed.transform(), "Speedometer", {0.5f, 0.5f}, {0, 0}, {120, 36}, 22);
    hud.speedometer->alignment = TextAnchor::MiddleCenter;
}

std::shared_ptr<Mesh> ArrowMesh()
{
    // Flat arrow seen from above, pointing along local -Z: the marker is turned by
    // the car's heading + 180 degrees, so on the map it points where the car goes.
    MeshBuilder b;
    b.color = Vec4(1.f);
    const Vec3 below{0.f, -1.f, 0.f};
    b.AddOutwardTriangle({0.f, 0.f, -6.f}, {4.5f, 0.f, 4.5f}, {0.f, 0.f, 2.f}, below);
    b.AddOutwardTriangle({0.f, 0.f, -6.f}, {0.f, 0.f, 2.f}, {-4.5f, 0.f, 4.5f}, below);
    return b.Build("MiniMapArrow");
}

void BuildMiniMap(Scene& scene, Transform& canvas, RaceHud& hud, const std::optional<MiniMapArea>& area)
{
    hud.miniMapTexture = std::make_shared<RenderTexture>(256, 256, kMiniMapSprite);
    // The latest race scene's picture replaces the previous one under the same id.
    UISprites::Register(kMiniMapSprite, hud.miniMapTexture);

    auto& camGo = scene.CreateGameObject("MiniMapCamera");
    auto& cam = camGo.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = kMiniMapHalfSize;
    cam.nearClipPlane = 1.f;
    cam.farClipPlane = 300.f;
    cam.depth = -10.f;
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.10f, 0.16f, 0.12f, 1.f};
    cam.targetTexture = hud.miniMapTexture;
    cam.renderShadows = false;  // too small to show; a shadow pass of its own would cost as much as the main view's
    hud.miniMapCamera = &camGo.AddComponent<MiniMapCamera>();
    if (area) {
        auto& backdrop = camGo.AddComponent<MiniMapBackdrop>();
        backdrop.miniMap = &cam;
        backdrop.layer = kMiniMapLayer;
        backdrop.areaMin = area->min;
        backdrop.areaMax = area->max;
        hud.miniMapBackdrop = &backdrop;
    }

    auto& arrowGo = scene.CreateGameObject("MiniMapArrow");
    arrowGo.layer = kMiniMapLayer;
    auto material = std::make_shared<Material>(ShaderType::Unlit, Vec4{1.f, 0.85f, 0.1f, 1.f}, "MiniMapArrow");
    material->doubleSided = true;
    material->renderQueue = 1;  // over the other cars' markers
    arrowGo.AddComponent<MeshRenderer>(ArrowMesh(), material).castShadows = false;
    hud.miniMapArrow = &arrowGo.AddComponent<MiniMapArrow>();

    auto& frame = ui::Widget(scene, canvas, "MiniMap", {0.f, 1.f}, {8, -8}, {104, 104});
    ui::AddImage(frame, Palette::Panel, "panel").raycastTarget = false;
    auto& view = ui::Stretch(scene, frame.transform(), "MiniMapView", {3, 3}, {-3, -3});
    hud.miniMapView = &ui::AddImage(view, Vec4(1.f), kMiniMapSprite);
    hud.miniMapView->raycastTarget = false;
}

}  // namespace

MiniMapArrow& AddMiniMapMarker(Scene& scene, Transform& car, Vec3 color)
{
    auto& go = scene.CreateGameObject("MiniMapMarker " + car.gameObject().name);
    go.layer = kMiniMapLayer;
    go.transform().SetLocalScale(Vec3(0.8f));
    auto material = std::make_shared<Material>(ShaderType::Unlit, Vec4(color, 1.f), "MiniMapMarker");
    material->doubleSided = true;
    go.AddComponent<MeshRenderer>(ArrowMesh(), material).castShadows = false;
    auto& marker = go.AddComponent<MiniMapArrow>();
    marker.target = &car;
    return marker;
}

RaceHud BuildRaceHud(Scene& scene, GameObject& carSpawnGO, std::optional<MiniMapArea> area)
{
    RaceHud hud;
    // Its own canvas below the race canvas, so start, pause and outcome panels
    // cover the HUD.
    auto& canvas = ui::Canvas(scene, "HudCanvas", -1);
    BuildReadouts(scene, canvas.transform(), hud);
    BuildMiniMap(scene, canvas.transform(), hud, area);
    BuildRig(scene, carSpawnGO, hud);
    return hud;
}

}  // namespace wl
