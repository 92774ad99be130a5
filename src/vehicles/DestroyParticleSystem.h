#pragma once
#include "platform/core/Component.h"

namespace wl {

// Removes a one-shot effect object (explosion, smoke puff, sparks) once its
// particles have died out: after the effect's duration plus its start lifetime.
class DestroyParticleSystem : public Component {
public:
    void Start() override;
};

}  // namespace wl
