#pragma once
#include "platform/core/Math.h"
#include "scenes/UiKit.h"

#include <string>

namespace wl {

class Button;
class GameObject;
class MenuSound;
class Scene;
class SceneManagerScript;
class Text;
class Transform;

// What the menu scenes (the garage, scores, SQL console, credits) are built from.

// Space between the screen's safe edges and the menu widgets (dp).
constexpr float kMenuMargin = 8.f;

// The garage theme playing and the interface click: the click's player.
MenuSound& BuildMenuSound(Scene& scene);
// Faded scene changes: a black image over the whole screen fades out as the scene
// starts; the changer fades it back in, then loads the next scene.
SceneManagerScript& BuildSceneFade(Scene& scene);
// Makes a button play the interface click.
Button& WithClick(MenuSound& sound, Button& button);

// What every menu scene but the garage has: a canvas, a title, interface clicks,
// the fade-in and faded scene changes, and a button back to the garage.
struct MenuFrame {
    GameObject* canvas = nullptr;
    MenuSound* sound = nullptr;
    SceneManagerScript* changer = nullptr;
    Button* back = nullptr;
};
// With `backdrop` false the scene behind the widgets shows through.
MenuFrame BuildMenuFrame(Scene& scene, const std::string& title, bool backdrop = true);
Button& WithClick(const MenuFrame& frame, Button& button);

// A label between anchors, its corners offset from them (dp), as ui::Place lays out.
Text& PlacedLabel(Scene& scene, Transform& parent, const std::string& name, const std::string& text, Vec2 anchorMin,
                  Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax, int fontSize, bool centered = false);
// Widgets placed by their centre: `centre` is the offset of the widget's centre from
// the anchor point of its parent (reference pixels, y up).
GameObject& CenteredWidget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 centre,
                           Vec2 size);
Button& CenteredButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                       Vec2 anchor, Vec2 centre, Vec2 size, Vec4 face = ui::Palette::ButtonFace, int fontSize = 28);

}  // namespace wl
