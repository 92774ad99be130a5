/*
 * Reads the car's stored paint and neon positions in Awake, checks them against the colour lists
 * and puts the chosen colours on the livery. CarNumber must be set before Awake runs, because both
 * settings keys are built from it. Position 0 is the fallback, so each list needs at least one
 * entry.
 */
#include "race/LoaderPaintTuning.h"

#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "vehicles/CarLivery.h"
#include "vehicles/CarPaints.h"

namespace wl {

namespace {
// The stored choice, or 0 (logged) when the list has no such entry.
int32_t Stored(const std::string& key, size_t count, const char* what, int32_t carNumber)
{
    const int32_t v = Settings::GetInt(key);
    // With 8 entries, 0 to 7 pass, while 8 or -1 is logged and becomes 0; the setting itself is
    // not rewritten.
    if (v >= 0 && v < static_cast<int32_t>(count)) return v;
    Log::Warning("Car " + std::to_string(carNumber) + " has no " + what + " " + std::to_string(v) + "; showing " +
                 what + " 0");
    return 0;
}
}  // namespace

void LoaderPaintTuning::Awake()
{
    if (!livery) livery = gameObject().GetComponent<CarLivery>();
    if (!livery) {
        Log::Error("LoaderPaintTuning: car " + std::to_string(CarNumber) + " has no livery");
        return;
    }
    const auto& paints = carpaint::BodyPaints();
    const auto& neons = carpaint::NeonColors();
    PaintSelected = Stored(SettingsKeys::BodyPaint(CarNumber), paints.size(), "paint", CarNumber);
    NeonSelected = Stored(SettingsKeys::NeonColor(CarNumber), neons.size(), "neon colour", CarNumber);
    livery->Wear(paints[static_cast<size_t>(PaintSelected)]);
    livery->WearNeon(neons[static_cast<size_t>(NeonSelected)]);
}

}  // namespace wl
