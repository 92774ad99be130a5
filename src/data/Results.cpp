/*
 * Compares results by remaining time, then by row id, so only rows sharing both tie.
 */
#include "data/Results.h"

namespace wl {

int Results::CompareTo(const Results& other) const
{
    if (TimeRemaining < other.TimeRemaining) return 1;
    if (TimeRemaining > other.TimeRemaining) return -1;
    if (Id < other.Id) return -1;
    if (Id > other.Id) return 1;
    return 0;
}

}  // namespace wl
