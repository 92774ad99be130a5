/*
 * Turns the frame's pointer events, typed text and scripted calls into calls on widgets, and runs
 * the graphics' fades. A pointer event is hit-tested against the draw order from front to back,
 * and the graphic found leads to the nearest enabled Selectable at or above it. What a pointer
 * pressed, hovers over or chose in a list is remembered per pointer id between events, so that a
 * release reaches the widget that took the press. Scripted input skips the hit test and finds its
 * widget by name. Calls that may run a widget's handlers mostly go through Deliver, which logs
 * exceptions.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <exception>

namespace wl {

UISystem& UIOf(Scene& scene) { return scene.GetOrAddSystem<UISystem>(scene); }

namespace {

// Goes depth first with an object's own graphics before its children's, so children are drawn over
// their parents. isRoot lets the canvas being collected pass the overrideSorting check that would
// otherwise skip it.
void CollectGraphics(const GameObject& object, bool isRoot, std::vector<Graphic*>& out)
{
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    if (!isRoot)
        if (const Canvas* c = object.GetComponent<Canvas>(); c && c->overrideSorting) return;  // sorted on its own
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (const Transform* child : object.transform().children()) CollectGraphics(child->gameObject(), false, out);
}

}  // namespace

void UISystem::LateFrame(Scene&)
{
    // Events come first, so a button hidden by one of their handlers is released in the same
    // frame, and a field that just gained focus receives this frame's typing.
    for (const PointerEvent& e : Input::TakePointerEvents()) HandlePointer(e);
    ReleaseHiddenButtons();
    FeedTyping();
    TickFades(Time::deltaTime(), Time::unscaledDeltaTime());
}

void UISystem::ReleaseHiddenButtons()
{
    for (Button* b : scene_.FindObjectsOfType<Button>(true))
        if (b->heldPointerCount() > 0 && (!b->isActiveAndEnabled() || b->destroyPending()))
            Deliver(*b, "Pointer up", [&] { b->ReleaseAll(); });
}

void UISystem::TickFades(float gameDelta, float realDelta)
{
    // Only the graphics that started a fade; one that is hidden keeps its place and
    // goes on once shown again.
    for (size_t i = 0; i < fades_.size();) {
        Graphic* g = fades_[i].get();
        if (!g || !g->isFading()) {
            if (g) g->fadeListed_ = false;
            // The last entry fills the gap and i stays put, so the moved entry is examined next.
            // With A ended, [A, B, C] becomes [C, B] and C is checked at index 0. The order of
            // fades_ therefore means nothing.
            fades_[i] = fades_.back();
            fades_.pop_back();
            continue;
        }
        if (g->isActiveAndEnabled() && !g->destroyPending()) g->TickFade(gameDelta, realDelta);
        ++i;
    }
}

void UISystem::AddFade(Graphic& graphic)
{
    // There is no search for duplicates here: a graphic added twice would advance twice a frame.
    // The flag is true while the graphic is listed and is cleared when TickFades drops it.
    graphic.fadeListed_ = true;
    fades_.emplace_back(graphic);
}

std::vector<Graphic*> UISystem::DrawOrder() const
{
    std::vector<Canvas*> roots;
    // A nested canvas with overrideSorting gets its own entry here and is skipped while its parent
    // is collected, so its graphics appear once, at its own sortingOrder.
    for (Canvas* c : scene_.FindObjectsOfType<Canvas>())
        if (c->enabled() && (c->isRootCanvas() || c->overrideSorting)) roots.push_back(c);
    // The sort is stable, so canvases with equal sortingOrder keep the order in which the search
    // returned them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : roots) CollectGraphics(c->gameObject(), true, out);
    return out;
}

Graphic* UISystem::Raycast(Vec2 point, Vec2 screen) const
{
    const std::vector<Graphic*> order = DrawOrder();
    // Walks from front to back, so the first graphic that passes the checks is the topmost one.
    // The flag tests come first because each rectangle means another walk up the parents.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !CanvasGroup::GroupsBlockRaycasts(g->gameObject())) continue;
        if (!RectTransform::ScreenRectOf(g->gameObject(), screen).Contains(point)) continue;
        if (const auto clip = RectMask2D::ClipOf(g->gameObject(), screen); clip && !clip->Contains(point)) continue;
        return g;
    }
    return nullptr;
}

Selectable* UISystem::SelectableFor(GameObject& hit) const
{
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

Selectable* UISystem::SelectableAt(Vec2 point, Vec2 screen) const
{
    Graphic* g = Raycast(point, screen);
    return g ? SelectableFor(g->gameObject()) : nullptr;
}

Dropdown* UISystem::expandedDropdown() const
{
    for (Dropdown* d : scene_.FindObjectsOfType<Dropdown>())
        if (d->isExpanded()) return d;
    return nullptr;
}

InputField* UISystem::focusedInputField() const
{
    InputField* f = focused_.get();
    return f && f->isFocused() ? f : nullptr;
}

// Keeps an exception from one widget's handler from stopping the remaining events and the rest of
// the frame. Callers don't learn of the failure.
void UISystem::Deliver(Selectable& target, const char* what, const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " on '" + target.name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " on '" + target.name() + "' failed: unknown error");
    }
}

void UISystem::SetHovered(int pointerId, PointerState& state, Selectable* now)
{
    // Enter and exit are counted, so repeated moves over the same widget must not count again.
    if (state.hovered.get() == now) return;
    if (Selectable* old = state.hovered.get()) old->PointerExit(pointerId);
    state.hovered.Reset(now);
    if (now) now->PointerEnter(pointerId);
}

void UISystem::Focus(InputField* field)
{
    InputField* current = focusedInputField();
    if (current && current != field) Deliver(*current, "End of edit", [&] { current->DeactivateInputField(); });
    // A field that isn't focused yet leaves focused_ empty. On a pointer press, it is the release
    // that records the field, once it reports itself focused.
    focused_.Reset(field && field->isFocused() ? field : nullptr);
}

void UISystem::HandlePointer(const PointerEvent& e)
{
    screenSize = e.screenSize;
    const bool isFinger = e.pointerId != PointerEvent::MousePointerId;
    PointerState& state = pointers_[e.pointerId];
    // Hit-tested before anything is delivered, so a release is judged by what lay under the
    // pointer when the event arrived.
    Selectable* under = SelectableAt(e.position, e.screenSize);

    switch (e.phase) {
    case PointerPhase::Move:
        SetHovered(e.pointerId, state, under);
        return;

    case PointerPhase::Down: {
        SetHovered(e.pointerId, state, under);
        // An open list sits over everything: a press on a row picks it on release,
        // a press anywhere else but on its own dropdown closes it and is used up.
        if (Dropdown* open = expandedDropdown()) {
            const ScreenRect rect = RectTransform::ScreenRectOf(open->gameObject(), e.screenSize);
            const int row = open->OptionAt(e.position, rect);
            if (row >= 0) {
                // The row is only remembered here; the choice waits for the release.
                state.optionList.Reset(open);
                state.option = row;
                return;
            }
            // A press on the dropdown itself falls through to the normal press below, leaving its
            // open list to its own pointer handling.
            if (under != open) {
                open->Hide();
                return;
            }
        }
        Focus(dynamic_cast<InputField*>(under));
        state.pressed.Reset(nullptr);
        if (under && under->IsInteractable()) {
            state.pressed.Reset(under);
            Deliver(*under, "Pointer down", [&] { under->PointerDown(e.pointerId); });
        } else if (under && under->isActiveAndEnabled()) {
            Deliver(*under, "Disabled press", [&] { under->onDisabledPress.Invoke(); });
        }
        return;
    }

    case PointerPhase::Up:
    case PointerPhase::Cancel: {
        const bool cancelled = e.phase == PointerPhase::Cancel;
        if (Dropdown* list = state.optionList.get()) {
            const ScreenRect rect = RectTransform::ScreenRectOf(list->gameObject(), e.screenSize);
            // The release must be on the row that was pressed: down on row 2 and up on row 3 picks
            // nothing and leaves the list open.
            if (!cancelled && list->isExpanded() && list->OptionAt(e.position, rect) == state.option) {
                const int row = state.option;
                list->Hide();
                Deliver(*list, "Dropdown choice", [&] { list->SetValue(row); });
            }
            state.optionList.Reset(nullptr);
            state.option = -1;
        }
        if (Selectable* pressed = state.pressed.get()) {
            // Cleared before the call, so the press is already forgotten if a handler leads back
            // here.
            state.pressed.Reset(nullptr);
            // The widget hears of the release even when the pointer slid off or was cancelled;
            // only the flag differs. Otherwise its press count would stay raised.
            const bool over = !cancelled && under == pressed;
            Deliver(*pressed, "Pointer up", [&] { pressed->PointerUp(e.pointerId, over); });
            if (auto* field = dynamic_cast<InputField*>(pressed); field && field->isFocused()) focused_.Reset(field);
        }
        // A lifted finger hovers over nothing, while the mouse keeps its hover and its entry. The
        // erase must come last, because state refers into the map.
        if (isFinger || cancelled) {
            SetHovered(e.pointerId, state, nullptr);
            pointers_.erase(e.pointerId);
        }
        return;
    }
    }
}

void UISystem::FeedTyping()
{
    InputField* field = focusedInputField();
    if (!field) {
        focused_.Reset(nullptr);
        return;
    }
    const std::string typed = Input::inputString();
    Deliver(*field, "Typing", [&] {
        // Text goes in before the keys are handled, so characters typed in the same frame as
        // return are kept before the edit ends.
        if (!typed.empty()) field->Append(typed);
        if (Input::GetKeyDown("backspace")) field->Backspace();
        if (Input::GetKeyDown("return") || Input::GetKeyDown("enter")) field->DeactivateInputField();
    });
}

template <class T>
T* UISystem::FindWidget(std::string_view widgetName, const char* kind) const
{
    // The first enabled match wins, so widgets sharing a name can't be told apart. Whether it is
    // interactable is left to Usable, which logs a message of its own.
    for (T* w : scene_.FindObjectsOfType<T>())
        if (w->enabled() && w->gameObject().name == widgetName) return w;
    Log::Warning(std::string("UI: no active ") + kind + " named '" + std::string(widgetName) + "'");
    return nullptr;
}

namespace {

bool Usable(const Selectable& s, const char* kind, std::string_view widgetName)
{
    if (s.IsInteractable()) return true;
    Log::Warning(std::string("UI: ") + kind + " '" + std::string(widgetName) + "' is not interactable; ignored");
    return false;
}

}  // namespace

bool UISystem::Click(std::string_view buttonName)
{
    Button* b = FindWidget<Button>(buttonName, "button");
    if (!b) return false;
    if (!Usable(*b, "button", buttonName)) {
        // Matches a real press on a disabled widget, so the screen can explain itself to scripts
        // too.
        Deliver(*b, "Disabled press", [&] { b->onDisabledPress.Invoke(); });
        return false;
    }
    const int id = nextScriptedPointer_++;
    Deliver(*b, "Pointer down", [&] { b->PointerDown(id); });
    Deliver(*b, "Pointer up", [&] { b->PointerUp(id, true); });
    return true;
}

bool UISystem::PressDown(std::string_view buttonName)
{
    Button* b = FindWidget<Button>(buttonName, "button");
    if (!b || !Usable(*b, "button", buttonName)) return false;
    // The id is kept by name until PressUp. Pressing the same name twice reuses it: if the first
    // press got 1000, so does the second. The 0 is a placeholder, replaced at once for a new
    // entry.
    auto [it, added] = scriptedPointers_.try_emplace(std::string(buttonName), 0);
    if (added) it->second = nextScriptedPointer_++;
    const int id = it->second;
    Deliver(*b, "Pointer down", [&] { b->PointerDown(id); });
    return true;
}

bool UISystem::PressUp(std::string_view buttonName)
{
    auto it = scriptedPointers_.find(buttonName);
    if (it == scriptedPointers_.end()) {
        Log::Warning("UI: button '" + std::string(buttonName) + "' is not held; release ignored");
        return false;
    }
    const int id = it->second;
    scriptedPointers_.erase(it);
    // Only the name was stored, so each button bearing it is told of the release. The result is
    // true once a held name was found, even if no such button is left.
    for (Button* b : scene_.FindObjectsOfType<Button>(true))
        if (b->gameObject().name == buttonName) Deliver(*b, "Pointer up", [&] { b->PointerUp(id, true); });
    return true;
}

bool UISystem::Select(std::string_view dropdownName, int index)
{
    Dropdown* d = FindWidget<Dropdown>(dropdownName, "dropdown");
    if (!d || !Usable(*d, "dropdown", dropdownName)) return false;
    if (index < 0 || index >= static_cast<int>(d->options.size())) {
        d->SetValue(index);  // writes the out-of-range line and changes nothing
        return false;
    }
    // The list closes first, so handlers of the choice see the dropdown already closed.
    d->Hide();
    Deliver(*d, "Dropdown choice", [&] { d->SetValue(index); });
    return true;
}

bool UISystem::Type(std::string_view fieldName, std::string_view text)
{
    InputField* f = FindWidget<InputField>(fieldName, "input field");
    if (!f || !Usable(*f, "input field", fieldName)) return false;
    // Ends any edit in progress, this field's included, before the scripted one starts, so that
    // two fields are never being edited at once through this system.
    Focus(nullptr);
    Deliver(*f, "Typing", [&] {
        f->ActivateInputField();
        f->SetText(std::string(text));
        f->DeactivateInputField();
    });
    return true;
}

}  // namespace wl
