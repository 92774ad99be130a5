#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

#include <string>

namespace wl {

class Image;

// Changes scene behind a full-screen fade: the image fades in over a second of real
// time and the scene loads after a second of game time.
class SceneManagerScript : public Component {
public:
    Image* fade = nullptr;

    void CambioEscena(const std::string& es);
    // The same with a builder of its own (a race set up by value): a restart rebuilds it alike.
    void CambioEscena(const std::string& es, SceneManager::Builder builder);

private:
    Routine LoadAfterFade(std::string es, SceneManager::Builder builder);
};

// Fades the full-screen image out when the scene starts.
class Fade : public Component {
public:
    Image* fade = nullptr;

    void Start() override;
};

}  // namespace wl
