/*
 * Takes four clock readings per frame and turns their differences into the overlay's figures and
 * the render scale. The main loop calls StartFrame, Simulated, Drawn and Presented in that order,
 * because each reading is subtracted from an earlier one. Presented is where they are used, so a
 * frame that ends after Simulated records no sample and leaves the scale alone.
 */
#include "app/FrameMeter.h"

#include "data/SettingsKeys.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/ui/UIRenderer.h"
#include "scenes/OptionsPanel.h"

namespace wl {

namespace {
double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

FrameMeter::FrameMeter(Window& window) : window_(window) {}

void FrameMeter::StartFrame()
{
    lastStart_ = start_;
    start_ = Clock::now();
    shown_ = options::FrameOverlay();
    Renderer::SetFinishEachPart(shown_);
}

void FrameMeter::Simulated()
{
    simulated_ = Clock::now();
    if (Input::GetKeyDown("f3")) {
        shown_ = !shown_;
        Settings::SetInt(SettingsKeys::FrameOverlay, shown_ ? 1 : 0);
        // StartFrame has already set this for the frame, so it is set again to make the drawing
        // that follows obey the new choice.
        Renderer::SetFinishEachPart(shown_);
    }
}

void FrameMeter::Drawn()
{
    // The GPU's work belongs to the frame's busy time, not to the wait for the screen.
    if (options::DynamicResolution() || shown_) window_.Finish();
    drawn_ = Clock::now();
}

void FrameMeter::Presented()
{
    presented_ = Clock::now();
    const bool dynamic = options::DynamicResolution();
    // The option is a percentage: 75 gives a scale of 0.75.
    const float chosen = static_cast<float>(options::RenderScale()) / 100.f;
    if (dynamic) {
        dynamic_.highest = chosen;
        // Busy time stops at drawn_, before the swap. With the wait for the screen included, a
        // frame with 5 ms of work could look as long as a full refresh and hide the room to spare.
        Renderer::SetRenderScale(dynamic_.Update(Seconds(drawn_ - start_), Renderer::renderScale()));
    } else if (Renderer::renderScale() != chosen) {
        // Also undoes whatever scale the dynamic mode had reached when it is switched off.
        Renderer::SetRenderScale(chosen);
    }

    UIRenderer* ui = UIRenderer::Current();
    if (!shown_) {
        if (ui) ui->SetOverlayText({});
        first_ = true;
        return;
    }
    // The first shown frame has no previous start to measure its length from.
    if (first_) {
        first_ = false;
        return;
    }
    FrameSample sample;
    sample.simulation = Seconds(simulated_ - start_);
    if (Scene* scene = SceneManager::ActiveScene()) {
        if (const Renderer* r = scene->GetSystem<Renderer>()) {
            const RenderStats& stats = r->lastFrameStats();
            sample.render3d = stats.seconds3d;
            sample.widgets = stats.overlaySeconds;
            sample.drawCalls = stats.drawCalls;
            sample.triangles = stats.triangles;
        }
    }
    if (ui) sample.drawCalls += ui->lastFrameStats().drawCommands;
    sample.present = Seconds(presented_ - drawn_);
    // Measured from start to start, so the time spent in the swap counts too: starts at 1.000 and
    // 1.016 give 0.016 s.
    sample.total = Seconds(start_ - lastStart_);
    sample.renderScale = Renderer::renderScale();
    sample.dynamicResolution = dynamic;
    overlay_.Record(sample);
    if (ui) ui->SetOverlayText(overlay_.text());
}

}  // namespace wl
