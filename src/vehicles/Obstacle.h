#pragma once
#include "platform/core/Component.h"

namespace wl {

// Marks a scene object as an obstacle. It has no behaviour: the opponents' sensors
// recognise obstacles by the tag "Obstacle".
class Obstacle : public Component {};

}  // namespace wl
