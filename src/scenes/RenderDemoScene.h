#pragma once

namespace wl {

class Scene;

// A look at the renderer: a tuned car lapping a small circuit with kerbs,
// barriers, a finish gate and track-side props, followed by a chase camera, with a
// top-down minimap camera in the corner.
void BuildRenderDemoScene(Scene& scene);

}  // namespace wl
