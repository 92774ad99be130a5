// The economy file: prices, rewards and unlock rules, read with errors that name the
// field; the shipped file prices the shipped catalogue as the new database does.
#include "DataTestSupport.h"

#include "data/Economy.h"

#include <nlohmann/json.hpp>

#include <set>

namespace wl::test {
namespace {

// Exercises the economy parser, the unlock rules derived from its result, and the agreement of the
// shipped economy with the car, track and SQL sources. ErrorOf turns a parse into text, giving "no
// error" for accepted input, so bad inputs can sit in a table beside their messages; exceptions
// other than EconomyError pass through and fail the test. The other tests take an Economy from
// ParseEconomy or LoadEconomy, look up offers and rewards by name, and pass car names in garage
// order to GarageUnlocks. Names are the only link between these sources, so a renamed car or track
// has to change in each of them.
std::string ErrorOf(const std::string& text)
{
    try {
        ParseEconomy(text, "economy.json");
    } catch (const EconomyError& e) {
        return e.what();
    }
    return "no error";
}

TEST(EconomyFile, BadFilesSayWhichFieldIsWrong)
{
    // A valid entry, so that the cases built from it fail only for the rule they test. Listed
    // twice, for example, the second copy is the one reported, as cars[1], since positions in
    // messages count from 0.
    const std::string car = R"({"name": "A", "price": 0})";
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "economy.json: not valid JSON"},
        {R"({"cars": [], "tracks": [], "prices": 1})", "economy.json: top level: unknown field \"prices\""},
        {R"({"tracks": []})", "economy.json: top level: missing field \"cars\""},
        {R"({"cars": [{"name": "A", "price": -1}], "tracks": []})", "economy.json: cars[0].price: must not be negative"},
        {R"({"cars": [{"name": "A", "price": 1.5}], "tracks": []})", "economy.json: cars[0].price: expected a whole number"},
        {"{\"cars\": [" + car + ", " + car + "], \"tracks\": []}", "economy.json: cars[1].name: \"A\" is listed twice among the cars"},
        {R"({"cars": [{"name": "A", "price": 0, "unlock": {"masterCar": "B", "tracks": 2}}], "tracks": []})",
         "economy.json: cars[0].unlock.masterCar: \"B\" is not one of the cars listed"},
        {R"({"cars": [{"name": "A", "price": 0, "unlock": {"masterCar": "A", "tracks": 2}}], "tracks": []})",
         "economy.json: cars[0].unlock.masterCar: a car can't unlock itself"},
        {"{\"cars\": [" + car + R"(, {"name": "B", "price": 0, "unlock": {"masterCar": "A", "tracks": 0}}], "tracks": []})",
         "economy.json: cars[1].unlock.tracks: must be at least 1"},
        {R"({"cars": [], "tracks": [{"name": "T", "price": 0, "reward": {"timeCredits": 200, "healthCredits": 100}}]})",
         "economy.json: tracks[0].reward: missing field \"opponentsCredits\""},
    };
    // rfind with start 0 can match only at the beginning, so this is a prefix test: the parser may
    // add detail after the expected text, but the field path has to come first.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text).rfind(c.message, 0), 0u) << c.text << "\n" << ErrorOf(c.text);

    TempDir tmp;
    try {
        LoadEconomy(tmp / "economy.json");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const EconomyError& e) {
        // Here the message carries the full path, while ParseEconomy uses the label it is given.
        EXPECT_EQ(std::string(e.what()), (tmp / "economy.json").string() + ": can't be read");
    }
}

