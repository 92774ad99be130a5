#pragma once
#include "platform/core/Math.h"

#include <string>

namespace wl {

class Button;
class GameObject;
class Image;
class Scene;
class Text;
class Transform;

// Small builders for scene widgets, in dp (y up; anchor (0,0) bottom-left of the
// parent, (1,1) top-right). Canvases lay out in the screen's safe area at the
// display's density; every layout must fit the canvas's minimum of 600x340 dp.
namespace ui {

// Text sizes (sp): body text and button captions at their smallest.
constexpr int BodyTextSize = 13;
constexpr int ButtonTextSize = 15;
// Touch targets (dp).
constexpr float TouchSize = 48.f;

struct Palette {
    static constexpr Vec4 Panel{0.06f, 0.07f, 0.10f, 0.82f};
    static constexpr Vec4 Accent{1.00f, 0.55f, 0.10f, 1.f};
    static constexpr Vec4 Danger{0.90f, 0.20f, 0.16f, 1.f};
    static constexpr Vec4 Good{0.30f, 0.85f, 0.40f, 1.f};
    static constexpr Vec4 TextLight{0.96f, 0.96f, 0.94f, 1.f};
    static constexpr Vec4 ButtonFace{0.16f, 0.18f, 0.24f, 0.92f};
    static constexpr Vec4 Clear{0.f, 0.f, 0.f, 0.f};
};

// The root canvas of a scene's widgets.
GameObject& Canvas(Scene& scene, const std::string& name = "Canvas", int sortingOrder = 0);
// A widget object anchored at `anchor` of its parent, placed at `position` from it.
GameObject& Widget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
// A widget stretched over its parent with margins (left/bottom, right/top).
GameObject& Stretch(Scene& scene, Transform& parent, const std::string& name, Vec2 offsetMin = {0, 0},
                    Vec2 offsetMax = {0, 0});
// A widget between anchors of its parent, its corners offset from them (dp):
// Place(..., {0,1}, {0,1}, {8,-56}, {208,-8}) is 200x48 dp, 8 dp in from the top-left.
GameObject& Place(Scene& scene, Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 offsetMin, Vec2 offsetMax);
// A button laid out as Place does.
Button& PlaceButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                    Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax,
                    Vec4 face = Palette::ButtonFace, int fontSize = ButtonTextSize);
// A background over the whole screen, safe area or not (a child of a root canvas).
GameObject& FullScreen(Scene& scene, Transform& canvas, const std::string& name);
Image& AddImage(GameObject& object, Vec4 color, const std::string& sprite = "");
Text& AddText(GameObject& object, const std::string& text, int fontSize, Vec4 color = Palette::TextLight,
              bool centered = true);
// A button with a face image and a centred label child.
Button& MakeButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Vec4 face = Palette::ButtonFace, int fontSize = 28);
// A big centred picture-like banner made of a coloured plate and large text.
GameObject& Banner(Scene& scene, Transform& parent, const std::string& name, const std::string& text, Vec4 color,
                   Vec2 position = {0, 80}, Vec2 size = {640, 160}, int fontSize = 72);

}  // namespace ui
}  // namespace wl
