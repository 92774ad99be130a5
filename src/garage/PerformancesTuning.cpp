/*
 * Stores the stage as given, under the selected car's settings key.
 */
#include "garage/PerformancesTuning.h"

#include "data/SettingsKeys.h"
#include "platform/core/Settings.h"

namespace wl {

void PerformancesTuning::SetPerformance(int perf)
{
    Settings::SetInt(SettingsKeys::PerformanceStage(CarSelected), perf);
}

}  // namespace wl
