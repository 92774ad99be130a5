/*
 * Tells the player on a screen of its own what the data store reported as repaired.
 * BuildDataNoticePanel wraps the pending DataNotices into lines, joins them into one text and lays
 * out a dimmed backdrop, a panel and an OK button. The notices are read while the scene is built
 * and cleared when OK is pressed, so a later build of the garage shows nothing unless new ones
 * have come in.
 */
#include "scenes/DataNoticePanel.h"

#include "data/DataNotices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

#include <string>
#include <vector>

namespace wl {

namespace {

constexpr size_t kLineLength = 78;  // characters a line of the panel holds at its font size

// Breaks text into lines at spaces; a word longer than a line (a path) is cut.
std::vector<std::string> Wrap(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // A word of 200 characters gives pieces of 78 and 78, and the last 44 go on as an ordinary
        // word. The line begun before it is pushed first, which keeps the text in order.
        while (word.size() > kLineLength) {
            if (!line.empty()) lines.push_back(std::move(line)), line.clear();
            lines.push_back(word.substr(0, kLineLength));
            word.erase(0, kLineLength);
        }
        // The 1 is the joining space: a line of 70 still takes a word of 7 (70 + 1 + 7 = 78),
        // while a word of 8 starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > kLineLength) lines.push_back(std::move(line)), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void BuildDataNoticePanel(Scene& scene)
{
    if (DataNotices::All().empty()) return;
    std::vector<std::string> lines;
    for (const auto& notice : DataNotices::All()) {
        // An empty line sets one notice apart from the next; the first gets none above it.
        if (!lines.empty()) lines.emplace_back();
        for (auto& l : Wrap(notice)) lines.push_back(std::move(l));
    }
    std::string body;
    for (const auto& l : lines) body += (body.empty() ? "" : "\n") + l;

    using ui::Palette;
    // Its own canvas, above the garage's widgets and below the scene fade.
    auto& canvas = ui::Canvas(scene, "DataNoticeCanvas", 50);
    auto& shade = ui::FullScreen(scene, canvas.transform(), "DataNotice");
    ui::AddImage(shade, {0.f, 0.f, 0.f, 0.65f});
    // In dp, inside the safe area, as every screen of the game.
    auto& panel = ui::Stretch(scene, canvas.transform(), "DataNoticePanel", {16.f, 16.f}, {-16.f, -16.f});
    ui::AddImage(panel, Palette::Panel);
    auto& title = ui::Place(scene, panel.transform(), "DataNoticeTitle", {0.f, 1.f}, {1.f, 1.f}, {12.f, -44.f},
                            {-12.f, -8.f});
    ui::AddText(title, "YOUR SAVE WAS REPAIRED", 20, Palette::Accent).bold = true;
    auto& text = ui::Place(scene, panel.transform(), "TxtDataNotice", {0.f, 0.f}, {1.f, 1.f},
                           {16.f, 8.f + ui::TouchSize + 8.f}, {-16.f, -48.f});
    ui::AddText(text, body, ui::BodyTextSize, Palette::TextLight, false);
    auto& ok = ui::PlaceButton(scene, panel.transform(), "BtnDataNoticeOk", "OK", {0.5f, 0.f}, {0.5f, 0.f},
                               {-60.f, 8.f}, {60.f, 8.f + ui::TouchSize}, Palette::Accent);
    GameObject* shown = &shade;
    GameObject* box = &panel;
    // Backdrop and panel are separate children of the canvas, so hiding one would leave the other
    // on screen.
    ok.onClick.AddListener([shown, box] {
        shown->SetActive(false);
        box->SetActive(false);
        DataNotices::Clear();
    });
}

}  // namespace wl