TEST(EconomyFile, UnlockRulesNameTheirMasterByItsPlaceInTheGarage)
{
    const Economy economy = ParseEconomy(R"({"cars": [
        {"name": "Starter", "price": 0},
        {"name": "Top", "price": 900, "unlock": {"masterCar": "Starter", "tracks": 2}},
        {"name": "Mid", "price": 500}],
      "tracks": [{"name": "Loop", "price": 0, "reward": {"timeCredits": 150, "healthCredits": 40, "opponentsCredits": 2500}}]})",
                                         "economy.json");
    // The garage's order decides the positions, not the file's.
    const auto rules = GarageUnlocks(economy, {"Mid", "Starter", "Top", "Unpriced"});
    // One rule per garage car, in garage order. idCarMaster counts from 1 and 0 means no master:
    // Starter is at index 1 in this garage, so the rule for Top says 2, although Starter comes
    // first in the file and would be 1 there.
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].idCarMaster, 0);
    EXPECT_EQ(rules[2].idCarMaster, 2);
    EXPECT_EQ(rules[2].numberOfTracksRequired, 2);
    // A garage car that the economy doesn't list gets an empty rule, not an error.
    EXPECT_EQ(rules[3].idCarMaster, 0);

    EXPECT_EQ(economy.Reward("Loop").opponentsCredits, 2500);
    EXPECT_EQ(economy.Reward("Elsewhere").timeCredits, 200) << "an unlisted track pays the default factors";
    EXPECT_EQ(economy.Reward("Elsewhere").healthCredits, 100);

    try {
        // The economy itself is valid, as it lists Starter; the fault shows only against a garage
        // that has Top without its master.
        GarageUnlocks(economy, {"Top", "Mid"});
        ADD_FAILURE() << "a master car missing from the garage was accepted";
    } catch (const EconomyError& e) {
        EXPECT_EQ(std::string(e.what()), "economy.json: the master car \"Starter\" of the Top is not a car of the garage");
    }
}

TEST(EconomyFile, TheShippedFilePricesTheShippedCatalogueAsANewDatabaseDoes)
{
    const Economy economy = LoadEconomy(SourceFolder() / "content" / "economy.json");
    std::string text;
    ASSERT_TRUE(ReadWholeFile(SourceFolder() / "content" / "cars.json", text));
    std::vector<std::string> carNames;
    const auto cars = nlohmann::json::parse(text);
    for (const auto& car : cars["cars"]) carNames.push_back(car["name"].get<std::string>());
    // The order in cars.json serves as the garage order here. This throws if an unlock rule names
    // a master that cars.json lacks.
    EXPECT_NO_THROW(GarageUnlocks(economy, carNames));
    for (const auto& name : carNames) EXPECT_NE(economy.Car(name), nullptr) << name << " has no price";
    // The folder is read in no fixed order, which doesn't matter because each track is checked on
    // its own.
    for (const auto& file : fs::directory_iterator(SourceFolder() / "content" / "tracks")) {
        ASSERT_TRUE(ReadWholeFile(file.path(), text));
        const auto name = nlohmann::json::parse(text)["name"].get<std::string>();
        EXPECT_NE(economy.Track(name), nullptr) << name << " has no price";
    }

    TempDir tmp;
    BuildDatabaseFromSource(tmp / "GameDB.sqlite", "GameDB.sql");
    SQLite::Database db(tmp / "GameDB.sqlite", SQLite::OPEN_READONLY);
    for (const char* table : {"cars", "tracks"}) {
        // A table name can't be a bound parameter, so it is joined in from the fixed list above.
        SQLite::Statement rows(db, std::string("SELECT Name, Cost FROM ") + table);
        while (rows.executeStep()) {
            const std::string name = rows.getColumn(0).getString();
            const CarOffer* car = economy.Car(name);
            const TrackOffer* track = economy.Track(name);
            // -1 marks a name the economy doesn't list. The parser refuses negative prices, so it
            // can't pass for a real one: a row costing 500 without an offer compares 500 with -1
            // and fails.
            const int32_t price = std::string(table) == "cars" ? (car ? car->price : -1) : (track ? track->price : -1);
            EXPECT_EQ(rows.getColumn(1).getInt(), price) << table << ": " << name;
        }
    }
}

}  // namespace
}  // namespace wl::test
