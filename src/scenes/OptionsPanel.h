#pragma once
#include <string>
#include <vector>

namespace wl {

class Button;
class MenuSound;
class Scene;
class Transform;

// The player's options, stored under the Options.* settings keys and applied at
// once: sound levels (master, effects, engine), fullscreen, vsync, the 3-D render
// scale, when the touch driving buttons show, and the race's first camera.
namespace options {

int MasterVolume();       // 0..100 %
int EffectsVolume();      // 0..100 %
int EngineVolume();       // 0..100 %
int MusicVolume();        // 0..100 %
bool Fullscreen();
bool Vsync();
int RenderScale();        // 50..100 %
bool DynamicResolution(); // the 3-D scale follows the frame rate, up to RenderScale
bool FrameOverlay();      // the frame-time overlay shows (F3 switches it too)
enum class TouchControls { Automatic = 0, Always = 1, Never = 2 };
TouchControls Touch();
int DefaultCamera();      // position in CameraNames()
const std::vector<std::string>& CameraNames();
// The race camera rig's mode for a position of CameraNames().
int CameraModeOf(int position);

// Puts the stored options into the sound mix, the window and the renderer.
void ApplyStored();

}  // namespace options

// An options panel over the whole screen, opened by `open`, with a CLOSE button.
void BuildOptionsPanel(Scene& scene, Transform& canvas, Button& open, MenuSound* clicks);

}  // namespace wl
