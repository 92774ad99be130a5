/*
 * Checks how car definitions are read from JSON: the shipped cars must load and agree with the
 * cars table in the SQL source, absent fields must take defaults, and bad input must throw an
 * error that names the file and the field. Shipped data goes through LoadCarDefinitions, which
 * takes a path. Made-up texts go through ParseCarDefinitions, which takes the text and the file
 * name to use in messages. MinimalCar supplies the base text that many of the error cases extend
 * with one wrong field.
 */
#include "support/TestSupport.h"
#include "vehicles/CarDefinition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace wl {
namespace {

// The extra text is pasted in just before the closing brace, so it has to begin with a comma.
// CarNumber is fixed at 0, which makes the result valid only as the first car of a list.
std::string MinimalCar(const std::string& extra = "")
{
    return R"({"name": "Test", "CarNumber": 0,
      "kits": [{"name": "a"}], "spoilers": [{"name": "b", "style": 1}], "wheelDesigns": [{"name": "c", "style": 2}])" +
           extra + "}";
}

TEST(CarDefinition, ShippedCarsLoadInGarageOrderWithThreeAlternativesOfEachPart)
{
    auto cars = LoadCarDefinitions(test::SourceFolder() / "content/cars.json");
    // An ASSERT, since cars[0] is read after the loop and must exist.
    ASSERT_GE(cars.size(), 3u);
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarDefinition& car = cars[i];
        EXPECT_EQ(car.CarNumber, static_cast<int>(i));
        EXPECT_FALSE(car.name.empty());
        EXPECT_EQ(car.kits.size(), 3u) << car.name;
        EXPECT_EQ(car.spoilers.size(), 3u) << car.name;
        EXPECT_EQ(car.wheelDesigns.size(), 3u) << car.name;
        EXPECT_GT(car.body.mass, 0.f);
        // Wheels sit under the body at the shape's axles, front ones ahead.
        auto wheels = WheelPositions(car);
        // In the order WheelPositions gives, wheel 0 is at the front on the -x side, wheel 1 is on
        // the +x side and wheel 2 is at the rear, with z pointing ahead.
        EXPECT_LT(wheels[0].x, 0.f);
        EXPECT_GT(wheels[1].x, 0.f);
        EXPECT_GT(wheels[0].z, 0.f);
        EXPECT_LT(wheels[2].z, 0.f);
        // The radius is held in two places, the body shape and the wheels, and the two must agree.
        EXPECT_FLOAT_EQ(car.body.shape.wheelRadius, car.wheels.radius);
    }
    // The first car, the free starter: its own torque curve, peaking at 45 km/h, easing
    // off through keys with their slopes given and topping out at 136 km/h.
    const auto& keys = cars[0].player.motorTorque.keys();
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_FLOAT_EQ(keys[1].time, 45.f);
    EXPECT_FLOAT_EQ(keys[1].value, 370.f);
    // Equal slopes into and out of the key mean the curve runs through it without a kink.
    EXPECT_FLOAT_EQ(keys[2].inTangent, -3.264f);
    EXPECT_FLOAT_EQ(keys[2].outTangent, -3.264f);
    EXPECT_FLOAT_EQ(keys.back().time, 136.f);
}

// The cars table rows (Id, Name) of the shipped database source, in Id order.
std::vector<std::pair<int, std::string>> CarsTableRows()
{
    // If the file can't be opened, the text stays empty, the search below finds nothing and the
    // caller gets no rows, which its size check then reports.
    std::ifstream in(test::SourceFolder() / "content/GameDB.sql");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string sql = buffer.str();
    const size_t start = sql.find("INSERT INTO cars");
    if (start == std::string::npos) return {};
    // Stops at the first semicolon, so rows of later statements aren't picked up. Without a
    // semicolon, find returns npos and the length is still more than what is left, so substr takes
    // the rest.
    const std::string rows = sql.substr(start, sql.find(';', start) - start);
    std::vector<std::pair<int, std::string>> out;
    // Matches a bracket, a whole number and a quoted text: from (1, 'Test', it takes 1 and Test
    // and ignores the columns after them. A column list such as (Id, Name) doesn't match, because
    // digits must come first.
    const std::regex row(R"(\(\s*(\d+)\s*,\s*'([^']*)')");
    // The iterator keeps referring to rows and row, so both must be named objects that outlive the
    // loop. A default-constructed iterator marks the end.
    for (auto it = std::sregex_iterator(rows.begin(), rows.end(), row); it != std::sregex_iterator(); ++it)
        out.emplace_back(std::stoi((*it)[1]), (*it)[2]);
    return out;
}

