#pragma once
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/input/PointerEvent.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class Graphic;
class Selectable;
class Dropdown;
class InputField;
class GameObject;
class Scene;

// The widgets' engine service in a scene (added by the first widget that wakes).
// Every frame, after LateUpdate, it delivers the pointer events and typed text that
// Input collected, releases buttons hidden while held, then advances the fades. It also answers hit tests, gives the
// draw order, and offers scripted input by object name.
//
// Pointer rules: a pointer going down hits the topmost graphic under it that is a
// raycast target (active, enabled, not under a CanvasGroup that lets raycasts
// through), in draw order: higher canvas sortingOrder on top, then later in the
// hierarchy on top. The widget that takes it is the first Selectable on that
// object or above it; a disabled one takes the pointer and does nothing.
class UISystem final : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}

    void LateFrame(Scene& scene) override;
    int order() const override { return 100; }

    // Screen size used for scripted input and queries without one (pixels).
    Vec2 screenSize{1280.f, 720.f};

    // Delivers one pointer event now.
    void HandlePointer(const PointerEvent& event);

    // Topmost raycast target under a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint, Vec2 screenSize) const;
    // Every graphic that is drawn, back to front. Only graphics under a Canvas are
    // drawn or hit.
    std::vector<Graphic*> DrawOrder() const;
    // The dropdown whose list is open, or null.
    Dropdown* expandedDropdown() const;
    InputField* focusedInputField() const;

    // Scripted input by object name (active objects only). Each returns false, and
    // writes why to the debug log, when no such widget exists or it is disabled.
    bool Click(std::string_view buttonName);        // a tap: down, up, click
    bool PressDown(std::string_view buttonName);    // press and hold (pointer of its own)
    bool PressUp(std::string_view buttonName);      // release a PressDown
    bool Select(std::string_view dropdownName, int index);
    bool Type(std::string_view inputFieldName, std::string_view text);  // sets the text and ends the edit

    // Advances every fade by one frame (LateFrame calls it).
    void TickFades(float gameDelta, float realDelta);
    // A graphic that started a fade: advanced each frame until it ends.
    void AddFade(Graphic& graphic);

private:
    template <class T> T* FindWidget(std::string_view name, const char* kind) const;
    Selectable* SelectableFor(GameObject& hit) const;
    void Focus(InputField* field);
    void FeedTyping();
    void ReleaseHiddenButtons();
    std::vector<Ref<Graphic>> fades_;  // graphics with a fade running (or just ended)

    struct PointerState {
        Ref<Selectable> pressed;
        Ref<Selectable> hovered;
        Ref<Dropdown> optionList;  // dropdown whose open list the pointer went down on
        int option = -1;           // row of that list
    };
    void Deliver(Selectable& target, const char* what, const std::function<void()>& call);
    Selectable* SelectableAt(Vec2 point, Vec2 screen) const;
    void SetHovered(int pointerId, PointerState& state, Selectable* now);
    Scene& scene_;
    std::map<int, PointerState> pointers_;
    std::map<std::string, int, std::less<>> scriptedPointers_;  // button name -> pointer id
    int nextScriptedPointer_ = 1000;
    Ref<InputField> focused_;
};

// The UI system of the scene the component lives in (created when missing).
UISystem& UIOf(Scene& scene);

}  // namespace wl
