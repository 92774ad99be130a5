/*
 * Reads and applies the player's stored options, and builds the full-screen panel that edits them.
 * The two halves meet in Settings: a getter reads its key afresh on each call, and a changed
 * control writes its key and then calls ApplyStored, which reads the values back through the
 * getters. The row helpers work out their place from the children a column already has, so the
 * order of calls in BuildOptionsPanel is the order on screen. Opening and closing only switch the
 * built objects on and off; nothing is rebuilt.
 */
#include "scenes/OptionsPanel.h"

#include "data/SettingsKeys.h"
#include "data/VolumeOptions.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/MenuSound.h"
#include "scenes/UiKit.h"

#include <algorithm>

namespace wl {

namespace options {

namespace {

// A stored number outside lo..hi is pulled to the nearer end, so a volume saved as 250 reads as
// 100. The fallback is returned without clamping, so it has to lie in the range itself.
int Stored(const char* key, int fallback, int lo, int hi)
{
    return Settings::HasKey(key) ? std::clamp(Settings::GetInt(key), lo, hi) : fallback;
}

}  // namespace

int MasterVolume() { return Stored(SettingsKeys::MasterVolume, 100, 0, 100); }
int EffectsVolume() { return Stored(SettingsKeys::EffectsVolume, 100, 0, 100); }
int EngineVolume() { return Stored(SettingsKeys::EngineVolume, 100, 0, 100); }
int MusicVolume() { return Stored(SettingsKeys::MusicVolume, 100, 0, 100); }
// Flags are kept as 0 or 1. The clamp makes a larger stored number read as on and a negative one
// as off.
bool Fullscreen() { return Stored(SettingsKeys::Fullscreen, 0, 0, 1) == 1; }
bool Vsync() { return Stored(SettingsKeys::Vsync, 1, 0, 1) == 1; }
// The bounds 50 and 100 have to agree with those given to this option's Stepper, or its buttons
// could store a value that reads back differently.
int RenderScale() { return Stored(SettingsKeys::RenderScale, 100, 50, 100); }
bool DynamicResolution() { return Stored(SettingsKeys::DynamicResolution, 1, 0, 1) == 1; }
bool FrameOverlay() { return Stored(SettingsKeys::FrameOverlay, 0, 0, 1) == 1; }
// The clamp to 0..2 keeps the cast within the enum's values; a further value needs the bound
// raised and an entry in the panel's list.
TouchControls Touch() { return static_cast<TouchControls>(Stored(SettingsKeys::TouchControls, 0, 0, 2)); }
// The upper bound follows the list: with five names, a stored 7 becomes position 4.
int DefaultCamera() { return Stored(SettingsKeys::DefaultCamera, 0, 0, static_cast<int>(CameraNames().size()) - 1); }

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Settings hold a position in it, so reordering the names changes what a saved choice means
// and needs the table in CameraModeOf reordered too.
const std::vector<std::string>& CameraNames()
{
    static const std::vector<std::string> names = {"Chase", "Locked chase", "Orbit", "Trackside", "Free"};
    return names;
}

int CameraModeOf(int position)
{
    // Chase is the rig's smooth follow; the others follow the rig's own order.
    static const int modes[] = {1, 0, 2, 3, 4};
    // Position 0 gives mode 1 and position 1 gives mode 0; from 2 on the numbers agree. The bound
    // 4 is the table's last index written out, so a sixth camera has to change both.
    return modes[std::clamp(position, 0, 4)];
}

// Options not set here take effect where their getter is read. BuildRig asks for the default
// camera when it creates the rig, so a new choice shows in the next rig built.
void ApplyStored()
{
    VolumeOptions::Apply();
    if (Window* window = Window::Current()) {
        // This runs after each changed option, so the window mode is touched only when it differs;
        // a volume step leaves it alone.
        if (window->fullscreen() != Fullscreen()) window->SetFullscreen(Fullscreen());
        window->SetVsync(Vsync());
    }
    Renderer::SetRenderScale(RenderScale() / 100.f);
}

}  // namespace options

namespace {

using ui::Palette;

// Distance from one row's top to the next: the height of a control plus a gap of 8.
constexpr float kRow = ui::TouchSize + 8.f;  // dp

Text& RowLabel(Scene& s, Transform& column, const std::string& name, const std::string& text, float top,
              float left = 0.f, float width = 96.f)
{
    auto& go = ui::Place(s, column, name, {0.f, 1.f}, {0.f, 1.f}, {left, top - ui::TouchSize}, {left + width, top});
    auto& label = ui::AddText(go, text, ui::BodyTextSize, Palette::TextLight, false);
    label.bold = true;
    return label;
}

// − value + for a stored percentage, in steps of 10.
void Stepper(Scene& s, Transform& column, const std::string& name, const std::string& label, const char* key,
             int (*read)(), int lo, int hi, MenuSound* clicks)
{
    // Each row adds exactly four direct children to the column, so the count divided by four is
    // the number of rows above. With eight children this row starts at -2 * kRow. A row with
    // another number of children would shift the ones after it.
    const float top = -kRow * static_cast<float>(column.children().size() / 4);
    RowLabel(s, column, name + "Label", label, top);
    auto& value = ui::AddText(ui::Place(s, column, name + "Value", {0.f, 1.f}, {1.f, 1.f}, {152.f, top - ui::TouchSize},
                                        {-56.f, top}),
                              std::to_string(read()) + " %", ui::ButtonTextSize);
    value.bold = true;
    auto& minus = ui::PlaceButton(s, column, name + "Down", "-", {0.f, 1.f}, {0.f, 1.f}, {100.f, top - ui::TouchSize},
                                  {148.f, top});
    auto& plus = ui::PlaceButton(s, column, name + "Up", "+", {1.f, 1.f}, {1.f, 1.f}, {-52.f, top - ui::TouchSize},
                                 {-4.f, top});
    Text* shown = &value;
    // The listeners run long after this function has returned, so the pointers and bounds are
    // captured by copy.
    auto step = [key, read, lo, hi, shown, clicks](int by) {
        // Steps from the stored value, not from the text shown. At the ends the step is cut short:
        // with a lower bound of 50, going down from 55 gives 50.
        const int v = std::clamp(read() + by, lo, hi);
        // Has to come before ApplyStored, which takes no value and reads the setting instead.
        Settings::SetInt(key, v);
        shown->text = std::to_string(v) + " %";
        options::ApplyStored();
        if (clicks) clicks->MakeSound(0);
    };
    minus.onClick.AddListener([step] { step(-10); });
    plus.onClick.AddListener([step] { step(10); });
}

// An ON/OFF button after its label. Alone it fills its row; `pair` puts a second
// toggle beside it in the same row (short labels), so a column holds one more row.
struct ToggleSpec {
    const char* name;
    const char* label;
    const char* key;
    bool (*read)();
};

// Adds two children to the column, label and button, which Toggle and TogglePair count on to make
// up four. With anchorRight 1 the button stretches with the column; with 0 both its edges are
// measured from the left and its width is fixed.
void ToggleButton(Scene& s, Transform& column, const ToggleSpec& t, MenuSound* clicks, float top, float left,
                  float labelWidth, float anchorRight, float right)
{
    RowLabel(s, column, std::string(t.name) + "Label", t.label, top, left, labelWidth);
    auto& button = ui::PlaceButton(s, column, t.name, t.read() ? "ON" : "OFF", {0.f, 1.f}, {anchorRight, 1.f},
                                   {left + labelWidth + 4.f, top - ui::TouchSize}, {right, top});
    Text* caption = button.gameObject().GetComponentInChildren<Text>();
    // The spec is a temporary of the caller, so its members are copied out for the listener
    // instead of keeping a reference to it.
    const char* key = t.key;
    bool (*read)() = t.read;
    button.onClick.AddListener([key, read, caption, clicks] {
        // With nothing stored, read() gives the fallback, so the first click on VSYNC, on by
        // default, stores 0.
        const bool on = !read();
        Settings::SetInt(key, on ? 1 : 0);
        if (caption) caption->text = on ? "ON" : "OFF";
        options::ApplyStored();
        if (clicks) clicks->MakeSound(0);
    });
}

void Toggle(Scene& s, Transform& column, const ToggleSpec& t, MenuSound* clicks)
{
    const float top = -kRow * static_cast<float>(column.children().size() / 4);
    ToggleButton(s, column, t, clicks, top, 0.f, 96.f, 1.f, -4.f);
    // Keeps the rows four children apart, as the steppers are.
    ui::Place(s, column, std::string(t.name) + "Spacer1", {0.f, 1.f}, {0.f, 1.f}, {0.f, top}, {0.f, top});
    ui::Place(s, column, std::string(t.name) + "Spacer2", {0.f, 1.f}, {0.f, 1.f}, {0.f, top}, {0.f, top});
}

void TogglePair(Scene& s, Transform& column, const ToggleSpec& first, const ToggleSpec& second, MenuSound* clicks)
{
    const float top = -kRow * static_cast<float>(column.children().size() / 4);
    // The first button spans 0 + 96 + 4 = 100 to 152 from the left. The second starts at 160 + 56
    // + 4 = 220 and runs to 4 short of the right edge. Two labels and two buttons make four
    // children, so no spacers are needed.
    ToggleButton(s, column, first, clicks, top, 0.f, 96.f, 0.f, 152.f);
    ToggleButton(s, column, second, clicks, top, 160.f, 56.f, 1.f, -4.f);
}

void Chooser(Scene& s, Transform& column, const std::string& name, const std::string& label, const char* key,
             const std::vector<std::string>& choices, int current)
{
    const float top = -kRow * static_cast<float>(column.children().size() / 4);
    RowLabel(s, column, name + "Label", label, top);
    auto& go = ui::Place(s, column, name, {0.f, 1.f}, {1.f, 1.f}, {100.f, top - ui::TouchSize}, {-4.f, top});
    ui::AddImage(go, Palette::ButtonFace, "button");
    auto& dropdown = go.AddComponent<Dropdown>();
    auto& caption = ui::Stretch(s, go.transform(), name + "Caption", {10, 0}, {-26, 0});
    dropdown.captionText = &ui::AddText(caption, "", ui::ButtonTextSize, Palette::TextLight, false);
    dropdown.AddOptions(choices);
    // Set silently and before the listener is added, so building the panel neither writes the
    // setting nor applies anything.
    dropdown.SetValueWithoutNotify(current);
    dropdown.RefreshShownValue();
    // Keeps the rows four children apart, as the steppers are.
    ui::Place(s, column, name + "Spacer1", {0.f, 1.f}, {0.f, 1.f}, {0.f, top}, {0.f, top});
    ui::Place(s, column, name + "Spacer2", {0.f, 1.f}, {0.f, 1.f}, {0.f, top}, {0.f, top});
    // The list position itself is stored, so the order of the choices is part of what a saved
    // setting means.
    dropdown.onValueChanged.AddListener([key](int v) {
        Settings::SetInt(key, v);
        options::ApplyStored();
    });
}

}  // namespace

void BuildOptionsPanel(Scene& scene, Transform& canvas, Button& open, MenuSound* clicks)
{
    // Over everything else of its canvas: an opaque backdrop and, in the safe area,
    // two columns of five rows.
    auto& backdrop = ui::FullScreen(scene, canvas, "OptionsPanel");
    ui::AddImage(backdrop, {0.04f, 0.05f, 0.08f, 0.98f});
    // A sibling of the backdrop, not its child, so both have to be switched on and off together.
    auto& area = ui::Stretch(scene, canvas, "OptionsArea", {8.f, 8.f}, {-8.f, -8.f});
    Transform& p = area.transform();
    ui::AddText(ui::Place(scene, p, "OptionsTitle", {0.f, 1.f}, {1.f, 1.f}, {0.f, -ui::TouchSize}, {0.f, 0.f}),
                "OPTIONS", 20)
        .bold = true;
    auto& left = ui::Place(scene, p, "OptionsLeft", {0.f, 0.f}, {0.5f, 1.f}, {8.f, 0.f}, {-10.f, -ui::TouchSize - 8.f});
    auto& right = ui::Place(scene, p, "OptionsRight", {0.5f, 0.f}, {1.f, 1.f}, {10.f, 0.f}, {-8.f, -ui::TouchSize - 8.f});
    Stepper(scene, left.transform(), "OptMaster", "MASTER", SettingsKeys::MasterVolume, options::MasterVolume, 0, 100,
            clicks);
    Stepper(scene, left.transform(), "OptEffects", "EFFECTS", SettingsKeys::EffectsVolume, options::EffectsVolume, 0,
            100, clicks);
    Stepper(scene, left.transform(), "OptEngine", "ENGINE", SettingsKeys::EngineVolume, options::EngineVolume, 0, 100,
            clicks);
    Stepper(scene, left.transform(), "OptMusic", "MUSIC", SettingsKeys::MusicVolume, options::MusicVolume, 0, 100,
            clicks);
    Chooser(scene, left.transform(), "OptCamera", "CAMERA", SettingsKeys::DefaultCamera, options::CameraNames(),
            options::DefaultCamera());
    TogglePair(scene, right.transform(), {"OptFullscreen", "FULLSCREEN", SettingsKeys::Fullscreen, options::Fullscreen},
               {"OptVsync", "VSYNC", SettingsKeys::Vsync, options::Vsync}, clicks);
    Stepper(scene, right.transform(), "OptRenderScale", "3-D SCALE", SettingsKeys::RenderScale, options::RenderScale, 50,
            100, clicks);
    // The order has to match TouchControls: Automatic 0, Always 1, Never 2.
    Chooser(scene, right.transform(), "OptTouch", "TOUCH", SettingsKeys::TouchControls,
            {"Automatic", "Always", "Never"}, static_cast<int>(options::Touch()));
    Toggle(scene, right.transform(), {"OptDynamicScale", "DYNAMIC 3-D", SettingsKeys::DynamicResolution,
                                      options::DynamicResolution}, clicks);
    Toggle(scene, right.transform(), {"OptFrameTimes", "FRAME TIMES", SettingsKeys::FrameOverlay, options::FrameOverlay},
           clicks);

    GameObject* backdropGo = &backdrop;
    GameObject* areaGo = &area;
    // Beside the title, so the columns have the panel's height below it.
    auto& close = ui::PlaceButton(scene, p, "BtnCloseOptions", "CLOSE", {1.f, 1.f}, {1.f, 1.f},
                                  {-160.f, -ui::TouchSize}, {0.f, 0.f});
    // There is nothing to save on closing, as each change was stored when it was made.
    close.onClick.AddListener([backdropGo, areaGo, clicks] {
        backdropGo->SetActive(false);
        areaGo->SetActive(false);
        if (clicks) clicks->MakeSound(0);
    });
    open.onClick.AddListener([backdropGo, areaGo] {
        backdropGo->SetActive(true);
        areaGo->SetActive(true);
    });
    backdrop.SetActive(false);
    area.SetActive(false);
}

}  // namespace wl
