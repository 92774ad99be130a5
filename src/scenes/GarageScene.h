#pragma once
#include "platform/core/Math.h"
#include "scenes/UiKit.h"

#include <string>
#include <vector>

namespace wl {

class Button;
class GameObject;
class Transform;
class MenuSound;
class Scene;
class SceneManagerScript;

// The garage: the car stand turning in a lit showroom with every car of
// content/cars.json, the car and track choosers with their purchases, the tuning
// choosers, the results board, the credit balance, and the way into a race and to
// the other menu scenes.
void BuildGarageScene(Scene& scene);

// What every menu scene has: a canvas, a title, interface clicks, the fade-in and
// faded scene changes, and a button back to the garage.
struct MenuFrame {
    GameObject* canvas = nullptr;
    MenuSound* sound = nullptr;
    SceneManagerScript* changer = nullptr;
    Button* back = nullptr;
};
// With `backdrop` false the scene behind the widgets shows through.
MenuFrame BuildMenuFrame(Scene& scene, const std::string& title, bool backdrop = true);
// Makes a button play the interface click.
Button& WithClick(const MenuFrame& frame, Button& button);

// Widgets placed by their centre: `centre` is the offset of the widget's centre from
// the anchor point of its parent (reference pixels, y up).
GameObject& CenteredWidget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 centre,
                           Vec2 size);
Button& CenteredButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                       Vec2 anchor, Vec2 centre, Vec2 size, Vec4 face = ui::Palette::ButtonFace, int fontSize = 28);

}  // namespace wl
