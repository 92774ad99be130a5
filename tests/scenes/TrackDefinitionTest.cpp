/*
 * Reads track files in three ways and checks what comes back: the real ones against the database,
 * small JSON texts built in memory, and a temporary folder of files. The JSON cases start from one
 * valid track and change a single field, so a failure points at that field. Rejected input has to
 * arrive as TrackDefinitionError, with text that names the place of the mistake.
 */
#include "scenes/TrackDefinition.h"
#include "support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace wl {
namespace {

std::filesystem::path SourceTracks() { return test::SourceFolder() / "content/tracks"; }

TEST(TrackDefinition, ShippedTracksMatchTheTracksTableInOrder)
{
    // The track files come from the source folder but the table from the built assets, so a
    // database built from older data shows up here as a mismatch.
    auto tracks = LoadTrackDefinitions(SourceTracks());
    SQLite::Database db((test::BuiltAssetsFolder() / "GameDB.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement rows(db, "SELECT Id, Name FROM tracks ORDER BY Id");
    size_t i = 0;
    while (rows.executeStep()) {
        // This has to be a fatal check, because with more rows than files the next line would
        // index past the end of the vector.
        ASSERT_LT(i, tracks.size()) << "no track file for tracks row " << rows.getColumn(0).getInt();
        EXPECT_EQ(tracks[i].id, rows.getColumn(0).getInt());
        EXPECT_EQ(tracks[i].name, rows.getColumn(1).getString());
        EXPECT_EQ(tracks[i].sceneName, "Track" + std::to_string(tracks[i].id));
        ++i;
    }
    // The loop only notices surplus rows. Surplus files leave the row count i below tracks.size()
    // and are caught here.
    EXPECT_EQ(i, tracks.size()) << "a track file has no row in the tracks table";
    EXPECT_GE(tracks.size(), 4u);

    for (const auto& t : tracks) {
        SCOPED_TRACE(t.name);
        EXPECT_GE(t.grid.size(), 7u) << "room for seven opponents";
        EXPECT_FALSE(t.opponents.cars.empty());
        int movable = 0;
        for (const auto& o : t.obstacles) movable += o.movable ? 1 : 0;
        EXPECT_GT(t.obstacles.size(), 0u);
        EXPECT_GT(movable, 0) << "some obstacles can be pushed";
    }
}

// A minimal valid track, with one field replaced per case.
std::string TrackJson(const std::string& replaceKey = "", const std::string& value = "")
{
    // Values are raw JSON text, not plain strings, so a text value must carry its own quotes.
    std::map<std::string, std::string> fields{
        {"id", "2"},
        {"name", "\"Test Strip\""},
        {"centreLine", "[[0,0,0],[0,0,100],[0,0,200]]"},
        {"roadWidth", "12"},
        {"spawn", "[20, 0]"},
        {"grid", "[[10, -3], [10, 3]]"},
        {"finish", "{\"s\": 180}"},
        {"opponents", "{\"count\": 2, \"cars\": [0, 1]}"},
    };
    if (!replaceKey.empty()) {
        // An empty value drops the field, which is how the missing name case is made. Otherwise a
        // key absent from the map, such as "scene" or "ramps", is added.
        if (value.empty()) fields.erase(replaceKey);
        else fields[replaceKey] = value;
    }
    std::string text = "{";
    // The text is longer than the opening brace only once a field has been written, so the comma
    // goes before every field but the first.
    for (const auto& [k, v] : fields) text += (text.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
    return text + "}";
}

TEST(TrackDefinition, ReadsRoutePlacementsAndDefaults)
{
    // The middle point uses the object form with a bank, its neighbours the plain array form, so
    // both are read from one list.
    auto t = ParseTrackDefinition(TrackJson("centreLine", "[[0,0,0],{\"at\":[0,2,100],\"bank\":6},[0,0,200]]"), "t.json");
    EXPECT_EQ(t.sceneName, "Track2");
    EXPECT_FALSE(t.closed);
    ASSERT_EQ(t.centreLine.size(), 3u);
    EXPECT_FLOAT_EQ(t.centreLine[1].position.y, 2.f);
    EXPECT_FLOAT_EQ(t.centreLine[1].bank, 6.f);
    EXPECT_FLOAT_EQ(t.spawn.s, 20.f);
    EXPECT_FLOAT_EQ(t.grid[1].lateral, 3.f);
    // The test track gives its finish only an s and has no barriers entry, so 3 and 1.2 are
    // defaults.
    EXPECT_FLOAT_EQ(t.finish.depth, 3.f);
    EXPECT_FLOAT_EQ(t.barriers.height, 1.2f);
    EXPECT_EQ(t.opponents.count, 2);
}

TEST(TrackDefinition, BadFilesNameTheFileAndTheField)
{
    struct Case {
        std::string key, value, expected;
    } cases[] = {
        {"id", "0", "t.json: id: must be 1 or more"},
        {"name", "", "t.json: top level: missing field \"name\""},
        {"scene", "\"Track9\"", "t.json: scene: must be \"Track2\""},
        {"roadWidth", "-4", "t.json: roadWidth: must be above 0"},
        {"centreLine", "[[0,0,0]]", "t.json: centreLine: needs at least 2 points"},
        {"centreLine", "[[0,0,0],[0,0,0.5],[0,0,100]]", "t.json: centreLine[1]: lies less than 1 m"},
        {"spawn", "[20]", "t.json: spawn: expected [s, lateral]"},
        {"spawn", "[20, 9]", "t.json: spawn: lateral offset lies beyond the barriers"},
        {"grid", "[[10, 0], [179, 0]]", "t.json: grid[1]: this car would start inside the finish line"},
        {"finish", "{\"s\": 10}", "t.json: finish.s: must lie ahead of the spawn point"},
        {"finish", "{\"s\": 900}", "t.json: finish.s: s = 900"},
        {"opponents", "{\"count\": 3, \"cars\": [0]}", "t.json: opponents.count: is 3 but the grid has only 2 slots"},
        {"opponents", "{\"count\": 1, \"cars\": []}", "t.json: opponents.cars: needs at least one car"},
        {"obstacles", "[{\"at\": [50, 0], \"shape\": \"cone\"}]", "t.json: obstacles[0].shape: \"cone\" is not one of box, cylinder"},
        {"obstacles", "[{\"at\": [50, 0], \"sise\": [1,1,1]}]", "t.json: obstacles[0]: unknown field \"sise\""},
        {"ramps", "[{\"at\": [50, 0], \"length\": 2, \"height\": 3}]", "t.json: ramps[0].height: must be below the ramp's length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        try {
            ParseTrackDefinition(TrackJson(c.key, c.value), "t.json");
            // Reached only when the parse returned normally. An exception of another type passes
            // the handler and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const TrackDefinitionError& e) {
            // Expected texts are matched as substrings, so a message may go on after the part
            // listed.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ParseTrackDefinition("{ not json", "t.json"), TrackDefinitionError);
}

TEST(TrackDefinition, AFolderNeedsIdsOneToMWithoutGaps)
{
    test::TempDir dir;
    auto write = [&](const std::string& file, int id) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the folder is loaded.
        std::ofstream(dir / file) << TrackJson("id", std::to_string(id));
    };
    write("a.json", 1);
    write("b.json", 3);
    try {
        LoadTrackDefinitions(dir.path());
        ADD_FAILURE() << "accepted a gap";
    } catch (const TrackDefinitionError& e) {
        // Positions count from 1: with ids 1 and 3, the second track should have had id 2.
        EXPECT_NE(std::string(e.what()).find("found id 3 at position 2"), std::string::npos) << e.what();
    }
    // Opening the stream again truncates b.json, so the folder now holds ids 1 and 2.
    write("b.json", 2);
    auto tracks = LoadTrackDefinitions(dir.path());
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[1].sceneName, "Track2");
    EXPECT_THROW(LoadTrackDefinition(dir / "missing.json"), TrackDefinitionError);
}

}  // namespace
}  // namespace wl
