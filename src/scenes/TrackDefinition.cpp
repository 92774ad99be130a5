/*
 * Turns the JSON files of a tracks folder into TrackDefinition values and reports bad input as
 * TrackDefinitionError. LoadTrackDefinitions finds the files, LoadTrackDefinition reads each one,
 * and ParseTrackDefinition checks its contents through small readers per kind of object. Checks
 * within one file happen during parsing, while the rule that ids are consecutive needs the whole
 * folder and comes last. Errors carry the file's path, and the nodes point at the offending value.
 */
#include "scenes/TrackDefinition.h"

#include "platform/core/JsonNode.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

namespace wl {

namespace {

using nlohmann::json;

using Node = JsonNode<TrackDefinitionError>;

// [s, lateral]
RoutePlacement ReadPlacement(const Node& n)
{
    if (n.ArraySize() != 2) n.Fail("expected [s, lateral]: metres along the centre line and metres to its right");
    return {n.Element(0).Number(), n.Element(1).Number()};
}

// A point is [x, y, z] or {"at": [x, y, z], "bank": degrees}.
CentreLinePoint ReadPoint(const Node& n)
{
    CentreLinePoint p;
    // The "at" key tells the two forms apart. A point written as a bare array takes the other
    // branch and keeps the default bank.
    if (n.Has("at")) {
        n.ExpectObject({"at", "bank"});
        p.position = n.Child("at").Vector();
        n.Read("bank", p.bank);
        // Both limits are allowed: a bank of exactly 45 or -45 degrees passes.
        if (std::fabs(p.bank) > 45.f) n.Child("bank").Fail("must lie between -45 and 45 degrees");
    } else {
        p.position = n.Vector();
    }
    return p;
}

// Reads one obstacle's own values. Whether it lies on the route is left to CheckPlacement, which
// needs the whole track. Each key read here is also named in the ExpectObject list, and the two
// must stay in step.
ObstacleDefinition ReadObstacle(const Node& n)
{
    n.ExpectObject({"shape", "at", "size", "yaw", "movable", "mass", "color"});
    ObstacleDefinition o;
    // Without a "shape" key the obstacle keeps the default shape of ObstacleDefinition.
    if (n.Has("shape")) {
        Node shape = n.Child("shape");
        std::string text = shape.Text();
        if (text == "box") o.shape = ObstacleShape::Box;
        else if (text == "cylinder") o.shape = ObstacleShape::Cylinder;
        else shape.Fail("\"" + text + "\" is not one of box, cylinder");
    }
    o.at = ReadPlacement(n.Child("at"));
    n.Read("size", o.size);
    // A side of exactly 0 is refused too, so an obstacle has extent in every direction.
    if (o.size.x <= 0.f || o.size.y <= 0.f || o.size.z <= 0.f) n.Child("size").Fail("every side must be above 0");
    n.Read("yaw", o.yaw);
    n.Read("movable", o.movable);
    n.ReadPositive("mass", o.mass);
    n.Read("color", o.color);
    return o;
}

RampDefinition ReadRamp(const Node& n)
{
    n.ExpectObject({"at", "length", "width", "height", "top", "down"});
    RampDefinition r;
    r.at = ReadPlacement(n.Child("at"));
    n.ReadPositive("length", r.length);
    n.ReadPositive("width", r.width);
    n.ReadPositive("height", r.height);
    n.Read("top", r.top);
    n.Read("down", r.down);
    // A top or down of 0 is accepted, while length, width and height go through ReadPositive.
    if (r.top < 0.f) n.Child("top").Fail("must not be negative");
    if (r.down < 0.f) n.Child("down").Fail("must not be negative");
    // Height equal to length is exactly 45 degrees and is refused as well: a ramp 6 m long may
    // rise 5.9 m but not 6 m.
    if (r.height >= r.length) n.Child("height").Fail("must be below the ramp's length (steeper than 45 degrees)");
    return r;
}

// Length of the centre line's control polygon: a cheap upper bound check for
// placements (the smoothed line is a little shorter or longer near corners).
float PolygonLength(const TrackDefinition& t)
{
    // Adds the straight distances between neighbours, plus the closing side on a circuit. Four
    // corners of a 100 m square give 300 m when open and 400 m when closed. A closed line must
    // have points, because back() and front() need them.
    float length = 0.f;
    for (size_t i = 1; i < t.centreLine.size(); ++i)
        length += glm::distance(t.centreLine[i - 1].position, t.centreLine[i].position);
    if (t.closed) length += glm::distance(t.centreLine.back().position, t.centreLine.front().position);
    return length;
}

// Refuses a placement off the route. It relies on the road width and barrier margin already being
// in t, so it may be called only after those are read.
void CheckPlacement(const Node& n, const RoutePlacement& p, const TrackDefinition& t, float routeLength)
{
    // The 10% slack allows for a smoothed line longer than the polygon: with 400 m measured, s may
    // go up to 440.
    if (p.s < 0.f || p.s > routeLength * 1.1f)
        n.Fail("s = " + std::to_string(p.s) + " lies outside the centre line (about " +
               std::to_string(static_cast<int>(routeLength)) + " m long)");
    // Measured from the centre line to either side: a 10 m road with a 1 m margin allows -6 to 6,
    // both ends included.
    float half = t.roadWidth * 0.5f + t.barriers.margin;
    if (std::fabs(p.lateral) > half) n.Fail("lateral offset lies beyond the barriers");
}

}  // namespace

// The single source of race scene names: the parser stores this result as sceneName, and
// registration uses that field.
std::string TrackSceneName(int trackId) { return "Track" + std::to_string(trackId); }

namespace {
// Fills in a world that already holds defaults; a theme, sky or light section that is absent
// leaves its part as it was.
void ReadWorld(const Node& w, TrackWorld& world)
{
    w.ExpectObject({"theme", "sky", "light", "seed"});
    if (w.Has("theme")) {
        const Node theme = w.Child("theme");
        const std::string name = theme.Text();
        const std::pair<const char*, WorldTheme> themes[] = {{"plain", WorldTheme::Plain},
                                                              {"dockyard", WorldTheme::Dockyard},
                                                              {"quarry", WorldTheme::Quarry},
                                                              {"night", WorldTheme::Night},
                                                              {"scrapyard", WorldTheme::Scrapyard}};
        bool known = false;
        // A new theme has to be added to this table and to the error text below, which lists the
        // names separately.
        for (const auto& [text, value] : themes)
            if (name == text) {
                world.theme = value;
                known = true;
            }
        if (!known) theme.Fail("must be one of plain, dockyard, quarry, night, scrapyard");
    }
    w.Read("seed", world.seed);
    if (w.Has("sky")) {
        const Node sky = w.Child("sky");
        sky.ExpectObject({"top", "horizon", "ground", "clouds", "cloudColor", "stars", "discSize"});
        sky.Read("top", world.sky.top);
        sky.Read("horizon", world.sky.horizon);
        sky.Read("ground", world.sky.ground);
        sky.ReadFraction("clouds", world.sky.clouds);
        sky.Read("cloudColor", world.sky.cloudColor);
        sky.ReadFraction("stars", world.sky.stars);
        sky.ReadPositive("discSize", world.sky.discSize);
    }
    if (w.Has("light")) {
        const Node light = w.Child("light");
        light.ExpectObject({"elevation", "azimuth", "color", "intensity", "shadowStrength", "ambientSky",
                            "ambientGround", "fogStart", "fogEnd"});
        light.Read("elevation", world.light.elevation);
        light.Read("azimuth", world.light.azimuth);
        light.Read("color", world.light.color);
        light.Read("intensity", world.light.intensity);
        light.ReadFraction("shadowStrength", world.light.shadowStrength);
        light.Read("ambientSky", world.light.ambientSky);
        light.Read("ambientGround", world.light.ambientGround);
        light.ReadPositive("fogStart", world.light.fogStart);
        light.ReadPositive("fogEnd", world.light.fogEnd);
        // Tested after both distances are read, because it compares them with each other. Equal
        // values are refused, so the fog range always has some length.
        if (world.light.fogEnd <= world.light.fogStart) light.Child("fogEnd").Fail("must be beyond fogStart");
    }
}
}  // namespace

// The order of reading matters: the centre line, road width and barriers come before any placement
// check, the spawn and grid before the finish, and the grid before the opponent count. Moving a
// section up would test it against defaults or empty lists.
TrackDefinition ParseTrackDefinition(std::string_view jsonText, const std::string& sourceName)
{
    json document;
    try {
        document = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        // Syntax errors are turned into TrackDefinitionError, so callers can handle malformed JSON
        // and bad values with one catch.
        throw TrackDefinitionError(sourceName + ": not valid JSON: " + e.what());
    }
    Node root(document, "", sourceName);
    root.ExpectObject({"id", "name", "scene", "description", "closed", "centreLine", "roadWidth", "barriers",
                       "obstacles", "ramps", "spawn", "grid", "finish", "opponents", "visuals", "world"});
    TrackDefinition t;
    Node id = root.Child("id");
    t.id = id.Integer();
    if (t.id < 1) id.Fail("must be 1 or more (the track's Id in the tracks table)");
    t.name = root.Child("name").Text();
    if (t.name.empty()) root.Child("name").Fail("must not be empty");
    // The name comes from the id alone. A "scene" key in the file is only compared with it and
    // can't choose another name.
    t.sceneName = TrackSceneName(t.id);
    if (root.Has("scene")) {
        Node scene = root.Child("scene");
        if (scene.Text() != t.sceneName) scene.Fail("must be \"" + t.sceneName + "\", the scene name the garage loads for track " + std::to_string(t.id));
    }
    if (root.Has("description")) t.description = root.Child("description").Text();
    root.Read("closed", t.closed);

    Node line = root.Child("centreLine");
    size_t count = line.ArraySize();
    // Two points make an open route, but a circuit needs a third to enclose anything.
    if (count < (t.closed ? 3u : 2u)) line.Fail(t.closed ? "a closed centre line needs at least 3 points" : "needs at least 2 points");
    for (size_t i = 0; i < count; ++i) {
        Node p = line.Element(i);
        t.centreLine.push_back(ReadPoint(p));
        // The first point has no predecessor, so the test starts at the second. Points exactly 1 m
        // apart pass.
        if (i > 0 && glm::distance(t.centreLine[i].position, t.centreLine[i - 1].position) < 1.f)
            p.Fail("lies less than 1 m from the previous point");
    }
    root.ReadPositive("roadWidth", t.roadWidth);

    if (root.Has("barriers")) {
        Node b = root.Child("barriers");
        b.ExpectObject({"height", "thickness", "margin"});
        b.ReadPositive("height", t.barriers.height);
        b.ReadPositive("thickness", t.barriers.thickness);
        b.Read("margin", t.barriers.margin);
        if (t.barriers.margin < 0.f) b.Child("margin").Fail("must not be negative");
    }

    // Computed once, after the points are complete, and shared by all the placement checks below.
    const float routeLength = PolygonLength(t);
    if (root.Has("obstacles")) {
        Node list = root.Child("obstacles");
        for (size_t i = 0; i < list.ArraySize(); ++i) {
            // The obstacle is stored before it is checked; if the check fails, the exception
            // discards the whole unfinished track.
            t.obstacles.push_back(ReadObstacle(list.Element(i)));
            CheckPlacement(list.Element(i).Child("at"), t.obstacles.back().at, t, routeLength);
        }
    }
    if (root.Has("ramps")) {
        Node list = root.Child("ramps");
        for (size_t i = 0; i < list.ArraySize(); ++i) {
            t.ramps.push_back(ReadRamp(list.Element(i)));
            CheckPlacement(list.Element(i).Child("at"), t.ramps.back().at, t, routeLength);
        }
    }

    Node spawn = root.Child("spawn");
    t.spawn = ReadPlacement(spawn);
    CheckPlacement(spawn, t.spawn, t, routeLength);
    Node grid = root.Child("grid");
    for (size_t i = 0; i < grid.ArraySize(); ++i) {
        t.grid.push_back(ReadPlacement(grid.Element(i)));
        CheckPlacement(grid.Element(i), t.grid.back(), t, routeLength);
    }

    Node finish = root.Child("finish");
    finish.ExpectObject({"s", "depth", "height"});
    t.finish.s = finish.Child("s").Number();
    finish.ReadPositive("depth", t.finish.depth);
    finish.ReadPositive("height", t.finish.height);
    // The finish spans the road and has no lateral offset, so 0 is passed and only s can be at
    // fault.
    CheckPlacement(finish.Child("s"), {t.finish.s, 0.f}, t, routeLength);
    // On a circuit the finish may have a smaller s than the spawn, because the lap comes round to
    // it. An open route never returns, so there it must be strictly ahead.
    if (!t.closed && t.finish.s <= t.spawn.s) finish.Child("s").Fail("must lie ahead of the spawn point on an open route");
    const float startGap = 3.f;  // m: no car may start inside the finish trigger
    // Tests the distance along the line against half the trigger's depth plus the gap. With the
    // finish at 50 and a depth of 2 the limit is 4 m, so a car at 47 is refused and one at 46
    // passes.
    auto startsInFinish = [&](const RoutePlacement& p) { return std::fabs(p.s - t.finish.s) < t.finish.depth * 0.5f + startGap; };
    if (startsInFinish(t.spawn)) spawn.Fail("the player's car would start inside the finish line");
    for (size_t i = 0; i < t.grid.size(); ++i)
        if (startsInFinish(t.grid[i])) grid.Element(i).Fail("this car would start inside the finish line");

    Node opponents = root.Child("opponents");
    opponents.ExpectObject({"count", "cars", "lookAhead", "pace", "aggression"});
    Node opponentCount = opponents.Child("count");
    t.opponents.count = opponentCount.Integer();
    // Tested before the cast below, since a negative count would become a huge size_t and be
    // reported as too few grid slots.
    if (t.opponents.count < 0) opponentCount.Fail("must not be negative");
    // Spare grid slots are fine; only more opponents than slots is an error.
    if (static_cast<size_t>(t.opponents.count) > t.grid.size())
        opponentCount.Fail("is " + std::to_string(t.opponents.count) + " but the grid has only " + std::to_string(t.grid.size()) + " slots");
    Node cars = opponents.Child("cars");
    for (size_t i = 0; i < cars.ArraySize(); ++i) {
        int car = cars.Element(i).Integer();
        if (car < 0) cars.Element(i).Fail("must be a garage position (0 or more)");
        t.opponents.cars.push_back(car);
    }
    // The list needn't match the opponent count: one entry is enough, and repeated positions are
    // accepted.
    if (t.opponents.cars.empty()) cars.Fail("needs at least one car");
    opponents.ReadPositive("lookAhead", t.opponents.lookAhead);
    opponents.ReadPositive("pace", t.opponents.pace);
    // Optional, and its length isn't compared with the count. Both 0 and 1 are valid values.
    if (opponents.Has("aggression")) {
        Node aggression = opponents.Child("aggression");
        for (size_t i = 0; i < aggression.ArraySize(); ++i) {
            const float a = aggression.Element(i).Number();
            if (a < 0.f || a > 1.f) aggression.Element(i).Fail("must be between 0 and 1");
            t.opponents.aggression.push_back(a);
        }
    }

    if (root.Has("visuals")) {
        Node v = root.Child("visuals");
        v.ExpectObject({"roadColor", "barrierColor", "groundColor"});
        v.Read("roadColor", t.visuals.roadColor);
        v.Read("barrierColor", t.visuals.barrierColor);
        v.Read("groundColor", t.visuals.groundColor);
    }
    if (root.Has("world")) ReadWorld(root.Child("world"), t.world);
    return t;
}

TrackDefinition LoadTrackDefinition(const std::filesystem::path& file)
{
    // Binary mode hands the bytes to the parser unchanged, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TrackDefinitionError(file.string() + ": can't be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw TrackDefinitionError(file.string() + ": can't be read");
    // The path goes along as the source name, so that a parse error says which file it came from.
    return ParseTrackDefinition(buffer.str(), file.string());
}

std::vector<TrackDefinition> LoadTrackDefinitions(const std::filesystem::path& folder)
{
    std::error_code ec;
    // The error_code overload reports a missing or unreadable folder as false instead of throwing
    // a filesystem error, so the caller gets a TrackDefinitionError.
    if (!std::filesystem::is_directory(folder, ec)) throw TrackDefinitionError(folder.string() + ": no such tracks folder");
    std::vector<std::filesystem::path> files;
    // If the folder can't be opened, the iterator equals the end iterator and the loop body never
    // runs; ec is therefore tested after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) throw TrackDefinitionError(folder.string() + ": can't be listed: " + ec.message());
    // Directory order is unspecified. Sorting the paths makes the same bad file be reported first
    // on each run.
    std::sort(files.begin(), files.end());

    std::vector<TrackDefinition> tracks;
    for (const auto& f : files) tracks.push_back(LoadTrackDefinition(f));
    std::sort(tracks.begin(), tracks.end(), [](const TrackDefinition& a, const TrackDefinition& b) { return a.id < b.id; });
    // After sorting, position i must hold id i + 1. Ids 1, 2, 4 fail at position 3 with id 4, and
    // 1, 2, 2 fail there with id 2, so one test finds both gaps and repeats.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].id != static_cast<int>(i) + 1)
            throw TrackDefinitionError(folder.string() + ": track ids must run 1.." + std::to_string(tracks.size()) +
                                       " without gaps or repeats, found id " + std::to_string(tracks[i].id) +
                                       " at position " + std::to_string(i + 1));
    // An empty list passes the loop above untouched, so it needs its own test.
    if (tracks.empty()) throw TrackDefinitionError(folder.string() + ": no track files (*.json)");
    return tracks;
}

// Built from the content path on each call, which is how TrackCatalogue notices that the folder
// has changed.
std::filesystem::path DefaultTracksFolder() { return Paths::contentPath() / "tracks"; }

}  // namespace wl
