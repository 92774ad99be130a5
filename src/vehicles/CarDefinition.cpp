#include "vehicles/CarDefinition.h"

#include "platform/core/Paths.h"
#include "platform/render/mesh/CarParts.h"

#include <nlohmann/json.hpp>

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

// A JSON value with the path that leads to it, so every error names the file and
// the field ("cars.json: cars[1].wheels.radius: ...").
class Node {
public:
    Node(const json& value, std::string path, const std::string& file) : value_(value), path_(std::move(path)), file_(file) {}

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw CarDefinitionError(file_ + ": " + (path_.empty() ? std::string("top level") : path_) + ": " + problem);
    }

    const json& value() const { return value_; }
    const std::string& path() const { return path_; }

    // An object whose keys must all be among `known`; a misspelt key would
    // otherwise be ignored and its default used without a word.
    const Node& ExpectObject(std::initializer_list<const char*> known) const
    {
        if (!value_.is_object()) Fail("expected an object");
        std::set<std::string> allowed(known.begin(), known.end());
        for (const auto& [key, _] : value_.items())
            if (!allowed.count(key)) Fail("unknown field \"" + key + "\"");
        return *this;
    }

    bool Has(const char* key) const { return value_.contains(key); }
    Node Child(const char* key) const
    {
        if (!value_.contains(key)) Fail(std::string("missing field \"") + key + "\"");
        return Node(value_.at(key), Join(key), file_);
    }
    Node Element(size_t i) const { return Node(value_.at(i), path_ + "[" + std::to_string(i) + "]", file_); }

    float Number() const
    {
        if (!value_.is_number()) Fail("expected a number");
        double d = value_.get<double>();
        if (!std::isfinite(d)) Fail("expected a finite number");
        return static_cast<float>(d);
    }
    int Integer() const
    {
        if (!value_.is_number_integer()) Fail("expected a whole number");
        return value_.get<int>();
    }
    std::string Text() const
    {
        if (!value_.is_string()) Fail("expected a text");
        return value_.get<std::string>();
    }
    Vec3 Vector() const
    {
        if (!value_.is_array() || value_.size() != 3) Fail("expected an array of 3 numbers");
        return {Element(0).Number(), Element(1).Number(), Element(2).Number()};
    }
    size_t ArraySize() const
    {
        if (!value_.is_array()) Fail("expected an array");
        return value_.size();
    }

private:
    std::string Join(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }

    const json& value_;
    std::string path_;
    const std::string& file_;
};

// Optional fields keep their defaults when absent.
void Read(const Node& n, const char* key, float& out) { if (n.Has(key)) out = n.Child(key).Number(); }
void Read(const Node& n, const char* key, int& out) { if (n.Has(key)) out = n.Child(key).Integer(); }
void Read(const Node& n, const char* key, Vec3& out) { if (n.Has(key)) out = n.Child(key).Vector(); }

void ReadPositive(const Node& n, const char* key, float& out)
{
    if (!n.Has(key)) return;
    Node c = n.Child(key);
    out = c.Number();
    if (out <= 0.f) c.Fail("must be above 0");
}

void ReadFraction(const Node& n, const char* key, float& out)
{
    if (!n.Has(key)) return;
    Node c = n.Child(key);
    out = c.Number();
    if (out < 0.f || out > 1.f) c.Fail("must lie between 0 and 1");
}

template <class E>
void ReadEnum(const Node& n, const char* key, E& out, const std::map<std::string, E>& names)
{
    if (!n.Has(key)) return;
    Node c = n.Child(key);
    std::string text = c.Text();
    auto it = names.find(text);
    if (it == names.end()) {
        std::string choices;
        for (const auto& [name, _] : names) choices += (choices.empty() ? "" : ", ") + name;
        c.Fail("\"" + text + "\" is not one of " + choices);
    }
    out = it->second;
}

const std::map<std::string, CarDriveType> kDriveTypes{{"FrontWheelDrive", CarDriveType::FrontWheelDrive},
                                                       {"RearWheelDrive", CarDriveType::RearWheelDrive},
                                                       {"FourWheelDrive", CarDriveType::FourWheelDrive}};
const std::map<std::string, SpeedType> kSpeedTypes{{"MPH", SpeedType::MPH}, {"KPH", SpeedType::KPH}};

