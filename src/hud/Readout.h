#pragma once
#include <string>
#include <string_view>

namespace wl {

class Slider;
class Text;
class WheelVehicle;

// The HUD readouts shared by the chase cameras and the race camera rig: speed and
// health labels, health and boost gauges, written from the player's controller.
namespace readout {

// Speed as the readout shows it: km/h truncated toward zero ("-12" for -12.7).
int SpeedNumber(float kmh);
// Health percentage as the labels show it: negative reads 0.
int HealthNumber(int percent);

// Writes prefix + speed + " km/h" when both the label and the vehicle exist;
// otherwise empties a label that is not empty already.
void WriteSpeed(Text* label, const WheelVehicle* vehicle, std::string_view prefix);
// Writes prefix + health + "%" under the same rule; true when it wrote the text.
bool WriteHealth(Text* label, const WheelVehicle* vehicle, std::string_view prefix);
// Health gauge: the percentage unchanged, negative values included.
void WriteHealthGauge(Slider* gauge, const WheelVehicle& vehicle);
// Boost gauge: tank contents as a percentage of the tank (0 for a car without one).
void WriteBoostGauge(Slider* gauge, const WheelVehicle* vehicle);

}  // namespace readout
}  // namespace wl
