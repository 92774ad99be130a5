/*
 * Prints the game's tracks, cars and scriptable widgets. The first two read their definitions and
 * write either one JSON array or padded columns. Widgets have no such definitions to read, so
 * ListWidgets loads and starts each registered scene through the shared SceneManager, gathers what
 * Collect finds in a table per scene, merges scenes whose tables are equal and writes Markdown.
 */
#include "app/Lists.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "scenes/TrackCatalogue.h"
#include "vehicles/CarDefinition.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>

namespace wl {

int ListTracks(std::ostream& out, bool json)
{
    std::vector<TrackDefinition> tracks;
    try {
        tracks = TrackCatalogue();
    } catch (const TrackDefinitionError& e) {
        std::cerr << "wreckline: the tracks can't be read: " << e.what() << "\n";
        return 1;
    }
    if (json) {
        // Made as an array explicitly, so an empty catalogue prints [] and not null.
        auto list = nlohmann::json::array();
        for (const auto& t : tracks)
            list.push_back({{"id", t.id}, {"name", t.name}, {"scene", t.sceneName}, {"opponents", t.opponents.count},
                            {"closed", t.closed}, {"description", t.description}});
        out << list.dump() << "\n";
        return 0;
    }
    // The column widths here are repeated by setw below: 4, 9 and 11 characters. Change both
    // together; a longer value isn't cut but pushes the rest of its row to the right.
    out << "id  scene    opponents  name\n";
    for (const auto& t : tracks)
        out << std::left << std::setw(4) << t.id << std::setw(9) << t.sceneName << std::setw(11) << t.opponents.count
            << t.name << "\n";
    return 0;
}

int ListCars(std::ostream& out, bool json)
{
    std::vector<CarDefinition> cars;
    try {
        cars = LoadCarDefinitions(DefaultCarsFile());
    } catch (const CarDefinitionError& e) {
        std::cerr << "wreckline: the cars can't be read: " << e.what() << "\n";
        return 1;
    }
    if (json) {
        auto list = nlohmann::json::array();
        for (const auto& c : cars)
            list.push_back({{"car", c.CarNumber}, {"name", c.name}, {"massKg", c.body.mass},
                            {"resistance", c.player.damage.initialHealth},
                            {"impactDivisor", c.player.damage.resistance}, {"boostSeconds", c.player.maxBoost}});
        out << list.dump() << "\n";
        return 0;
    }
    // "resistance" is the garage's stat of that name (the health a race starts with); the
    // impact divisor is what every collision force is divided by before it takes health.
    out << "car  name          mass    resistance  impact divisor  boost\n";
    // setw pads just the next item written, so the mass and its unit are joined into one string
    // first. The casts drop fractions: a mass of 1249.8 shows as "1249 kg", while the JSON keeps
    // the value as loaded.
    for (const auto& c : cars)
        out << std::left << std::setw(5) << c.CarNumber << std::setw(14) << c.name << std::setw(8)
            << (std::to_string(static_cast<int>(c.body.mass)) + " kg") << std::setw(12)
            << static_cast<int>(c.player.damage.initialHealth) << std::setw(16) << c.player.damage.resistance
            << c.player.maxBoost << " s\n";
    return 0;
}

namespace {

struct WidgetEntry {
    std::string kind;      // button, drop-down, text field
    std::string commands;  // the script commands that reach it
    bool shown = false;    // active when the scene has started
    // Compares all three fields, so scenes share a table only if their widgets also agree on being
    // shown at the start.
    bool operator==(const WidgetEntry&) const = default;
};
using WidgetTable = std::map<std::string, WidgetEntry>;  // by name

// Adds the scene's widgets to the table without clearing it, so ListWidgets can call it before and
// after a scene's first frame and get the union of both.
void Collect(const Scene& scene, WidgetTable& table)
{
    auto add = [&](const Component& w, const char* kind, const char* commands) {
        // Rows are keyed by object name. Widgets of the same name share one row, and the last one
        // added sets its kind and commands: a button and a drop-down of one name are listed as a
        // drop-down.
        WidgetEntry& e = table[w.gameObject().name];
        e.kind = kind;
        e.commands = commands;
        // Once true it stays true: a widget inactive at the first collection and active at the
        // second ends as shown, and so does a name with one active widget among several.
        e.shown = e.shown || w.gameObject().activeInHierarchy();
    };
    for (const Button* b : scene.FindObjectsOfType<Button>(true)) add(*b, "button", "click, press, release");
    for (const Dropdown* d : scene.FindObjectsOfType<Dropdown>(true)) add(*d, "drop-down", "select");
    for (const InputField* f : scene.FindObjectsOfType<InputField>(true)) add(*f, "text field", "type");
}

}  // namespace

int ListWidgets(std::ostream& out)
{
    // The boot scene places the database that the garage and menus read.
    if (!SceneManager::LoadSceneNow("Boot")) return 1;
    // One step lets the boot scene's components start before another scene is loaded.
    SceneManager::Frame(Time::fixedDeltaTime);

    // Scenes with the same widgets (every race scene) share one table.
    std::vector<std::pair<std::vector<std::string>, WidgetTable>> groups;
    for (const std::string& name : SceneManager::SceneNames()) {
        if (!SceneManager::LoadSceneNow(name)) return 1;
        WidgetTable table;
        Collect(*SceneManager::ActiveScene(), table);
        // Widgets made when the scene starts appear after its first frame.
        SceneManager::Frame(Time::fixedDeltaTime);
        // The first frame may have switched to another scene, whose widgets would then be listed
        // under the wrong name; in that case the first collection stands alone.
        if (Scene* s = SceneManager::ActiveScene(); s && s->name() == name) Collect(*s, table);
        if (table.empty()) continue;
        // Groups keep the order in which their first scene came up. If scenes A and C have equal
        // tables and B differs, the headings are "A, C" and then "B".
        auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.second == table; });
        if (same != groups.end())
            same->first.push_back(name);
        else
            groups.push_back({{name}, std::move(table)});
    }
    // The groups hold copies of the names and flags, not pointers to widgets, so they can be
    // printed after the scenes are gone.
    SceneManager::UnloadAll();

    out << "# Widget names for scripts\n\n"
           "The widgets a `--script` can name, scene by scene (scene names as `--scene` takes them).\n"
           "Buttons take `click`, `press` and `release`; drop-downs `select NAME INDEX`; text fields\n"
           "`type NAME TEXT`. \"hidden\" widgets appear later (an outcome panel, a pause panel).\n\n"
           "This page is made by `wreckline --list-widgets > docs/script-widgets.md`; a test fails when\n"
           "it no longer matches the scenes.\n";
    // The table is a map, so rows come out sorted by name whatever order the widgets were found
    // in, which keeps the page stable for the test that compares it.
    for (const auto& [scenes, table] : groups) {
        out << "\n## ";
        for (size_t i = 0; i < scenes.size(); ++i) out << (i ? ", " : "") << scenes[i];
        out << "\n\n| name | kind | commands | at start |\n|---|---|---|---|\n";
        for (const auto& [name, e] : table)
            out << "| `" << name << "` | " << e.kind << " | " << e.commands << " | " << (e.shown ? "shown" : "hidden")
                << " |\n";
    }
    return 0;
}

}  // namespace wl