TyreFrictionDefinition ReadFriction(const Node& n, TyreFrictionDefinition f)
{
    n.ExpectObject({"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"});
    ReadPositive(n, "extremumSlip", f.extremumSlip);
    Read(n, "extremumValue", f.extremumValue);
    ReadPositive(n, "asymptoteSlip", f.asymptoteSlip);
    Read(n, "asymptoteValue", f.asymptoteValue);
    Read(n, "stiffness", f.stiffness);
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
        Keyframe key{k.Element(0).Number(), k.Element(1).Number(), 0.f, 0.f};
        if (size == 4) {
            key.inTangent = k.Element(2).Number();
            key.outTangent = k.Element(3).Number();
        }
        if (!keys.empty() && key.time <= keys.back().time) k.Fail("keys must be in rising order of speed");
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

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
        Read(p, "style", part.style);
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
    ReadPositive(n, "length", s.length);
    ReadPositive(n, "width", s.width);
    ReadPositive(n, "height", s.height);
    ReadPositive(n, "groundClearance", s.groundClearance);
    ReadPositive(n, "beltHeight", s.beltHeight);
    ReadPositive(n, "noseHeight", s.noseHeight);
    ReadPositive(n, "tailHeight", s.tailHeight);
    ReadFraction(n, "noseTaper", s.noseTaper);
    ReadFraction(n, "tailTaper", s.tailTaper);
    ReadFraction(n, "cabinRearBase", s.cabinRearBase);
    ReadFraction(n, "cabinRoofRear", s.cabinRoofRear);
    ReadFraction(n, "cabinRoofFront", s.cabinRoofFront);
    ReadFraction(n, "cabinFrontBase", s.cabinFrontBase);
    ReadFraction(n, "cabinTopWidth", s.cabinTopWidth);
    ReadFraction(n, "frontAxle", s.frontAxle);
    ReadFraction(n, "rearAxle", s.rearAxle);
    if (!(s.groundClearance < s.beltHeight && s.beltHeight < s.height))
        n.Fail("needs groundClearance < beltHeight < height");
    if (!(s.cabinRearBase <= s.cabinRoofRear && s.cabinRoofRear <= s.cabinRoofFront && s.cabinRoofFront <= s.cabinFrontBase))
        n.Fail("needs cabinRearBase <= cabinRoofRear <= cabinRoofFront <= cabinFrontBase");
    if (!(s.rearAxle < s.frontAxle)) n.Fail("needs rearAxle < frontAxle");
    return s;
}

BodyDefinition ReadBody(const Node& n)
{
    n.ExpectObject({"mass", "shape", "centerOfMass", "color"});
    BodyDefinition b;
    ReadPositive(n, "mass", b.mass);
    if (n.Has("shape")) b.shape = ReadShape(n.Child("shape"));
    Read(n, "centerOfMass", b.centerOfMass);
    Read(n, "color", b.color);
    return b;
}

WheelSetDefinition ReadWheels(const Node& n)
{
    n.ExpectObject({"radius", "mass", "width", "dampingRate", "suspension", "forwardFriction", "sidewaysFriction"});
    WheelSetDefinition w;
    ReadPositive(n, "radius", w.radius);
    ReadPositive(n, "mass", w.mass);
    ReadPositive(n, "width", w.width);
    Read(n, "dampingRate", w.dampingRate);
    if (w.dampingRate < 0.f) n.Child("dampingRate").Fail("must not be negative");
    if (n.Has("suspension")) {
        Node s = n.Child("suspension");
        s.ExpectObject({"distance", "spring", "damper", "targetPosition"});
        ReadPositive(s, "distance", w.suspension.distance);
        ReadPositive(s, "spring", w.suspension.spring);
        Read(s, "damper", w.suspension.damper);
        ReadFraction(s, "targetPosition", w.suspension.targetPosition);
        if (w.suspension.damper < 0.f) s.Child("damper").Fail("must not be negative");
    }
    if (n.Has("forwardFriction")) w.forwardFriction = ReadFriction(n.Child("forwardFriction"), w.forwardFriction);
    if (n.Has("sidewaysFriction")) w.sidewaysFriction = ReadFriction(n.Child("sidewaysFriction"), w.sidewaysFriction);
    return w;
}

