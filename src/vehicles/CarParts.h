#pragma once
#include "vehicles/TuningParts.h"

namespace wl {

// Former name of TuningParts (it clashed with the part mesh builder); include
// vehicles/TuningParts.h in new code.
using CarParts = TuningParts;

}  // namespace wl
