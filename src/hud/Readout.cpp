/*
 * Turns a vehicle's speed, health and boost into label texts and gauge values. The number helpers
 * bring raw values into a printable range before the label writers use them. A missing vehicle
 * empties the labels but leaves the boost gauge at its last value.
 */
#include "hud/Readout.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicles/WheelVehicle.h"

#include <climits>
#include <cmath>

namespace wl::readout {

namespace {

void Clear(Text* label)
{
    if (label && !label->text.empty()) label->text = "";
}

}  // namespace

int SpeedNumber(float kmh)
{
    // Converting NaN or an out-of-range value to int is undefined, so these cases are settled
    // before the cast.
    if (std::isnan(kmh)) return 0;
    // A double holds INT_MAX exactly, where a float would round it up to 2147483648.
    const double t = std::trunc(static_cast<double>(kmh));
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

int HealthNumber(int percent) { return percent < 0 ? 0 : percent; }

void WriteSpeed(Text* label, const WheelVehicle* vehicle, std::string_view prefix)
{
    if (label && vehicle) {
        label->text = std::string(prefix) + std::to_string(SpeedNumber(vehicle->speed)) + " km/h";
        return;
    }
    Clear(label);
}

bool WriteHealth(Text* label, const WheelVehicle* vehicle, std::string_view prefix)
{
    if (label && vehicle) {
        label->text = std::string(prefix) + std::to_string(HealthNumber(vehicle->health)) + "%";
        return true;
    }
    Clear(label);
    return false;
}

void WriteHealthGauge(Slider* gauge, const WheelVehicle& vehicle)
{
    if (gauge) gauge->SetValue(static_cast<float>(vehicle.health));
}

void WriteBoostGauge(Slider* gauge, const WheelVehicle* vehicle)
{
    // The gauge takes a percentage: 30 in a tank of 120 reads 25.
    if (!gauge || !vehicle) return;
    // A car with no tank would divide by zero; its gauge reads empty instead.
    gauge->SetValue(vehicle->MaxBoost() > 0.f ? vehicle->boost * 100.f / vehicle->MaxBoost() : 0.f);
}

}  // namespace wl::readout
