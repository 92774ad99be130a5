/*
 * Stores input fed from outside and answers queries about it frame by frame. Feeding calls stamp
 * keys, touches, motion and text with the number of the next frame, and queries compare those
 * stamps with the current frame, so what arrives between two frames shows together in the second.
 * Mouse buttons are kept as keys under made-up names, and GetAxis combines keys, gamepad and
 * scripted values. Pointer events skip the stamps: they queue in order of arrival until
 * TakePointerEvents collects them.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace wl {

namespace {

constexpr size_t MaxQueuedPointerEvents = 256;
// Pixels to axis units: 10 pixels of motion read as 1.
constexpr float MouseAxisPerPixel = 0.1f;
constexpr float ScrollAxisPerNotch = 0.1f;

// What is fed now shows from the next scene frame on.
int64_t FeedFrame() { return Time::frameCount() + 1; }
int64_t Now() { return Time::frameCount(); }

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A value summed over what was fed for one frame; reads zero in every other frame.
template <class T>
struct PerFrame {
    std::map<int64_t, T> byFrame;
    void Add(const T& v)
    {
        // Drops frames that have passed but keeps the current one, which may still be read. At
        // most two entries remain: this frame's and the next one's.
        std::erase_if(byFrame, [](const auto& kv) { return kv.first < Now(); });
        // A new frame's entry starts from T's empty value; vectors then add up and text is
        // appended.
        byFrame[FeedFrame()] += v;
    }
    T Get() const
    {
        auto it = byFrame.find(Now());
        return it == byFrame.end() ? T{} : it->second;
    }
};

// down is the last state fed, while the two frames say when it shows; -1 matches no frame. A key
// pressed and released between frames 7 and 8 has both set to 8, so GetKeyDown and GetKeyUp are
// both true in frame 8 although Held is false. A release fed during frame 10 leaves the key held
// until frame 11.
struct KeyState {
    bool down = false;
    int64_t downFrame = -1;
    int64_t upFrame = -1;

    // A press shows from its frame on; a release ends the hold from its frame on.
    bool Held() const { return down ? downFrame <= Now() : (downFrame <= Now() && Now() < upFrame); }
};

// phaseFrame is the frame in which phase and delta show. Records of ended touches stay in the map
// until the same finger id begins again.
struct TouchRecord {
    Vec2 position{0.f};
    Vec2 delta{0.f};
    TouchPhase phase = TouchPhase::Began;
    int64_t phaseFrame = 0;
};

struct Binding {
    std::vector<std::string> positive;
    std::vector<std::string> negative;
    std::string gamepadAxis;  // empty: none
    float gamepadSign = 1.f;
};

struct State {
    std::map<std::string, KeyState, std::less<>> keys;
    Vec2 mousePosition{0.f};
    bool mousePositionKnown = false;
    PerFrame<Vec2> mouseMotion;
    PerFrame<Vec2> scroll;
    PerFrame<std::string> text;
    std::map<int, TouchRecord> touches;
    std::map<std::string, float, std::less<>> gamepadAxes;
    std::map<std::string, float, std::less<>> scriptedAxes;
    std::set<std::string, std::less<>> warnedAxes;
    std::vector<PointerEvent> pointerEvents;
    Vec2 screenSize{1280.f, 720.f};
};

State& S() { return Engine::Current().Get<State>(); }

const std::map<std::string, Binding, std::less<>>& Bindings()
{
    // Gamepad axis names must be lower case here, since SetGamepadAxis folds its names and GetAxis
    // looks these up unchanged. The sign of -1 on "lefty" makes a stick value of -1 read as +1 on
    // "Vertical".
    static const std::map<std::string, Binding, std::less<>> table = {
        {"Horizontal", {{"right", "d"}, {"left", "a"}, "leftx", 1.f}},
        {"Vertical", {{"up", "w"}, {"down", "s"}, "lefty", -1.f}},
        {"Drift", {{"left shift", "gamepad x"}, {}, "", 1.f}},
        {"Jump", {{"space", "gamepad a"}, {}, "", 1.f}},
        {"Throttle", {{"up", "w"}, {}, "righttrigger", 1.f}},
        {"Brake", {{"down", "s"}, {}, "lefttrigger", 1.f}},
        {"Boost", {{"left ctrl", "gamepad b"}, {}, "", 1.f}},
    };
    return table;
}

void QueuePointer(int id, PointerPhase phase, Vec2 position)
{
    auto& q = S().pointerEvents;
    // When nobody collects the events, the oldest one makes room and the latest are kept.
    if (q.size() >= MaxQueuedPointerEvents) q.erase(q.begin());
    // The screen size is stored with the event, so a later resize doesn't change what a queued
    // position refers to.
    q.push_back({id, phase, position, S().screenSize});
}

std::string MouseKey(int button) { return "mouse " + std::to_string(button); }

// Looks up without inserting, so asking about a key never creates an entry. Upper and lower case
// are treated alike.
const KeyState* FindKey(std::string_view name)
{
    if (S().keys.empty()) return nullptr;  // nothing pressed yet: no name to fold
    auto it = S().keys.find(Lower(name));
    return it == S().keys.end() ? nullptr : &it->second;
}

bool AnyHeld(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return Input::GetKey(n); });
}

}  // namespace

bool Input::GetKey(std::string_view name)
{
    const KeyState* k = FindKey(name);
    return k && k->Held();
}

bool Input::GetKeyDown(std::string_view name)
{
    const KeyState* k = FindKey(name);
    return k && k->downFrame == Now();
}

bool Input::GetKeyUp(std::string_view name)
{
    const KeyState* k = FindKey(name);
    return k && k->upFrame == Now();
}

bool Input::anyKey()
{
    return std::any_of(S().keys.begin(), S().keys.end(), [](const auto& kv) { return kv.second.Held(); });
}

bool Input::anyKeyDown()
{
    return std::any_of(S().keys.begin(), S().keys.end(), [](const auto& kv) { return kv.second.downFrame == Now(); });
}

bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vec2 Input::mousePosition() { return S().mousePosition; }
Vec2 Input::mouseScrollDelta() { return S().scroll.Get(); }

float Input::GetAxis(std::string_view name)
{
    State& s = S();
    // A scripted value overrides every other source, even when it is 0, until ReleaseAxis removes
    // it. The name is matched with its case.
    if (auto it = s.scriptedAxes.find(name); it != s.scriptedAxes.end()) return it->second;
    if (name == "Mouse X") return s.mouseMotion.Get().x * MouseAxisPerPixel;
    if (name == "Mouse Y") return -s.mouseMotion.Get().y * MouseAxisPerPixel;  // screen y grows downward
    if (name == "Mouse ScrollWheel") return s.scroll.Get().y * ScrollAxisPerNotch;

    auto b = Bindings().find(name);
    if (b == Bindings().end()) {
        // insert reports true only the first time, so an unknown axis that is polled each frame is
        // logged once.
        if (s.warnedAxes.insert(std::string(name)).second)
            Log::Warning("Input axis '" + std::string(name) + "' is not set up; it reads 0");
        return 0.f;
    }
    const Binding& binding = b->second;
    // Opposite directions held together cancel to 0.
    const float keys = (AnyHeld(binding.positive) ? 1.f : 0.f) - (AnyHeld(binding.negative) ? 1.f : 0.f);
    float pad = 0.f;
    if (!binding.gamepadAxis.empty())
        if (auto g = s.gamepadAxes.find(binding.gamepadAxis); g != s.gamepadAxes.end()) pad = g->second * binding.gamepadSign;
    // The stronger source wins instead of the two being added: a held key at 1 beats a pad at
    // -0.4, and the pad counts once the keys read 0. A tie goes to the keys.
    return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index)
{
    // The list is rebuilt on each call in order of finger id, so an index can mean another finger
    // once a touch starts or ends.
    const std::vector<Touch> all = touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Log::Warning("Input: no touch at index " + std::to_string(index));
        return {};
    }
    return all[static_cast<size_t>(index)];
}

std::vector<Touch> Input::touches()
{
    std::vector<Touch> out;
    const int64_t now = Now();
    for (const auto& [id, t] : S().touches) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // The latest change belongs to the next frame. Until then a new touch stays hidden, and a
        // finger that has just been lifted still reads as resting.
        if (t.phaseFrame > now) {
            if (t.phase == TouchPhase::Began) continue;  // shows from the next frame
            out.push_back({id, t.position, Vec2(0.f), TouchPhase::Stationary});
        } else if (t.phaseFrame == now) {
            // The one frame in which a Began, Moved, Ended or Canceled is reported.
            out.push_back({id, t.position, t.delta, t.phase});
        } else if (!ended) {
            // A finger with no newer change rests, while ended touches from earlier frames drop
            // out of the list.
            out.push_back({id, t.position, Vec2(0.f), TouchPhase::Stationary});
        }
    }
    return out;
}

std::string Input::inputString() { return S().text.Get(); }
bool Input::keysOrAxesFed()
{
    const State& s = S();
    const auto offZero = [](const auto& axis) { return axis.second != 0.f; };
    // Key entries are never erased, so this stays true once a key or mouse button has been fed,
    // even after its release. Axes count only while they are off zero.
    return !s.keys.empty() || std::any_of(s.gamepadAxes.begin(), s.gamepadAxes.end(), offZero) ||
           std::any_of(s.scriptedAxes.begin(), s.scriptedAxes.end(), offZero);
}
Vec2 Input::screenSize() { return S().screenSize; }

void Input::SetKey(std::string_view name, bool down)
{
    KeyState& k = S().keys[Lower(name)];
    // Repeats of the same state are ignored; otherwise a held key that is fed again would get a
    // new downFrame and look freshly pressed.
    if (k.down == down) return;
    k.down = down;
    (down ? k.downFrame : k.upFrame) = FeedFrame();
}

void Input::SetMouseButton(int button, bool down)
{
    // Read before SetKey changes it, so that a repeated state queues no second pointer event. Only
    // button 0 acts as a pointer.
    const bool was = S().keys[MouseKey(button)].down;
    SetKey(MouseKey(button), down);
    if (button == 0 && was != down)
        QueuePointer(PointerEvent::MousePointerId, down ? PointerPhase::Down : PointerPhase::Up, S().mousePosition);
}

void Input::SetMousePosition(Vec2 position)
{
    State& s = S();
    if (s.mousePositionKnown && position == s.mousePosition) return;
    // The first position has nothing to be compared with; counting it would show a jump from (0,
    // 0).
    if (s.mousePositionKnown) s.mouseMotion.Add(position - s.mousePosition);
    s.mousePosition = position;
    s.mousePositionKnown = true;
    QueuePointer(PointerEvent::MousePointerId, PointerPhase::Move, position);
}

// Adds to the same sum as SetMousePosition, but leaves the cursor position alone and queues no
// pointer event.
void Input::AddMouseMotion(Vec2 deltaPixels) { S().mouseMotion.Add(deltaPixels); }
void Input::AddMouseScroll(Vec2 notches) { S().scroll.Add(notches); }

void Input::SetTouch(int fingerId, TouchPhase phase, Vec2 position)
{
    State& s = S();
    const int64_t f = FeedFrame();
    auto it = s.touches.find(fingerId);
    // True only while the finger is down; the leftover record of an ended touch counts as unknown.
    const bool known = it != s.touches.end() && it->second.phase != TouchPhase::Ended &&
                       it->second.phase != TouchPhase::Canceled;
    switch (phase) {
    case TouchPhase::Began:
        // A second Began for a finger still down cancels the earlier press first, so its Down is
        // closed before the new one.
        if (known) QueuePointer(fingerId, PointerPhase::Cancel, it->second.position);
        s.touches[fingerId] = {position, Vec2(0.f), TouchPhase::Began, f};
        QueuePointer(fingerId, PointerPhase::Down, position);
        return;
    case TouchPhase::Stationary:
        return;
    case TouchPhase::Moved: {
        // A move from an unknown finger is taken as its beginning, so the Down event comes before
        // any Move.
        if (!known) return SetTouch(fingerId, TouchPhase::Began, position);
        TouchRecord& t = it->second;
        const Vec2 d = position - t.position;
        // Something was already fed for the coming frame, so the movement is added to it: going
        // from (0, 0) to (3, 0) and then (5, 0) between two frames gives a delta of (5, 0).
        if (t.phaseFrame == f) {
            t.delta += d;  // a touch that began this frame stays Began
        } else {
            // The first change for the coming frame replaces the delta left from an earlier one.
            t.delta = d;
            t.phase = TouchPhase::Moved;
            t.phaseFrame = f;
        }
        t.position = position;
        QueuePointer(fingerId, PointerPhase::Move, position);
        return;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        // An end without a touch in progress is dropped, so a repeated Ended queues no second Up.
        if (!known) return;
        it->second.position = position;
        it->second.phase = phase;
        it->second.delta = Vec2(0.f);
        it->second.phaseFrame = f;
        QueuePointer(fingerId, phase == TouchPhase::Ended ? PointerPhase::Up : PointerPhase::Cancel, position);
        return;
    }
}

void Input::SetGamepadAxis(std::string_view name, float value)
{
    // NaN is caught first because std::clamp would let it through.
    S().gamepadAxes[Lower(name)] = std::isnan(value) ? 0.f : std::clamp(value, -1.f, 1.f);
}

void Input::AddText(std::string_view utf8) { S().text.Add(std::string(utf8)); }
void Input::SetScreenSize(Vec2 pixels) { S().screenSize = pixels; }
// Stored without clamping and with the name's case kept, unlike a gamepad axis.
void Input::SetAxis(std::string_view name, float value) { S().scriptedAxes[std::string(name)] = value; }
void Input::ReleaseAxis(std::string_view name)
{
    if (auto it = S().scriptedAxes.find(name); it != S().scriptedAxes.end()) S().scriptedAxes.erase(it);
}

std::vector<PointerEvent> Input::TakePointerEvents()
{
    std::vector<PointerEvent> out;
    // The swap empties the queue, so an event is handed out at most once.
    out.swap(S().pointerEvents);
    return out;
}

}  // namespace wl
