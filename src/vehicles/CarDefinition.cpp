/*
 * Reads the garage's cars from JSON, checks them and derives drive settings and wheel positions
 * from the result. LoadCarDefinitions reads the file and hands its text to ParseCarDefinitions,
 * which calls ReadCar per entry; that in turn calls one reader per section. Each reader fills a
 * default-constructed struct and then checks how its values fit together, reporting a fault
 * through the node it belongs to. StagedDrive and WheelPositions work on a finished CarDefinition
 * and leave it unchanged.
 */
#include "vehicles/CarDefinition.h"

#include "platform/core/JsonNode.h"
#include "platform/core/Paths.h"
#include "platform/render/mesh/CarParts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>

namespace wl {

namespace {

using nlohmann::json;

using Node = JsonNode<CarDefinitionError>;

// Looks up a text value by its exact name, case included. A missing key leaves out as the caller
// set it, which is how the struct's default survives.
template <class E>
void ReadEnum(const Node& n, const char* key, E& out, const std::map<std::string, E>& names)
{
    if (!n.Has(key)) return;
    Node c = n.Child(key);
    std::string text = c.Text();
    auto it = names.find(text);
    if (it == names.end()) {
        // The map is sorted, so the message lists the choices alphabetically. Fail must not return
        // here: the line after this block dereferences the iterator, which is past the end when
        // nothing matched.
        std::string choices;
        for (const auto& [name, _] : names) choices += (choices.empty() ? "" : ", ") + name;
        c.Fail("\"" + text + "\" is not one of " + choices);
    }
    out = it->second;
}

// One table serves both the player's and the opponent's driveType, so a name added here is
// accepted for both.
const std::map<std::string, CarDriveType> kDriveTypes{{"FrontWheelDrive", CarDriveType::FrontWheelDrive},
                                                       {"RearWheelDrive", CarDriveType::RearWheelDrive},
                                                       {"FourWheelDrive", CarDriveType::FourWheelDrive}};
const std::map<std::string, SpeedType> kSpeedTypes{{"MPH", SpeedType::MPH}, {"KPH", SpeedType::KPH}};

// Takes the starting curve by value and returns the changed copy, so forward and sideways friction
// can each begin from their own defaults.
WheelFrictionCurve ReadFriction(const Node& n, WheelFrictionCurve f)
{
    n.ExpectObject({"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"});
    n.ReadPositive("extremumSlip", f.extremumSlip);
    n.Read("extremumValue", f.extremumValue);
    n.ReadPositive("asymptoteSlip", f.asymptoteSlip);
    n.Read("asymptoteValue", f.asymptoteValue);
    n.Read("stiffness", f.stiffness);
    // The checks run on the finished curve, after all keys are read, because the two slips only
    // make sense together. Equal slips are refused as well, which keeps a real stretch between the
    // peak and the asymptote.
    if (f.asymptoteSlip <= f.extremumSlip) n.Fail("asymptoteSlip must be above extremumSlip");
    if (f.extremumValue < 0.f || f.asymptoteValue < 0.f || f.stiffness < 0.f) n.Fail("friction values must not be negative");
    return f;
}

// Keys of a keyed curve: [time, value] or [time, value, inTangent, outTangent].
AnimationCurve ReadCurve(const Node& n)
{
    size_t count = n.ArraySize();
    if (count == 0) n.Fail("needs at least one key");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < count; ++i) {
        Node k = n.Element(i);
        size_t size = k.ArraySize();
        if (size != 2 && size != 4) k.Fail("a key is [speed, torque] or [speed, torque, inTangent, outTangent]");
        // A two-number key gets zero tangents, so the curve is flat where it passes through that
        // key. Four numbers set the slopes in and out.
        Keyframe key{k.Element(0).Number(), k.Element(1).Number(), 0.f, 0.f};
        if (size == 4) {
            key.inTangent = k.Element(2).Number();
            key.outTangent = k.Element(3).Number();
        }
        // Times must rise strictly: after [50, 300] another key at 50 is refused. StagedDrive
        // multiplies all times by one factor, so it relies on the order set here.
        if (!keys.empty() && key.time <= keys.back().time) k.Fail("keys must be in rising order of speed");
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

// Keeps the order of the file, since a part is known by its index and index 0 is the one fitted by
// default. That is why an empty list is an error.
std::vector<PartDefinition> ReadParts(const Node& car, const char* key)
{
    Node list = car.Child(key);
    size_t count = list.ArraySize();
    if (count == 0) list.Fail("needs at least one alternative (index 0 is fitted by default)");
    std::vector<PartDefinition> parts;
    for (size_t i = 0; i < count; ++i) {
        Node p = list.Element(i);
        p.ExpectObject({"name", "style"});
        PartDefinition part;
        part.name = p.Child("name").Text();
        p.Read("style", part.style);
        // The style is checked against the number of styles CarParts can draw, so with four styles
        // the valid values would be 0 to 3.
        if (part.style < 0 || part.style >= CarParts::kStyles)
            p.Child("style").Fail("must lie between 0 and " + std::to_string(CarParts::kStyles - 1));
        parts.push_back(std::move(part));
    }
    return parts;
}

CarBodyShape ReadShape(const Node& n)
{
    n.ExpectObject({"length", "width", "height", "groundClearance", "beltHeight", "noseHeight", "tailHeight", "noseTaper",
                    "tailTaper", "cabinRearBase", "cabinRoofRear", "cabinRoofFront", "cabinFrontBase", "cabinTopWidth",
                    "frontAxle", "rearAxle"});
    CarBodyShape s;
    n.ReadPositive("length", s.length);
    n.ReadPositive("width", s.width);
    n.ReadPositive("height", s.height);
    n.ReadPositive("groundClearance", s.groundClearance);
    n.ReadPositive("beltHeight", s.beltHeight);
    n.ReadPositive("noseHeight", s.noseHeight);
    n.ReadPositive("tailHeight", s.tailHeight);
    n.ReadFraction("noseTaper", s.noseTaper);
    n.ReadFraction("tailTaper", s.tailTaper);
    n.ReadFraction("cabinRearBase", s.cabinRearBase);
    n.ReadFraction("cabinRoofRear", s.cabinRoofRear);
    n.ReadFraction("cabinRoofFront", s.cabinRoofFront);
    n.ReadFraction("cabinFrontBase", s.cabinFrontBase);
    n.ReadFraction("cabinTopWidth", s.cabinTopWidth);
    n.ReadFraction("frontAxle", s.frontAxle);
    n.ReadFraction("rearAxle", s.rearAxle);
    // The heights must differ, for example 0.2 < 0.8 < 1.4, so that neither the lower body nor the
    // cabin ends up with no height.
    if (!(s.groundClearance < s.beltHeight && s.beltHeight < s.height))
        n.Fail("needs groundClearance < beltHeight < height");
    // Points run from rear to front. Neighbours may be equal, which gives an upright window or a
    // roof of no length, but they may not cross over.
    if (!(s.cabinRearBase <= s.cabinRoofRear && s.cabinRoofRear <= s.cabinRoofFront && s.cabinRoofFront <= s.cabinFrontBase))
        n.Fail("needs cabinRearBase <= cabinRoofRear <= cabinRoofFront <= cabinFrontBase");
    if (!(s.rearAxle < s.frontAxle)) n.Fail("needs rearAxle < frontAxle");
    return s;
}

BodyDefinition ReadBody(const Node& n)
{
    n.ExpectObject({"mass", "shape", "centerOfMass", "color"});
    BodyDefinition b;
    n.ReadPositive("mass", b.mass);
    // The shape leaves here without the size of the car's wheels, which belongs to another
    // section; ReadCar copies it in.
    if (n.Has("shape")) b.shape = ReadShape(n.Child("shape"));
    n.Read("centerOfMass", b.centerOfMass);
    n.Read("color", b.color);
    return b;
}

WheelSetDefinition ReadWheels(const Node& n)
{
    n.ExpectObject({"radius", "mass", "width", "dampingRate", "suspension", "forwardFriction", "sidewaysFriction"});
    WheelSetDefinition w;
    n.ReadPositive("radius", w.radius);
    n.ReadPositive("mass", w.mass);
    n.ReadPositive("width", w.width);
    n.Read("dampingRate", w.dampingRate);
    if (w.dampingRate < 0.f) n.Child("dampingRate").Fail("must not be negative");
    if (n.Has("suspension")) {
        Node s = n.Child("suspension");
        s.ExpectObject({"distance", "spring", "damper", "targetPosition"});
        s.ReadPositive("distance", w.suspension.distance);
        // A reference into the result, so the reads below write straight into w.
        JointSpring& spring = w.suspension.spring;
        s.ReadPositive("spring", spring.spring);
        s.Read("damper", spring.damper);
        s.ReadFraction("targetPosition", spring.targetPosition);
        if (spring.damper < 0.f) s.Child("damper").Fail("must not be negative");
    }
    if (n.Has("forwardFriction")) w.forwardFriction = ReadFriction(n.Child("forwardFriction"), w.forwardFriction);
    if (n.Has("sidewaysFriction")) w.sidewaysFriction = ReadFriction(n.Child("sidewaysFriction"), w.sidewaysFriction);
    return w;
}

// Health and resistance sit in the same JSON object as the drive settings, not in one of their
// own. The player and opponent readers therefore both name these two keys in their lists of
// expected keys.
void ReadDamage(const Node& n, DamageDefinition& d)
{
    n.ReadPositive("initialHealth", d.initialHealth);
    n.Read("resistance", d.resistance);
    if (d.resistance <= 0) n.Child("resistance").Fail("must be above 0");
}

PlayerDriveDefinition ReadPlayer(const Node& n)
{
    n.ExpectObject({"motorTorque", "diffGearing", "brakeForce", "steerAngle", "steerSpeed", "jumpVel", "driftIntensity",
                    "downforce", "maxBoost", "boostRegen", "boostForce", "driveType", "initialHealth", "resistance"});
    using P = PlayerDriveDefinition;
    P p;
    // The limits come from the ranges declared on PlayerDriveDefinition, so a range is changed
    // there and not in this reader.
    auto within = [&n](const char* key, float& out, SettingRange range) { n.ReadWithin(key, out, range.min, range.max); };
    if (n.Has("motorTorque")) p.motorTorque = ReadCurve(n.Child("motorTorque"));
    n.Read("diffGearing", p.diffGearing);
    n.Read("brakeForce", p.brakeForce);
    within("steerAngle", p.steerAngle, P::kSteerAngle);
    within("steerSpeed", p.steerSpeed, P::kSteerSpeed);
    within("jumpVel", p.jumpVel, P::kJumpVel);
    within("driftIntensity", p.driftIntensity, P::kDriftIntensity);
    within("downforce", p.downforce, P::kDownforce);
    n.ReadPositive("maxBoost", p.maxBoost);
    within("boostRegen", p.boostRegen, P::kBoostRegen);
    n.Read("boostForce", p.boostForce);
    ReadEnum(n, "driveType", p.driveType, kDriveTypes);
    ReadDamage(n, p.damage);
    return p;
}

OpponentDriveDefinition ReadOpponent(const Node& n)
{
    n.ExpectObject({"driveType", "maximumSteerAngle", "steerHelper", "tractionControl", "fullTorqueOverAllWheels",
                    "reverseTorque", "downforce", "speedType", "topspeed", "slipLimit", "brakeTorque", "initialHealth",
                    "resistance"});
    OpponentDriveDefinition o;
    ReadEnum(n, "driveType", o.driveType, kDriveTypes);
    n.Read("maximumSteerAngle", o.maximumSteerAngle);
    // Both shares are fractions because the drivetrain uses them so: steerHelper is the part of a
    // yaw change passed on to the velocity, and tractionControl is the part of the torque held
    // back at the start. Above 1 the starting torque would turn negative.
    n.ReadFraction("steerHelper", o.steerHelper);
    n.ReadFraction("tractionControl", o.tractionControl);
    n.Read("fullTorqueOverAllWheels", o.fullTorqueOverAllWheels);
    n.Read("reverseTorque", o.reverseTorque);
    n.Read("downforce", o.downforce);
    ReadEnum(n, "speedType", o.speedType, kSpeedTypes);
    n.ReadPositive("topspeed", o.topspeed);
    n.ReadPositive("slipLimit", o.slipLimit);
    n.Read("brakeTorque", o.brakeTorque);
    ReadDamage(n, o.damage);
    return o;
}

CarDefinition ReadCar(const Node& n, int position)
{
    n.ExpectObject({"name", "CarNumber", "body", "wheels", "player", "opponent", "kits", "spoilers", "wheelDesigns", "stages"});
    CarDefinition car;
    car.name = n.Child("name").Text();
    if (car.name.empty()) n.Child("name").Fail("must not be empty");
    Node number = n.Child("CarNumber");
    car.CarNumber = number.Integer();
    // CarNumber repeats the car's index in the list, counted from 0, so the third car must say 2.
    // Inserting or moving a car without renumbering the rest is thus caught on loading.
    if (car.CarNumber != position)
        number.Fail("is " + std::to_string(car.CarNumber) + " but the car is at garage position " + std::to_string(position));
    // The sections guarded by Has are optional and keep their defaults when left out. Body and
    // wheels must both be read before the wheel size is copied below, since ReadBody's result
    // replaces the whole body, shape included.
    if (n.Has("body")) car.body = ReadBody(n.Child("body"));
    if (n.Has("wheels")) car.wheels = ReadWheels(n.Child("wheels"));
    // The body shape draws the wheel arches: it takes the wheels' size.
    car.body.shape.wheelRadius = car.wheels.radius;
    car.body.shape.wheelWidth = car.wheels.width;
    if (n.Has("player")) car.player = ReadPlayer(n.Child("player"));
    if (n.Has("opponent")) car.opponent = ReadOpponent(n.Child("opponent"));
    car.kits = ReadParts(n, "kits");
    car.spoilers = ReadParts(n, "spoilers");
    car.wheelDesigns = ReadParts(n, "wheelDesigns");
    if (n.Has("stages")) {
        Node stages = n.Child("stages");
        for (size_t i = 0; i < stages.ArraySize(); ++i) {
            Node st = stages.Element(i);
            st.ExpectObject({"cost", "torque", "topSpeed"});
            PerformanceStageDefinition d;
            d.cost = st.Child("cost").Integer();
            if (d.cost < 0) st.Child("cost").Fail("must not be negative");
            st.Read("torque", d.torque);
            st.Read("topSpeed", d.topSpeed);
            // Stage values are totals over the base car, not additions to the stage before:
            // StagedDrive applies one stage alone. A later stage may equal the one before it but
            // not fall below it, so buying a stage can't make the car worse. The first stage has
            // nothing to be compared with.
            if (!car.stages.empty() && (d.torque < car.stages.back().torque || d.topSpeed < car.stages.back().topSpeed))
                st.Fail("must add at least as much as the stage before it");
            car.stages.push_back(d);
        }
    }
    return car;
}

}  // namespace

// Built on the first call and shared by all callers from then on. The object is const, so no
// holder can change the settings of another.
const std::shared_ptr<const PlayerDriveDefinition>& DefaultPlayerDrive()
{
    static const auto definition = std::make_shared<const PlayerDriveDefinition>();
    return definition;
}

// Works like the player's default. CarController refers to this object until it is given a car's
// own definition, and again when it is given null.
const std::shared_ptr<const OpponentDriveDefinition>& DefaultOpponentDrive()
{
    static const auto definition = std::make_shared<const OpponentDriveDefinition>();
    return definition;
}

// Returns a copy of the player's drive with its torque curve scaled for a stage. Stage 0 or below
// means the unchanged drive, stage 1 is the first entry of the list, and a number past the end
// uses the last entry.
PlayerDriveDefinition StagedDrive(const CarDefinition& car, int stage)
{
    PlayerDriveDefinition drive = car.player;
    if (stage <= 0 || car.stages.empty()) return drive;
    const PerformanceStageDefinition& s = car.stages[static_cast<size_t>(std::min(stage, static_cast<int>(car.stages.size())) - 1)];
    std::vector<Keyframe> keys = drive.motorTorque.keys();
    for (Keyframe& k : keys) {
        // Stretches the curve along speed and torque. With torque 0.2 and topSpeed 0.1, a key at
        // (100, 400) moves to (110, 480). A tangent is torque over speed, so it is scaled by 1.2 /
        // 1.1; without that the curve would change shape between its keys.
        k.time *= 1.f + s.topSpeed;
        k.value *= 1.f + s.torque;
        k.inTangent *= (1.f + s.torque) / (1.f + s.topSpeed);
        k.outTangent *= (1.f + s.torque) / (1.f + s.topSpeed);
    }
    drive.motorTorque = AnimationCurve(std::move(keys));
    return drive;
}

// Gives back the whole list or throws; there is no partial result. sourceName only serves the
// error messages, so text that didn't come from a file can be parsed too.
std::vector<CarDefinition> ParseCarDefinitions(std::string_view jsonText, const std::string& sourceName)
{
    json document;
    try {
        document = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        // Turns the JSON library's exception into the one type used for all faults in the car
        // data, so callers need to catch just that.
        throw CarDefinitionError(sourceName + ": not valid JSON: " + e.what());
    }
    Node root(document, "", sourceName);
    root.ExpectObject({"cars"});
    Node list = root.Child("cars");
    size_t count = list.ArraySize();
    if (count == 0) list.Fail("needs at least one car");
    std::vector<CarDefinition> cars;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        Node entry = list.Element(i);
        cars.push_back(ReadCar(entry, static_cast<int>(i)));
        // The insert reports false for a name already in the set, so the fault is put on the later
        // of the two cars.
        if (!names.insert(cars.back().name).second) entry.Child("name").Fail("\"" + cars.back().name + "\" is used by another car");
    }
    return cars;
}

std::vector<CarDefinition> LoadCarDefinitions(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are, without translating line ends. An empty file gets
    // through the reading and then fails in the parser as invalid JSON.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CarDefinitionError(file.string() + ": can't be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw CarDefinitionError(file.string() + ": can't be read");
    return ParseCarDefinitions(buffer.str(), file.string());
}

// Gives the wheel positions in the order front left, front right, rear left, rear right, the order
// in which CarController indexes its wheels.
std::array<Vec3, 4> WheelPositions(const CarDefinition& car)
{
    const CarLayout layout = CarBody::Layout(car.body.shape);
    const SuspensionDefinition& s = car.wheels.suspension;
    // Raises each layout point by the part of the suspension travel that lies above the spring's
    // target. A distance of 0.3 with target 0.4 gives 0.18, and a target of 1 gives no lift.
    const Vec3 restTravel(0.f, s.distance * (1.f - s.spring.targetPosition), 0.f);
    return {layout.wheelFL + restTravel, layout.wheelFR + restTravel, layout.wheelRL + restTravel, layout.wheelRR + restTravel};
}

// Only builds the path; whether the file is there shows when LoadCarDefinitions opens it.
std::filesystem::path DefaultCarsFile() { return Paths::contentPath() / "cars.json"; }

}  // namespace wl
