#pragma once
#include "platform/core/Component.h"

namespace wl {

// Performance stage: stored per car, read by nothing else.
class PerformancesTuning : public Component {
public:
    void SetCarSelected(int car) { CarSelected = car; }
    void SetPerformance(int perf);

    int CarSelected = 0;
};

}  // namespace wl