PlayerDriveDefinition ReadPlayer(const Node& n)
{
    n.ExpectObject({"motorTorque", "diffGearing", "brakeForce", "steerAngle", "steerSpeed", "jumpVel", "driftIntensity",
                    "downforce", "maxBoost", "boostRegen", "boostForce", "driveType", "initialHealth", "resistance"});
    PlayerDriveDefinition p;
    if (n.Has("motorTorque")) p.motorTorque = ReadCurve(n.Child("motorTorque"));
    Read(n, "diffGearing", p.diffGearing);
    Read(n, "brakeForce", p.brakeForce);
    Read(n, "steerAngle", p.steerAngle);
    Read(n, "steerSpeed", p.steerSpeed);
    Read(n, "jumpVel", p.jumpVel);
    Read(n, "driftIntensity", p.driftIntensity);
    Read(n, "downforce", p.downforce);
    ReadPositive(n, "maxBoost", p.maxBoost);
    Read(n, "boostRegen", p.boostRegen);
    Read(n, "boostForce", p.boostForce);
    ReadEnum(n, "driveType", p.driveType, kDriveTypes);
    ReadPositive(n, "initialHealth", p.initialHealth);
    Read(n, "resistance", p.resistance);
    if (p.resistance <= 0) n.Child("resistance").Fail("must be above 0");
    return p;
}

OpponentDriveDefinition ReadOpponent(const Node& n)
{
    n.ExpectObject({"driveType", "maximumSteerAngle", "steerHelper", "tractionControl", "fullTorqueOverAllWheels",
                    "reverseTorque", "downforce", "speedType", "topspeed", "slipLimit", "brakeTorque", "initialHealth",
                    "resistance"});
    OpponentDriveDefinition o;
    ReadEnum(n, "driveType", o.driveType, kDriveTypes);
    Read(n, "maximumSteerAngle", o.maximumSteerAngle);
    ReadFraction(n, "steerHelper", o.steerHelper);
    ReadFraction(n, "tractionControl", o.tractionControl);
    Read(n, "fullTorqueOverAllWheels", o.fullTorqueOverAllWheels);
    Read(n, "reverseTorque", o.reverseTorque);
    Read(n, "downforce", o.downforce);
    ReadEnum(n, "speedType", o.speedType, kSpeedTypes);
    ReadPositive(n, "topspeed", o.topspeed);
    ReadPositive(n, "slipLimit", o.slipLimit);
    Read(n, "brakeTorque", o.brakeTorque);
    ReadPositive(n, "initialHealth", o.initialHealth);
    Read(n, "resistance", o.resistance);
    if (o.resistance <= 0) n.Child("resistance").Fail("must be above 0");
    return o;
}

CarDefinition ReadCar(const Node& n, int position)
{
    n.ExpectObject({"name", "CarNumber", "body", "wheels", "player", "opponent", "kits", "spoilers", "wheelDesigns"});
    CarDefinition car;
    car.name = n.Child("name").Text();
    if (car.name.empty()) n.Child("name").Fail("must not be empty");
    Node number = n.Child("CarNumber");
    car.CarNumber = number.Integer();
    if (car.CarNumber != position)
        number.Fail("is " + std::to_string(car.CarNumber) + " but the car is at garage position " + std::to_string(position));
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
    return car;
}

}  // namespace

std::vector<CarDefinition> ParseCarDefinitions(std::string_view jsonText, const std::string& sourceName)
{
    json document;
    try {
        document = json::parse(jsonText);
    } catch (const json::parse_error& e) {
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
        if (!names.insert(cars.back().name).second) entry.Child("name").Fail("\"" + cars.back().name + "\" is used by another car");
    }
    return cars;
}

std::vector<CarDefinition> LoadCarDefinitions(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CarDefinitionError(file.string() + ": can't be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw CarDefinitionError(file.string() + ": can't be read");
    return ParseCarDefinitions(buffer.str(), file.string());
}

std::array<Vec3, 4> WheelPositions(const CarDefinition& car)
{
    const CarLayout layout = CarBody::Layout(car.body.shape);
    const SuspensionDefinition& s = car.wheels.suspension;
    const Vec3 restTravel(0.f, s.distance * (1.f - s.targetPosition), 0.f);
    return {layout.wheelFL + restTravel, layout.wheelFR + restTravel, layout.wheelRL + restTravel, layout.wheelRR + restTravel};
}

std::filesystem::path DefaultCarsFile() { return Paths::contentPath() / "cars.json"; }

}  // namespace wl
