#pragma once
#include <string>
#include <string_view>

namespace wl {

// The keys of the stored-settings store. "CarSelected" is fixed; every other key is
// per car: the car number (0-based position in the garage's car list) in decimal,
// immediately followed by the suffix, e.g. 3_BodyKit.
class SettingsKeys {
public:
    static constexpr const char* CarSelected = "CarSelected";

    static constexpr std::string_view kBodyKit = "_BodyKit";
    static constexpr std::string_view kSpoiler = "_Spoiler";
    static constexpr std::string_view kWheels = "_Wheels";
    static constexpr std::string_view kBodyPaint = "_BodyPaint";
    static constexpr std::string_view kNeonColor = "_NeonColor";
    static constexpr std::string_view kPerformanceStage = "_PerformanceStage";

    static std::string PerCar(int carNumber, std::string_view suffix);
    static std::string BodyKit(int carNumber) { return PerCar(carNumber, kBodyKit); }
    static std::string Spoiler(int carNumber) { return PerCar(carNumber, kSpoiler); }
    static std::string Wheels(int carNumber) { return PerCar(carNumber, kWheels); }
    static std::string BodyPaint(int carNumber) { return PerCar(carNumber, kBodyPaint); }
    static std::string NeonColor(int carNumber) { return PerCar(carNumber, kNeonColor); }
    static std::string PerformanceStage(int carNumber) { return PerCar(carNumber, kPerformanceStage); }
};

}  // namespace wl
