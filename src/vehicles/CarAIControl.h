#pragma once
#include "platform/core/Component.h"

namespace wl {

// Computer driver of an opponent car. So far only the state that the opponent's
// damage writes: once destroyed, the driver gives no further commands.
class CarAIControl : public Component {
public:
    bool destroyed = false;
};

}  // namespace wl
