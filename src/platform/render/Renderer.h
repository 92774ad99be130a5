#pragma once
#include "platform/core/SceneSystem.h"
#include "platform/render/RenderSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wl {

class RenderTexture;

class Camera;
class MeshRenderer;
class Scene;

// What the last Render drew (for tests, benchmarks and a stats overlay).
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int shadowTriangles = 0;  // drawn into the shadow maps (not in `triangles`)
    int pointLights = 0;  // point lights lighting the last camera's picture
    double seconds3d = 0.0;       // s spent drawing the cameras' pictures
    double overlaySeconds = 0.0;  // s spent drawing the overlays (the widgets)
    // With SetFinishEachPart on, seconds3d split by pass over every camera (the GPU
    // waited for after each): the sun's shadow maps, clears and opaque meshes,
    // skies, blended meshes and effects.
    double shadowSeconds = 0.0;
    double opaqueSeconds = 0.0;
    double skySeconds = 0.0;
    double blendedSeconds = 0.0;
    int64_t textureBytes = 0;  // GPU memory of the textures the frame sampled (with mipmaps, and the shadow map)
};

// The scene's renderer: each Render draws every active MeshRenderer,
// ParticleRenderer and TrailRenderer for each enabled Camera, in ascending camera
// depth, into the camera's viewport or target texture. Forward shading with the
// scene's first directional Light as the sun (shadow map with PCF), up to
// kMaxPointLights point lights per camera, two-colour ambient, distance fog and a
// sky (gradient, sun or moon, clouds, stars); then the overlays (the UI) on the
// screen.
// Without a GL context (headless runs, the null backend) Render does nothing, and
// everything else (settings, components, meshes, materials) works as data.
class Renderer final : public SceneSystem {
public:
    // Point lights a camera's picture is lit by at most (the nearest ones).
    static constexpr int kMaxPointLights = 8;

    Renderer();
    ~Renderer() override;

    // The scene's renderer, created on first use.
    static Renderer& Of(Scene& scene);

    RenderSettings settings;

    // Drawn after every camera, on the whole screen, in the order added; the UI
    // draws through one of these. Returns a handle for RemoveOverlay.
    using Overlay = std::function<void(Scene&)>;
    int AddOverlay(Overlay overlay);
    void RemoveOverlay(int handle);

    void Render(Scene& scene) override;
    // First among the systems, so any other system's Render draws over the picture.
    int order() const override { return -1000; }

    const RenderStats& lastFrameStats() const { return stats_; }

    // Draws one camera's picture now, outside the frame, with only the meshes
    // `include` accepts (every one when empty); particle effects and trails, which
    // change from frame to frame, are left out. For pictures made once, such as a
    // map's backdrop. The camera need not be enabled. False without a GL context or
    // when the camera's target can't be drawn into.
    bool DrawNow(Scene& scene, Camera& camera, const std::function<bool(const MeshRenderer&)>& include = {});

    // Share of the screen's resolution the 3-D pictures are drawn at (0.5..1): below
    // 1 the cameras that draw to the screen draw into a smaller picture that is then
    // stretched over the screen; widgets always draw at full resolution. One setting
    // for every scene (the player's option).
    static float renderScale();
    static void SetRenderScale(float scale);

    // When on, Render waits for the GPU after the cameras and after the overlays, so
    // their times in the stats are the pictures' whole cost, not only the commands'
    // (the frame-time overlay turns it on while shown).
    static void SetFinishEachPart(bool on);

private:
    struct Frame;
    static Frame Gather(Scene& scene);
    // One camera's picture, pass by pass (see RenderPasses.h).
    // False when it has nowhere to draw.
    bool DrawCamera(Camera& camera, const Frame& frame);

    struct OverlayEntry {
        int handle;
        Overlay draw;
    };
    std::vector<OverlayEntry> overlays_;
    std::shared_ptr<RenderTexture> scaled_;  // the smaller picture at a render scale below 1
    int nextOverlay_ = 1;
    RenderStats stats_;
};

}  // namespace wl
