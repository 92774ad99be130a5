#pragma once
#include "platform/core/Component.h"

namespace wl {

class DBManager;

// Start-up: places the game database and trims the stored results when it starts.
class StartDB : public Component {
public:
    void Start() override;

    wl::DBManager* DBManager = nullptr;  // the scene's data store (set by the scene builder)
};

}  // namespace wl