TEST(CarDefinition, ShippedCarsMatchTheCarsTableByPosition)
{
    auto cars = LoadCarDefinitions(test::SourceFolder() / "content/cars.json");
    auto rows = CarsTableRows();
    ASSERT_EQ(rows.size(), cars.size());
    for (size_t p = 0; p < cars.size(); ++p) {
        // Ids in the table count from 1 and garage positions from 0, so position 0 pairs with Id
        // 1.
        EXPECT_EQ(rows[p].first, static_cast<int>(p) + 1);
        EXPECT_EQ(rows[p].second, cars[p].name);
    }
}

TEST(CarDefinition, AbsentFieldsKeepTheirDefaults)
{
    auto cars = ParseCarDefinitions(R"({"cars": [)" + MinimalCar() + "]}", "mini.json");
    ASSERT_EQ(cars.size(), 1u);
    const CarDefinition& car = cars[0];
    EXPECT_FLOAT_EQ(car.player.brakeForce, 1500.f);
    EXPECT_FLOAT_EQ(car.player.maxBoost, 10.f);
    EXPECT_FLOAT_EQ(car.player.damage.initialHealth, 10000.f);
    EXPECT_FLOAT_EQ(car.opponent.damage.initialHealth, 1000.f);
    EXPECT_EQ(car.opponent.speedType, SpeedType::MPH);
    EXPECT_EQ(car.opponent.driveType, CarDriveType::FourWheelDrive);
    EXPECT_FLOAT_EQ(car.player.motorTorque.Evaluate(50.f), 300.f);
    // Unlike the values above, the two styles are given in the text, so they show that the part
    // lists were really read.
    EXPECT_EQ(car.spoilers[0].style, 1);
    EXPECT_EQ(car.wheelDesigns[0].style, 2);
}

TEST(CarDefinition, ErrorsNameTheFileAndTheField)
{
    struct Case {
        std::string json;
        std::string expected;  // part of the message
    };
    // The expected part holds the path to the field, with list positions counted from 0:
    // cars[0].player.motorTorque[1] is the second key of the first car's curve.
    const std::vector<Case> cases = {
        {"{\"cars\": [", "bad.json: not valid JSON"},
        {"{\"cars\": []}", "bad.json: cars: needs at least one car"},
        {"{\"cars\": [{\"name\": \"X\", \"CarNumber\": 0}]}", "bad.json: cars[0]: missing field \"kits\""},
        {"{\"cars\": [" + MinimalCar(", \"colour\": 1") + "]}", "bad.json: cars[0]: unknown field \"colour\""},
        {"{\"cars\": [" + MinimalCar(", \"body\": {\"mass\": \"heavy\"}") + "]}", "bad.json: cars[0].body.mass: expected a number"},
        {"{\"cars\": [" + MinimalCar(", \"body\": {\"mass\": 0}") + "]}", "bad.json: cars[0].body.mass: must be above 0"},
        {"{\"cars\": [" + MinimalCar(", \"opponent\": {\"speedType\": \"knots\"}") + "]}",
         "bad.json: cars[0].opponent.speedType: \"knots\" is not one of KPH, MPH"},
        {"{\"cars\": [" + MinimalCar(", \"player\": {\"motorTorque\": [[0, 200], [0, 300]]}") + "]}",
         "bad.json: cars[0].player.motorTorque[1]: keys must be in rising order of speed"},
        // The controller's ranges hold for the file too: a car can't start outside them.
        {"{\"cars\": [" + MinimalCar(", \"player\": {\"jumpVel\": 2.2}") + "]}",
         "bad.json: cars[0].player.jumpVel: must lie between 1 and 1.5"},
        {"{\"cars\": [" + MinimalCar(", \"player\": {\"steerSpeed\": 0}") + "]}",
         "bad.json: cars[0].player.steerSpeed: must lie between 0.001 and 1"},
        {"{\"cars\": [" + MinimalCar() + ", " + MinimalCar() + "]}", "bad.json: cars[1].CarNumber: is 0 but the car is at garage position 1"},
        {"{\"cars\": [" + MinimalCar(", \"body\": {\"shape\": {\"beltHeight\": 2}}") + "]}",
         "bad.json: cars[0].body.shape: needs groundClearance < beltHeight < height"},
        {R"({"cars": [{"name": "X", "CarNumber": 0, "kits": [{"name": "k", "style": 3}], "spoilers": [], "wheelDesigns": []}]})",
         "bad.json: cars[0].kits[0].style: must lie between 0 and 2"},
    };
    for (const Case& c : cases) {
        try {
            ParseCarDefinitions(c.json, "bad.json");
            // Reached only when nothing was thrown. ADD_FAILURE records the failure and carries
            // on, so the remaining cases still run, where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const CarDefinitionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(CarDefinition, MissingFileIsAnErrorNamingIt)
{
    test::TempDir dir;
    try {
        LoadCarDefinitions(dir / "nowhere.json");
        FAIL();
    } catch (const CarDefinitionError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere.json: can't be opened"), std::string::npos);
    }
}

}  // namespace
}  // namespace wl
