#pragma once
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace wl::test {

// A headless scene with one 1280x720 canvas; widgets are placed by their
// bottom-left corner in reference pixels.
class UiScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.Build([&](Scene& s) {
            canvasObject = &s.CreateGameObject("Canvas");
            canvasObject->AddComponent<Canvas>();
        });
    }

    GameObject& Widget(const std::string& name, Vec2 corner, Vec2 size, GameObject* parent = nullptr)
    {
        GameObject& go = run.scene().CreateGameObject(name, &(parent ? *parent : *canvasObject).transform());
        RectTransform::Of(go).SetAnchored({0.f, 0.f}, corner, size);
        return go;
    }
    Button& MakeButton(const std::string& name, Vec2 corner, Vec2 size = {100.f, 100.f}, GameObject* parent = nullptr)
    {
        Button* b = nullptr;
        run.Build([&](Scene&) {
            GameObject& go = Widget(name, corner, size, parent);
            go.AddComponent<Image>();
            b = &go.AddComponent<Button>();
        });
        return *b;
    }
    // Screen point (pixels, y down) of a widget's centre at 1280x720.
    static Vec2 Center(const Component& c) { return RectTransform::ScreenRectOf(c.gameObject(), {1280.f, 720.f}).center(); }

    // Feeds a finger and runs one frame, so the UI sees it.
    void Finger(int id, TouchPhase phase, Vec2 at)
    {
        Input::SetTouch(id, phase, at);
        run.Step();
    }
    UISystem& ui() { return UIOf(run.scene()); }

    SceneRunner run;
    GameObject* canvasObject = nullptr;
};

// Counts a button's events.
struct ButtonEvents {
    int downs = 0, ups = 0, clicks = 0;
    explicit ButtonEvents(Button& b)
    {
        b.onPointerDown.AddListener([this] { ++downs; });
        b.onPointerUp.AddListener([this] { ++ups; });
        b.onClick.AddListener([this] { ++clicks; });
    }
};

}  // namespace wl::test
