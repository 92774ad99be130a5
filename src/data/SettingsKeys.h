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

    // Player options (the options screen). Our own keys: the dotted prefix keeps them
    // apart from the per-car keys. Volumes and the render scale are percentages.
    static constexpr const char* MasterVolume = "Options.MasterVolume";    // 0-100, default 100
    static constexpr const char* EffectsVolume = "Options.EffectsVolume";  // 0-100, default 100
    static constexpr const char* EngineVolume = "Options.EngineVolume";    // 0-100, default 100
    static constexpr const char* MusicVolume = "Options.MusicVolume";      // 0-100, default 100
    static constexpr const char* Fullscreen = "Options.Fullscreen";        // 0 or 1, default 0
    static constexpr const char* Vsync = "Options.Vsync";                  // 0 or 1, default 1
    static constexpr const char* RenderScale = "Options.RenderScale";      // 50-100 %, default 100
    static constexpr const char* DynamicResolution = "Options.DynamicResolution";  // 0 or 1, default 1
    static constexpr const char* TouchControls = "Options.TouchControls";  // 0 automatic, 1 always, 2 never
    static constexpr const char* DefaultCamera = "Options.DefaultCamera";  // camera mode index, default 0
    static constexpr const char* FrameOverlay = "Options.FrameOverlay";    // 0 or 1, default 0

    static std::string PerCar(int carNumber, std::string_view suffix);
    static std::string BodyKit(int carNumber) { return PerCar(carNumber, kBodyKit); }
    static std::string Spoiler(int carNumber) { return PerCar(carNumber, kSpoiler); }
    static std::string Wheels(int carNumber) { return PerCar(carNumber, kWheels); }
    static std::string BodyPaint(int carNumber) { return PerCar(carNumber, kBodyPaint); }
    static std::string NeonColor(int carNumber) { return PerCar(carNumber, kNeonColor); }
    static std::string PerformanceStage(int carNumber) { return PerCar(carNumber, kPerformanceStage); }
};

}  // namespace wl
