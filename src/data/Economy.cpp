/*
 * Turns the economy JSON into an Economy value, and later maps its unlock rules onto the garage's
 * car list. LoadEconomy reads the text and passes it to ParseEconomy, which reads each array
 * element through ReadCar or ReadTrack. Rule violations surface as EconomyError, so a caller gets
 * a complete Economy or none. GarageUnlocks works on that finished value and turns master car
 * names into list positions.
 */
#include "data/Economy.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonNode.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <set>

namespace wl {

namespace {

using Node = JsonNode<EconomyError>;

int32_t Credits(const Node& n)
{
    const int v = n.Integer();
    if (v < 0) n.Fail("must not be negative");
    return v;
}

template <class Offer>
void ReadNameAndPrice(const Node& n, Offer& offer, std::set<std::string>& names, const char* what)
{
    offer.name = n.Child("name").Text();
    if (offer.name.empty()) n.Child("name").Fail("must not be empty");
    // The insert both tests for a duplicate and records the name; ParseEconomy later looks master
    // cars up in the same set.
    if (!names.insert(offer.name).second) n.Child("name").Fail("\"" + offer.name + "\" is listed twice among the " + what);
    offer.price = Credits(n.Child("price"));
}

CarOffer ReadCar(const Node& n, std::set<std::string>& names)
{
    n.ExpectObject({"name", "price", "unlock"});
    CarOffer car;
    ReadNameAndPrice(n, car, names, "cars");
    // Without "unlock" the optional stays empty, which GarageUnlocks takes as no rule.
    if (n.Has("unlock")) {
        Node u = n.Child("unlock");
        u.ExpectObject({"masterCar", "tracks"});
        UnlockRule rule;
        rule.masterCar = u.Child("masterCar").Text();
        if (rule.masterCar == car.name) u.Child("masterCar").Fail("a car can't unlock itself");
        rule.tracks = u.Child("tracks").Integer();
        if (rule.tracks < 1) u.Child("tracks").Fail("must be at least 1");
        car.unlock = rule;
    }
    return car;
}

TrackOffer ReadTrack(const Node& n, std::set<std::string>& names)
{
    n.ExpectObject({"name", "price", "reward"});
    TrackOffer track;
    ReadNameAndPrice(n, track, names, "tracks");
    // Without "reward" the track keeps the RewardFactors defaults of 200, 100 and 1000.
    if (n.Has("reward")) {
        Node r = n.Child("reward");
        r.ExpectObject({"timeCredits", "healthCredits", "opponentsCredits"});
        track.reward.timeCredits = Credits(r.Child("timeCredits"));
        track.reward.healthCredits = Credits(r.Child("healthCredits"));
        track.reward.opponentsCredits = Credits(r.Child("opponentsCredits"));
    }
    return track;
}

}  // namespace

// The pointer refers into the cars vector, so it holds only while that vector is unchanged; null
// means the name isn't listed.
const CarOffer* Economy::Car(std::string_view name) const
{
    for (const CarOffer& c : cars)
        if (c.name == name) return &c;
    return nullptr;
}

const TrackOffer* Economy::Track(std::string_view name) const
{
    for (const TrackOffer& t : tracks)
        if (t.name == name) return &t;
    return nullptr;
}

RewardFactors Economy::Reward(std::string_view trackName) const
{
    const TrackOffer* t = Track(trackName);
    return t ? t->reward : RewardFactors{};
}

Economy ParseEconomy(std::string_view jsonText, const std::string& sourceName)
{
    nlohmann::json document;
    // Syntax errors are rethrown as EconomyError, so callers handle one type that names the
    // source.
    try {
        document = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        throw EconomyError(sourceName + ": not valid JSON: " + e.what());
    }
    Node root(document, "", sourceName);
    root.ExpectObject({"cars", "tracks"});
    Economy economy;
    economy.source = sourceName;
    std::set<std::string> carNames, trackNames;
    Node cars = root.Child("cars");
    for (size_t i = 0; i < cars.ArraySize(); ++i) economy.cars.push_back(ReadCar(cars.Element(i), carNames));
    Node tracks = root.Child("tracks");
    for (size_t i = 0; i < tracks.ArraySize(); ++i) economy.tracks.push_back(ReadTrack(tracks.Element(i), trackNames));
    // Master cars are checked in a second pass because a car may name one listed further down.
    // Element i still matches economy.cars[i], as the first pass added one car per element in
    // order.
    for (size_t i = 0; i < economy.cars.size(); ++i) {
        const auto& unlock = economy.cars[i].unlock;
        if (unlock && !carNames.count(unlock->masterCar))
            cars.Element(i).Child("unlock").Child("masterCar").Fail("\"" + unlock->masterCar + "\" is not one of the cars listed");
    }
    return economy;
}

Economy LoadEconomy(const std::filesystem::path& file)
{
    std::string text;
    if (!ReadWholeFile(file, text)) throw EconomyError(file.string() + ": can't be read");
    return ParseEconomy(text, file.string());
}

std::filesystem::path DefaultEconomyFile() { return Paths::contentPath() / "economy.json"; }

std::vector<GarageUnlock> GarageUnlocks(const Economy& economy, const std::vector<std::string>& carNames)
{
    std::vector<GarageUnlock> rules(carNames.size());
    for (size_t i = 0; i < carNames.size(); ++i) {
        const CarOffer* car = economy.Car(carNames[i]);
        // A car with no offer or no rule keeps idCarMaster 0.
        if (!car || !car->unlock) continue;
        int master = 0;
        // Positions start at 1, so 0 can mean "not found yet" and ends the search at the first
        // match. With the list A, B, C and C unlocked by B after 3 tracks, m = 1 gives master 2
        // and rules[2] becomes {2, 3}.
        for (size_t m = 0; m < carNames.size() && !master; ++m)
            if (carNames[m] == car->unlock->masterCar) master = static_cast<int>(m) + 1;
        // ParseEconomy checked the master only against the economy's own cars; the garage list may
        // differ.
        if (!master)
            throw EconomyError(economy.source + ": the master car \"" + car->unlock->masterCar + "\" of the " + car->name +
                               " is not a car of the garage");
        rules[i] = {master, car->unlock->tracks};
    }
    return rules;
}

}  // namespace wl
