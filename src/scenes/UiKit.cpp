/*
 * Builds the objects of a scene's UI: each gets layer 5 and a RectTransform layout, then images,
 * texts or buttons as components. Canvas makes the root, while Widget, Stretch and Place create a
 * child of the given parent and differ only in how its rectangle is set. The button and banner
 * builders are put together from these. Every function returns a reference to what it made, so the
 * caller can go on adjusting it.
 */
#include "scenes/UiKit.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace wl::ui {

GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder)
{
    auto& go = scene.CreateGameObject(name);
    go.layer = 5;
    // Inside wl::ui the plain name Canvas finds this function, so the component class has to be
    // written with its namespace.
    auto& canvas = go.AddComponent<wl::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.scaleMode = wl::Canvas::ScaleMode::Density;
    RectTransform::Of(go).SetStretch();
    return go;
}

GameObject& Widget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size)
{
    auto& go = scene.CreateGameObject(name, &parent);
    go.layer = 5;
    RectTransform::Of(go).SetAnchored(anchor, position, size);
    return go;
}

GameObject& Stretch(Scene& scene, Transform& parent, const std::string& name, Vec2 offsetMin, Vec2 offsetMax)
{
    auto& go = scene.CreateGameObject(name, &parent);
    go.layer = 5;
    RectTransform::Of(go).SetStretch(offsetMin, offsetMax);
    return go;
}

GameObject& Place(Scene& scene, Transform& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 offsetMin, Vec2 offsetMax)
{
    auto& go = scene.CreateGameObject(name, &parent);
    go.layer = 5;
    // Where the two anchors differ on an axis, the size follows the parent: anchors 0 and 1 in x
    // with offsets 8 and -8 give the parent's width less 16 dp.
    RectTransform::Of(go).SetOffsets(anchorMin, anchorMax, offsetMin, offsetMax);
    return go;
}

Button& PlaceButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                    Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax, Vec4 face, int fontSize)
{
    // The zero position and size only fill MakeButton's parameters; SetOffsets replaces them on
    // the next line. The label is stretched over the button, so it takes the new rectangle too.
    auto& button = MakeButton(scene, parent, name, label, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, face, fontSize);
    RectTransform::Of(button.gameObject()).SetOffsets(anchorMin, anchorMax, offsetMin, offsetMax);
    return button;
}

GameObject& FullScreen(Scene& scene, Transform& canvas, const std::string& name)
{
    auto& go = Stretch(scene, canvas, name);
    RectTransform::Of(go).ignoreSafeArea = true;
    return go;
}

Image& AddImage(GameObject& object, Vec4 color, const std::string& sprite)
{
    auto& img = object.AddComponent<Image>();
    img.color = color;
    img.sprite = sprite;
    return img;
}

Text& AddText(GameObject& object, const std::string& text, int fontSize, Vec4 color, bool centered)
{
    auto& t = object.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = centered ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
    return t;
}

Button& MakeButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Vec4 face, int fontSize)
{
    auto& go = Widget(scene, parent, name, anchor, position, size);
    AddImage(go, face, "button");
    auto& button = go.AddComponent<Button>();
    // An empty label creates no child at all, so code that looks for the label object must allow
    // for its absence.
    if (!label.empty()) {
        auto& labelGo = Stretch(scene, go.transform(), name + "Label");
        AddText(labelGo, label, fontSize).bold = true;
    }
    return button;
}

GameObject& Banner(Scene& scene, Transform& parent, const std::string& name, const std::string& text, Vec4 color,
                   Vec2 position, Vec2 size, int fontSize)
{
    auto& go = Widget(scene, parent, name, {0.5f, 0.5f}, position, size);
    // The plate opts out of raycasts, since one this large would otherwise cover the widgets
    // behind it.
    AddImage(go, color, "banner").raycastTarget = false;
    auto& label = Stretch(scene, go.transform(), name + "Text");
    auto& t = AddText(label, text, fontSize);
    t.bold = true;
    return go;
}

}  // namespace wl::ui
