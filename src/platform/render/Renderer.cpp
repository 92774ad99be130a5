/*
 * Draws a scene once per enabled camera and then runs the overlays on top. Render gathers lights
 * and drawable components once, sorts the cameras by depth and passes each to DrawCamera, which
 * runs the passes in a fixed order and adds to the shared stats. The render scale lives on the
 * engine rather than in a renderer, so it applies to every scene; below 1, screen cameras draw
 * into an intermediate texture that is stretched over the screen before the overlays. DrawNow uses
 * the same path for a single camera outside the normal frame.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wl {

using namespace gl;

using render::Gpu;
using render::SampledTextures;

struct Renderer::Frame : render::FrameContents {};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::Of(Scene& scene) { return scene.GetOrAddSystem<Renderer>(); }

int Renderer::AddOverlay(Overlay overlay)
{
    overlays_.push_back({nextOverlay_, std::move(overlay)});
    // Handles count up and aren't handed out again after a removal, so a stale one can't remove
    // somebody else's overlay.
    return nextOverlay_++;
}

void Renderer::RemoveOverlay(int handle)
{
    std::erase_if(overlays_, [&](const OverlayEntry& e) { return e.handle == handle; });
}

namespace {
struct RenderScale {
    float scale = 1.f;            // of the screen's size, 0.5..1
    bool finishEachPart = false;  // wait for the GPU after the cameras and after the overlays
};
RenderScale& ScaleNow() { return Engine::Current().Get<RenderScale>(); }

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

float Renderer::renderScale() { return ScaleNow().scale; }
// A request of 0.3 becomes 0.5, and one of 2 becomes 1.
void Renderer::SetRenderScale(float scale) { ScaleNow().scale = std::clamp(scale, 0.5f, 1.f); }
void Renderer::SetFinishEachPart(bool on) { ScaleNow().finishEachPart = on; }

// What every camera draws from: the sun, the point lights, and the renderers
// with something to draw.
Renderer::Frame Renderer::Gather(Scene& scene)
{
    Frame frame;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->intensity <= 0.f) continue;
        // The first enabled light that isn't a point light becomes the sun; further ones are
        // ignored.
        if (l->type == LightType::Point)
            frame.points.push_back(l);
        else if (!frame.sun)
            frame.sun = l;
    }
    for (MeshRenderer* m : scene.FindObjectsOfType<MeshRenderer>())
        if (m->enabled() && m->mesh && m->material) frame.meshes.push_back(m);
    for (ParticleRenderer* p : scene.FindObjectsOfType<ParticleRenderer>()) {
        if (!p->enabled()) continue;
        // Gather has to run before the emptiness test, which reads the list it fills.
        p->Gather();
        if (!p->particles.empty()) frame.particles.push_back(p);
    }
    for (TrailRenderer* t : scene.FindObjectsOfType<TrailRenderer>())
        if (t->enabled() && t->material && !t->mesh()->indices.empty()) frame.trails.push_back(t);
    return frame;
}

void Renderer::Render(Scene& scene)
{
    // Reset before the context check, so a frame without a context doesn't report the previous
    // one's figures.
    stats_ = {};
    if (!ContextAlive()) return;
    const auto started = std::chrono::steady_clock::now();
    SampledTextures().clear();

    const Frame frame = Gather(scene);
    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Lower depths draw first, so higher ones land on top. The stable sort keeps cameras of equal
    // depth in the order they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (cameras.empty()) {
        glViewport(0, 0, Screen::width(), Screen::height());
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // At a render scale below 1 the screen's cameras draw into a smaller picture,
    // stretched over the screen afterwards.
    const float renderScale = ScaleNow().scale;
    const bool finish = ScaleNow().finishEachPart;
    // At a scale of 0.75 a 1920 x 1080 screen gives 1440 x 810. The minimum of 1 covers a screen
    // with no size.
    const int scaledW = std::max(1, static_cast<int>(std::lround(Screen::width() * renderScale)));
    const int scaledH = std::max(1, static_cast<int>(std::lround(Screen::height() * renderScale)));
    const bool scaled = renderScale < 0.999f && !cameras.empty();
    if (scaled) {
        if (!scaled_) scaled_ = std::make_shared<RenderTexture>(scaledW, scaledH, "ScaledScreen");
        if (scaled_->width() != scaledW || scaled_->height() != scaledH) scaled_->Resize(scaledW, scaledH);
    }
    for (Camera* c : cameras) {
        const bool toScreen = !c->targetTexture;
        // The camera is pointed at the scaled picture for this one draw and put back to null
        // afterwards. Cameras with a target of their own keep it and its full size.
        if (scaled && toScreen) c->targetTexture = scaled_;
        DrawCamera(*c, frame);
        if (scaled && toScreen) c->targetTexture = nullptr;
        ++stats_.cameras;
    }
    if (scaled && scaled_->framebuffer()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test would also clip the blit.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, scaledW, scaledH, 0, 0, Screen::width(), Screen::height(), GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    // RGBA8 with a third more for mipmaps; the shadow map's 32-bit depth.
    for (const Texture* t : SampledTextures())
        stats_.textureBytes += static_cast<int64_t>(t->width()) * t->height() * 4 * 4 / 3;
    stats_.textureBytes += static_cast<int64_t>(Gpu().shadowSize) * Gpu().shadowSize * 4;

    // Overlays start from a known state: the whole screen, no blending, depth writes on and no
    // vertex array bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // GL queues work, so without this wait the time below covers mostly the issuing of commands,
    // not the GPU's drawing.
    if (finish) glFinish();
    stats_.seconds3d = SecondsSince(started);
    const auto overlaysStarted = std::chrono::steady_clock::now();
    // Overlays may add or remove overlays; run over a copy.
    auto overlays = overlays_;
    // Working from the copy, an overlay removed during this loop still runs this frame and one
    // added waits for the next. A standard exception is logged, and the remaining overlays still
    // run.
    for (auto& o : overlays) {
        try {
            o.draw(scene);
        } catch (const std::exception& e) {
            Log::Error(std::string("Overlay failed: ") + e.what());
        }
    }
    if (finish) glFinish();
    stats_.overlaySeconds = SecondsSince(overlaysStarted);
}

bool Renderer::DrawNow(Scene& scene, Camera& camera, const std::function<bool(const MeshRenderer&)>& include)
{
    if (!ContextAlive()) return false;
    Frame frame = Gather(scene);
    // Only meshes are drawn here; `include` narrows them further, and an empty function keeps them
    // all.
    frame.particles.clear();
    frame.trails.clear();
    if (include) std::erase_if(frame.meshes, [&](const MeshRenderer* m) { return !include(*m); });
    // The frame's figures stay the last frame's.
    const RenderStats kept = stats_;
    const bool drawn = DrawCamera(camera, frame);
    stats_ = kept;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    return drawn;
}

bool Renderer::DrawCamera(Camera& camera, const Frame& frame)
{
    GLuint fbo = 0;
    if (camera.targetTexture) {
        fbo = camera.targetTexture->framebuffer();
        if (!fbo) return false;
    }
    const Vec4 rect = camera.pixelRect();
    // An area under one pixel in either direction has nothing to draw.
    if (rect.z < 1.f || rect.w < 1.f) return false;

    // With the parts finished one by one, each pass's time is measured too.
    const bool finish = ScaleNow().finishEachPart;
    auto passStart = std::chrono::steady_clock::now();
    // Adds the time since the previous pass ended, then moves the start on so that passes don't
    // overlap. The sums run over all cameras of a frame.
    auto passDone = [&](double& seconds) {
        if (!finish) return;
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(now - passStart).count();
        passStart = now;
    };

    render::View view(camera);
    // Game time drives the waves and the clouds' drift (kept small for float precision).
    view.time = static_cast<float>(std::fmod(Time::time(), 3600.0));
    view.pointLights = render::PickPointLights(frame, view, kMaxPointLights);
    stats_.pointLights = static_cast<int>(view.pointLights.size());
    // The shadow pass and the light choice fill in the view, so both come before the drawer that
    // reads it.
    render::DrawShadowMap(frame, view, stats_);
    passDone(stats_.shadowSeconds);

    // Bound only now because making the shadow map switches framebuffers.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    render::ClearPicture(view);
    render::MeshDrawer drawer(view, settings, frame.sun, stats_);
    render::DrawOpaque(frame, view, drawer);
    passDone(stats_.opaqueSeconds);
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        render::DrawSky(view, settings, frame.sun, stats_);
        // The sky put its own program in use, so the drawer must forget its current one, or it
        // could skip a switch the blended pass needs.
        drawer.ProgramUsedElsewhere();
    }
    passDone(stats_.skySeconds);
    render::DrawBlended(frame, view, drawer);
    passDone(stats_.blendedSeconds);

    glDisable(GL_BLEND);
    // Depth clears obey the depth mask, so leaving it off would stop the next camera's clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return true;
}

}  // namespace wl
