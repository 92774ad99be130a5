/*
 * Assembles the shared parts of a menu scene from game objects and components: music and click
 * player, black fade layer with its scene changer, and a frame joining both to a canvas, title and
 * back button. BuildMenuFrame needs the sound before it makes the back button, and the changer
 * before it adds that button's second listener. The listeners keep plain pointers, so the sound
 * and changer must live as long as the buttons can be clicked.
 */
#include "scenes/MenuKit.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/MenuSound.h"
#include "race/SceneManagerScript.h"

namespace wl {

namespace {
// The garage theme plays under every menu screen.
constexpr const char* kMenuMusic = "music/garage.ogg";
// Anchors are fractions of the parent with y up, so offsets down from these top corners are
// negative.
constexpr Vec2 kTop{0.f, 1.f}, kTopRight{1.f, 1.f};
}  // namespace

MenuSound& BuildMenuSound(Scene& scene)
{
    scene.CreateGameObject("Music").AddComponent<MusicPlayer>().file = kMenuMusic;
    auto& soundGo = scene.CreateGameObject("MenuSound");
    auto& source = soundGo.AddComponent<AudioSource>();
    source.group = AudioGroup::UI;
    source.priority = 0;
    auto& sound = soundGo.AddComponent<MenuSound>();
    sound.Source = &source;
    // The click comes first because WithClick asks for sound 0.
    sound.Sounds = {AudioClips::Get("click")};
    return sound;
}

SceneManagerScript& BuildSceneFade(Scene& scene)
{
    auto& fadeCanvas = ui::Canvas(scene, "FadeCanvas", 100);
    auto& fadeGo = ui::FullScreen(scene, fadeCanvas.transform(), "Fade");
    auto& fade = ui::AddImage(fadeGo, {0.f, 0.f, 0.f, 1.f});
    // The image covers the whole screen above the buttons even when transparent, so it must not
    // take their touches.
    fade.raycastTarget = false;
    fadeGo.AddComponent<Fade>().fade = &fade;
    auto& changer = scene.CreateGameObject("SceneManager").AddComponent<SceneManagerScript>();
    changer.fade = &fade;
    return changer;
}

Button& WithClick(MenuSound& sound, Button& button)
{
    // Each call adds another listener, so wrap a button once.
    MenuSound* player = &sound;
    button.onClick.AddListener([player] { player->MakeSound(0); });
    return button;
}

// The frame's sound must already be set; a default MenuFrame holds null here.
Button& WithClick(const MenuFrame& frame, Button& button) { return WithClick(*frame.sound, button); }

MenuFrame BuildMenuFrame(Scene& scene, const std::string& title, bool backdrop)
{
    MenuFrame f;
    f.sound = &BuildMenuSound(scene);

    f.canvas = &ui::Canvas(scene, "MenuCanvas", 10);
    // Behind every menu widget; it also keeps touches from whatever lies under the
    // menu (the race controls behind the credits).
    ui::AddImage(ui::FullScreen(scene, f.canvas->transform(), "Backdrop"),
                 backdrop ? Vec4(0.05f, 0.06f, 0.09f, 1.f) : ui::Palette::Clear);
    // The title between the GARAGE button (top left) and the right edge.
    PlacedLabel(scene, f.canvas->transform(), "Title", title, kTop, kTopRight, {150.f, -kMenuMargin - ui::TouchSize},
                {-kMenuMargin, -kMenuMargin}, 20, true)
        .bold = true;

    f.changer = &BuildSceneFade(scene);
    // The button spans 8 to 138 from the left, leaving 12 before the title at 150.
    f.back = &WithClick(f, ui::PlaceButton(scene, f.canvas->transform(), "BtnGarage", "GARAGE", kTop, kTop,
                                           {kMenuMargin, -kMenuMargin - ui::TouchSize},
                                           {kMenuMargin + 130.f, -kMenuMargin}));
    // Copied out because f is a local, and the listener runs after this function has returned.
    SceneManagerScript* changer = f.changer;
    f.back->onClick.AddListener([changer] { changer->CambioEscena("Garage"); });
    return f;
}

Text& PlacedLabel(Scene& scene, Transform& parent, const std::string& name, const std::string& text, Vec2 anchorMin,
                  Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax, int fontSize, bool centered)
{
    auto& go = ui::Place(scene, parent, name, anchorMin, anchorMax, offsetMin, offsetMax);
    return ui::AddText(go, text, fontSize, ui::Palette::TextLight, centered);
}

// For example, anchor (0, 1), centre (60, -30) and size (100, 40) give the pivot position (10,
// -10), the widget's top left corner.
GameObject& CenteredWidget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 centre,
                           Vec2 size)
{
    // The kit places the widget's pivot, which sits at the anchor's own fraction
    // of the widget.
    return ui::Widget(scene, parent, name, anchor, centre + (anchor - Vec2(0.5f)) * size, size);
}

// Uses the same shift as CenteredWidget; with anchor (0.5, 0.5) it is zero.
Button& CenteredButton(Scene& scene, Transform& parent, const std::string& name, const std::string& label,
                       Vec2 anchor, Vec2 centre, Vec2 size, Vec4 face, int fontSize)
{
    return ui::MakeButton(scene, parent, name, label, anchor, centre + (anchor - Vec2(0.5f)) * size, size, face,
                          fontSize);
}

}  // namespace wl
